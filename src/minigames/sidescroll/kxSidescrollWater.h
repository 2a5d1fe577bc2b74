// The water of one room: rectangles merged from its water tiles. It tells whether a box is in
// water and throws up drops when a body crosses a surface.
#pragma once

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"

class kxSidescrollData;
class kxSidescrollParticleData;
class kxSimpleBatcher;
class kxString;

// What a splash needs of its room: the particle pool and the sound player.
class kxSidescrollWaterHost {
public:
    virtual ~kxSidescrollWaterHost() = default;
    // Starts a particle from the pool; nothing when the pool or the space is full.
    virtual void spawn_particle(const kxSidescrollParticleData& data, const kxFixedVector2& position,
                                const kxFixedVector2& velocity) = 0;
    virtual void play_sound(const kxString& name) = 0;
};

class kxSidescrollWater {
public:
    static constexpr int MAX_RECTS = 256;

    kxFixedBox rects[MAX_RECTS];
    int count = 0;
    kxSidescrollWaterHost* room = nullptr;
    const kxSidescrollData* data = nullptr;  // its water_particle and splash_sound

    void init(kxSidescrollWaterHost* owner, const kxSidescrollData* definition);
    // Merges with the first rectangle sharing a whole side, again and again; a rectangle beyond
    // the 256th is dropped.
    void add_rect(const kxFixedBox& box);
    bool contains(const kxFixedBox& box) const;
    // Drops and the sound for every surface the box crosses; true when it crossed one.
    bool splash(const kxFixedBox& box, const kxFixedVector2& velocity);
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;
    int get_count() const { return count; }
    const kxFixedBox& get_rect(int i) const { return rects[i]; }
};
