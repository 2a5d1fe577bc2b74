// Fixed pool of N elements with a free list and a doubly linked list of elements in use.
// Never allocates after construction; add and remove only relink nodes.
//
// Nodes are constructed when first handed out (or first looked at by index), in array order:
// the room of nodes never used is never written, so a large pool costs no memory pages until
// it fills. Everything else behaves as if all N were built with the pool.
#pragma once

#include <cstdint>
#include <cstdio>
#include <new>

template <class T, int N>
class kxDataListFixed {
    static_assert(N > 0, "a pool needs at least one node");

public:
    struct Node {
        T value;  // first member: a node's address is its value's address
        Node* next;
        Node* prev;
#ifndef NDEBUG
        bool in_use;  // catches a second remove of the same node
#endif
    };

    kxDataListFixed() {}
    ~kxDataListFixed() {
        for (int i = 0; i < built; ++i) nodes()[i].~Node();
    }
    // Nodes point at each other: a pool is never copied as a whole.
    kxDataListFixed(const kxDataListFixed&) = delete;
    kxDataListFixed& operator=(const kxDataListFixed&) = delete;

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
            node = &nodes()[fresh++];
        }
        node->prev = nullptr;
        node->next = used_head;
        if (used_head) used_head->prev = node;
        used_head = node;
        ++count;
#ifndef NDEBUG
        node->in_use = true;
#endif
        return &node->value;
    }

    // Gives the node back to the front of the free list and returns the node that followed
    // it in the list in use, so a loop can remove the element it stands on and go on.
    T* remove(const T* p) {
        size_t index = index_of(p);
        if (index >= static_cast<size_t>(N)) {
            printf("ERROR in kxDataListFixed: Removing from wrong array!\n");
            return nullptr;
        }
        if (static_cast<int>(index) >= fresh) {
#ifndef NDEBUG
            printf("ERROR in kxDataListFixed: Removing a node that is already free!\n");
#endif
            return nullptr;
        }
        Node* node = &nodes()[index];
#ifndef NDEBUG
        if (!node->in_use) {
            printf("ERROR in kxDataListFixed: Removing a node that is already free!\n");
            return nullptr;
        }
        node->in_use = false;
#endif
        Node* next = node->next;
        Node* prev = node->prev;
        if (prev) prev->next = next;
        else used_head = next;
        if (next) next->prev = prev;
        // the free list is walked through next only: no prev to keep up
        node->next = free_head;
        node->prev = nullptr;
        free_head = node;
        --count;
        return next ? &next->value : nullptr;
    }

    // Every node back on the free list in array order, as after construction. Values stay.
    void clear() {
#ifndef NDEBUG
        for (int i = 0; i < built; ++i) nodes()[i].in_use = false;
#endif
        free_head = nullptr;
        used_head = nullptr;
        fresh = 0;
        count = 0;
    }

    // Iteration: newest first.
    T* get_first() { return used_head ? &used_head->value : nullptr; }
    const T* get_first() const { return used_head ? &used_head->value : nullptr; }
    T* get_next(const T* p) {
        Node* next = nodes()[index_of(p)].next;
        return next ? &next->value : nullptr;
    }
    const T* get_next(const T* p) const {
        const Node* next = nodes()[index_of(p)].next;
        return next ? &next->value : nullptr;
    }

    int get_count() const { return count; }
    int get_capacity() const { return N; }
    bool is_full() const { return free_head == nullptr && fresh >= N; }
    bool is_empty() const { return used_head == nullptr; }

    // Position of an element in the node array (stable for the pool's life), -1 if not ours.
    int get_index(const T* p) const {
        size_t index = index_of(p);
        return index < static_cast<size_t>(N) ? static_cast<int>(index) : -1;
    }
    T* get_at_index(int index) {
        build_to(index);
        return &nodes()[index].value;
    }
    const T* get_at_index(int index) const {
        build_to(index);
        return &nodes()[index].value;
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

private:
    Node* nodes() const { return reinterpret_cast<Node*>(storage); }

    // Constructs the nodes up to that index (value-initialised, as a built array would be).
    void build_to(int index) const {
        for (; built <= index && built < N; ++built) new (&nodes()[built]) Node{};
    }

    // Byte distance as unsigned integers: a pointer below the array gives a huge index,
    // and nothing subtracts pointers of different arrays.
    size_t index_of(const T* p) const {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        uintptr_t b = reinterpret_cast<uintptr_t>(storage);
        return static_cast<size_t>((a - b) / sizeof(Node));
    }

    alignas(Node) mutable unsigned char storage[sizeof(Node) * N];
    mutable int built = 0;  // nodes [0, built) are constructed
    int fresh = 0;          // nodes [fresh, N) follow the free list, unused since the last clear
    Node* free_head = nullptr;
    Node* used_head = nullptr;
    int count = 0;
};
