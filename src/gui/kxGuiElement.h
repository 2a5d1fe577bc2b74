// Base of every on-screen widget: a node of a window's tree with a transform, a colour and an
// enabled flag relative to its parent, a size and an ordered list of children. World values
// are computed from the parent on update_transform and cached, so drawing reads only cached
// values. Nothing in the tree owns anything: windows hold their elements by value and link them.
//
// GUI pixels, x to the right, y downward; an element's position is the CENTRE of its box.
// Anchors 0..8 number a box's points row by row (0 top-left, 4 centre, 8 bottom-right); any
// other number acts as the centre.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxRect.h"
#include "foundation/kxTransform.h"
#include "foundation/kxVector2.h"

class kxBasicBatcher;
class kxGuiCut;
class kxSpriteDataContainer;

class kxGuiElement {
public:
    // The GUI is laid out for a screen of this many pixels in height.
    static const int virtual_height = 360;

    kxGuiElement();
    // Frees the child list's heap block; unlinks nothing.
    virtual ~kxGuiElement();
    kxGuiElement(const kxGuiElement&) = delete;
    kxGuiElement& operator=(const kxGuiElement&) = delete;

    virtual void delete_self() { delete this; }
    // Passed to every child in list order.
    virtual void update();
    // The base draws nothing of its own, only its children in list order.
    virtual void draw();
    // World transform, colour and enabled flag from the parent, then every child.
    virtual void update_transform();

    // ---- tree ----
    // Takes the child from its old parent first; a child of ours moves to the end.
    void add_child(kxGuiElement* child);
    // As add_child, at the front (drawn first, under its siblings).
    void add_child_front(kxGuiElement* child);
    void remove_from_parent();
    kxGuiElement* get_parent() const { return parent; }
    int get_child_count() const { return children.get_count(); }
    kxGuiElement* get_child(int i) const { return i >= 0 && i < children.get_count() ? children[i] : nullptr; }

    // ---- settings; recursive applies them to the whole subtree ----
    void set_batcher(kxBasicBatcher* b, bool recursive);
    kxBasicBatcher* get_batcher() const { return batcher; }
    void set_sprite_container(kxSpriteDataContainer* c, bool recursive);
    kxSpriteDataContainer* get_sprite_container() const { return sprite_container; }
    // Drawing widgets snap their sprites' top-left corners to multiples of 1/n pixel.
    void set_pixel_snap(int n, bool recursive);
    int get_pixel_snap() const { return pixel_snap; }
    void set_clip(kxGuiCut* cut, bool recursive);
    kxGuiCut* get_clip() const { return clip; }

    // ---- local values (world values follow at the next update_transform) ----
    void set_transform(const kxTransform& t) { local_transform = t; }
    void set_color(const kxColor& c) { local_color = c; }
    void set_enabled(bool on) { local_enabled = on; }
    void set_scale(const kxVector2& s) { local_transform.scale = s; }
    void set_uniform_scale(float s) { local_transform.scale = kxVector2(s, s); }
    void set_local_position(const kxVector2& p) { local_transform.position = p; }
    void set_angle(float radians) { local_transform.rotation = radians; }
    const kxVector2& get_size() const { return size; }
    void set_size(const kxVector2& s) { size = s; }
    // Size, identity transform, position (w / 2, h / 2): the top-left lies on the parent's position.
    void reset_to_size(const kxVector2& s);
    // Scale so that the scaled size becomes s; an axis whose own size is 0 keeps its scale.
    void scale_to_size(const kxVector2& s);
    void scale_to_width(float w);
    void scale_to_height(float h);

    // World value when world is set, else the local one.
    const kxTransform& get_transform(bool world = true) const { return world ? world_transform : local_transform; }
    const kxColor& get_color(bool world = true) const { return world ? world_color : local_color; }
    bool is_enabled(bool world = true) const { return world ? world_enabled : local_enabled; }
    kxVector2 get_scaled_size(bool world = true) const;
    // Size times scale centred on the position; the angle is ignored.
    kxRect get_box(bool world = true) const;
    kxVector2 get_anchor_point(int anchor, bool world = true) const { return get_box(world).get_anchor_point(anchor); }

    // ---- placement: local position only; scale and size stay ----
    // The element's anchor point on the point.
    void set_position(const kxVector2& point, int anchor);
    // The element's anchor on the parent's same anchor, plus an offset in pixels. Nothing
    // without a parent.
    void place_in_parent_xy(int anchor, float x, float y) { place_in_parent_anchors(anchor, anchor, kxVector2(x, y)); }
    void place_in_parent(int anchor, const kxVector2& offset) { place_in_parent_anchors(anchor, anchor, offset); }
    // The element's own anchor on another anchor of the parent, plus an offset.
    void place_in_parent_anchors(int parent_anchor, int own_anchor, const kxVector2& offset);
    // The offset as a fraction of the element's own scaled size.
    void place_in_parent_relative_xy(int anchor, float fx, float fy);
    void place_in_parent_relative(int anchor, const kxVector2& f) { place_in_parent_relative_xy(anchor, f.x, f.y); }
    // The element's anchor 8 - a on the other element's (local) anchor a, plus an offset.
    void place_next_to_xy(const kxGuiElement& other, int anchor, float x, float y);
    void place_next_to(const kxGuiElement& other, int anchor, const kxVector2& offset) {
        place_next_to_xy(other, anchor, offset.x, offset.y);
    }
    void place_next_to_relative_xy(const kxGuiElement& other, int anchor, float fx, float fy);
    void place_next_to_relative(const kxGuiElement& other, int anchor, const kxVector2& f) {
        place_next_to_relative_xy(other, anchor, f.x, f.y);
    }

    // Per channel a x b / 255, truncated.
    static kxColor multiply(const kxColor& a, const kxColor& b);

protected:
    kxBasicBatcher* batcher = nullptr;
    kxSpriteDataContainer* sprite_container = nullptr;
    kxGuiElement* parent = nullptr;
    kxGuiCut* clip = nullptr;
    kxTransform local_transform;
    kxTransform world_transform;
    kxColor local_color;
    kxColor world_color;
    bool local_enabled = true;
    bool world_enabled = true;
    kxVector2 size;
    int pixel_snap = 1;
    kxDataListDynamic<kxGuiElement*, 16> children;

private:
    // Own size times own local scale.
    kxVector2 get_local_scaled_size() const;
    // The local box placed with its anchor on the target; the local position := its centre.
    void place_box(const kxVector2& target, int anchor);
};
