/*
 * These tests cover the GUI element tree: local and world transforms, colour and enabled state
 * passed down through update_transform, anchor-based placement, the ordered child list, and
 * settings applied recursively. World values change only when update_transform runs on an
 * ancestor. Until then the getters called without an argument give stale values, while passing
 * false gives the element's own local values. Anchors form a 3x3 grid numbered row by row from
 * top-left (0) to bottom-right (8). A child's local position is measured from its parent's centre.
 */
#include "gui/kxGuiElement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each component is compared with gtest's float tolerance instead of exact equality.
void expect_vec(const kxVector2& v, float x, float y) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
}

TEST(kxGuiElement, DefaultsAndResetToSize) {
    kxGuiElement e;
    EXPECT_EQ(e.get_parent(), nullptr);
    EXPECT_EQ(e.get_pixel_snap(), 1);
    EXPECT_TRUE(e.is_enabled(false));
    EXPECT_EQ(e.get_color(false), kxColor::white);
    EXPECT_EQ(e.get_transform(false), kxTransform());

    e.set_uniform_scale(3.0f);
    e.set_angle(1.0f);
    // reset_to_size discards the earlier scale and angle. The position becomes half the size, (32,
    // 16), so the element's top-left sits at its origin.
    e.reset_to_size(kxVector2(64, 32));
    expect_vec(e.get_size(), 64, 32);
    expect_vec(e.get_transform(false).position, 32, 16);
    expect_vec(e.get_transform(false).scale, 1, 1);
    EXPECT_EQ(e.get_transform(false).rotation, 0.0f);
}

TEST(kxGuiElement, WorldTransformComesFromTheParent) {
    kxGuiElement parent, child;
    parent.add_child(&child);
    parent.set_transform(kxTransform(kxVector2(100, 50), 0.0f, kxVector2(2, 1)));
    child.set_local_position(kxVector2(10, 10));
    // nothing changes before update_transform
    expect_vec(child.get_transform().position, 0, 0);
    parent.update_transform();
    // The world position is the parent's position plus the local offset scaled by the parent: (100
    // + 10*2, 50 + 10*1) = (120, 60).
    expect_vec(child.get_transform().position, 120, 60);
    expect_vec(child.get_transform().scale, 2, 1);

    // the local position is rotated by the parent's angle, then scaled
    parent.set_angle(static_cast<float>(M_PI / 2));
    parent.update_transform();
    // A quarter turn takes (10, 10) to (-10, 10). Scaling by (2, 1) gives (-20, 10), and adding
    // the parent's position gives (80, 60).
    EXPECT_NEAR(child.get_transform().position.x, 100 - 10 * 2, 1e-4);
    EXPECT_NEAR(child.get_transform().position.y, 50 + 10 * 1, 1e-4);
    EXPECT_FLOAT_EQ(child.get_transform().rotation, static_cast<float>(M_PI / 2));

    // a root's world values are its local ones
    EXPECT_EQ(parent.get_transform(), parent.get_transform(false));
}

TEST(kxGuiElement, ColoursMultiplyDownTheTree) {
    kxGuiElement root, mid, leaf;
    root.add_child(&mid);
    mid.add_child(&leaf);
    root.set_color(kxColor(100, 255, 255, 255));
    mid.set_color(kxColor(200, 255, 255, 128));
    leaf.set_color(kxColor(255, 10, 255, 255));
    root.update_transform();
    // The channels multiply so that 255 leaves a value unchanged: red 100 and 200 give 78, and
    // alpha 128 stays 128. The leaf then keeps red 78 and its own green of 10.
    EXPECT_EQ(mid.get_color(), kxColor(78, 255, 255, 128));
    EXPECT_EQ(leaf.get_color(), kxColor(78, 10, 255, 128));
    EXPECT_EQ(leaf.get_color(false), kxColor(255, 10, 255, 255));
}

TEST(kxGuiElement, EnabledIsAndedWithTheParent) {
    struct Case {
        bool parent, child, expected;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        kxGuiElement parent, child;
        parent.add_child(&child);
        parent.set_enabled(c.parent);
        child.set_enabled(c.child);
        parent.update_transform();
        EXPECT_EQ(child.is_enabled(), c.expected) << c.parent << c.child;
        EXPECT_EQ(parent.is_enabled(), c.parent);
        EXPECT_EQ(child.is_enabled(false), c.child);
    }
}

TEST(kxGuiElement, PlaceInParentByAnchor) {
    struct Case {
        int anchor;
        float dx, dy, x, y;
    } cases[] = {
        {0, 0, 0, -45, -15}, {1, 0, 0, 0, -15}, {2, 0, 0, 45, -15}, {3, 0, 0, -45, 0}, {4, 0, 0, 0, 0},
        {5, 0, 0, 45, 0},    {6, 0, 0, -45, 15}, {7, 0, 0, 0, 15},  {8, 0, 0, 45, 15}, {9, 0, 0, 0, 0},
        {-1, 0, 0, 0, 0},    {0, 3, 4, -42, -11}, {8, -5, -2, 40, 13},
    };
    for (const Case& c : cases) {
        kxGuiElement parent, child;
        parent.set_size(kxVector2(100, 40));
        child.set_size(kxVector2(10, 10));
        parent.add_child(&child);
        child.place_in_parent_xy(c.anchor, c.dx, c.dy);
        expect_vec(child.get_transform(false).position, c.x, c.y);
        child.place_in_parent(c.anchor, kxVector2(c.dx, c.dy));
        expect_vec(child.get_transform(false).position, c.x, c.y);
    }
}

TEST(kxGuiElement, PlacementUsesTheParentsLocalScaleAndTheChildsScale) {
    kxGuiElement parent, child;
    parent.set_size(kxVector2(100, 20));
    parent.set_uniform_scale(2.0f);
    parent.set_local_position(kxVector2(300, 100));
    child.set_size(kxVector2(10, 10));
    parent.add_child(&child);
    // The parent's half width includes its local scale of 2, giving 100. Less the child's half
    // width of 5, that puts the child at -95.
    child.place_in_parent_xy(0, 0, 0);
    EXPECT_FLOAT_EQ(child.get_transform(false).position.x, -95);
    parent.update_transform();
    // the parent's world scale doubles the local offset
    EXPECT_FLOAT_EQ(child.get_transform().position.x, 300 - 190);
    EXPECT_FLOAT_EQ(child.get_box().x, 300 - 200);  // flush with the parent's left edge

    // the child's own scale counts too
    child.set_uniform_scale(2.0f);
    // With the child scaled by 2 its half size becomes (10, 10), so anchor 8 gives (100 - 10, 20 -
    // 10) = (90, 10).
    child.place_in_parent_xy(8, 0, 0);
    expect_vec(child.get_transform(false).position, 90, 10);
}

TEST(kxGuiElement, PlaceWithOtherAnchorsAndRelativeOffsets) {
    kxGuiElement parent, child;
    parent.set_size(kxVector2(100, 40));
    child.set_size(kxVector2(10, 20));
    parent.add_child(&child);
    // the child's top-left on the parent's centre
    child.place_in_parent_anchors(4, 0, kxVector2(1, 2));
    expect_vec(child.get_transform(false).position, 6, 12);
    // offset = a fraction of the own size
    child.place_in_parent_relative_xy(0, 0.5f, -1.0f);
    expect_vec(child.get_transform(false).position, -45 + 5, -10 - 20);
    child.place_in_parent_relative(4, kxVector2(1.0f, 0.0f));
    expect_vec(child.get_transform(false).position, 10, 0);
}

TEST(kxGuiElement, PlacementWithoutParentDoesNothing) {
    kxGuiElement e;
    e.set_size(kxVector2(10, 10));
    e.set_local_position(kxVector2(7, 8));
    // With no parent, both placement calls return without moving the element from (7, 8).
    e.place_in_parent_xy(0, 1, 1);
    e.place_in_parent_relative_xy(8, 1, 1);
    expect_vec(e.get_transform(false).position, 7, 8);
}

TEST(kxGuiElement, PlaceNextToAnotherElement) {
    kxGuiElement parent, a, b;
    parent.add_child(&a);
    parent.add_child(&b);
    a.set_size(kxVector2(20, 10));
    a.set_local_position(kxVector2(100, 50));
    b.set_size(kxVector2(6, 4));
    // anchor 5: b's middle-left on a's middle-right
    b.place_next_to(a, 5, kxVector2(0, 0));
    expect_vec(b.get_anchor_point(3, false), 110, 50);
    // anchor 4 centres it, plus an offset
    b.place_next_to_xy(a, 4, 2, 3);
    // Anchor 4 centres b on a, then (2, 3) is added: (102, 53).
    expect_vec(b.get_transform(false).position, 102, 53);
    // anchor 7: b's top-centre under a's bottom-centre, offset by half its own height
    b.place_next_to_relative_xy(a, 7, 0, 0.5f);
    // a's bottom is at 55, and half of b's height of 4 adds 2, giving 57.
    expect_vec(b.get_anchor_point(1, false), 100, 57);
    b.place_next_to_relative(a, 1, kxVector2(0, 0));
    // Anchor 1 puts b's bottom-centre on a's top-centre at y 50 - 5 = 45.
    expect_vec(b.get_anchor_point(7, false), 100, 45);
}

TEST(kxGuiElement, SetPositionAndBoxes) {
    kxGuiElement e;
    e.set_size(kxVector2(10, 6));
    e.set_scale(kxVector2(2, 1));
    // Anchor 0 puts the top-left at the given point. The scaled size is 20x6, so the centre is at
    // (10, 3).
    e.set_position(kxVector2(0, 0), 0);
    expect_vec(e.get_transform(false).position, 10, 3);
    const kxRect box = e.get_box(false);
    EXPECT_EQ(box, kxRect(0, 0, 20, 6));
    expect_vec(e.get_anchor_point(8, false), 20, 6);
    expect_vec(e.get_scaled_size(false), 20, 6);
    // The new scale is the target size divided by the unscaled size: 5/10 and 12/6.
    e.scale_to_size(kxVector2(5, 12));
    expect_vec(e.get_transform(false).scale, 0.5f, 2.0f);
    // an element without a size keeps its scale instead of dividing by zero
    kxGuiElement empty;
    empty.scale_to_size(kxVector2(5, 5));
    expect_vec(empty.get_transform(false).scale, 1, 1);
}

TEST(kxGuiElement, ChildListKeepsOrderBeyondItsInlineRoom) {
    kxGuiElement parent, other;
    kxGuiElement kids[17];
    // Seventeen children must keep their insertion order, and an index past the end returns null.
    for (kxGuiElement& k : kids) parent.add_child(&k);
    ASSERT_EQ(parent.get_child_count(), 17);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(parent.get_child(i), &kids[i]);
    EXPECT_EQ(parent.get_child(17), nullptr);

    // adding to another parent takes it out of the first
    other.add_child(&kids[3]);
    EXPECT_EQ(parent.get_child_count(), 16);
    EXPECT_EQ(parent.get_child(3), &kids[4]);
    EXPECT_EQ(kids[3].get_parent(), &other);

    // adding a child again moves it to the end
    parent.add_child(&kids[0]);
    EXPECT_EQ(parent.get_child(0), &kids[1]);
    EXPECT_EQ(parent.get_child(15), &kids[0]);

    kids[5].remove_from_parent();
    EXPECT_EQ(kids[5].get_parent(), nullptr);
    EXPECT_EQ(parent.get_child_count(), 15);
    // A second call, with no parent left, must not change anything.
    kids[5].remove_from_parent();  // no parent: nothing
}

TEST(kxGuiElement, AddChildFront) {
    kxGuiElement parent, a, b, c;
    parent.add_child(&a);
    parent.add_child(&b);
    parent.add_child_front(&c);
    ASSERT_EQ(parent.get_child_count(), 3);
    EXPECT_EQ(parent.get_child(0), &c);
    EXPECT_EQ(parent.get_child(1), &a);
    EXPECT_EQ(parent.get_child(2), &b);
    // Calling add_child_front on a child already in the list moves it to index 0 and keeps the
    // others in their order.
    parent.add_child_front(&b);
    EXPECT_EQ(parent.get_child(0), &b);
    EXPECT_EQ(parent.get_child(1), &c);
    EXPECT_EQ(parent.get_child(2), &a);
    EXPECT_EQ(b.get_parent(), &parent);
}

// Records the calls it receives, to see the order in which the tree passes them on.
struct Probe : kxGuiElement {
    std::string* log;
    char id;
    Probe(std::string* l, char c) : log(l), id(c) {}
    void update() override {
        *log += 'u';
        *log += id;
        kxGuiElement::update();
    }
    void draw() override {
        *log += 'd';
        *log += id;
        kxGuiElement::draw();
    }
};

TEST(kxGuiElement, UpdateAndDrawVisitChildrenInListOrder) {
    std::string log;
    kxGuiElement root;
    Probe a(&log, 'a'), b(&log, 'b'), c(&log, 'c');
    root.add_child(&a);
    root.add_child(&b);
    a.add_child(&c);
    root.update();
    root.draw();
    // Both passes go depth-first in list order: a, then a's child c, then b.
    EXPECT_EQ(log, "uaucubdadcdb");
}

TEST(kxGuiElement, RecursiveSettingsReachTheWholeSubtree) {
    kxGuiElement root, mid, leaf;
    root.add_child(&mid);
    mid.add_child(&leaf);
    auto* batcher = reinterpret_cast<kxBasicBatcher*>(&root);  // only compared, never used
    root.set_batcher(batcher, true);
    // The true flag reaches the whole subtree. The false call that follows changes only mid, so
    // the leaf keeps 3.
    root.set_pixel_snap(3, true);
    mid.set_pixel_snap(2, false);
    EXPECT_EQ(leaf.get_batcher(), batcher);
    EXPECT_EQ(leaf.get_pixel_snap(), 3);
    EXPECT_EQ(mid.get_pixel_snap(), 2);
    // A non-recursive reset to null clears only the root, and mid keeps the batcher.
    root.set_batcher(nullptr, false);
    EXPECT_EQ(root.get_batcher(), nullptr);
    EXPECT_EQ(mid.get_batcher(), batcher);
}

}  // namespace
