// The colours a GL test expects where a sprite is drawn: texels of the sprite's rectangle in its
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

// The atlas image read as RGBA, with the top-left texel of one sprite's rectangle in it.
class AtlasRect {
public:
    AtlasRect(const std::string& image_path, const kxSpriteData& sprite)
        : width(static_cast<int>(sprite.size.x)), height(static_cast<int>(sprite.size.y)) {
        SDL_Surface* loaded = IMG_Load(image_path.c_str());
        if (!loaded) return;
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return;
        // texture coordinates in 1/65535 of the image
        const float u0 = std::min(sprite.uvs[0].u, sprite.uvs[2].u), v0 = std::min(sprite.uvs[0].v, sprite.uvs[2].v);
        left = static_cast<int>(std::lround(u0 * rgba->w / 65535.0f));
        top = static_cast<int>(std::lround(v0 * rgba->h / 65535.0f));
    }
    ~AtlasRect() {
        if (rgba) SDL_FreeSurface(rgba);
    }
    AtlasRect(const AtlasRect&) = delete;
    AtlasRect& operator=(const AtlasRect&) = delete;

    bool is_read() const { return rgba != nullptr; }
    // The texel (x, y) from the rectangle's top-left; clear black outside the image or where the
    // texel is clear (the background shows there).
    kxColor at(int x, int y) const {
        x += left;
        y += top;
        if (!rgba || x < 0 || y < 0 || x >= rgba->w || y >= rgba->h) return kxColor(0, 0, 0, 0);
        const unsigned char* p = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return p[3] > 0 ? kxColor(p[0], p[1], p[2], p[3]) : kxColor(0, 0, 0, 0);
    }

    const int width, height;

private:
    SDL_Surface* rgba = nullptr;
    int left = 0, top = 0;
};

// The texel (x, y) of the sprite's rectangle, opaque (clear black as AtlasRect::at gives it, and
// when the image cannot be read).
inline kxColor atlas_texel(const std::string& image_path, const kxSpriteData& sprite, int x, int y) {
    const kxColor c = AtlasRect(image_path, sprite).at(x, y);
    return c.a > 0 ? kxColor(c.r, c.g, c.b, 255) : c;
}

// Every texel of the sprite's rectangle, row by row; empty when the image cannot be read.
inline std::vector<kxColor> atlas_pixels(const std::string& image_path, const kxSpriteData& sprite) {
    const AtlasRect rect(image_path, sprite);
    std::vector<kxColor> out;
    if (!rect.is_read()) return out;
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) out.push_back(rect.at(x, y));
    return out;
}

// The texel right of and below the centre of the sprite's rectangle (left of it when the sprite is
// drawn mirrored), which a window pixel at the sprite's centre shows at a whole scale.
inline kxColor atlas_color(const std::string& image_path, const kxSpriteData& sprite, bool flipped = false) {
    return atlas_texel(image_path, sprite, static_cast<int>(sprite.size.x) / 2 - (flipped ? 1 : 0),
                       static_cast<int>(sprite.size.y) / 2);
}

}  // namespace kxtest
