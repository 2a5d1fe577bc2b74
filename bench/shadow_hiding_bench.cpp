// The hiding pass of a shadow cast: every part, in height order, cut by the visible pieces
// before it through kxCollisionShadowpart::subtract, over 64 random parts. The reference is a
// plain rectangle subtraction written here that gives the same pieces in the same order
// (checked before timing). The same pass over a mix of whole and half parts is timed too.
#include "collision/kxCollisionShadowpart.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Number of random parts in each pass; make_parts generates exactly this many.
constexpr int k_parts = 64;
// Capacity of every piece array in both passes. The reference drops pieces beyond it rather than
// overflowing.
constexpr int k_pieces = 256;

// The fixed seed 77 yields identical parts on every run, so all benchmarks and both passes see the
// same input.
std::vector<kxCollisionShadowpart> make_parts(bool with_halves) {
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> position(0, 400);
    std::uniform_int_distribution<int> size(24, 96);
    std::uniform_int_distribution<int> height(-200, 200);
    std::uniform_int_distribution<int> kind(0, 2);
    std::vector<kxCollisionShadowpart> parts;
    for (int i = 0; i < k_parts; ++i) {
        const int x = position(rng), y = position(rng), w = size(rng);
        int h = size(rng);
        int type = -1;
        if (with_halves) {
            const int k = kind(rng);
            // kind 0 gives a whole part (-1), kind 1 gives type 0 and kind 2 gives type 2.
            type = k == 0 ? -1 : (k == 1 ? 0 : 2);
            if (type != -1) h = w;  // half parts lie on squares
        }
        parts.push_back(kxCollisionShadowpart(kxFixedBox(kxFixedVector2(x, y), kxFixedVector2(x + w, y + h)),
                                              kxFixed::from_int(height(rng)), type));
    }
    // Sorts by kxCollisionShadowpart's own ordering. The sort is stable, so parts with equal keys
    // keep their generation order and both passes receive the same sequence.
    std::stable_sort(parts.begin(), parts.end());
    return parts;
}

// The pass as the caster runs it; returns the visible count.
int hide(const std::vector<kxCollisionShadowpart>& parts, kxCollisionShadowpartArray<k_pieces>& visible) {
    visible.clear();
    // The first part is always visible whole; parts must not be empty.
    visible.add(parts[0]);
    // work and next alternate between a and b, so each cut reads the pieces left by the previous
    // cut and writes fresh ones.
    kxCollisionShadowpartArray<k_pieces> a, b;
    for (size_t p = 1; p < parts.size(); ++p) {
        kxCollisionShadowpartList* work = &a;
        kxCollisionShadowpartList* next = &b;
        work->clear();
        work->add(parts[p]);
        // Only pieces that were visible before this part cut it. Its own survivors are appended
        // after the loop, so seen bounds the loop to those earlier pieces.
        const int seen = visible.get_count();
        // Stops early once every piece of the part has been hidden.
        for (int q = 0; q < seen && work->get_count() > 0; ++q) {
            next->clear();
            for (const kxCollisionShadowpart& x : *work) visible[q].subtract(x, *next);
            std::swap(work, next);
        }
        // Whatever survives every earlier visible piece becomes visible.
        for (const kxCollisionShadowpart& x : *work) visible.add(x);
    }
    return visible.get_count();
}

// ---- the reference: raw rectangles ----
struct Rect {
    int32_t x0, y0, x1, y1;
};

// Strict comparisons mean rectangles that only touch edges do not overlap, and x passes through
// whole. Otherwise up to four pieces are produced: full-width strips above and below q, then left
// and right strips limited to the overlap band. For example, x (0,0,10,10) cut by q (4,4,6,6)
// gives (0,0,10,4), (0,6,10,10), (0,4,4,6) and (6,4,10,6).
inline void cut(const Rect& q, const Rect& x, Rect* out, int& n) {
    if (!(x.x0 < q.x1 && q.x0 < x.x1 && x.y0 < q.y1 && q.y0 < x.y1)) {
        if (n < k_pieces) out[n++] = x;
        return;
    }
    const int32_t iy0 = std::max(x.y0, q.y0), iy1 = std::min(x.y1, q.y1);
    if (x.y0 < q.y0 && n < k_pieces) out[n++] = Rect{x.x0, x.y0, x.x1, q.y0};
    if (x.y1 > q.y1 && n < k_pieces) out[n++] = Rect{x.x0, q.y1, x.x1, x.y1};
    if (x.x0 < q.x0 && n < k_pieces) out[n++] = Rect{x.x0, iy0, q.x0, iy1};
    if (x.x1 > q.x1 && n < k_pieces) out[n++] = Rect{q.x1, iy0, x.x1, iy1};
}

// Mirrors hide step for step on raw integers, so its pieces come out in the same order.
int hide_rects(const std::vector<Rect>& parts, Rect* visible) {
    int count = 0;
    visible[count++] = parts[0];
    Rect a[k_pieces], b[k_pieces];
    for (size_t p = 1; p < parts.size(); ++p) {
        Rect* work = a;
        Rect* next = b;
        int wn = 1;
        work[0] = parts[p];
        const int seen = count;
        for (int q = 0; q < seen && wn > 0; ++q) {
            int nn = 0;
            for (int i = 0; i < wn; ++i) cut(visible[q], work[i], next, nn);
            std::swap(work, next);
            wn = nn;
        }
        for (int i = 0; i < wn && count < k_pieces; ++i) visible[count++] = work[i];
    }
    return count;
}

// Copies the raw fixed-point values, so the comparison is exact on the stored representation.
std::vector<Rect> to_rects(const std::vector<kxCollisionShadowpart>& parts) {
    std::vector<Rect> r;
    for (const kxCollisionShadowpart& p : parts)
        r.push_back(Rect{p.box.top_left.x.value, p.box.top_left.y.value, p.box.bottom_right.x.value,
                         p.box.bottom_right.y.value});
    return r;
}

// Both passes give the same pieces, or the comparison means nothing.
void check_same_pieces() {
    const std::vector<kxCollisionShadowpart> parts = make_parts(false);
    kxCollisionShadowpartArray<k_pieces> visible;
    const int n = hide(parts, visible);
    Rect rects[k_pieces];
    const int m = hide_rects(to_rects(parts), rects);
    // Counts must match, every box must match exactly, and every visible piece must still be
    // whole, since these parts have no halves.
    bool same = n == m;
    for (int i = 0; same && i < n; ++i) {
        const kxFixedBox& b = visible[i].box;
        same = b.top_left.x.value == rects[i].x0 && b.top_left.y.value == rects[i].y0 &&
               b.bottom_right.x.value == rects[i].x1 && b.bottom_right.y.value == rects[i].y1 && visible[i].type == -1;
    }
    if (!same) {
        printf("shadow_hiding_bench: the passes disagree (%d and %d pieces)\n", n, m);
        fflush(stdout);
        // Aborts the whole run rather than timing two passes that do different work.
        std::abort();
    }
}

void BM_Hiding_PlainRectangles(benchmark::State& state) {
    // Runs before the timed loop on each call of this benchmark.
    check_same_pieces();
    const std::vector<Rect> parts = to_rects(make_parts(false));
    Rect visible[k_pieces];
    int n = 0;
    for (auto _ : state) {
        n = hide_rects(parts, visible);
        benchmark::DoNotOptimize(visible);
    }
    state.counters["pieces"] = n;
}
BENCHMARK(BM_Hiding_PlainRectangles);

void BM_Hiding_WholeParts(benchmark::State& state) {
    const std::vector<kxCollisionShadowpart> parts = make_parts(false);
    kxCollisionShadowpartArray<k_pieces> visible;
    int n = 0;
    for (auto _ : state) {
        n = hide(parts, visible);
        benchmark::DoNotOptimize(visible);
    }
    state.counters["pieces"] = n;
}
BENCHMARK(BM_Hiding_WholeParts);

void BM_Hiding_WithHalfParts(benchmark::State& state) {
    // No reference check exists for the half parts; only the resulting piece count is reported.
    const std::vector<kxCollisionShadowpart> parts = make_parts(true);
    kxCollisionShadowpartArray<k_pieces> visible;
    int n = 0;
    for (auto _ : state) {
        n = hide(parts, visible);
        benchmark::DoNotOptimize(visible);
    }
    state.counters["pieces"] = n;
}
BENCHMARK(BM_Hiding_WithHalfParts);

}  // namespace

BENCHMARK_MAIN();
