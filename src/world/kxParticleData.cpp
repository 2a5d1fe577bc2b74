#include "world/kxParticleData.h"

#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlNode.h"

void kxShadowData::load_xml(const kxXmlNode& node) {
    sprite = node.get_string("sprite");
    node.read_int("id", id);
}

void kxShadowData::serialize(kxBinaryFile& file) {
    file.serialize_int(id);
    file.serialize_string(sprite);
}

void kxParticleData::load_xml(const kxXmlNode& node) {
    id_name.load_xml(node);
    kxXmlNode s = node.get_child("sprite");
    sprite = s.get_string("name");
    sprite_x = s.get_fixed("x");
    sprite_y = s.get_fixed("y");
    shadow = s.has_attribute("shadow") ? s.get_int("shadow") : -1;
    kxXmlNode body = node.get_child("body");
    body_w = body.get_fixed("w");
    body_h = body.get_fixed("h");
    body_d = body.get_fixed("d");
    mass = body.get_fixed("mass");
    kxXmlNode velocity = node.get_child("velocity");
    density = velocity.get_fixed("density");
    drag = velocity.get_fixed("drag");
    friction = velocity.get_fixed("friction");
    liquify = node.get_child("stats").get_bool("liquify");
    check_ranges();
}

void kxParticleData::check_ranges() {
    const kxDataRange record("particle " + std::to_string(id_name.id));
    const int part = kxWorldLimits::max_part;
    record.clamp("sprite x", sprite_x, -part, part);
    record.clamp("sprite y", sprite_y, -part, part);
    record.clamp("body w", body_w, 0, part);
    record.clamp("body h", body_h, 0, part);
    record.clamp("body d", body_d, 0, part);
    record.clamp("mass", mass, 0, kxWorldLimits::max_mass);
    record.clamp("density", density, 0, kxWorldLimits::max_speed);
    record.clamp("drag", drag, 0, 1);
    record.clamp("friction", friction, 0, 1);
}

void kxParticleData::serialize(kxBinaryFile& file) {
    id_name.serialize(file);
    file.serialize_string(sprite);
    file.serialize_fields(sprite_x, sprite_y, mass, body_w, body_h, body_d, density, friction, drag, shadow, liquify);
    if (file.is_reading()) check_ranges();
}

kxFixed kxFrequencyRange::get_factor(int frame) const {
    if (frequency <= 0) return kxFixed::one;
    const kxFixed phase(frame % frequency, frequency);
    const kxFixed angle = kxFixed::from_int(2) * phase * kxFixed::pi;
    const kxFixed s = kxFixed::from_raw((kxFixed::one + angle.get_sin_precise()).value / 2);
    return (kxFixed::one - s) * max + s * min;
}

void kxFrequencyRange::apply(int frame, kxFixedCube& cube) const {
    if (frequency <= 0) return;
    const kxFixed factor = get_factor(frame);
    const kxFixedVector3 anchor = cube.get_anchor_point(4, 2);
    const kxFixedVector3 size(cube.get_width() * factor, cube.get_height() * factor, cube.get_depth());
    cube = kxFixedCube(size);
    cube.set_anchored_position(anchor, 4, 2);
}

void kxFrequencyRange::load_xml(const kxXmlNode& node) {
    frequency = node.get_int("frequency");
    min = node.get_fixed("min");
    max = node.get_fixed("max");
}

void kxFrequencyRange::save_xml(const kxXmlNode& node) const {
    node.set_int("frequency", frequency);
    node.set_fixed("min", min);
    node.set_fixed("max", max);
}

void kxFrequencyRange::serialize(kxBinaryFile& file) {
    file.serialize_fields(frequency, min, max);
}
