// The float uniforms of a program (float, vec2, vec3, vec4, mat4), at most 16, with dirty
// flags. Every batcher carries a copy of its program's set; entries are matched by index, so
// position i names the same uniform in the program and in each copy.
#pragma once

#include "foundation/kxString.h"

struct kxUniform {
    kxString name;
    float values[16] = {};
    int count = 0;      // 1, 2, 3, 4 or 16; 0 in an empty entry
    int location = -1;  // GL location
    bool dirty = false;
};

class kxUniformSet {
public:
    static const int MAX_UNIFORMS = 16;

    // First entry of that name: copies its value count of floats (the caller supplies at least
    // that many) and marks it dirty, even when the values are the same. Unknown names change nothing.
    void set_uniform(const char* name, const float* values);
    // For each index below both counts: when both entries have the same value count above 0 and
    // some value differs, takes the other's values and marks the entry dirty.
    void copy_from(const kxUniformSet& other);
    // Whole copy of every entry in use (names, values, counts, locations, dirty flags).
    void copy_entries(const kxUniformSet& other);
    // Appends an entry with zero values, not dirty; false when the set is full.
    bool add(const char* name, int location, int value_count);
    void clear();

    int get_count() const { return count; }
    kxUniform& get(int i) { return entries[i]; }
    const kxUniform& get(int i) const { return entries[i]; }
    // Index of the first entry of that name, -1 when none.
    int find(const char* name) const;

private:
    kxUniform entries[MAX_UNIFORMS];
    int count = 0;
};
