// Software 3-D projector: simple world-space geometry (boxes, quads, triangles) projected on
// the processor with a 3-D camera's matrix, back faces culled, flat-shaded by one directional
// light, clipped at the near plane, optionally cut into cells, coincident face pairs removed,
// sorted far to near and handed to a kxSimpleBatcher as filled polygons in its 0..1 viewport
// space. No depth buffer is involved.
//
//   projector.create_quads(256);               // once
//   projector.begin(camera);                   // each frame
//   projector.add_box(cube, colour);
//   projector.draw(batcher);
#pragma once

#include <cstdint>

#include "foundation/kxColor.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxMatrix4.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"
#include "foundation/kxVector4.h"

class kxCamera3d;
class kxFixedCube;
class kxSimpleBatcher;

class kxRenderer3d {
public:
    // A primitive as added, in world coordinates. A triangle uses c[0..2].
    class kxRenderRaw {
    public:
        kxVector3 c[4];
        kxColor color;

        void hide() { color.a = 0; }
        bool is_hidden() const { return color.a == 0; }
        // Corner k near corner n - 1 - k of the other for every k: the same face seen from
        // the other side, its reversal starting at the same corner.
        bool is_reverse_of(const kxRenderRaw& other, int n) const {
            for (int k = 0; k < n; ++k)
                if (!c[k].is_near(other.c[n - 1 - k])) return false;
            return true;
        }
    };

    // A projected primitive: corners in normalised device coordinates.
    class kxRenderShape {
    public:
        kxVector3 c[4];
        kxColor color;
        float depth = 0.0f;

        // Mean z of the first n corners.
        void compute_depth(int n) {
            float sum = 0.0f;
            for (int k = 0; k < n; ++k) sum += c[k].z;
            depth = n > 0 ? sum / static_cast<float>(n) : 0.0f;
        }
        bool is_deeper(const kxRenderShape& other) const { return depth > other.depth; }
    };

    enum { KIND_NONE = 0, KIND_TRIANGLES = 3, KIND_QUADS = 4 };

    kxRenderer3d();

    // Both lists with room for capacity primitives; they double when full.
    void create_quads(int capacity);
    void create_triangles(int capacity);
    void destroy();

    // Takes the camera's near distance, position and projection-view matrix; empties both lists.
    void begin(const kxCamera3d& camera);
    // The direction the light travels (normalised here).
    void set_light(const kxVector3& direction, const kxColor& diffuse_color, const kxColor& ambient_color);
    void set_subdivision(float size) {
        subdivide = true;
        cell_size = size;
    }
    void clear_subdivision() { subdivide = false; }

    void add_quad(const kxVector3& c0, const kxVector3& c1, const kxVector3& c2, const kxVector3& c3, const kxColor& color);
    void add_triangle(const kxVector3& c0, const kxVector3& c1, const kxVector3& c2, const kxColor& color);
    // Six faces, each in the corner order of kxFixedCube::get_face_corners.
    void add_box(const kxFixedCube& cube, const kxColor& color);

    // Cancels coincident opposite faces, projects, sorts far to near and queues the shapes as
    // filled polygons. The lists stay filled until the next begin.
    void draw(kxSimpleBatcher& batcher);
    // The outlines of the last draw's shapes, closed, in yellow.
    void draw_outlines(kxSimpleBatcher& batcher);
    // Segments i to i + 1 of world points onto a screen of that size; a segment wholly behind
    // the near plane leaves its two outputs as they were.
    void project_polyline(const kxVector3* points, kxVector2* out, int count, const kxVector2& screen_size) const;

    // ---- steps of draw, open for tests ----
    // Appends 0, 1 or 2 shapes.
    void project_quad(const kxVector3* p, const kxColor& color);
    void project_triangle(const kxVector3* p, const kxColor& color);
    // Near-plane clipping into normalised device coordinates; the number of quads (up to 2,
    // 8 corners) or triangles (up to 2, 6 corners) written.
    int clip_quad(const kxVector3* p, kxVector3* out) const;
    int clip_triangle(const kxVector3* p, kxVector3* out) const;
    // Clip-space corners, their projections where in front of the near plane, and how many are.
    int project_corners(const kxVector3* p, int n, kxVector4* clip, kxVector3* proj, bool* front) const;
    kxColor shade(const kxVector3& normal, const kxColor& color) const;
    // Hides each shown face of list[0 .. count-1] together with the first later shown face that
    // is its reversal (n corners, 1 to 4; another n hides nothing): the pairs that comparing
    // every face with every later one finds, found through a hash of corner cells.
    void hide_opposite_faces(kxRenderRaw* list, int count, int n);

    int get_primitive_kind() const { return kind; }
    const kxDataVector<kxRenderRaw>& get_raws() const { return raws; }
    const kxDataVector<kxRenderShape>& get_shapes() const { return shapes; }
    const kxVector3& get_light_direction() const { return light_direction; }
    const kxColor& get_ambient() const { return ambient; }
    const kxColor& get_diffuse() const { return diffuse; }
    float get_cell_size() const { return cell_size; }
    bool is_subdividing() const { return subdivide; }

private:
    void create_lists(int capacity, int primitive_kind);
    kxVector4 to_clip(const kxVector3& p) const {
        return matrix.get_transformed(kxVector4(p.x, p.y, p.z, 1.0f));
    }
    // Step 3 of a quad: clip one quad (or cell) and append its shapes.
    void emit_quad(const kxVector3* p, const kxVector3& normal, const kxColor& color);

    kxDataVector<kxRenderShape> shapes;
    kxDataVector<kxRenderRaw> raws;
    // Scratch of hide_opposite_faces, kept between frames: hash slots (cell key, first face)
    // and each face's next face in the same slot.
    kxDataVector<uint64_t> slot_keys;
    kxDataVector<int> slot_heads;
    kxDataVector<int> next_face;
    int kind = KIND_NONE;
    kxVector3 light_direction;
    kxColor ambient;
    kxColor diffuse;
    kxVector3 eye;
    kxMatrix4 matrix;
    float near_distance = 0.0f;
    bool subdivide = true;
    float cell_size = 196.0f;
};
