// An image in memory with pixel access. Rows follow each other at the image's pitch; the
// images the program makes have 4 bytes per pixel in the order R, G, B, A. The engine keeps
// eight in a pool: take one with kxEngine::new_image, give it back with release.
#pragma once

#include <string>

#include "foundation/kxPair.h"

class kxPairBox;

class kxImage {
public:
    kxImage() = default;
    virtual ~kxImage() = default;
    // Any pixels held are freed first; a file that cannot be read leaves the image empty.
    virtual void load(const char* path) = 0;
    // bytes_per_pixel 1 to 4; the pixels start zeroed.
    virtual void create(int width, int height, int bytes_per_pixel) = 0;
    virtual void free() = 0;
    virtual unsigned char* get_pixels() = 0;
    virtual int save_png(const char* path) = 0;

    bool is_created() const { return created; }
    kxPair get_size() const { return kxPair(width, height); }
    int get_width() const { return width; }
    int get_height() const { return height; }
    int get_bytes_per_pixel() const { return bytes_per_pixel; }
    // Bytes from one row to the next.
    int get_pitch() const { return pitch; }
    // The file the pixels were decoded from, as long as they are unchanged by the writers
    // below, so a cache can embed that file whole; empty otherwise. (Writes through
    // get_pixels are for images the program made itself.)
    const char* get_source_file() const { return source_file.c_str(); }

    // Pool flag of the engine's images, separate from the pixels.
    bool is_free() const { return free_flag; }
    void set_used() { free_flag = false; }
    // Back to the pool: free flag set, pixels freed.
    void release() {
        free_flag = true;
        free();
    }

    // The pixel's bytes into a 4-byte buffer, the missing ones 255. Pixels outside the image
    // leave the buffer as it is and give false.
    bool get_pixel(unsigned char* buffer, int x, int y) const;
    // Writes bytes-per-pixel bytes; pixels outside the image are ignored.
    void set_pixel(const unsigned char* color, int x, int y);
    // Writes bytes-per-pixel bytes of color to every pixel.
    void fill(const unsigned char* color);
    // Every source pixel at its place plus offset, clipped to this image.
    void draw_image(const kxImage& source, kxPair offset);
    // Copies from this image, starting at the area's top-left corner, into the destination,
    // clipped to both images. The rest of the area is not used.
    void copy_rect(kxImage& destination, const kxPairBox& area) const;

protected:
    // Set by the implementation whenever pixels come or go.
    void set_pixel_memory(unsigned char* p, int w, int h, int bpp, int row_pitch) {
        source_file.clear();
        pixels = p;
        width = w;
        height = h;
        bytes_per_pixel = bpp;
        pitch = row_pitch;
        created = p != nullptr;
    }
    void set_source_file(const char* path) { source_file = path ? path : ""; }

private:
    bool inside(int x, int y) const { return pixels && x >= 0 && y >= 0 && x < width && y < height; }

    bool free_flag = true;
    bool created = false;
    int width = 0;
    int height = 0;
    int bytes_per_pixel = 0;
    int pitch = 0;
    unsigned char* pixels = nullptr;
    std::string source_file;
};
