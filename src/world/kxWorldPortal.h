// A room's exits and activation areas: a volume with a target room and portal, a direction,
// a sound and a script. The room holds at most 32; heroes enter them by walking in, or by
// pressing the action inside an activate portal.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxString.h"
#include "world/kxWorldObject.h"

class kxBinaryFile;
class kxFixedBox;
class kxSimpleBatcher;

class kxWorldPortal : public kxWorldMarkerObject {
public:
    enum { KIND_PORTAL = 0, KIND_ACTIVATION = 1 };
    static constexpr int arrival_capacity = 4;
    static constexpr int target_candidates = 8;

    int id = -1;
    int target_room = -1;
    int target_portal = -1;
    kxFixedCube volume;
    bool isometric = false;
    int direction = 0;  // 0 right, 1 down, 2 left, 3 up
    kxString sound;
    bool activate = false;
    int script = -1;
    int room_id = -1;  // the room holding the portal
    kxFixed enter_threshold = kxFixed::from_raw(600);
    int kind = KIND_PORTAL;

    // A plain portal takes 60 % of the box inside; an activate one the action pressed while
    // moving toward its direction with any part inside.
    bool enter_test(const kxFixedCube& box, int movement_direction, bool action) const;
    // The eight-way directions an activate portal of that direction is entered in.
    static bool is_entry_direction(int portal_direction, int movement_direction);

    int get_target_room() const { return target_room; }
    int get_target_portal_id() const { return target_portal; }
    bool is_activation() const { return kind == KIND_ACTIVATION; }
    bool is_portal() const { return kind == KIND_PORTAL; }
    void set_portal() { kind = KIND_PORTAL; }
    void set_activation() { kind = KIND_ACTIVATION; }
    // By name at volume 1.0 through the engine's sound engine; nothing for an empty name.
    void play_sound() const;

    bool is_marker_enabled() const override { return true; }
    kxFixedVector3 get_marker_position() const override;
    kxFixedVector3 get_anchor_point(int anchor, int z_anchor) const;
    // The centre bottom of a box of that size placed against the portal.
    kxFixedVector3 get_arrival_point(const kxFixedVector2& size) const;
    // Up to 4 points in a row away from the portal; the facing (eight-way) is 2 x direction.
    int get_arrival_points(int count, kxFixedVector3* out, int& out_direction, const kxFixedVector2& size) const;

    // Among the target room's portals (list, count), the one leading back here.
    const kxWorldPortal* find_target_portal(const kxWorldPortal* portals, int count) const;

    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;
    // id, target room, target portal, kind, volume, isometric, direction, sound, activate, script
    void serialize(kxBinaryFile& file);
};

// The room's portal lookup by id: "ERROR: can't find portal with id: " and null when absent.
const kxWorldPortal* find_portal_by_id(const kxWorldPortal* portals, int count, int id);
