// The colour a GL test expects where a sprite is drawn: a texel of the sprite's rectangle in its
// atlas image.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/kxColor.h"
#include "render/kxSpriteData.h"

namespace kxtest {

// The texel (x, y) of the sprite's rectangle in the atlas image, from its top-left. Clear black
// when the image cannot be read, the texel lies outside it or is clear (the background shows
// there).
inline kxColor atlas_texel(const std::string& image_path, const kxSpriteData& sprite, int x, int y) {
    SDL_Surface* loaded = IMG_Load(image_path.c_str());
    if (!loaded) return kxColor(0, 0, 0, 0);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return kxColor(0, 0, 0, 0);
    // texture coordinates in 1/65535 of the image
    const float u0 = std::min(sprite.uvs[0].u, sprite.uvs[2].u), v0 = std::min(sprite.uvs[0].v, sprite.uvs[2].v);
    x += static_cast<int>(std::lround(u0 * rgba->w / 65535.0f));
    y += static_cast<int>(std::lround(v0 * rgba->h / 65535.0f));
    kxColor c(0, 0, 0, 0);
    if (x >= 0 && y >= 0 && x < rgba->w && y < rgba->h) {
        const unsigned char* p = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch + x * 4;
        if (p[3] > 0) c = kxColor(p[0], p[1], p[2], 255);
    }
    SDL_FreeSurface(rgba);
    return c;
}

// Every texel of the sprite's rectangle, row by row (clear ones as clear black); empty when the
// image cannot be read.
inline std::vector<kxColor> atlas_pixels(const std::string& image_path, const kxSpriteData& sprite) {
    std::vector<kxColor> out;
    SDL_Surface* loaded = IMG_Load(image_path.c_str());
    if (!loaded) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return out;
    const float u0 = std::min(sprite.uvs[0].u, sprite.uvs[2].u), v0 = std::min(sprite.uvs[0].v, sprite.uvs[2].v);
    const int left = static_cast<int>(std::lround(u0 * rgba->w / 65535.0f));
    const int top = static_cast<int>(std::lround(v0 * rgba->h / 65535.0f));
    for (int y = top; y < top + static_cast<int>(sprite.size.y); ++y)
        for (int x = left; x < left + static_cast<int>(sprite.size.x); ++x) {
            kxColor c(0, 0, 0, 0);
            if (x >= 0 && y >= 0 && x < rgba->w && y < rgba->h) {
                const unsigned char* p = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch + x * 4;
                if (p[3] > 0) c = kxColor(p[0], p[1], p[2], p[3]);
            }
            out.push_back(c);
        }
    SDL_FreeSurface(rgba);
    return out;
}

// The texel right of and below the centre of the sprite's rectangle (left of it when the sprite is
// drawn mirrored), which a window pixel at the sprite's centre shows at a whole scale.
inline kxColor atlas_color(const std::string& image_path, const kxSpriteData& sprite, bool flipped = false) {
    return atlas_texel(image_path, sprite, static_cast<int>(sprite.size.x) / 2 - (flipped ? 1 : 0),
                       static_cast<int>(sprite.size.y) / 2);
}

}  // namespace kxtest
