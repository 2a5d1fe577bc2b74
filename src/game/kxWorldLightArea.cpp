/*
 * Gives one light or dark volume its shape and kind from its data, then answers how much of a
 * receiver box, iso cube or cylinder lies inside it. The answer is a fraction from 0 to 1 that
 * kxWorldLighting subtracts from the sun or uses to scale the area's colour. init must run before
 * the fraction calls, since it sets the kind they switch on. reset_box and set_anchored_position
 * then move the box. Cone areas also fade towards their rim, and the two colour helpers saturate
 * and scale channels for the glow and for kxWorldLighting.
 */
#include "game/kxWorldLightArea.h"

#include <cmath>

#include "foundation/kxFixedCone.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedIsoCube.h"
#include "render/kxSimpleBatcher.h"
#include "world/kxLightData.h"

namespace {
// Fixed-point fraction as a float held to 0..1, for the sliced estimates below: 1.3 gives 1 and
// -0.2 gives 0.
float clamped(kxFixed f) {
    const float v = f.get_float();
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The sum is taken in int, so 200 + 100 gives 300, then 255, rather than wrapping round.
uint8_t add_channel(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + b > 255 ? 255 : a + b); }
}  // namespace

kxColor kx_add_color_saturated(const kxColor& a, const kxColor& b) {
    return kxColor(add_channel(a.r, b.r), add_channel(a.g, b.g), add_channel(a.b, b.b), add_channel(a.a, b.a));
}

kxColor kx_scale_color_rgb(const kxColor& c, float f) {
    // The negated test also maps NaN to 0; 1.5 becomes 1, and c.r = 200 with f = 0.5 gives 100.
    if (!(f > 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    return kxColor(static_cast<uint8_t>(c.r * f), static_cast<uint8_t>(c.g * f), static_cast<uint8_t>(c.b * f), c.a);
}

// The pointer is kept and read later, so the data must outlive this area; any unknown type gives
// KIND_NONE, for which every fraction is 0 and no debug shape is drawn.
void kxWorldLightArea::init(const kxLightAreaData* data_) {
    data = data_;
    box = data->shape;
    switch (data->type) {
        case kxLightAreaData::TYPE_ISOMETRIC: kind = KIND_ISO; break;
        case kxLightAreaData::TYPE_CUBE: kind = KIND_CUBE; break;
        case kxLightAreaData::TYPE_CYLINDER: kind = KIND_CYLINDER; break;
        case kxLightAreaData::TYPE_CONE: kind = KIND_CONE; break;
        default: kind = KIND_NONE; break;
    }
}

// Both corners move by the same offset, so the size stays that of the shape; without data the
// offset is added to the box as it stands, and repeated calls add up.
void kxWorldLightArea::reset_box(const kxFixedVector3& offset) {
    if (data) box = data->shape;
    box.top_left += offset;
    box.bottom_right += offset;
}

// Fade across the cone's cross-section at the height of a point on the receiver: a relative
// distance of 0.25 from the axis gives 0.75, and 1 or more gives 0.
float kxWorldLightArea::get_cone_falloff(const kxFixedCube& receiver) const {
    const kxFixedVector3 c = receiver.get_anchor_point(4, 1);
    const kxFixedEllipse section = kxFixedCone(box).get_section_at(c.z);
    const float rel = section.get_relative_distance(c.get_xy());
    const float f = 1.0f - rel;
    return f > 0.0f ? f : 0.0f;
}

// Box, iso and cylinder areas ask the receiver for its share inside them; a cone is estimated from
// SLICES slices, clamped, then faded by get_cone_falloff.
float kxWorldLightArea::get_fraction_of_cube(const kxFixedCube& receiver) const {
    switch (kind) {
        case KIND_CUBE: return receiver.get_fraction_in_cube(box).get_float();
        case KIND_ISO: return receiver.get_fraction_in_iso_cube(kxFixedIsoCube(box)).get_float();
        case KIND_CYLINDER: return receiver.get_fraction_in_cylinder(kxFixedCylinder(box)).get_float();
        case KIND_CONE:
            return clamped(kxFixedCone(box).get_fraction_of_cube(receiver, SLICES)) * get_cone_falloff(receiver);
        default: return 0.0f;
    }
}

// For an iso receiver the cylinder and cone areas do the slicing, and the cone's fade is taken at
// the receiver's bounding box.
float kxWorldLightArea::get_fraction_of_iso_cube(const kxFixedIsoCube& receiver) const {
    switch (kind) {
        case KIND_CUBE: return receiver.get_fraction_in_cube(box).get_float();
        case KIND_ISO: return receiver.get_fraction_in_iso_cube(kxFixedIsoCube(box)).get_float();
        case KIND_CYLINDER: return clamped(kxFixedCylinder(box).get_fraction_of_iso_cube(receiver, SLICES));
        case KIND_CONE:
            return clamped(kxFixedCone(box).get_fraction_of_iso_cube(receiver, SLICES)) *
                   get_cone_falloff(receiver.get_bounds());
        default: return 0.0f;
    }
}

float kxWorldLightArea::get_fraction_of_cylinder(const kxFixedCylinder& receiver) const {
    switch (kind) {
        // the area's own share inside the receiver: a small area lights a whole character
        case KIND_CUBE: return box.get_fraction_in_cylinder(receiver).get_float();
        // Iso, cylinder and cone areas measure by slicing, each result clamped to 0..1.
        case KIND_ISO: return clamped(kxFixedIsoCube(box).get_fraction_of_cylinder(receiver, SLICES));
        case KIND_CYLINDER: return clamped(kxFixedCylinder(box).get_fraction_of_cylinder(receiver, SLICES));
        case KIND_CONE:
            return clamped(kxFixedCone(box).get_fraction_of_cylinder(receiver, SLICES)) *
                   get_cone_falloff(receiver.get_bounds());
        default: return 0.0f;
    }
}

// An area without data has the default colour.
kxColor kxWorldLightArea::get_color() const { return data ? data->color : kxColor(); }

bool kxWorldLightArea::is_light() const { return data && data->light; }

void kxWorldLightArea::add_ambient_at(const kxVector2& p, kxColor& color) const {
    if (!data) return;
    const float r = data->ambient_radius.get_float();
    const kxFixedVector3 a = box.get_anchor_point(4, 1);
    // The centre goes into the view plane as (x, y + z), the same projection draw_debug uses.
    const kxVector2 centre(a.x.get_float(), (a.y + a.z).get_float());
    // A square test turns away far points before the square root is taken.
    if (std::fabs(centre.x - p.x) > r || std::fabs(centre.y - p.y) > r) return;
    const float d = std::sqrt((centre.x - p.x) * (centre.x - p.x) + (centre.y - p.y) * (centre.y - p.y));
    // The negated test also returns when r is 0 or less, so such an area adds no glow.
    if (!(d < r)) return;
    // Linear fade: at d = r / 2, half of each RGB channel is added; the ambient alpha is added
    // unscaled, saturating.
    color = kx_add_color_saturated(color, kx_scale_color_rgb(data->ambient_color, 1.0f - d / r));
}

void kxWorldLightArea::draw_debug(const kxRect& view, kxSimpleBatcher& lines) const {
    if (kind == KIND_NONE) return;
    // The box projected as in add_ambient_at, its depth stacked onto its height, so that an area
    // off screen is skipped.
    const kxRect drawn(box.top_left.x.get_float(), (box.top_left.y + box.top_left.z).get_float(),
                       box.get_width().get_float(), (box.get_height() + box.get_depth()).get_float());
    if (!drawn.overlaps_open(view)) return;
    // Light areas show in their own colour, dark areas in opaque black.
    const kxColor c = is_light() ? get_color() : kxColor(0, 0, 0, 255);
    switch (kind) {
        case KIND_CUBE: lines.add_cube(box, c); break;
        case KIND_ISO: lines.add_iso_cube_edges(kxFixedIsoCube(box), c); break;
        case KIND_CYLINDER: lines.add_cylinder(kxFixedCylinder(box), c); break;
        case KIND_CONE: lines.add_cone(kxFixedCone(box), c); break;
        default: break;
    }
}
