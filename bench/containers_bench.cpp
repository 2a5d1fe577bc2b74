// kxDataListFixed (doubly linked list in use, LIFO free list) against the limit: a plain
// singly linked free list that keeps no list of elements in use.
#include <benchmark/benchmark.h>

#include "foundation/kxDataListFixed.h"

namespace {

const int kPool = 1024;

struct Record {
    int a, b, c, d;
};

// The simplest pool there is: take from and give back to the head of a free list.
template <class T, int N>
class PlainFreeList {
public:
    PlainFreeList() {
        for (int i = 0; i < N; ++i) nodes[i].next = i + 1 < N ? &nodes[i + 1] : nullptr;
        free_head = &nodes[0];
    }
    T* add(const T& v) {
        Node* n = free_head;
        if (!n) return nullptr;
        free_head = n->next;
        n->value = v;
        return &n->value;
    }
    void remove(T* p) {
        Node* n = reinterpret_cast<Node*>(p);
        n->next = free_head;
        free_head = n;
    }

private:
    struct Node {
        T value;
        Node* next;
    };
    Node nodes[N];
    Node* free_head;
};

// Fill the pool, then empty it in the order of adding (worst case for neither).
template <class Pool>
void BM_FillEmpty(benchmark::State& state) {
    static Pool pool;
    static Record* held[kPool];
    Record r{1, 2, 3, 4};
    for (auto _ : state) {
        for (int i = 0; i < kPool; ++i) held[i] = pool.add(r);
        benchmark::ClobberMemory();  // the full pool is really there before it is emptied
        for (int i = 0; i < kPool; ++i) pool.remove(held[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPool * 2);
}

// Steady churn: a half-full pool where each step frees one element and adds one. The free
// list is written out between the two and the pointer taken is kept, so that neither pool's
// remove-then-add can be folded into nothing (a LIFO free list gives the same node back).
template <class Pool>
void BM_Churn(benchmark::State& state) {
    static Pool pool;
    static Record* held[kPool / 2];
    Record r{1, 2, 3, 4};
    for (int i = 0; i < kPool / 2; ++i) held[i] = pool.add(r);
    unsigned k = 0;
    for (auto _ : state) {
        unsigned slot = (k * 2654435761u) % (kPool / 2);
        Record* gone = held[slot];
        benchmark::DoNotOptimize(gone);
        pool.remove(gone);
        benchmark::ClobberMemory();
        Record* taken = pool.add(r);
        benchmark::DoNotOptimize(taken);
        held[slot] = taken;
        ++k;
        benchmark::ClobberMemory();
    }
    for (int i = 0; i < kPool / 2; ++i) pool.remove(held[i]);
    state.SetItemsProcessed(state.iterations() * 2);
}

using FixedPool = kxDataListFixed<Record, kPool>;
using PlainPool = PlainFreeList<Record, kPool>;

}  // namespace

BENCHMARK_TEMPLATE(BM_FillEmpty, FixedPool);
BENCHMARK_TEMPLATE(BM_FillEmpty, PlainPool);
BENCHMARK_TEMPLATE(BM_Churn, FixedPool);
BENCHMARK_TEMPLATE(BM_Churn, PlainPool);

BENCHMARK_MAIN();
