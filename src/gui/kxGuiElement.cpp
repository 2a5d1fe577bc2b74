/*
 * Implements the element base: linking and unlinking children through a parent pointer and a child
 * list, pushing settings down a subtree, and placement helpers. The helpers set only the local
 * position, working from boxes built from size and local scale. World values come from
 * update_transform, which runs top-down so that each parent is current before its children read
 * it.
 */
#include "gui/kxGuiElement.h"

kxGuiElement::kxGuiElement() : size(0.0f, 0.0f) {}

kxGuiElement::~kxGuiElement() = default;

void kxGuiElement::update() {
    for (kxGuiElement* child : children) child->update();
}

void kxGuiElement::draw() {
    for (kxGuiElement* child : children) child->draw();
}

kxColor kxGuiElement::multiply(const kxColor& a, const kxColor& b) {
    // uint8_t channels promote to int, so the product (at most 65025) cannot overflow before the
    // division. For example, 200 times 128 gives 25600, which divided by 255 truncates to 100.
    return kxColor(static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
                   static_cast<uint8_t>(a.b * b.b / 255), static_cast<uint8_t>(a.a * b.a / 255));
}

void kxGuiElement::update_transform() {
    // The recursion below walks top-down, so the parent's world values read here were set earlier
    // in the same pass. Calling this on a child alone uses whatever its parent last cached.
    if (parent) {
        world_transform.set_combined(local_transform, parent->world_transform);
        world_color = multiply(local_color, parent->world_color);
        world_enabled = local_enabled && parent->world_enabled;
    } else {
        world_transform = local_transform;
        world_color = local_color;
        world_enabled = local_enabled;
    }
    for (kxGuiElement* child : children) child->update_transform();
}

// ---- tree ----

void kxGuiElement::add_child(kxGuiElement* child) {
    if (!child || child == this) return;
    // Unlinking first keeps the child in only one list; if this element is already its parent, the
    // old entry goes before the new one is added.
    child->remove_from_parent();
    children.push_back(child);
    child->parent = this;
}

void kxGuiElement::add_child_front(kxGuiElement* child) {
    if (!child || child == this) return;
    child->remove_from_parent();
    // alloc grows the list by one slot, then the entries shift one place toward the end so the new
    // child can take index 0.
    children.alloc();
    const int n = children.get_count();
    for (int i = n - 1; i > 0; --i) children[i] = children[i - 1];
    children[0] = child;
    child->parent = this;
}

void kxGuiElement::remove_from_parent() {
    if (!parent) return;
    parent->children.remove(this);
    parent = nullptr;
}

// ---- settings ----

void kxGuiElement::set_batcher(kxBasicBatcher* b, bool recursive) {
    batcher = b;
    if (recursive)
        for (kxGuiElement* child : children) child->set_batcher(b, true);
}

void kxGuiElement::set_sprite_container(kxSpriteDataContainer* c, bool recursive) {
    sprite_container = c;
    if (recursive)
        for (kxGuiElement* child : children) child->set_sprite_container(c, true);
}

void kxGuiElement::set_pixel_snap(int n, bool recursive) {
    pixel_snap = n;
    if (recursive)
        for (kxGuiElement* child : children) child->set_pixel_snap(n, true);
}

void kxGuiElement::set_clip(kxGuiCut* cut, bool recursive) {
    clip = cut;
    if (recursive)
        for (kxGuiElement* child : children) child->set_clip(cut, true);
}

// ---- local values ----

void kxGuiElement::reset_to_size(const kxVector2& s) {
    size = s;
    local_transform.set_identity();
    local_transform.position = kxVector2(s.x / 2.0f, s.y / 2.0f);
}

void kxGuiElement::scale_to_width(float w) {
    // For example, with size.x 50, a width of 100 gives scale.x 2.
    if (size.x != 0.0f) local_transform.scale.x = w / size.x;
}

void kxGuiElement::scale_to_height(float h) {
    if (size.y != 0.0f) local_transform.scale.y = h / size.y;
}

void kxGuiElement::scale_to_size(const kxVector2& s) {
    scale_to_width(s.x);
    scale_to_height(s.y);
}

kxVector2 kxGuiElement::get_scaled_size(bool world) const {
    const kxTransform& t = get_transform(world);
    return kxVector2(size.x * t.scale.x, size.y * t.scale.y);
}

kxRect kxGuiElement::get_box(bool world) const {
    // Position (100, 50), size (40, 20) and scale 2 give w 80, h 40 and the box (60, 30, 80, 40).
    const kxTransform& t = get_transform(world);
    const float w = size.x * t.scale.x;
    const float h = size.y * t.scale.y;
    return kxRect(t.position.x - w / 2.0f, t.position.y - h / 2.0f, w, h);
}

// ---- placement ----

kxVector2 kxGuiElement::get_local_scaled_size() const {
    return kxVector2(size.x * local_transform.scale.x, size.y * local_transform.scale.y);
}

void kxGuiElement::place_box(const kxVector2& target, int anchor) {
    const kxVector2 s = get_local_scaled_size();
    // The box is built at the origin only to find where its centre falls once its anchor sits on
    // the target; anchor 4 reads that centre back as the new position.
    kxRect box(0.0f, 0.0f, s.x, s.y);
    box.set_anchored_position(target, anchor);
    local_transform.position = box.get_anchor_point(4);
}

void kxGuiElement::set_position(const kxVector2& point, int anchor) { place_box(point, anchor); }

void kxGuiElement::place_in_parent_anchors(int parent_anchor, int own_anchor, const kxVector2& offset) {
    if (!parent) return;
    // The parent's box in the child's local space: centred on the origin, with the parent's
    // local scale (its world scale is applied by the transform).
    const kxVector2 ps = parent->get_local_scaled_size();
    const kxRect parent_box(-ps.x / 2.0f, -ps.y / 2.0f, ps.x, ps.y);
    // For a parent of local scaled size (200, 100), parent anchor 0 gives (-100, -50).
    place_box(parent_box.get_anchor_point(parent_anchor) + offset, own_anchor);
}

void kxGuiElement::place_in_parent_relative_xy(int anchor, float fx, float fy) {
    const kxVector2 s = get_local_scaled_size();
    place_in_parent_anchors(anchor, anchor, kxVector2(fx * s.x, fy * s.y));
}

void kxGuiElement::place_next_to_xy(const kxGuiElement& other, int anchor, float x, float y) {
    if (anchor < 0 || anchor > 8) anchor = 4;  // layout data: keep 8 - anchor a real anchor
    const kxRect other_box = other.get_box(false);
    // 8 - anchor mirrors through the centre. Anchor 5, the other element's middle-right, receives
    // this element's middle-left (3), so this element sits to its right; anchor 0 puts this
    // element's bottom-right on the other's top-left.
    place_box(other_box.get_anchor_point(anchor) + kxVector2(x, y), 8 - anchor);
}

void kxGuiElement::place_next_to_relative_xy(const kxGuiElement& other, int anchor, float fx, float fy) {
    const kxVector2 s = get_local_scaled_size();
    place_next_to_xy(other, anchor, fx * s.x, fy * s.y);
}
