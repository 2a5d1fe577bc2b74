// Hit bodies (masks, riders, attachments, mass), their stats record, shadow areas and strips.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitCable.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitLadder.h"
#include "minigames/physics/kxHitShadow.h"
#include "minigames/physics/kxShadowSprite.h"
#include "render/kxSpriteData.h"
#include "support/kxFixedShorthands.h"
#include "support/kxHitSpaceFixture.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// Argument order is width, height, mass, collision type, collision flags; the test helper turns
// them into a kxHitBodyStats.
kxHitBodyStats stats(int w, int h, int mass, int type, int flags) {
    return kxtest::hit_body_stats(w, h, mass, type, flags);
}

// A body of the given box.
void place(kxHitBody& b, const kxFixedBox& where, int mass = 1) {
    // Init sets the box to (0, 0, 1, 1) from the stats, so the box is written after init; type 1
    // and flags 1 let two placed bodies collide with each other.
    b.init(stats(1, 1, mass, 1, 1));
    b.box = where;
}

}  // namespace

TEST(kxHitBody, InitFromStats) {
    kxHitBody b;
    // Attachment kind and side 2 are changed before init, so the checks below show that init puts
    // the body back in the air with all four sides solid and not second.
    b.attachment_kind = 3;
    b.sides[2] = 0;
    // With flags 17, the test expects both collides_with_edges and has_flag4 to be true. A fresh
    // body also has id -1 and no attached object.
    b.init(stats(10, 20, 2, 4, 17));
    EXPECT_EQ(b.get_box(), box(0, 0, 10, 20));
    EXPECT_EQ(b.get_mass(), kxFixed::from_int(2));
    EXPECT_EQ(b.get_collision_type(), 4);
    EXPECT_TRUE(b.collides_with_edges());
    EXPECT_TRUE(b.has_flag4());
    EXPECT_TRUE(b.is_in_air());
    EXPECT_EQ(b.get_attached_object(), nullptr);
    for (int side = 0; side < 4; ++side) EXPECT_TRUE(b.is_side_solid(side) && !b.is_side_second(side));
    EXPECT_EQ(b.get_type(), kxHitObject::TYPE_BODY);
    EXPECT_EQ(b.get_id(), -1);
}

// Each row is checked in both directions, so the result must not depend on which body asks. Every
// row also fits a rule where each body's flags share a bit with the other's type. For example, in
// row {6, 3, 2, 4}, 3 & 2 and 4 & 6 are both nonzero. A type of 0 matches nothing.
TEST(kxHitBody, CanCollideTable) {
    struct Row {
        int type_a, flags_a, type_b, flags_b;
        int ignore;  // 0 none, 1 a ignores b, 2 b ignores a
        bool expected;
    };
    const Row rows[] = {
        {1, 1, 1, 1, 0, true},   {1, 2, 1, 1, 0, false}, {1, 1, 1, 2, 0, false}, {1, 2, 3, 3, 0, true},
        {1, 1, 1, 1, 1, false},  {1, 1, 1, 1, 2, false}, {0, 0, 1, 1, 0, false}, {6, 3, 2, 4, 0, true},
    };
    for (const Row& r : rows) {
        kxHitBody a, b;
        a.init(stats(1, 1, 1, r.type_a, r.flags_a));
        b.init(stats(1, 1, 1, r.type_b, r.flags_b));
        // Only one side records the ignore, yet row 5 and row 6 expect both directions to refuse
        // the collision.
        if (r.ignore == 1) a.add_ignored(&b);
        if (r.ignore == 2) b.add_ignored(&a);
        EXPECT_EQ(a.can_collide(b), r.expected) << r.type_a << "/" << r.flags_a << " " << r.type_b << "/" << r.flags_b;
        EXPECT_EQ(b.can_collide(a), r.expected);
    }
    kxHitBody self;
    self.init(stats(1, 1, 1, 1, 1));
    // A body never collides with itself, even when its type and flags match.
    EXPECT_FALSE(self.can_collide(self));
}

TEST(kxHitBody, IgnoreListHoldsEightAndShiftsOnRemove) {
    kxHitBody a, others[9];
    a.init(stats(1, 1, 1, 1, 1));
    for (kxHitBody& o : others) {
        o.init(stats(1, 1, 1, 1, 1));
        a.add_ignored(&o);
    }
    // The list holds at most eight entries, so the ninth add_ignored is dropped, and others[8] can
    // still collide.
    EXPECT_EQ(a.ignored_count, 8);
    EXPECT_TRUE(a.can_collide(others[8]));
    // Removing from the middle shifts the later entries down one slot, which keeps the list
    // packed: others[3] moves from slot 3 into slot 2.
    a.remove_ignored(&others[2]);
    EXPECT_EQ(a.ignored_count, 7);
    EXPECT_EQ(a.ignored[2], &others[3]);
    EXPECT_TRUE(a.can_collide(others[2]));
    a.clear_ignored();
    EXPECT_TRUE(a.can_collide(others[0]));
}

// The kind is chosen from which side of the carrier the rider's box touches. In every row the
// boxes share an edge and overlap on the other axis.
TEST(kxHitBody, AttachBodyKindByRelativePosition) {
    struct Row {
        kxFixedBox rider;
        int kind;
    };
    // the carrier is (0, 0)-(10, 10)
    const Row rows[] = {
        {box(2, -5, 8, 0), kxHitBody::ATTACH_STAND},   // on top
        {box(2, 10, 8, 15), kxHitBody::ATTACH_BELOW},  // underneath
        {box(10, 2, 15, 8), kxHitBody::ATTACH_LEFT},   // the carrier on the rider's left
        {box(-5, 2, 0, 8), kxHitBody::ATTACH_RIGHT},   // the carrier on the rider's right
    };
    for (const Row& r : rows) {
        kxHitBody carrier, rider;
        place(carrier, box(0, 0, 10, 10));
        place(rider, r.rider);
        rider.attach_body(&carrier);
        EXPECT_EQ(rider.get_attachment_kind(), r.kind) << r.rider;
        EXPECT_EQ(rider.get_attached_body(), &carrier);
        EXPECT_EQ(rider.get_attached_edge(), nullptr);
        EXPECT_EQ(rider.get_attached_type(), kxHitObject::TYPE_BODY);
        // Attaching also registers the rider on the carrier, so the link is kept on both sides.
        EXPECT_TRUE(carrier.is_rider(&rider));
    }
}

TEST(kxHitBody, NinthRiderIsRefusedAndDetachMovesLaterRidersUp) {
    kxHitBody carrier, riders[9];
    // Each rider's bottom at y 10 touches the carrier's top, so every rider attaches as a stander,
    // until the carrier's eight slots are full.
    place(carrier, box(0, 10, 100, 20));
    for (kxHitBody& r : riders) {
        place(r, box(0, 0, 10, 10));
        r.attach_body(&carrier);
    }
    // The ninth attach_body is refused, and that rider stays in the air.
    EXPECT_EQ(carrier.get_rider_count(), 8);
    EXPECT_TRUE(riders[8].is_in_air());
    EXPECT_FALSE(carrier.is_rider(&riders[8]));

    // Detaching riders[1] closes the gap: riders[2] moves into slot 1 and riders[7] into slot 6,
    // leaving seven riders.
    riders[1].detach();
    EXPECT_TRUE(riders[1].is_in_air());
    EXPECT_EQ(carrier.get_rider_count(), 7);
    EXPECT_EQ(carrier.get_rider(1), &riders[2]);
    EXPECT_EQ(carrier.get_rider(6), &riders[7]);

    kxHitBody* list[8];
    int count = 5;
    // collect_riders appends after the count already in the list and stops at the capacity 8. With
    // count 5, only three of the seven riders fit: riders[0], riders[2] and riders[3] go into
    // slots 5 to 7.
    carrier.collect_riders(list, count, 8);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(list[5], &riders[0]);
    EXPECT_EQ(list[7], &riders[3]);

    // re-attaching to something else leaves the old carrier first
    riders[0].attach_body(&riders[9 - 1]);
    EXPECT_FALSE(carrier.is_rider(&riders[0]));

    // Only riders[3] is given this kind, because all the others attached as standers. Removing it
    // leaves five riders.
    riders[3].attachment_kind = kxHitBody::ATTACH_LEFT;
    carrier.detach_riders_of_kind(kxHitBody::ATTACH_LEFT);
    EXPECT_FALSE(carrier.is_rider(&riders[3]));
    EXPECT_TRUE(riders[3].is_in_air());
    EXPECT_EQ(carrier.get_rider_count(), 5);
    carrier.detach_riders();
    EXPECT_EQ(carrier.get_rider_count(), 0);
    EXPECT_TRUE(riders[2].is_in_air());
    EXPECT_EQ(riders[2].get_attached_object(), nullptr);
}

TEST(kxHitBody, TotalMassAndScaleByMass) {
    kxHitBody bottom, middle, top;
    place(bottom, box(0, 20, 10, 30));
    place(middle, box(0, 10, 10, 20));
    place(top, box(0, 0, 10, 10));
    middle.attach_body(&bottom);
    top.attach_body(&middle);
    // Each placed body has mass 1, so the total counts the body and everything stacked on it: the
    // bottom carries 3 and the middle carries 2.
    EXPECT_EQ(bottom.get_total_mass(), kxFixed::from_int(3));
    EXPECT_EQ(middle.get_total_mass(), kxFixed::from_int(2));

    // x always, y only upward
    EXPECT_EQ(bottom.scale_by_mass(kxFixedVector2(raw(9000), raw(-9000))), kxFixedVector2(raw(3000), raw(-3000)));
    // Dividing by the bottom's total mass 3 turns 9000 into 3000. A downward (positive) y of 9000
    // is left unchanged. The top body has total mass 1, so its vector comes back as it went in.
    EXPECT_EQ(bottom.scale_by_mass(kxFixedVector2(raw(-9000), raw(9000))), kxFixedVector2(raw(-3000), raw(9000)));
    EXPECT_EQ(top.scale_by_mass(kxFixedVector2(raw(9000), raw(-9000))), kxFixedVector2(raw(9000), raw(-9000)));

    // riders that ring round each other do not count for ever
    kxHitBody p, q;
    place(p, box(0, 0, 10, 10));
    place(q, box(0, 10, 10, 20));
    p.attach_body(&q);
    // Appending q by hand makes q ride p while p rides q. The test only needs get_total_mass to
    // return a positive value instead of looping without end.
    p.riders[p.rider_count++] = &q;  // hand-made ring
    EXPECT_GT(q.get_total_mass().value, 0);
}

TEST(kxHitBody, AttachEdgeKindFollowsDirection) {
    struct Row {
        kxFixedVector2 a, b;
        int kind;
    };
    // The expected kinds are: 1 for a floor running toward +x (the sloped row too), 2 for a
    // ceiling running toward -x, 3 for an edge running down, and 4 for an edge running up. A
    // zero-length edge gives 0.
    const Row rows[] = {
        {pt(0, 100), pt(64, 100), 1}, {pt(64, 0), pt(0, 0), 2}, {pt(10, 0), pt(10, 50), 3}, {pt(10, 50), pt(10, 0), 4},
        {pt(0, 10), pt(64, 30), 1},   {pt(5, 5), pt(5, 5), 0},
    };
    for (const Row& r : rows) {
        kxHitEdge e(r.a, r.b);
        kxHitBody b;
        place(b, box(0, 0, 10, 10));
        b.attach_edge(&e);
        EXPECT_EQ(b.get_attachment_kind(), r.kind);
        // When the kind comes out as 0, no edge is kept attached.
        EXPECT_EQ(b.get_attached_edge(), r.kind ? &e : nullptr);
    }
    kxHitLadder ladder(box(0, 0, 16, 32));
    kxHitCable cable(pt(0, 0), pt(32, 0));
    kxHitBody b;
    place(b, box(0, 0, 10, 10));
    b.attach_ladder(&ladder);
    EXPECT_TRUE(b.is_on_ladder());
    EXPECT_EQ(b.get_attached_ladder(), &ladder);
    // Attaching to the cable replaces the ladder, so a body holds one attachment at a time.
    b.attach_cable(&cable);
    EXPECT_TRUE(b.is_on_cable());
    EXPECT_EQ(b.get_attached_cable(), &cable);
    EXPECT_EQ(b.get_attached_ladder(), nullptr);
}

TEST(kxHitBody, UpdateAttachmentOnEdges) {
    kxHitEdge left(pt(0, 100), pt(64, 100));
    kxHitEdge right(pt(64, 100), pt(128, 100));
    // Linking gives the left floor a neighbour at x 64, so update_attachment can hand the body
    // across the joint instead of dropping it.
    left.link(right);
    kxHitBody b;
    place(b, box(20, 90, 40, 100));
    b.attach_edge(&left);
    b.update_attachment();
    EXPECT_EQ(b.get_attached_edge(), &left);
    b.move_x(kxFixed::from_int(35));  // centre at 65: past the joint
    b.update_attachment();
    EXPECT_EQ(b.get_attached_edge(), &right);
    EXPECT_TRUE(b.is_standing());
    b.move_x(kxFixed::from_int(73));  // left side at 128: walked off the far end
    b.update_attachment();
    EXPECT_TRUE(b.is_in_air());
}

TEST(kxHitBody, UpdateAttachmentOnBodiesCablesAndLadders) {
    struct Row {
        int kind;
        kxFixedBox rider;
        bool stays;
    };
    // the carrier is (0, 0)-(10, 10); kinds 1 and 2 need strict x overlap, 3 and 4 strict y
    const Row rows[] = {
        {1, box(9, -5, 19, 0), true},  {1, box(10, -5, 20, 0), false}, {2, box(-9, 10, 1, 20), true},
        {2, box(-10, 10, 0, 20), false}, {3, box(10, 9, 20, 19), true}, {3, box(10, 10, 20, 20), false},
        {4, box(-10, -9, 0, 1), true},   {4, box(-10, -10, 0, 0), false},
    };
    for (const Row& r : rows) {
        kxHitBody carrier, rider;
        place(carrier, box(0, 0, 10, 10));
        place(rider, box(0, 0, 1, 1));
        rider.attach_body(&carrier);
        // The kind and box are set by hand after attaching, so update_attachment is tested only on
        // the overlap rule for that kind. For example, a kind 1 rider at x 9..19 shares one unit
        // with the carrier's 0..10 and stays, while at x 10..20 it only touches and drops.
        rider.attachment_kind = r.kind;
        rider.box = r.rider;
        rider.update_attachment();
        EXPECT_EQ(rider.get_attached_body() == &carrier, r.stays) << "kind " << r.kind << " " << r.rider;
        EXPECT_EQ(carrier.is_rider(&rider), r.stays);
    }

    // a cable holds while the top-centre lies within its ends, both included
    kxHitCable cable(pt(0, 0), pt(32, 0));
    const int centres[] = {0, 32, -1, 33};
    for (int cx : centres) {
        kxHitBody b;
        place(b, box(cx * 1000 - 5000, 0, cx * 1000 + 5000, 10));
        // The box from place is replaced in raw units, at 1000 per unit. This gives a 10-unit-wide
        // box centred on cx with its top at y 0, so the top-centre is (cx, 0).
        b.box = kxFixedBox(kxFixedVector2(raw(cx * 1000 - 5000), raw(0)), kxFixedVector2(raw(cx * 1000 + 5000), raw(10000)));
        b.attach_cable(&cable);
        b.update_attachment();
        EXPECT_EQ(b.is_on_cable(), cx >= 0 && cx <= 32) << cx;
    }

    // The body lies at (100, 100), far outside the ladder's box, and the ladder is still kept
    // after update_attachment.
    kxHitLadder ladder(box(0, 0, 16, 32));
    kxHitBody b;
    place(b, box(100, 100, 110, 110));
    b.attach_ladder(&ladder);
    b.update_attachment();
    EXPECT_EQ(b.get_attached_ladder(), &ladder);
}

TEST(kxHitBody, SideSegmentsRunClockwiseAndSizeKeepsAnchor) {
    kxHitBody b;
    place(b, box(0, 0, 10, 20));
    // Sides run clockwise in screen coordinates: right edge downward, bottom leftward, left edge
    // upward, top rightward.
    const kxFixedVector2 expected[4][2] = {
        {pt(10, 0), pt(10, 20)}, {pt(10, 20), pt(0, 20)}, {pt(0, 20), pt(0, 0)}, {pt(0, 0), pt(10, 0)}};
    for (int side = 0; side < 4; ++side) {
        kxFixedVector2 from, to;
        b.get_side_segment(side, from, to);
        EXPECT_EQ(from, expected[side][0]);
        EXPECT_EQ(to, expected[side][1]);
    }
    b.set_side_second(1);
    b.set_side_open(3);
    EXPECT_TRUE(b.is_side_second(1));
    EXPECT_FALSE(b.is_side_solid(3));

    // With anchor 7 the new size 6 by 10 is laid around the old bottom-centre (5, 20): x runs from
    // 5 - 3 to 5 + 3 and y from 20 - 10 to 20.
    b.set_size_anchored(pt(6, 10), 7);  // bottom-centre (5, 20) stays
    EXPECT_EQ(b.get_box(), box(2, 10, 8, 20));
    // Anchor 0 puts the top-left corner at the given point, keeping the size 6 by 10.
    b.set_anchored_position(pt(50, 50), 0);
    EXPECT_EQ(b.get_box(), box(50, 50, 56, 60));
    // Axis 1 is y: 50..60 becomes 45..55, and move(1, 1) then shifts both axes, giving (51,
    // 46)-(57, 56).
    b.move_axis(1, kxFixed::from_int(-5));
    b.move(kxFixed::from_int(1), kxFixed::from_int(1));
    EXPECT_EQ(b.get_box(), box(51, 46, 57, 56));
}

TEST(kxHitBodyStats, XmlWithAndWithoutCollision) {
    struct Row {
        const char* xml;
        int type, flags;
    };
    const Row rows[] = {
        {"<o><stats w=\"12.5\" h=\"30\" mass=\"2\"/><collision type=\"2\" flags=\"3\"/></o>", 2, 3},
        {"<o><stats w=\"12.5\" h=\"30\" mass=\"2\"/></o>", 0, 0},
    };
    for (const Row& r : rows) {
        kxXmlDocument doc;
        doc.read_text(r.xml, strlen(r.xml));
        kxHitBodyStats s;
        s.read_xml(doc.get_root());
        // Attributes are read as decimals into raw fixed values at 1000 per unit, so "12.5" gives
        // 12500.
        EXPECT_EQ(s.w, raw(12500));
        EXPECT_EQ(s.h, raw(30000));
        EXPECT_EQ(s.mass, raw(2000));
        // Without a collision element, type and flags fall to 0. A body of type 0 collides with
        // nothing, even with a copy of itself.
        EXPECT_EQ(s.type, r.type);
        EXPECT_EQ(s.flags, r.flags);
        kxHitBody a, b;
        a.init(s);
        b.init(s);
        EXPECT_EQ(a.can_collide(b), r.type != 0) << "without collision a body collides with nothing";
    }

    const char* xml = "<o><collision type=\"2\" flags=\"3\"/></o>";
    kxXmlDocument doc;
    doc.read_text(xml, strlen(xml));
    kxHitBodyStats s = stats(1, 2, 3, 4, 5);
    const std::string out = kxtest::capture_stdout([&] { s.read_xml(doc.get_root()); });
    // A missing stats element prints one error line and returns, leaving the earlier values in
    // place, such as type 4.
    EXPECT_EQ(out, "ERROR kxHitBodyStats: missing element stats\n");
    EXPECT_EQ(s.type, 4);
    s.set_defaults();
    EXPECT_EQ(s.w, raw(0));
    EXPECT_EQ(s.flags, 0);
}

TEST(kxHitBodyStats, BinaryRoundTrip) {
    kxtest::TempDir dir;
    const std::string path = dir.file("stats.bin");
    kxHitBodyStats s = stats(12, 30, 2, 6, 9);
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(path.c_str()));
        s.serialize(file);
        ASSERT_TRUE(file.close());
    }
    // Five fields written into 20 bytes means 4 bytes per field.
    EXPECT_EQ(kxtest::read_file(path).size(), 20u);
    kxHitBodyStats back;
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(path.c_str()));
    // The same serialize call writes or reads depending on how the file was opened.
    back.serialize(file);
    file.close();
    EXPECT_EQ(back.w, s.w);
    EXPECT_EQ(back.h, s.h);
    EXPECT_EQ(back.mass, s.mass);
    EXPECT_EQ(back.type, 6);
    EXPECT_EQ(back.flags, 9);
}

TEST(kxHitShadow, ConstructAndPlace) {
    kxSpriteData data;
    kxHitShadow shadow(kxFixed::from_int(20), kxFixed::from_int(8), kxFixed::from_int(10), &data, kxColor(10, 20, 30, 40));
    EXPECT_EQ(shadow.get_type(), kxHitObject::TYPE_SHADOW);
    EXPECT_EQ(shadow.part_count, 0);
    // part_count is 0, yet slot 7 already carries the sprite data and the colour.
    EXPECT_EQ(shadow.parts[7].sprite_data, &data);
    EXPECT_EQ(shadow.parts[7].color, kxColor(10, 20, 30, 40));
    // The expected values fit a half-extent of 10 against another of 10. The hypotenuse is 14.142,
    // the cone is twice atan(10 / 10), which is pi/2, and it starts a quarter pi before 3pi/2. The
    // radius adds 128 to the hypotenuse, and half_height is 8 / 2.
    EXPECT_NEAR(shadow.start_angle, 4.712389f - 0.785398f, 1e-5);
    EXPECT_NEAR(shadow.cone_angle, 1.570796f, 1e-5);
    EXPECT_NEAR(shadow.radius, 14.142136f + 128.0f, 1e-4);
    EXPECT_FLOAT_EQ(shadow.half_height, 4.0f);

    shadow.part_count = 3;
    // place clears the parts and returns the bottom-centre of the new area: (20, 50) for area (10,
    // 30)-(30, 50).
    const kxFixedVector2 foot = shadow.place(box(10, 20, 30, 40));
    EXPECT_EQ(shadow.part_count, 0);
    EXPECT_EQ(shadow.area, box(10, 30, 30, 50));
    EXPECT_EQ(foot, pt(20, 50));
    // Overlap is strict. A box sharing one unit at (29, 49) counts, but one whose left side lies
    // on x 30 does not.
    EXPECT_TRUE(shadow.overlaps(box(29, 49, 40, 60)));
    EXPECT_FALSE(shadow.overlaps(box(30, 30, 40, 60)));

    // a zero depth and width still gives defined angles
    kxHitShadow flat(kxFixed(), kxFixed(), kxFixed(), nullptr, kxColor::black);
    // With zero sizes the cone comes out as exactly 0, not an undefined angle.
    EXPECT_FLOAT_EQ(flat.cone_angle, 0.0f);
}

TEST(kxShadowSprite, QuadMapsTheSliceOfTheRates) {
    kxSpriteData data;
    data.uvs[0] = kxTexCoord(1000, 2000);  // top-left
    data.uvs[1] = kxTexCoord(1000, 6000);  // bottom-left
    data.uvs[2] = kxTexCoord(9000, 6000);
    data.uvs[3] = kxTexCoord(9000, 2000);  // top-right
    kxShadowSprite s;
    s.sprite_data = &data;
    s.left_position = kxVector2(0.0f, 10.0f);
    s.right_position = kxVector2(40.0f, 20.0f);
    s.left_half_depth = 2.0f;
    s.right_half_depth = 4.0f;

    struct Row {
        float left, right;
        uint16_t u0, u1;
    };
    // u runs from uvs[0].u 1000 to uvs[3].u 9000 by the rate. For example, rate 0.25 gives 1000 +
    // 0.25 * 8000 = 3000, and rate 0.5 gives 5000.
    const Row rows[] = {{0.0f, 1.0f, 1000, 9000}, {0.25f, 0.5f, 3000, 5000}};
    for (const Row& r : rows) {
        s.left_rate = r.left;
        s.right_rate = r.right;
        kxVector2 p[4];
        kxTexCoord t[4];
        s.get_quad(p, t);
        // Each end is split vertically by its half depth: the left end at y 10 with 2 gives 8 and
        // 12, and the right end at y 20 with 4 gives 16 and 24. The corners are listed top-left,
        // bottom-left, bottom-right, top-right.
        EXPECT_EQ(p[0], kxVector2(0.0f, 8.0f));
        EXPECT_EQ(p[1], kxVector2(0.0f, 12.0f));
        EXPECT_EQ(p[2], kxVector2(40.0f, 24.0f));
        EXPECT_EQ(p[3], kxVector2(40.0f, 16.0f));
        EXPECT_EQ(t[0], kxTexCoord(r.u0, 2000));
        EXPECT_EQ(t[1], kxTexCoord(r.u0, 6000));
        EXPECT_EQ(t[2], kxTexCoord(r.u1, 6000));
        EXPECT_EQ(t[3], kxTexCoord(r.u1, 2000));
    }

    // turned in the atlas: the length runs along v
    data.rotated = true;
    data.uvs[0] = kxTexCoord(500, 1000);
    data.uvs[1] = kxTexCoord(700, 1000);
    data.uvs[3] = kxTexCoord(500, 9000);
    for (const Row& r : rows) {
        s.left_rate = r.left;
        s.right_rate = r.right;
        kxVector2 p[4];
        kxTexCoord t[4];
        s.get_quad(p, t);
        EXPECT_EQ(t[0], kxTexCoord(500, r.u0));
        EXPECT_EQ(t[1], kxTexCoord(700, r.u0));
        EXPECT_EQ(t[2], kxTexCoord(700, r.u1));
        EXPECT_EQ(t[3], kxTexCoord(500, r.u1));
    }
}

TEST(kxShadowSprite, IntersectsCentreResetAndPrint) {
    kxShadowSprite s;
    s.left_position = kxVector2(0.0f, 10.0f);
    s.right_position = kxVector2(40.0f, 10.0f);
    // half depths 0: a line, still met by a rectangle across it
    EXPECT_TRUE(s.intersects(kxRect(10.0f, 5.0f, 4.0f, 10.0f)));
    EXPECT_FALSE(s.intersects(kxRect(10.0f, 11.0f, 4.0f, 10.0f)));
    // A rectangle that only touches either end at x 40 or x 0 does not intersect.
    EXPECT_FALSE(s.intersects(kxRect(40.0f, 5.0f, 4.0f, 10.0f)));
    EXPECT_FALSE(s.intersects(kxRect(-4.0f, 5.0f, 4.0f, 10.0f)));
    // 9.98 in float lies just below, and the fixed conversion truncates
    EXPECT_EQ(s.get_centre(), kxFixedVector2(raw(20000), raw(9979)));

    kxSpriteData data;
    data.set_name("shadow_cone");
    s.sprite_data = &data;
    s.left_rate = 0.25f;
    s.right_rate = 0.5f;
    s.left_half_depth = 1.5f;
    s.color = kxColor(1, 2, 3, 4);
    kxShadowSprite copy;
    copy.copy(s);
    // reset puts the colour back to half-transparent black and drops the sprite data, but leaves
    // positions and rates as copied.
    copy.reset();
    EXPECT_EQ(copy.color, kxColor(0, 0, 0, 128));
    EXPECT_EQ(copy.sprite_data, nullptr);
    EXPECT_EQ(copy.left_position, s.left_position);
    EXPECT_FLOAT_EQ(copy.right_rate, 0.5f);

    std::ostringstream out;
    s.print(out);
    EXPECT_EQ(out.str(),
              "kxShadowSprite(\n"
              "\tleft position: (0, 10)\n"
              "\tright position: (40, 10)\n"
              "\tleft rate: 0.25\n"
              "\tright rate: 0.5\n"
              "\tleft half depth: 1.5\n"
              "\tright half depth: 0\n"
              "\tcolor: rgba(1, 2, 3, 4)\n"
              "\tdata name: shadow_cone\n");
    std::ostringstream plain;
    copy.print(plain);
    // The data name line is printed only when sprite data is set.
    EXPECT_EQ(plain.str().find("data name"), std::string::npos);
}
