/*
 * Draws the object editor's two views through engine batchers, each a copy of a named engine
 * definition with its own render layer. The plane view fills the view with a tinted floor sprite
 * and adds each light's glow on it. The object view centres the current object on the origin and
 * sorts its body parts so overlapping ones draw in is_behind order. It lights each part with the
 * object's own lights, grouping spot-light polygons per light. It also outlines the editable
 * boxes. Each frame begins with begin or set_view, which clear and set the view, then adds, then
 * flush draws the non-empty batchers in a fixed order.
 */
#include "tools/object_editor/kxObjectEditorViews.h"

#include <algorithm>

#include "engine/BaseResources.h"
#include "engine/kxEngine.h"
#include "foundation/kxFixedCone.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedIsoCube.h"
#include "game/kxEngineResources.h"
#include "render/kxBatcherData.h"
#include "render/kxShortSprite.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSubSprite.h"
#include "world/kxStaticObjectData.h"

// The caller name is passed to the engine lookup. Without a definition of that name, out is left
// untouched and false is returned. A negative layer keeps the definition's own render layer.
bool kxObjectEditorBinding::copy_definition(const char* name, int layer, kxBatcherData& out) {
    const kxBatcherData* data = find_engine_batcher_data(name, "kxObjectEditorState");
    if (!data) return false;
    out = *data;
    if (layer >= 0) out.render_layer = layer;
    return true;
}

namespace {
// An empty batcher is skipped, so flushing with nothing added draws nothing.
void flush_batcher(kxBaseBatcher& b) {
    if (!b.is_empty()) b.draw();
}

void begin_batcher(kxBaseBatcher& b, const kxRect& view) {
    b.clear();
    b.set_view(view);
}

kxVector2 to_vector2(const kxFixedVector2& p) { return p.get_vector2(); }
}  // namespace

// ---- spot lights ----

void kxObjectEditorSpotLights::init(int& layer_counter, kxTexture* texture) {
    // Every entry takes a layer of its own from the counter, so the views after this get layers
    // above all spot entries.
    for (Entry& e : entries) {
        kxObjectEditorBinding::bind_copy(e.batcher, "spot_light_batcher", layer_counter++);
        e.batcher.set_texture(texture, 0);
        e.light = nullptr;
    }
    count = 0;
}

void kxObjectEditorSpotLights::set_view(const kxRect& view) {
    for (Entry& e : entries) {
        begin_batcher(e.batcher, view);
        e.light = nullptr;
    }
    count = 0;
}

void kxObjectEditorSpotLights::add(const kxShortSprite& polygon, const kxWorldLight& light, float depth) {
    // Polygons lit by the same light (by is_same) share one batcher, so its uniforms are set only
    // once per light.
    for (int i = 0; i < count; ++i) {
        if (entries[i].light->is_same(light)) {
            entries[i].batcher.add_spot_sprite(polygon, depth);
            return;
        }
    }
    // With every entry in use, a polygon of a further distinct light is not drawn this frame.
    if (count >= capacity) return;
    Entry& e = entries[count++];
    // Only a pointer is kept, so the light must stay alive until flush.
    e.light = &light;
    light.set_uniforms(*e.batcher.get_uniforms());
    e.batcher.add_spot_sprite(polygon, depth);
}

void kxObjectEditorSpotLights::flush() {
    for (int i = 0; i < count; ++i) flush_batcher(entries[i].batcher);
}

// ---- plane ----

void kxObjectEditorPlaneView::init(const kxColor& color, kxSpriteDataContainer& sprites, kxTexture* texture,
                                   const char* sprite_name, int& layer_counter) {
    // Layers are taken in this order: floor, point glows, each spot entry, footprints.
    plane_color = color;
    plane_sprite.sprite_data = sprites.get_sprite_data(sprite_name);
    kxObjectEditorBinding::bind_copy(sprite_batcher, "gui_batcher", layer_counter++);
    sprite_batcher.set_texture(texture, 0);
    kxObjectEditorBinding::bind_copy(point_batcher, "point_light_batcher", layer_counter++);
    point_batcher.set_texture(texture, 0);
    spots.init(layer_counter, texture);
    kxObjectEditorBinding::bind_copy(footprint_batcher, "color_batcher", layer_counter++);
}

void kxObjectEditorPlaneView::begin(const kxFixedBox& view, const kxColor& light) {
    light_color = light;
    const kxRect r = view.get_rect();
    begin_batcher(sprite_batcher, r);
    begin_batcher(point_batcher, r);
    spots.set_view(r);
    begin_batcher(footprint_batcher, r);
    const kxVector2 size = plane_sprite.sprite_data ? plane_sprite.sprite_data->orig_size : kxVector2();
    // Stretches the floor sprite over the whole view: a 64x32 sprite in a 640x320 view gets scale
    // (10, 10). A missing or zero-sized sprite keeps scale 1 on that axis.
    plane_sprite.transform.scale = kxVector2(size.x > 0.0f ? r.w / size.x : 1.0f, size.y > 0.0f ? r.h / size.y : 1.0f);
    plane_sprite.set_anchored_position(kxVector2(r.x, r.y), 0);
    // Each channel is the plane colour scaled by the frame's light colour: 200 under 128 gives
    // 200*128/255 = 100.
    plane_sprite.color = kxColor(static_cast<uint8_t>(plane_color.r * light.r / 255), static_cast<uint8_t>(plane_color.g * light.g / 255),
                                 static_cast<uint8_t>(plane_color.b * light.b / 255), static_cast<uint8_t>(plane_color.a * light.a / 255));
    sprite_batcher.add_sprite(plane_sprite);
}

void kxObjectEditorPlaneView::draw_lights(const kxWorldLight* const* lights, int count) {
    kxSubSprite quad;
    plane_sprite.get_sub_sprite(quad);
    // The floor is taken to lie at height 0, whatever its sprite holds.
    for (int i = 0; i < 4; ++i) quad.z[i] = 0.0f;
    for (int i = 0; i < count; ++i) {
        kxShortSprite glow;
        if (!lights[i]->get_light_at(quad, glow)) continue;
        // Caps each glow channel at 255 minus the light colour's channel: with a light red of 200,
        // a glow red of 100 becomes 55.
        glow.color.r = static_cast<uint8_t>(std::min<int>(glow.color.r, 255 - light_color.r));
        glow.color.g = static_cast<uint8_t>(std::min<int>(glow.color.g, 255 - light_color.g));
        glow.color.b = static_cast<uint8_t>(std::min<int>(glow.color.b, 255 - light_color.b));
        if (lights[i]->is_point())
            point_batcher.add_short_sprite(glow, 1.0f);
        else
            spots.add(glow, *lights[i], 1.0f);
    }
}

void kxObjectEditorPlaneView::flush() {
    flush_batcher(sprite_batcher);
    flush_batcher(point_batcher);
    spots.flush();
    flush_batcher(footprint_batcher);
}

// ---- object ----

void kxObjectEditorObjectView::init(kxSpriteDataContainer& s, kxTexture* t, kxSimpleBatcher* f, int& layer_counter) {
    // The footprint batcher is the caller's. This view adds to it but never clears or flushes it.
    sprites = &s;
    texture = t;
    footprints = f;
    object = nullptr;
    light_count = 0;
    sorted_count = work_count = 0;
    kxObjectEditorBinding::bind_copy(part_batcher, "world_batcher", layer_counter++);
    part_batcher.set_texture(texture, 0);
    kxObjectEditorBinding::bind_copy(point_batcher, "point_light_batcher", layer_counter++);
    point_batcher.set_texture(texture, 0);
    spots.init(layer_counter, texture);
    // Passing -1 keeps the line batcher on the layer of its definition instead of taking one from
    // the counter.
    kxObjectEditorBinding::bind_copy(line_batcher, "line_batcher", -1);
}

void kxObjectEditorObjectView::set_object(const kxStaticObjectData* o) {
    // Setting the same object again keeps the sprites and offset already found.
    if (o == object) return;
    object = o;
    offset = kxFixedVector3();
    if (!object || !sprites) return;
    for (int i = 0; i < object->body_count; ++i) part_sprites[i] = sprites->get_sprite_data(object->bodies[i].sprite.get_chars());
    for (int i = 0; i < object->projection_count; ++i)
        projection_sprites[i] = sprites->get_sprite_data(object->projections[i].sprite.get_chars());
    // the main sprite is centred on the origin
    const kxSpriteData* main = nullptr;
    // The main sprite is that of the first body part that is not a halo. With no bodies, it is the
    // first projection's sprite. When every body part is a halo, there is none and the offset
    // stays zero.
    for (int i = 0; i < object->body_count && !main; ++i)
        if (!object->bodies[i].halo) main = part_sprites[i];
    if (object->body_count == 0 && object->projection_count > 0) main = projection_sprites[0];
    if (!main) return;
    // A 64x48 main sprite gives offset (-32, -24, 0), which every box and light is moved by.
    offset = kxFixedVector3(kxFixed::from_float(-main->orig_size.x / 2.0f), kxFixed::from_float(-main->orig_size.y / 2.0f), kxFixed::zero);
}

void kxObjectEditorObjectView::set_view(const kxFixedBox& view) {
    const kxRect r = view.get_rect();
    begin_batcher(part_batcher, r);
    begin_batcher(point_batcher, r);
    spots.set_view(r);
    begin_batcher(line_batcher, r);
}

int kxObjectEditorObjectView::prepare_lights(const kxWorldLight** out) {
    light_count = 0;
    if (!object) return 0;
    // Slots past light_capacity are never read and null slots are skipped. The pointers written to
    // out point into this view's own array and stay valid until the next call.
    for (int i = 0; i < object->light_count && i < light_capacity; ++i) {
        if (!object->lights[i]) continue;
        kxWorldLight& light = lights[light_count];
        light.init(object->lights[i], nullptr);
        light.move(offset);
        // light_color is the colour the last draw_lit_parts call received. draw_lit_parts lights
        // parts only with the lights prepared here, so without this call parts are drawn unlit.
        light.limit_color(light_color);
        out[light_count++] = &light;
    }
    return light_count;
}

// Depth-first sort: a part is appended only after every unvisited part that overlaps it and for
// which it is_behind. The visited flag ends cycles, and recursion can reach work_count deep.
void kxObjectEditorObjectView::visit(int i) {
    work[i].visited = true;
    const kxWorldRenderObject& o = *work[i].object;
    for (int j = 0; j < work_count; ++j) {
        if (work[j].visited) continue;
        if (work[j].object->overlaps(o) && o.is_behind(*work[j].object)) visit(j);
    }
    sorted[sorted_count++] = work[i].object;
}

void kxObjectEditorObjectView::light_polygon(const kxSubSprite& polygon, float depth) {
    for (int k = 0; k < light_count; ++k) {
        const kxWorldLight& light = lights[k];
        kxShortSprite lit;
        if (!light.get_light_at(polygon, lit)) continue;
        // The light area keeps its shape but takes the light's limited colour.
        lit.color = light.get_limited_color();
        if (light.is_point())
            point_batcher.add_short_sprite(lit, depth);
        else
            spots.add(lit, light, depth);
    }
}

void kxObjectEditorObjectView::draw_lit_parts(const kxColor& color) {
    light_color = color;
    sorted_count = work_count = 0;
    if (!object) return;
    int iso_used = 0, basic_used = 0;
    bool outlined = false;
    for (int i = 0; i < object->body_count && work_count < object_capacity; ++i) {
        const kxStaticObjectBodyData& part = object->bodies[i];
        const kxSpriteData* data = part_sprites[i];
        const kxFixedCube box = part.bounds + offset;
        kxWorldRenderObjectStatic* o;
        // Cube parts are drawn as plain sprites. Every other type becomes an isometric block cut
        // by o_t and o_b.
        if (part.type == kxStaticObjectBodyData::TYPE_CUBE) {
            o = &basic_objects[basic_used++];
        } else {
            kxWorldRenderObjectIso* iso = &iso_objects[iso_used++];
            iso->set_cuts(kxFixed::from_int(part.o_t), kxFixed::from_int(part.o_b));
            o = iso;
        }
        kxSprite& sprite = o->get_sprite();
        sprite = kxSprite();
        sprite.sprite_data = data;
        const kxVector2 size = data ? data->orig_size : kxVector2();
        if (part.halo) {
            // A halo is stretched to its box's width and depth and drawn at alpha 40 without the
            // light colour.
            sprite.transform.scale = kxVector2(size.x > 0.0f ? box.get_width().get_float() / size.x : 1.0f,
                                               size.y > 0.0f ? box.get_depth().get_float() / size.y : 1.0f);
            o->set_sprite_position_scaled(box.get_anchor_point(4, 1).get_view_xy(), 4);
            o->set_partly_transparent(true);
            sprite.color.a = 40;
        } else {
            sprite.color = light_color;
            o->set_partly_transparent(false);
            o->set_sprite_position(kxFixedVector2(), 4);
        }
        o->set_bounds(box);
        work[work_count].object = o;
        work[work_count++].visited = false;
        // Only the first non-halo part gets a black outline of its sprite size centred on the
        // origin: a 64x48 sprite gives the rect (-32, -24, 64, 48).
        if (!part.halo && !outlined) {
            outlined = true;
            const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
            line_batcher.add_rect_outline(kxRect(static_cast<float>(-w / 2), static_cast<float>(-h / 2), static_cast<float>(w),
                                                 static_cast<float>(h)),
                                          kxColor::black);
        }
    }
    for (int i = 0; i < work_count; ++i)
        if (!work[i].visited) visit(i);

    const float n = static_cast<float>(sorted_count);
    for (int i = 0; i < sorted_count; ++i) {
        // Depths fall evenly along the sorted order: with three parts they are 0.75, 0.5 and 0.25.
        const float t = 1.0f - static_cast<float>(i + 1) / (n + 1.0f);
        kxWorldRenderObjectStatic* o = sorted[i];
        part_batcher.add_sprite(o->get_sprite(), t);
        if (light_count == 0) continue;
        // Isometric blocks are lit face by face. Other parts are lit as one quad spanning their
        // bounds' top and bottom heights.
        if (o->is_iso_block()) {
            kxWorldFacePolygon faces[kxWorldRenderObjectIso::MAX_FACES];
            const int faces_count = static_cast<kxWorldRenderObjectIso*>(o)->build_faces(faces);
            for (int f = 0; f < faces_count; ++f) light_polygon(faces[f].polygon, t);
        } else {
            kxSubSprite quad;
            o->get_sprite().get_sub_sprite(quad);
            quad.set_z_top(o->get_bounds().top_left.z.get_float());
            quad.set_z_bottom(o->get_bounds().bottom_right.z.get_float());
            light_polygon(quad, t);
        }
    }
}

// Each projection is anchored on the origin. Light projections keep their own colour and the
// others take the shadow colour.
void kxObjectEditorObjectView::draw_projections(kxBasicBatcher& batcher, const kxColor& shadow_color) {
    if (!object) return;
    for (int i = 0; i < object->projection_count; ++i) {
        kxSprite sprite;
        sprite.sprite_data = projection_sprites[i];
        sprite.set_anchored_position(kxVector2(), 4);
        sprite.color = object->projections[i].light ? object->projections[i].color : shadow_color;
        batcher.add_sprite(sprite);
    }
}

void kxObjectEditorObjectView::draw_box(const kxFixedCube& source, int shape, const kxColor& color, bool highlighted,
                                        bool white_others, bool footprint) {
    const kxFixedCube box = source + offset;
    kxColor c = color;
    // A box that is not highlighted is white, or else its colour at half strength with alpha kept:
    // red 255 becomes 127.
    if (!highlighted) c = white_others ? kxColor::white : kxColor(color.r / 2, color.g / 2, color.b / 2, color.a);
    switch (shape) {
        case SHAPE_ISO: line_batcher.add_iso_cube_edges(kxFixedIsoCube(box), c); break;
        case SHAPE_CUBE: line_batcher.add_cube(box, c); break;
        case SHAPE_CYLINDER: line_batcher.add_cylinder(box.get_cylinder(), c); break;
        default: line_batcher.add_cone(kxFixedCone(box), c); break;
    }
    if (!footprint || !footprints) return;
    // The footprint is filled black, opaque when highlighted and at alpha 40 otherwise.
    const kxColor fill(0, 0, 0, highlighted ? 255 : 40);
    // An isometric box's footprint is the quad of its floor's corner anchor points. Any other
    // shape uses its x-y rectangle.
    if (shape == SHAPE_ISO) {
        const kxFixedIsoBox floor = kxFixedIsoCube(box).get_iso_box();
        footprints->add_quad(to_vector2(floor.get_anchor_point(0)), to_vector2(floor.get_anchor_point(6)),
                             to_vector2(floor.get_anchor_point(8)), to_vector2(floor.get_anchor_point(2)), fill);
    } else {
        footprints->add_rect(box.get_box_xy().get_rect(), fill);
    }
}

void kxObjectEditorObjectView::draw_parts(int selected, bool footprint) {
    if (!object) return;
    // the highlighted box last, so that boxes lying on it cannot hide it
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < object->body_count; ++i) {
            const kxStaticObjectBodyData& part = object->bodies[i];
            // Cylinder parts get no box. The selected part is drawn only in the second pass and
            // all others in the first. Unselected parts are drawn white.
            if (part.type == kxStaticObjectBodyData::TYPE_CYLINDER || (i == selected) != (pass == 1)) continue;
            const int shape = part.type == kxStaticObjectBodyData::TYPE_CUBE ? SHAPE_CUBE : SHAPE_ISO;
            draw_box(part.bounds, shape, kxColor::yellow, i == selected, true, footprint);
        }
}

void kxObjectEditorObjectView::draw_activation(bool highlight, bool footprint) {
    // There is no box when activation is none. Isometric activation is drawn as an iso box and any
    // other kind as a cube, in magenta.
    if (!object || object->activation == kxStaticObjectData::ACTIVATION_NONE) return;
    const int shape = object->activation == kxStaticObjectData::ACTIVATION_ISOMETRIC ? SHAPE_ISO : SHAPE_CUBE;
    draw_box(object->activation_bounds, shape, kxColor(255, 0, 255), highlight, false, footprint);
}

void kxObjectEditorObjectView::draw_areas(int selected, bool footprint) {
    if (!object) return;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < object->area_count; ++i) {
            if ((i == selected) != (pass == 1)) continue;
            const int type = object->areas[i].type;
            // An area type inside the shape range is used as the shape itself. Any other type is
            // drawn as a cube.
            draw_box(object->areas[i].shape, type >= SHAPE_ISO && type <= SHAPE_CONE ? type : SHAPE_CUBE, kxColor::red,
                     i == selected, false, footprint);
        }
}

void kxObjectEditorObjectView::draw_lights(int selected, bool footprint) {
    if (!object) return;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < object->light_count; ++i) {
            const kxLightData* light = object->lights[i];
            // Null light slots are skipped, so the selected index still counts them.
            if (!light || (i == selected) != (pass == 1)) continue;
            draw_box(light->bounds, light->isometric ? SHAPE_ISO : SHAPE_CUBE, kxColor::yellow, i == selected, false, footprint);
        }
}

void kxObjectEditorObjectView::draw_sound(bool highlight, bool footprint) {
    // A sound without a name has no box.
    if (!object || !object->sound.has_name()) return;
    draw_box(object->sound.bounds, object->sound.isometric ? SHAPE_ISO : SHAPE_CUBE, kxColor::green, highlight, false, footprint);
}

void kxObjectEditorObjectView::draw_particle_emitter(bool highlight, bool footprint) {
    if (!object || object->particle_emitter.type_count <= 0) return;
    const int type = object->particle_emitter.bounds_type;
    // Emitter bounds are drawn as iso or cube when the type says so, otherwise as a cylinder,
    // never as a cone.
    const int shape = type == SHAPE_ISO ? SHAPE_ISO : (type == SHAPE_CUBE ? SHAPE_CUBE : SHAPE_CYLINDER);
    draw_box(object->particle_emitter.bounds, shape, kxColor::green, highlight, false, footprint);
}

void kxObjectEditorObjectView::flush() {
    // Footprints are not drawn here. They go to the batcher given at init.
    flush_batcher(part_batcher);
    flush_batcher(point_batcher);
    spots.flush();
    flush_batcher(line_batcher);
}
