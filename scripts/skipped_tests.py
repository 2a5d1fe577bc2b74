#!/usr/bin/env python3
"""Counts the tests that skipped in the GoogleTest XML reports of each run and prints one line
per reason, so that a run without the shared corpora says so (ctest shows a skip as a pass).

usage: skipped_tests.py NAME=FOLDER ...   (FOLDER holds the reports of the run called NAME)
"""
import collections
import glob
import sys
import xml.etree.ElementTree as ET


def skip_reason(case):
    skipped = case.find("skipped")
    message = skipped.get("message", "") if skipped is not None else ""
    # the message starts with the file and line of the skip; the reason is what follows
    lines = [line.strip() for line in message.splitlines() if line.strip()]
    return lines[-1] if lines else "(no reason given)"


def main(args):
    runs = [arg.split("=", 1) for arg in args]
    counts = collections.OrderedDict((name, 0) for name, _ in runs)
    reasons = collections.defaultdict(collections.Counter)
    for name, folder in runs:
        for path in sorted(glob.glob(folder + "/*.xml")):
            try:
                cases = ET.parse(path).iter("testcase")
            except ET.ParseError:
                print("skipped tests: unreadable report " + path)
                continue
            for case in cases:
                if case.get("result") == "skipped" or case.find("skipped") is not None:
                    counts[name] += 1
                    reasons[skip_reason(case)][name] += 1
    print("== skipped tests: " + ", ".join("%d in %s" % (n, name) for name, n in counts.items()))
    for reason in sorted(reasons, key=lambda r: (-sum(reasons[r].values()), r)):
        where = ", ".join("%d in %s" % (reasons[reason][name], name) for name in counts if reasons[reason][name])
        print("%s: %s" % (where, reason))


if __name__ == "__main__":
    main(sys.argv[1:])
