/*
 * Loads water definitions from XML or a binary file and picks a particle or sparkle at random by
 * their odds. While loading, each value is clamped into its range, with report lines that name the
 * water, such as "water 12". serialize both reads and writes, depending on the file, so one field
 * order serves both directions. On reading, the particle and sparkle lists are checked only after
 * they are read, using the same helpers as load_xml. pick_particle and pick_sparkle share
 * pick_by_odds, which walks the running sum of odds against one random fixed value.
 */
#include "world/kxWaterData.h"

#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxRandom.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlNode.h"

namespace {

// Passed to serialize_list as the least stored size of one list element; the sparkle figure is
// summed from the fields named beside it.
const int min_stored_particle_odds = 8;
const int min_stored_sparkle = 33;  // id, odds, empty animation, size, alpha, d_y

// Index of the entry where the running sum of odds reaches r; 0 when it never does.
template <class T>
int pick_by_odds(const T* list, int count, kxRandom& random) {
    // Example: odds 0.2, 0.5 and 0.3 with r = 0.6 give sums 0.2 and then 0.7, so index 1 is
    // chosen; if the odds add up to less than r, index 0 is chosen.
    const kxFixed r = random.get_fixed();
    kxFixed sum;
    for (int i = 0; i < count; ++i) {
        sum += list[i].odds;
        if (sum >= r) return i;
    }
    return 0;
}

// A water's list elements, named after the water.
void check_water_particle(const kxDataRange& water, kxParticleOdds& p) { water.part("particle").clamp("odds", p.odds, 0, 1); }

// Width and height are kept in 0..max_part and d_y in -max_part..max_part, so a sparkle stays
// within one part around its point.
void check_sparkle(const kxDataRange& water, kxSparkleData& s) {
    const kxDataRange sparkle = water.part("sparkle");
    const int part = kxWorldLimits::max_part;
    sparkle.clamp("odds", s.odds, 0, 1);
    sparkle.clamp("alpha", s.alpha, 0, 255);
    sparkle.clamp("w", s.width, 0, part);
    sparkle.clamp("h", s.height, 0, part);
    sparkle.clamp("d_y", s.d_y, -part, part);
}

}  // namespace

// The animation is reset before loading so that nothing from an earlier load survives; size and
// vertical offset come from the <bounds> child.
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
    // Alpha is stored in one byte, so it is clamped first (300 is written as 255); assigning the
    // byte back makes the field hold the stored value in both directions.
    unsigned char a = static_cast<unsigned char>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    file.serialize_uchar(a);
    alpha = a;
    file.serialize_int(d_y);
}

void kxWaterData::load_xml(const kxXmlNode& node) {
    id_name = kxIdName();
    id_name.load_xml(node);
    const kxDataRange record("water " + std::to_string(id_name.id));
    const int part = kxWorldLimits::max_part;
    surface_sprite = node.get_child("surface").get_string("sprite");
    kxXmlNode stats = node.get_child("wave_stats");
    // The assignment yields the field itself, so clamp is given the stored value and not a copy of
    // the XML value.
    record.clamp("wave x", wave_stats[0] = stats.get_int("x"), 1, part);
    record.clamp("wave y", wave_stats[1] = stats.get_int("y"), 1, part);
    wave_animation = kxLongAnimationData();
    wave_animation.load_xml(node.get_child("wave_animation"));
    kxXmlNode force = node.get_child("force");
    record.clamp("density", density = force.get_fixed("density"), 0, kxWorldLimits::max_speed);
    record.clamp("drag", drag = force.get_fixed("drag"), 0, 1);
    kxXmlNode parts = node.get_child("particles");
    record.clamp("min_mass", min_mass = parts.get_fixed("min_mass"), 0, kxWorldLimits::max_mass);
    particle_count = 0;
    // Only the first max_particles <particle> elements are kept; any after that are ignored
    // without a line.
    for (kxXmlNode p = parts.get_child("particle"); p.is_valid() && particle_count < max_particles; p = p.get_next("particle")) {
        particles[particle_count].load_xml(p);
        check_water_particle(record, particles[particle_count++]);
    }
    kxXmlNode sparks = node.get_child("sparkles");
    record.clamp("sparkle frequency", sparkle_frequency = sparks.get_int("frequency"), 0, max_sparkle_frequency);
    record.clamp("sparkle dist_x", sparkle_dist[0] = sparks.get_int("dist_x"), 0, part);
    record.clamp("sparkle dist_y", sparkle_dist[1] = sparks.get_int("dist_y"), 0, part);
    sparkle_count = 0;
    for (kxXmlNode s = sparks.get_child("sparkle"); s.is_valid() && sparkle_count < max_sparkles; s = s.get_next("sparkle")) {
        sparkles[sparkle_count] = kxSparkleData();
        sparkles[sparkle_count].load_xml(s);
        check_sparkle(record, sparkles[sparkle_count++]);
    }
}

void kxWaterData::serialize(kxBinaryFile& file) {
    using C = kxBinaryFile;
    const bool reading = file.is_reading();
    id_name.serialize(file);
    const kxDataRange record("water " + std::to_string(id_name.id));
    const int part = kxWorldLimits::max_part;
    // The binary order is wave stats, sprite, animation, forces, lists, then the sparkle settings,
    // which differs from the XML order; reading and writing both depend on this order.
    file.serialize_fields(C::checked(wave_stats[0], 1, part, record, "wave x"),
                          C::checked(wave_stats[1], 1, part, record, "wave y"));
    file.serialize_string(surface_sprite);
    wave_animation.serialize(file);
    file.serialize_fields(C::checked(density, 0, kxWorldLimits::max_speed, record, "density"),
                          C::checked(drag, 0, 1, record, "drag"),
                          C::checked(min_mass, 0, kxWorldLimits::max_mass, record, "min_mass"));
    // the elements' lines name the water, which their own serialize does not know: each list is
    // checked once it is read, every element it kept being whole, also when the file stops later
    file.serialize_list(particles, particle_count, max_particles, min_stored_particle_odds);
    // Runs only when reading, because a written list came from values that were already checked.
    for (int i = 0; i < particle_count && reading; ++i) check_water_particle(record, particles[i]);
    file.serialize_list(sparkles, sparkle_count, max_sparkles, min_stored_sparkle);
    for (int i = 0; i < sparkle_count && reading; ++i) check_sparkle(record, sparkles[i]);
    file.serialize_fields(C::checked(sparkle_frequency, 0, max_sparkle_frequency, record, "sparkle frequency"),
                          C::checked(sparkle_dist[0], 0, part, record, "sparkle dist_x"),
                          C::checked(sparkle_dist[1], 0, part, record, "sparkle dist_y"));
}

// The result is the particle's id and not its index.
int kxWaterData::pick_particle(kxRandom& random) const {
    return particles[pick_by_odds(particles, particle_count, random)].id;
}

const kxSparkleData& kxWaterData::pick_sparkle(kxRandom& random) const {
    return sparkles[pick_by_odds(sparkles, sparkle_count, random)];
}
