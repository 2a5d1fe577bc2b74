// Standard output to /dev/null while it lives, for benchmarks of code that prints a line per
// call (file commands, builders): the lines would drown the table and time the terminal.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

struct kxQuietStdout {
    kxQuietStdout() {
        fflush(stdout);
        saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    ~kxQuietStdout() {
        fflush(stdout);
        if (saved >= 0) {
            dup2(saved, 1);
            close(saved);
        }
    }
    kxQuietStdout(const kxQuietStdout&) = delete;
    kxQuietStdout& operator=(const kxQuietStdout&) = delete;
    int saved = -1;
};
