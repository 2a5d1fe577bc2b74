// Objects built from a static object kind: trees, lamps, furniture, and the three kinds the
// hero handles (collectables, pickables, pushables). Each body of the kind becomes a part: its
// placed record, a render object lent by the room's object container for the room's life and,
// for colliding bodies, a collision object of the room's collision world. The object decides
// from the day, the weekday and the stored progress whether it is shown, lit, sounding and
// emitting, sways when movers brush its soft parts, mirrors the characters in front of its
// reflective overlays, and hands the renderer its parts and casters.
// Code: the parts and the static object in kxWorldStaticObject.cpp, each handled kind in its
// own file (kxWorldCollectable.cpp, kxWorldPickable.cpp, kxWorldPushable.cpp), and the look-ups
// over a room's objects at the end of this header in kxWorldStaticLookups.cpp.
#pragma once

#include "collision/kxCollisionShadowCaster.h"
#include "collision/kxFallingIsometric.h"
#include "collision/kxFallingObject.h"
#include "foundation/kxColor.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoCube.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldLightArea.h"
#include "game/kxWorldRenderObject.h"
#include "render/kxAnimation.h"
#include "world/kxWorldObject.h"

class kxCollectableData;
class kxCollisionBody;
class kxCollisionIsometric;
class kxCollisionObject;
class kxCollisionWorld;
class kxWorldLighting;
class kxPickableData;
class kxPushableData;
class kxSoundSource;
class kxSpriteData;
class kxStaticObjectBodyData;
class kxStaticObjectData;
class kxStaticObjectOverlayData;
class kxStaticObjectProjectionData;

// What the renderer draws of one part.
class kxStaticRenderPart {
public:
    static constexpr int touch_capacity = 4;
    static constexpr int link_capacity = 8;

    kxFixedCube cube;
    const kxSpriteData* sprite = nullptr;
    kxFixedVector2 sprite_position;
    kxFixedVector2 scale = kxFixedVector2(kxFixed::one, kxFixed::one);
    kxColor color = kxColor::white;
    bool isometric = false;
    bool halo = false;
    bool blended = false;
    bool see_through = false;  // a "big" body: the whole object fades with it
    bool reflection = false;   // mirrored by the waters
    bool tile = false;
    bool moved = false;
    int particle = 0;
    int o_t = 0, o_b = 0;
    const kxSpriteData* overlays[4] = {};  // the body's overlays' sprites
    int overlay_count = 0;
    kxStaticRenderPart* linked[link_capacity] = {};
    int linked_count = 0;
    // sway of soft parts
    kxFixed angle, target_angle;
    bool swaying = false;
    kxFixedCube touches[touch_capacity];
    int touch_count = 0;

    void add_linked_part(kxStaticRenderPart* p) {
        if (linked_count < link_capacity) linked[linked_count++] = p;
    }
    // The view rectangle the sprite covers.
    kxFixedBox get_rect() const;
};

// An overlay of a part as the render object draws it: its sprite and the reflection it shows
// this frame, and the overlay's data.
class kxStaticObjectOverlay {
public:
    kxWorldRenderOverlay layer;
    const kxStaticObjectOverlayData* data = nullptr;
};

class kxStaticObjectPart {
public:
    const kxStaticObjectBodyData* body = nullptr;
    kxStaticRenderPart render;
    // An isometric block for isometric bodies, a sprite otherwise; null when the container had
    // none left (the part is not drawn).
    kxWorldRenderObjectStatic* object = nullptr;
    kxCollisionObject* collision = nullptr;  // a body, an isometric object, or none (soft)
    kxStaticObjectOverlay overlays[4];
    bool is_soft() const;
};

class kxStaticObjectProjection {
public:
    const kxStaticObjectProjectionData* data = nullptr;
    const kxSpriteData* sprite = nullptr;
    kxFixedCube cube;
    kxFixedVector3 offset;  // of the cube's corner from the object position
};

// One shadow or light projection cast this frame, as the caster is filled.
class kxStaticCaster {
public:
    const kxSpriteData* sprite = nullptr;
    kxFixedCube cube;
    kxColor color;
    unsigned char first = 0;
    unsigned char kind = 0;  // 0 shadow, 1 light
    unsigned char join = 0;
    void fill(kxCollisionShadowCaster& caster) const;
};

class kxWorldStaticObject : public kxWorldObject, public kxWorldMarkerObject {
public:
    static constexpr int part_capacity = 8;
    static constexpr int projection_capacity = 2;
    static constexpr int light_capacity = 4;
    static constexpr int sway_frames = 120;
    enum { ACTIVATION_NONE = 0, ACTIVATION_CUBE = 1, ACTIVATION_ISOMETRIC = 2 };
    enum { LAYER_NONE = -1, LAYER_OBJECTS = 1, LAYER_HALOS = 4 };

    kxWorldStaticObject();

    void release() override;
    void load_state() override;
    void build() override;
    void update() override;
    void draw(kxWorldRenderer* renderer) override;
    // Outline (switch 5), activation volume (switch 2), soft parts' cubes and mirror volumes
    // (switch 1).
    void draw_debug(kxWorldDebugDrawer* drawer) override;
    // Before a frame: the parts' blocks forget their shadows, every part's render object its
    // overlays and last frame's see-through and water state.
    void reset_draw() override;
    kxFixedVector3 get_anchor_point(int anchor, int z_anchor) const override;
    bool is_marker_enabled() const override { return enabled != 0; }
    kxFixedVector3 get_marker_position() const override { return get_anchor_point(4, 0); }
    int get_script_id() const { return placement.script; }

    // ---- script switches ----
    void set_animation(int id);
    void set_light_on(bool on) { light_on = on; }
    void set_sound_on(bool on) { sound_on = on; }
    void set_particle_on(bool on) { particles_on = on; }
    void set_active(bool on) { active = on; }
    bool get_active() const { return active != 0; }
    bool is_enabled() const { return enabled != 0; }
    bool is_light_on() const { return light_on != 0; }
    bool is_sound_on() const { return sound_on != 0; }
    bool is_particle_on() const { return particles_on != 0; }
    int get_animation_id() const { return animation_id; }

    void move_to(const kxFixedVector3& point, bool move_collision, int n);
    void set_collision_enabled(bool on);
    bool is_box_on_screen(const kxFixedBox& box) const { return screen_box.collides(box); }
    // While enabled: the light areas and dark areas join the lighting for this frame.
    void add_areas(kxWorldLighting& lighting);
    // While enabled and lit: each light area's glow at the view point.
    void add_area_light(const kxVector2& point, kxColor& color) const;
    int get_area_count() const { return area_count; }
    const kxWorldLightArea& get_area(int i) const { return areas[i]; }
    bool is_activatable() const { return activation_kind != ACTIVATION_NONE; }
    // The box meets the activation volume and lies beside a collision part in the direction;
    // facing a side straight on, from any row (or column) the volume spans.
    bool can_activate(const kxFixedCube& box, int direction) const;
    // How far ahead of the box, facing that way, the nearest collision part lies: the larger of
    // the x and y gaps between them (0 where they overlap); -1 when no part lies that way. With
    // own_rows, a side faced straight on counts only from the box's own rows (or columns), not
    // from the further ones the activation volume spans.
    kxFixed get_facing_gap(const kxFixedCube& box, int direction, bool own_rows) const;
    // A mover's box and velocity, every frame.
    void brush(const kxFixedCube& box, const kxFixedVector3& velocity);

    // ---- what the draw hands over (the renderer queues these) ----
    // LAYER_NONE when the part is not drawn this frame (view rectangle given).
    int get_part_layer(int i, const kxFixedBox& view) const;
    // The colour a part is drawn with this frame: white for emissive bodies, the halo's own
    // colour, else the room's light at the part (the light colour for isometric bodies whose
    // light is 1).
    kxColor get_part_color(int i) const;
    // An overlay of a part this frame: its sprite (the animation frame for animated ones; null
    // while there is no animation) and colour (white when emissive, else the part's colour).
    const kxSpriteData* get_overlay_sprite(int part, int overlay) const;
    kxColor get_overlay_color(int part, int overlay) const;
    // The lights the renderer adds this frame: while lit, those whose projected bounds meet the
    // camera rectangle; returns the count.
    int get_lights_in_view(const kxFixedBox& camera, const kxWorldLight** out, int capacity) const;
    // This frame's shadow and light projections; returns the count.
    int get_casters(kxStaticCaster* out, int capacity, const kxColor& shadow_color, const kxColor& light_color) const;

    // ---- mirrors ----
    // The slanted volume in front of a reflective overlay placed as the sprite: from the part's
    // front face forward, as wide as the overlay and as high as it on screen, ten times its
    // height deep.
    kxFixedIsoCube get_mirror_volume(int part, const kxSprite& overlay) const;
    // The overlay of a part placed at the part's sprite position (its sprite from
    // get_overlay_sprite, null while an animated one has no animation).
    kxSprite get_placed_overlay(int part, int overlay) const;
    // The characters in an overlay's volume shown in its glass: each one's mirror pose moved
    // behind the glass, clipped to it, in a reflection slot of the renderer taken on first need
    // (8 images a slot). False when no slot is left ("Error, no reflections available.", at most
    // once a second): the mirrors stop for this frame.
    bool add_mirror_images(kxWorldRenderer& renderer, int part, kxStaticObjectOverlay& overlay);

    // The point on an isometric part under a view point: on its front face (front) or its top.
    bool get_point_at(const kxFixedVector2& view, bool front, kxFixedVector3& out) const;
    // The top of the first isometric part whose top face holds the view point, relative to the
    // object; zero when none does.
    kxFixed get_height_at(const kxFixedVector2& view) const;

    // The day, weekday and stored state decide this (time t, weekday, stored visible value).
    bool is_shown_now(int t, int weekday, int stored_visible) const;
    // A placement's point lifted by the first non-halo body's sprite height.
    kxFixedVector3 get_object_position(const kxFixedVector3& point) const;

    const kxStaticObjectData* get_data() const { return data; }
    int get_part_count() const { return part_count; }
    kxStaticObjectPart& get_part(int i) { return parts[i]; }
    const kxStaticObjectPart& get_part(int i) const { return parts[i]; }
    // The view rectangles of the parts a frame may draw (those holding a render object).
    int get_drawn_part_rects(kxFixedBox (&out)[part_capacity]) const;
    // Taken apart again before the room listed it: the render objects back to the room's
    // container, then released.
    void unbuild();
    int get_projection_count() const { return projection_count; }
    const kxStaticObjectProjection& get_projection(int i) const { return projections[i]; }
    int get_light_count() const { return light_count; }
    const kxWorldLight& get_light(int i) const { return lights[i]; }
    const kxFixedVector3& get_position() const { return position; }
    const kxFixedBox& get_screen_box() const { return screen_box; }
    const kxFixedCube& get_bounds() const { return bounds; }
    const kxFixedCube& get_activation_volume() const { return activation_volume; }
    int get_activation_kind() const { return activation_kind; }
    int get_brush_countdown() const { return brush_countdown; }
    bool is_swaying() const { return sway_active != 0; }
    kxSoundSource* get_sound_source() const { return sound_source; }

protected:
    // Data by the placement's sub from the area's list of that kind.
    void build_parts();
    // Each part's render object from the room's object container, set up for the room's life.
    void take_render_objects();
    void update_bounds();
    void update_sway();
    // The angle an untouched soft part sways to: its render object's idle rocking.
    kxFixed get_rest_angle(int i) const;
    // Visibility of a collectable: the placement's time read as one value.
    void update_collectable_visibility();
    kxCollisionWorld* get_world() const;
    int get_room_id() const;
    // Whether the box lies beside part i in the direction; cube takes the part's bounds. Facing
    // a side straight on, any row the activation volume spans counts unless own_rows.
    bool part_faces(int i, const kxFixedCube& box, int direction, bool own_rows, kxFixedCube& cube) const;

    kxStaticObjectPart parts[part_capacity];
    int part_count = 0;
    kxStaticObjectProjection projections[projection_capacity];
    int projection_count = 0;
    kxWorldLight lights[light_capacity];
    int light_count = 0;
    kxWorldLightArea areas[2];
    int area_count = 0;
    kxSoundSource* sound_source = nullptr;
    kxFixedCube sound_bounds;
    int animation_id = -1;
    kxAnimation animation;
    kxFixedCube activation_volume;
    int activation_kind = ACTIVATION_NONE;
    const kxStaticObjectData* data = nullptr;
    kxFixedVector3 position;
    kxFixedBox screen_box;
    kxFixedCube bounds;
    int sway_timer = 0;
    int sway_active = 0;
    int brush_countdown = 0;
    unsigned char enabled = 1;
    unsigned char active = 1;
    unsigned char light_on = 0;
    unsigned char sound_on = 0;
    unsigned char particles_on = 0;
};

class kxWorldCollectable : public kxWorldStaticObject {
public:
    kxWorldCollectable() { placement.type = PLACEMENT_COLLECTABLE; }
    void load_state() override;
    void build() override;
    void draw(kxWorldRenderer* renderer) override;
    bool can_collect(const kxFixedCube& box, int direction) const { return enabled && can_activate(box, direction); }
    // Hides the object for good, plays its sound at half volume; the object's script id.
    int collect();
    int get_item_id() const;
    const kxCollectableData* get_collectable_data() const { return collectable; }

private:
    const kxCollectableData* collectable = nullptr;
};

class kxWorldPickable : public kxWorldStaticObject {
public:
    enum { STATE_RESTING = 0, STATE_CARRIED = 1, STATE_FALLING = 2, STATE_HIDDEN = 5 };

    kxWorldPickable() { placement.type = PLACEMENT_PICKABLE; }
    void release() override;
    void load_state() override;
    void build() override;
    void update() override;
    void draw(kxWorldRenderer* renderer) override;
    // The carrier draws the object while it holds it (the own draw shows nothing then).
    void draw_carried(kxWorldRenderer* renderer);
    // The carried body's cube (switch 1), then the static drawing.
    void draw_debug(kxWorldDebugDrawer* drawer) override;

    bool can_pick_up(const kxFixedCube& box, int direction) const {
        return state == STATE_RESTING && active && can_activate(box, direction);
    }
    void pick_up();
    void carry_to(const kxFixedVector3& point, int anchor, int z_anchor);
    void throw_at(const kxFixedVector3& velocity);
    // Beside the carrier in its facing, then falling from there.
    void drop(const kxFixedCube& carrier_box, int direction);
    bool is_resting() const { return state == STATE_RESTING && active; }
    int get_state() const { return state; }
    kxFixedVector3 get_body_size() const;
    kxFixedCube get_body_cube() const;
    kxCollisionBody* get_body() const { return body; }
    kxCollisionBody* get_dynamic_body() const { return dynamic_body; }
    const kxFallingObject& get_fall() const { return fall; }

private:
    bool take_dynamic_body();
    void give_back_dynamic_body();
    void land();
    void follow(const kxFixedCube& cube);

    kxFixedVector3 carry_offset;
    const kxPickableData* pickable = nullptr;
    kxCollisionBody* body = nullptr;
    kxCollisionBody* dynamic_body = nullptr;
    kxFallingObject fall;
    int state = STATE_RESTING;
    int state_timer = 0;
};

class kxWorldPushable : public kxWorldStaticObject {
public:
    kxWorldPushable() { placement.type = PLACEMENT_PUSHABLE; }
    void load_state() override;
    void build() override;
    void update() override;
    void draw(kxWorldRenderer* renderer) override;
    // The draw's catching up with the pushed object, with the renderer's rounding divisor.
    void follow_pushed(int n);
    kxCollisionIsometric* get_pushed() const { return pushed; }
    kxFallingIsometric& get_fall() { return fall; }

private:
    kxCollisionIsometric* pushed = nullptr;
    kxFallingIsometric fall;
    const kxPushableData* pushable = nullptr;
    kxFixedVector3 last_position;
    kxFixedVector3 offset;
};

// Look-ups of the object container over the kinds' pools (used lists), each the first match.
// The pickable of that id (null when none).
kxWorldPickable* find_pickable(kxWorldObjectContainer& objects, int id);
kxWorldPushable* find_pushable(kxWorldObjectContainer& objects, int id);
// Statics, then pickables, then pushables.
kxWorldStaticObject* find_static_kind(kxWorldObjectContainer& objects, int id);
kxWorldCollectable* find_collectable_at(kxWorldObjectContainer& objects, const kxFixedCube& box, int direction);
kxWorldPickable* find_pickable_at(kxWorldObjectContainer& objects, const kxFixedCube& box, int direction);
// An activatable static the box may activate facing that way.
kxWorldStaticObject* find_static_at(kxWorldObjectContainer& objects, const kxFixedCube& box, int direction);
// Every static object is brushed by a mover's box and velocity.
void brush_statics(kxWorldObjectContainer& objects, const kxFixedCube& box, const kxFixedVector3& velocity);
// The point on the static objects of a layer under a view point, starting from (x, y, 0):
// the first answer, replaced by a later one lower on screen (flag clear) or higher (flag set).
kxFixedVector3 get_static_surface_at(kxWorldObjectContainer& objects, int layer, const kxFixedVector2& point,
                                     bool flag);
// The glow the shown, lit static objects' light areas give the box's centre, summed from
// opaque black and saturating per channel.
kxColor get_static_light_color(kxWorldObjectContainer& objects, const kxFixedBox& box);
// The shown static objects' light and dark areas join the lighting for this frame.
void add_static_areas(kxWorldObjectContainer& objects, kxWorldLighting& lighting);
// Every shown static kind's shadow and light projections cast onto the collision world's
// receivers inside the area; after every object has taken its render objects for the frame.
void cast_static_shadows(kxWorldObjectContainer& objects, kxCollisionWorld& world, const kxFixedBox& area,
                         const kxColor& shadow_color, const kxColor& light_color);
// The first non-zero height under a view point among the static objects of a layer; zero when
// none gives one.
kxFixed get_static_height_at(kxWorldObjectContainer& objects, int layer, const kxFixedVector2& point);
