/*
 * Checks the plan-view shadow part: a box at height z with a type, where -1 is a whole rectangle,
 * 0 and 2 are the two triangular halves of a square cut along the diagonal from top-right to
 * bottom-left, and 1 and 3 are cut along the other diagonal. Table tests cover subtraction,
 * cropping, areas, overlap and collision tests against boxes and slanted iso boxes, splitting an
 * iso footprint into parts, clipping iso moves, printed errors, ordering and edge positions.
 * Operations append their pieces to kxCollisionShadowpartArray lists, whose capacity bounds how
 * many are kept.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "collision/kxCollisionShadowpart.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxRandom.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// Builds a part at z 0 from its top-left and bottom-right corners; the default type of -1 is a
// whole rectangle.
kxCollisionShadowpart part(int x0, int y0, int x1, int y1, int type = -1) {
    return kxCollisionShadowpart(box(x0, y0, x1, y1), fx(0), type);
}
// An iso box from its top-left position and its width and height; the cases below show its sides
// slanting one unit left for each unit down.
kxFixedIsoBox iso(int x, int y, int w, int h) { return kxFixedIsoBox(kxFixedVector2(x, y), kxFixedVector2(w, h)); }

struct Piece {
    kxFixedBox b;
    int type;
};

// Pieces are compared position by position, so each test also fixes the order in which an
// operation emits them.
void expect_pieces(const kxCollisionShadowpartList& got, const std::vector<Piece>& want, const std::string& what) {
    ASSERT_EQ(got.get_count(), static_cast<int>(want.size())) << what;
    for (int i = 0; i < got.get_count(); ++i) {
        EXPECT_EQ(got[i].box, want[i].b) << what << " piece " << i;
        EXPECT_EQ(got[i].type, want[i].type) << what << " piece " << i;
    }
}

// cutter.subtract(x, out) appends what is left of x outside the cutter's solid area. In "corner
// overlap" the band above the cutter, (0,0)-(10,5), comes first, then the strip beside it. A half
// cutter turns the covered square into its opposite half: type 0 leaves type 2, and type 2 leaves
// type 0.
TEST(kxCollisionShadowpart, SubtractKeepsWhatTheCutterLeavesInOrder) {
    const struct {
        const char* what;
        kxCollisionShadowpart cutter;
        kxCollisionShadowpart x;
        std::vector<Piece> want;
    } cases[] = {
        {"corner overlap", part(5, 5, 15, 15), part(0, 0, 10, 10), {{box(0, 0, 10, 5), -1}, {box(0, 5, 5, 10), -1}}},
        {"shared edge", part(10, 0, 20, 10), part(0, 0, 10, 10), {{box(0, 0, 10, 10), -1}}},
        {"apart", part(30, 30, 40, 40), part(0, 0, 10, 10, 2), {{box(0, 0, 10, 10), 2}}},
        {"covered", part(-5, -5, 15, 15), part(0, 0, 10, 10), {}},
        // bands above and below, then the sides beside
        {"ring",
         part(2, 2, 8, 8),
         part(0, 0, 10, 10),
         {{box(0, 0, 10, 2), -1}, {box(0, 8, 10, 10), -1}, {box(0, 2, 2, 8), -1}, {box(8, 2, 10, 8), -1}}},
        // a half cutter leaves the other half of the overlap
        {"half cutter", part(0, 0, 10, 10, 0), part(-5, 0, 10, 10), {{box(-5, 0, 0, 10), -1}, {box(0, 0, 10, 10), 2}}},
        {"half cutter 2", part(0, 0, 10, 10, 2), part(0, 0, 10, 10), {{box(0, 0, 10, 10), 0}}},
        {"half cutter, corner", part(0, 0, 10, 10, 0), part(0, 0, 6, 6), {{box(4, 4, 6, 6), 2}, {box(0, 4, 4, 6), -1}, {box(0, 0, 6, 4), -1}}},
        // a half piece that a half cutter only partly covers is dropped
        {"half under half", part(0, 0, 10, 10, 0), part(4, 4, 10, 10, 2), {}},
    };
    for (const auto& c : cases) {
        kxCollisionShadowpartArray<256> out;
        c.cutter.subtract(c.x, out);
        expect_pieces(out, c.want, c.what);
    }
}

// The owner pointer serves only as a value to compare; the piece keeps x's receiver and z (7), not
// the cutter's.
TEST(kxCollisionShadowpart, PiecesTakeTheReceiverAndHeightOfThePartCut) {
    kxCollisionObject* const owner = reinterpret_cast<kxCollisionObject*>(0x1000);
    const kxCollisionShadowpart x(box(0, 0, 10, 10), fx(7), -1, owner);
    kxCollisionShadowpartArray<256> out;
    part(0, 0, 10, 10, 0).subtract(x, out);
    ASSERT_EQ(out.get_count(), 1);
    EXPECT_EQ(out[0].receiver, owner);
    EXPECT_EQ(out[0].z, fx(7));
}

// Cutting a whole part by a whole or half square (or a half square by a whole part) keeps
// exactly the area the cutter does not cover.
TEST(kxCollisionShadowpart, SubtractionKeepsTheUncoveredArea) {
    kxRandom random;
    random.reset();
    for (int i = 0; i < 400; ++i) {
        const int qx = random.get_int_range(0, 20), qy = random.get_int_range(0, 20), qs = random.get_int_range(1, 12);
        const int qtype = i % 3 == 0 ? -1 : (i % 3 == 1 ? 0 : 2);
        const kxCollisionShadowpart q = part(qx, qy, qx + qs, qy + qs, qtype);
        const int xx = random.get_int_range(0, 20), xy = random.get_int_range(0, 20);
        const int xw = random.get_int_range(1, 12), xh = random.get_int_range(1, 12);
        const kxCollisionShadowpart x = part(xx, xy, xx + xw, xy + xh);
        kxCollisionShadowpartArray<256> out;
        q.subtract(x, out);
        kxFixed kept;
        // Each kept piece must lie inside x and clear of q's solid area, and their total must
        // equal x's area less the overlap, so no area is lost or counted twice.
        for (const kxCollisionShadowpart& p : out) {
            kept += p.get_area();
            EXPECT_TRUE(x.box.contains_box(p.box)) << "case " << i;
            EXPECT_FALSE(q.overlaps(p)) << "case " << i << " piece " << p.box << " type " << p.type;
        }
        EXPECT_EQ(kept, x.get_area() - q.get_overlap_area(x.box)) << "case " << i << ": " << q.box << " type " << qtype
                                                                    << " cuts " << x.box;
        // a half square under a whole part
        const kxCollisionShadowpart h = part(xx, xy, xx + xw, xy + xw, i % 2 == 0 ? 0 : 2);
        // h uses xw for both sides because a half type needs a square box, as is_valid below
        // shows; w borrows q's position and takes xh as its height.
        const kxCollisionShadowpart w = part(qx, qy, qx + qs, qy + xh);
        kxCollisionShadowpartArray<256> rest;
        w.subtract(h, rest);
        kxFixed left;
        for (const kxCollisionShadowpart& p : rest) left += p.get_area();
        EXPECT_EQ(left, h.get_area() - h.get_overlap_area(w.box)) << "half case " << i;
    }
}

// A capacity of 3 suffices, since no crop in the table yields more than two pieces. Type 0 on
// 0..10 is solid where x + y >= 10, so the top band y 0..5 keeps only the half square over x
// 5..10, while the bottom band keeps a half square and a whole one.
TEST(kxCollisionShadowpart, CropToBoxTable) {
    const struct {
        kxCollisionShadowpart p;
        kxFixedBox b;
        std::vector<Piece> want;
    } cases[] = {
        {part(0, 0, 10, 10, 0), box(0, 0, 10, 5), {{box(5, 0, 10, 5), 0}}},
        {part(0, 0, 10, 10, 0), box(0, 5, 10, 10), {{box(0, 5, 5, 10), 0}, {box(5, 5, 10, 10), -1}}},
        {part(0, 0, 10, 10, 0), box(8, 8, 20, 20), {{box(8, 8, 10, 10), -1}}},  // wholly solid
        {part(0, 0, 10, 10, 0), box(0, 0, 5, 5), {}},                          // touches the diagonal only
        {part(0, 0, 10, 10, 2), box(0, 0, 10, 5), {{box(5, 0, 10, 5), 2}, {box(0, 0, 5, 5), -1}}},
        {part(0, 0, 10, 10, 2), box(0, 5, 10, 10), {{box(0, 5, 5, 10), 2}}},
        {part(0, 0, 10, 10, 1), box(0, 5, 10, 10), {{box(5, 5, 10, 10), 1}, {box(0, 5, 5, 10), -1}}},
        {part(0, 0, 10, 10, 3), box(0, 0, 10, 5), {{box(0, 0, 5, 5), 3}, {box(5, 0, 10, 5), -1}}},
        {part(0, 0, 10, 10), box(-5, 2, 4, 30), {{box(0, 2, 4, 10), -1}}},
        {part(0, 0, 10, 10), box(10, 0, 20, 10), {}},
    };
    for (const auto& c : cases) {
        kxCollisionShadowpartArray<3> out;
        c.p.crop_to_box(c.b, out);
        std::ostringstream what;
        what << "type " << c.p.type << " by " << c.b;
        expect_pieces(out, c.want, what.str());
    }
}

// kxFixed(a, b) is the fraction a/b. Type 0 on 0..10 cut to x 0..5 is solid at each x over y 10 -
// x..10, so its area is 5 x 5 / 2 = 25/2, and type 2 keeps the rest, 50 - 12.5 = 75/2.
TEST(kxCollisionShadowpart, AreasAndOverlapAreas) {
    EXPECT_EQ(part(0, 0, 4, 4, 2).get_area(), fx(8));
    EXPECT_EQ(part(0, 0, 3, 3, 0).get_area(), kxFixed(9, 2));
    EXPECT_EQ(part(0, 0, 4, 5).get_area(), fx(20));
    const struct {
        kxCollisionShadowpart p;
        kxFixedBox b;
        kxFixed area;
    } cases[] = {
        {part(0, 0, 10, 10, 0), box(0, 0, 10, 10), fx(50)},
        {part(0, 0, 10, 10, 0), box(0, 0, 5, 10), kxFixed(25, 2)},
        {part(0, 0, 10, 10, 2), box(0, 0, 5, 10), kxFixed(75, 2)},
        {part(0, 0, 10, 10, 2), box(-5, -5, 3, 3), fx(9)},
        {part(0, 0, 10, 10, 0), box(0, 0, 5, 5), fx(0)},
        {part(0, 0, 10, 10, 1), box(0, 0, 5, 10), fx(50)},  // the quarter halves measure their box
        {part(0, 0, 10, 10), box(8, 8, 12, 12), fx(4)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.p.get_overlap_area(c.b), c.area) << c.p.type << " " << c.b;
}

// Overlap needs shared area, not contact. For type 0 squares at 0 and at 5, the second's solid
// half x + y >= 20 meets the first's box only at (10, 10); at 4 the halves share area. Unlike
// collides_box, types 1 and 3 use their triangles here, so (8,0)-(10,2) misses type 1 but hits
// type 3.
TEST(kxCollisionShadowpart, OverlapsBetweenWholeAndHalfParts) {
    const struct {
        kxCollisionShadowpart a, b;
        bool overlap;
    } cases[] = {
        {part(0, 0, 10, 10), part(10, 0, 20, 10), false},
        {part(0, 0, 10, 10), part(5, 5, 15, 15), true},
        {part(0, 0, 10, 10, 0), part(5, 5, 15, 15, 0), false},  // meet at one corner only
        {part(0, 0, 10, 10, 0), part(4, 4, 14, 14, 0), true},
        {part(4, 4, 14, 14, 0), part(0, 0, 10, 10, 0), true},
        {part(0, 0, 10, 10, 2), part(5, 5, 15, 15, 2), false},
        {part(0, 0, 10, 10, 2), part(4, 4, 14, 14, 2), true},
        {part(0, 0, 10, 10, 2), part(0, 0, 10, 10, 2), true},
        {part(0, 0, 10, 10, 2), part(6, 6, 12, 12), false},
        {part(6, 6, 12, 12), part(0, 0, 10, 10, 2), false},
        {part(0, 0, 10, 10, 2), part(4, 4, 12, 12), true},
        {part(0, 0, 10, 10, 0), part(0, 0, 4, 4), false},
        {part(0, 0, 10, 10, 0), part(0, 0, 10, 10, 2), false},  // the two halves of one square
        {part(0, 0, 10, 10, 1), part(0, 0, 10, 10, 3), false},
        {part(0, 0, 10, 10, 1), part(8, 0, 10, 2), false},
        {part(0, 0, 10, 10, 3), part(8, 0, 10, 2), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.overlaps(c.b), c.overlap) << c.a.box << " " << c.a.type << " / " << c.b.box << " " << c.b.type;
}

TEST(kxCollisionShadowpart, BoxAreaAndIsoBoxTests) {
    // a box touching the diagonal does not collide
    EXPECT_FALSE(part(0, 0, 10, 10, 0).collides_box(box(0, 0, 5, 5)));
    EXPECT_TRUE(part(0, 0, 10, 10, 0).collides_box(box(0, 0, 6, 5)));
    EXPECT_FALSE(part(0, 0, 10, 10, 2).collides_box(box(5, 5, 10, 10)));
    EXPECT_TRUE(part(0, 0, 10, 10, 2).collides_box(box(4, 5, 10, 10)));
    EXPECT_TRUE(part(0, 0, 10, 10, 1).collides_box(box(9, 0, 10, 1)));  // quarter halves test the box only

    // drawn at (x, y + z): a part at z -20 is seen 20 higher
    const kxCollisionShadowpart raised(box(0, 0, 10, 10), fx(-20), -1);
    // Seen at y + z, the raised part covers y -20..-10, so the box at -15..-12 hits it and its
    // plan box does not. With fx(20) passed to collides_area_iso, the results match the part seen
    // back at y 0..10, so the box at 10..20 only touches it.
    EXPECT_TRUE(raised.collides_area(box(0, -15, 5, -12)));
    EXPECT_FALSE(raised.collides_area(box(0, 0, 10, 10)));
    EXPECT_TRUE(raised.collides_area_iso(box(0, 0, 10, 10), fx(20)));
    EXPECT_FALSE(raised.collides_area_iso(box(0, 10, 10, 20), fx(20)));

    const struct {
        kxCollisionShadowpart p;
        kxFixedIsoBox f;
        bool collides;
    } cases[] = {
        {part(0, 0, 10, 10), iso(12, 0, 5, 5), true},    // its left side reaches x 7 at the bottom
        {part(0, 0, 10, 10), iso(15, 0, 5, 5), false},   // touches the corner (10, 5)
        {part(0, 0, 10, 10, 0), iso(0, 0, 4, 4), false},  // inside the empty half
        {part(0, 0, 10, 10, 0), iso(8, 2, 4, 4), true},
        {part(0, 0, 10, 10, 2), iso(2, 2, 2, 2), true},
        {part(0, 0, 10, 10, 2), iso(12, 6, 4, 4), false},
        {part(0, 0, 10, 10, 1), iso(2, 2, 2, 2), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.p.collides_iso_box(c.f), c.collides) << c.p.type << " " << c.f;
}

// Footprint (10, 0, 30, 10) splits into the middle rectangle 10..30 and two half squares, type 0
// on the left and type 2 on the right: 200 + 50 + 50 = 300, the iso area. With width 4 and height
// 10, side-4 square pairs fill 4 + 4 from the bottom, and the top strip of height 2 holds two
// halves around a whole 2 x 2: 16 + 16 + 8 = 40.
TEST(kxCollisionShadowpart, SplittingIsoFootprints) {
    const struct {
        kxFixedIsoBox f;
        std::vector<Piece> want;
    } cases[] = {
        {iso(10, 0, 30, 10), {{box(10, 0, 30, 10), -1}, {box(0, 0, 10, 10), 0}, {box(30, 0, 40, 10), 2}}},
        {iso(10, 0, 10, 10), {{box(0, 0, 10, 10), 0}, {box(10, 0, 20, 10), 2}}},
        // taller than wide: square pairs from the bottom up, then the top strip
        {iso(10, 0, 4, 10),
         {{box(0, 6, 4, 10), 0},
          {box(4, 6, 8, 10), 2},
          {box(4, 2, 8, 6), 0},
          {box(8, 2, 12, 6), 2},
          {box(8, 0, 10, 2), 0},
          {box(10, 0, 12, 2), -1},
          {box(12, 0, 14, 2), 2}}},
        {iso(0, 0, 5, 10), {{box(-10, 5, -5, 10), 0}, {box(-5, 5, 0, 10), 2}, {box(-5, 0, 0, 5), 0}, {box(0, 0, 5, 5), 2}}},
        // no width or no height: nothing (and no endless loop)
        {iso(10, 0, 0, 10), {}},
        {iso(10, 0, 10, 0), {}},
        {iso(10, 0, -4, 10), {}},
    };
    for (const auto& c : cases) {
        kxCollisionShadowpartArray<64> out;
        kxCollisionShadowpart::split_iso_box(c.f, out);
        std::ostringstream what;
        what << c.f;
        expect_pieces(out, c.want, what.str());
        kxFixed area;
        for (const kxCollisionShadowpart& p : out) area += p.get_area();
        // Empty results skip the area check.
        if (!c.want.empty()) {
            EXPECT_EQ(area, c.f.get_area()) << what.str();
        }
    }
    // a thread-thin tall footprint fills the list and stops
    kxCollisionShadowpartArray<64> out;
    // Raw 1 wide and 1000 tall would need far more than 64 pieces; the split stops when the
    // 64-entry array is full.
    kxCollisionShadowpart::split_iso_box(kxFixedIsoBox(kxFixedVector2(0, 0), kxFixedVector2(kxFixed::from_raw(1), fx(1000))),
                                         out);
    EXPECT_EQ(out.get_count(), 64);
}

// d goes in and out: it is shortened to where the iso box first touches the part, and the return
// value tells whether that happened. The box at x 30 has its left side reaching x 20 at the
// bottom, 10 from the part's right side, so -30 becomes -10. Moving +x onto type 0, its right side
// is parallel to the diagonal x + y = 10 and meets it all along at d 20. A move that ends just in
// contact, or one that shares no rows or columns with the part, is not clipped.
TEST(kxCollisionShadowpart, IsoMovementsStopAtThePart) {
    const struct {
        const char* what;
        kxCollisionShadowpart p;
        int axis;
        kxFixedIsoBox f;
        int d;
        bool clipped;
        int result;
    } cases[] = {
        {"-x onto the right side", part(0, 0, 10, 10), 0, iso(30, 0, 10, 10), -30, true, -10},
        {"-x short of it", part(0, 0, 10, 10), 0, iso(30, 0, 10, 10), -5, false, -5},
        {"+x onto the left side", part(0, 0, 10, 10), 0, iso(-20, 0, 10, 10), 15, true, 10},
        {"+x onto a diagonal", part(0, 0, 10, 10, 0), 0, iso(-20, 0, 10, 10), 25, true, 20},
        {"+x ending on it", part(0, 0, 10, 10), 0, iso(-20, 0, 10, 10), 10, false, 10},
        {"+x other rows", part(0, 0, 10, 10), 0, iso(-20, 10, 10, 10), 50, false, 50},
        {"-y onto the bottom", part(0, 0, 10, 10), 1, iso(5, 20, 10, 10), -15, true, -10},
        {"+y onto the top", part(0, 0, 10, 10), 1, iso(5, -20, 10, 10), 12, true, 10},
        {"+y other columns", part(0, 0, 10, 10), 1, iso(30, -20, 10, 10), 40, false, 40},
        {"no movement", part(0, 0, 10, 10), 0, iso(30, 0, 10, 10), 0, false, 0},
    };
    for (const auto& c : cases) {
        kxFixed d = fx(c.d);
        const bool clipped = c.axis == 0 ? c.p.clip_iso_move_x(c.f, d) : c.p.clip_iso_move_y(c.f, d);
        EXPECT_EQ(clipped, c.clipped) << c.what;
        EXPECT_EQ(d, fx(c.result)) << c.what;
    }
}

// On a whole part, get_slope_x and get_slope_y each print an error, with the same text, and return
// 0. is_valid prints the box and returns false for a half type on a non-square box and for
// reversed corners.
TEST(kxCollisionShadowpart, MessagesAndValidity) {
    const kxCollisionShadowpart whole = part(0, 0, 10, 12);
    kxFixed v = fx(3);
    EXPECT_EQ(kxtest::capture_stdout([&] { v = whole.get_slope_x(fx(5)); }),
              "ERror kxCollisionShadowpart, calling get_slope_x for non-slope\n");
    EXPECT_EQ(v, fx(0));
    EXPECT_EQ(kxtest::capture_stdout([&] { v = whole.get_slope_y(fx(5)); }),
              "ERror kxCollisionShadowpart, calling get_slope_x for non-slope\n");

    bool valid = false;
    EXPECT_EQ(kxtest::capture_stdout([&] { valid = whole.is_valid(); }), "");
    EXPECT_TRUE(valid);
    EXPECT_EQ(kxtest::capture_stdout([&] { valid = part(0, 0, 10, 12, 0).is_valid(); }),
              "Glitched collisionshadow part!\n"
              "skip: 0, box is top_left: (0.000, 0.000), bottom_right: (10.000, 12.000)\n"
              "size: (10.000, 12.000)\n");
    EXPECT_FALSE(valid);
    EXPECT_EQ(kxtest::capture_stdout([&] { valid = part(10, 10, 0, 0, 2).is_valid(); }), "glitched box negative\n");
    EXPECT_FALSE(valid);
    EXPECT_TRUE(part(0, 0, 10, 10, 3).is_valid());

    // a crop of a glitched half still cuts square halves along its diagonal
    kxCollisionShadowpartArray<3> out;
    // A 10 x 12 type 0 cropped to y 0..6 keeps x 4..10, where 4 = 10 - 6: the cut follows a
    // 45-degree line from (10, 0), not the box's corner-to-corner line.
    part(0, 0, 10, 12, 0).crop_to_box(box(0, 0, 10, 6), out);
    ASSERT_EQ(out.get_count(), 1);
    EXPECT_EQ(out[0].box, box(4, 0, 10, 6));
}

TEST(kxCollisionShadowpart, OrderEdgesAndFullLists) {
    const kxCollisionShadowpart high(box(0, 0, 1, 1), fx(-10), -1), low(box(0, 0, 1, 1), fx(5), -1);
    // operator< orders by z here, so the part at z -10 sorts before the one at z 5.
    EXPECT_TRUE(high < low);
    EXPECT_FALSE(low < high);
    const kxCollisionShadowpart t0 = part(0, 0, 10, 10, 0), t2 = part(0, 0, 10, 10, 2);
    // For type 0 on 0..10, the diagonal x + y = 10 gives y 7 at x 3 and a top edge of 6 at x 4.
    // Its right edge is the box side at 10, while type 2's is the diagonal at 7. Types 1 and 3
    // follow the other diagonal, where x equals y.
    EXPECT_EQ(t0.get_edge_position(fx(3)), fx(7));
    EXPECT_EQ(t0.get_top_edge_position(fx(4)), fx(6));
    EXPECT_EQ(t0.get_right_edge_position(fx(3)), fx(10));
    EXPECT_EQ(t2.get_right_edge_position(fx(3)), fx(7));
    EXPECT_EQ(t2.get_bottom_edge_position(fx(4)), fx(6));
    EXPECT_EQ(part(0, 0, 10, 10, 1).get_right_edge_position(fx(3)), fx(3));
    EXPECT_EQ(part(0, 0, 10, 10, 3).get_bottom_edge_position(fx(4)), fx(4));
    kxFixedVector2 c[2];
    // Both diagonal ends are box corners, each lying on two sides, yet each is returned once: (10,
    // 0) and then (0, 10).
    ASSERT_EQ(t0.get_crossings(box(0, 0, 10, 10), c), 2);  // the corners are found once each
    EXPECT_EQ(c[0], kxFixedVector2(10, 0));
    EXPECT_EQ(c[1], kxFixedVector2(0, 10));

    // a full list drops the rest without a word
    kxCollisionShadowpart one[1];
    // A list over a one-element array: the ring subtraction would give four pieces, but only the
    // first, the top band, is kept, nothing is printed, and add then returns false.
    kxCollisionShadowpartList small(one, 1);
    const std::string said = kxtest::capture_stdout([&] { part(2, 2, 8, 8).subtract(part(0, 0, 10, 10), small); });
    EXPECT_EQ(said, "");
    ASSERT_EQ(small.get_count(), 1);
    EXPECT_EQ(small[0].box, box(0, 0, 10, 2));
    EXPECT_FALSE(small.add(part(0, 0, 1, 1)));
}

}  // namespace
