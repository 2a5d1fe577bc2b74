// A line of sight against a geometry's edges: every edge blocks, whatever its direction.
#pragma once

#include "foundation/kxFixedVector2.h"

class kxHitTileGeometry;

class kxHitRay {
public:
    kxFixedVector2 start;
    kxFixedVector2 end;
    unsigned char hit = 0;
    kxFixedVector2 hit_point;

    kxHitRay() = default;
    kxHitRay(const kxFixedVector2& from, const kxFixedVector2& to) : start(from), end(to) {}

    // The crossing nearest to the start, strictly inside both segments; false when none.
    bool cast(const kxHitTileGeometry& geometry);
    bool has_hit() const { return hit != 0; }
    const kxFixedVector2& get_hit_point() const { return hit_point; }
};
