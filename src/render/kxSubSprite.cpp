/*
 * A kxSubSprite is a triangle or quad of up to four corners, each with a position, texture
 * coordinate, sub value and z, plus one colour. Queries turn a point into per-corner weights and
 * blend per-corner values with them: barycentric weights for three corners, quad weights for four.
 * The cutting functions split a quad into horizontal bands, around a point, into two triangles, or
 * against a z plane. Each copies *this first, so an output may be the input itself. Corners run
 * top-left, bottom-left, bottom-right, top-right, as cut_into and set_gradient read them.
 */
#include "render/kxSubSprite.h"

#include <cmath>

#include "foundation/kxGeometry.h"

namespace {

// Flattens the positions into x, y pairs for the geometry helpers.
inline void to_floats(const kxVector2* p, int n, float* out) {
    for (int i = 0; i < n; ++i) {
        out[i * 2] = p[i].x;
        out[i * 2 + 1] = p[i].y;
    }
}

// Keeps loops within the four-slot arrays whatever count holds.
inline int clamp_count(int count) { return count < 0 ? 0 : (count > 4 ? 4 : count); }

}  // namespace

void kxSubSprite::get_weights(const kxVector2& p, float* weights) const {
    float shape[8];
    // Any count other than 3 is treated as a quad over all four slots.
    if (count == 3) {
        to_floats(positions, 3, shape);
        get_barycentric(p, shape, weights);
        // A zero fourth weight lets the four-term blends ignore the unused slot.
        weights[3] = 0.0f;
    } else {
        to_floats(positions, 4, shape);
        get_quad_weights(p, shape, weights);
    }
}

float kxSubSprite::get_sub_at(const float* weights) const {
    // Example: weights (0.5, 0.5, 0, 0) and sub values (1, 0, x, x) give 0.5.
    return weights[0] * sub[0] + weights[1] * sub[1] + weights[2] * sub[2] + weights[3] * sub[3];
}

kxVector2 kxSubSprite::get_position_at(const float* weights) const {
    kxVector2 p;
    for (int i = 0; i < 4; ++i) p += weights[i] * positions[i];
    return p;
}

kxTexCoord kxSubSprite::get_texcoord_at_weights(const float* weights) const {
    kxVector2 f;
    for (int i = 0; i < 4; ++i) f += weights[i] * uvs[i].get_vector2();
    kxTexCoord t;
    t.set_vector2(f);
    return t;
}

kxTexCoord kxSubSprite::get_texcoord(const kxVector2& p) const {
    kxVector2 q = p;
    // A point below the bottom-left corner's y is moved up to that height before its weights are
    // computed.
    if (q.y > positions[1].y) q.y = positions[1].y;
    float w[4];
    get_weights(q, w);
    return get_texcoord_at_weights(w);
}

bool kxSubSprite::contains(const kxVector2& p) const {
    float shape[8];
    if (count == 3) {
        to_floats(positions, 3, shape);
        return is_point_in_triangle(p, shape, nullptr);
    }
    to_floats(positions, 4, shape);
    return is_point_in_quad(p, shape, nullptr);
}

bool kxSubSprite::is_inside(const kxRect& r) const {
    const int n = clamp_count(count);
    for (int i = 0; i < n; ++i)
        if (!r.contains(positions[i])) return false;
    return true;
}

kxVector2 kxSubSprite::get_center() const {
    const int n = clamp_count(count);
    if (n == 0) return kxVector2();
    kxVector2 c;
    for (int i = 0; i < n; ++i) c += positions[i];
    // The plain average of the used corners; no corners gives (0, 0).
    return c / static_cast<float>(n);
}

kxVector3 kxSubSprite::get_min_vector3() const {
    // Starts from corner 0 even when count is 0 or 1, so that corner alone is returned then.
    kxVector3 m = get_vector3(0);
    const int n = clamp_count(count);
    for (int i = 1; i < n; ++i) {
        const kxVector3 v = get_vector3(i);
        m = kxVector3(std::fmin(m.x, v.x), std::fmin(m.y, v.y), std::fmin(m.z, v.z));
    }
    return m;
}

kxVector3 kxSubSprite::get_max_vector3() const {
    kxVector3 m = get_vector3(0);
    const int n = clamp_count(count);
    for (int i = 1; i < n; ++i) {
        const kxVector3 v = get_vector3(i);
        m = kxVector3(std::fmax(m.x, v.x), std::fmax(m.y, v.y), std::fmax(m.z, v.z));
    }
    return m;
}

bool kxSubSprite::is_z_at_most(float value) const {
    const int n = clamp_count(count);
    for (int i = 0; i < n; ++i)
        if (z[i] > value) return false;
    return true;
}

bool kxSubSprite::is_z_at_least(float value) const {
    const int n = clamp_count(count);
    for (int i = 0; i < n; ++i)
        if (z[i] < value) return false;
    return true;
}

void kxSubSprite::set_sub_from_z(float low, float high) {
    const int n = clamp_count(count);
    const float range = high - low;
    // z maps linearly so that low gives 1 and high gives 0, and equal bounds give 1 everywhere.
    // Example: low 0, high 10 and z 2.5 give 0.75.
    for (int i = 0; i < n; ++i) sub[i] = range == 0.0f ? 1.0f : 1.0f - (z[i] - low) / range;
}

void kxSubSprite::set_gradient(float* values, float top, float bottom) const {
    if (count == 3) {
        // the first edge decides: steeper than 45 degrees splits it top from bottom
        if (std::fabs(positions[0].y - positions[1].y) > std::fabs(positions[0].x - positions[1].x)) {
            values[0] = top;
            values[1] = values[2] = bottom;
        } else {
            values[0] = values[2] = top;
            values[1] = bottom;
        }
        return;
    }
    // In a quad, corners 0 and 3 form the top edge.
    values[0] = values[3] = top;
    values[1] = values[2] = bottom;
}

// ---- cutting ----

namespace {

// out(k) gives band k.
template <class Out>
void cut_into(const kxSubSprite& in, int n, const float* heights, Out out) {
    // heights holds the y of each cut on the left edge; the right edge is cut rise lower, so every
    // cut runs parallel to the top edge. n bands need n - 1 heights.
    if (n <= 0) return;
    const kxVector2* p = in.positions;
    const float y0 = p[0].y, y1 = p[1].y;
    const float rise = p[3].y - p[0].y;
    // top edge of the first band
    kxVector2 left = p[0], right = p[3];
    kxTexCoord left_uv = in.uvs[0], right_uv = in.uvs[3];
    float left_sub = in.sub[0], right_sub = in.sub[3], left_z = in.z[0], right_z = in.z[3];
    for (int k = 0; k < n; ++k) {
        kxSubSprite& o = out(k);
        o.count = 4;
        o.color = in.color;
        o.positions[0] = left;
        o.positions[3] = right;
        o.uvs[0] = left_uv;
        o.uvs[3] = right_uv;
        o.sub[0] = left_sub;
        o.sub[3] = right_sub;
        o.z[0] = left_z;
        o.z[3] = right_z;
        // The last band takes the input's own bottom corners, so no rounding shifts the final
        // edge.
        if (k == n - 1) {
            for (int i = 1; i <= 2; ++i) {
                o.positions[i] = p[i];
                o.uvs[i] = in.uvs[i];
                o.sub[i] = in.sub[i];
                o.z[i] = in.z[i];
            }
            break;
        }
        const float h = heights[k];
        // Example: y0 0, y1 100 and h 25 give t 0.75, so the left point's x is 0.25 of the
        // bottom-left x plus 0.75 of the top-left x.
        const float t = y1 == y0 ? 0.0f : (y1 - h) / (y1 - y0);  // 1 at the top, 0 at the bottom
        left = kxVector2(p[1].x * (1.0f - t) + p[0].x * t, h);
        right = kxVector2(p[2].x * (1.0f - t) + p[3].x * t, h + rise);
        left_uv.lerp(in.uvs[1], in.uvs[0], t);
        right_uv.lerp(in.uvs[2], in.uvs[3], t);
        left_sub = in.sub[1] * (1.0f - t) + in.sub[0] * t;
        right_sub = in.sub[2] * (1.0f - t) + in.sub[3] * t;
        left_z = in.z[1] * (1.0f - t) + in.z[0] * t;
        right_z = in.z[2] * (1.0f - t) + in.z[3] * t;
        o.positions[1] = left;
        o.positions[2] = right;
        o.uvs[1] = left_uv;
        o.uvs[2] = right_uv;
        o.sub[1] = left_sub;
        o.sub[2] = right_sub;
        o.z[1] = left_z;
        o.z[2] = right_z;
    }
}

}  // namespace

void kxSubSprite::cut(int n, const float* heights, kxSubSprite* out) const {
    const kxSubSprite in = *this;  // an output may be this sprite
    cut_into(in, n, heights, [out](int k) -> kxSubSprite& { return out[k]; });
}

void kxSubSprite::cut_two(float y, kxSubSprite& a, kxSubSprite& b) const {
    const kxSubSprite in = *this;
    // One height gives two bands.
    cut_into(in, 2, &y, [&](int k) -> kxSubSprite& { return k == 0 ? a : b; });
}

void kxSubSprite::cut_three(float y1, float y2, kxSubSprite& a, kxSubSprite& b, kxSubSprite& c) const {
    const kxSubSprite in = *this;
    const float heights[2] = {y1, y2};
    cut_into(in, 3, heights, [&](int k) -> kxSubSprite& { return k == 0 ? a : (k == 1 ? b : c); });
}

void kxSubSprite::split_at_point(const kxVector2& p, kxSubSprite& upper, kxSubSprite& lower, kxSubSprite& right,
                                 kxSubSprite& triangle) const {
    const kxSubSprite in = *this;  // an output may be this sprite
    const kxVector2 tl = in.positions[0], bl = in.positions[1], br = in.positions[2], tr = in.positions[3];
    // The right edge's height is used for the vertical fractions on both sides.
    const float h = br.y - tr.y;
    const kxVector2 left(tl.x, p.y);
    const kxVector2 bottom(p.x, br.y);
    // q lies on the right edge as far above the bottom-right corner as p lies below the top-right
    // one. Example: tr.y 0, br.y 100 and p.y 30 put q at y 70.
    const kxVector2 q(br.x, br.y - (p.y - tr.y));

    // With the same numbers and bl.y 100, down is 0.7 and up is 0.3.
    const float down = h == 0.0f ? 0.0f : (bl.y - p.y) / h;
    const float up = h == 0.0f ? 0.0f : (p.y - tr.y) / h;
    const float width = tr.x - tl.x;
    // The fraction of the width measured from the right. Example: tl.x 0, tr.x 100 and p.x 40 give
    // 0.6.
    const float s = width == 0.0f ? 0.0f : (tr.x - p.x) / width;
    kxTexCoord l, r, t, u, m;
    l.lerp(in.uvs[1], in.uvs[0], down);
    r.lerp(in.uvs[2], in.uvs[3], up);
    t.lerp(in.uvs[3], in.uvs[0], s);
    u.lerp(in.uvs[2], in.uvs[1], s);
    // m is the texture coordinate at p, blended between the top and bottom points on p's column.
    m.lerp(u, t, down);

    auto fill = [&in](kxSubSprite& o, int n, const kxVector2* pos, const kxTexCoord* uv) {
        o.count = n;
        o.color = in.color;
        for (int i = 0; i < 4; ++i) o.sub[i] = in.sub[i];
        for (int i = 0; i < n; ++i) {
            o.positions[i] = pos[i];
            o.uvs[i] = uv[i];
        }
    };
    // The three quad pieces take the input's count; the bottom-right piece is always a triangle.
    const int n = in.count;
    {
        const kxVector2 pos[4] = {tl, left, p, tr};
        const kxTexCoord uv[4] = {in.uvs[0], l, m, in.uvs[3]};
        fill(upper, n, pos, uv);
    }
    {
        const kxVector2 pos[4] = {left, bl, bottom, p};
        const kxTexCoord uv[4] = {l, in.uvs[1], u, m};
        fill(lower, n, pos, uv);
    }
    {
        const kxVector2 pos[4] = {p, bottom, q, tr};
        const kxTexCoord uv[4] = {m, u, r, in.uvs[3]};
        fill(right, n, pos, uv);
    }
    {
        const kxVector2 pos[3] = {q, bottom, br};
        const kxTexCoord uv[3] = {r, u, in.uvs[2]};
        fill(triangle, 3, pos, uv);
    }
}

void kxSubSprite::split_triangles(kxSubSprite& a, kxSubSprite& b) const {
    const kxSubSprite in = *this;
    // The triangles 0-1-3 and 1-2-3 share the diagonal from bottom-left to top-right.
    static const int first[3] = {0, 1, 3};
    static const int second[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        a.positions[i] = in.positions[first[i]];
        a.uvs[i] = in.uvs[first[i]];
        b.positions[i] = in.positions[second[i]];
        b.uvs[i] = in.uvs[second[i]];
    }
    for (int i = 0; i < 4; ++i) {
        a.sub[i] = in.sub[i];
        b.sub[i] = in.sub[i];
    }
    a.count = b.count = 3;
    a.color = b.color = in.color;
}

void kxSubSprite::append_unique(kxSubSprite& out, int i) const {
    // Exact position equality drops repeated corners, such as a corner reached both as an edge's
    // end and as the next edge's start.
    for (int k = 0; k < out.count; ++k)
        if (out.positions[k].x == positions[i].x && out.positions[k].y == positions[i].y) return;
    const int k = out.count++;
    out.positions[k] = positions[i];
    out.uvs[k] = uvs[i];
    out.sub[k] = sub[i];
    out.z[k] = z[i];
}

bool kxSubSprite::clip_z(kxSubSprite& out, float value, bool keep_below) const {
    const kxSubSprite in = *this;  // out may be this sprite
    out.count = 0;
    out.color = in.color;
    const int n = clamp_count(in.count);
    // kept includes corners exactly on the plane, while strictly_kept excludes them.
    auto kept = [&](float zv) { return keep_below ? zv <= value : zv >= value; };
    auto strictly_kept = [&](float zv) { return keep_below ? zv < value : zv > value; };
    auto append_cross = [&](int i, int j) {
        // Example: z[i] 0, z[j] 10 and value 4 give d 0.6, and 0.6 of corner i plus 0.4 of corner
        // j lies at z 4. Both branches that call this have one corner strictly kept and the other
        // not kept, so the z values differ and the division is defined.
        const float d = (in.z[j] - value) / (in.z[j] - in.z[i]);  // the weight of vertex i
        const int k = out.count++;
        out.positions[k] = d * in.positions[i] + (1.0f - d) * in.positions[j];
        out.sub[k] = d * in.sub[i] + (1.0f - d) * in.sub[j];
        out.uvs[k].lerp(in.uvs[j], in.uvs[i], d);
        out.z[k] = value;
    };
    for (int i = 0; i < n; ++i) {
        // Walks every edge, including the closing one from the last corner back to corner 0.
        const int j = i + 1 == n ? 0 : i + 1;
        // each step adds at most one vertex at a time and stops at four
        if (kept(in.z[i]) && kept(in.z[j])) {
            in.append_unique(out, i);
            if (out.count == 4) return true;
            in.append_unique(out, j);
        } else if (!strictly_kept(in.z[i]) && !strictly_kept(in.z[j])) {
            continue;
        } else if (strictly_kept(in.z[i])) {
            in.append_unique(out, i);
            if (out.count == 4) return true;
            append_cross(i, j);
        } else {
            append_cross(i, j);
            if (out.count == 4) return true;
            in.append_unique(out, j);
        }
        if (out.count == 4) return true;
    }
    // Fewer than three corners leave no area to draw.
    return out.count >= 3;
}
