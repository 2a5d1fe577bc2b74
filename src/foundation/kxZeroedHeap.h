// Base for large objects made with new whose members count on starting at zero: the memory
// comes from calloc, which the system hands out as untouched zero pages, so the object costs
// no memory until its pages are written. A value-initialising new X() would write zeros over
// the whole object instead, unless X's constructor is user-provided: give it one (X::X() {}).
//
//   class kxWorld : public kxZeroedHeap { public: kxWorld(); ... };
//   kxWorld::kxWorld() {}
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

struct kxZeroedHeap {
    static void* operator new(size_t size) {
        void* p = calloc(1, size);
        if (!p) throw std::bad_alloc();
        return p;
    }
    static void operator delete(void* p) noexcept { free(p); }
};
