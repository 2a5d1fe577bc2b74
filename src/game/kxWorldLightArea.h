// A light or dark volume placed in the world: how much of a receiver lies inside it decides
// how much of its colour is added (light) or how much sun is taken away (dark).
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"

class kxLightAreaData;
class kxFixedIsoCube;
class kxFixedCylinder;
class kxSimpleBatcher;

class kxWorldLightArea {
public:
    enum { KIND_NONE = 0, KIND_CUBE = 1, KIND_ISO = 2, KIND_CYLINDER = 3, KIND_CONE = 4 };
    static const int SLICES = 10;

    // The object this area never affects (identity only), or null.
    const void* owner = nullptr;

    void clear() { kind = KIND_NONE; }
    void init(const kxLightAreaData* data);
    void reset_box(const kxFixedVector3& offset);
    void set_anchored_position(const kxFixedVector3& p, int anchor, int z_anchor) {
        box.set_anchored_position(p, anchor, z_anchor);
    }
    kxFixedCube get_box() const { return box; }
    int get_kind() const { return kind; }
    const kxLightAreaData* get_data() const { return data; }

    bool collides(const kxFixedCube& cube) const { return box.collides(cube); }
    float get_fraction_of_cube(const kxFixedCube& receiver) const;
    float get_fraction_of_iso_cube(const kxFixedIsoCube& receiver) const;
    float get_fraction_of_cylinder(const kxFixedCylinder& receiver) const;
    kxColor get_color() const;
    bool is_light() const;
    // Adds the ambient glow reaching the view point.
    void add_ambient_at(const kxVector2& p, kxColor& color) const;
    void draw_debug(const kxRect& view, kxSimpleBatcher& lines) const;

private:
    // 1 - relative distance of the receiver's centre from the cone's axis at its height.
    float get_cone_falloff(const kxFixedCube& receiver_bounds) const;

    const kxLightAreaData* data = nullptr;
    kxFixedCube box;
    int kind = KIND_NONE;
};

// Channel-wise sum saturating at 255, all four channels.
kxColor kx_add_color_saturated(const kxColor& a, const kxColor& b);
// (c.r x f, c.g x f, c.b x f) truncated, alpha unscaled; f taken as 0..1.
kxColor kx_scale_color_rgb(const kxColor& c, float f);
