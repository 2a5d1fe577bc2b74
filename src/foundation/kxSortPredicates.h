// Ordering functions handed to the sort, one family per kind of order, and the sort itself.
// Draw-order comparisons are not strict weak orders, so every sort here is stable
// (merge based): an unstable introsort may run past the array with such a predicate.
#pragma once

#include <algorithm>

// By the element's own less-than.
template <class T>
inline bool kx_sort_less(const T& a, const T& b) { return a < b; }

// Arrays of pointers: compares the pointed-to elements.
template <class T>
inline bool kx_sort_less_ptr(const T* a, const T* b) { return *a < *b; }

// By the element's draw order (batchers, collision blocks, tile slices).
template <class T>
inline bool kx_sort_drawn_before(const T& a, const T& b) { return a.is_drawn_before(b); }

template <class T>
inline bool kx_sort_drawn_before_ptr(const T* a, const T* b) { return a->is_drawn_before(*b); }

// Stable sort of count elements. Short runs (the per-frame case: batchers, slices, blocks
// of a cell) use an insertion sort that allocates nothing; longer ones std::stable_sort.
template <class T, class Less>
inline void kx_sort(T* data, int count, Less less) {
    if (count < 2) return;
    if (count <= 32) {
        for (int i = 1; i < count; ++i) {
            if (!less(data[i], data[i - 1])) continue;
            T v = data[i];
            int j = i;
            do {
                data[j] = data[j - 1];
                --j;
            } while (j > 0 && less(v, data[j - 1]));
            data[j] = v;
        }
        return;
    }
    std::stable_sort(data, data + count, less);
}

template <class T>
inline void kx_sort(T* data, int count) { kx_sort(data, count, kx_sort_less<T>); }

// Stable sort that merges through scratch (room for count elements) which the caller owns, so
// that long per-frame runs allocate nothing either.
template <class T, class Less>
inline void kx_sort(T* data, int count, T* scratch, Less less) {
    if (count <= 32) {
        kx_sort(data, count, less);
        return;
    }
    // Sorted runs of 16 by insertion, then bottom-up merges back and forth.
    const int run = 16;
    for (int i = 0; i < count; i += run) kx_sort(data + i, count - i < run ? count - i : run, less);
    T* from = data;
    T* to = scratch;
    for (int width = run; width < count; width *= 2) {
        for (int lo = 0; lo < count; lo += 2 * width) {
            const int mid = lo + width < count ? lo + width : count;
            const int hi = lo + 2 * width < count ? lo + 2 * width : count;
            int a = lo, b = mid, k = lo;
            while (a < mid && b < hi) to[k++] = less(from[b], from[a]) ? from[b++] : from[a++];
            while (a < mid) to[k++] = from[a++];
            while (b < hi) to[k++] = from[b++];
        }
        T* t = from;
        from = to;
        to = t;
    }
    if (from != data)
        for (int i = 0; i < count; ++i) data[i] = from[i];
}
