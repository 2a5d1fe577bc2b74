// Inline array of N elements, each built (value-initialised) when the array first reaches it,
// every element before it too: the room of elements never reached is never written, so a large
// array costs no memory pages until it fills. Otherwise it behaves as an array built whole:
// elements never move and live until the array goes.
#pragma once

#include <new>

template <class T, int N>
class kxLazyArray {
    static_assert(N > 0, "an array needs at least one element");

public:
    kxLazyArray() {}
    ~kxLazyArray() {
        for (int i = 0; i < built; ++i) data()[i].~T();
    }
    // Elements may point at each other: an array is never copied as a whole.
    kxLazyArray(const kxLazyArray&) = delete;
    kxLazyArray& operator=(const kxLazyArray&) = delete;

    T& operator[](int i) {
        if (i >= built) build_to(i);
        return data()[i];
    }
    const T& operator[](int i) const {
        if (i >= built) build_to(i);
        return data()[i];
    }
    // The first n elements, built, one after the other.
    T* get_first(int n) {
        if (n > built) build_to(n - 1);
        return data();
    }
    // Elements built so far.
    int get_built() const { return built; }
    static constexpr int size() { return N; }

private:
    T* data() const { return reinterpret_cast<T*>(storage); }
    void build_to(int i) const {
        for (; built <= i && built < N; ++built) new (&data()[built]) T();
    }

    alignas(T) mutable unsigned char storage[sizeof(T) * N];
    mutable int built = 0;
};
