#include "collision/kxCollisionBodyStats.h"

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlNode.h"

kxCollisionBodyStats::kxCollisionBodyStats()
    : size(80, 80, 200), mass(kxFixed::from_int(80)), step_threshold(kxFixed::from_int(8)) {}

void kxCollisionBodyStats::set_default_collision() {
    collision_type = 2;
    collision_flags = 151;
}

void kxCollisionBodyStats::load_xml(const kxXmlNode& node) {
    const kxXmlNode stats = node.get_child("stats");
    // absent attributes read as 0 here, not as the constructor's defaults
    mass = stats.get_fixed("mass");
    size.x = stats.get_fixed("w");
    size.y = stats.get_fixed("h");
    size.z = stats.get_fixed("d");
    step_threshold = stats.get_fixed("step_threshold");

    const kxXmlNode ghost = node.get_child("ghost");
    ghost_size = kxFixedVector2(ghost.get_fixed("w"), ghost.get_fixed("h"));

    const kxXmlNode collision = node.get_child("collision");
    if (collision.is_valid()) {
        collision_type = collision.get_int("type");
        collision_flags = collision.get_int("flags");
    }
}

void kxCollisionBodyStats::serialize(kxBinaryFile& file) {
    file.serialize_fields(size.x, size.y, size.z, mass, step_threshold, ghost_size.x, ghost_size.y, collision_type,
                          collision_flags);
}

void kxCollisionShadowShape::load_xml(const kxXmlNode& node) {
    id = node.get_int("id");
    node.read_fixed("w", size.x);
    node.read_fixed("h", size.y);
    offset = kxFixedVector2();
    node.read_fixed("o_x", offset.x);
    node.read_fixed("o_y", offset.y);
}

void kxCollisionShadowShape::serialize(kxBinaryFile& file) {
    file.serialize_fields(id, size.x, size.y, offset.x, offset.y);
}

void kxCollisionBodyStats::check_ranges(const kxDataRange& owner) {
    const int part = kxWorldLimits::max_part;
    const kxDataRange body = owner.part("body");
    body.clamp("w", size.x, 0, part);
    body.clamp("h", size.y, 0, part);
    body.clamp("d", size.z, 0, part);
    body.clamp("mass", mass, 0, kxWorldLimits::max_mass);
    body.clamp("step_threshold", step_threshold, 0, part);
    body.clamp("ghost w", ghost_size.x, 0, part);
    body.clamp("ghost h", ghost_size.y, 0, part);
}

void kxCollisionShadowShape::check_ranges(const kxDataRange& owner) {
    const int part = kxWorldLimits::max_part;
    const kxDataRange shadow = owner.part("shadow");
    shadow.clamp("w", size.x, 0, part);
    shadow.clamp("h", size.y, 0, part);
    shadow.clamp("o_x", offset.x, -part, part);
    shadow.clamp("o_y", offset.y, -part, part);
}

