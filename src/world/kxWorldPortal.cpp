/*
 * Works with a portal's volume, which is either a plain cube or an isometric one, and with its
 * side, given as a direction from 0 to 3. enter_test decides whether a character's box passes
 * through. get_arrival_point and get_arrival_points place arriving characters just inside the
 * volume. find_target_portal picks the matching portal in the destination room's list. The
 * remaining methods place the map marker, play the portal's sound, draw its debug edges and
 * serialize its fields.
 */
#include "world/kxWorldPortal.h"

#include <cstdio>

#include "engine/kxEngine.h"
#include "engine/kxSoundEngine.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedIsoCube.h"
#include "render/kxSimpleBatcher.h"

bool kxWorldPortal::is_entry_direction(int portal_direction, int d) {
    // direction 0: 4, 5, 6; 1: 5, 6, 7; 2: 0, 1, 2; 3: 1, 2, 3
    static const int first[4] = {4, 5, 0, 1};
    // Portal directions outside 0..3 accept no direction. The three accepted directions never wrap
    // past 7.
    if (portal_direction < 0 || portal_direction > 3) return false;
    const int f = first[portal_direction];
    return d >= f && d <= f + 2;
}

bool kxWorldPortal::enter_test(const kxFixedCube& box, int d, bool action) const {
    if (!box.collides(volume)) return false;
    // The box must first overlap the volume. The fraction of the box inside is then measured
    // against the isometric shape or the plain cube.
    const kxFixed f = isometric ? box.get_fraction_in_iso_cube(volume.get_iso_cube()) : box.get_fraction_in_cube(volume);
    // Portals with activate need the action input, any overlap at all and a matching facing. Other
    // portals need only enough of the box inside: with a threshold of one half, a box that is 60%
    // inside enters.
    if (activate) return action && f > kxFixed::zero && is_entry_direction(direction, d);
    return f >= enter_threshold;
}

void kxWorldPortal::play_sound() const {
    // Nothing plays without a sound name or an engine. The sound plays at a volume of 1.0.
    if (sound.is_empty() || !p_engine) return;
    kxSoundEngine* engine = p_engine->get_sound_engine();
    if (engine) engine->play_sound(sound.get_chars(), 1.0f);
}

kxFixedVector3 kxWorldPortal::get_anchor_point(int anchor, int z_anchor) const {
    return isometric ? volume.get_iso_cube().get_anchor_point(anchor, z_anchor) : volume.get_anchor_point(anchor, z_anchor);
}

kxFixedVector3 kxWorldPortal::get_marker_position() const {
    // The marker is moved one unit from a side anchor, along x for directions 0 and 2 and along y
    // for 1 and 3. Any other direction uses anchor 4.
    switch (direction) {
        case 0: return get_anchor_point(3, 0) + kxFixedVector3(kxFixed::one, kxFixed::zero, kxFixed::zero);
        case 1: return get_anchor_point(1, 0) + kxFixedVector3(kxFixed::zero, kxFixed::one, kxFixed::zero);
        case 2: return get_anchor_point(5, 0) - kxFixedVector3(kxFixed::one, kxFixed::zero, kxFixed::zero);
        case 3: return get_anchor_point(7, 0) - kxFixedVector3(kxFixed::zero, kxFixed::one, kxFixed::zero);
        default: return get_anchor_point(4, 0);
    }
}

kxFixedVector3 kxWorldPortal::get_arrival_point(const kxFixedVector2& size) const {
    kxFixedBox box(kxFixedVector2::zero, size);
    if (!isometric) {
        // (box anchor, volume anchor) without activate and with it
        static const int anchors[4][3] = {{3, 5, 3}, {1, 7, 1}, {5, 3, 5}, {7, 1, 7}};
        const int d = direction >= 0 && direction < 4 ? direction : 0;
        const kxFixedBox v = volume.get_box_xy();
        // For direction 1 without activate, the box's anchor 1 is set on the volume's anchor 7.
        // With activate, it is set on anchor 1.
        box.set_anchored_position(v.get_anchor_point(anchors[d][activate ? 2 : 1]), anchors[d][0]);
    } else {
        const kxFixedIsoBox iso = volume.get_iso_cube().get_iso_box();
        switch (direction) {
            case 0:
            case 2: {
                box.set_anchored_position(iso.get_anchor_point(4), 4);
                if (direction == 0) {
                    const kxFixed y = box.top_left.y;
                    // The x is taken at the box's edge y from the isometric slant, on the left or
                    // right side depending on activate.
                    const kxFixed x = activate ? iso.get_left_x_at(y) : iso.get_right_x_at(y);
                    box.set_anchored_position(kxFixedVector2(x, y), 0);
                } else {
                    const kxFixed y = box.bottom_right.y;
                    const kxFixed x = activate ? iso.get_right_x_at(y) : iso.get_left_x_at(y);
                    box.set_anchored_position(kxFixedVector2(x, y), 8);
                }
                break;
            }
            case 1: box.set_anchored_position(iso.get_anchor_point(activate ? 1 : 7), 1); break;
            default: box.set_anchored_position(iso.get_anchor_point(activate ? 7 : 1), 7); break;
        }
    }
    const kxFixedVector2 c = box.get_anchor_point(4);
    // The result is the box's centre, with z taken from the volume's bottom_right.
    return kxFixedVector3(c.x, c.y, volume.bottom_right.z);
}

int kxWorldPortal::get_arrival_points(int count, kxFixedVector3* out, int& out_direction,
                                      const kxFixedVector2& size) const {
    // A portal direction of 0..3 maps to the eight-way directions 0, 2, 4 and 6.
    out_direction = 2 * direction;
    if (count > arrival_capacity) count = arrival_capacity;
    if (count <= 0) return 0;
    // The points line up one body size apart. For direction 2 with size.x of 1 and a count of 3,
    // they are p, p - (1, 0, 0) and p - (2, 0, 0). Any other direction gives a zero step, so every
    // point is the same.
    const kxFixedVector3 step = direction == 0   ? kxFixedVector3(size.x, kxFixed::zero, kxFixed::zero)
                                : direction == 1 ? kxFixedVector3(kxFixed::zero, size.y, kxFixed::zero)
                                : direction == 2 ? kxFixedVector3(-size.x, kxFixed::zero, kxFixed::zero)
                                : direction == 3 ? kxFixedVector3(kxFixed::zero, -size.y, kxFixed::zero)
                                                 : kxFixedVector3::zero;
    out[0] = get_arrival_point(size);
    for (int i = 1; i < count; ++i) out[i] = out[i - 1] + step;
    return count;
}

const kxWorldPortal* kxWorldPortal::find_target_portal(const kxWorldPortal* portals, int count) const {
    const kxWorldPortal* found[target_candidates];
    int n = 0;
    // The candidates are the portals leading back to this portal's room, up to target_candidates
    // of them. A single candidate wins. With several, the one whose id is target_portal wins, or
    // else the first. With none, the search falls back to the id, unless target_portal is -1.
    for (int i = 0; i < count && n < target_candidates; ++i)
        if (portals[i].target_room == room_id) found[n++] = &portals[i];
    if (n == 1) return found[0];
    if (n > 1) {
        for (int i = 0; i < n; ++i)
            if (found[i]->id == target_portal) return found[i];
        return found[0];
    }
    if (target_portal == -1) return nullptr;
    return find_portal_by_id(portals, count, target_portal);
}

const kxWorldPortal* find_portal_by_id(const kxWorldPortal* portals, int count, int id) {
    // This is a linear search. A missing id prints an error and gives null.
    for (int i = 0; i < count; ++i)
        if (portals[i].id == id) return &portals[i];
    kxDataReport::print("ERROR: can't find portal with id: %d\n", id);
    return nullptr;
}

void kxWorldPortal::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const {
    // Portals whose projected box lies outside the view are skipped.
    if (!volume.get_projected_box().collides(view)) return;
    const kxColor magenta(255, 0, 255, 255);
    if (isometric) {
        batcher.add_iso_cube_edges(volume.get_iso_cube(), magenta);
    } else {
        batcher.add_cube(volume, magenta);
    }
}

void kxWorldPortal::serialize(kxBinaryFile& file) {
    // Reading and writing use this same field order, so the order fixes the file layout.
    file.serialize_fields(id, target_room, target_portal, kind, volume.top_left.x, volume.top_left.y, volume.top_left.z,
                          volume.bottom_right.x, volume.bottom_right.y, volume.bottom_right.z, isometric, direction);
    file.serialize_string(sound);
    file.serialize_fields(activate, script);
}
