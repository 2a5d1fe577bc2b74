/*
 * Reads and writes particle kinds, their shadow-sprite records and a periodic scale factor. The
 * XML reader takes each number from the sprite, body, velocity and stats elements and holds it to
 * its limit under a report label built from the id. The binary path applies the same limits in its
 * own fixed field order. kxFrequencyRange turns a frame number into a factor that swings between
 * min and max along a sine, and apply reshapes a cube by that factor while keeping the cube's
 * anchor point in place.
 */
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
    // Id comes before sprite. The same call both reads and writes, so this order is the binary
    // layout.
    file.serialize_int(id);
    file.serialize_string(sprite);
}

void kxParticleData::load_xml(const kxXmlNode& node) {
    id_name.load_xml(node);
    const kxDataRange record("particle " + std::to_string(id_name.id));
    const int part = kxWorldLimits::max_part;
    kxXmlNode s = node.get_child("sprite");
    sprite = s.get_string("name");
    record.clamp("sprite x", sprite_x = s.get_fixed("x"), -part, part);
    record.clamp("sprite y", sprite_y = s.get_fixed("y"), -part, part);
    shadow = s.has_attribute("shadow") ? s.get_int("shadow") : -1;
    kxXmlNode body = node.get_child("body");
    record.clamp("body w", body_w = body.get_fixed("w"), 0, part);
    record.clamp("body h", body_h = body.get_fixed("h"), 0, part);
    record.clamp("body d", body_d = body.get_fixed("d"), 0, part);
    record.clamp("mass", mass = body.get_fixed("mass"), 0, kxWorldLimits::max_mass);
    kxXmlNode velocity = node.get_child("velocity");
    record.clamp("density", density = velocity.get_fixed("density"), 0, kxWorldLimits::max_speed);
    record.clamp("drag", drag = velocity.get_fixed("drag"), 0, 1);
    record.clamp("friction", friction = velocity.get_fixed("friction"), 0, 1);
    liquify = node.get_child("stats").get_bool("liquify");
}

void kxParticleData::serialize(kxBinaryFile& file) {
    using C = kxBinaryFile;
    id_name.serialize(file);
    file.serialize_string(sprite);
    const kxDataRange record("particle " + std::to_string(id_name.id));
    const int part = kxWorldLimits::max_part;
    // This field order differs from the XML reader's and is the binary layout. Reading and writing
    // share this call, so reordering the fields changes the format.
    file.serialize_fields(C::checked(sprite_x, -part, part, record, "sprite x"),
                          C::checked(sprite_y, -part, part, record, "sprite y"),
                          C::checked(mass, 0, kxWorldLimits::max_mass, record, "mass"),
                          C::checked(body_w, 0, part, record, "body w"), C::checked(body_h, 0, part, record, "body h"),
                          C::checked(body_d, 0, part, record, "body d"),
                          C::checked(density, 0, kxWorldLimits::max_speed, record, "density"),
                          C::checked(friction, 0, 1, record, "friction"), C::checked(drag, 0, 1, record, "drag"), shadow,
                          liquify);
}

kxFixed kxFrequencyRange::get_factor(int frame) const {
    if (frequency <= 0) return kxFixed::one;
    // phase is the fraction frame % frequency over frequency, so the factor repeats every
    // frequency frames.
    const kxFixed phase(frame % frequency, frequency);
    const kxFixed angle = kxFixed::from_int(2) * phase * kxFixed::pi;
    // s = (1 + sin angle) / 2 runs from 0 to 1. With frequency 60, frame 0 gives s 0.5 and a
    // factor halfway between min and max. Frame 15 gives sin 1, s 1 and min, and frame 45 gives s
    // 0 and max.
    const kxFixed s = kxFixed::from_raw((kxFixed::one + angle.get_sin_precise()).value / 2);
    return (kxFixed::one - s) * max + s * min;
}

void kxFrequencyRange::apply(int frame, kxFixedCube& cube) const {
    if (frequency <= 0) return;
    const kxFixed factor = get_factor(frame);
    // The anchor is taken before cube is replaced. The new cube is built from size alone and then
    // moved so this point is unchanged, keeping the bottom centre fixed while width and height
    // scale and depth stays.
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
