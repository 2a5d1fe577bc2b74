// The picture fraction's half shapes: each tile is cut by the collision module's crops.
#include <gtest/gtest.h>

#include <vector>

#include "gui/kxGuiPictureFraction.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxSpriteData.h"

namespace {

struct Piece {
    int count;
    float x[4], y[4];  // vertices in order
    float u[4], v[4];
};

// Vertex i of a piece, in pixels and in sprite fractions.
Piece read(const kxColorSprite& s) {
    Piece p{s.count, {}, {}, {}, {}};
    for (int i = 0; i < s.count; ++i) {
        p.x[i] = s.positions[i].x;
        p.y[i] = s.positions[i].y;
        const kxVector2 t = s.uvs[i].get_vector2();
        p.u[i] = t.x;
        p.v[i] = t.y;
    }
    return p;
}

TEST(FractionTriangles, HalfShapesCutEachTile) {
    kxSpriteData tile;
    tile.set_whole_image("tile", 16, 16, 1.0f);
    // For each shape, the pieces in row-major tile order: vertices (x, y) and texture (u, v).
    struct Want {
        int count;
        float xy[8];
        float uv[8];
    };
    struct Case {
        int shape;
        std::vector<Want> pieces;
    } cases[] = {
        // 0 lacks the top-left: triangles bottom-left, bottom-right, top-right on the diagonal
        // tiles, the bottom-right tile whole
        {0,
         {{3, {16, 16, 32, 16, 32, 0}, {0, 1, 1, 1, 1, 0}},
          {3, {0, 32, 16, 32, 16, 16}, {0, 1, 1, 1, 1, 0}},
          {4, {16, 16, 16, 32, 32, 32, 32, 16}, {0, 0, 0, 1, 1, 1, 1, 0}}}},
        // 1 lacks the top-right: top-left, bottom-left, bottom-right
        {1,
         {{3, {0, 0, 0, 16, 16, 16}, {0, 0, 0, 1, 1, 1}},
          {4, {0, 16, 0, 32, 16, 32, 16, 16}, {0, 0, 0, 1, 1, 1, 1, 0}},
          {3, {16, 16, 16, 32, 32, 32}, {0, 0, 0, 1, 1, 1}}}},
        // 2 lacks the bottom-right: top-left, bottom-left, top-right
        {2,
         {{4, {0, 0, 0, 16, 16, 16, 16, 0}, {0, 0, 0, 1, 1, 1, 1, 0}},
          {3, {16, 0, 16, 16, 32, 0}, {0, 0, 0, 1, 1, 0}},
          {3, {0, 16, 0, 32, 16, 16}, {0, 0, 0, 1, 1, 0}}}},
        // 3 lacks the bottom-left: top-left, bottom-right, top-right
        {3,
         {{3, {0, 0, 16, 16, 16, 0}, {0, 0, 1, 1, 1, 0}},
          {4, {16, 0, 16, 16, 32, 16, 32, 0}, {0, 0, 0, 1, 1, 1, 1, 0}},
          {3, {16, 16, 32, 32, 32, 16}, {0, 0, 1, 1, 1, 0}}}},
    };
    for (const Case& c : cases) {
        kxGuiPictureFraction f;
        f.set_sprite_data(c.shape, kxRect(0, 0, 32, 32), &tile);
        f.reset_to_size(kxVector2(32, 32));  // region space = screen space
        f.update_transform();
        ASSERT_EQ(f.get_piece_count(), static_cast<int>(c.pieces.size())) << "shape " << c.shape;
        for (int k = 0; k < f.get_piece_count(); ++k) {
            const Piece p = read(f.get_piece(k));
            const Want& w = c.pieces[k];
            ASSERT_EQ(p.count, w.count) << "shape " << c.shape << " piece " << k;
            for (int i = 0; i < p.count; ++i) {
                EXPECT_NEAR(p.x[i], w.xy[2 * i], 1e-3) << "shape " << c.shape << " piece " << k << " vertex " << i;
                EXPECT_NEAR(p.y[i], w.xy[2 * i + 1], 1e-3) << "shape " << c.shape << " piece " << k << " vertex " << i;
                EXPECT_NEAR(p.u[i], w.uv[2 * i], 1e-4) << "shape " << c.shape << " piece " << k << " vertex " << i;
                EXPECT_NEAR(p.v[i], w.uv[2 * i + 1], 1e-4) << "shape " << c.shape << " piece " << k << " vertex " << i;
            }
        }
    }
}

TEST(FractionTriangles, TrianglesQueueIntoAQuadBatcher) {
    kxSpriteData tile;
    tile.set_whole_image("tile", 16, 16, 1.0f);
    kxBasicBatcher b;
    kxBatcherData d;
    d.name = "gui_batcher";
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 256;
    b.set_data(d);
    b.set_view(kxRect(0, 0, 640, 360));
    b.set_viewport(kxRect(0, 0, 1, 1));
    kxGuiPictureFraction f;
    f.set_batcher(&b, false);
    f.set_sprite_data(0, kxRect(0, 0, 32, 32), &tile);
    f.reset_to_size(kxVector2(32, 32));
    f.update_transform();
    f.draw();
    // two triangles and a box, each one quad of the batcher
    EXPECT_EQ(b.get_count(), 3 * 4);
}

TEST(FractionTriangles, OtherShapesDrawNothing) {
    kxSpriteData tile;
    tile.set_whole_image("tile", 16, 16, 1.0f);
    for (int shape : {-2, 4, 99}) {
        kxGuiPictureFraction f;
        f.set_sprite_data(shape, kxRect(0, 0, 32, 32), &tile);
        f.update_transform();
        EXPECT_EQ(f.get_piece_count(), 0) << shape;
    }
}

}  // namespace
