#include "world/kxWaterData.h"

#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxRandom.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlNode.h"

namespace {

const int min_stored_particle_odds = 8;
const int min_stored_sparkle = 33;  // id, odds, empty animation, size, alpha, d_y

// Index of the entry where the running sum of odds reaches r; 0 when it never does.
template <class T>
int pick_by_odds(const T* list, int count, kxRandom& random) {
    const kxFixed r = random.get_fixed();
    kxFixed sum;
    for (int i = 0; i < count; ++i) {
        sum += list[i].odds;
        if (sum >= r) return i;
    }
    return 0;
}

}  // namespace

void kxSparkleData::load_xml(const kxXmlNode& node) {
    id = node.get_int("id");
    odds = node.get_fixed("odds");
    alpha = node.get_int("alpha");
    animation = kxAnimationData();
    animation.load_xml(node.get_child("animation"));
    kxXmlNode bounds = node.get_child("bounds");
    width = bounds.get_int("w");
    height = bounds.get_int("h");
    d_y = bounds.get_int("d_y");
}

void kxSparkleData::serialize(kxBinaryFile& file) {
    file.serialize_fields(id, odds);
    animation.serialize(file);
    file.serialize_fields(width, height);
    unsigned char a = static_cast<unsigned char>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    file.serialize_uchar(a);
    alpha = a;
    file.serialize_int(d_y);
}

void kxWaterData::load_xml(const kxXmlNode& node) {
    id_name = kxIdName();
    id_name.load_xml(node);
    surface_sprite = node.get_child("surface").get_string("sprite");
    kxXmlNode stats = node.get_child("wave_stats");
    wave_stats[0] = stats.get_int("x");
    wave_stats[1] = stats.get_int("y");
    wave_animation = kxLongAnimationData();
    wave_animation.load_xml(node.get_child("wave_animation"));
    kxXmlNode force = node.get_child("force");
    density = force.get_fixed("density");
    drag = force.get_fixed("drag");
    kxXmlNode parts = node.get_child("particles");
    min_mass = parts.get_fixed("min_mass");
    particle_count = 0;
    for (kxXmlNode p = parts.get_child("particle"); p.is_valid() && particle_count < max_particles; p = p.get_next("particle"))
        particles[particle_count++].load_xml(p);
    kxXmlNode sparks = node.get_child("sparkles");
    sparkle_frequency = sparks.get_int("frequency");
    sparkle_dist[0] = sparks.get_int("dist_x");
    sparkle_dist[1] = sparks.get_int("dist_y");
    sparkle_count = 0;
    for (kxXmlNode s = sparks.get_child("sparkle"); s.is_valid() && sparkle_count < max_sparkles; s = s.get_next("sparkle")) {
        sparkles[sparkle_count] = kxSparkleData();
        sparkles[sparkle_count++].load_xml(s);
    }
    check_ranges();
}

void kxWaterData::check_ranges() {
    const kxDataRange record("water " + std::to_string(id_name.id));
    const int part = kxWorldLimits::max_part;
    record.clamp("wave x", wave_stats[0], 1, part);
    record.clamp("wave y", wave_stats[1], 1, part);
    record.clamp("density", density, 0, kxWorldLimits::max_speed);
    record.clamp("drag", drag, 0, 1);
    record.clamp("min_mass", min_mass, 0, kxWorldLimits::max_mass);
    for (int i = 0; i < particle_count; ++i) record.part("particle").clamp("odds", particles[i].odds, 0, 1);
    record.clamp("sparkle frequency", sparkle_frequency, 0, 3600);
    record.clamp("sparkle dist_x", sparkle_dist[0], 0, part);
    record.clamp("sparkle dist_y", sparkle_dist[1], 0, part);
    for (int i = 0; i < sparkle_count; ++i) {
        const kxDataRange sparkle = record.part("sparkle");
        kxSparkleData& s = sparkles[i];
        sparkle.clamp("odds", s.odds, 0, 1);
        sparkle.clamp("alpha", s.alpha, 0, 255);
        sparkle.clamp("w", s.width, 0, part);
        sparkle.clamp("h", s.height, 0, part);
        sparkle.clamp("d_y", s.d_y, -part, part);
    }
}

void kxWaterData::serialize(kxBinaryFile& file) {
    id_name.serialize(file);
    file.serialize_int2(wave_stats);
    file.serialize_string(surface_sprite);
    wave_animation.serialize(file);
    file.serialize_fields(density, drag, min_mass);
    file.serialize_list(particles, particle_count, max_particles, min_stored_particle_odds);
    file.serialize_list(sparkles, sparkle_count, max_sparkles, min_stored_sparkle);
    file.serialize_fields(sparkle_frequency, sparkle_dist);
    if (file.is_reading()) check_ranges();
}

int kxWaterData::pick_particle(kxRandom& random) const {
    return particles[pick_by_odds(particles, particle_count, random)].id;
}

const kxSparkleData& kxWaterData::pick_sparkle(kxRandom& random) const {
    return sparkles[pick_by_odds(sparkles, sparkle_count, random)];
}
