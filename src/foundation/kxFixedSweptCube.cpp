/*
 * Builds the swept region of a cube from its start and movement, and tests cubes and iso cubes
 * against it. The x-y side lines come from the swept box helpers over the end cubes' x-y boxes. z
 * is judged only by the bounds and end-cube tests. Each test runs from bounds rejection through
 * end-cube overlap to the side lines.
 */
#include "foundation/kxFixedSweptCube.h"

#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedIsoCube.h"

kxFixedSweptCube::kxFixedSweptCube(const kxFixedCube& cube, const kxFixedVector3& movement)
    : upper_cube(cube), lower_cube(cube) {
    // A movement up in y moves the upper cube. Any other movement, including y = 0, moves the
    // lower one, so upper_cube's top is never below lower_cube's.
    if (movement.y.value < 0)
        upper_cube.move(movement);
    else
        lower_cube.move(movement);
    bounds = kxFixedCube::get_union(upper_cube, lower_cube);
}

bool kxFixedSweptCube::collides_cube(const kxFixedCube& cube) const {
    if (!cube.collides(bounds)) return false;
    if (upper_cube.top_left.y == lower_cube.top_left.y || upper_cube.top_left.x == lower_cube.top_left.x) return true;
    if (cube.collides(upper_cube) || cube.collides(lower_cube)) return true;
    const kxFixedBox box = cube.get_box_xy();
    const bool upper_right = upper_cube.top_left.x.value >= lower_cube.top_left.x.value;
    const kxFixedVector2 p = box.get_anchor_point(upper_right ? 8 : 2);
    if (get_left_x_at(p.y).value >= p.x.value) return false;
    const kxFixedVector2 q = box.get_anchor_point(upper_right ? 0 : 6);
    if (q.x.value >= get_right_x_at(q.y).value) return false;
    return true;
}

bool kxFixedSweptCube::collides_iso_cube(const kxFixedIsoCube& iso) const {
    if (!iso.collides_cube(bounds)) return false;
    const kxFixedCube& u = upper_cube;
    const kxFixedCube& l = lower_cube;
    if (u.top_left.y == l.top_left.y || u.top_left.x == l.top_left.x) return true;
    if (iso.collides_cube(u) || iso.collides_cube(l)) return true;

    const kxFixedIsoBox floor = iso.get_iso_box();
    int p_anchor = 2, q_anchor = 6;
    // Equal x has already returned, so this branch is the upper cube lying right of the lower. The
    // checks split on dy < dx, a movement shallower than the diagonal.
    if (u.top_left.x.value > l.top_left.x.value) {
        const kxFixed iso_top = iso.top_left.y;
        const kxFixed iso_bottom = iso.top_left.y + iso.size.y;
        const kxFixed dx = (u.top_left.x - l.top_left.x).get_abs();
        const kxFixed dy = (u.top_left.y - l.top_left.y).get_abs();
        if (dy.value < dx.value) {
            // shallow movement
            if (l.top_left.y.value <= iso_bottom.value && l.top_left.x.value >= iso.get_right_x_at(l.top_left.y).value)
                return false;
            if (u.bottom_right.y.value >= iso_top.value &&
                iso.get_left_x_at(u.bottom_right.y).value >= u.bottom_right.x.value)
                return false;
            // Shallow movement tests floor anchors 8 and 0 against the side lines; every other
            // case keeps 2 and 6.
            p_anchor = 8;
            q_anchor = 0;
        } else {
            // steep movement
            if (bounds.bottom_right.y.value <= iso_bottom.value &&
                iso.get_left_x_at(l.bottom_right.y).value >= l.bottom_right.x.value)
                return false;
            if (u.top_left.y.value >= iso_top.value && u.top_left.x.value >= iso.get_right_x_at(u.top_left.y).value)
                return false;
        }
    }
    const kxFixedVector2 p = floor.get_anchor_point(p_anchor);
    if (get_left_x_at(p.y).value >= p.x.value) return false;
    const kxFixedVector2 q = floor.get_anchor_point(q_anchor);
    if (q.x.value >= get_right_x_at(q.y).value) return false;
    return true;
}
