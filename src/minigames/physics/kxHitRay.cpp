/*
 * Casts the segment from start to end against every edge of the geometry and keeps the crossing
 * nearest the start. Edges whose extent does not strictly overlap the segment's bounds are skipped
 * before the crossing test.
 */
#include "minigames/physics/kxHitRay.h"

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedLine.h"
#include "minigames/physics/kxHitTileGeometry.h"

bool kxHitRay::cast(const kxHitTileGeometry& geometry) {
    hit = 0;
    const kxFixedVector2 points[2] = {start, end};
    const kxFixedBox bounds = kxFixedBox::create_bounds(points, 2);
    kxFixed nearest;
    for (int i = 0; i < geometry.get_edge_count(); ++i) {
        const kxHitEdge& e = geometry.get_edge(i);
        // the strict box test, by hand: cheaper than building the edge's box
        const int32_t lx = e.a.x.value < e.b.x.value ? e.a.x.value : e.b.x.value;
        const int32_t hx = e.a.x.value < e.b.x.value ? e.b.x.value : e.a.x.value;
        // Strict on both sides: an edge that only touches the bounds, such as one ending exactly
        // at the ray's right x, is skipped.
        if (!(lx < bounds.right().value && bounds.left().value < hx)) continue;
        const int32_t ly = e.a.y.value < e.b.y.value ? e.a.y.value : e.b.y.value;
        const int32_t hy = e.a.y.value < e.b.y.value ? e.b.y.value : e.a.y.value;
        if (!(ly < bounds.bottom().value && bounds.top().value < hy)) continue;
        kxFixedVector2 crossing;
        if (!kxFixedLine::get_crossing(start, end, e.a, e.b, crossing, false)) continue;
        const kxFixed distance = start.get_distance_trig(crossing);
        // hit also marks that nearest holds a value. The strict comparison keeps the first of
        // equal distances.
        if (!hit || distance.value < nearest.value) {
            hit = 1;
            nearest = distance;
            hit_point = crossing;
        }
    }
    return hit != 0;
}
