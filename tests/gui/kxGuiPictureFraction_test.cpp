/*
 * Checks a picture that fills a rectangular region by repeating a 16 x 16 sprite. The region is
 * cut at tile borders into pieces, row by row, each with its own texture corners, up to 16 pieces.
 * update_transform builds the pieces and gives them the parent's and picture's colours. When
 * drawn, pieces outside the batcher's view are dropped and a clip element cuts them. The helpers
 * read a piece's top-left and bottom-right and compare them within a tolerance.
 */
#include "gui/kxGuiPictureFraction.h"

#include <gtest/gtest.h>

#include "gui/kxGuiCut.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteData.h"

namespace {

// Piece corners (top-left, bottom-left, bottom-right, top-right) and texture corners in 0..1.
struct Rect {
    float x0, y0, x1, y1;
};

// Corners 0 and 2 are the top-left and bottom-right, which is enough for an axis-aligned piece.
Rect piece_box(const kxColorSprite& s) { return {s.positions[0].x, s.positions[0].y, s.positions[2].x, s.positions[2].y}; }
Rect piece_uv(const kxColorSprite& s) {
    const kxVector2 a = s.uvs[0].get_vector2(), b = s.uvs[2].get_vector2();
    return {a.x, a.y, b.x, b.y};
}

void expect_rect(const Rect& r, float x0, float y0, float x1, float y1, float tolerance = 1e-4f) {
    EXPECT_NEAR(r.x0, x0, tolerance);
    EXPECT_NEAR(r.y0, y0, tolerance);
    EXPECT_NEAR(r.x1, x1, tolerance);
    EXPECT_NEAR(r.y1, y1, tolerance);
}

class Fraction : public ::testing::Test {
protected:
    // The sprite covers its whole image, so texture coordinates 0 to 1 span 16 pixels.
    void SetUp() override { tile.set_whole_image("tile", 16, 16, 1.0f); }
    kxSpriteData tile;
};

TEST_F(Fraction, RegionCutAtItsBorderRowByRow) {
    kxGuiPictureFraction f;
    f.set_sprite_data(-1, kxRect(0, 0, 40, 20), &tile);
    EXPECT_EQ(f.get_size(), kxVector2(40, 20));
    EXPECT_EQ(f.get_piece_count(), 0);  // built by update_transform
    f.set_local_position(kxVector2(100, 50));
    f.update_transform();
    // The 40 x 20 region needs columns of 16, 16 and 8 and rows of 16 and 4, hence 6 pieces
    // numbered row by row. Its top-left is (100 - 20, 50 - 10) = (80, 40).
    ASSERT_EQ(f.get_piece_count(), 6);
    // the region's centre (20, 10) lands on the element's position
    expect_rect(piece_box(f.get_piece(0)), 80, 40, 96, 56);
    expect_rect(piece_uv(f.get_piece(0)), 0, 0, 1, 1);
    // right column: 8 pixels wide, the left half of the sprite
    expect_rect(piece_box(f.get_piece(2)), 112, 40, 120, 56);
    expect_rect(piece_uv(f.get_piece(2)), 0, 0, 0.5f, 1);
    // bottom row: 4 pixels high, the top quarter
    expect_rect(piece_box(f.get_piece(3)), 80, 56, 96, 60);
    expect_rect(piece_uv(f.get_piece(3)), 0, 0, 1, 0.25f);
    // Piece 5, the bottom-right, is 8 x 4, so it takes half the sprite's width and a quarter of
    // its height.
    expect_rect(piece_uv(f.get_piece(5)), 0, 0, 0.5f, 0.25f);
}

TEST_F(Fraction, AnOffsetRegionShowsTheQuartersSwapped) {
    kxGuiPictureFraction f;
    // A region starting at (8, 8) begins halfway through a tile, so each 16-pixel axis splits into
    // 8 and 8. The first piece therefore shows the sprite's far half.
    f.set_sprite_data(-1, kxRect(8, 8, 16, 16), &tile);
    f.reset_to_size(kxVector2(16, 16));  // top-left at the origin
    f.update_transform();
    ASSERT_EQ(f.get_piece_count(), 4);
    const float q[4][8] = {
        {0, 0, 8, 8, 0.5f, 0.5f, 1, 1},  // the sprite's bottom-right quarter comes first
        {8, 0, 16, 8, 0, 0.5f, 0.5f, 1},
        {0, 8, 8, 16, 0.5f, 0, 1, 0.5f},
        {8, 8, 16, 16, 0, 0, 0.5f, 0.5f},
    };
    for (int i = 0; i < 4; ++i) {
        expect_rect(piece_box(f.get_piece(i)), q[i][0], q[i][1], q[i][2], q[i][3]);
        expect_rect(piece_uv(f.get_piece(i)), q[i][4], q[i][5], q[i][6], q[i][7]);
    }
}

TEST_F(Fraction, AtMostSixteenPieces) {
    kxGuiPictureFraction f;
    f.set_sprite_data(-1, kxRect(0, 0, 80, 64), &tile);  // 5 x 4 tiles
    f.update_transform();
    // 80 x 64 needs 5 x 4 = 20 tiles but only 16 are built. Centred at the origin, the top-left is
    // (-40, -32), so row 3 starts at y 16.
    EXPECT_EQ(f.get_piece_count(), 16);
    // row-major: the 16th is the first tile of the fourth row
    expect_rect(piece_box(f.get_piece(15)), -40, 16, -24, 32);
}

TEST_F(Fraction, ColoursAndDrawing) {
    kxBatcherData d;
    d.vertex_type = 4;
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 64;
    kxBasicBatcher batcher;
    batcher.set_data(d);
    batcher.set_view(kxRect(0, 0, 640, 360));
    batcher.set_viewport(kxRect(0, 0, 1, 1));

    kxGuiElement parent;
    kxGuiPictureFraction f;
    parent.add_child(&f);
    // The parent's red 100 turns the picture's red 200 into 78, and while disabled, alpha 201
    // comes out as 100.
    parent.set_color(kxColor(100, 255, 255, 255));
    f.set_batcher(&batcher, false);
    f.set_sprite_data(-1, kxRect(0, 0, 32, 16), &tile);
    f.set_picture_color(kxColor(200, 255, 255, 201));
    f.set_enabled(false);
    f.set_local_position(kxVector2(50, 50));
    parent.update_transform();
    ASSERT_EQ(f.get_piece_count(), 2);
    EXPECT_EQ(f.get_piece(1).colors[3], kxColor(78, 255, 255, 100));
    f.set_alpha_byte(255);
    EXPECT_EQ(f.get_piece(0).colors[0], kxColor(78, 255, 255, 127));  // still disabled

    f.draw();
    // Two quad pieces give 4 vertices each.
    EXPECT_EQ(batcher.get_count(), 8);
    batcher.clear();
    f.set_hidden(true);
    f.draw();
    EXPECT_EQ(batcher.get_count(), 0);
    f.set_hidden(false);
    // Centred at x -50, the 32-wide region spans -66 to -34, outside the 0 to 640 view, so nothing
    // reaches the batcher.
    f.set_local_position(kxVector2(-50, 50));
    parent.update_transform();
    f.draw();
    EXPECT_EQ(batcher.get_count(), 0);
}

TEST_F(Fraction, DrawingThroughAClipElement) {
    kxBatcherData d;
    d.vertex_type = 4;
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = 64;
    kxBasicBatcher batcher;
    batcher.set_data(d);
    batcher.set_view(kxRect(0, 0, 100, 100));
    batcher.set_viewport(kxRect(0, 0, 1, 1));

    kxGuiElement root;
    kxGuiCut cut;
    kxGuiPictureFraction f;
    root.add_child(&cut);
    root.add_child(&f);
    // The clip box is 10 x 100, centred at (5, 50), and covers x 0 to 10 of the 100 x 100 screen.
    cut.set_size_and_screen_size(kxVector2(10, 100), kxVector2(100, 100));
    cut.set_local_position(kxVector2(5, 50));  // the left 10 pixels of the screen
    f.set_batcher(&batcher, false);
    f.set_clip(&cut, false);
    f.set_sprite_data(-1, kxRect(0, 0, 32, 16), &tile);
    f.set_local_position(kxVector2(16, 8));  // covers (0, 0) .. (32, 16)
    root.update_transform();
    f.draw();
    // only the first tile reaches into the clip box, and only its left 10 pixels are kept
    ASSERT_EQ(batcher.get_count(), 4);
    float max_x = 0;
    for (int i = 0; i < batcher.get_count(); ++i) max_x = std::max(max_x, batcher.get_vertices()[i].position.x);
    // 10 pixels of the 100-pixel view map to 0.1 in the 0 to 1 viewport.
    EXPECT_NEAR(max_x, 0.1f, 1e-5);
    // Clipping leaves the batcher's view as it was.
    EXPECT_EQ(batcher.get_view(), kxRect(0, 0, 100, 100));
    batcher.clear();

    // Centred at x 80, the clip box covers 75 to 85, past the region's right edge at 32, so
    // nothing is drawn.
    cut.set_local_position(kxVector2(80, 80));
    root.update_transform();
    f.draw();
    EXPECT_EQ(batcher.get_count(), 0);
}

TEST_F(Fraction, NoSpriteGivesNoPiecesAndAHalfShapeItsTriangle) {
    kxGuiPictureFraction f;
    f.update_transform();
    EXPECT_EQ(f.get_piece_count(), 0);
    f.set_sprite(-1, kxRect(0, 0, 10, 10), "tile");  // no container: nothing changes
    EXPECT_EQ(f.get_size(), kxVector2(0, 0));
    // With 0 instead of -1 as the first argument, the single tile's piece is a triangle of 3
    // vertices.
    f.set_sprite_data(0, kxRect(0, 0, 10, 10), &tile);
    f.update_transform();
    ASSERT_EQ(f.get_piece_count(), 1);  // the half inside one tile
    EXPECT_EQ(f.get_piece(0).count, 3);
}

}  // namespace
