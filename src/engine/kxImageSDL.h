// kxImage over an SDL surface, saved with SDL_image; PNG files and data decode with libspng
// (about twice as fast), BMP, QOI and JPEG with SDL_image; other formats (GIF among them) are not
// decoded. Every loaded image is turned into 4 bytes per pixel R, G, B, A, whatever the file held
// (palette, grey, 16-bit, RGB).
#pragma once

#include <SDL.h>

#include <cstddef>

#include "engine/kxImage.h"

class kxImageSDL : public kxImage {
public:
    typedef SDL_Surface* (*Decoder)(SDL_RWops* stream);

    // Largest image a file may hold: the game's atlases are far smaller, and no file under a
    // megabyte then costs more than a few hundred megabytes or a second to decode. Tools that
    // write images for the game hold them to the same.
    static constexpr int max_loaded_side = 8192;
    static constexpr long long max_loaded_bytes = 32LL << 20;  // of R, G, B, A pixels

    kxImageSDL() = default;
    // An image going away takes its pixels with it.
    ~kxImageSDL() override { free(); }
    kxImageSDL(const kxImageSDL&) = delete;
    kxImageSDL& operator=(const kxImageSDL&) = delete;

    // The file must pass kxFileCheck (binary cap); a PNG whose header gives more than 1 GiB of
    // RGBA pixels or a side longer than the texture limit is refused before it is decoded.
    void load(const char* path) override;
    void create(int width, int height, int bytes_per_pixel) override;
    void free() override;
    unsigned char* get_pixels() override;
    // 0 on success (and for an image without pixels, which writes nothing); the file is
    // written beside its place and renamed over it.
    int save_png(const char* path) override;

    // Decodes one image from the stream's position; the stream stays open. Its header is checked
    // against the limits first, as with files (a stream that cannot be peeked at is not decoded).
    void load_from_stream(SDL_RWops* stream);
    // The same, and the stream is closed.
    void load_from_stream_and_close(SDL_RWops* stream);
    // Decodes an image held in memory.
    void load_from_memory(const void* data, int size);
    // Writes the pixels as PNG data at the stream's position; the stream stays open.
    // Returns 0 on success.
    int save_png_to_stream(SDL_RWops* stream);

    SDL_Surface* get_surface() { return surface; }

    // Width and height from a PNG's IHDR chunk; false when data does not start like a PNG.
    static bool read_png_size(const void* data, size_t size, unsigned& width, unsigned& height);
    // Width and height from the header of a PNG, BMP, GIF, QOI or JPEG; false for other data.
    static bool read_image_size(const void* data, size_t size, unsigned& width, unsigned& height);
    // True unless data is an image whose header gives sides over the limits (8192 a side or
    // the GL limit when lower, 32 MiB of R, G, B, A pixels), or more pixels than the image's
    // bytes can hold as its format codes them; that prints one line naming what. Total is the
    // bytes the image may take from data on (0: size).
    static bool check_image_size(const void* data, size_t size, const char* what, size_t total = 0);
    // The longest side a loaded image may have: the GL limit, set once a context exists, at
    // most 8192.
    static void set_max_texture_size(int size);
    static int get_max_texture_size() { return max_texture_size; }
    // Sides of w x h pixels a loaded image may have: each at most get_max_texture_size(), and
    // at most max_loaded_bytes of R, G, B, A pixels. False for a negative side.
    static bool within_load_limits(long long w, long long h);

private:
    static int max_texture_size;

    // Peeks at the stream's next bytes: the decoder of their format when it is one decoded here
    // and the image is within the limits, else null; the position is kept.
    static Decoder stream_decoder(SDL_RWops* stream);
    // Takes a decoded surface (or null), converts it to R, G, B, A bytes and keeps it.
    bool take_decoded(SDL_Surface* decoded);
    // Decodes PNG data straight to R, G, B, A bytes it keeps; false when it does not decode.
    bool take_png(const void* data, size_t size);
    // PNG data through take_png, BMP, QOI and JPEG through SDL_image; false for anything else.
    bool take_any(const void* data, size_t size);

    SDL_Surface* surface = nullptr;
    unsigned char* own_pixels = nullptr;  // rows of created images, without padding
};
