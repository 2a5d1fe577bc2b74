// Base of the batchers: the unit in which all drawing is queued. A batcher holds a run of
// vertices of one vertex type plus everything its draw call needs (program, blend and depth
// state, culling, colour writes, four textures, render target, uniform values), the render
// layer that orders the draws, and the view (the caller's area shown) and viewport (where it
// is shown on the target, 0..1 from the top-left). Game code fills it, registers it with
// draw(), and the render device copies, draws and empties it when the frame is presented.
//
// A concrete batcher adds its vertex store and implements get_count, is_empty, clear and
// get_vertex_bytes (the first queued vertex, which the device copies as one block).
#pragma once

#include "foundation/kxRect.h"
#include "foundation/kxResource.h"
#include "foundation/kxVector2.h"
#include "render/kxBatcherData.h"
#include "render/kxQuadClipper.h"
#include "render/kxUniformSet.h"

class kxProgramGL;
class kxSurface;
class kxTexture;

class kxBaseBatcher : public kxResource {
public:
    static const int MAX_TEXTURES = 4;

    kxBaseBatcher();
    ~kxBaseBatcher() override = default;
    kxBaseBatcher(const kxBaseBatcher&) = delete;
    kxBaseBatcher& operator=(const kxBaseBatcher&) = delete;

    virtual int get_count() const = 0;
    virtual bool is_empty() const = 0;
    // Count back to 0; the store keeps its room.
    virtual void clear() = 0;
    // The queued vertices as one block of get_count() vertices of the batcher's type.
    virtual const void* get_vertex_bytes() const = 0;
    // The count back to n (at most the store's room) after a clear: the store still holds the
    // vertices written before it, for a caller that wrote none since.
    virtual void restore_count(int) {}

    // Layer, kind, name, program (kept when the definition names none), blend, depth, culling
    // and colour writes from the definition; the clipper's primitive size from the kind; the
    // program's uniforms. The vertex type stays the class's.
    void set_data(const kxBatcherData& data);
    // Sets the program and, when it is not null, takes a copy of its uniform set.
    void set_program(kxProgramGL* p);
    // Registers the batcher for this frame's drawing.
    void draw();

    // Frame order: a quad batcher before any other kind, then the lower render layer.
    bool is_drawn_before(const kxBaseBatcher& other) const {
        const bool quad = primitive == PRIMITIVE_QUAD, other_quad = other.primitive == PRIMITIVE_QUAD;
        if (quad != other_quad) return quad;
        return render_layer < other.render_layer;
    }

    // Points from view units to viewport units, in place.
    void map_to_viewport(kxVector2* points, int n) const;

    void set_view(const kxRect& r) {
        view = r;
        clipper.set_clip_rect(r);
    }
    void set_view_size(const kxVector2& size) { set_view(kxRect(0.0f, 0.0f, size.x, size.y)); }
    void set_viewport(const kxRect& r) {
        viewport = r;
        clipper.set_target_rect(r);
    }
    void set_view_and_viewport(const kxRect& v, const kxRect& vp) {
        set_view(v);
        set_viewport(vp);
    }
    kxRect get_view() const { return view; }
    kxRect get_viewport() const { return viewport; }

    void set_render_layer(int layer) { render_layer = layer; }
    int get_render_layer() const { return render_layer; }
    int get_vertex_type() const { return vertex_type; }
    int get_primitive() const { return primitive; }
    kxProgramGL* get_program() const { return program; }
    void set_blend_mode(int mode) { blend_mode = mode; }
    int get_blend_mode() const { return blend_mode; }
    void set_depth_mode(int mode) { depth_mode = mode; }
    int get_depth_mode() const { return depth_mode; }
    void set_depth_test(bool on) { depth_test = on; }
    bool get_depth_test() const { return depth_test; }
    void set_cull_face(bool on) { cull_face = on; }
    bool get_cull_face() const { return cull_face; }
    void set_color_mask(bool on) { color_mask = on; }
    bool get_color_mask() const { return color_mask; }
    // Units 0..3; others are ignored (get gives null).
    void set_texture(kxTexture* t, int unit) {
        if (unit >= 0 && unit < MAX_TEXTURES) textures[unit] = t;
    }
    kxTexture* get_texture(int unit) const { return unit >= 0 && unit < MAX_TEXTURES ? textures[unit] : nullptr; }
    void set_render_target(kxSurface* s) { render_target = s; }
    kxSurface* get_render_target() const { return render_target; }
    kxUniformSet* get_uniforms() { return &uniforms; }
    kxQuadClipper& get_clipper() { return clipper; }

protected:
    // The concrete class's constructor fixes it.
    void set_vertex_type(int type) { vertex_type = type; }

    kxQuadClipper clipper;
    kxRect viewport;
    kxRect view;
    int render_layer = 0;
    int vertex_type = 0;
    int primitive = PRIMITIVE_QUAD;
    kxProgramGL* program = nullptr;
    int blend_mode = 0;
    int depth_mode = 0;
    kxSurface* render_target = nullptr;
    kxTexture* textures[MAX_TEXTURES] = {};
    bool depth_test = false;
    bool cull_face = false;
    bool color_mask = true;
    kxUniformSet uniforms;
};
