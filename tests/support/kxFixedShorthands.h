// Short names for fixed-point values in test tables: fx counts whole units (or reads a text),
// raw counts thousandths. A file takes them with `using namespace kxtest::fixed;`.
#pragma once

#include <cstdint>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"

namespace kxtest {
namespace fixed {

// fx(3) is three whole units. The text form is parsed by kxFixed's own string constructor.
inline kxFixed fx(int whole) { return kxFixed::from_int(whole); }
inline kxFixed fx(const char* text) { return kxFixed(text); }
// As thousandths, raw(1500) is one and a half units.
inline kxFixed raw(int32_t v) { return kxFixed::from_raw(v); }

// pt and v3 pass the whole-unit ints straight to the vector constructors.
inline kxFixedVector2 pt(int x, int y) { return kxFixedVector2(x, y); }
inline kxFixedVector2 ptf(const char* x, const char* y) { return kxFixedVector2(fx(x), fx(y)); }
inline kxFixedVector2 raw_pt(int32_t x, int32_t y) { return kxFixedVector2(raw(x), raw(y)); }
inline kxFixedVector3 v3(int x, int y, int z) { return kxFixedVector3(x, y, z); }
inline kxFixedVector3 raw_v3(int32_t x, int32_t y, int32_t z) { return kxFixedVector3(raw(x), raw(y), raw(z)); }

// box takes left, top, right, bottom as two corners: box(0, 0, 10, 5) spans (0,0) to (10,5).
inline kxFixedBox box(int l, int t, int r, int b) { return kxFixedBox(pt(l, t), pt(r, b)); }
inline kxFixedBox raw_box(int32_t l, int32_t t, int32_t r, int32_t b) { return kxFixedBox(raw_pt(l, t), raw_pt(r, b)); }
inline kxFixedBox boxf(const char* l, const char* t, const char* r, const char* b) { return kxFixedBox(ptf(l, t), ptf(r, b)); }
// Both arguments are corners, the first three ints one corner and the last three the other.
inline kxFixedCube cube(int x0, int y0, int z0, int x1, int y1, int z1) { return kxFixedCube(v3(x0, y0, z0), v3(x1, y1, z1)); }
inline kxFixedCube raw_cube(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1) {
    return kxFixedCube(raw_v3(x0, y0, z0), raw_v3(x1, y1, z1));
}
// position and size
inline kxFixedIsoCube raw_iso_cube(int32_t x, int32_t y, int32_t z, int32_t w, int32_t h, int32_t d) {
    // Unlike raw_cube, the second vector here is width, height and depth rather than a far corner,
    // and all six values are thousandths.
    return kxFixedIsoCube(raw_v3(x, y, z), raw_v3(w, h, d));
}

}  // namespace fixed
}  // namespace kxtest
