// The colour a GL test expects where a sprite is drawn: the colour at the centre of the
// sprite's rectangle in its atlas image (sample atlases paint each frame in one colour).
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "foundation/kxColor.h"
#include "render/kxSpriteData.h"

namespace kxtest {

// Clear black when the image cannot be read or the centre lies outside it.
inline kxColor atlas_color(const std::string& image_path, const kxSpriteData& sprite) {
    SDL_Surface* loaded = IMG_Load(image_path.c_str());
    if (!loaded) return kxColor(0, 0, 0, 0);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return kxColor(0, 0, 0, 0);
    // texture coordinates in 1/65535 of the image
    const float u = (sprite.uvs[0].u + sprite.uvs[2].u) * 0.5f / 65535.0f;
    const float v = (sprite.uvs[0].v + sprite.uvs[2].v) * 0.5f / 65535.0f;
    const int x = static_cast<int>(u * rgba->w), y = static_cast<int>(v * rgba->h);
    kxColor c(0, 0, 0, 0);
    if (x >= 0 && y >= 0 && x < rgba->w && y < rgba->h) {
        const unsigned char* p = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch + x * 4;
        c = kxColor(p[0], p[1], p[2], 255);
    }
    SDL_FreeSurface(rgba);
    return c;
}

}  // namespace kxtest
