// The PLY reader and the mesh building operations.
#include <cfloat>
#include <string>

#include <gtest/gtest.h>

#include "foundation/kxGeometry.h"
#include "foundation/kxHitcube.h"
#include "support/kxTestUtil.h"
#include "tools/asset_tools/kxPlyData.h"

using kxtest::capture_stdout;

namespace {

// Header with 4 vertices of x y z, nx ny nz, s t and red green blue alpha, followed by one face
// list.
const char* const head_st_rgba =
    "ply\nformat ascii 1.0\ncomment two vertices of a cube\nelement vertex 4\n"
    "property float x\nproperty float y\nproperty float z\nproperty float nx\nproperty float ny\nproperty float nz\n"
    "property float s\nproperty float t\n"
    "property uchar red\nproperty uchar green\nproperty uchar blue\nproperty uchar alpha\n"
    "element face 1\nproperty list uchar int vertex_indices\nend_header\n";

// Reads text and returns what it printed; result, when given, gets the reader's result.
std::string read(kxPlyData& mesh, const std::string& text, kxPlyData::ReadResult* result = nullptr) {
    // r starts as read_ok only so it has a value. The captured stdout becomes the return value,
    // and the reader's result is copied out only when result is given.
    kxPlyData::ReadResult r = kxPlyData::read_ok;
    const std::string out = capture_stdout([&] { r = mesh.read_text(text.data(), text.size(), "m.ply"); });
    if (result) *result = r;
    return out;
}

void expect_vec(const kxVector3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

}  // namespace

TEST(PlyData, ReadsPositionsNormalsTextureAndColourWithoutAlpha) {
    kxPlyData mesh;
    const std::string text = std::string(head_st_rgba) +
                             "-1 -1 1 0 0 1 0 0 255 0 0 17\n1 -1 1 0 0 1 1 0 0 255 0 9\n"
                             "1 1 1 0 0 1 1 1 0 0 255 0\n-1 1 1 0 0 1 0.5 0.25 300 2 3 4\n4 0 1 2 3\n";
    // result starts as read_faulty so the check proves the reader really wrote read_ok.
    kxPlyData::ReadResult result = kxPlyData::read_faulty;
    EXPECT_EQ(read(mesh, text, &result), "");
    EXPECT_EQ(result, kxPlyData::read_ok);
    ASSERT_EQ(mesh.get_vertex_count(), 4);
    ASSERT_EQ(mesh.get_face_count(), 1);
    const kxPlyVertex& v = mesh.get_vertex(3);
    expect_vec(v.position, -1, 1, 1);
    expect_vec(v.normal, 0, 0, 1);
    EXPECT_FLOAT_EQ(v.texture.x, 0.5f);
    EXPECT_FLOAT_EQ(v.texture.y, 0.25f);
    // The last vertex has red 300, stored as 300 & 255 = 44. Alpha values 4 and 17 are ignored,
    // and every colour gets alpha 255.
    EXPECT_EQ(v.color, kxColor(300 & 255, 2, 3, 255));
    EXPECT_EQ(mesh.get_vertex(0).color, kxColor(255, 0, 0, 255));
    EXPECT_EQ(mesh.get_face(0).count, 4);
    // The bounds are the per-axis minimum and maximum over the four positions.
    expect_vec(mesh.get_min(), -1, -1, 1);
    expect_vec(mesh.get_max(), 1, 1, 1);
}

TEST(PlyData, HeaderVariantsAndFaceCounts) {
    struct Case {
        const char* what;
        std::string text;
        int vertices;
        int triangles;
    };
    const std::string props =
        "property float x\nproperty float y\nproperty float z\nproperty float nx\nproperty float ny\nproperty float nz\n";
    const std::string four = "0 0 0 0 0 1\n1 0 0 0 0 1\n1 1 0 0 0 1\n0 1 0 0 0 1\n";
    const Case cases[] = {
        {"vertex first", "ply\nformat ascii 1.0\nelement vertex 4\n" + props + "element face 2\nend_header\n" + four +
                             "3 0 1 2\n4 0 1 2 3\n",
         4, 3},
        {"face first", "ply\nformat ascii 1.0\nelement face 2\nproperty list uchar int vertex_indices\nelement vertex 4\n" +
                           props + "end_header\n" + four + "3 0 1 2\n4 0 1 2 3\n",
         4, 3},
        {"CR LF lines", "ply\r\nformat ascii 1.0\r\nelement vertex 4\r\nelement face 1\r\nend_header\r\n"
                        "0 0 0 0 0 1\r\n1 0 0 0 0 1\r\n1 1 0 0 0 1\r\n0 1 0 0 0 1\r\n3 0 1 3\r\n",
         4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kxPlyData mesh;
        EXPECT_EQ(read(mesh, c.text), "");
        EXPECT_EQ(mesh.get_vertex_count(), c.vertices);
        EXPECT_EQ(mesh.get_triangle_count(), c.triangles);
        // no colour properties: black; no "s": texture (0, 0)
        EXPECT_EQ(mesh.get_vertex(2).color, kxColor(0, 0, 0, 255));
        EXPECT_FLOAT_EQ(mesh.get_vertex(2).texture.x, 0.0f);
        expect_vec(mesh.get_vertex(2).position, 1, 1, 0);
    }
}

TEST(PlyData, WordsSplitAtEverySingleSpaceAndFacesKeepFourIndices) {
    kxPlyData mesh;
    std::string text = "ply\nformat ascii 1.0\nelement vertex 5\nelement face 1\nend_header\n";
    // The double space yields an empty word between 1 and 2, read as 0. The words 1, "", 2, 3, 4,
    // 5 become position (1, 0, 2) and normal (3, 4, 5).
    text += "1  2 3 4 5\n";  // an empty word: y 0, and everything after moves one place
    for (int i = 0; i < 4; ++i) text += "0 0 0 0 0 1\n";
    // The face declares 5 indices, but only the first four are kept (4, 3, 2, 1), and count
    // becomes 4.
    text += "5 4 3 2 1 0\n";
    EXPECT_EQ(read(mesh, text), "");
    expect_vec(mesh.get_vertex(0).position, 1, 0, 2);
    expect_vec(mesh.get_vertex(0).normal, 3, 4, 5);
    const kxPlyFace& f = mesh.get_face(0);
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.indices[0], 4);
    EXPECT_EQ(f.indices[3], 1);
    // next_face walks the faces by advancing cursor and returns nullptr after the last one.
    int cursor = 0;
    EXPECT_EQ(mesh.next_face(cursor), &f);
    EXPECT_EQ(mesh.next_face(cursor), nullptr);
}

TEST(PlyData, BadFiles) {
    const std::string head = "ply\nformat ascii 1.0\nelement vertex 3\nelement face 2\nend_header\n";
    const std::string three = "0 0 0 0 0 1\n1 0 0 0 0 1\n1 1 0 0 0 1\n";
    struct Case {
        const char* what;
        std::string text;
        std::string line;
        int vertices;
        int faces;
        int empty_faces;
    };
    // Each case gives the exact stdout expected, then the vertex and face counts left in the mesh
    // and how many faces were emptied.
    const Case cases[] = {
        {"binary body", "ply\nformat binary_little_endian 1.0\nelement vertex 3\nend_header\n\x01\x02",
         "ERROR kxPlyData: not an ASCII 1.0 file: m.ply\n", 0, 0, 0},
        {"no format line", "ply\nelement vertex 3\nend_header\n" + three,
         "ERROR kxPlyData: not an ASCII 1.0 file: m.ply\n", 0, 0, 0},
        {"huge count", "ply\nformat ascii 1.0\nelement vertex 2000000000\nend_header\n" + three,
         "ERROR kxPlyData: counts 2000000000 and 0 larger than the file: m.ply\n", 0, 0, 0},
        {"bad indices", head + three + "2 0 1\n3 0 1 3\n",
         "ERROR kxPlyData: faces with bad indices left empty: m.ply\n", 3, 2, 2},
        {"negative index", head + three + "3 0 -1 2\n3 0 1 2\n",
         "ERROR kxPlyData: faces with bad indices left empty: m.ply\n", 3, 2, 1},
        {"ends early", head + "5 6 7\n1 0 0 0 0 1\n",
         "ERROR kxPlyData: lines with fewer values than the header declares: m.ply\n"
         "ERROR kxPlyData: file ends before its counts: m.ply\n", 3, 2, 2},
        {"negative counts", "ply\nformat ascii 1.0\nelement vertex -4\nelement face -1\nend_header\n",
         "ERROR kxPlyData: negative counts -4 and -1: m.ply\n", 0, 0, 0},
        {"negative face count", "ply\nformat ascii 1.0\nelement vertex 3\nelement face -2\nend_header\n" + three,
         "ERROR kxPlyData: negative counts 3 and -2: m.ply\n", 0, 0, 0},
        {"not finite", head + "nan 0 0 0 0 1\n1 inf 0 0 0 1\n1 1 0 0 0 -inf\n3 0 1 2\n3 0 1 2\n",
         "ERROR kxPlyData: values that are not finite numbers read as 0: m.ply\n", 3, 2, 0},
        {"no index", head + three + "0\n3 0 1 2\n",
         "ERROR kxPlyData: faces with an index count outside 1 .. 255 left empty: m.ply\n", 3, 2, 1},
        {"256 indices", head + three + "256 0 1 2 0 1 2 0 1 2 0 1 2 0 1 2\n255 0 1 2 0 1 2 0 1 2 0 1 2 0 1 2\n",
         "ERROR kxPlyData: faces with an index count outside 1 .. 255 left empty: m.ply\n", 3, 2, 1},
        {"short lines", head + "0 0 0 0 0\n1 0 0 0 0 1\n1 1 0 0 0 1\n3 0 1\n3 0 1 2\n",
         "ERROR kxPlyData: lines with fewer values than the header declares: m.ply\n", 3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kxPlyData mesh;
        // The mesh starts holding a quad (4 vertices, 1 face). The expected counts show that a
        // faulty read replaces it: a header error leaves 0 vertices.
        mesh.reserve(4, 4);
        mesh.add_quad(kxVector3(0, 0, 0), kxVector3(1, 0, 0), kxVector3(1, 1, 0), kxVector3(0, 1, 0));
        kxPlyData::ReadResult result = kxPlyData::read_ok;
        EXPECT_EQ(read(mesh, c.text, &result), c.line);
        EXPECT_EQ(result, kxPlyData::read_faulty);
        EXPECT_EQ(mesh.get_vertex_count(), c.vertices);
        EXPECT_EQ(mesh.get_face_count(), c.faces);
        int empty = 0;
        for (int i = 0; i < mesh.get_face_count(); ++i) empty += mesh.get_face(i).count == 0;
        EXPECT_EQ(empty, c.empty_faces);
    }
    // what a short file read stays; the rest is zero
    kxPlyData mesh;
    // Only the values actually read are kept. Vertex 0 is (5, 6, 7), and vertices not reached stay
    // at zero.
    read(mesh, head + "5 6 7\n");
    expect_vec(mesh.get_vertex(0).position, 5, 6, 7);
    expect_vec(mesh.get_vertex(2).position, 0, 0, 0);
    // a value that is not a number reads as 0, the others of its line stay
    read(mesh, head + "nan 2 3 0 0 1\n" + three.substr(12) + "3 0 1 2\n3 0 1 2\n");
    expect_vec(mesh.get_vertex(0).position, 0, 2, 3);
}

TEST(PlyData, MissingFileOrFolderChangesNothing) {
    kxtest::TempDir dir;
    kxPlyData mesh;
    mesh.reserve(1, 4);
    mesh.add_quad(kxVector3(0, 0, 0), kxVector3(1, 0, 0), kxVector3(1, 1, 0), kxVector3(0, 1, 0));
    kxPlyData::ReadResult result = kxPlyData::read_ok;
    // A missing file prints nothing, returns read_unopened and keeps the quad already in the mesh.
    EXPECT_EQ(capture_stdout([&] { result = mesh.read(dir.file("none.ply").c_str()); }), "");
    EXPECT_EQ(result, kxPlyData::read_unopened);
    // a folder is refused by the shared file gate with its line
    EXPECT_EQ(capture_stdout([&] { result = mesh.read(dir.path().c_str()); }), dir.path() + " is not a regular file\n");
    EXPECT_EQ(result, kxPlyData::read_faulty);
    // Both failed reads left the 4 quad vertices in place.
    EXPECT_EQ(mesh.get_vertex_count(), 4);

    kxtest::write_file(dir.file("a.ply"), "ply\nformat ascii 1.0\nelement vertex 1\nend_header\n2 3 4 0 0 1\n");
    // A good read replaces the contents. With no face element it gives 1 vertex and 0 faces.
    EXPECT_EQ(mesh.read(dir.file("a.ply").c_str()), kxPlyData::read_ok);
    EXPECT_EQ(mesh.get_vertex_count(), 1);
    EXPECT_EQ(mesh.get_face_count(), 0);
}

TEST(PlyData, EmptyMeshBoundsAndPrint) {
    kxPlyData mesh;
    // With no vertices, min is FLT_MAX and max is -FLT_MAX on each axis, so the first vertex added
    // sets both bounds.
    expect_vec(mesh.get_min(), FLT_MAX, FLT_MAX, FLT_MAX);
    expect_vec(mesh.get_max(), -FLT_MAX, -FLT_MAX, -FLT_MAX);
    mesh.reserve(2, 8);
    mesh.add_box(kxHitcube(kxVector3(1, 2, 3)));
    // A box adds 4 vertices per side, giving 24 vertices and 6 faces. It fits even though reserve
    // asked for less.
    EXPECT_EQ(capture_stdout([&] { mesh.print(); }), "PlyData\n  vertexes: 24\n  faces: 6\n");
}

TEST(PlyData, BuildingOperations) {
    kxPlyData mesh;
    mesh.reserve(1, 1);
    mesh.add_vertex(kxVector3(1, 2, 3), kxVector3(0, 0, 1));
    // add_vertex without a colour gives white with full alpha and texture (0, 0).
    EXPECT_EQ(mesh.get_vertex(0).color, kxColor(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(mesh.get_vertex(0).texture.y, 0.0f);
    mesh.add_vertex(kxVector3(), kxVector3(), kxColor(1, 2, 3, 4));
    mesh.add_vertex(kxVector3(), kxVector3(), kxVector2(0.5f, 0.75f), kxColor(5, 6, 7, 8));
    EXPECT_EQ(mesh.get_vertex_count(), 3);  // grown past its reserve
    EXPECT_EQ(mesh.get_vertex(1).color, kxColor(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(mesh.get_vertex(2).texture.y, 0.75f);
    kxPlyFace tri;
    tri.count = 3;
    tri.indices[2] = 2;
    // tri holds indices 0, 0, 2 and is added as face 0.
    mesh.add_face(tri);

    // a bent quad: each vertex gets (A + B) / 2, not normalised again
    const kxVector3 p0(0, 0, 0), p1(1, 0, 0), p2(1, 1, 0), p3(0, 1, 1);
    const kxVector3 a = get_triangle_normal(p0, p1, p2), b = get_triangle_normal(p0, p2, p3);
    // The quad adds vertices 3 to 6 and face 1. The triangle count becomes 1 + 2 = 3.
    mesh.add_quad(p0, p1, p2, p3);
    const kxVector3 n = mesh.get_vertex(3).normal;
    expect_vec(n, (a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    // p3 lies off the plane, so the two triangle normals differ. Their average, which is not
    // normalised again, is shorter than 1.
    EXPECT_LT(n.get_length(), 0.99f);
    expect_vec(mesh.get_vertex(6).position, 0, 1, 1);
    const kxPlyFace& q = mesh.get_face(1);
    EXPECT_EQ(q.count, 4);
    EXPECT_EQ(q.indices[0], 3);
    EXPECT_EQ(q.indices[3], 6);
    EXPECT_EQ(mesh.get_triangle_count(), 3);

    kxPlyData box;
    box.reserve(6, 24);
    // The hitcube runs from corner (1, 1, 1) to (3, 4, 5), and the box's bounds match it.
    box.add_box(kxHitcube(kxVector3(1, 1, 1), kxVector3(3, 4, 5)));
    EXPECT_EQ(box.get_face_count(), 6);
    EXPECT_EQ(box.get_triangle_count(), 12);
    expect_vec(box.get_min(), 1, 1, 1);
    expect_vec(box.get_max(), 3, 4, 5);
}
