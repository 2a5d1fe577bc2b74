#include "engine/kxImageSDL.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <string>

// Largest pixel block create accepts (1 GiB).
static const long long max_image_bytes = 1LL << 30;

bool kxImageSDL::take_decoded(SDL_Surface* decoded) {
    if (!decoded) return false;
    // 32-bit R, G, B, A bytes in memory order, rows at the surface's real pitch
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return false;
    surface = rgba;
    set_pixel_memory(static_cast<unsigned char*>(surface->pixels), surface->w, surface->h, 4, surface->pitch);
    return true;
}

void kxImageSDL::load(const char* path) {
    free();
    if (!take_decoded(IMG_Load(path))) printf("Error kxImageSDL: can't open image %s\n", path);
}

void kxImageSDL::load_from_stream(SDL_RWops* stream) {
    free();
    if (!stream || !take_decoded(IMG_Load_RW(stream, 0))) printf("Error kxImageSDL: can't decode image data\n");
}

void kxImageSDL::load_from_stream_and_close(SDL_RWops* stream) {
    free();
    if (!stream || !take_decoded(IMG_Load_RW(stream, 1))) printf("Error kxImageSDL: can't decode image data\n");
}

void kxImageSDL::load_from_memory(const void* data, int size) {
    free();
    SDL_RWops* stream = size > 0 ? SDL_RWFromConstMem(data, size) : nullptr;
    if (!stream || !take_decoded(IMG_Load_RW(stream, 1))) printf("Error kxImageSDL: can't decode image data\n");
}

void kxImageSDL::create(int width, int height, int bytes_per_pixel) {
    free();
    const long long bytes = static_cast<long long>(width) * height * bytes_per_pixel;
    if (width <= 0 || height <= 0 || bytes_per_pixel < 1 || bytes_per_pixel > 4 || bytes > max_image_bytes) {
        printf("Error kxImageSDL: can't create image %d x %d with %d bytes per pixel\n", width, height,
               bytes_per_pixel);
        return;
    }
    // red in the lowest byte of each pixel value, then green, blue and alpha
    static const Uint32 masks[5][4] = {{0, 0, 0, 0},
                                       {0, 0, 0, 0},  // one byte: grey levels through a palette
                                       {0x00ff, 0xff00, 0, 0},
                                       {0x0000ff, 0x00ff00, 0xff0000, 0},
                                       {0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000}};
    const int pitch = width * bytes_per_pixel;  // no row padding
    own_pixels = new unsigned char[static_cast<size_t>(bytes)]();
    const Uint32* m = masks[bytes_per_pixel];
    surface = SDL_CreateRGBSurfaceFrom(own_pixels, width, height, 8 * bytes_per_pixel, pitch, m[0], m[1], m[2], m[3]);
    if (!surface) {
        printf("Error kxImageSDL: can't create image: %s\n", SDL_GetError());
        delete[] own_pixels;
        own_pixels = nullptr;
        return;
    }
    if (bytes_per_pixel == 1 && surface->format->palette) {
        SDL_Color grey[256];
        for (int i = 0; i < 256; ++i) grey[i] = SDL_Color{Uint8(i), Uint8(i), Uint8(i), 255};
        SDL_SetPaletteColors(surface->format->palette, grey, 0, 256);
    }
    set_pixel_memory(own_pixels, width, height, bytes_per_pixel, pitch);
}

void kxImageSDL::free() {
    if (!is_created()) return;
    SDL_FreeSurface(surface);
    surface = nullptr;
    delete[] own_pixels;
    own_pixels = nullptr;
    set_pixel_memory(nullptr, 0, 0, 0, 0);
}

unsigned char* kxImageSDL::get_pixels() { return surface ? static_cast<unsigned char*>(surface->pixels) : nullptr; }

int kxImageSDL::save_png(const char* path) {
    if (!is_created()) return 0;
    // a crash mid-write must not leave a cut file in place of the old one
    const std::string tmp = std::string(path) + ".tmp";
    int result = IMG_SavePNG(surface, tmp.c_str());
    if (result == 0 && std::rename(tmp.c_str(), path) != 0) result = -1;
    if (result != 0) {
        std::remove(tmp.c_str());
        printf("Error kxImageSDL: can't write image %s\n", path);
    }
    return result;
}

int kxImageSDL::save_png_to_stream(SDL_RWops* stream) {
    if (!is_created() || !stream) return -1;
    return IMG_SavePNG_RW(surface, stream, 0);
}
