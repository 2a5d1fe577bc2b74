/*
 * Checks the wireframe shapes that a kxSimpleBatcher draws as lines: arcs, projected cubes, iso
 * cubes and boxes, cylinders, cones and swept boxes. The tests count segments and read their
 * endpoints back in view units. Every segment is a consecutive vertex pair, so a shape's line k is
 * vertices 2k and 2k + 1, and the expected indices follow the order in which each shape emits its
 * edges. Tests call clear() between shapes so that counts and indices start from zero again.
 * Colours are checked per vertex to tell a shape's own colour apart from the grey a swept box uses
 * for its bounds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCone.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFixedIsoBox.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFixedSweptBox.h"
#include "foundation/kxGeometry.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher.h"
#include "support/kxFixedShorthands.h"

using namespace kxtest::fixed;

namespace {

// A line batcher over a 1000 x 1000 view shown on the unit viewport: vertex = point / 1000.
class ShapeTest : public testing::Test {
protected:
    // init_count is 1024, above the 84 vertices that the largest shape here, a cylinder of 42
    // lines, needs.
    void SetUp() override {
        kxBatcherData data;
        data.name = "debug_lines";
        data.primitive = PRIMITIVE_LINE;
        data.init_count = 1024;
        batcher.set_data(data);
        batcher.set_view(kxRect(0.0f, 0.0f, 1000.0f, 1000.0f));
    }
    // Each segment takes two vertices, so the vertex count halves.
    int lines() const { return batcher.get_count() / 2; }
    // Vertex i back in view units.
    kxVector2 point(int i) const { return batcher.get_vertices()[i].position * 1000.0f; }
    // Line k is vertices 2k and 2k + 1. The 0.01 tolerance absorbs the float scaling, and each
    // failure names its line.
    void expect_line(int line, kxVector2 a, kxVector2 b) const {
        EXPECT_NEAR(point(2 * line).x, a.x, 0.01f) << "line " << line;
        EXPECT_NEAR(point(2 * line).y, a.y, 0.01f) << "line " << line;
        EXPECT_NEAR(point(2 * line + 1).x, b.x, 0.01f) << "line " << line;
        EXPECT_NEAR(point(2 * line + 1).y, b.y, 0.01f) << "line " << line;
    }

    kxSimpleBatcher batcher;
    const kxColor red = kxColor(255, 0, 0, 255);
};

// Segments are counted per full turn: with 8, a quarter sweep takes 2 arc segments. A 3 pi sweep
// is held to one turn of 8, and 1 segment is raised to 3.
TEST_F(ShapeTest, ArcSegmentCounts) {
    const struct {
        float sweep;
        int segments;
        int lines;
    } cases[] = {
        {kx_pi / 2, 8, 4},      // two arc segments and both radius lines
        {0.0f, 8, 3},           // a zero-length segment and two radius lines to the start
        {3 * kx_pi, 8, 9},      // one full turn and the start radius only
        {3 * kx_pi, 1, 4},      // fewer than 3 segments count as 3
        {-kx_pi / 2, 8, 4},
    };
    // Each case counts from an empty batcher.
    for (const auto& c : cases) {
        batcher.clear();
        batcher.add_arc(kxVector2(500.0f, 500.0f), 100.0f, 0.0f, c.sweep, c.segments, red);
        EXPECT_EQ(lines(), c.lines) << "sweep " << c.sweep << " segments " << c.segments;
    }
}

// Screen y grows downward, so a positive quarter from angle 0 runs from (600, 500) to (500, 600),
// clockwise as seen. Each arc segment is followed by one radius line, and d = 100 * sqrt(0.5) =
// 70.71 puts the middle point at 45 degrees.
TEST_F(ShapeTest, ArcTurnsClockwiseOnScreenForPositiveSweeps) {
    batcher.add_arc(kxVector2(500.0f, 500.0f), 100.0f, 0.0f, kx_pi / 2, 8, red);
    const float d = 100.0f * std::sqrt(0.5f);
    expect_line(0, kxVector2(600.0f, 500.0f), kxVector2(500.0f + d, 500.0f + d));
    expect_line(1, kxVector2(500.0f, 500.0f), kxVector2(600.0f, 500.0f));  // radius to the start
    expect_line(2, kxVector2(500.0f + d, 500.0f + d), kxVector2(500.0f, 600.0f));
    expect_line(3, kxVector2(500.0f, 500.0f), kxVector2(500.0f, 600.0f));  // radius to the end

    batcher.clear();
    // A negative quarter ends at (500, 400), above the centre.
    batcher.add_arc(kxVector2(500.0f, 500.0f), 100.0f, 0.0f, -kx_pi / 2, 8, red);
    expect_line(3, kxVector2(500.0f, 500.0f), kxVector2(500.0f, 400.0f));
}

// 42 = 2 side lines + 20 lines for each of the top and bottom ellipses, and 22 = 2 sides to the
// apex + 20 for the base. An iso cube has its 12 edges, a projected cube its 4-line outline plus 2
// inner edges, and an iso box outline its 4 floor sides.
TEST_F(ShapeTest, WireframeSegmentCounts) {
    const kxFixedCube cube(v3(100, 100, 0), v3(300, 200, 50));
    batcher.add_cylinder(kxFixedCylinder(cube), red);
    EXPECT_EQ(lines(), 42);
    batcher.clear();
    batcher.add_cone(kxFixedCone(cube), red);
    EXPECT_EQ(lines(), 22);
    batcher.clear();
    batcher.add_iso_cube_edges(kxFixedIsoCube(v3(300, 100, 0), v3(100, 100, 50)), red);
    EXPECT_EQ(lines(), 12);
    batcher.clear();
    batcher.add_cube(cube, red);
    EXPECT_EQ(lines(), 6);
    batcher.clear();
    batcher.add_iso_box_outline(kxFixedIsoBox(pt(300, 100), pt(100, 100)), red);
    EXPECT_EQ(lines(), 4);
    for (int i = 0; i < batcher.get_count(); ++i) EXPECT_EQ(batcher.get_vertices()[i].color, red);
}

TEST_F(ShapeTest, CubeIsItsProjectedBoxWithTwoInnerEdges) {
    batcher.add_cube(kxFixedCube(v3(0, 0, 0), v3(100, 50, 20)), red);
    expect_line(0, kxVector2(0.0f, 0.0f), kxVector2(0.0f, 70.0f));
    expect_line(2, kxVector2(100.0f, 70.0f), kxVector2(100.0f, 0.0f));
    expect_line(4, kxVector2(0.0f, 50.0f), kxVector2(100.0f, 50.0f));  // front edge of the top
    expect_line(5, kxVector2(0.0f, 20.0f), kxVector2(100.0f, 20.0f));  // back edge of the bottom
}

// Each bottom corner is drawn 50, the height, below its top corner: b0 sits at (300, 150) and t0
// at (300, 100). The order is 4 bottom edges, then 4 uprights, then 4 top edges.
TEST_F(ShapeTest, IsoCubeEdgesRunBottomUprightsTop) {
    // floor (300, 100) wide 100 deep 100: corners (300,100) (200,200) (300,200) (400,100)
    batcher.add_iso_cube_edges(kxFixedIsoCube(v3(300, 100, 0), v3(100, 100, 50)), red);
    expect_line(0, kxVector2(300.0f, 150.0f), kxVector2(200.0f, 250.0f));   // b0-b1
    expect_line(3, kxVector2(400.0f, 150.0f), kxVector2(300.0f, 150.0f));   // b3-b0
    expect_line(4, kxVector2(300.0f, 150.0f), kxVector2(300.0f, 100.0f));   // b0-t0
    expect_line(11, kxVector2(400.0f, 100.0f), kxVector2(300.0f, 100.0f));  // t3-t0
}

// Ellipse points are spaced evenly in x, 10 steps of 20 across the 200-wide shape. The first step
// from the left tip reaches 0.8 of the 100 semi-axis, so y lies 50 * sqrt(1 - 0.64) = 30 off the
// axis.
TEST_F(ShapeTest, CylinderAndConeOutlines) {
    const kxFixedCube cube(v3(100, 100, 0), v3(300, 200, 50));
    batcher.add_cylinder(kxFixedCylinder(cube), red);
    expect_line(0, kxVector2(100.0f, 150.0f), kxVector2(100.0f, 200.0f));  // left side line
    expect_line(1, kxVector2(300.0f, 150.0f), kxVector2(300.0f, 200.0f));
    // top ellipse around (200, 150): from the left tip along the lower half, then the upper
    expect_line(2, kxVector2(100.0f, 150.0f), kxVector2(120.0f, 150.0f + 50.0f * 0.6f));
    expect_line(11, kxVector2(280.0f, 150.0f + 50.0f * 0.6f), kxVector2(300.0f, 150.0f));
    expect_line(12, kxVector2(100.0f, 150.0f), kxVector2(120.0f, 150.0f - 50.0f * 0.6f));
    expect_line(22, kxVector2(100.0f, 200.0f), kxVector2(120.0f, 200.0f + 50.0f * 0.6f));  // bottom ellipse

    batcher.clear();
    batcher.add_cone(kxFixedCone(cube), red);
    expect_line(0, kxVector2(100.0f, 200.0f), kxVector2(200.0f, 150.0f));  // base left to the apex
    expect_line(1, kxVector2(300.0f, 200.0f), kxVector2(200.0f, 150.0f));
    expect_line(2, kxVector2(100.0f, 200.0f), kxVector2(120.0f, 200.0f + 50.0f * 0.6f));
}

// The four lines close a loop through the floor corners and end where the first began.
TEST_F(ShapeTest, IsoBoxOutlineJoinsTheFloorCorners) {
    batcher.add_iso_box_outline(kxFixedIsoBox(pt(300, 100), pt(100, 100)), red);
    expect_line(0, kxVector2(300.0f, 100.0f), kxVector2(400.0f, 100.0f));
    expect_line(1, kxVector2(400.0f, 100.0f), kxVector2(300.0f, 200.0f));
    expect_line(2, kxVector2(300.0f, 200.0f), kxVector2(200.0f, 200.0f));
    expect_line(3, kxVector2(200.0f, 200.0f), kxVector2(300.0f, 100.0f));
}

// With the view 150 wide, a vertex's x is point / 150. The right upright lies beyond 150 and is
// dropped, and the horizontal edges are cut at 150, leaving 5 of the 6 lines.
TEST_F(ShapeTest, WireframesAreCutToTheView) {
    batcher.set_view(kxRect(0.0f, 0.0f, 150.0f, 1000.0f));
    batcher.add_cube(kxFixedCube(v3(100, 10, 0), v3(300, 60, 20)), red);
    // the right side lies outside; the horizontal edges stop at the view's edge
    EXPECT_EQ(lines(), 5);
    for (int i = 0; i < batcher.get_count(); ++i) EXPECT_LE(batcher.get_vertices()[i].position.x * 150.0f, 150.001f);
}

TEST_F(ShapeTest, SweptBoxDrawsBoundsBoxesAndSideLines) {
    // the upper box lies further left: the side lines join corners 6 and 2
    const kxFixedSweptBox swept(kxFixedBox(pt(0, 0), pt(10, 10)), kxFixedBox(pt(40, 30), pt(50, 40)));
    swept.draw(batcher, red);
    ASSERT_EQ(lines(), 14);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(batcher.get_vertices()[i].color, kxColor(127, 127, 127, 255));
    for (int i = 8; i < 28; ++i) EXPECT_EQ(batcher.get_vertices()[i].color, red);
    expect_line(0, kxVector2(0.0f, 0.0f), kxVector2(0.0f, 40.0f));  // bounds
    expect_line(4, kxVector2(0.0f, 0.0f), kxVector2(0.0f, 10.0f));  // upper box
    expect_line(8, kxVector2(40.0f, 30.0f), kxVector2(40.0f, 40.0f));  // lower box
    // Here the side lines join (0, 10) to (40, 40) and (10, 0) to (50, 30), the corner pairs that
    // outline the sweep.
    expect_line(12, kxVector2(0.0f, 10.0f), kxVector2(40.0f, 40.0f));
    expect_line(13, kxVector2(10.0f, 0.0f), kxVector2(50.0f, 30.0f));

    batcher.clear();
    // Mirroring the boxes left to right switches the side lines to the other corner pair: (40, 0)
    // to (0, 30) and (50, 10) to (10, 40).
    const kxFixedSweptBox other(kxFixedBox(pt(40, 0), pt(50, 10)), kxFixedBox(pt(0, 30), pt(10, 40)));
    other.draw(batcher, red);
    expect_line(12, kxVector2(40.0f, 0.0f), kxVector2(0.0f, 30.0f));
    expect_line(13, kxVector2(50.0f, 10.0f), kxVector2(10.0f, 40.0f));
}

}  // namespace
