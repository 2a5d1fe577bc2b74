// The footprints the frame's lights throw on one water's surface (16 at most), and the light
// they add to the ripples laid on it.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedEllipse.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"

class kxSpecialBatcher;
class kxWorldLight;

class kxWorldWaterLights {
public:
    static const int max_footprints = 16;

    struct Footprint {
        const kxWorldLight* light = nullptr;
        kxRect rect;
        kxColor color;
        kxFixedEllipse ellipse;
    };

    void init(const kxFixedCube& bounds, const kxFixedBox& view_box, float level, const kxColor& color);
    // Drops the footprints of the last frame.
    void begin();
    // Stores the light's footprint on the surface when it reaches the water (16 at most).
    void add_light(const kxWorldLight* light);
    // The light polygons of a surface polygon: every footprint meeting its box sends it with
    // the light vectors to the point or spot batcher (may be null) at the depth.
    void add_lit_polygon(int count, const kxVector2* points, float depth, kxSpecialBatcher* point,
                         kxSpecialBatcher* spot) const;
    // Adds each reaching light into the vertex colours (saturating); true when one reached.
    bool light_ripple(int count, const kxVector2* points, kxColor* colors) const;

    int get_footprint_count() const { return footprint_count; }
    const Footprint& get_footprint(int i) const { return footprints[i]; }

private:
    kxFixedCube bounds;
    kxFixedBox view_box;
    float level = 0.0f;
    kxColor color;
    Footprint footprints[max_footprints];
    int footprint_count = 0;
};
