// The projection baker: view sizes, triangles, shading, the five maps and the text file.
#include <cmath>
#include <memory>
#include <string>

#include "kxAssetToolsFixture.h"
#include "tools/asset_tools/kxProjectionModel.h"

using kxtest::capture_stdout;
using kxtest::rgba;

namespace {

const char* const ply_head = "ply\nformat ascii 1.0\nelement vertex %d\n%selement face %d\nend_header\n";

class ProjectionTest : public kxtest::AssetToolsTest {
protected:
    // Writes Models/<name>.ply from vertex lines "x y z nx ny nz [s t] [r g b]" and face lines.
    void write_ply(const std::string& name, const std::string& vertices, const std::string& faces, bool st = false,
                   bool colour = false) {
        int nv = 0, nf = 0;
        for (char c : vertices) nv += c == '\n';
        for (char c : faces) nf += c == '\n';
        std::string props;
        if (st) props += "property float s\n";
        if (colour) props += "property uchar red\n";
        char head[256];
        snprintf(head, sizeof head, ply_head, nv, props.c_str(), nf);
        make_dirs("Models");
        kxtest::write_file(at("Models/" + name + ".ply"), head + vertices + faces);
    }
    // A model loaded from Models/.
    std::unique_ptr<kxProjectionModel> load(const std::string& name, const char* texture = nullptr) {
        std::unique_ptr<kxProjectionModel> model(new kxProjectionModel());
        capture_stdout([&] { model->load("Models", name.c_str(), texture); });
        return model;
    }
    bool bake_view(kxProjectionModel& model, int cell, float angle, float scale, float ratio,
                   std::string* printed = nullptr) {
        bool ok = false;
        const std::string out = capture_stdout([&] { ok = model.bake_view(cell, angle, scale, ratio); });
        if (printed) *printed = out;
        return ok;
    }
};

// A square in the plane y = 0 from (0, 0, 0) to (10, 0, 10); its faces list it in the order
// 0 3 2 1, which faces the viewer.
const char* const wall_vertices =
    "0 0 0 0 -1 0 0 0 10 20 30\n10 0 0 0 -1 0 1 0 10 20 30\n10 0 10 0 -1 0 1 1 10 20 30\n0 0 10 0 -1 0 0 1 10 20 30\n";

}  // namespace

TEST_F(ProjectionTest, SampleCrateFitsOneCellAndWritesFiveMapsAndBounds) {
    copy_sample("Models/crate.ply");
    copy_sample("Models/crate.png");
    auto model = load("crate", "crate.png");
    kxtest::write_file(at("Models/crate.txt"), "an old file, much longer than the new one\n\n\n\n");
    std::string printed;
    EXPECT_TRUE(bake_view(*model, 64, 0.0f, 1.0f, 0.5f, &printed));
    EXPECT_EQ(printed, "zero pos: (32, 32)\n");
    const char* maps[] = {"Diffuse/crate.png", "Normals/crate_n.png", "Depths/crate_d.png", "Emissives/crate_e.png",
                          "Speculars/crate_s.png"};
    for (const char* m : maps) {
        auto image = read_png(std::string("Models/") + m);
        ASSERT_TRUE(image->is_created()) << m;
        EXPECT_EQ(image->get_size(), kxPair(64, 64)) << m;
        EXPECT_EQ(pixel(*image, 0, 0), rgba(0, 0, 0, 0)) << m;  // nothing covers the corner
    }
    EXPECT_EQ(pixel(*read_png("Models/Emissives/crate_e.png"), 32, 32), rgba(0, 0, 0));
    EXPECT_EQ(kxtest::read_file(at("Models/crate.txt")), "min: (-8, -4, -8)\nmax: (8, 4, 8)\n");
    EXPECT_EQ(engine->get_images_handed_out(), 0);  // every pool image given back
}

TEST_F(ProjectionTest, CellsGrowOnTheUnrotatedXBounds) {
    // scaled x bounds -100 and 10: two cells on the left
    write_ply("wide", "-100 0 0 0 0 1\n10 0 0 0 0 1\n0 1 0 0 0 1\n", "3 0 1 2\n");
    auto model = load("wide");
    std::string printed;
    bake_view(*model, 64, 0.0f, 1.0f, 1.0f, &printed);
    EXPECT_EQ(model->get_width(), 192);
    EXPECT_EQ(model->get_height(), 64);  // the triangle is culled: no height bounds
    EXPECT_EQ(printed, "zero pos: (160, 32)\n");
    // the rotation does not change the cells
    bake_view(*model, 64, 3.0f, 1.0f, 1.0f, &printed);
    EXPECT_EQ(model->get_width(), 192);
    // half-scale: -50 and 5, one cell on the left
    bake_view(*model, 64, 0.0f, 0.5f, 1.0f, &printed);
    EXPECT_EQ(printed, "zero pos: (96, 32)\n");
}

TEST_F(ProjectionTest, QuadsSplitIntoTwoTrianglesAndBackFacesAreDropped) {
    // top face seen from above (kept) in the order 0 3 2 1; the reverse order faces away
    write_ply("quad", "0 0 0 0 0 -1\n1 0 0 0 0 -1\n1 1 0 0 0 -1\n0 1 0 0 0 -1\n", "4 0 3 2 1\n4 0 1 2 3\n");
    auto model = load("quad");
    model->build_triangles();
    const auto& t = model->get_triangles();
    ASSERT_EQ(t.get_count(), 2);
    EXPECT_EQ(t[0].positions[1], kxVector3(0, 1, 0));  // (1, 2, 3) of the face: 0, 3, 2
    EXPECT_EQ(t[0].positions[2], kxVector3(1, 1, 0));
    EXPECT_EQ(t[1].positions[1], kxVector3(1, 1, 0));  // (1, 3, 4): 0, 2, 1
    EXPECT_EQ(t[1].positions[2], kxVector3(1, 0, 0));

    // sheared x (x - y) equal at every corner: the normal is square to the view, dot exactly 0
    write_ply("edge", "0 0 0 0 0 1\n1 1 0 0 0 1\n0 0 1 0 0 1\n", "3 0 1 2\n3 0 2 1\n");
    auto edge = load("edge");
    edge->build_triangles();
    EXPECT_EQ(edge->get_triangles().get_count(), 0);
}

TEST_F(ProjectionTest, RotationAndTheTurnsNames) {
    copy_sample("Models/crate.ply");
    auto model = load("crate");
    model->set_angle(6.2831855f / 4.0f);
    const kxVector3 p = model->rotate_point(kxVector3(2, 1, 5));
    EXPECT_NEAR(p.x, -1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    EXPECT_EQ(p.z, 5.0f);

    bool ok = false;
    capture_stdout([&] { ok = model->bake_turn(4, 1.0f, 0.5f); });
    EXPECT_TRUE(ok);
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(exists("Models/Diffuse/crate" + n + ".png")) << i;
        EXPECT_TRUE(exists("Models/Speculars/crate" + n + "_s.png")) << i;
        EXPECT_TRUE(exists("Models/crate" + n + ".txt")) << i;
    }
    // H = ceil(1.5 * 8) = 12: 24 x 24 images; a quarter turn of a cube looks the same
    auto v0 = read_png("Models/Depths/crate0_d.png");
    auto v1 = read_png("Models/Depths/crate1_d.png");
    EXPECT_EQ(v0->get_size(), kxPair(24, 24));
    EXPECT_EQ(pixel(*v0, 12, 12), pixel(*v1, 12, 12));
    EXPECT_STREQ(model->get_name().get_chars(), "crate");

    // a count below 1 writes nothing
    for (int count : {0, -3}) {
        std::string printed = capture_stdout([&] { ok = model->bake_turn(count, 1.0f, 0.5f); });
        EXPECT_TRUE(ok);
        EXPECT_EQ(printed, "");
    }
    EXPECT_FALSE(exists("Models/Diffuse/crate4.png"));
}

TEST_F(ProjectionTest, TurnViewsAreBakedAtQuarterTurns) {
    // an off-centre box; every face listed both ways round, so one of each pair faces the view
    std::string v, f;
    for (int i = 0; i < 8; ++i)
        v += std::to_string(i / 4 * 10) + " " + std::to_string(i / 2 % 2 * 6 - 3) + " " + std::to_string(i % 2 * 6) +
             " 0 0 1\n";
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        f += "4 " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) + " " +
             std::to_string(q[3]) + "\n";
        f += "4 " + std::to_string(q[3]) + " " + std::to_string(q[2]) + " " + std::to_string(q[1]) + " " +
             std::to_string(q[0]) + "\n";
    }
    write_ply("box", v, f);
    write_ply("one", v, f);
    auto model = load("box");
    bool ok = false;
    capture_stdout([&] { ok = model->bake_turn(4, 1.0f, 1.0f); });
    ASSERT_TRUE(ok);
    // each view matches one bake of the same model at i quarter turns (H = ceil(1.5 * 10) = 15)
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto single = load("one");
        single->set_scale(1.0f, 1.0f);
        single->set_size(30, 30);
        single->set_zero(15.0f, 15.0f);
        single->set_angle(static_cast<float>(i) * 6.2831855f / 4.0f);
        single->build_triangles();
        single->project();
        ASSERT_TRUE(single->bake());
        auto turn = read_png("Models/Diffuse/box" + std::to_string(i) + ".png");
        auto one = read_png("Models/Diffuse/one.png");
        ASSERT_EQ(turn->get_size(), kxPair(30, 30));
        int covered = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                ASSERT_EQ(pixel(*turn, x, y), pixel(*one, x, y)) << x << ", " << y;
                covered += pixel(*turn, x, y).c[3] != 0;
            }
        }
        EXPECT_GT(covered, 20);
    }
    // the box lies right of the axis at 0 and left of it half a turn later
    EXPECT_NE(pixel(*read_png("Models/Diffuse/box0.png"), 20, 15).c[3], 0);
    EXPECT_EQ(pixel(*read_png("Models/Diffuse/box2.png"), 20, 15).c[3], 0);
}

TEST_F(ProjectionTest, BackLitFacesGetAQuarterOfTheLight) {
    // normal n with dot(n, -L) = -0.4 (see the test's derivation: n = 0.4 L + 0.9165 u, u square to L)
    write_ply("lit", "5.773503 5.773503 5.773503 0 0 1\n0 0 0 0 0 1\n-0.913230 7.483315 -6.570085 0 0 1\n",
              "3 0 1 2\n");
    auto model = load("lit");
    model->build_triangles();
    ASSERT_EQ(model->get_triangles().get_count(), 1);
    EXPECT_EQ(model->get_triangles()[0].shade, kxColor(26, 26, 26, 255));
}

TEST_F(ProjectionTest, DepthsRunFromWhiteAtTheLowestZToBlackAtTheHighest) {
    write_ply("wall", wall_vertices, "4 0 3 2 1\n", true, true);
    auto model = load("wall");
    ASSERT_TRUE(bake_view(*model, 64, 0.0f, 1.0f, 1.0f));
    auto depths = read_png("Models/Depths/wall_d.png");
    // rows 32 .. 41 cover z 0 .. 10: centres at z 0.5 .. 9.5
    EXPECT_EQ(pixel(*depths, 36, 32), rgba(242, 242, 242));
    EXPECT_EQ(pixel(*depths, 36, 41), rgba(13, 13, 13));
    for (int y = 33; y <= 41; ++y) EXPECT_LT(pixel(*depths, 36, y).c[0], pixel(*depths, 36, y - 1).c[0]) << y;
    // the normals map: (0, -1, 0) as (128, 0, 128); speculars: the vertex colour
    EXPECT_EQ(pixel(*read_png("Models/Normals/wall_n.png"), 36, 36), rgba(128, 0, 128));
    EXPECT_EQ(pixel(*read_png("Models/Speculars/wall_s.png"), 36, 36), rgba(10, 20, 30));

    // a flat model (min z = max z) is all depth 1
    write_ply("flat", "0 0 0 0 0 -1\n10 0 0 0 0 -1\n10 10 0 0 0 -1\n0 10 0 0 0 -1\n", "4 0 3 2 1\n");
    auto flat = load("flat");
    ASSERT_TRUE(bake_view(*flat, 64, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(pixel(*read_png("Models/Depths/flat_d.png"), 36, 36), rgba(255, 255, 255));
}

TEST_F(ProjectionTest, EqualDepthsKeepTheFirstTriangle) {
    // the same wall twice: first red, then green vertices
    write_ply("twice",
              "0 0 0 0 -1 0 255 0 0\n10 0 10 0 -1 0 255 0 0\n0 0 10 0 -1 0 255 0 0\n"
              "0 0 0 0 -1 0 0 255 0\n10 0 10 0 -1 0 0 255 0\n0 0 10 0 -1 0 0 255 0\n",
              "3 0 2 1\n3 3 5 4\n", false, true);
    // the reader takes r, g, b from the three words after the normal
    auto model = load("twice");
    model->build_triangles();
    ASSERT_EQ(model->get_triangles().get_count(), 2);
    ASSERT_TRUE(bake_view(*model, 64, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(pixel(*read_png("Models/Speculars/twice_s.png"), 33, 40), rgba(255, 0, 0));
}

TEST_F(ProjectionTest, TexelsRoundHalvesAwayAndClampToTheTexture) {
    // texture 4 x 4, texel (x, y) = (x * 60, y * 60, 9, 200)
    write_png("Models/tex.png", 4, 4, [](int x, int y) { return rgba(x * 60, y * 60, 9, 200); });
    struct Case {
        float s, t;
        kxtest::Rgba texel;
    };
    const Case cases[] = {
        {1.0f, 1.0f, rgba(180, 180, 9, 200)},   // 4 -> the last column and row
        {0.625f, 0.375f, rgba(180, 120, 9, 200)},  // 2.5 -> 3, 1.5 -> 2
        {-0.5f, 7.0f, rgba(0, 180, 9, 200)},    // clamped at both ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        char line[128];
        std::string v;
        const int corner[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
        for (const auto& p : corner) {
            snprintf(line, sizeof line, "%d %d %d 0 -1 0 %g %g\n", p[0], p[1], p[2], c.s, c.t);
            v += line;
        }
        write_ply("tq", v, "4 0 3 2 1\n", true);
        auto model = load("tq", "tex.png");
        ASSERT_TRUE(bake_view(*model, 64, 0.0f, 1.0f, 1.0f));
        EXPECT_EQ(pixel(*read_png("Models/Diffuse/tq.png"), 36, 36), c.texel);
    }
}

// Outputs on another file system than the data root (a model folder mounted elsewhere, or one
// of its map folders linked there) are written, and a bake that fails leaves all of them, on
// both file systems, as they were.
TEST_F(ProjectionTest, BakesIntoFoldersOnAnotherFileSystem) {
    kxtest::OtherFileSystem other(temp.path(), at("other"));
    if (other.path().empty()) GTEST_SKIP() << "no second file system: " << other.reason();
    const std::string elsewhere = other.path() + "/Models";
    std::filesystem::create_directories(elsewhere);
    for (const char* file : {"crate.ply", "crate.png"})
        std::filesystem::copy_file(source + "/Data/Models/" + file, elsewhere + "/" + file);
    std::filesystem::create_directory_symlink(elsewhere, at("Models"));
    const char* const outputs[] = {"Diffuse/crate.png", "Normals/crate_n.png", "Depths/crate_d.png",
                                   "Emissives/crate_e.png", "Speculars/crate_s.png", "crate.txt"};
    auto model = load("crate", "crate.png");
    ASSERT_TRUE(bake_view(*model, 64, 0.0f, 1.0f, 0.5f));
    for (const char* o : outputs) EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere + "/" + o)) << o;

    // the model folder here, its diffuse maps there
    std::filesystem::remove(at("Models"));
    std::filesystem::create_directories(at("Models"));
    for (const char* file : {"crate.ply", "crate.png"})
        std::filesystem::copy_file(elsewhere + "/" + file, at("Models/") + file);
    std::filesystem::create_directory_symlink(elsewhere + "/Diffuse", at("Models/Diffuse"));
    model = load("crate", "crate.png");
    ASSERT_TRUE(bake_view(*model, 64, 0.0f, 1.0f, 0.5f));
    for (const char* o : outputs) {
        EXPECT_TRUE(std::filesystem::is_regular_file(at("Models/") + o)) << o;
        kxtest::write_file(at("Models/") + o, std::string("earlier ") + o);
    }
    // a place that can't be written: no output changes, here or there
    std::filesystem::remove(at("Models/Speculars/crate_s.png"));
    std::filesystem::create_directories(at("Models/Speculars/crate_s.png"));
    std::string printed;
    EXPECT_FALSE(bake_view(*model, 64, 0.0f, 1.0f, 0.5f, &printed));
    EXPECT_EQ(printed, "zero pos: (32, 32)\nERROR kxProjectionModel: can't write " + at("Models//Speculars/crate_s.png") + "\n");
    for (const char* o : outputs) {
        if (std::string(o) == "Speculars/crate_s.png") continue;
        EXPECT_EQ(kxtest::read_file(at("Models/") + o), std::string("earlier ") + o);
    }
    // and nothing staged is left on either
    for (const std::string& root : {temp.path(), other.path()}) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(root))
            EXPECT_EQ(e.path().string().find("staging"), std::string::npos) << e.path();
    }
}

TEST_F(ProjectionTest, FaultsAreReported) {
    // no texture: the engine's line, and the model is not loaded
    write_ply("wall", wall_vertices, "4 0 3 2 1\n", true, true);
    std::unique_ptr<kxProjectionModel> model(new kxProjectionModel());
    bool ok = true;
    std::string printed = capture_stdout([&] { ok = model->load("Models", "wall", "missing.png"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(printed, "Error kxImageSDL: can't open image " + at("Models/missing.png") + "\n");
    // a texture gone by the bake: the same line, and nothing written, not even the folders
    write_png("Models/gone.png", 2, 2, [](int, int) { return rgba(1, 2, 3); });
    capture_stdout([&] { ok = model->load("Models", "wall", "gone.png"); });
    EXPECT_TRUE(ok);
    std::filesystem::remove(at("Models/gone.png"));
    EXPECT_FALSE(bake_view(*model, 64, 0.0f, 1.0f, 1.0f, &printed));
    EXPECT_EQ(printed, "zero pos: (32, 32)\nError kxImageSDL: can't open image " + at("Models/gone.png") + "\n");
    EXPECT_FALSE(exists("Models/Diffuse"));
    EXPECT_FALSE(exists("Models/wall.txt"));

    // an empty mesh bakes nothing
    write_ply("empty", "", "");
    std::unique_ptr<kxProjectionModel> empty(new kxProjectionModel());
    printed = capture_stdout([&] { ok = empty->load("Models", "empty", nullptr); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(printed, "ERROR kxProjectionModel: no vertices in " + at("Models/empty.ply") + "\n");
    printed = capture_stdout([&] { ok = empty->bake_turn(2, 1.0f, 1.0f); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(printed, "ERROR kxProjectionModel: no vertices in empty\n");
    EXPECT_FALSE(exists("Models/Diffuse/empty0.png"));

    // sizes past the limit
    auto wall = load("wall");
    EXPECT_FALSE(bake_view(*wall, 64, 0.0f, 10000.0f, 1.0f, &printed));
    EXPECT_NE(printed.find("ERROR kxProjectionModel: map size "), std::string::npos) << printed;
    printed = capture_stdout([&] { ok = wall->bake_turn(1, 1000.0f, 1.0f); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(printed, "ERROR kxProjectionModel: map size 30000 x 30000 outside 1 .. 8192\n");
    for (int cell : {0, 8193}) {
        EXPECT_FALSE(bake_view(*wall, cell, 0.0f, 1.0f, 1.0f, &printed));
        EXPECT_EQ(printed, "ERROR kxProjectionModel: cell size " + std::to_string(cell) + "\n");
    }

    // a full triangle vector
    wall->build_triangles();
    const kxPlyVertex& a = wall->get_mesh().get_vertex(0);
    printed = capture_stdout(
        [&] { wall->add_triangle(a, wall->get_mesh().get_vertex(3), wall->get_mesh().get_vertex(2)); });
    EXPECT_EQ(printed, "ERROR kxDataVector: No room when calling alloc for N17kxProjectionModel15kxModelTriangleE\n");

    // a text file that cannot be written
    std::filesystem::remove(at("Models/wall.txt"));
    make_dirs("Models/wall.txt");
    EXPECT_FALSE(bake_view(*wall, 64, 0.0f, 1.0f, 1.0f, &printed));
    EXPECT_EQ(printed, "zero pos: (32, 32)\nERROR kxProjectionModel: can't write " + at("Models/wall.txt") + "\n");

    // no free image
    for (int i = 0; i < 4; ++i) engine->new_image();
    EXPECT_FALSE(bake_view(*wall, 64, 0.0f, 1.0f, 1.0f, &printed));
    EXPECT_EQ(printed, "zero pos: (32, 32)\nError kxEngineSDL: Can't get free image\n");
}
