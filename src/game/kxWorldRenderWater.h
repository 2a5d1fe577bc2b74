// What sprites, blocks and bodies standing in water share: the surface and bottom lines on the
// screen, the squash and the swaying bands of the part seen through the water, and the ripple
// laid along the water line.
#pragma once

#include "game/kxWorldRenderObject.h"

class kxDoubleSprite;
class kxWaterMotion;
class kxWorldWaterSlice;

// The water lines of one object: level L and bottom L + D as z values, and the screen lines
// s = y + L and b = y + L + D at the object's anchor y, to whole units.
struct kxWaterLines {
    float level = 0.0f;
    float bottom = 0.0f;
    float anchor_y = 0.0f;
    float s = 0.0f;
    float b = 0.0f;

    kxWaterLines(const kxWorldWaterSlice& water, kxFixed anchor_y);
};

namespace kxWorldRenderWater {

float round_half_away(float v);
// Top pair from the top-left y, bottom pair from the bottom-left y, toward line by 0.8.
void squash_toward(kxSubSprite& p, float line);
// y moved toward line by 0.8, minus y.
inline float squash_shift(float y, float line) { return line + (y - line) * 0.8f - y; }
// Every polygon of the first count reaching across l is cut there; the lower piece is appended
// (with its tag) while there is room. With only_tags, polygons of other tags are left.
void cut_at_line(kxWorldPolygonList& list, int count, float l, int only_tag_a = -1, int only_tag_b = -1);
// The polygons of the first count whose top lies at or below l become bands of about the band
// height (the last band takes the rest); the first keeps the place, the others are appended.
void cut_bands(kxWorldPolygonList& list, int count, float l, float band, int only_tag_a = -1, int only_tag_b = -1);
// An eighth of the height within 8 .. 48 (the motion's rule when there is no motion).
float get_band_height(const kxWaterMotion* motion, float height);
// x moved by the wave at (x, anchor y, y - anchor y).
float get_wave(const kxWaterMotion& motion, int key, float width, float x, float y, const kxWaterLines& lines);
// The sprite's sway: every vertex lower than l follows the wave.
void add_waves(kxWorldPolygonList& list, const kxWaterMotion& motion, int key, float width, float l,
               const kxWaterLines& lines);
// A ripple of the object's picture along the polygon's top edge, 5 units high, in the water
// group; false when the frame's ripples are used up.
bool add_ripple(kxWorldRenderState& state, const kxWorldRenderObject& object, const kxWaterMotion* motion,
                const kxWorldWaterSlice& water, const kxSubSprite& polygon);
// A ripple from a ready quad (positions and picture coordinates set): the water's colour, lights
// and wave window, queued in the water group with layer 0.
bool queue_ripple(kxWorldRenderState& state, kxTexture* texture, const kxWaterMotion* motion,
                  const kxWorldWaterSlice& water, int key, const kxDoubleSprite& quad);
// The object reaches from at least 1 above the level to at least 5 below it.
bool reaches_ripple_band(const kxFixedCube& bounds, kxFixed level);

}  // namespace kxWorldRenderWater
