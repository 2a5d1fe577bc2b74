// One point or spot light of a room: a light record bound to a position, with the values that
// shading needs kept as floats. Offsets from the light to a point count y twice (the view is
// squashed vertically); z grows downward.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"

class kxLightData;
class kxCollisionBlockContainer;
class kxSubSprite;
class kxShortSprite;
class kxUniformSet;
class kxSimpleBatcher;

// A polygon as the lights see it: its points (y lifted by z) and their box, taken once for
// every light that may reach it.
struct kxWorldLightTarget {
    const kxSubSprite* sprite = nullptr;
    int count = 0;
    kxVector3 points[4];
    kxVector3 low, high;

    // False for a polygon no light takes (not 3 or 4 points).
    bool set(const kxSubSprite& s);
};

class kxWorldLight {
public:
    // What every polygon's test needs of a light, taken once for a draw pass.
    struct Reach {
        const kxWorldLight* light = nullptr;
        kxFixedCube bounds;
        kxVector3 low, high;  // the bounds in floats
        kxVector3 position;
        float radius = 0.0f;
        float radius_squared = 0.0f;
        bool point = false;
        kxColor color;
    };

    // Inactive until init.
    kxWorldLight() {}

    // blocks: the owner room's collision blocks, whose bottom is the floor a spot's cone stops
    // at (1.0 without them).
    void init(const kxLightData* data, const kxCollisionBlockContainer* blocks);
    void update_bounds();

    bool is_point() const;
    bool is_spot() const;
    bool is_active() const { return active != 0; }
    kxFixedCube get_bounds() const { return bounds; }
    const kxFixedVector3& get_position() const { return position; }
    const kxLightData* get_data() const { return data; }
    kxColor get_color() const { return color; }
    kxColor get_limited_color() const { return limited_color; }
    float get_radius() const { return radius; }
    kxFixed get_floor_level() const { return floor_level; }

    void move(const kxFixedVector3& offset);
    void place_at(const kxFixedVector3& offset);
    void set_position(const kxFixedVector3& p);
    void set_direction(const kxVector3& d);
    void set_radius(kxFixed r);
    void set_direction_from_angles(kxFixed a, kxFixed b);
    void set_floor_level(kxFixed level);

    // Keeps colour + frame colour within 255 on r, g and b; alpha stays.
    void limit_color(const kxColor& frame_color);
    void set_uniforms(kxUniformSet& uniforms) const;
    bool is_same(const kxWorldLight& o) const;

    // The part of the sprite the light reaches, as per-vertex light vectors.
    bool get_light_at(const kxSubSprite& sprite, kxShortSprite& out) const;
    // The light's terms as they are now.
    Reach get_reach() const;
    // Whether the polygon's box lies in the bounds and within the radius of the light: a light
    // that fails reaches no part of the polygon.
    static bool may_reach(const Reach& light, const kxWorldLightTarget& target);
    // get_light_at with the light's and the polygon's terms taken once; the same answer.
    static bool get_light_at(const Reach& light, const kxWorldLightTarget& target, kxShortSprite& out);
    kxColor get_color_at_point(const kxVector3& p) const;
    bool get_plane_footprint(float level, kxRect& rect, kxColor& out_color) const;
    bool get_plane_vectors(int count, float level, const kxVector2* points, kxVector3* out, float& scale) const;
    bool get_spot_plane_footprint(float level, kxRect& rect, kxColor& out_color) const;
    bool get_spot_plane_vectors(const kxRect& footprint, int count, const kxVector2* points, kxVector2* out,
                                float& s, float& t) const;
    void draw_debug(const kxRect& view, kxSimpleBatcher& lines) const;

    // Spot strength of a light-relative vector: distance falloff times cone falloff.
    static float get_spot_strength(const kxVector3& v, const kxVector3& unit_direction, float radius,
                                   float outer, float inner);

private:
    kxFixedVector3 get_anchor() const;
    kxVector3 get_vector_to(const kxVector3& p) const;
    // 20 rim points and the apex, clipped at the floor; false when the light is not above it.
    bool get_cone_points(kxVector3* points) const;
    void compute_bounds();

    const kxCollisionBlockContainer* owner_blocks = nullptr;
    const kxLightData* data = nullptr;
    kxFixedVector3 position;
    kxFixedCube bounds;
    kxVector3 bounds_low;
    kxVector3 bounds_high;
    kxVector3 position_float;
    kxFixed floor_level = kxFixed::one;
    uint8_t active = 0;
    float outer = 0.0f;
    float inner = 0.0f;
    float radius = 0.0f;
    kxVector3 direction;
    kxColor color;
    kxColor limited_color;
};
