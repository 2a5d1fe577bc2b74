// Fixed pool of N elements with a free list and a doubly linked list of elements in use.
// Never allocates after construction; add and remove only relink nodes.
//
// Nodes are constructed when first handed out (or first looked at by index), in array order:
// the room of nodes never used is never written, so a large pool costs no memory pages until
// it fills. Everything else behaves as if all N were built with the pool.
//
// kxDataListFixed keeps its nodes inside itself. kxDataListChunked keeps them in heap chunks of
// C nodes, each made when the pool first reaches it and kept until the pool goes (clear keeps
// them): the pool takes memory by the most it has held, not by its capacity, and a refill up to
// that point allocates nothing. Nodes never move in either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>

#include "foundation/kxDataReport.h"

template <class T>
struct kxDataListNode {
    T value;  // first member: a node's address is its value's address
    kxDataListNode* next;
    kxDataListNode* prev;  // a removed node points at itself here: a second remove is caught
};

// N nodes inside the pool.
template <class T, int N>
class kxInlineNodes {
public:
    using Node = kxDataListNode<T>;
    Node* at(int i) const { return reinterpret_cast<Node*>(storage) + i; }
    void make(int) const {}
    // Byte distance as unsigned integers: a pointer below the array gives a huge index,
    // and nothing subtracts pointers of different arrays.
    size_t index_of(const void* p) const {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        uintptr_t b = reinterpret_cast<uintptr_t>(storage);
        return static_cast<size_t>((a - b) / sizeof(Node));
    }

private:
    alignas(Node) mutable unsigned char storage[sizeof(Node) * N];
};

// Chunks of C nodes on the heap, made in order as the pool reaches them.
template <class T, int N, int C>
class kxChunkedNodes {
    static_assert(C > 0, "a chunk needs at least one node");

public:
    using Node = kxDataListNode<T>;
    kxChunkedNodes() {}
    ~kxChunkedNodes() {
        for (Node* c : chunks)
            if (c) ::operator delete(c, std::align_val_t(alignof(Node)));
    }
    Node* at(int i) const { return chunks[i / C] + i % C; }
    void make(int i) const {
        Node*& c = chunks[i / C];
        if (!c) c = static_cast<Node*>(::operator new(sizeof(Node) * nodes_in(i / C), std::align_val_t(alignof(Node))));
    }
    // N or more when the pointer lies in no chunk.
    size_t index_of(const void* p) const {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        for (int k = 0; k < chunk_count && chunks[k]; ++k) {
            uintptr_t b = reinterpret_cast<uintptr_t>(chunks[k]);
            if (a - b < sizeof(Node) * static_cast<size_t>(nodes_in(k)))
                return static_cast<size_t>(k) * C + static_cast<size_t>((a - b) / sizeof(Node));
        }
        return static_cast<size_t>(N);
    }
    int get_chunks_made() const {
        int n = 0;
        while (n < chunk_count && chunks[n]) ++n;
        return n;
    }

private:
    static constexpr int chunk_count = (N + C - 1) / C;
    static constexpr int nodes_in(int k) { return k + 1 < chunk_count ? C : N - (chunk_count - 1) * C; }
    mutable Node* chunks[chunk_count] = {};
};

template <class T, int N, class Nodes>
class kxDataListPool {
    static_assert(N > 0, "a pool needs at least one node");

public:
    using Node = kxDataListNode<T>;

    kxDataListPool() {}
    ~kxDataListPool() {
        for (int i = 0; i < built; ++i) nodes.at(i)->~Node();
    }
    // Nodes point at each other: a pool is never copied as a whole.
    kxDataListPool(const kxDataListPool&) = delete;
    kxDataListPool& operator=(const kxDataListPool&) = delete;
    // Takes the free head (the node removed last comes back first), links it at the
    // front of the list in use and assigns the value. Null when the pool is full.
    T* add(const T& value) {
        T* p = alloc();
        if (p) *p = value;
        return p;
    }

    // As add, but leaves the slot holding whatever it held before.
    T* alloc() {
        Node* node = free_head;
        if (node) {
            free_head = node->next;
        } else {
            // the free list ends with the nodes not handed out since the last clear, in order
            if (fresh >= N) return nullptr;
            build_to(fresh);
            node = nodes.at(fresh++);
        }
        node->prev = nullptr;
        node->next = used_head;
        if (used_head) used_head->prev = node;
        used_head = node;
        ++count;
        return &node->value;
    }

    // Gives the node back to the front of the free list and returns the node that followed
    // it in the list in use, so a loop can remove the element it stands on and go on.
    T* remove(const T* p) {
        size_t index = index_of(p);
        if (index >= static_cast<size_t>(N)) {
            kxDataReport::print("ERROR in kxDataListFixed: Removing from wrong array!\n");
            return nullptr;
        }
        // nodes from fresh on are free since the last clear, whatever their links still hold
        Node* node = static_cast<int>(index) < fresh ? nodes.at(static_cast<int>(index)) : nullptr;
        if (!node || node->prev == node) {
            kxDataReport::print("ERROR in kxDataListFixed: Removing a node that is already free!\n");
            return nullptr;
        }
        Node* next = node->next;
        Node* prev = node->prev;
        if (prev) prev->next = next;
        else used_head = next;
        if (next) next->prev = prev;
        // the free list is walked through next only; prev marks the node free
        node->next = free_head;
        node->prev = node;
        free_head = node;
        --count;
        return next ? &next->value : nullptr;
    }

    // Every node back on the free list in array order, as after construction. Values stay.
    void clear() {
        free_head = nullptr;
        used_head = nullptr;
        fresh = 0;
        count = 0;
    }

    // Iteration: newest first.
    T* get_first() { return used_head ? &used_head->value : nullptr; }
    const T* get_first() const { return used_head ? &used_head->value : nullptr; }
    // The value is its node's first member: no look-up (a chunked pool would search its chunks).
    T* get_next(const T* p) {
        Node* next = reinterpret_cast<const Node*>(p)->next;
        return next ? &next->value : nullptr;
    }
    const T* get_next(const T* p) const {
        const Node* next = reinterpret_cast<const Node*>(p)->next;
        return next ? &next->value : nullptr;
    }

    int get_count() const { return count; }
    int get_capacity() const { return N; }
    // Nodes constructed so far: the pool has touched their memory.
    int get_built() const { return built; }
    bool is_full() const { return free_head == nullptr && fresh >= N; }
    bool is_empty() const { return used_head == nullptr; }

    // Position of an element in the node array (stable for the pool's life), -1 if not ours.
    int get_index(const T* p) const {
        size_t index = index_of(p);
        return index < static_cast<size_t>(N) ? static_cast<int>(index) : -1;
    }
    T* get_at_index(int index) {
        build_to(index);
        return &nodes.at(index)->value;
    }
    const T* get_at_index(int index) const {
        build_to(index);
        return &nodes.at(index)->value;
    }

    template <class NodeT, class ValueT>
    class basic_iterator {
    public:
        explicit basic_iterator(NodeT* n) : node(n) {}
        ValueT& operator*() const { return node->value; }
        ValueT* operator->() const { return &node->value; }
        basic_iterator& operator++() {
            node = node->next;
            return *this;
        }
        bool operator!=(const basic_iterator& o) const { return node != o.node; }
        bool operator==(const basic_iterator& o) const { return node == o.node; }

    private:
        NodeT* node;
    };
    using iterator = basic_iterator<Node, T>;
    using const_iterator = basic_iterator<const Node, const T>;

    // Do not remove while walking with these; use get_first / remove's result instead.
    iterator begin() { return iterator(used_head); }
    iterator end() { return iterator(nullptr); }
    const_iterator begin() const { return const_iterator(used_head); }
    const_iterator end() const { return const_iterator(nullptr); }

protected:
    Nodes nodes;

private:
    // Constructs the nodes up to that index (value-initialised, as a built array would be).
    void build_to(int index) const {
        for (; built <= index && built < N; ++built) {
            nodes.make(built);
            // member by member: Node{} had the compiler clear the whole node before the value's
            // constructor ran, twice the writes for a large value with a constructor of its own
            Node* node = nodes.at(built);
            new (&node->value) T{};
            node->next = nullptr;
            node->prev = nullptr;
        }
    }
    size_t index_of(const T* p) const { return nodes.index_of(p); }

    mutable int built = 0;  // nodes [0, built) are constructed
    int fresh = 0;          // nodes [fresh, N) follow the free list, unused since the last clear
    Node* free_head = nullptr;
    Node* used_head = nullptr;
    int count = 0;
};

template <class T, int N>
class kxDataListFixed : public kxDataListPool<T, N, kxInlineNodes<T, N>> {};

template <class T, int N, int C>
class kxDataListChunked : public kxDataListPool<T, N, kxChunkedNodes<T, N, C>> {
public:
    // Heap chunks the pool has made so far (each of C nodes).
    int get_chunks_made() const { return this->nodes.get_chunks_made(); }
};
