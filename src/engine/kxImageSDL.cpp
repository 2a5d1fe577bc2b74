#include "engine/kxImageSDL.h"

#include <SDL_image.h>
#include <libdeflate.h>
#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/kxAtomicFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFileCheck.h"

// Largest pixel block create accepts (1 GiB).
static const long long max_image_bytes = 1LL << 30;
// The most a format can pack into a byte, at its best: deflate's longest match (258 bytes) in
// two bits; a QOI run byte of 62 pixels; a JPEG block of 64 pixels in one bit of its first
// Huffman-coded scan.
static const unsigned long long deflate_bytes_per_byte = 1032;
static const unsigned long long qoi_pixels_per_byte = 62;
static const unsigned long long jpeg_pixels_per_byte = 512;

int kxImageSDL::max_texture_size = max_loaded_side;

void kxImageSDL::set_max_texture_size(int size) {
    if (size > 0) max_texture_size = size < max_loaded_side ? size : max_loaded_side;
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
// The frame's marker tells how it is coded.
static bool read_jpeg_frame(const unsigned char* p, size_t size, unsigned& width, unsigned& height,
                            unsigned char& frame_marker) {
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
            frame_marker = marker;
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
    unsigned char frame = 0;
    if (size >= 4 && p[0] == 0xFF && p[1] == 0xD8) return read_jpeg_frame(p, size, width, height, frame);
    return false;
}

// Whether total bytes can hold a picture of w x h as the header at p (size bytes of it) codes
// it. Without a sound bound (a BMP's run-length codes, an arithmetic-coded JPEG, GIF) it can.
static bool fits_in_bytes(const unsigned char* p, size_t size, size_t total, unsigned w, unsigned h) {
    const unsigned long long pixels = 1ULL * w * h, bytes = total;
    if (size >= 26 && p[0] == 137 && p[1] == 'P') {
        static const unsigned channels[7] = {1, 1, 3, 1, 2, 1, 4};  // by colour type
        const unsigned depth = p[24] ? p[24] : 1, bits = depth * (p[25] < 7 ? channels[p[25]] : 1);
        return pixels * bits / 8 <= deflate_bytes_per_byte * bytes;
    }
    if (p[0] == 'B') {
        const bool core = read_le32(p + 14) == 12;
        unsigned bpp = core ? read_le16(p + 24) : (size >= 30 ? read_le16(p + 28) : 1);
        const unsigned compression = core || size < 34 ? 0 : read_le32(p + 30);
        if (compression != 0 && compression != 3 && compression != 6) return true;  // coded rows
        if (bpp == 0) bpp = 1;
        // the rows, each padded to four bytes, from the pixel data's offset on
        const unsigned long long row = (1ULL * w * bpp + 31) / 32 * 4;
        return read_le32(p + 10) + row * h <= bytes;
    }
    if (p[0] == 'q') return bytes >= 22 && pixels <= qoi_pixels_per_byte * (bytes - 22);  // 14-byte header, 8-byte end
    unsigned jw = 0, jh = 0;
    unsigned char frame = 0;
    if (p[0] == 0xFF && read_jpeg_frame(p, size, jw, jh, frame)) {
        const bool arithmetic = frame >= 0xC9;
        return arithmetic || pixels <= jpeg_pixels_per_byte * bytes;
    }
    return true;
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

bool kxImageSDL::within_load_limits(long long w, long long h) {
    const long long side = max_texture_size;
    // the sides first: their product is taken only once each is known to be small
    return w >= 0 && h >= 0 && w <= side && h <= side && 4 * w * h <= max_loaded_bytes;
}

bool kxImageSDL::check_image_size(const void* data, size_t size, const char* what, size_t total) {
    unsigned w = 0, h = 0;
    // formats without a header read here (or a header past the bytes given) are not decoded at all
    if (!read_image_size(data, size, w, h)) return true;
    if (total < size) total = size;
    if (!within_load_limits(w, h)) {
        // decoding alone would take the memory: refused from its header
        kxDataReport::print(
            "Error kxImageSDL: image %s of %u x %u pixels is over the limits (%lld bytes, %d pixels a side)\n", what, w,
            h, max_loaded_bytes, max_texture_size);
        return false;
    }
    if (fits_in_bytes(static_cast<const unsigned char*>(data), size, total, w, h)) return true;
    // the decoder would make up the rest of the picture from nothing
    kxDataReport::print("Error kxImageSDL: image %s of %u x %u pixels is more than its %zu bytes can hold\n", what, w,
                        h, total);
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

// The common case of our atlases (8-bit RGBA, not interlaced, no chunks but IHDR, IDAT and IEND,
// a 32 KiB zlib window) inflated in one piece: zlib's streaming inflate took two thirds of the
// work of a large atlas. The rows are inflated into the final buffer (h bytes longer than the
// pixels) and unfiltered in place, each to its final place, which lies before its filtered bytes.
// Anything else, and anything damaged, is left to libspng, which decodes or refuses it with its
// own checks: false then, and the pixels are untouched.
static bool take_plain_png(const unsigned char* p, size_t size, unsigned char*& pixels, unsigned& w, unsigned& h) {
    auto be32 = [](const unsigned char* q) { return read_be32(q); };
    if (size < 8 + 25 || be32(p + 8) != 13 || memcmp(p + 12, "IHDR", 4) != 0) return false;
    w = be32(p + 16);
    h = be32(p + 20);
    const unsigned char* ihdr = p + 24;  // depth, colour type, compression, filter, interlace
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu || ihdr[0] != 8 || ihdr[1] != 6 || ihdr[2] != 0 ||
        ihdr[3] != 0 || ihdr[4] != 0)
        return false;
    // every chunk's CRC, the IDATs in one run, IEND last and at the end of the data
    size_t at = 8, idat_first = 0, idat_bytes = 0;
    int runs = 0;
    bool in_idat = false, ended = false;
    while (!ended) {
        if (size - at < 12) return false;
        const size_t len = be32(p + at);
        if (len > 0x7fffffffu || size - at - 12 < len) return false;
        const unsigned char* kind = p + at + 4;
        if (libdeflate_crc32(0, kind, len + 4) != be32(kind + 4 + len)) return false;
        const bool idat = memcmp(kind, "IDAT", 4) == 0;
        if (idat) {
            if (!in_idat) ++runs, idat_first = at;
            idat_bytes += len;
        } else if (memcmp(kind, "IEND", 4) == 0) {
            ended = len == 0 && at + 12 == size;
            if (!ended) return false;
        } else if (at != 8) {
            return false;
        }
        in_idat = idat;
        at += 12 + len;
    }
    if (runs != 1 || idat_bytes < 6) return false;
    // the IDATs' data in one piece (a single IDAT is read in place)
    std::string joined;
    const unsigned char* z = p + idat_first + 8;
    if (be32(p + idat_first) != idat_bytes) {
        joined.reserve(idat_bytes);
        for (size_t c = idat_first; memcmp(p + c + 4, "IDAT", 4) == 0; c += 12 + be32(p + c))
            joined.append(reinterpret_cast<const char*>(p + c + 8), be32(p + c));
        z = reinterpret_cast<const unsigned char*>(joined.data());
    }
    // zlib header: deflate with a 32 KiB window, no preset dictionary; its Adler-32 is not read,
    // as libspng is told to skip it
    if (z[0] != 0x78 || (z[1] & 0x20) != 0 || ((unsigned(z[0]) << 8) | z[1]) % 31 != 0) return false;
    const size_t row = 4ULL * w, filtered = (row + 1) * h;
    // sized from a header checked against the limits and against what the IDATs can inflate to
    if (!kxImageSDL::within_load_limits(w, h) || filtered > deflate_bytes_per_byte * idat_bytes)
        return false;
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater) return false;
    unsigned char* out = new unsigned char[filtered];
    size_t used = 0, got = 0;
    const libdeflate_result r =
        libdeflate_deflate_decompress_ex(inflater, z + 2, idat_bytes - 6, out, filtered, &used, &got);
    libdeflate_free_decompressor(inflater);
    bool ok = r == LIBDEFLATE_SUCCESS && used == idat_bytes - 6 && got == filtered;
    for (size_t y = 0; ok && y < h; ++y) {
        const unsigned char* src = out + y * (row + 1);
        const unsigned type = *src++;
        unsigned char* dst = out + y * row;
        const unsigned char* up = y ? dst - row : nullptr;
        switch (type) {
        case 0: memmove(dst, src, row); break;
        case 1:
            for (size_t i = 0; i < row; ++i) dst[i] = static_cast<unsigned char>(src[i] + (i >= 4 ? dst[i - 4] : 0));
            break;
        case 2:
            for (size_t i = 0; i < row; ++i) dst[i] = static_cast<unsigned char>(src[i] + (up ? up[i] : 0));
            break;
        case 3:
            for (size_t i = 0; i < row; ++i) {
                const unsigned a = i >= 4 ? dst[i - 4] : 0, b = up ? up[i] : 0;
                dst[i] = static_cast<unsigned char>(src[i] + ((a + b) >> 1));
            }
            break;
        case 4:
            for (size_t i = 0; i < row; ++i) {
                const int a = i >= 4 ? dst[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
                const int pa = abs(b - c), pb = abs(a - c), pc = abs(a + b - 2 * c);
                const int pred = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
                dst[i] = static_cast<unsigned char>(src[i] + pred);
            }
            break;
        default: ok = false;
        }
    }
    if (!ok) {
        delete[] out;
        return false;
    }
    pixels = out;
    return true;
}

bool kxImageSDL::take_png(const void* data, size_t size) {
    unsigned w = 0, h = 0;
    bool ok = take_plain_png(static_cast<const unsigned char*>(data), size, own_pixels, w, h);
    if (!ok) {
        // Every chunk's CRC is checked, so every stored byte is; the zlib stream's own checksum
        // over the inflated rows (a third of the decoding time of a large, well-compressed atlas)
        // adds nothing to that and is left out.
        spng_ctx* ctx = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
        if (!ctx) return false;
        // as libpng: a damaged critical chunk fails, a damaged ancillary one is skipped
        spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
        spng_set_image_limits(ctx, static_cast<uint32_t>(max_texture_size), static_cast<uint32_t>(max_texture_size));
        size_t bytes = 0;
        spng_ihdr header;
        ok = spng_set_png_buffer(ctx, data, size) == 0 && spng_get_ihdr(ctx, &header) == 0 &&
             spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes) == 0 && bytes == 4ULL * header.width * header.height &&
             bytes <= static_cast<size_t>(max_loaded_bytes);
        if (ok) {
            own_pixels = new unsigned char[bytes];
            // the chunks after the image too, up to the end: a damaged IDAT's checksum is read there
            ok = spng_decode_image(ctx, own_pixels, bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0 &&
                 spng_decode_chunks(ctx) == 0;
            w = header.width;
            h = header.height;
        }
        spng_ctx_free(ctx);
    }
    const int iw = static_cast<int>(w), ih = static_cast<int>(h);
    // R, G, B, A bytes in memory order, as take_decoded leaves them
    if (ok) surface = SDL_CreateRGBSurfaceWithFormatFrom(own_pixels, iw, ih, 32, 4 * iw, SDL_PIXELFORMAT_ABGR8888);
    if (!ok || !surface) {
        delete[] own_pixels;
        own_pixels = nullptr;
        return false;
    }
    set_pixel_memory(own_pixels, iw, ih, 4, 4 * iw);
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
        kxDataReport::print("Error kxImageSDL: can't open image %s\n", path);
        return;
    }
    if (!check_image_size(bytes.data(), bytes.size(), path)) return;
    if (!take_any(bytes.data(), bytes.size())) {
        kxDataReport::print("Error kxImageSDL: can't open image %s\n", path);
        return;
    }
    set_source_file(path);
}

void kxImageSDL::load_from_stream(SDL_RWops* stream) {
    free();
    const Decoder decode = stream ? stream_decoder(stream) : nullptr;
    if (!decode || !take_decoded(decode(stream))) kxDataReport::print("Error kxImageSDL: can't decode image data\n");
}

void kxImageSDL::load_from_stream_and_close(SDL_RWops* stream) {
    load_from_stream(stream);
    if (stream) SDL_RWclose(stream);
}

void kxImageSDL::load_from_memory(const void* data, int size) {
    free();
    if (size > 0 && !check_image_size(data, static_cast<size_t>(size), "data")) return;
    if (size <= 0 || !data || !take_any(data, static_cast<size_t>(size)))
        kxDataReport::print("Error kxImageSDL: can't decode image data\n");
}

kxImageSDL::Decoder kxImageSDL::stream_decoder(SDL_RWops* stream) {
    unsigned char head[4096];  // room for a JPEG's frame header after its usual segments
    const Sint64 at = SDL_RWtell(stream);
    const size_t got = SDL_RWread(stream, head, 1, sizeof head);
    // the bytes the image may take: up to the stream's end (what was peeked at when unknown)
    const Sint64 end = SDL_RWsize(stream);
    const size_t total = end > at ? static_cast<size_t>(end - at) : got;
    if (at < 0 || SDL_RWseek(stream, at, RW_SEEK_SET) < 0 || !check_image_size(head, got, "data", total))
        return nullptr;
    unsigned w = 0, h = 0;
    return read_png_size(head, got, w, h) ? IMG_LoadPNG_RW : sdl_image_decoder(head, got);
}

void kxImageSDL::create(int width, int height, int bytes_per_pixel) {
    free();
    // each side on its own first: two sides near 2^31 times 4 bytes leave 64 bits
    const bool sides = width > 0 && height > 0 && bytes_per_pixel >= 1 && bytes_per_pixel <= 4 &&
                       width <= max_image_bytes / bytes_per_pixel && height <= max_image_bytes / bytes_per_pixel;
    const long long bytes = sides ? static_cast<long long>(width) * height * bytes_per_pixel : 0;
    if (!sides || bytes > max_image_bytes) {
        kxDataReport::print("Error kxImageSDL: can't create image %d x %d with %d bytes per pixel\n", width, height,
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
        kxDataReport::print("Error kxImageSDL: can't create image: %s\n", SDL_GetError());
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
    if (result != 0) kxDataReport::print("Error kxImageSDL: can't write image %s\n", path ? path : "");
    return result;
}

int kxImageSDL::save_png_to_stream(SDL_RWops* stream) {
    if (!is_created() || !stream) return -1;
    return IMG_SavePNG_RW(surface, stream, 0);
}
