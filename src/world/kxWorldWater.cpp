/*
 * Holds one body of water: an outline polygon at one level, the column strips (slices) cut from
 * it, the sparkles on its surface and the droplets of splashes. init and add_outline_point, or
 * reading serialize, set the outline. build then triangulates it, sets bounds, view box and
 * lights, and cuts each tile column into slices over runs of covered cells. update steps and
 * spawns sparkles near the view centre, draw hands slices and sparkles to the renderer, and splash
 * and splash_iso send droplets out from the edges of a box that falls in. Slices are released on
 * each rebuild, on clear and on destruction.
 */
#include "world/kxWorldWater.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxRandom.h"
#include "foundation/kxStoreSizes.h"
#include "game/kxWorldRenderer.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxTriangulate.h"
#include "world/kxWaterData.h"
#include "world/kxWorldDatabase.h"

namespace {

const int min_stored_point = 12;

// Where the segment a-b first crosses the segment c-d; false when it does not.
bool cross_segments(const kxVector2& a, const kxVector2& b, const kxVector2& c, const kxVector2& d, kxVector2& out) {
    const float rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    // t is the position along a-b and u the position along c-d, both found from cross products
    // divided by den. den is zero for parallel or collinear segments, which count as not crossing.
    // Example: a (0,0), b (2,0), c (1,-1) and d (1,1) give den 4, t 0.5, u 0.5 and out (1,0). The
    // ends are included, since t and u may be exactly 0 or 1.
    const float den = rx * sy - ry * sx;
    if (den == 0.0f) return false;
    const float t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
    const float u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    out = kxVector2(a.x + t * rx, a.y + t * ry);
    return true;
}

bool in_triangles(const kxTriangleList& triangles, const kxVector2& p) {
    for (int i = 0; i < triangles.get_count(); ++i)
        if (triangles[i].contains(p)) return true;
    return false;
}

}  // namespace

kxWorldWater::kxWorldWater() : base_color(kxColor::blue), lit_color(kxColor::blue) {}

kxWorldWater::~kxWorldWater() { release_slices(); }

void kxWorldWater::release_slices() {
    for (int i = 0; i < slice_count; ++i) slices[i].release();
    slice_count = 0;
}

void kxWorldWater::clear() {
    release_slices();
    point_count = 0;
    object_id = -1;
    sparkles.clear();
}

void kxWorldWater::store_sizes(kxStoreSizes& sizes) { sizes.lazy(slices); }

void kxWorldWater::init(const kxColor& color, kxFixed offset_, kxFixed translucency_, int water_type_) {
    base_color = color;
    lit_color = color;
    offset = offset_;
    translucency = translucency_ < kxFixed::one ? kxFixed::one : translucency_;
    water_type = water_type_;
    point_count = 0;
    object_id = -1;
}

void kxWorldWater::add_outline_point(const kxFixedVector3& point) {
    if (point_count >= max_points) return;
    if (point_count == 0) {
        outline[point_count++] = point;
        return;
    }
    const kxFixedVector3& first = outline[0];
    // The point takes the first point's z, and its y grows by the z it loses. With the first point
    // at z 0, (5, 10, 4) is stored as (5, 14, 0).
    const kxFixedVector3 p(point.x, point.y + point.z - first.z, first.z);
    // Only a repeat of the first point is skipped; repeats of other points are kept.
    if (p.x == first.x && p.y == first.y) return;
    outline[point_count++] = p;
}

void kxWorldWater::report_no_surface() const {
    const std::string name = object_id >= 0 ? "water " + std::to_string(object_id) : std::string("a water");
    kxDataReport::error("%s has %d outline %s, too few for a surface; it stays dry\n", name.c_str(), point_count,
                        point_count == 1 ? "point" : "points");
}

void kxWorldWater::build(kxWorldDatabase& database, kxCollisionBlockContainer* blocks_, kxFixed tile_size_) {
    // Releasing first lets build run again on a water that is already built. The sparkles of the
    // old surface are dropped along with it.
    release_slices();
    sparkles.clear();
    blocks = blocks_;
    tile_size = tile_size_;
    data = &database.get_water_data(water_type);
    const kxFixed t = tile_size;
    // The sparkle box spans twice sparkle_dist tiles on each axis: tile 16 with distances 5 and 3
    // gives 160 by 96.
    sparkle_box = kxFixedBox(kxFixedVector2(), kxFixedVector2(t * kxFixed::from_int(2 * data->sparkle_dist[0]),
                                                               t * kxFixed::from_int(2 * data->sparkle_dist[1])));
    // With fewer than three points, the bounds and view box are empty, no slices are made, and the
    // lights keep their previous state.
    if (point_count < 3) {
        report_no_surface();
        bounds = kxFixedCube();
        view_box = kxFixedBox();
        return;
    }
    bounds = kxFixedCube::create_bounds(outline, point_count);
    // The surface sits at the first point's z plus offset, and the cube spans from level to level
    // + 10 × translucency. For example, z 0, offset 1 and translucency 480 give 1 to 4801.
    const kxFixed level = outline[0].z + offset;
    bounds.top_left.z = level;
    bounds.bottom_right.z = level + kxFixed::from_int(10) * translucency;
    view_box = kxFixedBox(bounds.top_left.get_view_xy(), kxFixedVector2(bounds.bottom_right.x, bounds.bottom_right.y + level));
    // A tile size of zero or less keeps the bounds and view box but returns before any slice is
    // made and before the lights are set.
    if (t <= kxFixed::zero) {
        kxDataReport::print("Error kxWorldWater: tile size %d gives no slices\n", t.get_int());
        return;
    }

    kxVector2 points[max_points];
    for (int i = 0; i < point_count; ++i) points[i] = kxVector2(outline[i].x.get_float(), outline[i].y.get_float());
    kxTriangleList triangles;
    triangulate_polygon(points, point_count, triangles);

    const int c0 = (bounds.top_left.x / t).get_int(), c1 = (bounds.bottom_right.x / t).get_int();
    const int r0 = (bounds.top_left.y / t).get_int(), r1 = (bounds.bottom_right.y / t).get_int();
    // a small file can draw a box of billions of cells around a few points
    const int64_t columns = static_cast<int64_t>(c1) - c0 + 1, rows = static_cast<int64_t>(r1) - r0 + 1;
    if (columns * rows > max_cells) {
        kxDataReport::print("Error kxWorldWater: an outline over %lld x %lld cells is more than a water holds (%d); it stays dry\n",
                            static_cast<long long>(columns), static_cast<long long>(rows), max_cells);
        return;
    }
    const float tf = t.get_float();
    const kxSpriteData* blank = database.get_water_sprites().get_sprite_data("blank_white");
    // Each cell samples two points on its diagonal, at one third and two thirds of the tile. Both
    // inside the triangles give CODE_FULL, only the upper-left sample gives CODE_UPPER_LEFT, only
    // the lower-right sample gives CODE_LOWER_RIGHT, and neither gives 0. With tile 16, cell (2,
    // 3) samples (37.3, 53.3) and (42.7, 58.7).
    auto code_at = [&](int cx, int cy) {
        const float x = cx * tf, y = cy * tf;
        const bool a = in_triangles(triangles, kxVector2(x + tf / 3.0f, y + tf / 3.0f));
        const bool b = in_triangles(triangles, kxVector2(x + 2.0f * tf / 3.0f, y + 2.0f * tf / 3.0f));
        return a && b ? kxWorldWaterSlice::CODE_FULL
                      : (a ? kxWorldWaterSlice::CODE_UPPER_LEFT : (b ? kxWorldWaterSlice::CODE_LOWER_RIGHT : 0));
    };
    // Columns stop once 256 slices exist, so the later columns of a large water get none.
    for (int cx = c0; cx <= c1 && slice_count < max_slices; ++cx) {
        int start = -1, start_code = 0;
        for (int cy = r0; cy <= r1; ++cy) {
            const int code = code_at(cx, cy);
            if (start < 0) {
                if (code == 0) continue;
                start = cy;
                start_code = code;
            }
            const int next = cy < r1 ? code_at(cx, cy + 1) : 0;
            // A run of non-zero cells closes at the last row, before an empty or lower-right cell,
            // or on an upper-left cell. So a lower-right cell always opens a run and an upper-left
            // cell always closes one. Codes 0, LR, FULL, FULL, UL, 0 down a column give one slice
            // over rows 1 to 4, with start code LR and end code UL.
            if (cy == r1 || next == 0 || next == kxWorldWaterSlice::CODE_LOWER_RIGHT || code == kxWorldWaterSlice::CODE_UPPER_LEFT) {
                if (slice_count < max_slices) slices[slice_count++].init(this, cx, start, cy, start_code, code, blank);
                start = -1;
            }
        }
    }
    lights.init(bounds, view_box, level.get_float(), base_color);
}

void kxWorldWater::serialize(kxBinaryFile& file) {
    file.serialize_fields(offset, base_color, translucency);
    if (file.is_reading()) {
        // lifted as init would, as soon as it is read: a file cut after it leaves it a divisor
        if (translucency < kxFixed::one) translucency = kxFixed::one;
        lit_color = base_color;
    }
    file.serialize_int(water_type);
    // at most 256 points kept; the rest are read and dropped
    int n = point_count;
    // The outline is emptied before the count is read, so a read that fails at the count leaves no
    // points.
    if (file.is_reading()) point_count = 0;
    if (!file.serialize_count(n, min_stored_point)) return;
    for (int i = 0; i < n; ++i) {
        kxFixedVector3 p = i < max_points ? outline[i] : kxFixedVector3();
        file.serialize_fields(p.x, p.y, p.z);
        if (file.is_reading() && i < max_points) outline[point_count++] = p;
    }
}

void kxWorldWater::set_light_color(const kxColor& c) {
    // Each channel is computed as base × light / 255 from base_color, so repeated calls do not
    // compound: base 200 under light 128 gives 100.
    lit_color = kxColor(static_cast<uint8_t>(base_color.r * c.r / 255), static_cast<uint8_t>(base_color.g * c.g / 255),
                        static_cast<uint8_t>(base_color.b * c.b / 255), static_cast<uint8_t>(base_color.a * c.a / 255));
}

void kxWorldWater::update(const kxFixedVector2& centre, kxSpriteDataContainer& sprites, kxRandom& random) {
    // With no data or no slices, as after a failed build, there are no sparkles to step or spawn.
    if (!data || slice_count == 0) return;
    sparkle_box.set_anchored_position(centre, 4);
    // When the sparkle box misses the view box, even live sparkles are not stepped.
    if (!sparkle_box.collides(view_box)) return;
    for (kxWorldWaterSparkle* s = sparkles.get_first(); s;) {
        kxWorldWaterSparkle* next = sparkles.get_next(s);
        if (s->update()) sparkles.remove(s);
        s = next;
    }
    if (data->sparkle_frequency <= 0 || data->sparkle_count <= 0 || tile_size <= kxFixed::zero) return;
    const kxFixedBox region = kxFixedBox::get_intersection(sparkle_box, view_box);
    // There is one roll per tile cell of the overlap between the sparkle box and the view box: 64
    // by 48 with tile 16 gives 4 × 3 = 12 rolls. Each success is one spawn attempt, and attempts
    // stop at max_sparkles.
    const int cells = ((region.get_width() / tile_size) * (region.get_height() / tile_size)).get_int();
    const kxFixed chance(1, data->sparkle_frequency);
    int tries = 0;
    for (int i = 0; i < cells; ++i)
        if (random.get_fixed() < chance) ++tries;
    for (int i = 0; i < tries && sparkles.get_count() < max_sparkles; ++i) spawn_sparkle(region, sprites, random);
}

bool kxWorldWater::spawn_sparkle(const kxFixedBox& region, kxSpriteDataContainer& sprites, kxRandom& random) {
    const kxSparkleData& kind = data->pick_sparkle(random);
    const kxFixedVector2 p = random.get_point_in_box(region);
    const kxFixedBox box(p, p + kxFixedVector2(kxFixed::from_int(kind.width), kxFixed::from_int(kind.height)));
    // A sparkle is kept only if its whole box lies in both the region and the view box, the
    // slices' covered areas sum to the box's area, and it touches no live sparkle. A failed
    // attempt is not retried.
    if (!region.contains_box(box) || !view_box.contains_box(box)) return false;
    kxFixed covered;
    for (int i = 0; i < slice_count; ++i) covered += slices[i].get_covered_area(box);
    if (covered != box.get_area()) return false;
    for (const kxWorldWaterSparkle* s = sparkles.get_first(); s; s = sparkles.get_next(s))
        if (s->get_box().collides(box)) return false;
    kxWorldWaterSparkle* s = sparkles.alloc();
    if (!s) {
        printf("out of sparkles\n");
        return false;
    }
    s->spawn(box, kind, sprites, random);
    return true;
}

void kxWorldWater::draw_debug(const kxFixedBox& view, kxSimpleBatcher& lines) const {
    if (point_count < 2 || !view_box.collides(view)) return;
    for (int i = 0; i < point_count; ++i) {
        const kxFixedVector2 a = outline[i].get_view_xy(), b = outline[(i + 1) % point_count].get_view_xy();
        lines.add_line(kxVector2(a.x.get_float(), a.y.get_float()), kxVector2(b.x.get_float(), b.y.get_float()),
                       kxColor::white);
    }
}

void kxWorldWater::draw(kxWorldRenderer& renderer) {
    if (!renderer.is_rect_in_view(view_box)) return;
    for (int i = 0; i < slice_count; ++i)
        if (renderer.is_in_view(slices[i])) renderer.add_water_surface(&slices[i]);
    for (kxWorldWaterSparkle* s = sparkles.get_first(); s; s = sparkles.get_next(s)) {
        s->place(renderer.get_scale());
        if (renderer.is_in_view(*s)) renderer.add_water_object(s);
    }
}

bool kxWorldWater::is_over_water(const kxFixedBox& box) const {
    const kxFixedBox own = bounds.get_box_xy();
    if (!(box.left() < own.right() && box.right() > own.left() && box.top() < own.bottom() && box.bottom() > own.top()))
        return false;
    for (int i = 0; i < slice_count; ++i)
        if (slices[i].overlaps_box(box)) return true;
    return false;
}

bool kxWorldWater::contains(const kxFixedCube& cube) const {
    // The cube is tested against the full bounds, not only their x and y as in is_over_water.
    if (!bounds.collides(cube)) return false;
    const kxFixedBox box = cube.get_box_xy();
    for (int i = 0; i < slice_count; ++i)
        if (slices[i].overlaps_box(box)) return true;
    return false;
}

int kxWorldWater::spray(const kxFixedVector2& centre, kxFixed reach, const kxFixedVector2* corners, int corner_count,
                        const kxFixedVector3& velocity, kxFixed mass, kxRandom& random, kxWaterDroplet* out) const {
    if (!data || data->density <= kxFixed::zero) return 0;
    const kxFixed mf = mass / data->density;
    // When mass over density is at or below kxFixed(1, 5), nothing splashes.
    if (mf <= kxFixed(1, 5)) return 0;
    const float m = mf > kxFixed::from_int(2) ? 2.0f : mf.get_float();
    // m, capped at 2, sets the speed band of the droplets: m 1 gives 0.6 to 1, and m 0.4 gives 0.3
    // to 0.5.
    const float low = std::fmin(1.0f, 0.1f + m / 2.0f), high = std::fmin(1.0f, 0.1f + m);
    const float vx = velocity.x.get_float(), vy = velocity.y.get_float(), vz = std::fabs(velocity.z.get_float());
    // Speed is the larger of the horizontal speed and half the vertical one: velocity (3, 4, -12)
    // gives max(5, 6) = 6.
    const float length = std::fmax(std::sqrt(vx * vx + vy * vy), vz / 2.0f);
    const kxVector2 c(centre.x.get_float(), centre.y.get_float());
    const float r = reach.get_float();
    int n = 0;
    for (int i = 0; i < splash_droplets; ++i) {
        const float a = random.get_float() * 6.28318530718f;
        const kxVector2 d(std::cos(a), std::sin(a));
        const float s = low + random.get_float() * (high - low);
        kxVector2 hit;
        bool found = false;
        // A random ray of length reach leaves the centre, and the first edge it crosses, in corner
        // order, gives the droplet's start at the water level. A ray that meets no edge gives no
        // droplet, so at most splash_droplets are written, and out must hold that many.
        for (int k = 0; k < corner_count && !found; ++k) {
            const kxFixedVector2& p = corners[k];
            const kxFixedVector2& q = corners[(k + 1) % corner_count];
            found = cross_segments(c, kxVector2(c.x + r * d.x, c.y + r * d.y), kxVector2(p.x.get_float(), p.y.get_float()),
                                   kxVector2(q.x.get_float(), q.y.get_float()), hit);
        }
        if (!found) continue;
        kxWaterDroplet& drop = out[n++];
        drop.particle_id = data->pick_particle(random);
        drop.start = kxFixedVector3(kxFixed::from_float(hit.x), kxFixed::from_float(hit.y), get_level());
        drop.velocity = kxFixedVector3(kxFixed::from_float(d.x * length * s), kxFixed::from_float(d.y * length * s),
                                       kxFixed::from_float(-vz * s));
        // The anchor is chosen by the quadrant of the ray: 0 when both x and y are negative, 6
        // when only x is negative, 2 when only y is negative, and 8 otherwise. A zero component
        // counts as positive.
        drop.anchor = d.x < 0.0f ? (d.y < 0.0f ? 0 : 6) : (d.y < 0.0f ? 2 : 8);
    }
    return n;
}

int kxWorldWater::splash(const kxFixedCube& box, const kxFixedVector3& velocity, kxFixed mass, kxRandom& random,
                         kxWaterDroplet* out) const {
    const kxFixedBox b = box.get_box_xy();
    const kxFixedVector2 corners[4] = {b.top_left, kxFixedVector2(b.right(), b.top()), b.bottom_right,
                                       kxFixedVector2(b.left(), b.bottom())};
    const kxFixed larger = b.get_width() > b.get_height() ? b.get_width() : b.get_height();
    return spray(b.get_anchor_point(4), kxFixed::from_int(2) * larger, corners, 4, velocity, mass, random, out);
}

int kxWorldWater::splash_iso(const kxFixedIsoCube& box, const kxFixedVector3& velocity, kxFixed mass, kxRandom& random,
                             kxWaterDroplet* out) const {
    const kxFixedVector3& p = box.top_left;
    const kxFixed w = box.size.x, h = box.size.y;
    // The iso box is a parallelogram whose bottom edge is shifted h to the left of its top edge.
    // Top-left (0, 0), w 32 and h 16 give corners (0,0), (32,0), (16,16) and (-16,16), with reach
    // 2 × 48 = 96.
    const kxFixedVector2 corners[4] = {kxFixedVector2(p.x, p.y), kxFixedVector2(p.x + w, p.y),
                                       kxFixedVector2(p.x + w - h, p.y + h), kxFixedVector2(p.x - h, p.y + h)};
    const kxFixed larger = (w + h) > h ? w + h : h;
    return spray(box.get_anchor_point(4, 0).get_xy(), kxFixed::from_int(2) * larger, corners, 4, velocity, mass, random, out);
}
