// What the world renderer draws: tile slices, isometric blocks, sprites, bodies and particles.
// Each object carries a kind, a world cube, the screen rectangles used for ordering, flags for
// one frame and seven virtual operations the renderer and its groups call.
#pragma once

#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "render/kxSprite.h"
#include "render/kxSubSprite.h"

class kxBasicBatcher;
class kxTexture;
class kxWaterMotion;
class kxWorldReflection;
class kxWorldRenderContainer;
class kxWorldRenderState;
class kxWorldWaterSlice;

class kxWorldRenderObject {
public:
    enum Kind { KIND_TILE_SLICE = 0, KIND_ISO_BLOCK, KIND_WATER_SLICE, KIND_SPRITE, KIND_WATER_RIPPLE, KIND_WATER_SPARKLE };
    enum Role { ROLE_NONE = 0, ROLE_VIEWER, ROLE_PART };
    enum { MAX_LINKED_PARTS = 7, MAX_POLYGONS = 32 };

    kxWorldRenderObject();
    virtual ~kxWorldRenderObject() = default;

    // ---- slots ----
    virtual void draw(kxWorldRenderContainer&, kxBasicBatcher&) {}
    // False for objects that keep the empty draw: the container skips them.
    virtual bool has_draw() const { return false; }
    virtual void render(kxWorldRenderState&) {}
    virtual kxFixed get_depth_rect(const kxFixedBox& box) const;
    // True when the other lies behind this object and is drawn first.
    virtual bool is_behind(const kxWorldRenderObject& other) const;
    virtual bool can_reflect(kxFixed) const { return false; }
    virtual void mirror() {}
    virtual void set_sprite_position(const kxFixedVector2&, int) {}

    // Tile slices answer whether they are drawn before an object with that cube (iso: the cube
    // stands for an isometric block); other kinds are never asked.
    virtual bool slice_is_behind_cube(const kxFixedCube&, bool) const { return false; }
    // Tile slices: the see-through tile groups in the rows of the box, and the frame's list.
    virtual void get_see_through_groups(const kxFixedBox&, int*, int& count, int) const { count = 0; }
    virtual void set_see_through_groups(const int*, int) {}

    // ---- state ----
    void set_bounds(const kxFixedCube& cube) { bounds = cube; }
    const kxFixedCube& get_bounds() const { return bounds; }
    void set_texture(kxTexture* t) { texture = t; }
    kxTexture* get_texture() const { return texture; }
    void set_kind(int k) { kind = k; }
    int get_kind() const { return kind; }
    void set_rect(const kxFixedBox& r) { overlap = r; }
    void set_cover_rect(const kxFixedBox& r) { cover = r; }
    const kxFixedBox& get_rect() const { return overlap; }
    const kxFixedBox& get_cover_rect() const { return cover; }
    // A glow (a lamp's halo) is light, no body: never mirrored in water nor drawn under it.
    void set_glow(bool on) { glow = on ? 1 : 0; }
    bool is_glow() const { return glow != 0; }
    void set_screen_blend(bool on) { screen_blend = on ? 1 : 0; }
    bool is_screen_blend() const { return screen_blend != 0; }
    void set_partly_transparent(bool on) { partly_transparent = on ? 1 : 0; }
    int get_random_key() const { return random_key; }
    void set_water_motion(kxWaterMotion* m) { water_motion = m; }
    kxWorldWaterSlice* get_water() const { return water; }
    void set_water(kxWorldWaterSlice* w) { water = w; }
    bool is_in_water() const { return in_water != 0; }
    bool is_crossing() const { return crossing != 0; }
    void set_reflected(bool in, bool cross) {
        in_water = in ? 1 : 0;
        crossing = cross ? 1 : 0;
    }

    // Sets itself and every linked part see-through (or clears them).
    void set_see_through(bool on);
    // What one frame set on an object its owner keeps: see-through, and the water it stood in.
    void reset_frame_flags() {
        see_through = 0;
        in_water = crossing = 0;
        water = nullptr;
    }
    bool is_see_through() const { return see_through != 0 || partly_transparent != 0; }
    bool is_marked_see_through() const { return see_through != 0; }
    void clear_linked_parts() { linked_count = 0; }
    void add_linked_part(kxWorldRenderObject* o) {
        if (linked_count < MAX_LINKED_PARTS) linked[linked_count++] = o;
    }

    bool is_tile_slice() const { return kind == KIND_TILE_SLICE; }
    bool is_iso_block() const { return kind == KIND_ISO_BLOCK; }
    bool is_water_slice() const { return kind == KIND_WATER_SLICE; }
    bool is_sprite() const { return kind == KIND_SPRITE; }
    bool is_water_ripple() const { return kind == KIND_WATER_RIPPLE; }
    bool is_water_sparkle() const { return kind == KIND_WATER_SPARKLE; }
    bool is_plain() const { return role == ROLE_NONE; }
    bool is_see_through_viewer() const { return role == ROLE_VIEWER; }
    bool is_see_through_part() const { return role == ROLE_PART; }
    void clear_see_through_role() { role = ROLE_NONE; }
    void set_see_through_viewer() { role = ROLE_VIEWER; }
    void set_see_through_part() { role = ROLE_PART; }

    bool overlaps_rect(const kxFixedBox& box) const { return overlap.collides(box); }
    bool overlaps(const kxWorldRenderObject& o) const { return overlap.collides(o.overlap); }
    bool hides_viewer(const kxWorldRenderObject& other) const;

    // The bounds' centre (anchor 4, middle z).
    kxFixedVector3 get_center() const { return bounds.get_anchor_point(4, 1); }

protected:
    // (x, y + z) of the cube's anchor at the top face: the screen y of a water line at level 0.
    kxFixed get_top_anchor_y(int anchor) const;
    // The water line at that level, taken at the anchor of the top face, lies at least one unit
    // inside the overlap rectangle.
    bool water_line_inside(kxFixed level, int anchor) const;
    // Keeps the overlap rectangle as the cover rectangle and widens it by 12 on both sides,
    // raising its top by 24 when asked.
    void widen_overlap(bool raise);
    // After the under-water pass (first of two when crossing) or the second: the flags and the
    // overlap rectangle for the next pass or the next frame.
    void end_water_pass();

    kxTexture* texture = nullptr;
    uint8_t see_through = 0;
    uint8_t partly_transparent = 0;
    kxWorldWaterSlice* water = nullptr;
    kxWaterMotion* water_motion = nullptr;
    uint8_t in_water = 0;
    uint8_t crossing = 0;
    kxFixedCube bounds;
    uint8_t screen_blend = 0;
    uint8_t glow = 0;
    int random_key = 0;
    kxFixedBox overlap;
    kxFixedBox cover;
    kxWorldRenderObject* linked[MAX_LINKED_PARTS] = {};
    int linked_count = 0;
    int kind = KIND_SPRITE;
    int role = ROLE_NONE;
};

// An overlay layer of a placed sprite (emissive and similar pictures), and the reflection it
// shows, if any.
struct kxWorldRenderOverlay {
    kxSprite sprite;
    kxWorldReflection* reflection = nullptr;
};

// Up to 32 polygons of one object's frame, each with a tag (a block's face id).
struct kxWorldPolygonList {
    kxSubSprite polygons[kxWorldRenderObject::MAX_POLYGONS];
    int tags[kxWorldRenderObject::MAX_POLYGONS] = {};
    int count = 0;
    kxSubSprite* append(int tag = 0) {
        if (count >= kxWorldRenderObject::MAX_POLYGONS) return nullptr;
        tags[count] = tag;
        return &polygons[count++];
    }
};

class kxWorldRenderObjectStatic : public kxWorldRenderObject {
public:
    enum { MAX_OVERLAYS = 4 };

    void set_sprite_position(const kxFixedVector2& point, int anchor) override;
    // For scaled sprites (static objects, halo parts): the rectangles follow the scaled bounds.
    void set_sprite_position_scaled(const kxFixedVector2& point, int anchor);

    kxSprite& get_sprite() { return sprite; }
    const kxSprite& get_sprite() const { return sprite; }
    void clear_overlays() { overlay_count = 0; }
    void add_overlay(kxWorldRenderOverlay* o) {
        if (overlay_count < MAX_OVERLAYS) overlays[overlay_count++] = o;
    }
    void set_grid_aligned(bool on) { grid_aligned = on ? 1 : 0; }
    bool is_steady() const { return steady != 0; }
    void set_steady(bool on) { steady = on ? 1 : 0; }

protected:
    // The sprite as a polygon with z0 at the top vertices and z1 at the bottom ones.
    void get_sprite_polygon(kxSubSprite& out) const;
    // Overlay sprites go in front of the object's own polygons.
    void render_overlays(kxWorldRenderState& state, bool reflections);

    kxWorldRenderOverlay* overlays[MAX_OVERLAYS] = {};
    int overlay_count = 0;
    kxSprite sprite;
    uint8_t steady = 0;
    uint8_t grid_aligned = 0;
};

// A sprite standing in the world (kind 3), lit, possibly swaying.
class kxWorldRenderObjectBasic : public kxWorldRenderObjectStatic {
public:
    bool has_draw() const override { return true; }
    void draw(kxWorldRenderContainer& container, kxBasicBatcher& batcher) override;
    void render(kxWorldRenderState& state) override;
    bool can_reflect(kxFixed level) const override;
    void mirror() override;

    void set_bend(bool on) { bend = on ? 1 : 0; }
    bool is_bent() const { return bend != 0; }
    void set_bend_angle(float a, bool cached) {
        bend_angle = a;
        bend_cached = cached ? 1 : 0;
    }

    // Seven bands; edge k shifted by tan(angle - k angle / 7) h / 7, the bottom edge staying.
    void build_bent_strips(int cuts, float angle, kxWorldPolygonList& out) const;
    void build_grid_polygon(float tile, kxSubSprite& out) const;
    // The pieces of this pass (above or under the surface), with the fade of the water's depth.
    void split_at_water(kxWorldPolygonList& out) const;
    // The bent bands, each by its own top and bottom.
    void split_strips_at_water(const kxWorldPolygonList& bands, kxWorldPolygonList& out) const;
    // Shallower by 0.8 toward the surface line, cut into bands below the ripple band, swaying.
    void squash_under_water(kxWorldPolygonList& list) const;
    // The angle drawn this frame: the stored one when cached, else the water motion's rocking.
    float get_bend_angle();

private:
    uint8_t bend = 0;
    float bend_angle = 0.0f;
    uint8_t bend_cached = 0;
};

// A body of up to four sprite layers on one spot (kind 3).
class kxWorldRenderObjectMulti : public kxWorldRenderObject {
public:
    enum { MAX_LAYERS = 4 };

    void render(kxWorldRenderState& state) override;
    bool can_reflect(kxFixed level) const override;
    void mirror() override;
    void set_sprite_position(const kxFixedVector2& point, int anchor) override;
    // Every layer and both rectangles moved by the offset.
    void move_by(const kxFixedVector2& offset);

    // Each layer by its own top and bottom: the pieces of this pass.
    void split_layers_at_water(kxWorldPolygonList& out) const;
    // The sprite's squash with the layers cut at each other's band edges.
    void squash_under_water(kxWorldPolygonList& list) const;
    // A ripple on every polygon starting at the water line.
    void add_ripples(kxWorldRenderState& state, const kxWorldPolygonList& list) const;
    void set_steady(bool on) { steady = on ? 1 : 0; }

    kxSprite& get_layer(int i) { return layers[i]; }
    const kxSprite& get_layer(int i) const { return layers[i]; }
    void set_layer_count(int n) { layer_count = n < 0 ? 0 : (n > MAX_LAYERS ? MAX_LAYERS : n); }
    int get_layer_count() const { return layer_count; }
    void set_color(const kxColor& c);
    void set_rgb(const kxColor& c);
    void set_alpha(uint8_t a);
    // alpha := factor x 255, truncated
    void set_brightness(float factor);
    // Partly transparent when any of the four layers has an alpha other than 255.
    void update_see_through();

private:
    kxSprite layers[MAX_LAYERS];
    int layer_count = 0;
    uint8_t steady = 0;
};

// One sprite without light polygons of its own (particles): its light is baked into its colour.
class kxWorldRenderObjectSmall : public kxWorldRenderObject {
public:
    void render(kxWorldRenderState& state) override;
    void set_sprite_position(const kxFixedVector2& point, int anchor) override;
    kxSprite& get_sprite() { return sprite; }

private:
    kxSprite sprite;
};

// Adds c's red, green and blue to the sprite's, each capped at 255.
void kx_add_sprite_rgb(kxColor& target, const kxColor& c);
