// The one object that issues GL draw calls. Game code fills batchers during the frame and
// registers them (and 3-D simple models); draw_frame then draws everything in one pass:
// all vertices of one vertex type, from every batcher of that type, are copied into one array
// and sent with a single buffer update per type; each batcher costs one draw call; every piece
// of GL state is cached here and changed only when it differs.
//
// Limits of a frame: 128 batchers and 64 models are registered; a batcher whose vertices do
// not fit the free room of its type's array is skipped. Hitting a limit prints one line, at
// most once a second, and every batcher handed to add_batcher is emptied after the frame.
#pragma once

#include <cstdint>

#include "foundation/kxColor.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxPair.h"
#include "render/kxShaderGL.h"
#include "render/kxVertexBufferGL.h"
#include "render/kxVertexTypes.h"

class kxBaseBatcher;
class kxProgramGL;
class kxShaderData;
class kxSimpleModelGL;
class kxSurface;
class kxTexture;

// Shared 16-bit indices of quads: quad k is the triangles (4k, 4k+1, 4k+2) and (4k+2, 4k+3, 4k).
class kxQuadIndexBuffer {
public:
    ~kxQuadIndexBuffer() { release(); }
    // Uploads the indices of n quads and leaves them bound as GL_ELEMENT_ARRAY_BUFFER.
    void create(int quads);
    void release();
    unsigned get_handle() const { return handle; }
    int get_count() const { return count; }

private:
    unsigned handle = 0;
    int count = 0;
};

// One batcher of the frame's draw list: where its vertices start in its type's array.
struct kxDrawEntry {
    kxBaseBatcher* batcher;
    int first;
    int count;
};

// What draw_range issued for one batcher; kept for the last frame so callers can check the order.
struct kxDrawCall {
    kxBaseBatcher* batcher;
    bool indexed;   // glDrawElements through the quad index buffer
    unsigned mode;  // GL_TRIANGLES or GL_LINES
    int first;      // first vertex, or the byte offset into the index buffer when indexed
    int count;      // vertices, or indices when indexed
};

class kxRenderDeviceGL {
public:
    static const int MAX_SHADERS = 64;
    static const int MAX_BATCHERS = 128;
    static const int MAX_MODELS = 64;
    static const int MAX_CLEARED_SURFACES = 16;
    static const int QUAD_COUNT = 8192;

    // Empty slots and lists; no GL call.
    kxRenderDeviceGL();
    ~kxRenderDeviceGL();
    kxRenderDeviceGL(const kxRenderDeviceGL&) = delete;
    kxRenderDeviceGL& operator=(const kxRenderDeviceGL&) = delete;

    // Needs a current GL 3.3 context with the entry points loaded.
    void init();

    // Compiles into the next free slot; nothing when all 64 are in use.
    void add_shader(char type, const char* name, const char* source);
    void add_shader(const kxShaderData& data);
    // First used slot of that name, or null.
    kxShaderGL* find_shader(const char* name);
    // Deletes every shader object; linked programs keep working.
    void release_shaders();
    int get_shader_count() const { return shader_count; }

    void set_clear_color(const kxColor& c) { clear_color = c; }
    kxColor get_clear_color() const { return clear_color; }
    // Appends for this frame; returns the count before the call (128 when the list was full).
    int add_batcher(kxBaseBatcher* batcher);
    int add_model(kxSimpleModelGL* model);
    int get_batcher_count() const { return batcher_count; }
    int get_model_count() const { return model_count; }

    // Draws and empties everything registered.
    void draw_frame();

    // ---- state, each filtered through the cache ----
    void bind_program(kxProgramGL* program);
    void set_render_target(kxSurface* surface);
    void set_texture(kxTexture* texture, int unit);
    void set_blend_mode(int mode);
    void set_depth_mode(int mode);
    void set_depth_test(bool on);
    void set_cull_face(bool on);
    void set_color_mask(bool on);
    void draw_range(kxBaseBatcher* batcher, int first, int count);

    // ---- the last frame, for checks ----
    int get_draw_call_count() const { return draw_call_count; }
    const kxDrawCall& get_draw_call(int i) const { return draw_calls[i]; }
    // Batchers refused at registration and batchers skipped for want of vertex room.
    int get_refused_count() const { return last_refused; }
    int get_skipped_count() const { return last_skipped; }
    kxVertexBaseBufferGL* get_vertex_buffer(int type) { return type > 0 && type < VERTEX_TYPE_COUNT ? buffers[type] : nullptr; }
    static int get_capacity(int type);

private:
    void bind_vertex_buffer(kxVertexBaseBufferGL* buffer);
    // Disables the current program's attribute arrays and caches none.
    void forget_program();
    void apply_viewport(kxPair size);
    void sort_batchers();
    void sort_draw_list(int n);
    void report_limits();

    kxShaderGL shaders[MAX_SHADERS];
    int shader_count = 0;
    unsigned vertex_array = 0;
    kxQuadIndexBuffer quad_indices;

    kxVertexBufferGL<kxBasicVertex> basic_buffer;
    kxVertexBufferGL<kxSimpleVertex> simple_buffer;
    kxVertexBufferGL<kxLiteVertex> lite_buffer;
    kxVertexBufferGL<kxVector2> position_buffer;
    kxVertexBufferGL<kxDoubleVertex> double_buffer;
    kxVertexBufferGL<kxTripleVertex> triple_buffer;
    kxVertexBufferGL<kxShortVertex> short_buffer;
    kxVertexBufferGL<kxSpotVertex> spot_buffer;
    kxVertexBufferGL<kxSpecialVertex> special_buffer;
    kxVertexBufferGL<kxWaveVertex> wave_buffer;
    kxVertexBufferGL<kxSimpleVertex3d> simple3d_buffer;
    kxVertexBufferGL<kxBasicVertex3d> basic3d_buffer;
    kxVertexBaseBufferGL* buffers[VERTEX_TYPE_COUNT];  // by type number, [0] null

    kxBaseBatcher* batchers[MAX_BATCHERS];
    int batcher_count = 0;
    kxSimpleModelGL* models[MAX_MODELS];
    int model_count = 0;

    // cached GL state
    int blend_mode = 1;
    int depth_mode = 0;
    kxPair viewport_size;
    kxVertexBaseBufferGL* bound_buffer = nullptr;
    kxProgramGL* current_program = nullptr;
    unsigned attribute_buffer = 0;  // the GL buffer the current program's attribute pointers read
    kxSurface* render_target = nullptr;
    kxTexture* textures[4] = {};
    unsigned texture_handles[4] = {};  // what each unit really has bound
    static const unsigned unknown_handle = ~0u;
    bool depth_test = false;
    bool cull_face = false;
    bool color_mask = true;

    kxColor clear_color = kxColor(0, 0, 0, 255);
    kxSurface* cleared_surfaces[MAX_CLEARED_SURFACES];
    int cleared_count = 0;

    kxDrawEntry draw_list[MAX_BATCHERS];
    kxDrawEntry draw_scratch[MAX_BATCHERS];
    kxBaseBatcher* batcher_scratch[MAX_BATCHERS];
    kxDrawCall draw_calls[MAX_BATCHERS];
    int draw_call_count = 0;

    // batchers refused at registration, emptied with the frame
    kxBaseBatcher* refused[MAX_BATCHERS];
    int refused_count = 0;
    int refused_total = 0;
    int last_refused = 0;
    int last_skipped = 0;
    kxMessageLimit limit_message;  // the frame-limits line, at most once a second
};
