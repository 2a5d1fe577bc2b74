// Growable array: one block sized by the owner, filled from the front, emptied by
// resetting the count, grown (by doubling) only by the operations named *_resize.
// The refusals (no room, no block) come back every frame when a data file left a store
// without room: each of their lines prints at most once a second (kxMessageLimit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>

#include <sys/mman.h>

#include "foundation/kxDataReport.h"
#include "foundation/kxMessageLimit.h"

// One limit per line text, shared by every element type.
namespace kxDataVectorLimits {
inline kxMessageLimit& alloc_resize_not_created() {
    static kxMessageLimit limit;
    return limit;
}
inline kxMessageLimit& push_back_not_created() {
    static kxMessageLimit limit;
    return limit;
}
}  // namespace kxDataVectorLimits

template <class T>
class kxDataVector {
public:
    kxDataVector() = default;
    ~kxDataVector() { destroy(); }

    // Deep copy: the copy gets its own block of the same capacity.
    kxDataVector(const kxDataVector& other) { *this = other; }
    kxDataVector& operator=(const kxDataVector& other) {
        if (this == &other) return *this;
        if (!other.data) {
            destroy();
            return *this;
        }
        create(other.capacity);
        copy_elements(data, other.data, other.count);
        count = other.count;
        return *this;
    }

    // A block of exactly n default-constructed elements; the count starts at 0.
    void create(int n) {
        destroy();
        if (n < 0) n = 0;
        data = new_block(n);
        capacity = n;
        count = 0;
    }

    void destroy() {
        free_block(data, capacity);
        data = nullptr;
        capacity = 0;
        count = 0;
    }

    // Elements stay constructed; only the count goes back to 0.
    void clear() { count = 0; }
    // The owner shrinks the count (or fills slots it wrote directly); kept within 0..capacity.
    void set_count(int n) { count = n < 0 ? 0 : (n > capacity ? capacity : n); }

    // Next slot, not reset: the caller writes every field. Never allocates.
    T* alloc() {
        if (count < capacity) return &data[count++];
        // the type's name is part of the line: one limit per element type
        static kxMessageLimit limit;
        kxDataReport::print_limited(limit, "ERROR kxDataVector: No room when calling alloc for %s\n", typeid(T).name());
        return nullptr;
    }

    T* alloc_resize() {
        if (count < capacity) return &data[count++];
        if (capacity == 0) {
            kxMessageLimit& limit = kxDataVectorLimits::alloc_resize_not_created();
            kxDataReport::print_limited(limit, "ERROR kxDataVector alloc_resize: data not created.\n");
            return nullptr;
        }
        printf("Resizing kxDataVector for size %d and type %s\n", count, typeid(T).name());
        resize(capacity * 2);
        return &data[count++];
    }

    void push_back_resize(const T& value) {
        if (count == capacity) {
            if (capacity == 0) {
                kxMessageLimit& limit = kxDataVectorLimits::push_back_not_created();
                kxDataReport::print_limited(limit, "Error kxDataVector push_back_resize: data not created\n");
                return;
            }
            printf("resizing for kxDataVector %s\n", typeid(T).name());
            // value may live in the old block: keep a copy across the move
            if (inside_block(&value)) {
                T keep = value;
                resize(capacity * 2);
                data[count++] = keep;
                return;
            }
            resize(capacity * 2);
        }
        data[count++] = value;
    }

    // Moves the elements in use into a new block of m elements (m >= count).
    void resize(int m) {
        if (m == capacity) return;
        if (m < count) m = count;
        T* block = new_block(m);
        copy_elements(block, data, count);
        free_block(data, capacity);
        data = block;
        capacity = m;
    }

    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }

    int get_count() const { return count; }
    int get_capacity() const { return capacity; }
    T* get_data() { return data; }
    const T* get_data() const { return data; }

    T* begin() { return data; }
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }

private:
    T* data = nullptr;
    int capacity = 0;
    int count = 0;

    bool inside_block(const T* p) const {
        uintptr_t a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(data);
        return a >= b && a - b < sizeof(T) * static_cast<size_t>(capacity);
    }

    // Elements copied and destroyed as plain bytes whose default value is all zero bytes
    // (numbers, positions, colourless vertices) come zeroed from the system, so a large store
    // costs memory only as it fills. Others (a default colour is white) are built one by one.
    static bool zero_is_default() {
        if constexpr (std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value &&
                      alignof(T) <= alignof(std::max_align_t)) {
            static const bool zero = [] {
                alignas(T) unsigned char bytes[sizeof(T)] = {};
                new (bytes) T();
                for (unsigned char b : bytes)
                    if (b) return false;
                return true;
            }();
            return zero;
        } else {
            return false;
        }
    }
    // Zeroed blocks of this size or more are mapped from the system's untouched zero pages.
    // calloc clears them by hand, touching every page, whenever it serves them from memory the
    // heap held before, which it does for blocks below its threshold, and the threshold rises
    // to the largest block freed (a decoded picture). Sanitizer builds keep calloc, whose
    // blocks they watch.
    static constexpr size_t mapped_bytes = 32 * 1024;
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool can_map = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool can_map = false;
#else
    static constexpr bool can_map = true;
#endif
#else
    static constexpr bool can_map = true;
#endif
    static size_t block_bytes(int n) { return (n > 0 ? static_cast<size_t>(n) : 1) * sizeof(T); }
    static bool is_mapped(int n) { return can_map && block_bytes(n) >= mapped_bytes; }

    // Plain bytes with a default other than zeros (a vertex's white): one element is built and
    // copied over the block, doubling up to a run of about 2 KiB that is then repeated, instead
    // of a constructor call per element.
    static bool fill_by_copy() {
        if constexpr (std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value &&
                      alignof(T) <= alignof(std::max_align_t)) {
            return !zero_is_default();
        } else {
            return false;
        }
    }

    static constexpr size_t fill_run_bytes = 2048;

    static T* new_block(int n) {
        if (fill_by_copy()) {
            T* p = static_cast<T*>(malloc(block_bytes(n)));
            if (!p) throw std::bad_alloc();
            if (n <= 0) return p;
            new (p) T();
            const size_t total = static_cast<size_t>(n);
            constexpr size_t most = sizeof(T) < fill_run_bytes ? fill_run_bytes / sizeof(T) : 1;
            size_t done = 1;
            for (; done < total && done < most; done *= 2) {
                const size_t run = done < total - done ? done : total - done;
                memcpy(static_cast<void*>(p + done), static_cast<const void*>(p), run * sizeof(T));
            }
            // whole runs of a fixed size, then the rest
            for (; done + most <= total; done += most)
                memcpy(static_cast<void*>(p + done), static_cast<const void*>(p), most * sizeof(T));
            if (done < total) memcpy(static_cast<void*>(p + done), static_cast<const void*>(p), (total - done) * sizeof(T));
            return p;
        }
        if (!zero_is_default()) return new T[n]();
        if (is_mapped(n)) {
            void* p = mmap(nullptr, block_bytes(n), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
            return static_cast<T*>(p);
        }
        void* p = calloc(n > 0 ? static_cast<size_t>(n) : 1, sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    // n: the capacity the block was made with.
    static void free_block(T* p, int n) {
        if (!p) return;
        if (fill_by_copy())
            free(p);
        else if (!zero_is_default())
            delete[] p;
        else if (is_mapped(n))
            munmap(p, block_bytes(n));
        else
            free(p);
    }

    // Elements that hold pointers into themselves (kxString) must go through assignment.
    static void copy_elements(T* dst, const T* src, int n) {
        if constexpr (std::is_trivially_copyable<T>::value) {
            if (n > 0) memcpy(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(T) * static_cast<size_t>(n));
        } else {
            for (int i = 0; i < n; ++i) dst[i] = src[i];
        }
    }
};
