/*
 * Loads and saves the body record and the shadow footprint record. load_xml fills fields from XML
 * attributes, and serialize passes the same fields through kxBinaryFile::serialize_fields as
 * range-checked values. Sizes, step thresholds and offsets share one bound,
 * kxWorldLimits::max_part, and mass uses max_mass. Each serialize, and the shadow's load_xml, has
 * an unnamed overload that builds a kxDataRange named "body" or "shadow" and forwards to the named
 * form.
 */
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

namespace {
// The one bound shared by sizes, step thresholds and shadow offsets in both records.
const int body_part = kxWorldLimits::max_part;

// A number of an element, held to lo .. hi when its record is named.
void read_body_number(const kxXmlNode& node, const char* key, kxFixed& value, const kxDataRange* record,
                      const char* field, int lo, int hi) {
    value = node.get_fixed(key);
    // With a null record the value is kept exactly as read, so out-of-range numbers pass through.
    if (record) record->clamp(field, value, lo, hi);
}
}  // namespace

void kxCollisionBodyStats::load_xml(const kxXmlNode& node, const kxDataRange* body) {
    const kxXmlNode stats = node.get_child("stats");
    // absent attributes read as 0 here, not as the constructor's defaults
    read_body_number(stats, "w", size.x, body, "w", 0, body_part);
    read_body_number(stats, "h", size.y, body, "h", 0, body_part);
    read_body_number(stats, "d", size.z, body, "d", 0, body_part);
    read_body_number(stats, "mass", mass, body, "mass", 0, kxWorldLimits::max_mass);
    read_body_number(stats, "step_threshold", step_threshold, body, "step_threshold", 0, body_part);

    const kxXmlNode ghost = node.get_child("ghost");
    read_body_number(ghost, "w", ghost_size.x, body, "ghost w", 0, body_part);
    read_body_number(ghost, "h", ghost_size.y, body, "ghost h", 0, body_part);

    const kxXmlNode collision = node.get_child("collision");
    // Only a present `collision` element overwrites type and flags. Calling set_default_collision
    // before load_xml gives 2/151 when the element is absent; calling it afterwards discards
    // loaded values.
    if (collision.is_valid()) {
        collision_type = collision.get_int("type");
        collision_flags = collision.get_int("flags");
    }
}

void kxCollisionBodyStats::serialize(kxBinaryFile& file, const kxDataRange& body) {
    using C = kxBinaryFile;
    const int part = body_part;
    // The argument order here is the file layout. Type and flags go through without range checks.
    file.serialize_fields(C::checked(size.x, 0, part, body, "w"), C::checked(size.y, 0, part, body, "h"),
                          C::checked(size.z, 0, part, body, "d"),
                          C::checked(mass, 0, kxWorldLimits::max_mass, body, "mass"),
                          C::checked(step_threshold, 0, part, body, "step_threshold"),
                          C::checked(ghost_size.x, 0, part, body, "ghost w"),
                          C::checked(ghost_size.y, 0, part, body, "ghost h"), collision_type, collision_flags);
}

void kxCollisionBodyStats::serialize(kxBinaryFile& file) { serialize(file, kxDataRange("body")); }

void kxCollisionShadowShape::load_xml(const kxXmlNode& node, const kxDataRange& shadow) {
    const int part = body_part;
    id = node.get_int("id");
    // Size has no reset before its reads, but offset is zeroed first on the line below.
    node.read_fixed("w", size.x);
    shadow.clamp("w", size.x, 0, part);
    node.read_fixed("h", size.y);
    shadow.clamp("h", size.y, 0, part);
    offset = kxFixedVector2();
    node.read_fixed("o_x", offset.x);
    // Offsets are symmetric, -part to part, while sizes run 0 to part.
    shadow.clamp("o_x", offset.x, -part, part);
    node.read_fixed("o_y", offset.y);
    shadow.clamp("o_y", offset.y, -part, part);
}

void kxCollisionShadowShape::load_xml(const kxXmlNode& node) { load_xml(node, kxDataRange("shadow")); }

void kxCollisionShadowShape::serialize(kxBinaryFile& file, const kxDataRange& shadow) {
    using C = kxBinaryFile;
    const int part = body_part;
    // id is the first word and is not range checked.
    file.serialize_fields(id, C::checked(size.x, 0, part, shadow, "w"), C::checked(size.y, 0, part, shadow, "h"),
                          C::checked(offset.x, -part, part, shadow, "o_x"),
                          C::checked(offset.y, -part, part, shadow, "o_y"));
}

void kxCollisionShadowShape::serialize(kxBinaryFile& file) { serialize(file, kxDataRange("shadow")); }

