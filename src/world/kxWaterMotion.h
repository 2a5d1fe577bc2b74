// The room's water clocks: rocking of floating things, waves on what stands in water, and the
// animated wave frames of each kind of water. Everything is a function of frame counters, so a
// run repeats exactly.
#pragma once

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxRandom.h"

class kxDoubleSprite;
class kxSpriteData;
class kxSpriteDataContainer;
class kxStoreSizes;
class kxSubSprite;
class kxVector3;
class kxWaterData;
class kxWorldDatabase;

// The wave frames of one kind of water.
class kxWaterAnimationSet {
public:
    static const int max_frames = 512;

    int id = 0;
    int show_time = 1;
    int wave_stats[2] = {0, 0};
    // a few inline, the rest on the heap: a room's motion holds eight sets
    kxDataListDynamic<const kxSpriteData*, 16> frames;
    int frame_count = 0;

    // Every frame name of the kind's wave animation is looked up (a missing one gives the error sprite).
    void load(kxSpriteDataContainer& sprites, const kxWaterData& data);
    // The frame shown at that counter; null when there are no frames.
    const kxSpriteData* get_frame(unsigned int counter) const;
};

class kxWaterMotion {
public:
    static const int max_sets = 8;

    kxWaterMotion();

    // One set per water kind of the database.
    void load(kxWorldDatabase& database);
    // Every set's frame list (see kxStoreSizes).
    void store_sizes(kxStoreSizes& sizes);
    void tick();
    int get_frame_count() const { return second_counter; }

    // Null when no set has the id.
    const kxWaterAnimationSet* find_set(int id) const;
    int get_set_count() const { return set_count; }

    // Swings between +pi/16 and -pi/16 over 250 frames.
    float get_rock_angle(int random_key) const;
    // value / 8 within the depth limits
    float clamp_depth(float value) const;
    float get_wave_offset(int offset, float depth, const kxVector3& p, float level) const;
    // (level - z) x 0.2: negative under the surface
    float get_sink_offset(const kxVector3& p, float level) const;
    // Every vertex's y decreases by (z - level) x 0.2.
    void sink_vertices(kxSubSprite& sprite, float level) const;
    // Every vertex's x moves by the wave, damped within 2 units of the surface.
    void wobble_vertices(kxSubSprite& sprite, float level) const;
    // Windows of the current wave frame on the quad's second texture coordinates; an unknown id
    // or a set without frames leaves them.
    void set_ripple_uv(int water_id, int offset, kxDoubleSprite& quad) const;
    void set_surface_uv(int water_id, kxDoubleSprite& quad) const;

    float get_point_wave(const kxVector3& p, float level) const;
    float get_wave(float a, float b) const;

    kxRandom& get_random() { return random; }
    int get_cycle_250() const { return cycle_250; }
    int get_cycle_240() const { return cycle_240; }

private:
    float get_wave_phase() const;

    kxWaterAnimationSet sets[max_sets];
    int set_count = 0;
    int cycle_250 = 0;
    int cycle_300 = 0;
    int first_counter = 0;
    int cycle_240 = 0;
    int second_counter = 0;
    int third_counter = 0;
    kxRandom random;
    float depth_min = 8.0f;
    float depth_max = 48.0f;
};
