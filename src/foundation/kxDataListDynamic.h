// List that keeps up to N elements inside itself and moves to a heap block of 2N when
// those are used, then doubles. Elements are always moved by assignment, so types that
// point into themselves (kxString) stay valid.
#pragma once

template <class T, int N>
class kxDataListDynamic {
    static_assert(N > 0, "a list needs inline room");

public:
    kxDataListDynamic() = default;
    ~kxDataListDynamic() {
        release_heap();
        count = 0;
    }

    kxDataListDynamic(const kxDataListDynamic& other) { *this = other; }
    kxDataListDynamic& operator=(const kxDataListDynamic& other) {
        if (this == &other) return *this;
        if (other.count > get_room()) create(other.count);
        for (int i = 0; i < other.count; ++i) data[i] = other.data[i];
        count = other.count;
        return *this;
    }

    // Appends one element and returns it, not reset: it holds whatever it last held.
    T* alloc() {
        if (count == get_room()) grow();
        return &data[count++];
    }

    void push_back(const T& value) {
        if (count == get_room()) {
            T keep = value;  // value may be one of our own elements
            *alloc() = keep;
            return;
        }
        data[count++] = value;
    }

    // Replaces the storage by a heap block of exactly n default elements; n <= 0 goes back
    // to the inline array. The count is kept (cut to the new room); the owner sets it.
    void create(int n) {
        release_heap();
        if (n <= 0) return;
        heap = new T[n]();
        capacity = n;
        data = heap;
        if (count > n) count = n;
    }

    // A heap block of at least n elements, the elements in use moved into it; nothing when the
    // storage holds that many already.
    void reserve(int n) {
        if (n <= get_room()) return;
        T* block = new T[n]();
        for (int i = 0; i < count; ++i) block[i] = data[i];
        if (heap) delete[] heap;
        heap = block;
        capacity = n;
        data = heap;
    }

    // Frees the heap block and goes back to the inline array.
    void release_heap() {
        if (heap) delete[] heap;
        heap = nullptr;
        capacity = 0;
        data = inline_data;
        if (count > N) count = N;
    }

    // Removes the first element equal to value, moving the later ones down.
    void remove(const T& value) {
        for (int i = 0; i < count; ++i) {
            if (!(data[i] == value)) continue;
            for (int j = i + 1; j < count; ++j) data[j - 1] = data[j];
            --count;
            return;
        }
    }

    // Storage and elements stay.
    void clear() { count = 0; }
    void set_count(int n) {
        int room = get_room();
        count = n < 0 ? 0 : (n > room ? room : n);
    }

    int get_count() const { return count; }
    // Elements the present storage holds: N while inline, else the heap capacity.
    int get_room() const { return capacity ? capacity : N; }
    int get_capacity() const { return capacity; }
    static constexpr int get_inline_room() { return N; }
    bool is_inline() const { return capacity == 0; }

    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }
    T* get_data() { return data; }
    const T* get_data() const { return data; }

    T* begin() { return data; }
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }

private:
    void grow() { reserve(capacity ? capacity * 2 : N * 2); }

    T inline_data[N]{};
    T* heap = nullptr;
    int capacity = 0;
    T* data = inline_data;
    int count = 0;
};
