// Images the block editor generates: white flare sprites and the template tile set whose tile
// numbers are the tile ids of the collision blocks' slices.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "engine/kxEngine.h"
#include "engine/kxImage.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedEllipse.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"

namespace {

// Each value is a paint index: masks store one per pixel as a byte, and copy_tile uses it to pick
// a row of colours, so every value must stay below PAINT_COUNT.
enum Paint { NONE, GROUND, WALL, HILL, SIDE, MARK, PAINT_COUNT };

// One RGBA colour per paint, in enum order; NONE alone has alpha 0, so its pixels come out
// transparent.
const unsigned char paint_colors[PAINT_COUNT][4] = {
    {0, 0, 0, 0}, {0, 255, 0, 255}, {131, 41, 53, 255}, {0, 127, 0, 255}, {98, 30, 39, 255}, {0, 0, 127, 255},
};

// A picture: a whole-tile paint (NONE: transparent), then up to three polygons.
struct Polygon {
    // The Paint written inside the polygon.
    int paint;
    // Anchor numbers for kxRect::get_anchor_point on the tile's square; only the first count are
    // read.
    int anchors[4];
    // 3 or 4; fill_polygon skips any other count.
    int count;
};
struct Picture {
    // The paint that fills the whole tile before any polygon is drawn.
    int full;
    Polygon polygons[3];
    // How many polygons are used. They are filled in order, so a later polygon overwrites an
    // earlier one where they overlap.
    int count;
};

// Indexed by tile code 0 to 32, which is also the tile's column in the template set; draw_code
// adds extra per-pixel shapes for codes 29 to 31.
const Picture pictures[33] = {
    {GROUND, {}, 0},
    {WALL, {}, 0},
    {HILL, {}, 0},
    {SIDE, {}, 0},
    {NONE, {}, 0},
    {NONE, {{WALL, {2, 6, 8}, 3}}, 1},
    {NONE, {{WALL, {0, 6, 8}, 3}}, 1},
    {NONE, {{GROUND, {0, 6, 2}, 3}}, 1},
    {NONE, {{GROUND, {2, 6, 8}, 3}}, 1},
    {NONE, {{GROUND, {0, 6, 2}, 3}, {SIDE, {2, 6, 8}, 3}}, 2},
    {NONE, {{GROUND, {2, 6, 8}, 3}, {SIDE, {0, 6, 2}, 3}}, 2},
    {NONE, {{SIDE, {0, 6, 2}, 3}}, 1},
    {NONE, {{HILL, {0, 6, 7, 2}, 4}, {SIDE, {2, 7, 8}, 3}}, 2},
    {NONE, {{GROUND, {2, 6, 8}, 3}, {HILL, {0, 6, 1}, 3}, {SIDE, {1, 6, 2}, 3}}, 3},
    {NONE, {{HILL, {1, 6, 8, 2}, 4}}, 1},
    {NONE, {{HILL, {2, 7, 8}, 3}}, 1},
    {NONE, {{HILL, {1, 6, 8, 2}, 4}, {SIDE, {0, 6, 1}, 3}}, 2},
    {NONE, {{GROUND, {0, 6, 2}, 3}, {HILL, {2, 7, 8}, 3}, {SIDE, {2, 6, 7}, 3}}, 3},
    {NONE, {{HILL, {2, 7, 8}, 3}, {SIDE, {0, 6, 7, 2}, 4}}, 2},
    {NONE, {{HILL, {0, 6, 1}, 3}, {SIDE, {1, 6, 8, 2}, 4}}, 2},
    {NONE, {{MARK, {0, 2, 8}, 3}}, 1},
    {NONE, {{MARK, {2, 6, 8}, 3}}, 1},
    {GROUND, {{MARK, {2, 6, 8}, 3}}, 1},
    {GROUND, {{MARK, {2, 6, 8}, 3}}, 1},
    {NONE, {{MARK, {0, 8, 6}, 3}}, 1},
    {WALL, {{MARK, {0, 8, 6}, 3}}, 1},
    {WALL, {{MARK, {0, 2, 6}, 3}}, 1},
    {SIDE, {{MARK, {0, 2, 6}, 3}}, 1},
    {SIDE, {}, 0},
    {NONE, {}, 0},  // 29 to 31 are drawn per pixel
    {NONE, {}, 0},
    {NONE, {}, 0},
    {NONE, {{SIDE, {2, 6, 8}, 3}}, 1},
};

// An image from the engine's pool, size x size with 4 bytes a pixel, transparent black.
kxImage* take_image(int w, int h) {
    // With no engine, or an empty pool, the caller gets nullptr and writes nothing.
    kxImage* image = p_engine ? p_engine->new_image() : nullptr;
    if (!image) return nullptr;  // the pool printed its line
    // Four bytes a pixel is what pixel_at's x * 4 assumes.
    image->create(w, h, 4);
    // A failed create hands the image back to the pool rather than leaking it.
    if (!image->is_created()) {
        image->release();
        return nullptr;
    }
    const unsigned char clear[4] = {0, 0, 0, 0};
    // Every flare writer skips pixels outside its shape, so those pixels rely on this clear to
    // stay transparent black.
    image->fill(clear);
    return image;
}

// Saved under the data root, then back to the pool.
bool save_and_release(kxImage* image, const char* folder, const char* name) {
    kxString path;
    if (p_folder_control) {
        // An empty folder saves straight into the data root, with no folder created.
        if (folder[0]) {
            p_folder_control->get_path(path, folder);
            kxFolderControl::create_folder(path.get_chars());
        }
        p_folder_control->get_path(path, folder, name);
    } else {
        // Without folder control the two parts are simply joined, so a folder must end with its
        // own separator, as "Maps/" does.
        path = folder;
        path += name;
    }
    // save_png returns 0 on success.
    const bool ok = image->save_png(path.get_chars()) == 0;  // a failure prints its own line
    // The image is released whether or not the save worked, so callers must not touch it
    // afterwards.
    image->release();
    return ok;
}

inline unsigned char* pixel_at(kxImage* image, int x, int y) {
    // Rows are stepped by the pitch, which can be wider than width * 4; the size_t casts keep the
    // offset from overflowing int on large images.
    return image->get_pixels() + static_cast<size_t>(y) * image->get_pitch() + static_cast<size_t>(x) * 4;
}

// White scaled by f (alpha stays 255).
inline void put_white(kxImage* image, int x, int y, float f) {
    unsigned char* p = pixel_at(image, x, y);
    // f is expected in 0 to 1; for example, f = 0.5 gives grey 127.
    const unsigned char v = static_cast<unsigned char>(static_cast<int>(255.0f * f));
    p[0] = p[1] = p[2] = v;
    p[3] = 255;
}

// Distance from the centre of pixel (i, j) to (c, c). With n = 4 and c = 2, pixel (0, 0) is about
// 2.12 away, beyond c, so it is left out.
inline float centre_distance(int i, int j, float c) {
    const float dx = static_cast<float>(i) + 0.5f - c;
    const float dy = static_cast<float>(j) + 0.5f - c;
    return std::sqrt(dx * dx + dy * dy);
}

// Pixel centres inside or on the polygon take the paint.
void fill_polygon(std::vector<unsigned char>& mask, int s, const int* anchors, int count, int paint) {
    // points has room for only 4 corners.
    if (count != 3 && count != 4) return;
    const kxRect square(0.0f, 0.0f, static_cast<float>(s), static_cast<float>(s));
    float points[8];
    for (int k = 0; k < count; ++k) {
        const kxVector2 a = square.get_anchor_point(anchors[k]);
        points[k * 2] = a.x;
        points[k * 2 + 1] = a.y;
    }
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const kxVector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // The tests are inclusive, so a pixel centre on a shared edge goes to whichever
            // polygon is filled later.
            const bool in = count == 3 ? is_point_in_triangle_inclusive(p, points, nullptr)
                                       : is_point_in_quad_inclusive(p, points, nullptr);
            if (in) mask[static_cast<size_t>(y) * s + x] = static_cast<unsigned char>(paint);
        }
}

// Corner 0 top-left, 1 bottom-left: a right triangle with legs fraction * s.
void cut_corner(std::vector<unsigned char>& mask, int s, int corner, float fraction, int paint) {
    // Leg length in pixels: with s = 32 and fraction 0.31, k is 9.92.
    const float w = static_cast<float>(s), h = static_cast<float>(s), k = fraction * w;
    // Corner 0 is the triangle (0,0), (0,k), (k,0); any corner value other than 1 keeps this one.
    float t[6] = {0, 0, 0, k, k, 0};
    if (corner == 1) {
        const float b[6] = {0, h, k, h, 0, h - k};
        memcpy(t, b, sizeof t);
    }
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            if (is_point_in_triangle_inclusive(kxVector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), t,
                                               nullptr))
                mask[static_cast<size_t>(y) * s + x] = static_cast<unsigned char>(paint);
}

// The paints of one code's picture, pixel by pixel.
void draw_code(std::vector<unsigned char>& mask, int s, int code) {
    const Picture& p = pictures[code];
    // Paint order is the whole tile first, then the polygons over it, then the per-code extras
    // below.
    std::fill(mask.begin(), mask.end(), static_cast<unsigned char>(p.full));
    for (int i = 0; i < p.count; ++i) fill_polygon(mask, s, p.polygons[i].anchors, p.polygons[i].count, p.polygons[i].paint);
    // With s = 32, e is 4; for s below 8, e is 0, so codes 29 and 30 add nothing.
    const int e = s / 8;
    if (code == 29) {
        // Code 29: the top e rows become WALL.
        for (int y = 0; y < e && y < s; ++y) std::fill(mask.begin() + y * s, mask.begin() + y * s + s, WALL);
    } else if (code == 30) {
        // Code 30: a small stepped triangle at the top-left, with row r holding e - r pixels.
        for (int r = 0; r < e; ++r)
            for (int x = 0; x <= e - 1 - r; ++x) mask[static_cast<size_t>(r) * s + x] = SIDE;
    } else if (code == 31) {
        // Code 31: row r is GROUND from x = 0 to s-1-r, followed by up to e SIDE pixels cut off at
        // the right edge. With s = 32 and e = 4, row 10 has ground on 0..21 and side on 22..25,
        // while row 0 has no side pixels.
        for (int r = 0; r < s; ++r) {
            for (int x = 0; x <= s - 1 - r; ++x) mask[static_cast<size_t>(r) * s + x] = GROUND;
            const int end = std::min(s, e + s - r);
            for (int x = s - r; x < end; ++x) mask[static_cast<size_t>(r) * s + x] = SIDE;
        }
    }
}

// The tile's paints in the colours of one shade (paints scaled by t, alpha kept).
void copy_tile(kxImage* set, int left, int top, int s, const std::vector<unsigned char>& mask,
               const unsigned char colors[PAINT_COUNT][4]) {
    // The caller must place the s by s tile at (left, top) entirely inside set; there is no
    // clipping.
    for (int y = 0; y < s; ++y) {
        unsigned char* row = pixel_at(set, left, top + y);
        const unsigned char* m = &mask[static_cast<size_t>(y) * s];
        for (int x = 0; x < s; ++x) memcpy(row + x * 4, colors[m[x]], 4);
    }
}

}  // namespace

bool kxCollisionBlockBases::write_spot_flare(int n, int inner_radius, int rings) {
    if (n <= 0 || rings <= 0) return false;
    kxImage* image = take_image(n, n);
    if (!image) return false;
    const float c = 0.5f * static_cast<float>(n);
    // The width of each band: with n = 64, inner radius 8 and 4 rings, step = 24 / 4 = 6.
    const float step = static_cast<float>(n / 2 - inner_radius) / static_cast<float>(rings);
    // With 4 rings, g is 51, so the bands run 204, 153, 102, 51 going outward.
    const int g = 255 / (rings + 1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float d = centre_distance(i, j, c);
            unsigned char* p = pixel_at(image, i, j);
            if (d < static_cast<float>(inner_radius)) {
                memset(p, 255, 4);
            } else if (d < c && step > 0.0f) {
                // The band index counts outward from the inner radius.
                const int k = static_cast<int>(std::floor((d - static_cast<float>(inner_radius)) / step));
                const unsigned char grey = static_cast<unsigned char>((rings - k) * g);
                p[0] = p[1] = p[2] = grey;
                p[3] = 255;
            }
        }
    return save_and_release(image, "", "spot_flare.png");
}

namespace {
bool smooth_flare(int n, float exponent, bool use_exponent, const char* name) {
    if (n <= 0) return false;
    kxImage* image = take_image(n, n);
    if (!image) return false;
    const float c = 0.5f * static_cast<float>(n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float d = centre_distance(i, j, c);
            if (d >= c) continue;
            // f falls linearly from 1 at the centre to 0 at radius c; with an exponent of 2, a
            // midpoint f of 0.5 gives 0.25.
            const float f = 1.0f - d / c;
            put_white(image, i, j, use_exponent ? std::pow(f, exponent) : f);
        }
    return save_and_release(image, "", name);
}
}  // namespace

bool kxCollisionBlockBases::write_smooth_flare(int n) { return smooth_flare(n, 1.0f, false, "smooth_flare.png"); }

bool kxCollisionBlockBases::write_smooth_flare_pow(int n, float exponent) {
    return smooth_flare(n, exponent, true, "smooth_flare_pow.png");
}

bool kxCollisionBlockBases::write_smooth_offset_flare(int n, int offset) {
    if (n <= 0) return false;
    kxImage* image = take_image(n, n);
    if (!image) return false;
    // The two half-ellipses share a centre moved down by offset: the upper one reaches y = 0 and
    // the lower one reaches y = n. With n = 64 and offset 8, the centre is (32, 40), the upper
    // radii are (32, 40) and the lower radii (32, 24).
    const int h = n / 2;
    const kxFixedVector2 centre(kxFixed::from_int(h), kxFixed::from_int(h + offset));
    const kxFixedEllipse upper(centre, kxFixedVector2(kxFixed::from_int(h), kxFixed::from_int(h + offset)));
    const kxFixedEllipse lower(centre, kxFixedVector2(kxFixed::from_int(h), kxFixed::from_int(n - h - offset)));
    const kxFixed half = kxFixed::from_float(0.5f);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const kxFixedVector2 p(kxFixed::from_int(i) + half, kxFixed::from_int(j) + half);
            // Pixels at or above the centre line use the upper half.
            const kxFixedEllipse& e = p.y <= centre.y ? upper : lower;
            // a flat half has no inside
            if (e.radius.y <= kxFixed() || e.radius.x <= kxFixed()) continue;
            const float r = e.get_relative_distance(p);
            // Brightness is 1 - r, so it fades to zero where r reaches 1.
            if (r < 1.0f) put_white(image, i, j, 1.0f - r);
        }
    return save_and_release(image, "", "smooth_offset_flare.png");
}

bool kxCollisionBlockBases::write_smooth_spot_flare(int n, float inner_degrees, float outer_degrees) {
    if (n <= 0) return false;
    kxImage* image = take_image(n, n);
    if (!image) return false;
    const float a = degrees_to_radians(inner_degrees), b = degrees_to_radians(outer_degrees);
    const float ci = std::cos(a / 2), co = std::cos(b / 2);
    const float c = 0.5f * static_cast<float>(n);
    // The distance from eye to image at which the image's half-side c spans half the outer angle,
    // since c / q = tan(b / 2).
    const float q = c / std::tan(b / 2);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>(i) + 0.5f - c, y = static_cast<float>(j) + 0.5f - c;
            // The cosine of the angle between the view axis and the ray through this pixel.
            const float cosine = q / std::sqrt(x * x + y * y + q * q);
            // Equal angles would divide by zero, so the image stays transparent.
            if (ci == co) continue;
            // k is 1 at the inner angle and 0 at the outer one; inside the inner angle it exceeds
            // 1 and is drawn full white, and between the two it is drawn as k squared.
            const float k = (cosine - co) / (ci - co);
            if (k > 1.0f)
                put_white(image, i, j, 1.0f);
            else if (k > 0.0f)
                put_white(image, i, j, k * k);
        }
    return save_and_release(image, "", "smooth_spot_flare.png");
}

bool kxCollisionBlockBases::write_smooth_spot_flare_b(int n, float inner_degrees, float outer_degrees) {
    if (n <= 0) return false;
    kxImage* image = take_image(n, n);
    if (!image) return false;
    const float a = degrees_to_radians(inner_degrees), b = degrees_to_radians(outer_degrees);
    // Coordinates are scaled to -0.5..0.5, so reach makes a radius of 0.5 meet half the outer
    // angle.
    const float reach = 0.5f / std::tan(b / 2);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float px = (static_cast<float>(i) + 0.5f) / static_cast<float>(n) - 0.5f;
            const float py = (static_cast<float>(j) + 0.5f) / static_cast<float>(n) - 0.5f;
            const float r = std::sqrt(px * px + py * py);
            // The corners beyond the inscribed circle stay transparent.
            if (r > 0.5f) continue;
            const float w = std::atan(r / reach);
            if (w < a / 2) {
                put_white(image, i, j, 1.0f);
            } else if (b > a) {
                const float f = 1.0f - (w - a / 2) / (b / 2 - a / 2);
                put_white(image, i, j, f * f);
            }
        }
    return save_and_release(image, "", "smooth_spot_flare_b.png");
}

bool kxCollisionBlockBases::write_template_tiles(int s) {
    // 48 * 170 = 8160 pixels a side.
    if (s <= 0 || s > 170) {  // 48 s must stay within an image's side
        kxDataReport::print("Error kxCollisionBlockBases: template tile size %d\n", s);
        return false;
    }
    // tile_size is set before the image is taken, so it keeps the new size even when writing
    // fails.
    tile_size = s;
    tile_size_fixed = kxFixed::from_int(s);
    kxImage* set = take_image(48 * s, 48 * s);
    if (!set) return false;
    // The scratch tile is kept as paints per pixel: the pictures do not change with the shade.
    std::vector<std::vector<unsigned char>> masks(33, std::vector<unsigned char>(static_cast<size_t>(s) * s, NONE));
    for (int code = 0; code < 33; ++code) draw_code(masks[static_cast<size_t>(code)], s, code);
    for (int k = 0; k < 48; ++k) {
        // Shade row 0 has all colour channels at 0 and row 47 has the full colours; for example,
        // GROUND green at t = 0.5 becomes 127.
        const float t = static_cast<float>(k) / 47.0f;
        unsigned char colors[PAINT_COUNT][4];
        for (int p = 0; p < PAINT_COUNT; ++p) {
            for (int ch = 0; ch < 3; ++ch) colors[p][ch] = static_cast<unsigned char>(static_cast<int>(paint_colors[p][ch] * t));
            // Alpha is not scaled, so NONE stays transparent in every row.
            colors[p][3] = paint_colors[p][3];
        }
        // The column is the tile code and the row is the shade, so only 33 of the 48 columns are
        // used.
        for (int code = 0; code < 33; ++code) copy_tile(set, code * s, k * s, s, masks[static_cast<size_t>(code)], colors);
    }
    return save_and_release(set, "Maps/", "template_tiles.png");
}

bool kxCollisionBlockBases::write_transparent_tiles(int s) {
    if (s <= 0 || s > 1024) {
        kxDataReport::print("Error kxCollisionBlockBases: template tile size %d\n", s);
        return false;
    }
    tile_size = s;
    tile_size_fixed = kxFixed::from_int(s);
    // Six colour columns by seven shape rows.
    kxImage* set = take_image(6 * s, 7 * s);
    if (!set) return false;
    const unsigned char base[6][3] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};
    std::vector<unsigned char> mask(static_cast<size_t>(s) * s);
    // full is the paint of the whole tile (1 filled, 0 empty), and cut clears the bottom-left
    // corner.
    struct Tile {
        int full;
        int anchors[4];
        int count;
        bool cut;
    } tiles[7] = {{1, {}, 0, false},         {0, {0, 6, 2}, 3, false}, {0, {0, 6, 7, 2}, 4, false}, {0, {0, 6, 1}, 3, false},
                  {1, {}, 0, true},          {0, {0, 6, 1}, 3, true},  {0, {0, 6, 2}, 3, true}};
    for (int i = 0; i < 6; ++i) {
        // Zeroed so that paint 0 is transparent; only paint 1 gets a colour, at alpha 150.
        unsigned char colors[PAINT_COUNT][4] = {};
        memcpy(colors[1], base[i], 3);
        colors[1][3] = 150;
        for (int row = 0; row < 7; ++row) {
            std::fill(mask.begin(), mask.end(), static_cast<unsigned char>(tiles[row].full));
            fill_polygon(mask, s, tiles[row].anchors, tiles[row].count, 1);
            // Paint 0 clears a triangle at the bottom-left with legs 0.31 * s.
            if (tiles[row].cut) cut_corner(mask, s, 1, 0.31f, 0);
            copy_tile(set, i * s, row * s, s, mask, colors);
        }
    }
    return save_and_release(set, "Maps/", "transparent_tiles.png");
}
