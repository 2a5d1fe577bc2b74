/*
 * Keeps a fixed array of uniform entries filled by add. find does a linear search by name, and the
 * setters copy floats into an entry's values and raise its dirty flag.
 */
#include "render/kxUniformSet.h"

#include <cstring>

int kxUniformSet::find(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < count; ++i)
        if (entries[i].name == name) return i;
    return -1;
}

void kxUniformSet::set_uniform(const char* name, const float* values) {
    const int i = find(name);
    if (i < 0 || !values) return;
    kxUniform& e = entries[i];
    // An entry with count 0 copies nothing but is still marked dirty.
    if (e.count > 0) memcpy(e.values, values, sizeof(float) * static_cast<size_t>(e.count));
    e.dirty = true;
}

void kxUniformSet::copy_from(const kxUniformSet& other) {
    const int n = count < other.count ? count : other.count;
    for (int i = 0; i < n; ++i) {
        kxUniform& e = entries[i];
        const kxUniform& o = other.entries[i];
        if (e.count != o.count || e.count <= 0) continue;
        const size_t bytes = sizeof(float) * static_cast<size_t>(e.count);
        // Equal values leave the dirty flag as it was.
        if (memcmp(e.values, o.values, bytes) == 0) continue;
        memcpy(e.values, o.values, bytes);
        e.dirty = true;
    }
}

void kxUniformSet::copy_entries(const kxUniformSet& other) {
    if (this == &other) return;
    count = other.count;
    for (int i = 0; i < count; ++i) {
        entries[i].name = other.entries[i].name;
        // Copies the whole 16-float array, not just count values.
        memcpy(entries[i].values, other.entries[i].values, sizeof entries[i].values);
        entries[i].count = other.entries[i].count;
        entries[i].location = other.entries[i].location;
        entries[i].dirty = other.entries[i].dirty;
    }
}

bool kxUniformSet::add(const char* name, int location, int value_count) {
    if (count >= MAX_UNIFORMS) return false;
    kxUniform& e = entries[count++];
    // A null name is stored as an empty string.
    e.name = name ? name : "";
    memset(e.values, 0, sizeof e.values);
    e.count = value_count;
    e.location = location;
    e.dirty = false;
    return true;
}

void kxUniformSet::clear() {
    for (int i = 0; i < count; ++i) {
        // Values are left as they were; add zeroes them when the slot is reused.
        entries[i].name = "";
        entries[i].count = 0;
        entries[i].location = -1;
        entries[i].dirty = false;
    }
    count = 0;
}
