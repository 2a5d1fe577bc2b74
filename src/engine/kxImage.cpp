/*
 * Pixel access on top of the memory the implementation registers. Each writer clears the source
 * file name before changing pixels, since the pixels then no longer match that file. Reads pad to
 * four bytes with 255, so the two copiers can move pixels between images of different byte counts;
 * both clip first, then go pixel by pixel.
 */
#include "engine/kxImage.h"

#include <algorithm>
#include <cstring>

#include "foundation/kxPairBox.h"

bool kxImage::get_pixel(unsigned char* buffer, int x, int y) const {
    if (!inside(x, y)) return false;
    const unsigned char* p = pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytes_per_pixel;
    // For example, a 1-byte pixel of 40 reads as 40, 255, 255, 255.
    for (int i = 0; i < 4; ++i) buffer[i] = i < bytes_per_pixel ? p[i] : 255;
    return true;
}

void kxImage::set_pixel(const unsigned char* color, int x, int y) {
    if (!inside(x, y)) return;
    source_file.clear();
    memcpy(pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytes_per_pixel, color,
           bytes_per_pixel);
}

void kxImage::fill(const unsigned char* color) {
    if (!pixels) return;
    source_file.clear();
    for (int y = 0; y < height; ++y) {
        unsigned char* row = pixels + static_cast<size_t>(y) * pitch;
        if (bytes_per_pixel == 1) {
            memset(row, color[0], width);
            continue;
        }
        for (int x = 0; x < width; ++x) memcpy(row + static_cast<size_t>(x) * bytes_per_pixel, color, bytes_per_pixel);
    }
}

void kxImage::draw_image(const kxImage& source, kxPair offset) {
    if (!pixels || !source.pixels) return;
    source_file.clear();
    // only the source pixels that land inside this image (64-bit: offsets come from data)
    const long long ox = offset.x, oy = offset.y;
    // For example, offset (-3, 5) with a 4x8 source into a 10x10 image gives x0 = 3, x1 = min(4,
    // 13) = 4, y0 = 0, y1 = min(8, 5) = 5. Source column 3, rows 0..4, lands at column 0, rows
    // 5..9.
    const long long x0 = std::max(0LL, -ox), y0 = std::max(0LL, -oy);
    const long long x1 = std::min<long long>(source.width, width - ox);
    const long long y1 = std::min<long long>(source.height, height - oy);
    unsigned char value[4];
    for (long long y = y0; y < y1; ++y) {
        unsigned char* row = pixels + static_cast<size_t>(y + oy) * pitch;
        for (long long x = x0; x < x1; ++x) {
            source.get_pixel(value, static_cast<int>(x), static_cast<int>(y));
            // Only this image's bytes per pixel are taken from the four fetched, so a wider source
            // is cut down and a narrower one padded with 255.
            memcpy(row + static_cast<size_t>(x + ox) * bytes_per_pixel, value, bytes_per_pixel);
        }
    }
}

void kxImage::copy_rect(kxImage& destination, const kxPairBox& area) const {
    if (!pixels || !destination.pixels) return;
    const long long ax = area.top_left.x, ay = area.top_left.y;
    // An area starting left of or above this image still copies; its pixels then land at -ax, -ay
    // in the destination.
    if (ax >= width || ay >= height) return;
    // at most the destination's size, and nothing beyond this image
    const long long last_x = std::min<long long>(width - 1, ax + destination.width - 1);
    const long long last_y = std::min<long long>(height - 1, ay + destination.height - 1);
    unsigned char value[4];
    for (long long y = std::max(0LL, ay); y <= last_y; ++y) {
        for (long long x = std::max(0LL, ax); x <= last_x; ++x) {
            get_pixel(value, static_cast<int>(x), static_cast<int>(y));
            destination.set_pixel(value, static_cast<int>(x - ax), static_cast<int>(y - ay));
        }
    }
}
