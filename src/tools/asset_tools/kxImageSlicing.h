// Offline image tools that turn artwork sheets into the single images the game loads: the
// bounds of one connected figure, figures cut onto canvases with their feet at the bottom
// centre, and tile sheets cut into tiles without duplicates. They take their images from the
// engine's pool and give them back before returning.
#pragma once

#include <cstdint>

#include "foundation/kxPair.h"
#include "foundation/kxPairBox.h"

class kxImage;

// Row-major array of width x height elements.
template <class T>
class kxArray2d {
public:
    kxArray2d() = default;
    ~kxArray2d() { clear(); }
    kxArray2d(const kxArray2d&) = delete;
    kxArray2d& operator=(const kxArray2d&) = delete;

    // w x h default elements; a size of 0 or less on either axis gives an empty array.
    void create(int w, int h) {
        clear();
        if (w <= 0 || h <= 0) return;
        elements = new T[static_cast<size_t>(w) * static_cast<size_t>(h)]();
        width = w;
        height = h;
    }
    void clear() {
        delete[] elements;
        elements = nullptr;
        width = 0;
        height = 0;
    }
    T& get(int x, int y) { return elements[static_cast<size_t>(y) * width + x]; }
    const T& get(int x, int y) const { return elements[static_cast<size_t>(y) * width + x]; }
    T& operator[](size_t i) { return elements[i]; }
    const T& operator[](size_t i) const { return elements[i]; }
    size_t get_count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
    int get_width() const { return width; }
    int get_height() const { return height; }

private:
    T* elements = nullptr;
    int width = 0;
    int height = 0;
};

// One tile's pixels, each pixel's four bytes R, G, B, A as one 32-bit value.
class kxPixelTile {
public:
    kxArray2d<uint32_t> pixels;
    unsigned char keep = 0;

    // Tiles of equal size: every pixel equal (true for tiles without pixels).
    bool equals(const kxPixelTile& other) const;
    // Share of equal pixels at least the threshold (true for tiles without pixels).
    bool is_similar(const kxPixelTile& other, float threshold) const;
    // Pixels equal to the other's become (0, 0, 0, 0).
    void erase_common(const kxPixelTile& other);
};

// The box around the 4-connected patch of pixels that differ from the background, grown from
// the start pixel, which always belongs to it. Pixels are rows of size.x * bytes_per_pixel
// bytes; missing bytes of pixels under 4 bytes compare as 255. A start outside the image gives
// the box of the start alone.
kxPairBox get_region_bounds(const unsigned char* background, const unsigned char* pixels, kxPair size,
                            int bytes_per_pixel, kxPair start);
// The same on an image, through its row pitch.
kxPairBox get_region_bounds(const unsigned char* background, const kxImage& image, kxPair start);

// Every figure of folder + file (relative to the working folder) at least minimum in size,
// placed on a canvas with its foot centre on column canvas.x / 2 - 1 and its bottom row on the
// last, written as folder + "Diffuse/" + base + "_" + n + ".png" (base: the file name without
// its 4-character extension). True when the sheet was read and every file written; otherwise
// nothing is written. No figure that large is one line, and false.
bool build_pair_boxes(const char* folder, const char* file, const unsigned char* background, kxPair canvas,
                      kxPair minimum);
// The tiles of data root + folder + "/" + file, duplicates dropped (of identical tiles the last
// stays), written as folder + "/" + base + "/" + base + "_" + n + ".png" relative to the working
// folder (no second separator when the folder ends in one). A tile larger than the sheet is
// refused. True when the sheet was read and every file written; otherwise nothing is written.
bool slice_tiles(const char* folder, const char* file, kxPair tile_size);
