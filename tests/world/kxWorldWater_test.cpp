/*
 * Checks the water pieces of the world: kinds read from an XML water file and carried through the
 * binary cache, the shared wave clocks and texture windows of kxWaterMotion, and kxWorldWater
 * turning an outline into per-column slices with liquid volumes in a collision container. Later
 * tests cover splashes, sparkles, light footprints, lit ripples and the debug outline. The fixture
 * writes a small atlas and fills a 12 x 12 grid of 48-unit cubes. Each test calls load() before
 * make() or build(), because building reads the kinds and sprites from the database.
 */
#include <gtest/gtest.h>

#include "game/kxWorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "engine/kxImage.h"
#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxRandom.h"
#include "game/kxWorldLight.h"
#include "game/kxWorldRenderer.h"
#include "world/kxLightData.h"
#include "render/kxDoubleSprite.h"
#include "render/kxSpriteData.h"
#include "render/kxSubSprite.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "world/kxWaterMotion.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldWater.h"
#include "world/kxWorldWaterRipple.h"
#include "render/kxWaveBatcher.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxBatcherData.h"

using namespace kxtest::fixed;

namespace {

// Builds one sparkle element. A looping sparkle gets show time 40 and a one-shot sparkle gets 5.
// Every sparkle has a 7 x 7 box, d_y 2 and alpha 220, and it uses the atlas frame sparkle_0.
std::string sparkle(int id, const char* odds, const char* loop = "false") {
    return "<sparkle id=\"" + std::to_string(id) + "\" odds=\"" + odds + "\" alpha=\"220\"><animation show_time=\"" +
           (std::string(loop) == "true" ? "40" : "5") + "\" loop=\"" + loop + "\"><frame name=\"sparkle_0\"/></animation>"
           "<bounds w=\"7\" h=\"7\" d_y=\"2\"/></sparkle>";
}

// Builds one water kind with a 64 x 5 wave, drag 0.3, min mass 0.2, particle odds 0.25 and 0.5,
// and sparkle odds 0.5 and 0.25. Its third wave frame names a sprite the atlas lacks, so every
// load logs one lookup error per kind. The extra text goes just before the closing tag.
std::string water(int id, const char* density = "1.0", const char* extra = "", const char* frequency = "30",
                  const char* loop = "false") {
    return "<water id=\"" + std::to_string(id) + "\" name=\"kind" + std::to_string(id) +
           "\"><surface sprite=\"blank_white\"/><wave_stats x=\"64\" y=\"5\"/>"
           "<wave_animation show_time=\"6\"><frame name=\"wave_0\"/><frame name=\"wave_1\"/><frame name=\"missing\"/></wave_animation>"
           "<force density=\"" + density + "\" drag=\"0.3\"/>"
           "<particles min_mass=\"0.2\"><particle id=\"1\" odds=\"0.25\"/><particle id=\"2\" odds=\"0.5\"/></particles>"
           "<sparkles frequency=\"" + frequency + "\" dist_x=\"3\" dist_y=\"2\">" + sparkle(0, "0.5", loop) +
           sparkle(1, "0.25", loop) + "</sparkles>" +
           extra + "</water>";
}

// A database holding the water file's atlas (blank_white, wave_0, wave_1: 64 wide) and the kinds.
class Water : public testing::Test {
protected:
    // The fake engine is set up first, because the image below comes from it. The PNG and the
    // atlas XML describe the same 128 x 16 sheet, so each named sprite's UVs can be compared
    // against the atlas rectangles.
    void SetUp() override {
        engine.init();
        std::filesystem::create_directories(dir.file("Water"));
        kxImage* image = p_engine->new_image();
        ASSERT_NE(image, nullptr);
        image->create(128, 16, 4);
        ASSERT_EQ(image->save_png(dir.file("Water/water.png").c_str()), 0);
        image->release();
        kxtest::write_file(dir.file("Water/water.xml"),
                           "<TextureAtlas imagePath=\"Water/water.png\" width=\"128\" height=\"16\">"
                           "<sprite n=\"blank_white\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"/>"
                           "<sprite n=\"wave_0\" x=\"0\" y=\"5\" w=\"64\" h=\"5\"/>"
                           "<sprite n=\"wave_1\" x=\"64\" y=\"5\" w=\"64\" h=\"5\"/>"
                           "<sprite n=\"sparkle_0\" x=\"8\" y=\"0\" w=\"7\" h=\"7\"/></TextureAtlas>");
        // The base folder points at the temporary directory, so the relative paths in the water
        // file and the atlas resolve to the files written here.
        folders.set_base_folder(dir.path().c_str());
        db.reset(new kxWorldDatabase());
        // The shape bases and the container's tile size are both 48, the same size make() passes
        // to build(). The blocks cover x and y from 0 to 576, which holds every outline the tests
        // build on them.
        bases.create_bases(48);
        blocks.reset(new kxCollisionBlockContainer());
        blocks->set_shapes(&bases);
        blocks->set_tile_size(48);
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y) blocks->add_block(kxIntVector3(x, y, 0), BLOCK_SHAPE_CUBE);
    }
    // Wraps the given kinds in a waters root whose graphics entry names the atlas above. It
    // returns what loading printed, so tests can compare the error lines.
    std::string load(const std::string& waters) {
        kxtest::write_file(dir.file("Water/waters.xml"),
                           "<waters><graphics texture=\"Water/water.png\" sprite=\"Water/water.xml\"/>" + waters + "</waters>");
        return kxtest::capture_stdout([&] { db->load_water_file(dir.file("Water/waters.xml").c_str()); });
    }
    // An outline through the points (x, y) at z, built on the blocks.
    void make(kxWorldWater& w, std::initializer_list<std::pair<int, int>> points, int z = 0, int type = 0) {
        // The values are offset 12, translucency 96 and alpha 150. At z 0 this puts the level at
        // 12 and the fade's bottom at 12 + 96 = 108, the numbers the slice tests expect.
        w.init(kxColor(40, 90, 160, 150), fx(12), fx(96), type);
        for (auto& p : points) w.add_outline_point(v3(p.first, p.second, z));
        w.build(*db, blocks.get(), fx(48));
    }
    // Counts the liquid volumes that builds have registered in the block container. Tests use it
    // to see volumes taken and released.
    int volumes() { return blocks->get_volume_pool().get_count(); }

    // Declared first, so it is constructed before the folders, database and containers that later
    // use it.
    kxFakeEngine engine;
    kxtest::TempDir dir;
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> db;
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> blocks;
};

}  // namespace

TEST_F(Water, KindsReadFromTheWaterFileAndTravelInTheCache) {
    std::string kinds;
    for (int i = 0; i < 10; ++i) kinds += water(i);
    load(kinds);
    // Ten kinds are written, and the count stops at 8.
    ASSERT_EQ(db->get_water_count(), 8);  // past 8 dropped
    const kxWaterData& w = db->get_water_data(3);
    EXPECT_EQ(w.id_name.name, "kind3");
    EXPECT_EQ(w.surface_sprite, "blank_white");
    EXPECT_EQ(w.wave_stats[0], 64);
    EXPECT_EQ(w.wave_stats[1], 5);
    EXPECT_EQ(w.wave_animation.frame_count, 3);
    EXPECT_EQ(w.wave_animation.header.show_time, 6);
    EXPECT_EQ(w.density, fx(1));
    EXPECT_EQ(w.drag, kxFixed(3, 10));
    EXPECT_EQ(w.min_mass, kxFixed(1, 5));
    ASSERT_EQ(w.particle_count, 2);
    EXPECT_EQ(w.particles[1].id, 2);
    EXPECT_EQ(w.sparkle_frequency, 30);
    EXPECT_EQ(w.sparkle_dist[0], 3);
    ASSERT_EQ(w.sparkle_count, 2);
    EXPECT_EQ(w.sparkles[0].alpha, 220);
    EXPECT_EQ(w.sparkles[0].height, 7);
    EXPECT_EQ(w.sparkles[0].d_y, 2);
    EXPECT_FALSE(w.sparkles[0].animation.header.loop);
    // An id with no kind gives a reference to the first kind, not an error.
    EXPECT_EQ(&db->get_water_data(99), &db->get_water(0));  // unknown id: the first

    const std::string path = dir.file("base.bin");
    {
        kxBinaryFileStd out;
        ASSERT_TRUE(out.open_write(path.c_str()));
        // Writing the whole database may print messages. Only the read-back below is checked for
        // errors.
        kxtest::capture_stdout([&] { db->serialize(out); });
        ASSERT_TRUE(out.close());
    }
    std::unique_ptr<kxWorldDatabase> cached(new kxWorldDatabase());
    kxBinaryFileStd in;
    ASSERT_TRUE(in.open_read(path.c_str()));
    const std::string printed = kxtest::capture_stdout([&] { cached->serialize(in); });
    in.close();
    // Searching for "rror" catches both the "Error" and the "ERROR" forms of message.
    EXPECT_EQ(printed.find("rror"), std::string::npos) << printed;
    ASSERT_EQ(cached->get_water_count(), 8);
    const kxWaterData& c = cached->get_water_data(3);
    EXPECT_EQ(c.id_name.name, "kind3");
    EXPECT_EQ(c.wave_animation.frames[1], "wave_1");
    EXPECT_EQ(c.drag, w.drag);
    EXPECT_EQ(c.min_mass, w.min_mass);
    EXPECT_EQ(c.particles[1].odds, w.particles[1].odds);
    EXPECT_EQ(c.sparkles[1].odds, w.sparkles[1].odds);
    EXPECT_EQ(c.sparkles[0].alpha, 220);
    EXPECT_EQ(c.sparkles[0].width, 7);
    EXPECT_EQ(c.sparkles[0].d_y, 2);
    EXPECT_EQ(c.sparkle_dist[1], 2);
    // An empty area section right after the waters shows the reader consumed exactly the bytes the
    // water section wrote.
    EXPECT_EQ(cached->get_area_count(), 0);  // later sections still aligned
    // The four sprites of the atlas came back with the cache.
    EXPECT_EQ(cached->get_water_sprites().get_count(), 4);
}

TEST_F(Water, PicksFollowTheOddsAndFallBackToTheFirst) {
    load(water(0));
    // A copy is taken, so changing its particle list below leaves the database's kind untouched.
    kxWaterData data = db->get_water_data(0);  // odds 0.25, 0.5 (sum 0.75)
    // each draw's fraction decides: at most 0.25 the first, at most 0.75 the second, above it the first
    kxRandom r;
    for (int i = 0; i < 200; ++i) {
        // Drawing from a copy of the generator previews the fraction that pick_particle will draw
        // from r on this pass. For example, 0.6 lies past 0.25 but within 0.75, so the second id,
        // 2, is expected, while 0.9 is past the sum and falls back to id 1.
        kxRandom copy = r;
        const float f = copy.get_fixed().get_float();
        const int expected = f <= 0.25f ? 1 : (f <= 0.75f ? 2 : 1);
        EXPECT_EQ(data.pick_particle(r), expected) << f;
    }
    // With a count of 0 there is nothing to weigh, so the pick returns whatever id sits in slot 0.
    data.particle_count = 0;
    data.particles[0].id = 7;
    EXPECT_EQ(data.pick_particle(r), 7);  // empty: the first slot
    kxRandom s;
    for (int i = 0; i < 50; ++i) {
        kxRandom copy = s;
        const float f = copy.get_fixed().get_float();
        // The sparkle odds run up to 0.5 and then up to 0.75. A fraction of 0.6 picks sparkle 1,
        // and 0.8 falls back to sparkle 0.
        EXPECT_EQ(data.pick_sparkle(s).id, f <= 0.5f ? 0 : (f <= 0.75f ? 1 : 0));
    }
}

TEST_F(Water, MotionClocksAndWaves) {
    kxWaterMotion m;
    // The rocking follows one 250-tick swing of amplitude pi/16. It is negative near tick 62,
    // about a quarter of the way, and positive near tick 188, about three quarters. It is back at
    // zero at tick 125.
    EXPECT_FLOAT_EQ(m.get_rock_angle(0), 0.0f);
    EXPECT_NEAR(m.get_rock_angle(125), 0.0f, 1e-5);
    EXPECT_NEAR(m.get_rock_angle(62), -3.14159265f / 16.0f, 1e-3);
    EXPECT_NEAR(m.get_rock_angle(188), 3.14159265f / 16.0f, 1e-3);
    // After 250 ticks the 250-clock has wrapped to 0 and the 240-clock shows 250 - 240 = 10. The
    // frame count keeps counting without wrapping.
    for (int i = 0; i < 250; ++i) m.tick();
    EXPECT_EQ(m.get_cycle_250(), 0);
    EXPECT_EQ(m.get_cycle_240(), 10);
    EXPECT_EQ(m.get_frame_count(), 250);

    // Three points pin clamp_depth: depth 40 gives 8, depth 200 gives 25, and a very deep 1000
    // stops at 48.
    const struct { float in, out; } depths[] = {{40, 8}, {200, 25}, {1000, 48}};
    for (auto& d : depths) EXPECT_FLOAT_EQ(m.clamp_depth(d.in), d.out) << d.in;

    kxWaterMotion still;
    // A larger z lies further below the surface. With the level at 20, z 20 is on the surface and
    // z 5 is above it, and neither moves.
    EXPECT_FLOAT_EQ(still.get_wave_offset(0, 10, kxVector3(0, 0, 20), 20), 0.0f);  // at the level
    EXPECT_FLOAT_EQ(still.get_wave_offset(0, 10, kxVector3(0, 1, 5), 20), 0.0f);   // above it: still
    // three units below with d 10: the full 1.5; deeper than 48: amplitude 2
    const kxVector3 p(0, 1.0f, 23.0f);
    // The phase 24 is y + z = 1 + 23. In the second call, frame 60 adds a quarter turn, pi/2, and
    // the amplitude rises to 2.
    EXPECT_NEAR(still.get_wave_offset(0, 10, p, 20), std::sin(24.0f) * 1.5f, 1e-5);
    EXPECT_NEAR(still.get_wave_offset(60, 60, p, 20), std::sin(3.14159265f / 2 + 24.0f) * 2.0f, 1e-4);
    // Ten units below level 20 sinks by 10 x 0.2 = 2, which comes out negative.
    EXPECT_FLOAT_EQ(still.get_sink_offset(kxVector3(0, 0, 30), 20), -2.0f);

    kxSubSprite s;
    const float zs[4] = {20, 21, 30, 10};
    for (int i = 0; i < 4; ++i) {
        s.positions[i] = kxVector2(10.0f * i, 5.0f);
        s.z[i] = zs[i];
    }
    kxSubSprite sunk = s, wobbled = s;
    // Sinking moves each vertex's y by its depth below the level times 0.2 and leaves x alone. The
    // vertex at z 30 goes up by 2, and the one at z 10 goes down by 2.
    still.sink_vertices(sunk, 20);
    still.wobble_vertices(wobbled, 20);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(sunk.positions[i].y, 5.0f - (zs[i] - 20) * 0.2f) << i;
        EXPECT_FLOAT_EQ(sunk.positions[i].x, s.positions[i].x);
        // The expected sideways swing is the depth capped at 2, with phase z + 5, so the vertex at
        // z 21 moves by sin(26) and the one at z 30 moves by 2 sin(35).
        const float a = zs[i] - 20 < 2 ? zs[i] - 20 : 2;
        EXPECT_NEAR(wobbled.positions[i].x, s.positions[i].x + std::sin(zs[i] + 5.0f) * a, 1e-5) << i;
    }
    EXPECT_FLOAT_EQ(wobbled.positions[0].x, 0.0f);  // a vertex at the surface stays
}

TEST_F(Water, TextureWindowsOfTheWaveFrames) {
    load(water(0) + water(1));
    kxWaterMotion m;
    // Each of the two kinds names the missing frame once, which gives exactly two lines.
    EXPECT_EQ(kxtest::capture_stdout([&] { m.load(*db); }),
              "Error kxSpriteDataContainer: Can't find sprite data: missing\n"
              "Error kxSpriteDataContainer: Can't find sprite data: missing\n");
    ASSERT_EQ(m.get_set_count(), 2);
    const kxWaterAnimationSet* set = m.find_set(0);
    ASSERT_NE(set, nullptr);
    // The missing name still takes a frame slot, so the count matches the kind's three names.
    ASSERT_EQ(set->frame_count, 3);  // the missing name looks up the error sprite
    EXPECT_EQ(set->show_time, 6);
    // No kind has id 5, so there is no set.
    EXPECT_EQ(m.find_set(5), nullptr);
    const kxSpriteData* wave0 = db->get_water_sprites().get_sprite_data("wave_0");

    kxDoubleSprite q;
    // The quad spans x -10 to 22, 32 units wide. Its left edge wraps to -10 mod 64 = 54 inside the
    // 64-wide wave.
    const float xs[4] = {-10, -10, 22, 22};
    for (int i = 0; i < 4; ++i) q.positions[i] = kxVector2(xs[i], 0);
    m.set_surface_uv(0, q);
    kxTexCoord expect;
    // The left UVs sit 54/64 of the way across frame 0, between its left and right corners, at
    // both the top and the bottom.
    expect.lerp(wave0->uvs[0], wave0->uvs[3], 54.0f / 64.0f);
    EXPECT_EQ(q.texb[0], expect);
    expect.lerp(wave0->uvs[1], wave0->uvs[2], 54.0f / 64.0f);
    EXPECT_EQ(q.texb[1], expect);
    // (54 + 32) / 64 lies past the frame: the window stops at the frame's right edge, short of
    // whatever lies beside it in the atlas
    EXPECT_EQ(q.texb[3], wave0->uvs[3]);
    EXPECT_EQ(q.texb[2], wave0->uvs[2]);

    // ripple: e = 32, offset 40: m = (72 mod 64) - 32 < 0 -> 0; offset 60: m = 92 mod 64 - 32 = -4 -> 0; offset 100
    kxDoubleSprite r = q;
    // Here the window is e = 32 wide, so texb[3] lies halfway, 32/64, across frame 1.
    m.set_ripple_uv(0, 100, r);  // frame (100 / 6) mod 3 = 1; m = (132 mod 64) - 32 < 0 -> 0
    const kxSpriteData* wave1 = db->get_water_sprites().get_sprite_data("wave_1");
    EXPECT_EQ(r.texb[0], wave1->uvs[0]);
    expect.lerp(wave1->uvs[0], wave1->uvs[3], 32.0f / 64.0f);
    EXPECT_EQ(r.texb[3], expect);
    // 20 / 6 = 3, and 3 mod 3 = 0, so frame 0 is used. The window starts 20/64 across it.
    m.set_ripple_uv(0, 20, r);  // frame 0; m = (52 mod 64) - 32 = 20
    expect.lerp(wave0->uvs[0], wave0->uvs[3], 20.0f / 64.0f);
    EXPECT_EQ(r.texb[0], expect);

    // unknown id, no frames, show time 0 and wave stats x 0 do no harm
    kxDoubleSprite untouched = q;
    // Id 9 has no set, so neither call writes texture coordinates.
    m.set_ripple_uv(9, 3, untouched);
    m.set_surface_uv(9, untouched);
    EXPECT_EQ(untouched.texb[0], q.texb[0]);
    kxWaterData odd = db->get_water_data(0);
    odd.wave_animation.header.show_time = 0;
    odd.wave_stats[0] = 0;
    kxWaterAnimationSet set0;
    // With show time 0 and wave width 0, loading still works. Frame 4 maps to 4 mod 3 = 1, as
    // though each frame showed for one tick.
    kxtest::capture_stdout([&] { set0.load(db->get_water_sprites(), odd); });
    EXPECT_EQ(set0.get_frame(4), set0.frames[1]);
    // With no frames at all, there is nothing to return.
    odd.wave_animation.frame_count = 0;
    set0.load(db->get_water_sprites(), odd);
    EXPECT_EQ(set0.get_frame(4), nullptr);
}

TEST_F(Water, OutlinePointsKeepTheirDrawnPlaceAtTheFirstPointsHeight) {
    load(water(0));
    kxWorldWater w;
    // The values are offset 1 and translucency 0, and the translucency is raised so later
    // divisions by it stay defined.
    w.init(kxColor::blue, fx(1), fx(0), 0);
    EXPECT_EQ(w.get_translucency(), fx(1));  // lifted to 1
    // Later points are moved to the first point's z while keeping y + z, their place on screen.
    // The point (100, 0, 40) becomes (100, 10, 30), and the point (0, -10, 40) becomes (0, 0, 30),
    // which duplicates the first point.
    w.add_outline_point(v3(0, 0, 30));
    w.add_outline_point(v3(100, 0, 40));
    w.add_outline_point(v3(0, -10, 40));  // lands on the first point: skipped
    w.add_outline_point(v3(100, 100, 30));
    ASSERT_EQ(w.get_point_count(), 3);
    EXPECT_EQ(w.get_point(1).z, fx(30));
    EXPECT_EQ(w.get_point(1).y, fx(10));
    // Three points already stored plus 300 distinct ones would pass the cap, and the count stops
    // at 256.
    for (int i = 0; i < 300; ++i) w.add_outline_point(v3(i + 1, 200, 30));
    EXPECT_EQ(w.get_point_count(), 256);
    w.clear();
    w.init(kxColor::blue, fx(1), fx(5), 0);
    for (auto p : {v3(0, 0, 30), v3(96, 0, 30), v3(96, 96, 30), v3(0, 96, 30)}) w.add_outline_point(p);
    // No block container is given, so slices are built without liquid volumes.
    w.build(*db, nullptr, fx(48));
    // The level is the outline's z 30 plus offset 1. The bounds' bottom is 31 + 10 x 5 = 81.
    EXPECT_EQ(w.get_level(), fx(31));
    EXPECT_EQ(w.get_bounds().bottom_right.z, fx(81));  // level + 10 x translucency
    EXPECT_EQ(w.get_view_box().top(), fx(31));
}

TEST_F(Water, AlignedRectangleGivesOneFullSlicePerColumnWithItsVolume) {
    load(water(0));
    kxWorldWater w;
    // The corners x 96..288 and y 96..240 at tile 48 cover columns 2 to 5 and rows 2 to 4. Each
    // column becomes one slice whose cells are all full, code 1.
    make(w, {{96, 96}, {288, 96}, {288, 240}, {96, 240}});
    ASSERT_EQ(w.get_slice_count(), 4);
    for (int i = 0; i < 4; ++i) {
        const kxWorldWaterSlice& s = w.get_slice(i);
        EXPECT_EQ(s.get_column(), 2 + i);
        EXPECT_EQ(s.get_first_row(), 2);
        EXPECT_EQ(s.get_last_row(), 4);
        EXPECT_EQ(s.get_start_code(), 1);
        EXPECT_EQ(s.get_end_code(), 1);
        ASSERT_NE(s.get_liquid(), nullptr);
        // Each liquid volume starts at its column's x, the outline's top y and level 12, and
        // reaches down to the largest fixed z.
        EXPECT_EQ(s.get_liquid()->cube.top_left, v3(96 + 48 * i, 96, 12));
        EXPECT_EQ(s.get_liquid()->cube.bottom_right.z, kxFixed::max);
        EXPECT_EQ(s.get_liquid()->density, fx(1));
        EXPECT_EQ(s.get_liquid()->drag, kxFixed(3, 10));
    }
    EXPECT_EQ(volumes(), 4);
    const kxWorldWaterSlice& s = w.get_slice(0);
    // Row 1 lies outside the outline and has code 0. Row 3 is inside and has code 1.
    EXPECT_EQ(s.get_cell_code(1), 0);
    EXPECT_EQ(s.get_cell_code(3), 1);
    EXPECT_EQ(s.get_bottom(), fx(108));
    // Visibility fades linearly from the level to the bottom. (60 - 12) / 96 = 0.5, z 0 above the
    // level is fully visible, and z 200 past the bottom 108 is not visible at all.
    EXPECT_FLOAT_EQ(s.get_visibility(12 + 48), 0.5f);
    EXPECT_FLOAT_EQ(s.get_visibility(0), 1.0f);
    EXPECT_FLOAT_EQ(s.get_visibility(200), 0.0f);
    EXPECT_EQ(s.get_view_box().top(), fx(108));
    // Rebuilding on the same container releases the previous four volumes before taking new ones,
    // so the count stays 4. clear() releases them all.
    w.build(*db, blocks.get(), fx(48));  // a rebuild releases first
    EXPECT_EQ(volumes(), 4);
    w.clear();
    EXPECT_EQ(volumes(), 0);
    EXPECT_EQ(w.get_slice_count(), 0);
}

TEST_F(Water, DiagonalEdgesEndAndStartStrips) {
    load(water(0));
    kxWorldWater w;
    // a triangle whose hypotenuse runs from (0, 144) to (144, 0) through the cells' diagonals
    make(w, {{0, 0}, {144, 0}, {0, 144}});
    // column 0: rows 0, 1 full, row 2 its upper-left half; column 1: row 0 full, row 1 half; column 2: row 0 half
    ASSERT_EQ(w.get_slice_count(), 3);
    // Each entry lists column, first row, last row, start code and end code. Code 1 is a full cell
    // and code 3 is an upper-left half.
    const struct { int column, first, last, start, end; } expected[] = {{0, 0, 2, 1, 3}, {1, 0, 1, 1, 3}, {2, 0, 0, 3, 3}};
    for (int i = 0; i < 3; ++i) {
        const kxWorldWaterSlice& s = w.get_slice(i);
        EXPECT_EQ(s.get_column(), expected[i].column);
        EXPECT_EQ(s.get_first_row(), expected[i].first);
        EXPECT_EQ(s.get_last_row(), expected[i].last) << i;
        EXPECT_EQ(s.get_start_code(), expected[i].start) << i;
        EXPECT_EQ(s.get_end_code(), expected[i].end) << i;
    }
    // the mirrored triangle starts strips with a lower-right half; a code-3 cell ends its strip at once
    kxWorldWater v;
    // Here column 0 holds only its row-2 cell, a lower-right half, code 2. Column 2 runs from row
    // 0 through full cells to an end of code 1.
    make(v, {{144, 0}, {144, 144}, {0, 144}});
    ASSERT_EQ(v.get_slice_count(), 3);
    EXPECT_EQ(v.get_slice(0).get_start_code(), 2);
    EXPECT_EQ(v.get_slice(0).get_first_row(), 2);
    EXPECT_EQ(v.get_slice(2).get_first_row(), 0);
    EXPECT_EQ(v.get_slice(2).get_end_code(), 1);
    // fewer than 3 points: one line naming the file and the object (when known), no slices
    kxWorldWater two;
    // Two points cannot enclose an area. No data scope or object id is known here, so the message
    // names neither.
    std::string out = kxtest::capture_stdout([&] { make(two, {{0, 0}, {96, 0}}); });
    EXPECT_EQ(out, "ERROR a water has 2 outline points, too few for a surface; it stays dry\n");
    EXPECT_EQ(two.get_slice_count(), 0);
    kxWorldWater none;
    none.init(kxColor::blue, fx(1), fx(5), 0);
    none.set_object_id(12);
    out = kxtest::capture_stdout([&] {
        // The scope supplies the file name and set_object_id supplies the number, and both appear
        // in the message.
        kxDataScope scope("Maps/r1/r1.tmx");
        none.build(*db, blocks.get(), fx(48));
    });
    EXPECT_EQ(out, "ERROR Maps/r1/r1.tmx: water 12 has 0 outline points, too few for a surface; it stays dry\n");
    EXPECT_EQ(none.get_slice_count(), 0);
    kxWorldWater flat;
    flat.init(kxColor::blue, fx(1), fx(5), 0);
    for (auto p : {v3(0, 0, 0), v3(96, 0, 0), v3(96, 96, 0)}) flat.add_outline_point(p);
    // A tile size of 0 cannot divide the outline into columns, so the build stops with its own
    // message.
    out = kxtest::capture_stdout([&] { flat.build(*db, blocks.get(), fx(0)); });
    EXPECT_EQ(out, "Error kxWorldWater: tile size 0 gives no slices\n");
    EXPECT_EQ(flat.get_slice_count(), 0);
}

// A room's water takes the slice objects its outline needs, not all 256 (64 KB zero-filled in
// the frame that loads the room); a smaller outline later reuses them.
TEST_F(Water, SliceObjectsAreMadeAsTheOutlineNeedsThem) {
    load(water(0));
    std::unique_ptr<kxWorldWater> w(new kxWorldWater());
    EXPECT_EQ(w->get_built_slices(), 0);
    make(*w, {{96, 96}, {288, 96}, {288, 240}, {96, 240}});
    EXPECT_EQ(w->get_slice_count(), 4);
    EXPECT_EQ(w->get_built_slices(), 4);
    w->clear();
    // The narrower outline x 96..192 needs only columns 2 and 3. The four slice objects made
    // before stay built and are reused.
    make(*w, {{96, 96}, {192, 96}, {192, 240}, {96, 240}});
    EXPECT_EQ(w->get_slice_count(), 2);
    EXPECT_EQ(w->get_built_slices(), 4);
    EXPECT_EQ(w->get_slice(1).get_column(), 3);
    // The first build's four volumes were released by clear(), leaving the two of this build.
    EXPECT_EQ(volumes(), 2);
}

TEST_F(Water, AtMost256SlicesAndCacheRoundTrip) {
    load(water(0));
    std::unique_ptr<kxWorldWater> big(new kxWorldWater());
    big->init(kxColor::blue, fx(1), fx(5), 0);
    // The outline spans 300 columns, and the slice count stops at 256.
    for (auto p : {v3(0, 0, 0), v3(48 * 300, 0, 0), v3(48 * 300, 96, 0), v3(0, 96, 0)}) big->add_outline_point(p);
    big->build(*db, nullptr, fx(48));
    EXPECT_EQ(big->get_slice_count(), 256);
    // an outline whose box covers billions of cells (three points from a damaged room cache) is
    // refused with one line instead of testing every cell
    std::unique_ptr<kxWorldWater> huge(new kxWorldWater());
    huge->init(kxColor::blue, fx(1), fx(5), 0);
    // At tile 48, 1000000 units needs 20834 cells, because 48 x 20833 = 999984 falls short. The
    // box is refused because its cell count passes 65536.
    for (auto p : {v3(0, 0, 0), v3(1000000, 0, 0), v3(0, 1000000, 0)}) huge->add_outline_point(p);
    const std::string out = kxtest::capture_stdout([&] { huge->build(*db, nullptr, fx(48)); });
    EXPECT_EQ(out, "Error kxWorldWater: an outline over 20834 x 20834 cells is more than a water holds (65536); it stays dry\n");
    EXPECT_EQ(huge->get_slice_count(), 0);

    kxWorldWater w;
    // Type 5 matches no loaded kind, which the round trip below shows to fall back to the first
    // kind.
    make(w, {{96, 96}, {288, 96}, {288, 240}, {96, 240}}, 0, 5);
    const std::string path = dir.file("water.bin");
    {
        kxBinaryFileStd out;
        ASSERT_TRUE(out.open_write(path.c_str()));
        // Only the settings and the points are written. The reader has to build again to get
        // slices and volumes.
        w.serialize(out);
        ASSERT_TRUE(out.close());
    }
    std::unique_ptr<kxWorldWater> back(new kxWorldWater());
    kxBinaryFileStd in;
    ASSERT_TRUE(in.open_read(path.c_str()));
    back->serialize(in);
    in.close();
    back->build(*db, blocks.get(), fx(48));
    EXPECT_EQ(back->get_point_count(), 4);
    EXPECT_EQ(back->get_offset(), fx(12));
    EXPECT_EQ(back->get_translucency(), fx(96));
    EXPECT_EQ(back->get_water_type(), 5);
    EXPECT_EQ(back->get_base_color().a, 150);
    EXPECT_EQ(back->get_slice_count(), 4);
    EXPECT_EQ(back->get_data(), &db->get_water(0));  // unknown type: the first kind
    // The volumes of w and of back are both still registered in the same container, 4 + 4.
    EXPECT_EQ(volumes(), 8);

    // a cache with translucency 0 is lifted to 1 as init would
    kxWorldWater zero;
    zero.init(kxColor::blue, fx(1), fx(1), 0);
    {
        kxBinaryFileStd out;
        ASSERT_TRUE(out.open_write(path.c_str()));
        kxFixed off = fx(1), tr = fx(0);
        int type = 0, count = 0;
        kxColor c = kxColor::blue;
        // The fields are written by hand in the order the reader expects: offset, colour,
        // translucency, type and point count. The translucency here is 0.
        out.serialize_fixed(off);
        out.serialize_color(c);
        out.serialize_fixed(tr);
        out.serialize_int(type);
        out.serialize_int(count);
        ASSERT_TRUE(out.close());
    }
    ASSERT_TRUE(in.open_read(path.c_str()));
    zero.serialize(in);
    in.close();
    EXPECT_EQ(zero.get_translucency(), fx(1));
}

// A translucency below 1 is lifted as soon as it is read: a record cut after it (before its
// type, its point count or within its points) keeps no translucency that divides by nothing.
TEST_F(Water, ATranslucencyBelowOneIsLiftedAlsoWhenTheRecordIsCut) {
    kxWorldWater w;
    w.init(kxColor::blue, fx(12), fx(96), 5);
    for (auto p : {v3(96, 96, 0), v3(288, 96, 0), v3(288, 240, 0)}) w.add_outline_point(p);
    std::string bytes = kxtest::written(w);
    // offset 4, colour 4, translucency 4, type 4, count 4, then 12 bytes a point
    bytes.replace(8, 4, std::string(4, '\0'));
    // Cut 12 ends just after the translucency, cut 16 just after the type, and cut 26 six bytes
    // into the first point, which starts at byte 20.
    for (size_t cut : {size_t(12), size_t(16), size_t(26)}) {
        SCOPED_TRACE(cut);
        std::unique_ptr<kxWorldWater> back(new kxWorldWater());
        // Translucency 7 is set before reading, so the check shows the value read from the cut
        // record was lifted, not an old value kept.
        back->init(kxColor::blue, fx(1), fx(7), 0);
        // A cut record reads as a failure, and any message it prints is captured.
        kxtest::capture_stdout([&] { EXPECT_FALSE(kxtest::read_record(bytes.substr(0, cut), *back)); });
        EXPECT_EQ(back->get_translucency(), fx(1));
    }
}

TEST_F(Water, SliceRelationsCoverageAndPolygons) {
    load(water(0));
    kxWorldWater w;
    make(w, {{96, 96}, {288, 96}, {288, 240}, {96, 240}});
    const kxWorldWaterSlice& s = w.get_slice(0);  // x 96..144, y 96..240, level 12, bottom 108
    // Relation 0 means no overlap, 1 means the cube crosses the level, 2 means it starts at or
    // below the level, and 3 means it lies past the fade's bottom at 108.
    const struct { kxFixedCube cube; int relation; } relations[] = {
        {kxFixedCube(v3(100, 100, 0), v3(120, 120, 12)), 0},     // bottom exactly at the level
        {kxFixedCube(v3(144, 100, 0), v3(160, 120, 40)), 0},     // touches the edge only
        {kxFixedCube(v3(100, 100, 0), v3(120, 120, 40)), 1},     // crossing
        {kxFixedCube(v3(100, 100, 12), v3(120, 120, 40)), 2},    // top at the level
        {kxFixedCube(v3(100, 100, 108), v3(120, 120, 140)), 3},  // below the fade
    };
    for (auto& r : relations) EXPECT_EQ(s.get_relation(r.cube), r.relation);

    kxColor lit(1, 2, 3, 4);
    kxSubSprite polygons[3];
    // A full column makes one four-sided polygon in the given colour. Its corners are drawn at y +
    // level, so the lower right corner is (144, 240 + 12).
    ASSERT_EQ(s.get_polygons(lit, polygons), 1);
    EXPECT_EQ(polygons[0].count, 4);
    EXPECT_EQ(polygons[0].color, lit);
    EXPECT_EQ(polygons[0].positions[2], kxVector2(144, 252));

    // one-row slices of code 2, 3 and 1
    kxWorldWater tri;
    // The cell x 96..144, y 0..48 is cut by x + y = 144, and its lower-right half is water. That
    // half is drawn as a triangle whose corners are lifted by level 12.
    make(tri, {{144, 0}, {144, 48}, {96, 48}});  // one cell, lower-right half: code 2
    ASSERT_EQ(tri.get_slice_count(), 1);
    const kxWorldWaterSlice& c2 = tri.get_slice(0);
    EXPECT_EQ(c2.get_start_code(), 2);
    EXPECT_EQ(c2.get_cell_code(0), 2);
    ASSERT_EQ(c2.get_polygons(lit, polygons), 1);
    EXPECT_EQ(polygons[0].count, 3);
    EXPECT_EQ(polygons[0].positions[0], kxVector2(144, 12));
    EXPECT_EQ(polygons[0].positions[1], kxVector2(96, 60));
    kxWorldWater tri3;
    // The mirrored triangle keeps the cell's upper-left half, code 3, and gets a different vertex
    // order.
    make(tri3, {{96, 0}, {144, 0}, {96, 48}});
    ASSERT_EQ(tri3.get_slice_count(), 1);
    ASSERT_EQ(tri3.get_slice(0).get_polygons(lit, polygons), 1);
    EXPECT_EQ(polygons[0].count, 3);
    EXPECT_EQ(polygons[0].positions[1], kxVector2(96, 60));
    EXPECT_EQ(polygons[0].positions[2], kxVector2(144, 12));

    // surface line: top corners, the left one lowered by the width when the top is slanted
    kxFixedVector2 l, r;
    // The slanted top runs from (144, 12) down to the left corner at 12 + 48 = 60.
    c2.get_surface_line(l, r);
    EXPECT_EQ(l, kxFixedVector2(fx(96), fx(60)));
    EXPECT_EQ(r, kxFixedVector2(fx(144), fx(12)));

    // covered area: inside counts, poking over the slanted top does not
    EXPECT_EQ(s.get_covered_area(kxFixedBox(kxFixedVector2(fx(100), fx(120)), kxFixedVector2(fx(107), fx(127)))), fx(49));
    EXPECT_EQ(s.get_covered_area(kxFixedBox(kxFixedVector2(fx(0), fx(0)), kxFixedVector2(fx(7), fx(7)))), fx(0));
    // For c2, water needs x + y of at least 144. The box from (130, 40) has 170 and counts in
    // full. The box from (98, 40) has 138, so part of it lies over land and it counts 0.
    EXPECT_EQ(c2.get_covered_area(kxFixedBox(kxFixedVector2(fx(130), fx(40)), kxFixedVector2(fx(137), fx(47)))), fx(49));
    EXPECT_EQ(c2.get_covered_area(kxFixedBox(kxFixedVector2(fx(98), fx(40)), kxFixedVector2(fx(105), fx(47)))), fx(0));

    // boxes over the water in world x-y
    EXPECT_TRUE(w.is_over_water(kxFixedBox(kxFixedVector2(fx(100), fx(100)), kxFixedVector2(fx(110), fx(110)))));
    // The box's far corner only touches the water's corner at (96, 96), which does not count as
    // over water.
    EXPECT_FALSE(w.is_over_water(kxFixedBox(kxFixedVector2(fx(0), fx(0)), kxFixedVector2(fx(96), fx(96)))));
    // The least x + y of this box is 160, inside the triangle. The next box reaches only 101,
    // outside it.
    EXPECT_TRUE(tri.is_over_water(kxFixedBox(kxFixedVector2(fx(130), fx(30)), kxFixedVector2(fx(140), fx(40)))));
    EXPECT_FALSE(tri.is_over_water(kxFixedBox(kxFixedVector2(fx(97), fx(1)), kxFixedVector2(fx(100), fx(4)))));
    // The cube z 0..20 crosses level 12. The cube z -20..0 lies wholly above it.
    EXPECT_TRUE(w.contains(kxFixedCube(v3(100, 100, 0), v3(110, 110, 20))));
    EXPECT_FALSE(w.contains(kxFixedCube(v3(100, 100, -20), v3(110, 110, 0))));
}

TEST_F(Water, SplashesThrowDropletsOutwardAndUp) {
    load(water(0) + water(1, "0"));
    kxWorldWater w;
    make(w, {{96, 96}, {288, 96}, {288, 240}, {96, 240}});
    kxWaterDroplet drops[kxWorldWater::splash_droplets];
    kxRandom random;
    const kxFixedCube box(v3(150, 150, 0), v3(170, 160, 20));
    // The speed 5, mass 0.2 and density 1 are too small to throw any droplets.
    EXPECT_EQ(w.splash(box, v3(0, 0, 5), kxFixed(1, 5), random, drops), 0);  // 0.2 x density
    // A stronger hit throws between 11 and 20 droplets.
    const int n = w.splash(box, v3(3, 0, 8), fx(1), random, drops);
    EXPECT_GT(n, 10);
    EXPECT_LE(n, 20);
    for (int i = 0; i < n; ++i) {
        const kxWaterDroplet& d = drops[i];
        // Droplets fly upward, toward smaller z, and start at the level 12.
        EXPECT_LT(d.velocity.z, kxFixed::zero);
        EXPECT_EQ(d.start.z, fx(12));
        const bool left = d.velocity.x < kxFixed::zero, up = d.velocity.y < kxFixed::zero;
        // The anchor follows the signs of the droplet's x and y velocity.
        EXPECT_EQ(d.anchor, left ? (up ? 0 : 6) : (up ? 2 : 8));
        // on the box's outline
        const bool on_x = (d.start.x - fx(150)).get_abs() < kxFixed(1, 100) || (d.start.x - fx(170)).get_abs() < kxFixed(1, 100);
        const bool on_y = (d.start.y - fx(150)).get_abs() < kxFixed(1, 100) || (d.start.y - fx(160)).get_abs() < kxFixed(1, 100);
        EXPECT_TRUE(on_x || on_y);
        // Droplet particles come from the kind's two particle ids.
        EXPECT_TRUE(d.particle_id == 1 || d.particle_id == 2);
    }
    const kxFixedIsoCube iso(v3(150, 150, 0), v3(20, 10, 20));
    const int m = w.splash_iso(iso, v3(0, 0, 8), fx(1), random, drops);
    EXPECT_GT(m, 10);
    kxWorldWater dense;  // density 0: no splash
    make(dense, {{96, 96}, {288, 96}, {288, 240}, {96, 240}}, 0, 1);
    // Kind 1 was loaded with density 0, so the same hit throws nothing.
    EXPECT_EQ(dense.splash(box, v3(3, 0, 8), fx(1), random, drops), 0);
}

TEST_F(Water, TheSamplePondKindLoadsWithItsFramesAndSparkles) {
    // This test reads the sample data shipped with the sources instead of the temporary files.
    folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
    std::unique_ptr<kxWorldDatabase> sample(new kxWorldDatabase());
    const std::string out = kxtest::capture_stdout([&] { sample->load_xml(); });
    EXPECT_EQ(out.find("kxSpriteDataContainer"), std::string::npos) << out;
    ASSERT_EQ(sample->get_water_count(), 1);
    const kxWaterData& pond = sample->get_water_data(0);
    EXPECT_EQ(pond.id_name.name, "pond");
    EXPECT_EQ(pond.wave_animation.frame_count, 16);
    ASSERT_EQ(pond.sparkle_count, 1);
    EXPECT_EQ(pond.sparkles[0].animation.frame_count, 4);
    kxWaterMotion motion;
    EXPECT_EQ(kxtest::capture_stdout([&] { motion.load(*sample); }), "");  // every frame name found
    const kxSpriteData* blank = sample->get_water_sprites().get_sprite_data("blank_white");
    EXPECT_EQ(blank->fixed_size.x, fx(4));
    EXPECT_EQ(sample->get_water_sprites().get_sprite_data("sparkle_3")->fixed_size.y, fx(7));
}

TEST_F(Water, SparklesAppearOnlyWhollyOnWaterAndAtMost128) {
    // kind 0: every covered cell tries each frame, looping sparkles; kind 1: frequency 0
    load(water(0, "1.0", "", "1", "true") + water(1, "1.0", "", "0"));
    kxWorldWater w;
    // an L-shaped pool: the sparkle box always overlaps land
    make(w, {{0, 0}, {480, 0}, {480, 96}, {96, 96}, {96, 480}, {0, 480}});
    kxRandom random;
    const kxFixedVector2 centre(fx(150), fx(100));
    int most = 0;
    for (int frame = 0; frame < 40; ++frame) {
        w.update(centre, db->get_water_sprites(), random);
        most = std::max(most, w.get_sparkle_count());
        for (const kxWorldWaterSparkle* s = w.get_sparkles().get_first(); s; s = w.get_sparkles().get_next(s)) {
            kxFixed covered;
            for (int i = 0; i < w.get_slice_count(); ++i) covered += w.get_slice(i).get_covered_area(s->get_box());
            // The sparkle's box area equals the sum of the areas the slices cover, which shows it
            // lies wholly on water.
            ASSERT_EQ(covered, s->get_box().get_area());
            ASSERT_LE(s->get_phase(), s->get_life());
        }
    }
    // With frequency 1, the count reaches the cap of 128 within these 40 frames.
    EXPECT_EQ(most, 128);
    const kxWorldWaterSparkle* first = w.get_sparkles().get_first();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_sprite().color.a, 220);
    EXPECT_GE(first->get_life(), 80);  // 2 to 5 times the 40 frames
    EXPECT_LE(first->get_life(), 200);
    EXPECT_LE(first->get_amplitude(), 2.0f);
    // drawn: every live sparkle in view joins the water group after the surfaces
    auto renderer = std::make_unique<kxWorldRenderer>();
    // The view covers the whole pool, so all slices and sparkles are in view.
    renderer->begin_frame(kxFixedBox(kxFixedVector2(), kxFixedVector2(fx(640), fx(640))), kxFixed::zero,
                          kxRect(0, 0, 640, 640));
    w.draw(*renderer);
    EXPECT_EQ(renderer->get_water_pack().get_group().get_count(), w.get_slice_count() + w.get_sparkle_count());

    // frequency 0: none, and no division
    kxWorldWater quiet;
    make(quiet, {{96, 96}, {288, 96}, {288, 240}, {96, 240}}, 0, 1);
    // With frequency 0 no spawn check runs, so none of the frames divides by zero.
    for (int frame = 0; frame < 5; ++frame) quiet.update(kxFixedVector2(fx(190), fx(180)), db->get_water_sprites(), random);
    EXPECT_EQ(quiet.get_sparkle_count(), 0);
    // a view far away: nothing moves
    w.clear();
    EXPECT_EQ(w.get_sparkle_count(), 0);
}

TEST_F(Water, ALoopingSparkleEndsWithItsLife) {
    load(water(0, "1.0", "", "1", "true"));
    kxWorldWaterSparkle s;
    kxRandom random;
    s.spawn(kxFixedBox(kxFixedVector2(fx(10), fx(20)), kxFixedVector2(fx(17), fx(27))), db->get_water(0).sparkles[0],
            db->get_water_sprites(), random);
    // The box's centre 13.5 less half the 7-wide frame gives 10. The same holds for y: 23.5 less
    // 3.5 gives 20.
    EXPECT_EQ(s.get_rect().left(), fx(10));  // centre 13.5 less half the frame, rounded
    EXPECT_EQ(s.get_rect().top(), fx(20));
    const int start = s.get_phase();
    int frames = 0;
    while (!s.update() && frames < 1000) ++frames;
    EXPECT_EQ(frames, s.get_life() - start);  // not forever
}

TEST_F(Water, LightFootprintsLightTheRipplesOnTheSurface) {
    load(water(0));
    kxWorldWater w;
    make(w, {{96, 96}, {288, 96}, {288, 240}, {96, 240}});  // level 12
    kxLightData data;
    data.type = kxLightData::TYPE_POINT;
    data.radius = fx(100);
    data.color = kxColor(200, 100, 50, 255);
    std::vector<std::unique_ptr<kxWorldLight>> lights;
    for (int i = 0; i < 18; ++i) {
        lights.emplace_back(new kxWorldLight());
        lights.back()->init(&data, nullptr);
        // z 2 lies 10 above the level 12 set by make().
        lights.back()->place_at(v3(150, 150, 2));  // 10 above the surface
    }
    kxWorldWaterLights& l = w.get_lights();
    // begin() starts a new frame's list. The second begin() drops the 16 footprints before one
    // light is added again.
    l.begin();
    for (auto& light : lights) l.add_light(light.get());
    EXPECT_EQ(l.get_footprint_count(), 16);  // the 17th and 18th ignored
    l.begin();
    l.add_light(lights[0].get());
    ASSERT_EQ(l.get_footprint_count(), 1);

    // a ripple under the light: e = (1 - distance / radius)^2 of the light's colour
    const kxVector2 near_points[4] = {{150, 162}, {150, 167}, {190, 167}, {190, 162}};
    kxColor colors[4] = {kxColor::black, kxColor::black, kxColor::black, kxColor::black};
    EXPECT_TRUE(l.light_ripple(4, near_points, colors));
    const float d = 10.0f;  // straight under the light, at the surface
    // The distance is 10 and the radius 100, so e = 0.9 x 0.9 = 0.81. That gives red of about 162
    // and green of about 81, with 1.5 left for rounding.
    const float e = (1.0f - d / 100.0f) * (1.0f - d / 100.0f);
    EXPECT_NEAR(colors[0].r, 200 * e, 1.5);
    EXPECT_NEAR(colors[0].g, 100 * e, 1.5);
    EXPECT_LT(colors[3].r, colors[0].r);  // 40 further: less
    // far from every footprint: unchanged, false
    const kxVector2 far_points[4] = {{900, 900}, {900, 905}, {940, 905}, {940, 900}};
    kxColor dark[4] = {kxColor::black, kxColor::black, kxColor::black, kxColor::black};
    // No footprint reaches these points, so the colours stay black and the call reports false.
    EXPECT_FALSE(l.light_ripple(4, far_points, dark));
    EXPECT_EQ(dark[0], kxColor::black);
    // saturating at 255
    kxColor bright[4] = {kxColor::white, kxColor::white, kxColor::white, kxColor::white};
    l.light_ripple(4, near_points, bright);
    EXPECT_EQ(bright[0], kxColor::white);
    // a light far above the water leaves no footprint
    kxWorldLight high;
    high.init(&data, nullptr);
    // z -500 lies 512 above the surface, beyond the radius of 100, so the light leaves no
    // footprint.
    high.place_at(v3(150, 150, -500));
    l.begin();
    l.add_light(&high);
    EXPECT_EQ(l.get_footprint_count(), 0);
}

TEST_F(Water, RipplesAreDrawnOnceUnlitAndTwiceWhenALightReachesThem) {
    load(water(0));
    kxWorldWater w;
    make(w, {{96, 96}, {288, 96}, {288, 240}, {96, 240}});
    kxLightData data;
    data.type = kxLightData::TYPE_POINT;
    data.radius = fx(100);
    data.color = kxColor(200, 100, 50, 255);
    kxWorldLight light;
    light.init(&data, nullptr);
    light.place_at(v3(150, 150, 2));
    kxBatcherData d;
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 64;
    kxWaveBatcher waves, lit;
    waves.set_data(d);
    lit.set_data(d);
    waves.set_view(kxRect(0, 0, 2000, 2000));
    lit.set_view(kxRect(0, 0, 2000, 2000));

    kxWorldWaterRipple r;
    r.set_lights(&w.get_lights());
    const kxVector2 p[4] = {{150, 162}, {150, 167}, {190, 167}, {190, 162}};
    for (int i = 0; i < 4; ++i) r.get_quad().positions[i] = p[i];
    r.get_quad().color.a = 100;
    // Geometry at level 12 lifts the quad's y 162 to 174 in the bounds, and the bounds reach down
    // to z 13.
    r.set_geometry(12.0f);
    EXPECT_EQ(r.get_rect().left(), fx(150));
    EXPECT_EQ(r.get_bounds().top_left.y, fx(174));
    EXPECT_EQ(r.get_bounds().bottom_right.z, fx(13));

    w.get_lights().begin();  // no light this frame
    // With no footprint this frame, only the plain quad is drawn, and its second colour is the
    // given base colour.
    r.render_into(waves, lit, kxColor(30, 30, 30), 0.5f);
    EXPECT_EQ(waves.get_count(), 4);
    EXPECT_EQ(lit.get_count(), 0);
    EXPECT_EQ(waves.get_vertices()[0].color1, kxColor(30, 30, 30));
    w.get_lights().add_light(&light);
    // The light now reaches the quad, so it is drawn into both batches. The lit copy is fully
    // opaque, and the plain one keeps the quad's alpha of 100.
    r.render_into(waves, lit, kxColor(30, 30, 30), 0.5f);
    EXPECT_EQ(waves.get_count(), 8);
    ASSERT_EQ(lit.get_count(), 4);
    EXPECT_EQ(lit.get_vertices()[0].color.a, 255);
    EXPECT_GT(lit.get_vertices()[0].color1.r, 100);
    EXPECT_EQ(waves.get_vertices()[4].color.a, 100);
}

TEST_F(Water, DebugOutlineIsAClosedWhitePolygonInView) {
    load(water(0));
    kxWorldWater w;
    make(w, {{96, 96}, {288, 96}, {288, 240}, {96, 240}}, 30);
    kxBatcherData d;
    d.primitive = PRIMITIVE_LINE;
    d.init_count = 64;
    kxSimpleBatcher lines;
    lines.set_data(d);
    lines.set_view(kxRect(0, 0, 2000, 2000));
    // The outline lies near x and y 96..288, far outside this 1000..1100 view, so nothing is
    // drawn.
    w.draw_debug(kxFixedBox(kxFixedVector2(fx(1000), fx(1000)), kxFixedVector2(fx(1100), fx(1100))), lines);
    EXPECT_EQ(lines.get_count(), 0);  // out of view
    w.draw_debug(kxFixedBox(kxFixedVector2(), kxFixedVector2(fx(640), fx(360))), lines);
    // Each of the four edges adds two vertices, eight in all.
    ASSERT_EQ(lines.get_count(), 8);  // four lines, the last back to the first point
    EXPECT_EQ(lines.get_vertices()[7].color, kxColor::white);
}
