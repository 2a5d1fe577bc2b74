// The object editor's preview: the ground plane tinted by the day-time light with the lights'
// floor glow and the footprints (layers 0-6), and the object lit as the world draws it, its
// projections and the outlines of the boxes being edited (layers 10-15 and the line batcher's).
// Every batcher is bound to a copy of its shared definition, so the game's own bindings keep
// their render layers.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldRenderObject.h"
#include "game/kxWorldRenderObjectIso.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxDoubleBatcher.h"
#include "render/kxShortBatcher.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSpotBatcher.h"
#include "render/kxSprite.h"

class kxShortSprite;
class kxSpriteDataContainer;
class kxStaticObjectData;
class kxTexture;

namespace kxObjectEditorBinding {
// The named definition (one line when it is missing) copied, with that layer unless negative.
bool copy_definition(const char* name, int layer, kxBatcherData& out);
// Binds the batcher to such a copy, so the shared definition keeps its layer.
template <class B>
bool bind_copy(B& batcher, const char* name, int layer) {
    kxBatcherData copy;
    if (!copy_definition(name, layer, copy)) return false;
    batcher.set_data(copy);
    return true;
}
}  // namespace kxObjectEditorBinding

class kxObjectEditorSpotLights {
public:
    static const int capacity = 4;
    struct Entry {
        const kxWorldLight* light = nullptr;
        kxSpotBatcher batcher;
    };

    kxObjectEditorSpotLights() = default;
    kxObjectEditorSpotLights(const kxObjectEditorSpotLights&) = delete;
    kxObjectEditorSpotLights& operator=(const kxObjectEditorSpotLights&) = delete;

    void init(int& layer_counter, kxTexture* texture);
    // Also frees every entry and empties the batchers.
    void set_view(const kxRect& view);
    // Equal lights share a batcher; a fifth distinct light is not drawn.
    void add(const kxShortSprite& polygon, const kxWorldLight& light, float depth);
    void flush();

    int get_count() const { return count; }
    kxSpotBatcher& get_batcher(int i) { return entries[i].batcher; }

private:
    Entry entries[capacity];
    int count = 0;
};

class kxObjectEditorPlaneView {
public:
    kxObjectEditorPlaneView() = default;
    kxObjectEditorPlaneView(const kxObjectEditorPlaneView&) = delete;
    kxObjectEditorPlaneView& operator=(const kxObjectEditorPlaneView&) = delete;

    // Layers from the counter: sprite, point light, four spot lights, footprints.
    void init(const kxColor& plane_color, kxSpriteDataContainer& sprites, kxTexture* texture, const char* sprite_name,
              int& layer_counter);
    void begin(const kxFixedBox& view, const kxColor& light_color);
    void draw_lights(const kxWorldLight* const* lights, int count);
    void flush();

    kxBasicBatcher& get_sprite_batcher() { return sprite_batcher; }
    kxSimpleBatcher& get_footprint_batcher() { return footprint_batcher; }
    kxShortBatcher& get_point_batcher() { return point_batcher; }
    kxObjectEditorSpotLights& get_spots() { return spots; }
    const kxSprite& get_plane_sprite() const { return plane_sprite; }

private:
    kxColor plane_color;
    kxSprite plane_sprite;
    kxColor light_color;
    kxBasicBatcher sprite_batcher;
    kxShortBatcher point_batcher;
    kxObjectEditorSpotLights spots;
    kxSimpleBatcher footprint_batcher;
};

class kxObjectEditorObjectView {
public:
    static const int light_capacity = 4;
    static const int object_capacity = 16;

    kxObjectEditorObjectView() = default;
    kxObjectEditorObjectView(const kxObjectEditorObjectView&) = delete;
    kxObjectEditorObjectView& operator=(const kxObjectEditorObjectView&) = delete;

    // Layers from the counter: parts, point light, four spot lights; the line batcher keeps its own.
    void init(kxSpriteDataContainer& sprites, kxTexture* texture, kxSimpleBatcher* footprints, int& layer_counter);
    // Null: nothing to draw. The sprites are looked up once per new object.
    void set_object(const kxStaticObjectData* object);
    const kxFixedVector3& get_offset() const { return offset; }
    void set_view(const kxFixedBox& view);
    // The object's lights placed by the offset and limited by the last light colour.
    int prepare_lights(const kxWorldLight** out);
    void draw_lit_parts(const kxColor& light_color);
    void draw_projections(kxBasicBatcher& sprite_batcher, const kxColor& shadow_color);

    void draw_parts(int selected, bool footprints);
    void draw_activation(bool highlight, bool footprints);
    void draw_areas(int selected, bool footprints);
    void draw_lights(int selected, bool footprints);
    void draw_sound(bool highlight, bool footprints);
    void draw_particle_emitter(bool highlight, bool footprints);
    void flush();

    kxDoubleBatcher& get_part_batcher() { return part_batcher; }
    kxShortBatcher& get_point_batcher() { return point_batcher; }
    kxSimpleBatcher& get_line_batcher() { return line_batcher; }
    kxObjectEditorSpotLights& get_spots() { return spots; }
    int get_sorted_count() const { return sorted_count; }
    const kxWorldRenderObject* get_sorted(int i) const { return sorted[i]; }

private:
    enum { SHAPE_ISO = 0, SHAPE_CUBE = 1, SHAPE_CYLINDER = 2, SHAPE_CONE = 3 };
    struct Work {
        kxWorldRenderObjectStatic* object = nullptr;
        bool visited = false;
    };

    void visit(int i);
    void light_polygon(const kxSubSprite& polygon, float depth);
    // One overlay box: its outline and, when asked, its footprint.
    void draw_box(const kxFixedCube& box, int shape, const kxColor& color, bool highlighted, bool white_others,
                  bool footprint);

    kxSpriteDataContainer* sprites = nullptr;
    kxTexture* texture = nullptr;
    kxSimpleBatcher* footprints = nullptr;
    kxWorldLight lights[light_capacity];
    int light_count = 0;
    const kxStaticObjectData* object = nullptr;
    kxFixedVector3 offset;
    const kxSpriteData* part_sprites[8] = {};
    const kxSpriteData* projection_sprites[2] = {};
    kxDoubleBatcher part_batcher;
    kxShortBatcher point_batcher;
    kxObjectEditorSpotLights spots;
    kxSimpleBatcher line_batcher;
    kxColor light_color;
    kxWorldRenderObjectStatic* sorted[object_capacity] = {};
    int sorted_count = 0;
    Work work[object_capacity];
    int work_count = 0;
    kxWorldRenderObjectIso iso_objects[object_capacity];
    kxWorldRenderObjectBasic basic_objects[object_capacity];
};
