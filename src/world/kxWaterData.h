// Kinds of water as the water file describes them: the look of the surface and its waves, the
// force the liquid puts on bodies, the droplets of a splash and the sparkles on the surface.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxIdName.h"
#include "foundation/kxString.h"
#include "render/kxAnimationData.h"
#include "world/kxParticleContainer.h"

class kxBinaryFile;
class kxRandom;
class kxXmlNode;

// One kind of sparkle.
class kxSparkleData {
public:
    int id = 0;
    kxFixed odds;
    int alpha = 255;
    kxAnimationData animation;
    int width = 0;
    int height = 0;
    int d_y = 0;  // height of the vertical bob

    // "id", "odds", "alpha", child "animation", child "bounds" ("w", "h", "d_y")
    void load_xml(const kxXmlNode& node);
    // id, odds, animation, width, height, alpha (one byte), d_y
    void serialize(kxBinaryFile& file);
};

class kxWaterData {
public:
    static const int max_particles = 8;
    static const int max_sparkles = 8;
    // Smallest stored record, for the count check of the cache.
    static const int min_stored_size = 56;

    kxIdName id_name;
    kxString surface_sprite;
    int wave_stats[2] = {0, 0};
    kxLongAnimationData wave_animation;
    kxFixed density;
    kxFixed drag;
    kxFixed min_mass;  // read and cached; nothing uses it
    kxParticleOdds particles[max_particles];
    int particle_count = 0;
    int sparkle_frequency = 0;
    int sparkle_dist[2] = {0, 0};
    kxSparkleData sparkles[max_sparkles];
    int sparkle_count = 0;

    // the longest sparkle period in frames: a minute
    static const int max_sparkle_frequency = 3600;

    int get_id() const { return id_name.id; }

    // One "water" element; a missing numeric attribute reads 0. Both readers hold each number to
    // its range as they read it: the wave's sprite 1 to kxWorldLimits::max_part a side, density
    // 0 to max_speed, drag and odds 0 to 1, masses 0 to max_mass, the sparkles' period 0 to 3600
    // frames, their spread, sizes and bob within max_part and alpha 0 to 255; one line
    // ("water <id> <field>") and the nearest bound for each number outside.
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);

    // Drawn by odds: the entry where the running sum reaches a random fraction, else the first.
    int pick_particle(kxRandom& random) const;
    const kxSparkleData& pick_sparkle(kxRandom& random) const;
};
