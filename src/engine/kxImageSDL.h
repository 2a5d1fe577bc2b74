// kxImage over an SDL surface, loaded and saved with SDL_image. Every loaded image is turned
// into 4 bytes per pixel R, G, B, A, whatever the file held (palette, grey, 16-bit, RGB).
#pragma once

#include <SDL.h>

#include "engine/kxImage.h"

class kxImageSDL : public kxImage {
public:
    kxImageSDL() = default;
    // An image going away takes its pixels with it.
    ~kxImageSDL() override { free(); }
    kxImageSDL(const kxImageSDL&) = delete;
    kxImageSDL& operator=(const kxImageSDL&) = delete;

    void load(const char* path) override;
    void create(int width, int height, int bytes_per_pixel) override;
    void free() override;
    unsigned char* get_pixels() override;
    // 0 on success (and for an image without pixels, which writes nothing); the file is
    // written beside its place and renamed over it.
    int save_png(const char* path) override;

    // Decodes one image from the stream's position; the stream stays open.
    void load_from_stream(SDL_RWops* stream);
    // The same, and the stream is closed.
    void load_from_stream_and_close(SDL_RWops* stream);
    // Decodes an image held in memory.
    void load_from_memory(const void* data, int size);
    // Writes the pixels as PNG data at the stream's position; the stream stays open.
    // Returns 0 on success.
    int save_png_to_stream(SDL_RWops* stream);

    SDL_Surface* get_surface() { return surface; }

private:
    // Takes a decoded surface (or null), converts it to R, G, B, A bytes and keeps it.
    bool take_decoded(SDL_Surface* decoded);

    SDL_Surface* surface = nullptr;
    unsigned char* own_pixels = nullptr;  // rows of created images, without padding
};
