// Bump allocator over one block: hands out consecutive bytes, gives them all back at once.
#pragma once

#include <cstdint>
#include <cstdio>

#include "foundation/kxDataReport.h"

class kxMemoryAllocator {
public:
    kxMemoryAllocator() = default;
    ~kxMemoryAllocator() { release(); }
    kxMemoryAllocator(const kxMemoryAllocator&) = delete;
    kxMemoryAllocator& operator=(const kxMemoryAllocator&) = delete;

    void create(int n) {
        release();
        if (n < 0) n = 0;
        block = new unsigned char[n];
        capacity = n;
        used = 0;
    }

    void release() {
        delete[] block;
        block = nullptr;
        used = 0;
        capacity = 0;
    }

    void reset() { used = 0; }

    // No alignment: the bytes follow the previous request directly.
    unsigned char* alloc(int n) {
        if (n < 0 || !block || static_cast<int64_t>(used) + n > capacity) {
            kxDataReport::print("Error kxMemoryAllocator. No room for alloc.");
            return nullptr;
        }
        unsigned char* p = block + used;
        used += n;
        return p;
    }

    int get_free() const { return capacity - used; }
    int get_used() const { return used; }
    int get_capacity() const { return capacity; }

private:
    int used = 0;
    int capacity = 0;
    unsigned char* block = nullptr;
};
