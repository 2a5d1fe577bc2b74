// A running 64-bit FNV-1a hash of a simulation's state, for tests that hold a scripted run to
// the same state bit for bit in every build. Values go in field by field, integers as 4 or 8
// little-endian bytes whatever the machine: never a struct's bytes, whose padding and pointers
// differ from run to run. Floats stay out (they are drawing, not state here).
//
//   kxtest::StateHash h;
//   h.add(frame).add(body.box).add(state);
//   EXPECT_EQ(h.hex(), "0123456789abcdef");
//
// When a deliberate change to the simulation moves a hash written in a test: run the test, take
// the hash its failure prints as the new value, and say in the commit why the state moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"

namespace kxtest {

class StateHash {
public:
    uint64_t value = 14695981039346656037ull;

    StateHash& byte(unsigned char b) {
        value = (value ^ b) * 1099511628211ull;
        return *this;
    }
    // A store whose bytes are the whole state (a batcher's vertices: no padding, no pointers).
    StateHash& bytes(const void* data, size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) byte(p[i]);
        return *this;
    }
    StateHash& add(uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    StateHash& add(int v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) byte(static_cast<unsigned char>(u >> (8 * i)));
        return *this;
    }
    StateHash& add(bool v) { return byte(v ? 1 : 0); }
    StateHash& add(unsigned char v) { return byte(v); }
    StateHash& add(kxFixed v) { return add(static_cast<int>(v.value)); }
    StateHash& add(const kxFixedVector2& v) { return add(v.x).add(v.y); }
    StateHash& add(const kxFixedVector3& v) { return add(v.x).add(v.y).add(v.z); }
    StateHash& add(const kxFixedBox& b) { return add(b.top_left).add(b.bottom_right); }
    StateHash& add(const kxFixedCube& c) { return add(c.top_left).add(c.bottom_right); }
    // The text and its end, so that "ab" + "c" and "a" + "bc" differ; null as the empty text.
    StateHash& add(const char* s) {
        for (const char* c = s; c && *c; ++c) byte(static_cast<unsigned char>(*c));
        return byte(0);
    }
    // Addresses differ from run to run: fold what a pointer leads to, or its id.
    template <class T>
    StateHash& add(const T* pointer) = delete;
    template <class A, class B, class... Rest>
    StateHash& add(const A& a, const B& b, const Rest&... rest) {
        add(a);
        return add(b, rest...);
    }

    // 16 lower-case hex digits, the form the tests write their expected values in.
    std::string hex() const { return hex(value); }
    static std::string hex(uint64_t v) {
        char s[17];
        std::snprintf(s, sizeof(s), "%016llx", static_cast<unsigned long long>(v));
        return s;
    }
};

}  // namespace kxtest
