// A sprite as an editable polygon of 3 or 4 vertices (top-left, bottom-left, bottom-right,
// top-right) with one colour, a sub value and a height per vertex. The world cuts sprites into
// bands, splits them around a point and clips them at a height before handing them to batchers.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"
#include "render/kxTexCoord.h"

class kxSubSprite {
public:
    int count = 4;
    kxColor color;
    kxVector2 positions[4];
    float sub[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    kxTexCoord uvs[4];
    float z[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // Barycentric weights for 3 vertices, quad weights otherwise (4 floats out).
    void get_weights(const kxVector2& p, float* weights) const;
    float get_sub_at(const float* weights) const;
    kxVector2 get_position_at(const float* weights) const;
    kxTexCoord get_texcoord_at_weights(const float* weights) const;
    // The point's y is first limited to the bottom-left corner's.
    kxTexCoord get_texcoord(const kxVector2& p) const;
    bool contains(const kxVector2& p) const;
    // Every vertex in r, edges included; true for count 0.
    bool is_inside(const kxRect& r) const;
    // Mean of the positions (count 0: (0, 0)).
    kxVector2 get_center() const;
    // (x, y - z, z) of vertex i.
    kxVector3 get_vector3(int i) const { return kxVector3(positions[i].x, positions[i].y - z[i], z[i]); }
    kxVector3 get_min_vector3() const;
    kxVector3 get_max_vector3() const;
    bool is_z_at_most(float value) const;
    bool is_z_at_least(float value) const;

    void set_sub(float value) { sub[0] = sub[1] = sub[2] = sub[3] = value; }
    void set_sub_bottom(float value) { sub[1] = sub[2] = value; }
    void set_sub_gradient(float top, float bottom) { set_gradient(sub, top, bottom); }
    // sub = 1 - (z - low) / (high - low); equal low and high give sub 1.
    void set_sub_from_z(float low, float high);
    void set_z(float value) { z[0] = z[1] = z[2] = z[3] = value; }
    void set_z_top(float value) { z[0] = z[3] = value; }
    void set_z_bottom(float value) { z[1] = z[2] = value; }
    void set_z_gradient(float top, float bottom) { set_gradient(z, top, bottom); }

    // Bands between the cut heights y (ascending), cut parallel to the top edge; n outputs.
    void cut(int n, const float* heights, kxSubSprite* out) const;
    void cut_two(float y, kxSubSprite& a, kxSubSprite& b) const;
    void cut_three(float y1, float y2, kxSubSprite& a, kxSubSprite& b, kxSubSprite& c) const;
    // Upper, lower and right parts around the point, and the triangle left at the bottom right.
    void split_at_point(const kxVector2& p, kxSubSprite& upper, kxSubSprite& lower, kxSubSprite& right,
                        kxSubSprite& triangle) const;
    // Vertices 0, 1, 3 and 1, 2, 3.
    void split_triangles(kxSubSprite& a, kxSubSprite& b) const;
    // Keeps z <= value (keep_below) or z >= value; at most 4 vertices; true for 3 or more.
    bool clip_z(kxSubSprite& out, float value, bool keep_below) const;

private:
    void set_gradient(float* values, float top, float bottom) const;
    // Appends vertex i unless out already holds one at its position.
    void append_unique(kxSubSprite& out, int i) const;
};
