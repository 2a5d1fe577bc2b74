// Cuts one triangle or quad, with its per-vertex attributes, to a clip rectangle, maps the
// surviving points onto a target rectangle and splits them into primitives of a fixed size
// given as an index list. Every batcher owns one: the clip rectangle is its view, the target
// its viewport. Works in fixed buffers of 10 points and never allocates.
//
//   clipper.set_input_count(4);
//   int p = clipper.clip_with_uv(points, uvs);
//   for (int k = 0; k < p * clipper.get_vertices_per_primitive(); ++k) {
//       int i = clipper.get_indices()[k];  // clipper.get_position(i), get_uv(i), ...
//   }
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"
#include "foundation/kxVector4.h"
#include "render/kxTexCoord.h"

// Each channel into 0..1.
inline void clamp_color(kxVector4& c) {
    c.x = c.x < 0.0f ? 0.0f : (c.x > 1.0f ? 1.0f : c.x);
    c.y = c.y < 0.0f ? 0.0f : (c.y > 1.0f ? 1.0f : c.y);
    c.z = c.z < 0.0f ? 0.0f : (c.z > 1.0f ? 1.0f : c.z);
    c.w = c.w < 0.0f ? 0.0f : (c.w > 1.0f ? 1.0f : c.w);
}

class kxQuadClipper {
public:
    static const int max_points = 10;
    // Room for six triangles (a quad cut at all four corners, drawn as a fan) or four quads.
    static const int max_indices = 24;

    kxQuadClipper() { reset(); }

    // Clip and target (0, 0, 1, 1), 4 input points, 4 vertices per primitive, both switches
    // on, no output.
    void reset();

    // Returns the number of primitives P; the outputs of the given sets, the output point count
    // and P x (vertices per primitive) indices are filled. Sets passed as null are not touched.
    int clip(const kxVector2* positions, const float* values = nullptr, const float* values1 = nullptr,
             const kxTexCoord* uvs = nullptr, const kxTexCoord* uvs1 = nullptr, const kxColor* colors = nullptr,
             const kxVector3* extras = nullptr);

    int clip_positions(const kxVector2* positions) { return clip(positions); }
    int clip_with_uv(const kxVector2* positions, const kxTexCoord* uvs) {
        return clip(positions, nullptr, nullptr, uvs);
    }
    int clip_with_uv_color(const kxVector2* positions, const kxTexCoord* uvs, const kxColor* colors) {
        return clip(positions, nullptr, nullptr, uvs, nullptr, colors);
    }
    int clip_with_values_uv(const kxVector2* positions, const float* values, const kxTexCoord* uvs) {
        return clip(positions, values, nullptr, uvs);
    }
    int clip_with_values_uv_uv1(const kxVector2* positions, const float* values, const kxTexCoord* uvs,
                                const kxTexCoord* uvs1) {
        return clip(positions, values, nullptr, uvs, uvs1);
    }
    int clip_with_uv_uv1(const kxVector2* positions, const kxTexCoord* uvs, const kxTexCoord* uvs1) {
        return clip(positions, nullptr, nullptr, uvs, uvs1);
    }
    int clip_with_values_uv_extra(const kxVector2* positions, const float* values, const kxTexCoord* uvs,
                                  const kxVector3* extras) {
        return clip(positions, values, nullptr, uvs, nullptr, nullptr, extras);
    }
    int clip_with_extra(const kxVector2* positions, const kxVector3* extras) {
        return clip(positions, nullptr, nullptr, nullptr, nullptr, nullptr, extras);
    }
    int clip_with_uv_uv1_color(const kxVector2* positions, const kxTexCoord* uvs, const kxTexCoord* uvs1,
                               const kxColor* colors) {
        return clip(positions, nullptr, nullptr, uvs, uvs1, colors);
    }

    // Whether all n points lie in the clip rectangle, edges included: clip copies them through.
    bool is_inside(const kxVector2* positions, int n) const {
        const float left = clip_rect.x, top = clip_rect.y;
        const float right = clip_rect.x + clip_rect.w, bottom = clip_rect.y + clip_rect.h;
        int inside = 0;
        for (int i = 0; i < n; ++i) {
            const kxVector2& p = positions[i];
            inside += (left <= p.x) & (p.x <= right) & (top <= p.y) & (p.y <= bottom);
        }
        return inside == n;
    }

    // From the clip rectangle to the target rectangle: the offset from the clip rectangle's corner
    // times the size ratio, which is kept up to date by the two rectangle setters.
    kxVector2 map_point(const kxVector2& p) const {
        return kxVector2(target_rect.x + (p.x - clip_rect.x) * map_scale.x, target_rect.y + (p.y - clip_rect.y) * map_scale.y);
    }

    // ---- settings ----
    void set_clip_rect(const kxRect& r) {
        clip_rect = r;
        update_map_scale();
    }
    void set_target_rect(const kxRect& r) {
        target_rect = r;
        update_map_scale();
    }
    const kxRect& get_clip_rect() const { return clip_rect; }
    const kxRect& get_target_rect() const { return target_rect; }
    // Target size over clip size: map_point multiplies by it.
    const kxVector2& get_map_scale() const { return map_scale; }
    // 3 or 4; more than 10 points are cut to the first 10.
    void set_input_count(int n) { input_count = n; }
    int get_input_count() const { return input_count; }
    // 3 triangles, 4 quads, 2 lines, 0 nothing.
    void set_vertices_per_primitive(int n) { vertices_per_primitive = n; }
    int get_vertices_per_primitive() const { return vertices_per_primitive; }
    void set_map(bool on) { map_on = on; }
    bool get_map() const { return map_on; }
    void set_clamp(bool on) { clamp_on = on; }
    bool get_clamp() const { return clamp_on; }

    // ---- results of the last clip ----
    int get_output_count() const { return output_count; }
    const int* get_indices() const { return indices; }
    const kxVector2& get_position(int i) const { return out_positions[i]; }
    float get_value(int i) const { return out_values[i]; }
    float get_value1(int i) const { return out_values1[i]; }
    const kxTexCoord& get_uv(int i) const { return out_uvs[i]; }
    const kxTexCoord& get_uv1(int i) const { return out_uvs1[i]; }
    const kxColor& get_color(int i) const { return out_colors[i]; }
    const kxVector3& get_extra(int i) const { return out_extras[i]; }

private:
    // Keeps the side of the plane at axis (0 x, 1 y) value x: at or above when keep_above.
    static int cut_plane(const kxVector2* in, int n, kxVector2* out, int axis, float x, bool keep_above);
    // Index list and P for v output points.
    int make_indices(int v);
    void map_outputs();
    // Target size over clip size, once per change of either rectangle.
    void update_map_scale() { map_scale = kxVector2(target_rect.w / clip_rect.w, target_rect.h / clip_rect.h); }

    kxRect clip_rect;
    kxRect target_rect;
    kxVector2 map_scale;
    int input_count;
    int vertices_per_primitive;
    bool map_on;
    bool clamp_on;
    kxVector2 out_positions[max_points];
    float out_values[max_points] = {};
    float out_values1[max_points] = {};
    kxTexCoord out_uvs[max_points];
    kxTexCoord out_uvs1[max_points];
    kxColor out_colors[max_points];
    kxVector3 out_extras[max_points];
    int output_count;
    int indices[max_indices] = {};
};
