// Box editing of an object's body parts, stricter than plain boxes: solid parts of one object
// do not pass through each other; and the measure of the isometric parts' corner offsets
// (o_t, o_b) from their sprites' pixels.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedIsoCube.h"

class kxImage;
class kxObjectEditorKeyAxes;
class kxSpriteData;
class kxSpriteDataContainer;
class kxStaticObjectData;

namespace kxObjectEditorParts {

// The part's move along an axis (0 x, 1 y, 2 z), cut at the floor and, for a solid part, by
// every other solid part of the object in record order.
kxFixed clip_part_move(const kxStaticObjectData& object, int selected, int axis, kxFixed move);
// Solid parts other than the selected one that overlap the iso cube with positive volume.
int count_part_collisions(const kxStaticObjectData& object, int selected, const kxFixedIsoCube& iso);
// Moves, then resizes the selected part from the key axes.
void edit_selected_part(kxStaticObjectData& object, int selected, const kxObjectEditorKeyAxes& keys);

// o_t and o_b of one sprite in a loaded atlas image (pixels outside the image count as empty).
void measure_sprite(const kxImage& image, const kxSpriteData& sprite, int& o_t, int& o_b);
// Every isometric part with a sprite of every listed object; false (one line, nothing changed)
// when the atlas image cannot be loaded.
bool measure_isometric_parts(kxStaticObjectData* const* objects, int count, kxSpriteDataContainer& sprites,
                             const char* texture_path);

}  // namespace kxObjectEditorParts
