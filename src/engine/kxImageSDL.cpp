#include "engine/kxImageSDL.h"

#include <SDL_image.h>
#include <spng.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/kxAtomicFile.h"
#include "foundation/kxFileCheck.h"

// Largest pixel block create accepts (1 GiB).
static const long long max_image_bytes = 1LL << 30;

int kxImageSDL::max_texture_size = 16384;

void kxImageSDL::set_max_texture_size(int size) {
    if (size > 0) max_texture_size = size;
}

bool kxImageSDL::read_png_size(const void* data, size_t size, unsigned& width, unsigned& height) {
    static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // signature, then the first chunk: length 13, "IHDR", width and height big-endian
    if (!p || size < 24 || memcmp(p, signature, 8) != 0 || memcmp(p + 12, "IHDR", 4) != 0) return false;
    width = (unsigned(p[16]) << 24) | (unsigned(p[17]) << 16) | (unsigned(p[18]) << 8) | unsigned(p[19]);
    height = (unsigned(p[20]) << 24) | (unsigned(p[21]) << 16) | (unsigned(p[22]) << 8) | unsigned(p[23]);
    return true;
}

static unsigned read_le16(const unsigned char* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); }
static unsigned read_be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | unsigned(p[1]); }
static unsigned read_le32(const unsigned char* p) { return read_le16(p) | (read_le16(p + 2) << 16); }
static unsigned read_be32(const unsigned char* p) { return (read_be16(p) << 16) | read_be16(p + 2); }

// Walks a JPEG's segments to its first frame header; false when it lies past the bytes given.
static bool read_jpeg_size(const unsigned char* p, size_t size, unsigned& width, unsigned& height) {
    size_t at = 2;
    while (at + 4 <= size) {
        if (p[at] != 0xFF) return false;
        const unsigned char marker = p[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (standalone) {
            at += 2;
            continue;
        }
        const unsigned length = read_be16(p + at + 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > size || length < 7) return false;
            height = read_be16(p + at + 5);
            width = read_be16(p + at + 7);
            return true;
        }
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

bool kxImageSDL::read_image_size(const void* data, size_t size, unsigned& width, unsigned& height) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    if (!p) return false;
    if (read_png_size(data, size, width, height)) return true;
    if (size >= 26 && p[0] == 'B' && p[1] == 'M') {
        if (read_le32(p + 14) == 12) {  // the old core header: 16-bit sides
            width = read_le16(p + 18);
            height = read_le16(p + 20);
        } else {
            const int w = static_cast<int>(read_le32(p + 18));
            const int h = static_cast<int>(read_le32(p + 22));  // negative: rows top down
            width = w < 0 ? 0u - static_cast<unsigned>(w) : static_cast<unsigned>(w);
            height = h < 0 ? 0u - static_cast<unsigned>(h) : static_cast<unsigned>(h);
        }
        return true;
    }
    if (size >= 10 && (memcmp(p, "GIF87a", 6) == 0 || memcmp(p, "GIF89a", 6) == 0)) {
        width = read_le16(p + 6);
        height = read_le16(p + 8);
        return true;
    }
    if (size >= 12 && memcmp(p, "qoif", 4) == 0) {
        width = read_be32(p + 4);
        height = read_be32(p + 8);
        return true;
    }
    if (size >= 4 && p[0] == 0xFF && p[1] == 0xD8) return read_jpeg_size(p, size, width, height);
    return false;
}

// The SDL_image decoder of the data: formats whose sizes read_image_size reads, but GIF, whose
// decoder has written outside its memory on damaged files; null for other data. Formats without
// a header read here would be decoded at whatever size they claim. The decoder is named: left to
// guess, SDL_image tries other formats the bytes also look like.
static kxImageSDL::Decoder sdl_image_decoder(const unsigned char* p, size_t size) {
    unsigned w = 0, h = 0;
    if (size < 4 || memcmp(p, "GIF8", 4) == 0 || !kxImageSDL::read_image_size(p, size, w, h)) return nullptr;
    if (p[0] == 'B') return IMG_LoadBMP_RW;
    if (p[0] == 'q') return IMG_LoadQOI_RW;
    return IMG_LoadJPG_RW;
}

bool kxImageSDL::check_image_size(const void* data, size_t size, const char* what) {
    unsigned w = 0, h = 0;
    // formats without a header read here (or a header past the bytes given) are not decoded at all
    if (!read_image_size(data, size, w, h)) return true;
    const unsigned long long bytes = 4ULL * w * h;
    const unsigned side = static_cast<unsigned>(max_texture_size);
    if (bytes <= static_cast<unsigned long long>(max_image_bytes) && w <= side && h <= side) return true;
    // decoding alone would take the memory: refused from its header
    printf("Error kxImageSDL: image %s of %u x %u pixels is over the limits (%lld bytes, %d pixels a side)\n", what,
           w, h, max_image_bytes, max_texture_size);
    return false;
}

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

bool kxImageSDL::take_png(const void* data, size_t size) {
    // Every chunk's CRC is checked, so every stored byte is; the zlib stream's own checksum over
    // the inflated rows (a third of the decoding time of a large, well-compressed atlas) adds
    // nothing to that and is left out.
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
    if (!ctx) return false;
    // as libpng: a damaged critical chunk fails, a damaged ancillary one is skipped
    spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    size_t bytes = 0;
    spng_ihdr header;
    bool ok = spng_set_png_buffer(ctx, data, size) == 0 && spng_get_ihdr(ctx, &header) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes) == 0 && bytes == 4ULL * header.width * header.height;
    if (ok) {
        own_pixels = new unsigned char[bytes];
        // the chunks after the image too, up to the end: a damaged IDAT's checksum is read there
        ok = spng_decode_image(ctx, own_pixels, bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0 &&
             spng_decode_chunks(ctx) == 0;
    }
    spng_ctx_free(ctx);
    const int w = static_cast<int>(header.width), h = static_cast<int>(header.height);
    // R, G, B, A bytes in memory order, as take_decoded leaves them
    if (ok) surface = SDL_CreateRGBSurfaceWithFormatFrom(own_pixels, w, h, 32, 4 * w, SDL_PIXELFORMAT_ABGR8888);
    if (!ok || !surface) {
        delete[] own_pixels;
        own_pixels = nullptr;
        return false;
    }
    set_pixel_memory(own_pixels, w, h, 4, 4 * w);
    return true;
}

bool kxImageSDL::take_any(const void* data, size_t size) {
    unsigned w = 0, h = 0;
    if (read_png_size(data, size, w, h)) return take_png(data, size);
    const Decoder decode = sdl_image_decoder(static_cast<const unsigned char*>(data), size);
    SDL_RWops* stream = decode ? SDL_RWFromConstMem(data, static_cast<int>(size)) : nullptr;
    if (!stream) return false;
    SDL_Surface* decoded = decode(stream);
    SDL_RWclose(stream);
    return take_decoded(decoded);
}

void kxImageSDL::load(const char* path) {
    free();
    if (!path) path = "";
    std::string bytes;
    if (kxFileCheck::read_all(path, kxFileCheck::binary_cap, bytes) != kxFileCheck::ok) {
        printf("Error kxImageSDL: can't open image %s\n", path);
        return;
    }
    if (!check_image_size(bytes.data(), bytes.size(), path)) return;
    if (!take_any(bytes.data(), bytes.size())) {
        printf("Error kxImageSDL: can't open image %s\n", path);
        return;
    }
    set_source_file(path);
}

void kxImageSDL::load_from_stream(SDL_RWops* stream) {
    free();
    const Decoder decode = stream ? stream_decoder(stream) : nullptr;
    if (!decode || !take_decoded(decode(stream))) printf("Error kxImageSDL: can't decode image data\n");
}

void kxImageSDL::load_from_stream_and_close(SDL_RWops* stream) {
    load_from_stream(stream);
    if (stream) SDL_RWclose(stream);
}

void kxImageSDL::load_from_memory(const void* data, int size) {
    free();
    if (size > 0 && !check_image_size(data, static_cast<size_t>(size), "data")) return;
    if (size <= 0 || !data || !take_any(data, static_cast<size_t>(size)))
        printf("Error kxImageSDL: can't decode image data\n");
}

kxImageSDL::Decoder kxImageSDL::stream_decoder(SDL_RWops* stream) {
    unsigned char head[4096];  // room for a JPEG's frame header after its usual segments
    const Sint64 at = SDL_RWtell(stream);
    const size_t got = SDL_RWread(stream, head, 1, sizeof head);
    if (at < 0 || SDL_RWseek(stream, at, RW_SEEK_SET) < 0 || !check_image_size(head, got, "data")) return nullptr;
    unsigned w = 0, h = 0;
    return read_png_size(head, got, w, h) ? IMG_LoadPNG_RW : sdl_image_decoder(head, got);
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
    FILE* out = path ? kxAtomicFile::open_temp(path) : nullptr;
    SDL_RWops* stream = out ? SDL_RWFromFP(out, SDL_TRUE) : nullptr;
    if (out && !stream) fclose(out);
    int result = stream ? IMG_SavePNG_RW(surface, stream, 0) : -1;
    if (stream && SDL_RWclose(stream) != 0) result = -1;
    if (!kxAtomicFile::commit(path, out && result == 0)) result = -1;
    if (result != 0) printf("Error kxImageSDL: can't write image %s\n", path ? path : "");
    return result;
}

int kxImageSDL::save_png_to_stream(SDL_RWops* stream) {
    if (!is_created() || !stream) return -1;
    return IMG_SavePNG_RW(surface, stream, 0);
}
