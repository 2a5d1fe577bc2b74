#!/usr/bin/env bash
# The start-up, new-game, room-change and memory figures of bench_startup in one table:
# instructions of each stretch from callgrind (the fake engine's scenarios, each once), then the
# CPU times, page faults and resident memory from the benchmarks (the gl ones under Xvfb).
# The machine's load comes first: on a busy machine the instruction counts are the figures to
# compare, the times only roughly.
#
#   bench/startup_figures.sh [build folder]      (from the repository root; default: build)
#
# Needs valgrind for the instruction counts and xvfb-run for the gl benchmarks; either part is
# left out, with a line, when its program is missing.
set -euo pipefail
build=${1:-build}
bench=$build/bench_startup
[ -x "$bench" ] || { echo "no $bench: build the target bench_startup first"; exit 1; }

echo "load: $(uptime)"
work=$(mktemp -d -t wkj_startup_figures_XXXXXX)  # under $TMPDIR when it is set
trap 'rm -rf "$work"' EXIT
"$bench" --prepare "$work"
root="$work/Data/"

if command -v valgrind >/dev/null; then
  echo
  echo "instructions (callgrind, fake engine), millions"
  printf '%-34s %10s\n' stretch Minstr
  for run in "title xml" "portals binary"; do
    set -- $run
    out="$work/cg_$1_$2"
    mkdir -p "$out"
    valgrind --tool=callgrind --callgrind-out-file="$out/cg.%p" --dump-instr=no \
      "$bench" --scenario "$1" fake "$2" "$root" >/dev/null 2>"$out/log" || { cat "$out/log"; exit 1; }
    # one file per mark, in the order of the marks; the stretch since the previous mark
    for f in $(ls "$out"/cg.*.* | sort -t. -k3 -n); do
      mark=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
      total=$(sed -n 's/^totals: //p' "$f")
      awk -v m="$2 $mark" -v t="$total" 'BEGIN { printf "%-34s %10.1f\n", m, t / 1e6 }'
    done
  done
  echo "(title to the first free-play frame of a new game = title_menu + free_play)"
else
  echo "valgrind not found: no instruction counts"
fi

echo
if command -v xvfb-run >/dev/null; then
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$bench" 
else
  echo "xvfb-run not found: the gl benchmarks are left out"
  "$bench" --benchmark_filter=Fake 
fi
