/*
 * Reads, writes and caches light and light-area records. A light's direction and angles pass
 * through helpers that predict what a two-decimal file will read back, so that load_xml and
 * save_xml agree. A direction that is already unit length at two decimals is kept, any other is
 * normalised, and angles are stored as whole degrees. Range checks report and clamp through a
 * kxDataRange named after the record. set_direction builds a direction from two angles.
 */
#include "world/kxLightData.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlNode.h"

namespace {

// A direction as the files keep it: two decimals (kxXmlNode::set_fixed), read back as get_fixed
// reads them.
kxFixed as_written(kxFixed v) {
    char text[32];
    snprintf(text, sizeof(text), "%4.2f", static_cast<double>(v.get_float()));
    kxFixed f;
    f.parse_text(text);
    return f;
}

// Two decimals of a unit vector lie within 1.3 % of length 1. Such a direction is kept as read:
// normalising it again would move its last decimal now and then, and a file saved without an
// edit would not come back the same.
bool is_unit_as_written(const kxFixedVector3& v) {
    // Raw values are squared in 64 bits, so the sum is compared against one squared. The tolerance
    // one/40 is 2.5 % of that, which is about 1.25 % of the length. For example, (0.71, 0.71, 0)
    // squares to 1.0082 and is kept.
    const long long x = v.x.value, y = v.y.value, z = v.z.value;
    const long long one = static_cast<long long>(kxFixed::one.value) * kxFixed::one.value;
    return std::llabs(x * x + y * y + z * z - one) <= one / 40;
}

// What save_xml writes for the direction: the direction itself when its two decimals are a unit
// vector, else the direction normalised (in double precision, so that its two decimals are one).
kxFixedVector3 get_written_direction(const kxFixedVector3& d) {
    kxFixedVector3 w(as_written(d.x), as_written(d.y), as_written(d.z));
    if (is_unit_as_written(w)) return w;
    // Normalising is done in double. For example, (1, 1, 1) fails the test with a sum of 3, has
    // length 1.732, and is written as (0.58, 0.58, 0.58), whose squares sum to 1.0092.
    const double x = d.x.get_float(), y = d.y.get_float(), z = d.z.get_float();
    const double length = std::sqrt(x * x + y * y + z * z);
    // A zero or non-number length leaves the rounded direction unchanged instead of dividing by
    // that length.
    if (!(length > 0.0)) return w;
    return kxFixedVector3(as_written(kxFixed::from_float(static_cast<float>(x / length))),
                          as_written(kxFixed::from_float(static_cast<float>(y / length))),
                          as_written(kxFixed::from_float(static_cast<float>(z / length))));
}

const int max_degrees = 360;

}  // namespace

void kxLightData::reset() {
    color = kxColor(255, 255, 255, 255);
    direction = kxFixedVector3(0, 0, 1);
    outer = kxFixed::from_raw(2 * kxFixed::pi.value);
    inner = outer;
    radius = kxFixed::from_int(1280);
    type = TYPE_SPOT;
}

void kxLightData::set_type(const char* text) {
    if (!text) return;
    if (strcmp(text, "spot") == 0) type = TYPE_SPOT;
    else if (strcmp(text, "point") == 0) type = TYPE_POINT;
}

void kxLightData::load_xml(const kxXmlNode& node) { load_xml(node, kxDataRange("light")); }

void kxLightData::load_xml(const kxXmlNode& node, const kxDataRange& light) {
    if (node.has_attribute("type")) set_type(node.get_string("type"));
    // The assignment yields radius itself, so the clamp is given the stored member.
    light.clamp("radius", radius = node.get_child("intensity").get_fixed("radius"), 0, kxWorldLimits::max_light_radius);
    color = node.get_child("color").get_color();
    kxXmlNode box = node.get_child("bounds");
    bounds = box.get_cube();
    // Only the exact word "isometric" sets the flag; any other text clears it.
    isometric = strcmp(box.get_string("type"), "isometric") == 0;
    kxXmlNode dir = node.get_child("direction");
    if (dir.is_valid()) {
        direction = kxFixedVector3(dir.get_fixed("x"), dir.get_fixed("y"), dir.get_fixed("z"));
        light.clamp("direction x", direction.x, -max_direction, max_direction);
        light.clamp("direction y", direction.y, -max_direction, max_direction);
        light.clamp("direction z", direction.z, -max_direction, max_direction);
    } else {
        // A missing direction is not normalised, because the check at the end runs only for a
        // direction that was read.
        direction = kxFixedVector3(1, 1, 1);
    }
    // whole degrees: a written fraction is cut; checked before they become kxFixed
    kxXmlNode angle = node.get_child("angle");
    int degrees[2] = {angle.get_int("inner"), angle.get_int("outer")};
    light.clamp("inner", degrees[0], 0, max_degrees);
    light.clamp("outer", degrees[1], 0, max_degrees);
    inner = kxFixed::from_int(degrees[0]);
    outer = kxFixed::from_int(degrees[1]);
    // This step comes last so that the clamped components are the ones tested and normalised.
    if (dir.is_valid() && !is_unit_as_written(direction)) direction.normalize();
}

void kxLightData::save_xml(const kxXmlNode& node) const {
    node.set_string("type", type == TYPE_POINT ? "point" : "spot");
    node.add_child("intensity").set_fixed("radius", radius);
    node.add_child("color").set_color(color);
    kxXmlNode box = node.add_child("bounds");
    box.set_cube(bounds);
    box.set_string("type", isometric ? "isometric" : "cube");
    // written as a unit vector that reads back to the same two decimals (see is_unit_as_written)
    const kxFixedVector3 written = get_written_direction(direction);
    kxXmlNode dir = node.add_child("direction");
    dir.set_fixed("x", written.x);
    dir.set_fixed("y", written.y);
    dir.set_fixed("z", written.z);
    // the reader takes whole degrees: a fraction is written as the nearest whole degree (the
    // number the light panel shows), so that what is read back is what was written
    kxXmlNode angle = node.add_child("angle");
    // For example, an inner angle of 45.6 degrees is written as 46, which reads back as 46.
    angle.set_fixed("inner", kxFixed::from_int(inner.get_round_int()));
    angle.set_fixed("outer", kxFixed::from_int(outer.get_round_int()));
}

void kxLightData::serialize(kxBinaryFile& file, const kxDataRange& light) {
    using C = kxBinaryFile;
    // This field order is the cache layout. Each checked field is held to its range as it is read
    // and is named under the record.
    file.serialize_fields(color, C::checked(direction.x, -max_direction, max_direction, light, "direction x"),
                          C::checked(direction.y, -max_direction, max_direction, light, "direction y"),
                          C::checked(direction.z, -max_direction, max_direction, light, "direction z"),
                          bounds.top_left.x, bounds.top_left.y, bounds.top_left.z, bounds.bottom_right.x,
                          bounds.bottom_right.y, bounds.bottom_right.z, isometric,
                          C::checked(outer, 0, max_degrees, light, "outer"), C::checked(inner, 0, max_degrees, light, "inner"),
                          C::checked(radius, 0, kxWorldLimits::max_light_radius, light, "radius"), type);
}

void kxLightData::serialize(kxBinaryFile& file) { serialize(file, kxDataRange("light")); }

void kxLightData::copy_placed(const kxLightData& source, const kxFixedVector3& offset) {
    reset();
    *this = source;
    bounds.move(offset);
}

void kxLightData::set_direction(kxFixed yaw, kxFixed pitch) {
    const kxFixed cp = pitch.get_cos_precise(), sp = pitch.get_sin_precise();
    const kxFixed cy = yaw.get_cos_precise(), sy = yaw.get_sin_precise();
    kxFixedVector3 v(1, 0, 0);
    // about y by the pitch, then about z by the yaw
    const kxFixed x1 = v.x * cp - v.z * sp;
    const kxFixed z1 = v.z * cp + v.x * sp;
    const kxFixed y1 = v.y;
    v.x = x1 * cy - y1 * sy;
    v.y = y1 * cy + x1 * sy;
    v.z = z1;
    // Normalising removes the small length error left by the fixed-point sines and cosines.
    v.normalize();
    direction = v;
}

void kxLightAreaData::load_xml(const kxXmlNode& node) {
    // Any element name other than light_area makes a dark area.
    light = strcmp(node.get_name(), "light_area") == 0;
    kxXmlNode c = node.get_child("color");
    // A missing colour becomes white. Because save_xml writes no colour for a dark area, a saved
    // dark area reads back white.
    color = c.is_valid() ? c.get_color() : kxColor(255, 255, 255, 255);
    const char* kind = node.get_string("type");
    // A type word other than these four leaves both the shape and the type as they were.
    if (strcmp(kind, "isometric") == 0) {
        // The isometric cube is stored as its bounding cube, and save_xml turns it back with
        // get_iso_cube.
        shape = node.get_iso_cube().get_bounds();
        type = TYPE_ISOMETRIC;
    } else if (strcmp(kind, "cube") == 0) {
        shape = node.get_cube();
        type = TYPE_CUBE;
    } else if (strcmp(kind, "cylinder") == 0) {
        shape = node.get_cube();
        type = TYPE_CYLINDER;
    } else if (strcmp(kind, "cone") == 0) {
        shape = node.get_cube();
        type = TYPE_CONE;
    }
    kxXmlNode glow = node.get_child("ambient");
    if (glow.is_valid()) {
        ambient_color = glow.get_color();
        ambient_radius = glow.get_fixed("radius");
    } else {
        // With no ambient element, the radius is zero and the colour is transparent black. An area
        // saved with a radius that is not positive writes no ambient element, so it reads back
        // with these values.
        ambient_color = kxColor(0, 0, 0, 0);
        ambient_radius = kxFixed();
    }
}

void kxLightAreaData::save_xml(const kxXmlNode& node) const {
    if (light) node.add_child("color").set_color(color);
    switch (type) {
        case TYPE_CUBE:
            node.set_string("type", "cube");
            node.set_cube(shape);
            break;
        case TYPE_ISOMETRIC:
            node.set_string("type", "isometric");
            node.set_iso_cube(shape.get_iso_cube());
            break;
        case TYPE_CYLINDER:
            node.set_string("type", "cylinder");
            node.set_cube(shape);
            break;
        case TYPE_CONE:
            node.set_string("type", "cone");
            node.set_cube(shape);
            break;
        // A type outside the four writes neither a type nor a shape.
        default:
            break;
    }
    if (ambient_radius.is_positive()) {
        kxXmlNode glow = node.add_child("ambient");
        glow.set_fixed("radius", ambient_radius);
        glow.set_color(ambient_color);
    }
}

void kxLightAreaData::serialize(kxBinaryFile& file) {
    file.serialize_fields(type, shape.top_left.x, shape.top_left.y, shape.top_left.z, shape.bottom_right.x,
                          shape.bottom_right.y, shape.bottom_right.z, color, light, ambient_radius, ambient_color);
}

void kxLightAreaData::check_ranges(const kxDataRange& owner) {
    const kxDataRange area = owner.part(light ? "light_area" : "dark_area");
    area.clamp("type", type, TYPE_ISOMETRIC, TYPE_CONE);
    area.clamp_corners(shape, kxWorldLimits::max_part / 2);
}
