/*
 * Builds GL frame buffers for render targets. kxSurface takes an implementation from the engine,
 * makes its colour textures and, when asked, a depth texture, then passes their GL implementations
 * to kxSurfaceImplementationGL::create, which attaches them and picks the draw buffers. release
 * runs the other way: the frame buffer goes first, then the colour textures, then the
 * implementation goes back to the engine. After create the frame buffer is left unbound, so it
 * must be bound before drawing.
 */
#include "render/kxSurface.h"

#include <GL/glew.h>

#include <cstdio>

#include "engine/kxEngine.h"
#include "render/kxTextureImplementation.h"

// ---- GL frame buffer ----

kxSurfaceImplementationGL::~kxSurfaceImplementationGL() { release(); }

// Each handle is zeroed after deletion, so release can run from create and again from the
// destructor without deleting a name twice.
void kxSurfaceImplementationGL::release() {
    if (depth_buffer) glDeleteRenderbuffers(1, &depth_buffer);
    depth_buffer = 0;
    if (frame_buffer) glDeleteFramebuffers(1, &frame_buffer);
    frame_buffer = 0;
}

void kxSurfaceImplementationGL::create(kxTextureImplementationGL* const* colors, int n, bool depth,
                                       kxTextureImplementationGL* depth_texture, kxPair size) {
    release();
    // n is clamped to 0..4, the size of buffers below; colors must hold at least n entries.
    if (n < 0) n = 0;
    if (n > 4) n = 4;
    glGenFramebuffers(1, &frame_buffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_buffer);
    printf("creating frame buffer with handle: %u\n", frame_buffer);
    // A render buffer of its own is made only when depth is wanted and no depth texture was given;
    // a given texture is attached after the colours instead.
    if (depth && !depth_texture) {
        glGenRenderbuffers(1, &depth_buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_buffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_buffer);
    }
    GLenum buffers[4];
    for (int i = 0; i < n; ++i) {
        // A null colour entry attaches texture 0, which empties that slot while it stays listed as
        // a draw buffer.
        const GLuint tex = colors[i] ? colors[i]->get_handle() : 0;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, tex, 0);
        buffers[i] = GL_COLOR_ATTACHMENT0 + i;
    }
    if (depth && depth_texture)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_texture->get_handle(), 0);
    // Slots 0..n-1 are enabled for drawing in order.
    glDrawBuffers(n, buffers);
    // Completeness is only printed; the frame buffer is kept either way.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        printf("FBO good\n");
    else
        printf("FBO failed\n");
    // Unbinding leaves the default frame buffer current for whatever draws next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- surface ----

void kxSurface::create_colors(int n, const kxSurfaceFormat* formats, kxTextureImplementationGL** out) {
    // Clamping to MAX_TEXTURES keeps the loop inside textures and out; a negative n or null
    // formats makes no colour textures.
    if (n > MAX_TEXTURES) n = MAX_TEXTURES;
    if (n < 0 || !formats) n = 0;
    texture_count = n;
    for (int i = 0; i < n; ++i) {
        // width and height must be set before this call, since each texture takes them as its
        // size.
        textures[i].create_empty(kxPair(width, height), formats[i].channels, formats[i].bits);
        out[i] = textures[i].get_implementation();
    }
}

void kxSurface::create(kxPair size, bool depth_, int n, const kxSurfaceFormat* formats, bool own_depth_texture) {
    release();
    implementation = p_engine ? p_engine->new_surface() : nullptr;
    // With no free implementation this returns before depth, size or any texture is set.
    if (!implementation) return;
    depth = depth_;
    width = size.x;
    height = size.y;
    // The depth texture's implementation is passed only when depth and own_depth_texture both
    // hold; otherwise create makes a render buffer.
    if (depth && own_depth_texture) depth_texture.create_depth(size, 16);
    kxTextureImplementationGL* colors[MAX_TEXTURES] = {};
    create_colors(n, formats, colors);
    implementation->create(colors, texture_count, depth, depth && own_depth_texture ? depth_texture.get_implementation() : nullptr,
                           size);
}

void kxSurface::create_with_depth_texture(int n, const kxSurfaceFormat* formats, kxTexture& shared_depth) {
    release();
    implementation = p_engine ? p_engine->new_surface() : nullptr;
    if (!implementation) return;
    // Width and height come from the shared texture, so the colour textures match its size.
    const kxPair size = shared_depth.get_size();
    width = size.x;
    height = size.y;
    kxTextureImplementationGL* colors[MAX_TEXTURES] = {};
    create_colors(n, formats, colors);
    // The shared texture is attached but not owned: release frees depth_texture, never
    // shared_depth.
    implementation->create(colors, texture_count, true, shared_depth.get_implementation(), size);
}

// Colour textures are released only while an implementation exists, after its frame buffer is
// gone; depth_texture is released in every case.
void kxSurface::release() {
    if (implementation) {
        implementation->release();
        for (int i = 0; i < texture_count; ++i) textures[i].release();
        texture_count = 0;
        if (p_engine) p_engine->delete_surface(implementation);
        implementation = nullptr;
    }
    depth_texture.release();
}
