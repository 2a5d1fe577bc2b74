// Scans over XML text held in memory, eight bytes a step: most values, lines and the gaps
// between tags are a few bytes long, where a library call per item costs more than the bytes.
// Each takes the end of the text so that no step reads past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class kxTextScan {
public:
    // The first c at or after t, or null when a NUL comes first (the text's own end is a NUL at
    // end): what strchr(t, c) gives. c is not NUL.
    static const char* find_before_nul(const char* t, const char* end, char c) {
        // most gaps and values end within a few bytes
        for (const char* near = end - t > 8 ? t + 8 : end; t < near; ++t) {
            if (*t == c) return t;
            if (*t == 0) return nullptr;
        }
        const uint64_t pattern = ONES * static_cast<unsigned char>(c);
        while (end - t >= 8) {
            uint64_t w;
            memcpy(&w, t, 8);
            const uint64_t hit = zero_bytes(w ^ pattern) | zero_bytes(w);
            if (hit != 0) {
                t += __builtin_ctzll(hit) >> 3;  // the first match of either is exact
                return *t == c ? t : nullptr;
            }
            t += 8;
        }
        for (;; ++t) {
            if (*t == c) return t;
            if (*t == 0) return nullptr;
        }
    }

    // The first a, b or NUL at or after t (the text's own end is a NUL at end). a and b are not NUL.
    static const char* find_either_before_nul(const char* t, const char* end, char a, char b) {
        for (const char* near = end - t > 8 ? t + 8 : end; t < near; ++t) {
            if (*t == a || *t == b || *t == 0) return t;
        }
        const uint64_t pattern_a = ONES * static_cast<unsigned char>(a);
        const uint64_t pattern_b = ONES * static_cast<unsigned char>(b);
        while (end - t >= 8) {
            uint64_t w;
            memcpy(&w, t, 8);
            const uint64_t hit = zero_bytes(w ^ pattern_a) | zero_bytes(w ^ pattern_b) | zero_bytes(w);
            if (hit != 0) {
                t += __builtin_ctzll(hit) >> 3;  // the first mark is exact
                return t;
            }
            t += 8;
        }
        while (*t != a && *t != b && *t != 0) ++t;
        return t;
    }

    // Copies src[0 .. n-1] to dst without its line feeds and the carriage return in front of
    // each; the length copied. dst is src (joined in place) or a block of n bytes apart from it.
    static size_t join_lines(char* dst, const char* src, size_t n) {
        const char* in = src;
        const char* const end = src + n;
        char* out = dst;
        while (in < end) {
            const char* feed = static_cast<const char*>(memchr(in, '\n', static_cast<size_t>(end - in)));
            const char* line_end = feed ? feed : end;
            size_t k = static_cast<size_t>(line_end - in);
            if (feed && k > 0 && feed[-1] == '\r') --k;
            if (out != in) memmove(out, in, k);
            out += k;
            if (!feed) break;
            in = feed + 1;
        }
        return static_cast<size_t>(out - dst);
    }

private:
    static constexpr uint64_t ONES = 0x0101010101010101ull;
    static constexpr uint64_t HIGHS = 0x8080808080808080ull;
    // The high bit of each zero byte of w; a byte above a zero one may be marked too, so only
    // the lowest mark is exact.
    static uint64_t zero_bytes(uint64_t w) { return (w - ONES) & ~w & HIGHS; }
};
