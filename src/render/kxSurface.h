// A render target: up to four colour textures and a depth buffer (a render buffer of its own
// or a depth texture). The render device binds it for the batchers that name it and clears it
// once per frame.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "render/kxTexture.h"

class kxTextureImplementationGL;

// Channels and bits of one colour texture of a surface.
struct kxSurfaceFormat {
    int channels = 4;
    int bits = 8;
};

class kxSurfaceImplementation {
public:
    kxSurfaceImplementation() = default;
    virtual ~kxSurfaceImplementation() = default;
    // n colour textures; with depth on, the depth texture is attached, or a render buffer of
    // the given size is made when there is none.
    virtual void create(kxTextureImplementationGL* const* colors, int n, bool depth, kxTextureImplementationGL* depth_texture,
                        kxPair size) = 0;
    virtual void release() = 0;
};

class kxSurfaceImplementationGL : public kxSurfaceImplementation {
public:
    kxSurfaceImplementationGL() = default;
    ~kxSurfaceImplementationGL() override;
    kxSurfaceImplementationGL(const kxSurfaceImplementationGL&) = delete;
    kxSurfaceImplementationGL& operator=(const kxSurfaceImplementationGL&) = delete;

    // Prints "creating frame buffer with handle: <h>", then "FBO good" or "FBO failed".
    void create(kxTextureImplementationGL* const* colors, int n, bool depth, kxTextureImplementationGL* depth_texture,
                kxPair size) override;
    void release() override;
    unsigned get_handle() const { return frame_buffer; }

private:
    unsigned frame_buffer = 0;
    unsigned depth_buffer = 0;
};

class kxSurface {
public:
    static const int MAX_TEXTURES = 4;

    kxSurface() = default;
    ~kxSurface() { release(); }
    kxSurface(const kxSurface&) = delete;
    kxSurface& operator=(const kxSurface&) = delete;

    // n colour textures (at most 4 are made) of the given formats; with depth and own_depth_texture
    // a 16-bit depth texture, with depth alone a depth render buffer. No free implementation
    // leaves the surface without one.
    void create(kxPair size, bool depth, int n, const kxSurfaceFormat* formats, bool own_depth_texture);
    // Shares the given depth texture; the size is the depth texture's.
    void create_with_depth_texture(int n, const kxSurfaceFormat* formats, kxTexture& depth_texture);
    void release();

    void set_name(const char* text) { name = text ? text : ""; }
    const char* get_name() const { return name.get_chars(); }
    void set_clear_color(const kxColor& c) { clear_color = c; }
    kxColor get_clear_color() const { return clear_color; }
    bool has_depth() const { return depth; }
    kxPair get_size() const { return kxPair(width, height); }
    int get_texture_count() const { return texture_count; }
    kxTexture* get_texture(int i) { return i >= 0 && i < MAX_TEXTURES ? &textures[i] : nullptr; }
    kxTexture* get_depth_texture() { return &depth_texture; }
    kxSurfaceImplementationGL* get_implementation() const { return implementation; }
    // The GL frame buffer, 0 when there is none.
    unsigned get_handle() const { return implementation ? implementation->get_handle() : 0; }

private:
    void create_colors(int n, const kxSurfaceFormat* formats, kxTextureImplementationGL** out);

    kxString name;
    kxTexture textures[MAX_TEXTURES];
    int texture_count = 0;
    kxTexture depth_texture;
    kxColor clear_color = kxColor(0, 0, 0, 0);
    int width = 0;
    int height = 0;
    kxSurfaceImplementationGL* implementation = nullptr;
    bool depth = false;
};
