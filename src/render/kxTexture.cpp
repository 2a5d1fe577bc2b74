/*
 * Wraps a GL texture taken from the engine and given back on release. Images come in through load,
 * create_from_image or serialize. Each first releases any earlier implementation, then reads size
 * and pixels and uploads them with one create call on the implementation. create_empty and
 * create_depth take only a size, for render targets.
 */
#include "render/kxTexture.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/kxEngine.h"
#include "engine/kxImage.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "render/kxTextureImplementation.h"

unsigned kxTexture::get_handle() const { return implementation ? implementation->get_handle() : 0; }

// Overwrites implementation without releasing it, so every caller releases first.
bool kxTexture::take_implementation() {
    implementation = p_engine ? p_engine->new_texture() : nullptr;
    return implementation != nullptr;
}

void kxTexture::release() {
    if (!implementation) return;
    implementation->release();
    if (p_engine) p_engine->delete_texture(implementation);
    implementation = nullptr;
}

void kxTexture::load(const char* path) {
    release();
    name = path ? path : "";
    kxImage* image = p_engine ? p_engine->new_image() : nullptr;
    if (!image) {
        kxDataReport::print("ERROR load texture : %s\n", name.get_chars());
        return;
    }
    // The load result is not checked here; create_from_image returns early on missing pixels or a
    // size that is not positive.
    image->load(name.get_chars());
    create_from_image(*image);
    // The image goes back whether or not the upload happened.
    image->release();
}

void kxTexture::create_from_image(kxImage& image) {
    release();
    width = image.get_width();
    height = image.get_height();
    const int bpp = image.get_bytes_per_pixel();
    unsigned char* pixels = image.get_pixels();
    // Width and height stay stored even when nothing is uploaded.
    if (!pixels || width <= 0 || height <= 0) return;  // a file that could not be read
    if (bpp != 1 && bpp != 4) {
        kxDataReport::print("ERROR kxTexture: can't upload %d bytes per pixel: %s\n", bpp, name.get_chars());
        return;
    }
    if (!take_implementation()) return;
    const int row = width * bpp;
    // Rows padded past width * bpp are copied tight. Example: width 3 at 1 byte per pixel with
    // pitch 4 copies 3 bytes from each 4-byte row.
    if (image.get_pitch() == row) {
        implementation->create(kxPair(width, height), bpp, 8, pixels);
        return;
    }
    // padded rows: upload a tight copy
    std::vector<unsigned char> tight(static_cast<size_t>(row) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        memcpy(&tight[static_cast<size_t>(y) * static_cast<size_t>(row)],
               pixels + static_cast<size_t>(y) * static_cast<size_t>(image.get_pitch()), static_cast<size_t>(row));
    implementation->create(kxPair(width, height), bpp, 8, tight.data());
}

void kxTexture::create_empty(kxPair size, int channels, int bits) {
    release();
    width = size.x;
    height = size.y;
    if (!take_implementation()) return;
    implementation->create(size, channels, bits, nullptr);
}

void kxTexture::create_depth(kxPair size, int bits) {
    release();
    width = size.x;
    height = size.y;
    if (!take_implementation()) return;
    implementation->create_depth(size, bits);
}

void kxTexture::serialize(kxBinaryFile& file) {
    if (file.is_reading()) {
        release();
        kxImage* image = p_engine ? p_engine->new_image() : nullptr;
        if (!image) return;
        file.serialize_image(*image);
        create_from_image(*image);
        image->release();
    } else if (file.is_writing()) {
        kxImage* image = p_engine ? p_engine->new_image() : nullptr;
        if (!image) return;
        // Writing reloads the file named by the texture, so the pixels written are those on disk,
        // not those uploaded.
        image->load(name.get_chars());
        file.serialize_image(*image);
        image->release();
    }
}
