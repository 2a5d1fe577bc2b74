// An image on the GPU, named by the path of its image file. Its GL texture lives in an
// implementation taken from the engine's pool and given back on release.
#pragma once

#include "foundation/kxPair.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxImage;
class kxTextureImplementationGL;

class kxTexture {
public:
    kxTexture() = default;
    ~kxTexture() { release(); }
    kxTexture(const kxTexture&) = delete;
    kxTexture& operator=(const kxTexture&) = delete;

    // Loads the image file through one of the engine's images. No free image:
    // "ERROR load texture : <path>" and the texture stays empty.
    void load(const char* path);
    // 1 or 4 bytes per pixel, 8 bits per channel; other pixel sizes are refused with one line.
    void create_from_image(kxImage& image);
    void create_empty(kxPair size, int channels, int bits);
    void create_depth(kxPair size, int bits);
    // Gives the implementation back; name and size stay.
    void release();
    // Gives the implementation back and forgets name and size, as a new texture.
    void clear() {
        release();
        name = "";
        width = height = 0;
    }
    // Reading: the embedded image of the file becomes the texture. Writing: the image file
    // named by the texture is embedded (the name itself is not written).
    void serialize(kxBinaryFile& file);

    void set_name(const char* text) { name = text ? text : ""; }
    const char* get_name() const { return name.get_chars(); }
    kxPair get_size() const { return kxPair(width, height); }
    kxTextureImplementationGL* get_implementation() const { return implementation; }
    // The GL texture, 0 when there is none.
    unsigned get_handle() const;

private:
    // A fresh implementation from the engine (null when none is free).
    bool take_implementation();

    kxString name;
    int width = 0;
    int height = 0;
    kxTextureImplementationGL* implementation = nullptr;
};
