// A float array on the heap that the wave generator fills and combines.
#pragma once

class kxFloatList {
public:
    // Largest count resize accepts.
    static const int max_count = 536870911;

    kxFloatList() = default;
    ~kxFloatList() { delete[] data; }
    kxFloatList(const kxFloatList&) = delete;
    kxFloatList& operator=(const kxFloatList&) = delete;

    // Frees the old array, then n floats, uninitialised. A negative n or one above max_count
    // prints one line and leaves the list empty.
    void resize(int n);
    void fill(float value) {
        for (int i = 0; i < count; ++i) data[i] = value;
    }
    template <class F>
    void fill_by_index(F function) {
        for (int i = 0; i < count; ++i) data[i] = function(i);
    }
    // Element-wise sum over the shorter length.
    void add_list(const kxFloatList& other) {
        const int n = count < other.count ? count : other.count;
        for (int i = 0; i < n; ++i) data[i] += other.data[i];
    }
    // No bounds check.
    float* get_item(int index) { return &data[index]; }
    int get_count() const { return count; }

private:
    float* data = nullptr;
    int count = 0;
};
