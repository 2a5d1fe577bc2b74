/*
 * Keeps each room's water clocks and the wave frames of each water kind, and turns them into
 * offsets and texture windows for drawing. load fills one kxWaterAnimationSet per water kind of
 * the database, up to eight, by looking up each frame name as a sprite. tick advances three
 * wrapping cycles and three counters once per call, and the other methods only read that state.
 * The rocking and wave functions use cycle_250 and cycle_240, and the texture windows use the wave
 * frame that third_counter selects.
 */
#include "world/kxWaterMotion.h"

#include <cmath>

#include "foundation/kxStoreSizes.h"
#include "foundation/kxVector3.h"
#include "render/kxDoubleSprite.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSubSprite.h"
#include "world/kxWaterData.h"
#include "world/kxWorldDatabase.h"

namespace {

const float two_pi = 6.28318530718f;

// The quad's second coordinates: u0 .. u1 of the way across the frame, top and bottom edges.
void set_window(kxDoubleSprite& quad, const kxSpriteData& frame, float u0, float u1) {
    // Each coordinate of the window is interpolated along the frame's top edge (c[0] to c[3]) or
    // its bottom edge (c[1] to c[2]), so the window always keeps the frame's full height.
    const kxTexCoord* c = frame.uvs;  // top-left, bottom-left, bottom-right, top-right
    quad.texb[0].lerp(c[0], c[3], u0);
    quad.texb[3].lerp(c[0], c[3], u1);
    quad.texb[1].lerp(c[1], c[2], u0);
    quad.texb[2].lerp(c[1], c[2], u1);
}

}  // namespace

void kxWaterAnimationSet::load(kxSpriteDataContainer& sprites, const kxWaterData& data) {
    id = data.get_id();
    wave_stats[0] = data.wave_stats[0];
    wave_stats[1] = data.wave_stats[1];
    frames.clear();
    const kxLongAnimationData& anim = data.wave_animation;
    // Frames past max_frames are dropped, and frame_count is read back from the list so it matches
    // what was stored.
    for (int i = 0; i < anim.frame_count && frames.get_count() < max_frames; ++i)
        frames.push_back(sprites.get_sprite_data(anim.frames[i].get_chars()));
    frame_count = frames.get_count();
    show_time = anim.header.show_time;
}

const kxSpriteData* kxWaterAnimationSet::get_frame(unsigned int counter) const {
    if (frame_count <= 0) return nullptr;
    const unsigned int shown = show_time > 0 ? static_cast<unsigned int>(show_time) : 1u;
    // Each frame stays for show_time counts, and a show_time of 0 or less counts as 1; with
    // show_time 4 and 8 frames, counter 37 gives frame 37 / 4 % 8 = 1.
    return frames[(counter / shown) % static_cast<unsigned int>(frame_count)];
}

kxWaterMotion::kxWaterMotion() { random.reset(); }

void kxWaterMotion::load(kxWorldDatabase& database) {
    set_count = 0;
    for (int i = 0; i < database.get_water_count() && set_count < max_sets; ++i)
        sets[set_count++].load(database.get_water_sprites(), database.get_water(i));
}

void kxWaterMotion::store_sizes(kxStoreSizes& sizes) {
    for (kxWaterAnimationSet& set : sets) sizes.list(set.frames);
}

void kxWaterMotion::tick() {
    cycle_250 = (cycle_250 + 1) % 250;
    cycle_300 = (cycle_300 + 1) % 300;
    cycle_240 = (cycle_240 + 1) % 240;
    ++first_counter;
    ++second_counter;
    ++third_counter;
}

const kxWaterAnimationSet* kxWaterMotion::find_set(int id) const {
    for (int i = 0; i < set_count; ++i)
        if (sets[i].id == id) return &sets[i];
    return nullptr;
}

float kxWaterMotion::get_rock_angle(int random_key) const {
    int phase = (random_key + cycle_250) % 250;
    if (phase < 0) phase += 250;
    // x runs from 0 to 1 along a sine over the 250-frame cycle, and the result a(1 - 2x) goes from
    // +a at x = 0 to -a at x = 1; random_key gives each caller its own phase, and a negative key
    // is brought back into 0 to 249 above.
    const float x = (std::sin(static_cast<float>(phase) * two_pi / 250.0f) + 1.0f) / 2.0f;
    const float a = 3.14159265f / 16.0f;
    return (1.0f - x) * a - x * a;
}

float kxWaterMotion::clamp_depth(float value) const {
    // For example, 200 gives 25; 32 gives 4, which is raised to depth_min 8; 800 gives 100, which
    // is held at depth_max 48.
    const float v = value / 8.0f;
    return v < depth_min ? depth_min : (v > depth_max ? depth_max : v);
}

float kxWaterMotion::get_wave_phase() const { return static_cast<float>(cycle_240) / 240.0f * two_pi; }

float kxWaterMotion::get_wave_offset(int offset, float depth, const kxVector3& p, float level) const {
    const float amplitude = depth > 48.0f ? 2.0f : 1.5f;
    int a = (offset + cycle_240) % 240;
    if (a < 0) a += 240;
    const float phase = static_cast<float>(a) / 240.0f * two_pi + p.y + p.z;
    // damped near the surface; a point above it (the raised side of a receding face) stays
    float shore = level + amplitude > p.z ? (p.z - level) / amplitude : 1.0f;
    // With amplitude 2 and level 10, a point at z 11 gets half the swing, while one at z 9 gives
    // -0.5 and is held at 0.
    if (shore < 0.0f) shore = 0.0f;
    return std::sin(phase) * amplitude * shore;
}

float kxWaterMotion::get_sink_offset(const kxVector3& p, float level) const { return (level - p.z) * 0.2f; }

void kxWaterMotion::sink_vertices(kxSubSprite& sprite, float level) const {
    // A vertex 10 units above the level moves 2 down in y, and one below the level moves up.
    for (int i = 0; i < sprite.count; ++i) sprite.positions[i].y -= (sprite.z[i] - level) * 0.2f;
}

void kxWaterMotion::wobble_vertices(kxSubSprite& sprite, float level) const {
    const float t = get_wave_phase();
    for (int i = 0; i < sprite.count; ++i) {
        const float z = sprite.z[i];
        // a is z - level for points less than 2 above the level, which makes it negative below the
        // level, and 2 for the rest; it scales a sine of z, y and the wave phase.
        const float a = level + 2.0f > z ? z - level : 2.0f;
        sprite.positions[i].x += std::sin(z + sprite.positions[i].y + t) * a;
    }
}

void kxWaterMotion::set_ripple_uv(int water_id, int offset, kxDoubleSprite& quad) const {
    const kxWaterAnimationSet* set = find_set(water_id);
    if (!set) return;
    const kxSpriteData* frame = set->get_frame(static_cast<unsigned int>(offset) + static_cast<unsigned int>(third_counter));
    if (!frame || frame->size.x <= 0.0f) return;
    const int e = static_cast<int>(std::lround(quad.positions[3].x - quad.positions[0].x));
    int m = 0;
    if (set->wave_stats[0] > 0) {
        // e is the quad's width in whole units. With wave_stats[0] 64, offset 10 and e 48, r is 58
        // and the window runs from m = 10 to 58 pixels into the frame; when r is below e, m is
        // held at 0, and a wave_stats[0] of 0 or less starts the window at 0.
        int r = (offset + e) % set->wave_stats[0];
        if (r < 0) r += set->wave_stats[0];
        m = r - e;
        if (m < 0) m = 0;
    }
    const float w = frame->size.x;
    set_window(quad, *frame, static_cast<float>(m) / w, static_cast<float>(e + m) / w);
}

void kxWaterMotion::set_surface_uv(int water_id, kxDoubleSprite& quad) const {
    const kxWaterAnimationSet* set = find_set(water_id);
    if (!set) return;
    const kxSpriteData* frame = set->get_frame(static_cast<unsigned int>(third_counter));
    if (!frame || frame->size.x <= 0.0f) return;
    const float w = frame->size.x;
    const float e = quad.positions[3].x - quad.positions[0].x;
    // The window starts where the quad's left edge falls within one frame width, so quads side by
    // side continue one repeating texture: with w 256, a quad at x 300 starts 44 pixels in, and
    // one at x -20 starts at 236.
    float s = std::fmod(quad.positions[0].x, w);
    if (s < 0.0f) s += w;
    // (s + e) / w may pass 1: the interpolation stops it at the frame's edge, so the quad never
    // samples the atlas's next picture beside the frame (the end of the window is stretched).
    set_window(quad, *frame, s / w, (s + e) / w);
}

float kxWaterMotion::get_point_wave(const kxVector3& p, float level) const {
    // This is the same swing as wobble_vertices, for a single point: z - level, at most 2.
    const float a = p.z - level < 2.0f ? p.z - level : 2.0f;
    return std::sin(get_wave_phase() + p.y + p.z) * a;
}

float kxWaterMotion::get_wave(float a, float b) const { return std::sin(get_wave_phase() + a) * (b < 2.0f ? b : 2.0f); }
