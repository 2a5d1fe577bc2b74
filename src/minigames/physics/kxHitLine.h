// Geometry shared by edges and cables: a segment from a to b in room pixels, y down.
// Heights and offsets are raw multiply-then-divide results, so every machine gets the same.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"

class kxHitObject;

// What a body still has to travel along the ground, and where it goes on.
struct kxHitGroundStep {
    kxFixedBox box;                 // the body's box
    kxFixed r;                      // distance along the ground still to go (in and out)
    bool vertical_first = false;    // out: move y before x (uphill)
    kxHitObject* next = nullptr;    // out: the neighbour that takes over, none to stay
};

class kxHitLine {
public:
    // The distance from a to b with 64-bit squares: long merged slopes keep their true length.
    // Equal to kxFixedVector2::get_distance wherever that one does not overflow.
    static kxFixed get_length(const kxFixedVector2& a, const kxFixedVector2& b);

    // y on the segment at x, clamped to the ends. bias -1 / +1 pushes the raw offset while the
    // inverse mapping still gives the same x offset. A vertical segment gives b's y.
    static kxFixed y_at_x(const kxFixedVector2& a, const kxFixedVector2& b, kxFixed x, int bias);
    // The same with x and y exchanged; a horizontal segment gives b's x.
    static kxFixed x_at_y(const kxFixedVector2& a, const kxFixedVector2& b, kxFixed y, int bias);

    // d along the line as a horizontal distance; never turns a non-zero d into 0.
    static kxFixed along_to_horizontal(const kxFixedVector2& a, const kxFixedVector2& b, kxFixed length, kxFixed d);
    // A horizontal distance as a distance along the line.
    static kxFixed horizontal_to_along(const kxFixedVector2& a, const kxFixedVector2& b, kxFixed length, kxFixed d);

    // The ground movement of a support point p along the segment; low and high are the
    // neighbours joined at the low-x and high-x ends.
    static kxFixedVector2 ground_movement(const kxFixedVector2& a, const kxFixedVector2& b, kxFixed length,
                                          const kxFixedVector2& p, kxHitObject* low, kxHitObject* high,
                                          kxHitGroundStep& step);

    // The movement d against a gap (obstacle minus point, 64 bits): cut when d passes it.
    // With tolerance, a point already inside by at most 0.01 is held (d = 0); deeper is ignored.
    static bool clip_to_gap(int64_t gap, kxFixed& d, bool tolerance);

    // Raw offset o0 pushed by bias while trunc(o x span / rise) stays t (span > 0, rise != 0).
    static int64_t push_offset(int64_t o0, int bias, int64_t t, int64_t span, int64_t rise);

    static constexpr int TOLERANCE = 10;  // raw: 0.01 pixel
};
