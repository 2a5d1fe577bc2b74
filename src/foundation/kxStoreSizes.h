// The sizes a room's stores have reached, noted from one room and reserved by another: a room
// slot then holds, without being filled, what the noted one held after its largest fills, and a
// later fill up to those sizes builds nothing and touches no fresh page.
//
// One pass over the stores serves both ways (an owner's store_sizes), so noting and reserving
// walk the stores in the same order; take gives the size the store is to reach.
//
//   kxStoreSizes sizes;
//   sizes.start_noting();
//   full_room->store_sizes(sizes);
//   sizes.start_reserving();
//   empty_room->store_sizes(sizes);   // builds every store up to the noted size
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

class kxStoreSizes {
public:
    void start_noting() {
        sizes.clear();
        at = 0;
        reserving = false;
    }
    void start_reserving() {
        at = 0;
        reserving = true;
    }
    bool is_reserving() const { return reserving; }
    const std::vector<int>& get_sizes() const { return sizes; }

    // Noting: keeps the store's size n and returns it. Reserving: the size noted at this point
    // of the pass (0 past its end).
    int take(int n) {
        if (!reserving) {
            sizes.push_back(n);
            return n;
        }
        return at < sizes.size() ? sizes[at++] : 0;
    }

    // A kxDataListFixed or kxDataListChunked: its nodes built (constructed, so written) up to
    // the size. The number of nodes the pass covers.
    template <class Pool>
    int pool(Pool& p) {
        const int n = take(p.get_built());
        if (n > 0) p.get_at_index(n - 1);
        return n;
    }
    // A kxLazyArray: its elements built up to the size.
    template <class Array>
    int lazy(Array& a) {
        const int n = take(a.get_built());
        if (n > 0) a.get_first(n);
        return n;
    }
    // A kxDataListDynamic: its heap block of that many elements (none: the inline ones). The
    // number of elements the pass covers, inline or not.
    template <class List>
    int list(List& l) {
        const int n = take(l.get_capacity());
        l.reserve(n);
        return n > 0 ? n : l.get_inline_room();
    }
    // A std::vector's capacity, its elements built once over it as a fill up to it would.
    template <class T>
    void vector(std::vector<T>& v) {
        const size_t n = static_cast<size_t>(take(static_cast<int>(v.capacity())));
        if (n <= v.capacity()) return;
        const size_t kept = v.size();
        v.resize(n);
        v.resize(kept);
    }
    template <class K, class V>
    void map(std::unordered_map<K, V>& m) {
        const size_t n = static_cast<size_t>(take(static_cast<int>(m.bucket_count())));
        if (n > m.bucket_count()) m.rehash(n);
    }

private:
    std::vector<int> sizes;
    size_t at = 0;
    bool reserving = false;
};
