// List that keeps up to N elements inside itself and moves to a heap block of 2N when those are
// used, then doubles, as kxDataListDynamic does; but an element is built (value-initialised) only
// when the list first reaches it, so a list that stays short never builds the rest of its room.
// For owners made by the thousand that mostly hold a few elements (a GUI text's glyphs).
// Elements are moved by assignment; alloc hands back an element as it last held it.
#pragma once

#include <new>

template <class T, int N>
class kxDataListLazy {
    static_assert(N > 0, "a list needs inline room");

public:
    kxDataListLazy() {}
    ~kxDataListLazy() { release(data, built); }
    // Owners keep pointers to elements: a list is never copied as a whole.
    kxDataListLazy(const kxDataListLazy&) = delete;
    kxDataListLazy& operator=(const kxDataListLazy&) = delete;

    // Appends one element and returns it, not reset: it holds whatever it last held, or is
    // freshly built when the list reaches it for the first time.
    T* alloc() {
        if (count == room) grow();
        if (count == built) new (&data[built++]) T();
        return &data[count++];
    }

    // Built elements and storage stay.
    void clear() { count = 0; }

    int get_count() const { return count; }
    // Elements built so far, at most the room.
    int get_built() const { return built; }
    int get_room() const { return room; }
    bool is_inline() const { return data == inline_data(); }

    // Elements below the count.
    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }
    T* begin() { return data; }
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }

private:
    T* inline_data() const { return reinterpret_cast<T*>(storage); }
    void release(T* block, int n) {
        for (int i = 0; i < n; ++i) block[i].~T();
        if (block != inline_data()) ::operator delete(block, std::align_val_t(alignof(T)));
    }
    // Full: every element is in use, so all are built; the new block builds as many.
    void grow() {
        const int n = room * 2;
        T* block = static_cast<T*>(::operator new(sizeof(T) * n, std::align_val_t(alignof(T))));
        for (int i = 0; i < count; ++i) {
            new (&block[i]) T();
            block[i] = data[i];
        }
        release(data, built);
        data = block;
        built = count;
        room = n;
    }

    alignas(T) mutable unsigned char storage[sizeof(T) * N];
    T* data = inline_data();
    int room = N;
    int built = 0;
    int count = 0;
};
