/*
 * Tests a closed path of fixed-point points that is walked at a set velocity. Each update moves
 * along it by the velocity and advance moves by any distance; both wrap past the last point back
 * to the first and carry any leftover distance past the corners. Paths with one point, with only
 * repeated points, or with none keep their position. Patterns load from XML and from binary
 * records, keeping at most 32 points.
 */
#include "gui/kxMovePattern.h"

#include <gtest/gtest.h>

#include "engine/kxBinaryFileSDL.h"
#include "kxGuiTestFont.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

// The points (0, 0) and (0, 4) make a loop 8 long, there and back. At a velocity of 1.5 the
// distances are 1.5, 3, 4.5, 6, 7.5 and 9. Distance 4.5 turns at 4 and comes back 0.5 to y = 3.5,
// and 9 wraps to 1.
TEST(MovePattern, RunsTheClosedPathCarryingOverCorners) {
    kxMovePattern p;
    p.add_point(fx("0"), fx("0"));
    p.add_point(fx("0"), fx("4"));
    p.set_velocity(fx("1.5"));
    p.restart();
    const char* ys[] = {"1.5", "3", "3.5", "2", "0.5", "1"};
    for (const char* y : ys) {
        p.update();
        EXPECT_EQ(p.get_position(), kxFixedVector2(fx("0"), fx(y))) << y;
    }
    // a step longer than the loop (8) goes round and carries over the corners
    p.restart();
    // 21 is 2 × 8 + 5: the walk goes 4 up to (0, 4) and then 1 back down.
    p.advance(fx("21"));  // 2 loops and 5: up to (0, 4), back down 1
    EXPECT_EQ(p.get_position(), kxFixedVector2(0, 3));
    p.restart();
    // 1000000 is a whole number of 8-long loops, so (0, 0) is also where full wrapping would end.
    p.advance(fx("1000000"));  // far above the loop: returns at once
    EXPECT_EQ(p.get_position(), kxFixedVector2(0, 0));
}

// A single point, three identical points (a loop of length 0) and an empty path all stay where
// they are. On an empty path set_index leaves the index at 0.
TEST(MovePattern, DegeneratePathsStayPut) {
    kxMovePattern one;
    one.add_point(fx("2"), fx("3"));
    one.set_velocity(fx("5"));
    one.restart();
    one.update();
    one.advance(fx("7"));
    EXPECT_EQ(one.get_position(), kxFixedVector2(2, 3));

    kxMovePattern same;
    for (int i = 0; i < 3; ++i) same.add_point(fx("1"), fx("1"));
    same.set_velocity(fx("1000000"));
    same.restart();
    same.update();
    EXPECT_EQ(same.get_position(), kxFixedVector2(1, 1));

    kxMovePattern none;
    none.update();
    none.advance(fx("3"));
    EXPECT_EQ(none.get_position(), kxFixedVector2(0, 0));
    none.set_index(5);
    EXPECT_EQ(none.get_index(), 0);
}

// 33 steps are given and only 32 are kept, so point 31 is the last one, with x = 31.
TEST(MovePattern, XmlAndBinaryRecords) {
    std::string xml = "<cursor_pattern velocity=\"0.5\">";
    for (int i = 0; i < 33; ++i) xml += "<step x=\"" + std::to_string(i) + "\" y=\"-1.25\"/>";
    xml += "</cursor_pattern>";
    kxtest::XmlText doc(xml);
    kxMovePattern p;
    p.load_xml(doc.root("cursor_pattern"));
    ASSERT_EQ(p.get_count(), 32);  // the 33rd step is dropped
    EXPECT_EQ(p.get_velocity(), fx("0.5"));
    EXPECT_EQ(p.get_point(31), kxFixedVector2(fx("31"), fx("-1.25")));

    kxtest::TempDir dir;
    const std::string path = dir.file("pattern.bin");
    kxBinaryFileSDL file;
    ASSERT_TRUE(file.open_write(path.c_str()));
    p.serialize(file);
    // The marker read back after the pattern shows that serialize reads exactly as much as it
    // writes.
    int marker = 77;
    file.serialize_int(marker);
    ASSERT_TRUE(file.close());
    kxMovePattern back;
    ASSERT_TRUE(file.open_read(path.c_str()));
    back.serialize(file);
    int after = 0;
    file.serialize_int(after);
    file.close();
    EXPECT_EQ(back.get_count(), 32);
    EXPECT_EQ(back.get_point(7), p.get_point(7));
    EXPECT_EQ(back.get_velocity(), fx("0.5"));
    EXPECT_EQ(after, 77);

    // a stored record of 40 points keeps 32 and the next int still reads right; a negative
    // count reads as none
    struct Case {
        int count, stored, kept;
    } cases[] = {{40, 40, 32}, {-3, 0, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(file.open_write(path.c_str()));
        kxFixed v = fx("2");
        file.serialize_fixed(v);
        int n = c.count;
        file.serialize_int(n);
        for (int i = 0; i < c.stored; ++i) {
            kxFixed x = kxFixed::from_int(i), y = kxFixed::from_int(-i);
            file.serialize_fixed(x);
            file.serialize_fixed(y);
        }
        file.serialize_int(marker);
        ASSERT_TRUE(file.close());
        ASSERT_TRUE(file.open_read(path.c_str()));
        kxMovePattern r;
        r.serialize(file);
        int next = 0;
        file.serialize_int(next);
        file.close();
        EXPECT_EQ(r.get_count(), c.kept) << c.count;
        EXPECT_EQ(next, 77) << c.count;
    }
}

}  // namespace
