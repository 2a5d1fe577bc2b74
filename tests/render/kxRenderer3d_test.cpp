/*
 * Tests kxRenderer3d, which stores quads or triangles as raws once create_quads or
 * create_triangles has made its storage and begin has taken a camera. In draw it removes raws that
 * meet a reversed twin, skips faces turned away, cuts faces into cells, shades them and writes
 * them far to near into a kxSimpleBatcher. The fixture sets up a camera at the origin, quad
 * storage and begin, so each test only adds faces and draws. Near-plane clipping, shading and
 * polyline projection are also called directly. The last three tests compare hide_opposite_faces
 * with a pairwise reference from the test support on random, lattice and edge-case face sets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxGeometry.h"
#include "render/kxBatcherData.h"
#include "render/kxCamera3d.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher.h"
#include "support/kxFixedShorthands.h"
#include "support/kxReferenceFaceHiding.h"
#include "support/kxTestUtil.h"

using namespace kxtest::fixed;

namespace {

// Returns a new batcher that the caller owns (each test wraps it in a unique_ptr), set to the
// given primitive with an initial room of 1024 vertices.
kxSimpleBatcher* make_batcher(int primitive) {
    kxSimpleBatcher* b = new kxSimpleBatcher();
    kxBatcherData data;
    data.name = "projector";
    data.primitive = primitive;
    data.init_count = 1024;
    b->set_data(data);
    return b;
}

// Camera at the origin looking along -z, near 100.
class ProjectorTest : public testing::Test {
protected:
    void SetUp() override {
        // With an angle of pi/2 the projection scale is 1 / tan(pi/4) = 1, and aspect 1.0 scales y
        // like x, so a point lands at x / -z and y / -z in clip space; the near plane is at
        // distance 100.
        camera.set_projection(100.0f, 10000.0f, kx_pi / 2, 1.0f, true);
        // Adding before create_quads prints an error and stores nothing, so storage has to come
        // before begin and every add.
        projector.create_quads(16);
        projector.begin(camera);
    }

    // A quad at depth z facing the camera, centred on (cx, cy), w wide (p0-p3) and h high (p0-p1).
    void add_facing_quad(float cx, float cy, float z, float w, float h, const kxColor& color) {
        // Corners run top-left, bottom-left, bottom-right, top-right, which is counter-clockwise
        // as seen from the camera at the origin; the back-face test lists the corners the other
        // way round to turn a quad away.
        projector.add_quad(kxVector3(cx - w / 2, cy + h / 2, z), kxVector3(cx - w / 2, cy - h / 2, z),
                           kxVector3(cx + w / 2, cy - h / 2, z), kxVector3(cx + w / 2, cy + h / 2, z), color);
    }

    kxCamera3d camera;
    kxRenderer3d projector;
    // Opaque white, so shading alone decides the drawn colour.
    const kxColor white = kxColor(255, 255, 255, 255);
};

TEST(kxRenderer3d, ConstructorDefaults) {
    kxRenderer3d projector;
    EXPECT_EQ(projector.get_primitive_kind(), 0);
    // 204 and 102 are 0.8 and 0.4 of 255; the shading test traces how the two factors add up.
    EXPECT_EQ(projector.get_diffuse(), kxColor(204, 204, 204, 255));
    EXPECT_EQ(projector.get_ambient(), kxColor(102, 102, 102, 255));
    EXPECT_NEAR(projector.get_light_direction().get_length(), 1.0f, 1e-6f);
    // The default light has unit length, with an x component 1.4 times its y component.
    EXPECT_NEAR(projector.get_light_direction().x / projector.get_light_direction().y, 1.4f, 1e-5f);
    EXPECT_TRUE(projector.is_subdividing());
    // Subdivision is on from construction with 196-unit cells, so tests that need whole faces call
    // clear_subdivision first.
    EXPECT_EQ(projector.get_cell_size(), 196.0f);
}

TEST_F(ProjectorTest, TwoTouchingBoxesLoseTheirSharedFaces) {
    projector.clear_subdivision();
    // Each box is 100 units on every side and the two share the plane x = 0; add_box stores six
    // faces per box, 12 in all.
    projector.add_box(kxFixedCube(v3(-100, -50, -700), v3(0, 50, -600)), white);
    projector.add_box(kxFixedCube(v3(0, -50, -700), v3(100, 50, -600)), white);
    EXPECT_EQ(projector.get_raws().get_count(), 12);
    std::unique_ptr<kxSimpleBatcher> batcher(make_batcher(PRIMITIVE_QUAD));
    projector.draw(*batcher);
    // Draw removed the two coincident faces at x = 0, which point opposite ways, from the raw list
    // itself.
    EXPECT_EQ(projector.get_raws().get_count(), 10);
    // seen from the origin between them, only the two faces at z = -600 turn towards the camera
    EXPECT_EQ(projector.get_shapes().get_count(), 2);
    // Each quad shape gives four vertices to a quad batcher.
    EXPECT_EQ(batcher->get_count(), 4 * projector.get_shapes().get_count());
}

TEST(kxRenderer3d, ReversalMustStartAtTheSameCorner) {
    kxRenderer3d::kxRenderRaw a, b, rotated;
    const kxVector3 p[4] = {kxVector3(0, 0, 0), kxVector3(0, 1, 0), kxVector3(1, 1, 0), kxVector3(1, 0, 0)};
    for (int k = 0; k < 4; ++k) {
        a.c[k] = p[k];
        b.c[k] = p[3 - k];
        // For k = 0..3 this gives p0, p3, p2, p1: the same cycle backwards, but shifted one place
        // against b, which gives p3, p2, p1, p0.
        rotated.c[k] = p[(3 - k + 1) % 4];  // the same face read backwards from another corner
    }
    // The check pairs corner k of one face with corner n - 1 - k of the other, so only b matches;
    // rotated fails, and a cannot match itself because its corner 0 would have to equal its corner
    // 3.
    EXPECT_TRUE(a.is_reverse_of(b, 4));
    EXPECT_TRUE(b.is_reverse_of(a, 4));
    EXPECT_FALSE(a.is_reverse_of(rotated, 4));
    EXPECT_FALSE(a.is_reverse_of(a, 4));
}

TEST_F(ProjectorTest, PrimitiveKindsConvert) {
    projector.add_triangle(kxVector3(0, 0, -500), kxVector3(0, 10, -500), kxVector3(10, 0, -500), white);
    ASSERT_EQ(projector.get_raws().get_count(), 1);
    // In quad storage a triangle becomes a raw whose fourth corner repeats its third.
    EXPECT_EQ(projector.get_raws()[0].c[3], projector.get_raws()[0].c[2]);

    kxRenderer3d triangles;
    triangles.create_triangles(4);
    triangles.begin(camera);
    triangles.add_quad(kxVector3(0, 0, 0), kxVector3(0, 1, 0), kxVector3(1, 1, 0), kxVector3(1, 0, 0), white);
    // In triangle storage a quad becomes two raws, the second being (p0, p2, p3), the half beyond
    // the p0-p2 diagonal.
    ASSERT_EQ(triangles.get_raws().get_count(), 2);
    EXPECT_EQ(triangles.get_raws()[1].c[0], kxVector3(0, 0, 0));
    EXPECT_EQ(triangles.get_raws()[1].c[1], kxVector3(1, 1, 0));
    EXPECT_EQ(triangles.get_raws()[1].c[2], kxVector3(1, 0, 0));
}

TEST(kxRenderer3d, AddingBeforeCreationReportsAndStoresNothing) {
    kxRenderer3d projector;
    const std::string out = kxtest::capture_stdout([&] {
        projector.add_quad(kxVector3(), kxVector3(), kxVector3(), kxVector3(), kxColor());
    });
    // The message comes from the raw store, which was never created because neither create_quads
    // nor create_triangles ran.
    EXPECT_EQ(out, "ERROR kxDataVector alloc_resize: data not created.\n");
    EXPECT_EQ(projector.get_raws().get_count(), 0);
}

TEST_F(ProjectorTest, SubdivisionCutsIntoCells) {
    add_facing_quad(0.0f, 0.0f, -1000.0f, 400.0f, 100.0f, white);
    std::unique_ptr<kxSimpleBatcher> batcher(make_batcher(PRIMITIVE_QUAD));
    projector.draw(*batcher);
    EXPECT_EQ(projector.get_shapes().get_count(), 3);  // 3 columns by 1 row

    projector.begin(camera);
    projector.set_subdivision(50.0f);
    add_facing_quad(0.0f, 0.0f, -1000.0f, 400.0f, 100.0f, white);
    projector.draw(*batcher);
    // With 50-unit cells the same 400-by-100 quad gives 8 columns by 2 rows, 16 shapes.
    EXPECT_EQ(projector.get_shapes().get_count(), 16);

    projector.begin(camera);
    projector.clear_subdivision();
    add_facing_quad(0.0f, 0.0f, -1000.0f, 400.0f, 100.0f, white);
    projector.draw(*batcher);
    EXPECT_EQ(projector.get_shapes().get_count(), 1);
}

TEST_F(ProjectorTest, BackFacesAndDegenerateQuadsAreNotDrawn) {
    projector.clear_subdivision();
    // turned away from the camera
    projector.add_quad(kxVector3(-50, -50, -500), kxVector3(-50, 50, -500), kxVector3(50, 50, -500),
                       kxVector3(50, -50, -500), white);
    // first and third corners coincide: zero normal
    projector.add_quad(kxVector3(0, 0, -500), kxVector3(-50, 50, -500), kxVector3(0, 0, -500), kxVector3(50, 50, -500),
                       white);
    std::unique_ptr<kxSimpleBatcher> batcher(make_batcher(PRIMITIVE_QUAD));
    projector.draw(*batcher);
    // Neither quad yields a shape, so nothing reaches the batcher.
    EXPECT_EQ(projector.get_shapes().get_count(), 0);
    EXPECT_EQ(batcher->get_count(), 0);
}

TEST_F(ProjectorTest, ShapesAreSortedFarToNearAndMappedIntoTheViewport) {
    projector.clear_subdivision();
    const kxColor near_colour(255, 0, 0, 255), far_colour(0, 0, 255, 255);
    add_facing_quad(0.0f, 0.0f, -500.0f, 100.0f, 100.0f, near_colour);
    add_facing_quad(0.0f, 0.0f, -2000.0f, 100.0f, 100.0f, far_colour);
    std::unique_ptr<kxSimpleBatcher> batcher(make_batcher(PRIMITIVE_QUAD));
    const kxRect view(10.0f, 20.0f, 300.0f, 400.0f);
    // The view is kept on the batcher and returned unchanged; the vertex positions stay in 0..1
    // units and are not scaled by it.
    batcher->set_view(view);
    projector.draw(*batcher);
    ASSERT_EQ(projector.get_shapes().get_count(), 2);
    // Shapes are sorted by depth, greatest first, so the quad at z = -2000 comes before the one at
    // z = -500.
    EXPECT_GT(projector.get_shapes()[0].depth, projector.get_shapes()[1].depth);
    ASSERT_EQ(batcher->get_count(), 8);
    const kxSimpleVertex* v = batcher->get_vertices();
    // the far quad first; the near quad is shaded from its colour
    EXPECT_EQ(v[0].color.r, 0);
    EXPECT_GT(v[0].color.b, 0);
    EXPECT_GT(v[4].color.r, 0);
    EXPECT_EQ(v[4].color.b, 0);
    // near quad: 100 wide at 500 with 1 / tan(45 degrees) = 1 spans 0.1 of clip space
    EXPECT_NEAR(v[4].position.x, 0.45f, 1e-5f);
    EXPECT_NEAR(v[4].position.y, 0.45f, 1e-5f);  // y flipped: its top-left corner is above
    EXPECT_NEAR(v[6].position.x, 0.55f, 1e-5f);
    EXPECT_NEAR(v[6].position.y, 0.55f, 1e-5f);
    EXPECT_EQ(batcher->get_view(), view);
}

TEST_F(ProjectorTest, ShadingByTheLightsAngle) {
    // With the defaults, facing the light gives 0.4 + 0.8 = 1.2, clamped to 255 with alpha 77
    // kept; turned away gives 0.4 + 0.8 / 4 = 0.6, so 255 becomes 153.
    const kxVector3 light = projector.get_light_direction();
    // facing the light fully: ambient + diffuse, clamped
    EXPECT_EQ(projector.shade(-light, kxColor(255, 255, 255, 77)), kxColor(255, 255, 255, 77));
    // turned fully away: ambient + a quarter of the diffuse, 0.6
    EXPECT_EQ(projector.shade(light, kxColor(255, 255, 255, 255)), kxColor(153, 153, 153, 255));
    // across the light: ambient only, times the colour
    projector.set_light(kxVector3(0.0f, 0.0f, -2.0f), kxColor(255, 255, 255, 255), kxColor(51, 51, 51, 255));
    // The normal (1, 0, 0) is perpendicular to the new light, so only the ambient 51 / 255 = 0.2
    // applies: 200 becomes 40 and 100 becomes 20.
    EXPECT_EQ(projector.shade(kxVector3(1.0f, 0.0f, 0.0f), kxColor(200, 100, 0, 255)), kxColor(40, 20, 0, 255));
}

TEST_F(ProjectorTest, NearPlaneClipsTriangles) {
    kxVector3 out[6];
    const kxVector3 all_front[3] = {kxVector3(0, 0, -500), kxVector3(100, 0, -500), kxVector3(0, 100, -500)};
    // The count is the number of triangles left in front of the near plane at distance 100, so z =
    // -50 counts as behind it; out has room for two triangles.
    EXPECT_EQ(projector.clip_triangle(all_front, out), 1);
    // out holds projected points: (100, 0, -500) gives 100 / 500 = 0.2.
    EXPECT_NEAR(out[1].x, 0.2f, 1e-6f);
    const kxVector3 one_behind[3] = {kxVector3(0, 0, -500), kxVector3(100, 0, -500), kxVector3(0, 100, -50)};
    // Cutting one corner off leaves four sides, returned as two triangles; cutting two leaves a
    // single smaller triangle.
    EXPECT_EQ(projector.clip_triangle(one_behind, out), 2);
    const kxVector3 two_behind[3] = {kxVector3(0, 0, -500), kxVector3(100, 0, -50), kxVector3(0, 100, -50)};
    EXPECT_EQ(projector.clip_triangle(two_behind, out), 1);
    const kxVector3 none[3] = {kxVector3(0, 0, 50), kxVector3(100, 0, -50), kxVector3(0, 100, -50)};
    EXPECT_EQ(projector.clip_triangle(none, out), 0);
}

TEST_F(ProjectorTest, NearPlaneClipsQuads) {
    kxVector3 out[8];
    const kxVector3 one_behind[4] = {kxVector3(-100, 100, -500), kxVector3(-100, -100, -500),
                                     kxVector3(100, -100, -500), kxVector3(100, 100, -50)};
    // Cutting one corner off a quad leaves five sides, returned as two pieces; two cut corners
    // leave a quad and three leave a triangle, one piece each.
    EXPECT_EQ(projector.clip_quad(one_behind, out), 2);
    const kxVector3 two_behind[4] = {kxVector3(-100, 100, -500), kxVector3(-100, -100, -500),
                                     kxVector3(100, -100, -50), kxVector3(100, 100, -50)};
    EXPECT_EQ(projector.clip_quad(two_behind, out), 1);
    const kxVector3 three_behind[4] = {kxVector3(-100, 100, -500), kxVector3(-100, -100, -50),
                                       kxVector3(100, -100, -50), kxVector3(100, 100, -50)};
    EXPECT_EQ(projector.clip_quad(three_behind, out), 1);
    const kxVector3 all_behind[4] = {kxVector3(-100, 100, 50), kxVector3(-100, -100, 50), kxVector3(100, -100, 50),
                                     kxVector3(100, 100, 50)};
    EXPECT_EQ(projector.clip_quad(all_behind, out), 0);
}

TEST_F(ProjectorTest, PolylineProjectsOntoTheScreen) {
    const kxVector3 points[3] = {kxVector3(0, 0, -500), kxVector3(500, 0, -500), kxVector3(0, 0, 500)};
    kxVector2 out[3] = {kxVector2(-1, -1), kxVector2(-1, -1), kxVector2(-1, -1)};
    // The output is in pixels: the camera's 0..1 screen position times the given size of 800 by
    // 600.
    projector.project_polyline(points, out, 3, kxVector2(800.0f, 600.0f));
    const kxVector2 centre = camera.project_to_screen(points[0]);
    EXPECT_NEAR(out[0].x, centre.x * 800.0f, 1e-3f);
    EXPECT_NEAR(out[0].y, centre.y * 600.0f, 1e-3f);
    EXPECT_NEAR(out[0].x, 400.0f, 1e-3f);
    // (500, 0, -500) sits on the right edge; the last point behind the camera was cut at the
    // near plane (the second segment overwrote out[1] with the same point)
    EXPECT_NEAR(out[1].x, 800.0f, 1e-3f);
    EXPECT_GT(out[2].x, 0.0f);

    const kxVector3 behind[2] = {kxVector3(0, 0, 50), kxVector3(10, 0, 60)};
    kxVector2 kept[2] = {kxVector2(7, 7), kxVector2(8, 8)};
    projector.project_polyline(behind, kept, 2, kxVector2(800.0f, 600.0f));
    // With both ends behind the near plane nothing is written, so the output keeps its earlier
    // values.
    EXPECT_EQ(kept[0], kxVector2(7, 7));
    EXPECT_EQ(kept[1], kxVector2(8, 8));
}

TEST_F(ProjectorTest, OutlinesOfTheLastDraw) {
    projector.clear_subdivision();
    add_facing_quad(0.0f, 0.0f, -500.0f, 100.0f, 100.0f, white);
    std::unique_ptr<kxSimpleBatcher> quads(make_batcher(PRIMITIVE_QUAD));
    projector.draw(*quads);
    std::unique_ptr<kxSimpleBatcher> lines(make_batcher(PRIMITIVE_LINE));
    projector.draw_outlines(*lines);
    // The one shape from the last draw gives four edges of two line vertices each.
    ASSERT_EQ(lines->get_count(), 8);
    EXPECT_EQ(lines->get_vertices()[0].color, kxColor(255, 255, 0, 255));
    EXPECT_EQ(lines->get_view(), kxRect(0.0f, 0.0f, 1.0f, 1.0f));
}

// ---- the opposite-face search against the pairwise one ----

using Raw = kxRenderer3d::kxRenderRaw;

// The faces add_box gives for these cubes, in order.
std::vector<Raw> box_faces(const std::vector<kxFixedCube>& cubes) {
    kxRenderer3d projector;
    // Six faces per cube plus one spare slot.
    projector.create_quads(static_cast<int>(cubes.size()) * 6 + 1);
    const kxColor white(255, 255, 255, 255);
    for (const kxFixedCube& c : cubes) projector.add_box(c, white);
    const kxDataVector<Raw>& raws = projector.get_raws();
    // The faces are copied out so they outlive the local renderer.
    return std::vector<Raw>(raws.begin(), raws.end());
}

// Despite its name the cube spans from (x, y, z) to size more on each axis.
kxFixedCube unit_cube(int x, int y, int z, int size) { return kxFixedCube(v3(x, y, z), v3(x + size, y + size, z + size)); }

TEST(kxRenderer3d, OppositeFaceSearchMatchesPairwiseOnCubeSets) {
    // A fixed seed makes every round the same on each run.
    std::mt19937 random(42);
    int hidden = 0;
    // random cubes on a small lattice: many touch, some coincide (three or more faces at one place)
    for (int round = 0; round < 40; ++round) {
        std::uniform_int_distribution<int> pos(-3, 3), size(1, 2), count(2, 300);
        std::vector<kxFixedCube> cubes;
        const int n = count(random);
        for (int i = 0; i < n; ++i) cubes.push_back(unit_cube(pos(random), pos(random), pos(random), size(random)));
        // expect_same_faces_hidden returns a count that is summed into hidden and checked once at
        // the end.
        hidden += kxtest::expect_same_faces_hidden(box_faces(cubes), 4, "random cubes");
    }
    // room-like grids: a floor, two walls and a few stacked blocks, at fractional sizes too
    for (int side : {1, 5, 16}) {
        std::vector<kxFixedCube> cubes;
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y) cubes.push_back(unit_cube(x * 2, y * 2, 0, 2));
        for (int k = 0; k < side; ++k) {
            cubes.push_back(unit_cube(k * 2, -2, 2, 2));
            cubes.push_back(unit_cube(-2, k * 2, 2, 2));
            cubes.push_back(unit_cube(k * 2, k * 2, 2, 2));
        }
        hidden += kxtest::expect_same_faces_hidden(box_faces(cubes), 4, "room");
        std::vector<kxFixedCube> small;
        for (const kxFixedCube& c : cubes) {
            const kxFixed third = kxFixed::from_raw(333);
            // Scaling every corner by the same fixed-point factor keeps coincident corners
            // coincident while making coordinates that are not whole numbers.
            small.push_back(kxFixedCube(c.top_left * third, c.bottom_right * third));
        }
        hidden += kxtest::expect_same_faces_hidden(box_faces(small), 4, "room of thirds");
    }
    EXPECT_GT(hidden, 1000);  // the sets do hold many touching faces
}

// Corners within the nearness of each other but not equal, on both sides of the search's
// cell borders, and values no face can match.
TEST(kxRenderer3d, OppositeFaceSearchMatchesPairwiseOnNearAndOddCorners) {
    std::mt19937 random(7);
    int hidden = 0;
    const float phase_border = static_cast<float>((1.0 - 0.31830988618) / 64.0);  // a cell border
    const float bases[] = {0.0f, -0.0f, 1.0f, 7.75f, 15.999999f, 16.0f, phase_border, -phase_border, 3.0e9f, -1.0e30f};
    const float steps[] = {0.0f, 1e-7f, 4e-7f, 9e-7f, 1.2e-6f, -5e-7f};
    std::uniform_int_distribution<int> pick_base(0, 9), pick_step(0, 5), pick_kind(0, 19);
    for (int round = 0; round < 30; ++round) {
        std::vector<Raw> faces;
        for (int f = 0; f < 200; ++f) {
            // a face and, often, a reversal of it nudged corner by corner
            Raw a;
            for (int k = 0; k < 4; ++k)
                a.c[k] = kxVector3(bases[pick_base(random)], bases[pick_base(random)], bases[pick_base(random)]);
            a.color = kxColor(255, 255, 255, 255);
            const int kind = pick_kind(random);
            // Of the 20 kinds, 0 puts a NaN in a corner, 1 an infinity and 2 hides the face; every
            // kind below 12 also gets a reversed twin.
            if (kind == 0) a.c[0].x = std::nanf("");
            if (kind == 1) a.c[3].y = INFINITY;
            if (kind == 2) a.hide();  // a transparent face as added
            faces.push_back(a);
            if (kind < 12) {
                Raw b = a;
                for (int k = 0; k < 4; ++k) {
                    b.c[k] = a.c[3 - k];
                    // The twin's corners are moved on x and z by steps of at most 1.2e-6 while y
                    // stays exact.
                    b.c[k].x += steps[pick_step(random)];
                    b.c[k].z += steps[pick_step(random)];
                }
                b.color = kxColor(255, 255, 255, 255);
                faces.push_back(b);
            }
        }
        // Shuffling separates each face from its twin, so a match cannot rely on neighbouring
        // positions.
        std::shuffle(faces.begin(), faces.end(), random);
        hidden += kxtest::expect_same_faces_hidden(faces, 4, "near corners");
        hidden += kxtest::expect_same_faces_hidden(faces, 3, "near corners as triangles");
    }
    EXPECT_GT(hidden, 500);
}

TEST(kxRenderer3d, OppositeFaceSearchPairsInListOrder) {
    // two copies of a face and one reversal between them and a third copy: the first face
    // takes the reversal, the others stay (behind them enough lone faces that the search
    // goes through the hash)
    Raw a;
    const kxVector3 p[4] = {kxVector3(0, 0, 0), kxVector3(0, 1, 0), kxVector3(1, 1, 0), kxVector3(1, 0, 0)};
    for (int k = 0; k < 4; ++k) a.c[k] = p[k];
    a.color = kxColor(1, 2, 3, 255);
    Raw b = a;
    for (int k = 0; k < 4; ++k) b.c[k] = p[3 - k];
    // Index 0 and 1 are copies of a, index 2 is its reversal b, index 3 another copy.
    std::vector<Raw> out = {a, a, b, a};
    for (int k = 0; k < 300; ++k) {
        Raw lone = a;
        // Each lone face is a moved to z = k + 1, so nothing in the list reverses it.
        for (int c = 0; c < 4; ++c) lone.c[c].z = static_cast<float>(k + 1);
        out.push_back(lone);
    }
    kxRenderer3d projector;
    // Faces are marked hidden in place; the array keeps its length and order.
    projector.hide_opposite_faces(out.data(), static_cast<int>(out.size()), 4);
    // Once b is paired with index 0 it is used up, so indices 1 and 3 stay visible although b
    // reverses them as well.
    const bool hidden[4] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i].is_hidden(), hidden[i]) << i;
    for (size_t i = 4; i < out.size(); ++i) EXPECT_FALSE(out[i].is_hidden()) << i;
}

}  // namespace
