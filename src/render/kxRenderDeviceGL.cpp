/*
 * Implements the GL render device. It keeps each piece of GL state in a cache so that the setters
 * call GL only on a change, and it runs the frame. init builds one shared quad index buffer and
 * one stream vertex buffer per vertex type; the constructor makes no GL call, so init must run
 * before the first frame. During the frame, add_batcher and add_model fill fixed arrays.
 * draw_frame draws the models first, then copies each batcher's vertices into its type's buffer
 * and uploads each filled buffer once. It then sorts the entries by render layer, issues one
 * draw_range per batcher and empties everything that was registered.
 */
#include "render/kxRenderDeviceGL.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

#include "engine/kxEngine.h"
#include "engine/kxShaderData.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxSortPredicates.h"
#include "render/kxBaseBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxProgramGL.h"
#include "render/kxSimpleModel.h"
#include "render/kxSurface.h"
#include "render/kxTexture.h"

namespace {

// Wave vertices: 96 ripples lit by a light each take 768 (both wave batchers).
const int capacities[VERTEX_TYPE_COUNT] = {0, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 16384, 1024, 32768, 32768};

}  // namespace

// ---- quad index buffer ----

void kxQuadIndexBuffer::create(int quads) {
    // Releasing first lets create run again without leaking the old GL buffer. The cap keeps every
    // index within 16 bits: 16384 quads use vertices 0 to 65535.
    release();
    if (quads < 0) quads = 0;
    if (quads > 16384) quads = 16384;  // 16-bit indices
    count = quads * 6;
    // With zero quads this is an empty array, and the GL buffer gets count 0.
    uint16_t* indices = new uint16_t[static_cast<size_t>(count)];
    for (int k = 0; k < quads; ++k) {
        // For k = 2, b = 8 and the six indices are 8, 9, 10, 10, 11, 8: two triangles that share
        // the diagonal from 8 to 10.
        const uint16_t b = static_cast<uint16_t>(4 * k);
        uint16_t* q = indices + 6 * k;
        q[0] = b;
        q[1] = static_cast<uint16_t>(b + 1);
        q[2] = static_cast<uint16_t>(b + 2);
        q[3] = static_cast<uint16_t>(b + 2);
        q[4] = static_cast<uint16_t>(b + 3);
        q[5] = b;
    }
    // init binds the vertex array before calling create, so this GL_ELEMENT_ARRAY_BUFFER binding
    // is recorded in that vertex array, and every later glDrawElements reads these indices.
    glGenBuffers(1, &handle);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, handle);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 2, indices, GL_STATIC_DRAW);
    // glBufferData has copied the indices into GL, so the temporary array can be freed at once.
    delete[] indices;
}

void kxQuadIndexBuffer::release() {
    // A zero handle means nothing was created, so a second release, or the destructor after an
    // explicit release, issues no GL call.
    if (handle) glDeleteBuffers(1, &handle);
    handle = 0;
    count = 0;
}

// ---- device ----

int kxRenderDeviceGL::get_capacity(int type) { return type > 0 && type < VERTEX_TYPE_COUNT ? capacities[type] : 0; }

kxRenderDeviceGL::kxRenderDeviceGL() {
    // Slot 0 stays null: every loop over the buffers starts at type 1, and draw_frame passes over
    // batchers of type 0.
    buffers[0] = nullptr;
    buffers[VERTEX_POSITION] = &position_buffer;
    buffers[VERTEX_SIMPLE] = &simple_buffer;
    buffers[VERTEX_LITE] = &lite_buffer;
    buffers[VERTEX_BASIC] = &basic_buffer;
    buffers[VERTEX_DOUBLE] = &double_buffer;
    buffers[VERTEX_TRIPLE] = &triple_buffer;
    buffers[VERTEX_SHORT] = &short_buffer;
    buffers[VERTEX_SPOT] = &spot_buffer;
    buffers[VERTEX_SPECIAL] = &special_buffer;
    buffers[VERTEX_WAVE] = &wave_buffer;
    buffers[VERTEX_SIMPLE_3D] = &simple3d_buffer;
    buffers[VERTEX_BASIC_3D] = &basic3d_buffer;
    for (kxBaseBatcher*& b : batchers) b = nullptr;
    for (kxSimpleModelGL*& m : models) m = nullptr;
    for (kxSurface*& s : cleared_surfaces) s = nullptr;
    for (kxBaseBatcher*& b : refused) b = nullptr;
}

kxRenderDeviceGL::~kxRenderDeviceGL() {
    for (int t = 1; t < VERTEX_TYPE_COUNT; ++t) buffers[t]->release();
    quad_indices.release();
    for (kxShaderGL& s : shaders) s.release();
}

// Puts GL into the state that the cached fields describe. Blend mode 1 is the same SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA pair that set_blend_mode uses for 1, and depth testing is off to match
// depth_test false. If the cache and GL disagreed, the setters would skip calls that are needed.
void kxRenderDeviceGL::init() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    blend_mode = 1;
    depth_mode = 0;
    bound_buffer = nullptr;
    current_program = nullptr;
    attribute_buffer = 0;
    render_target = nullptr;
    for (kxTexture*& t : textures) t = nullptr;
    for (unsigned& h : texture_handles) h = 0;
    depth_test = false;
    cull_face = false;
    color_mask = true;
    // The cached viewport takes the window size without a glViewport call, so apply_viewport
    // issues a call only once a different size is asked for.
    viewport_size = p_engine ? p_engine->get_window_size() : kxPair(0, 0);

    // The vertex array is made once; a repeated init reuses it.
    if (!vertex_array) glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    // Created while the vertex array is bound, so its element binding belongs to that vertex
    // array; create first releases an earlier index buffer.
    quad_indices.create(QUAD_COUNT);
    static const GLenum usage = GL_STREAM_DRAW;
    for (int t = 1; t < VERTEX_TYPE_COUNT; ++t) buffers[t]->create(capacities[t], usage);
    // Resets the window clear colour to opaque black, replacing any earlier set_clear_color.
    clear_color = kxColor(0, 0, 0, 255);
}

// ---- shaders ----

void kxRenderDeviceGL::add_shader(char type, const char* name, const char* source) {
    // A full table drops the shader without a message. Otherwise the slot is counted whatever
    // compile does with the source.
    if (shader_count >= MAX_SHADERS) return;
    shaders[shader_count++].compile(type, name, source);
}

void kxRenderDeviceGL::add_shader(const kxShaderData& data) {
    if (shader_count >= MAX_SHADERS) return;
    shaders[shader_count++].compile(data);
}

// Searches linearly in slot order, so when two shaders share a name the earlier one is returned. A
// null name matches nothing.
kxShaderGL* kxRenderDeviceGL::find_shader(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < shader_count; ++i)
        if (shaders[i].is_name(name)) return &shaders[i];
    return nullptr;
}

void kxRenderDeviceGL::release_shaders() {
    for (int i = 0; i < shader_count; ++i) shaders[i].release();
    // With the count back at 0, later add_shader calls reuse the slots from the start.
    shader_count = 0;
}

// ---- registration ----

int kxRenderDeviceGL::add_batcher(kxBaseBatcher* batcher) {
    // Returns the count from before the call. A full list therefore returns 128, and a null
    // batcher returns the count unchanged without being registered.
    const int before = batcher_count;
    if (!batcher) return before;
    if (batcher_count < MAX_BATCHERS) {
        batchers[batcher_count++] = batcher;
        return before;
    }
    // Every refused call is counted, repeats of the same batcher included; draw_frame reports this
    // total.
    ++refused_total;
    // a refused batcher is still emptied with the frame, so its vertices do not pile up;
    // one that is also in the list is emptied there anyway
    for (int i = 0; i < batcher_count; ++i)
        if (batchers[i] == batcher) return before;
    // A batcher refused twice in one frame is kept only once in the refused list.
    for (int i = 0; i < refused_count; ++i)
        if (refused[i] == batcher) return before;
    // When the refused list is full as well, the batcher is emptied at once instead of at the end
    // of the frame.
    if (refused_count < MAX_BATCHERS)
        refused[refused_count++] = batcher;
    else
        batcher->clear();
    return before;
}

int kxRenderDeviceGL::add_model(kxSimpleModelGL* model) {
    const int before = model_count;
    // There is no duplicate check, so a model added twice is drawn twice. A null model, or one
    // past the 64th, is dropped.
    if (model && model_count < MAX_MODELS) models[model_count++] = model;
    return before;
}

// ---- state ----

void kxRenderDeviceGL::bind_vertex_buffer(kxVertexBaseBufferGL* buffer) {
    // draw_frame resets bound_buffer to null, so the first bind of each frame always reaches GL.
    if (buffer == bound_buffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer->get_handle());
    bound_buffer = buffer;
}

void kxRenderDeviceGL::forget_program() {
    // Disables the old program's attribute arrays so the next program does not read them.
    // attribute_buffer 0 marks the pointers as tied to no buffer.
    if (current_program) current_program->disable_attributes();
    current_program = nullptr;
    attribute_buffer = 0;
}

void kxRenderDeviceGL::bind_program(kxProgramGL* program) {
    if (program == current_program) return;
    forget_program();
    glUseProgram(program ? program->get_handle() : 0);
    current_program = program;
    if (program) {
        // enable_attributes sets the attribute pointers against the buffer bound now. That buffer
        // is recorded so the draw loop can tell when the pointers must be set again.
        program->enable_attributes();
        attribute_buffer = bound_buffer ? bound_buffer->get_handle() : 0;
    }
}

void kxRenderDeviceGL::apply_viewport(kxPair size) {
    if (size.x == viewport_size.x && size.y == viewport_size.y) return;
    viewport_size = size;
    glViewport(0, 0, size.x, size.y);
}

void kxRenderDeviceGL::set_render_target(kxSurface* surface) {
    // Setting the same target again does nothing, so repeated sets in a row never clear a surface.
    if (surface == render_target) return;
    render_target = surface;
    if (!surface) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (p_engine) apply_viewport(p_engine->get_window_size());
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, surface->get_handle());
    apply_viewport(surface->get_size());
    // A surface is cleared only on its first binding in a frame, because draw_frame empties this
    // list each frame. Switching from A to B and back to A therefore draws over A's earlier
    // contents. Once 16 surfaces are listed, any surface not in the list is cleared on every
    // binding.
    for (int i = 0; i < cleared_count; ++i)
        if (cleared_surfaces[i] == surface) return;
    const kxColor c = surface->get_clear_color();
    // This clear colour is not restored afterwards; draw_frame sets the window's own colour before
    // it clears the window.
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    if (surface->has_depth()) {
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (cleared_count < MAX_CLEARED_SURFACES) cleared_surfaces[cleared_count++] = surface;
}

void kxRenderDeviceGL::set_texture(kxTexture* texture, int unit) {
    // Only units 0 to 3 are cached; calls for other units are ignored.
    if (unit < 0 || unit > 3) return;
    // a texture without implementation binds none
    const unsigned handle = texture ? texture->get_handle() : 0;
    // Both the texture and its handle must match, so a texture whose handle changed since it was
    // bound is bound again. draw_frame stores unknown_handle, so the first call of each frame
    // binds.
    if (textures[unit] == texture && texture_handles[unit] == handle) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, handle);
    textures[unit] = texture;
    texture_handles[unit] = handle;
}

void kxRenderDeviceGL::set_blend_mode(int mode) {
    if (mode == blend_mode) return;
    blend_mode = mode;
    // The modes: 0 writes the source unblended, 1 alpha-blends, 2 uses premultiplied alpha, 3 adds
    // the source weighted by its alpha, 4 adds the source to the destination scaled by one minus
    // the source colour, 5 takes the destination minus the source, and 6 multiplies the
    // destination by the source colour. Any other number is cached but changes nothing in GL.
    switch (mode) {
        case 0: glBlendEquation(GL_FUNC_ADD); glBlendFunc(GL_ONE, GL_ZERO); break;
        case 1: glBlendEquation(GL_FUNC_ADD); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case 2: glBlendEquation(GL_FUNC_ADD); glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case 3: glBlendEquation(GL_FUNC_ADD); glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case 4: glBlendEquation(GL_FUNC_ADD); glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
        case 5: glBlendEquation(GL_FUNC_REVERSE_SUBTRACT); glBlendFunc(GL_ONE, GL_ONE); break;
        case 6: glBlendEquation(GL_FUNC_ADD); glBlendFunc(GL_DST_COLOR, GL_ZERO); break;
        default: break;
    }
}

void kxRenderDeviceGL::set_depth_mode(int mode) {
    if (mode == depth_mode) return;
    depth_mode = mode;
    static const GLenum funcs[6] = {GL_LESS, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL};
    // Modes 0 to 5 index this table; any other number is cached without a GL call.
    if (mode >= 0 && mode < 6) glDepthFunc(funcs[mode]);
}

void kxRenderDeviceGL::set_depth_test(bool on) {
    if (on == depth_test) return;
    depth_test = on;
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void kxRenderDeviceGL::set_cull_face(bool on) {
    if (on == cull_face) return;
    cull_face = on;
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void kxRenderDeviceGL::set_color_mask(bool on) {
    if (on == color_mask) return;
    color_mask = on;
    const GLboolean b = on ? GL_TRUE : GL_FALSE;
    glColorMask(b, b, b, b);
}

void kxRenderDeviceGL::draw_range(kxBaseBatcher* batcher, int first, int count) {
    // A zero or negative count issues no draw and records no call.
    if (count <= 0) return;
    kxDrawCall call;
    call.batcher = batcher;
    switch (batcher->get_primitive()) {
        case 1:
            // quad batchers start on a multiple of 4: quad first / 4 starts at index byte (first / 4) x 12
            call.indexed = true;
            call.mode = GL_TRIANGLES;
            // For first = 8 and count = 6: quad 2 starts at byte 24 (index 12, at 2 bytes each),
            // and one whole quad gives 6 indices. The 2 vertices past the last whole quad are not
            // drawn.
            call.first = (first / 4) * 12;
            call.count = (count / 4) * 6;
            glDrawElements(GL_TRIANGLES, call.count, GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(call.first)));
            break;
        case 2:
            call.indexed = false;
            call.mode = GL_TRIANGLES;
            call.first = first;
            call.count = count;
            glDrawArrays(GL_TRIANGLES, first, count);
            break;
        // Every primitive other than 1 and 2, 0 included, draws lines.
        default:
            call.indexed = false;
            call.mode = GL_LINES;
            call.first = first;
            call.count = count;
            glDrawArrays(GL_LINES, first, count);
            break;
    }
    // Only the first 128 calls of a frame are kept for get_draw_call.
    if (draw_call_count < MAX_BATCHERS) draw_calls[draw_call_count++] = call;
}

// ---- the frame ----

void kxRenderDeviceGL::sort_batchers() {
    kx_sort(batchers, batcher_count, batcher_scratch, kx_sort_drawn_before_ptr<kxBaseBatcher>);
}

void kxRenderDeviceGL::sort_draw_list(int n) {
    // by layer only: the kind decided the places in the arrays
    kx_sort(draw_list, n, draw_scratch, [](const kxDrawEntry& a, const kxDrawEntry& b) {
        return a.batcher->get_render_layer() < b.batcher->get_render_layer();
    });
}

void kxRenderDeviceGL::draw_frame() {
    // 1-3: forget the program, clear the window, window as target. Between frames buffers and
    // textures may have been made or loaded again (which binds them, or frees a bound name):
    // the first use in this frame binds them anew.
    forget_program();
    // The buffer and texture caches are reset so that bindings made outside the device between
    // frames are not trusted.
    bound_buffer = nullptr;
    for (unsigned& h : texture_handles) h = unknown_handle;
    cleared_count = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(clear_color.r / 255.0f, clear_color.g / 255.0f, clear_color.b / 255.0f, clear_color.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A null render_target now matches framebuffer 0, so a later set_render_target(nullptr) issues
    // nothing.
    render_target = nullptr;
    if (p_engine) apply_viewport(p_engine->get_window_size());

    // 4: models, each from its own buffer
    for (int i = 0; i < model_count; ++i) {
        kxSimpleModelGL* model = models[i];
        // A null entry ends the list.
        if (!model) break;
        kxProgramGL* program = model->get_program();
        // A model without a linked program or GL buffer is passed over, but it is still dropped
        // from the list below.
        if (!program || !program->is_linked() || !model->get_buffer().get_handle()) continue;
        bind_vertex_buffer(&model->get_buffer());
        // bind_program returns early for the current program. Forgetting first makes it enable its
        // attributes again against this model's buffer, even when the previous model used the same
        // program.
        forget_program();
        bind_program(program);
        set_blend_mode(model->get_blend_mode());
        set_render_target(nullptr);
        for (int unit = 0; unit < 4; ++unit) set_texture(nullptr, unit);
        program->get_uniforms().set_uniform("uniform_matrix", model->get_matrix());
        program->upload_uniforms();
        // The depth test with GL_LESS and face culling stay on after the models until a batcher
        // sets its own values.
        set_depth_test(true);
        set_depth_mode(0);
        set_cull_face(true);
        model->send_pending();
        const int count = model->get_vertex_count();
        if (count > 0) {
            // For 70000 vertices, 17500 quads need 105000 indices; these are cut to the 49152
            // indices of the 8192 shared quads.
            if (model->get_primitive() == 1) {
                // a model bigger than the shared index buffer draws the quads it covers
                const int indices = (count / 4) * 6;
                glDrawElements(GL_TRIANGLES, indices < quad_indices.get_count() ? indices : quad_indices.get_count(),
                               GL_UNSIGNED_SHORT, nullptr);
            }
            else if (model->get_primitive() == 2)
                glDrawArrays(GL_TRIANGLES, 0, count);
            else
                glDrawArrays(GL_LINES, 0, count);
        }
    }
    // Models must be added again every frame.
    model_count = 0;

    // 5-6: quad batchers first so every quad run starts on a multiple of 4, then copy
    sort_batchers();
    draw_call_count = 0;
    int entries = 0;
    int skipped = 0;
    for (int i = 0; i < batcher_count; ++i) {
        kxBaseBatcher* b = batchers[i];
        if (!b) break;
        const int type = b->get_vertex_type();
        // Empty batchers and unknown vertex types take no room and get no draw call.
        if (b->is_empty() || type < 1 || type >= VERTEX_TYPE_COUNT) continue;
        kxProgramGL* program = b->get_program();
        if (!program || !program->is_linked()) continue;  // its set-up already reported
        kxVertexBaseBufferGL* buffer = buffers[type];
        const int count = b->get_count();
        // The batcher's vertices start at the buffer's current fill, which earlier batchers of
        // this type have already advanced.
        const int first = buffer->get_fill();
        // a quad run that is not whole quads is padded, so the next quad batcher still
        // starts on a multiple of 4 (the padding is never drawn)
        const int room = b->get_primitive() == PRIMITIVE_QUAD ? (count + 3) & ~3 : count;
        // For 10 quad vertices the room is 12, so the next batcher starts at first + 12. The room
        // check runs before add_bytes, so a batcher that does not fit copies nothing. A failing
        // add_bytes is skipped the same way, and both cases count toward the frame report.
        if (room > buffer->get_capacity() - first || !buffer->add_bytes(b->get_vertex_bytes(), count)) {
            ++skipped;
            continue;
        }
        // The fill advances by room rather than count, so it covers the padding.
        buffer->set_fill(first + room);
        // The entry keeps the real count, so the padding never reaches draw_range.
        draw_list[entries++] = kxDrawEntry{b, first, count};
    }

    // 7: one upload per vertex type that received vertices
    static const int send_order[12] = {VERTEX_BASIC,  VERTEX_LITE,  VERTEX_SIMPLE,  VERTEX_POSITION,
                                       VERTEX_DOUBLE, VERTEX_TRIPLE, VERTEX_SHORT,  VERTEX_SPOT,
                                       VERTEX_SPECIAL, VERTEX_WAVE, VERTEX_SIMPLE_3D, VERTEX_BASIC_3D};
    for (int type : send_order) {
        kxVertexBaseBufferGL* buffer = buffers[type];
        // Types that no batcher wrote to this frame are not uploaded.
        if (buffer->get_fill() == 0) continue;
        bind_vertex_buffer(buffer);
        buffer->send();
    }

    // 8: painter's order by layer
    sort_draw_list(entries);

    // 9: one draw per batcher
    for (int i = 0; i < entries; ++i) {
        const kxDrawEntry& e = draw_list[i];
        kxBaseBatcher* b = e.batcher;
        bind_vertex_buffer(buffers[b->get_vertex_type()]);
        kxProgramGL* program = b->get_program();
        bind_program(program);
        // attribute pointers read the buffer bound when they were set: re-point after a change
        if (attribute_buffer != bound_buffer->get_handle()) {
            program->enable_attributes();
            attribute_buffer = bound_buffer->get_handle();
        }
        set_render_target(b->get_render_target());
        set_blend_mode(b->get_blend_mode());
        set_color_mask(b->get_color_mask());
        set_depth_test(b->get_depth_test());
        // The depth mode changes only while the test is on; otherwise the cached mode carries
        // over.
        if (b->get_depth_test()) set_depth_mode(b->get_depth_mode());
        set_cull_face(b->get_cull_face());
        for (int unit = 0; unit < 4; ++unit) set_texture(b->get_texture(unit), unit);
        // The batcher's uniforms are copied into the program's set and uploaded for every entry,
        // even when the program has not changed.
        program->get_uniforms().copy_from(*b->get_uniforms());
        program->upload_uniforms();
        draw_range(b, e.first, e.count);
    }

    // 10: empty every batcher handed over this frame, drawn or not
    for (int i = 0; i < batcher_count; ++i) {
        if (!batchers[i]) break;
        batchers[i]->clear();
    }
    for (int i = 0; i < refused_count; ++i) refused[i]->clear();
    batcher_count = 0;
    refused_count = 0;
    // This frame's figures move into last_refused and last_skipped for the getters and the report,
    // and refused_total starts again from 0.
    last_refused = refused_total;
    last_skipped = skipped;
    refused_total = 0;
    report_limits();
}

void kxRenderDeviceGL::report_limits() {
    // A frame that hit no limit prints nothing.
    if (last_refused == 0 && last_skipped == 0) return;
    // the line carries this frame's figures, so no count of the frames held back follows it
    if (!limit_message.allow()) return;
    kxDataReport::print("kxRenderDeviceGL: frame limits hit: %d batchers over the %d a frame takes, %d without room for their vertices\n",
           last_refused, MAX_BATCHERS, last_skipped);
}
