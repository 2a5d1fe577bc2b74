// Images in memory: pixel operations on 4-byte and 1-byte images, PNG files, and the PNG
// test corpus (every valid file loads as 32-bit RGBA; corrupt ones give one error line).
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <SDL_image.h>
#include <libdeflate.h>
#include <spng.h>

#include "engine/kxImageSDL.h"
#include "foundation/kxPairBox.h"
#include "support/kxTestUtil.h"

namespace {

std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The buffer is seeded with 1, 2, 3, 4 so a call that writes nothing is visible. All four bytes
// are returned even for images with fewer bytes per pixel.
std::vector<unsigned char> pixel(const kxImage& image, int x, int y) {
    unsigned char p[4] = {1, 2, 3, 4};
    image.get_pixel(p, x, y);
    return std::vector<unsigned char>(p, p + 4);
}

using Bytes = std::vector<unsigned char>;

kxPairBox box_at(int x, int y) {
    kxPairBox b;
    b.top_left = kxPair(x, y);
    b.bottom_right = kxPair(x, y);  // only the corner is used
    return b;
}

// A 4 x 3 image at 4 bytes per pixel has a pitch of 4 * 4 = 16 and starts out zeroed.
TEST(Image, FourByteImagePixels) {
    kxImageSDL image;
    image.create(4, 3, 4);
    ASSERT_TRUE(image.is_created());
    EXPECT_EQ(image.get_size(), kxPair(4, 3));
    EXPECT_EQ(image.get_bytes_per_pixel(), 4);
    EXPECT_EQ(image.get_pitch(), 16);
    EXPECT_EQ(pixel(image, 3, 2), (Bytes{0, 0, 0, 0}));
    const unsigned char red[4] = {255, 0, 0, 255};
    const unsigned char blue[4] = {0, 0, 255, 128};
    image.fill(red);
    image.set_pixel(blue, 1, 2);
    EXPECT_EQ(pixel(image, 1, 2), (Bytes{0, 0, 255, 128}));
    EXPECT_EQ(pixel(image, 0, 0), (Bytes{255, 0, 0, 255}));
    // R, G, B, A bytes in memory at (x + y * width) * 4
    EXPECT_EQ(image.get_pixels()[(1 + 2 * 4) * 4 + 2], 255);
    // outside the image: nothing read, nothing written
    for (kxPair p : {kxPair(-1, 0), kxPair(4, 0), kxPair(0, 3), kxPair(INT_MIN, INT_MAX)}) {
        // Every out-of-range position, INT_MIN and INT_MAX included, is refused: set_pixel writes
        // nothing, and get_pixel returns false and leaves the buffer untouched.
        image.set_pixel(blue, p.x, p.y);
        unsigned char out[4] = {9, 9, 9, 9};
        EXPECT_FALSE(image.get_pixel(out, p.x, p.y));
        EXPECT_EQ(out[0], 9);
    }
}

// A 1-byte image has a pitch equal to its width (5), so pixel (4, 1) sits at 4 + 1 * 5 = 9 and the
// last byte at 14. Reading such a pixel gives the stored byte first, with 255 in the other three.
TEST(Image, OneByteImageRowsAreUnpadded) {
    kxImageSDL image;
    image.create(5, 3, 1);
    ASSERT_TRUE(image.is_created());
    EXPECT_EQ(image.get_pitch(), 5);
    const unsigned char seven = 7, nine = 9;
    image.fill(&seven);
    image.set_pixel(&nine, 4, 1);
    EXPECT_EQ(image.get_pixels()[4 + 1 * 5], 9);
    EXPECT_EQ(image.get_pixels()[14], 7);
    EXPECT_EQ(pixel(image, 4, 1), (Bytes{9, 255, 255, 255}));

    kxImageSDL canvas;
    canvas.create(8, 8, 4);
    // Drawing a 1-byte image onto a 4-byte canvas copies that widened form: source (4, 1) lands at
    // (2 + 4, 3 + 1) = (6, 4), and canvas pixels outside the drawn area stay zero.
    canvas.draw_image(image, kxPair(2, 3));
    EXPECT_EQ(pixel(canvas, 6, 4), (Bytes{9, 255, 255, 255}));
    EXPECT_EQ(pixel(canvas, 1, 3), (Bytes{0, 0, 0, 0}));
}

// Three stored bytes come back as given, with 255 as the fourth.
TEST(Image, ThreeBytePixelReadsWithOpaqueFourthByte) {
    kxImageSDL image;
    image.create(2, 2, 3);
    const unsigned char c[3] = {10, 20, 30};
    image.set_pixel(c, 1, 1);
    EXPECT_EQ(pixel(image, 1, 1), (Bytes{10, 20, 30, 255}));
}

// Drawn at (6, -2), the 4 x 4 source covers canvas columns 6 to 7 and rows 0 to 1, a 2 x 2 corner,
// so exactly 4 pixels turn white. The last three calls have no check after them: they only
// exercise clipping at the extreme offsets and just past the right edge.
TEST(Image, DrawImageIsClipped) {
    kxImageSDL source, target;
    source.create(4, 4, 4);
    target.create(8, 8, 4);
    const unsigned char white[4] = {255, 255, 255, 255};
    source.fill(white);
    target.draw_image(source, kxPair(6, -2));  // only a 2 x 2 corner lands inside
    int written = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) written += pixel(target, x, y)[0] == 255;
    EXPECT_EQ(written, 4);
    EXPECT_EQ(pixel(target, 7, 1)[0], 255);
    target.draw_image(source, kxPair(INT_MIN, INT_MAX));
    target.draw_image(source, kxPair(INT_MAX, INT_MIN));
    target.draw_image(source, kxPair(8, 0));
}

// copy_rect fills the destination from the source, starting at the box's corner and clipped to the
// source. From x = 54 only columns 54 to 63 exist, so destination columns 0 to 9 receive them and
// columns 10 to 31 stay 0.
TEST(Image, CopyRectClipsToThisImage) {
    kxImageSDL source, dest;
    source.create(64, 4, 4);
    for (int x = 0; x < 64; ++x) {
        const unsigned char c[4] = {static_cast<unsigned char>(x), 1, 1, 255};
        for (int y = 0; y < 4; ++y) source.set_pixel(c, x, y);
    }
    // The 1-byte destination keeps the first byte of each source pixel, which here is x itself.
    dest.create(32, 2, 1);
    source.copy_rect(dest, box_at(54, 1));  // 10 pixels left of the right edge
    EXPECT_EQ(pixel(dest, 0, 0)[0], 54);
    EXPECT_EQ(pixel(dest, 9, 1)[0], 63);
    EXPECT_EQ(pixel(dest, 10, 0)[0], 0);
    EXPECT_EQ(pixel(dest, 31, 1)[0], 0);

    kxImageSDL untouched;
    untouched.create(4, 4, 4);
    // A corner at or past the source's right or bottom edge copies nothing.
    for (kxPair corner : {kxPair(64, 0), kxPair(0, 4), kxPair(100, 100)}) {
        source.copy_rect(untouched, box_at(corner.x, corner.y));
        EXPECT_EQ(pixel(untouched, 0, 0), (Bytes{0, 0, 0, 0}));
    }
    // A corner at (-2, -1) shifts the copy: destination (2, 1) receives source (0, 0), which is
    // {0, 1, 1, 255}. Destination (0, 0) maps outside the source and stays zero.
    source.copy_rect(untouched, box_at(-2, -1));  // a corner above and left of the image
    EXPECT_EQ(pixel(untouched, 0, 0), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(pixel(untouched, 2, 1), (Bytes{0, 1, 1, 255}));
}

// free can be called twice and resets size, depth and pixel pointer. release frees the pixels and
// also marks the image free for its pool again.
TEST(Image, FreeTwiceAndRelease) {
    kxImageSDL image;
    EXPECT_TRUE(image.is_free());
    image.create(2, 2, 4);
    image.set_used();
    image.free();
    image.free();
    EXPECT_FALSE(image.is_created());
    EXPECT_EQ(image.get_size(), kxPair(0, 0));
    EXPECT_EQ(image.get_bytes_per_pixel(), 0);
    EXPECT_EQ(image.get_pixels(), nullptr);
    image.create(2, 2, 4);
    image.release();
    EXPECT_TRUE(image.is_free());
    EXPECT_FALSE(image.is_created());
}

// Each refusal prints one line and creates nothing: a zero side, 5 bytes per pixel, a negative
// side, and sizes too large, such as 100000 x 100000 x 4 = 40,000,000,000 bytes.
TEST(Image, CreateRefusesBadSizes) {
    kxImageSDL image;
    testing::internal::CaptureStdout();
    image.create(4, 0, 4);
    image.create(4, 4, 5);
    image.create(-1, 4, 4);
    image.create(100000, 100000, 4);
    // sides whose product with the bytes per pixel leaves 64 bits
    image.create(2147483647, 2147483647, 4);
    EXPECT_EQ(captured(),
              "Error kxImageSDL: can't create image 4 x 0 with 4 bytes per pixel\n"
              "Error kxImageSDL: can't create image 4 x 4 with 5 bytes per pixel\n"
              "Error kxImageSDL: can't create image -1 x 4 with 4 bytes per pixel\n"
              "Error kxImageSDL: can't create image 100000 x 100000 with 4 bytes per pixel\n"
              "Error kxImageSDL: can't create image 2147483647 x 2147483647 with 4 bytes per pixel\n");
    EXPECT_FALSE(image.is_created());
}

TEST(Image, PngFileRoundTrip) {
    kxtest::TempDir dir;
    kxImageSDL image, back, grey;
    // save_png on an image with no pixels returns 0 but leaves the file empty or absent.
    EXPECT_EQ(image.save_png(dir.file("none.png").c_str()), 0);  // no pixels: nothing written
    EXPECT_FALSE(kxtest::read_file(dir.file("none.png")).size() > 0);

    image.create(3, 2, 4);
    const unsigned char c[4] = {12, 34, 56, 78};
    image.set_pixel(c, 2, 1);
    ASSERT_EQ(image.save_png(dir.file("a.png").c_str()), 0);
    back.load(dir.file("a.png").c_str());
    ASSERT_TRUE(back.is_created());
    EXPECT_EQ(back.get_size(), kxPair(3, 2));
    EXPECT_EQ(pixel(back, 2, 1), (Bytes{12, 34, 56, 78}));

    // a 1-byte image is stored as grey levels and comes back as RGBA
    image.create(3, 1, 1);
    const unsigned char v = 200;
    image.set_pixel(&v, 1, 0);
    ASSERT_EQ(image.save_png(dir.file("g.png").c_str()), 0);
    grey.load(dir.file("g.png").c_str());
    EXPECT_EQ(grey.get_bytes_per_pixel(), 4);
    EXPECT_EQ(pixel(grey, 1, 0), (Bytes{200, 200, 200, 255}));

    testing::internal::CaptureStdout();
    const std::string missing = dir.file("missing.png");
    // A missing file prints one line with its path. The picture that back held before is gone
    // afterwards.
    back.load(missing.c_str());
    EXPECT_EQ(captured(), "Error kxImageSDL: can't open image " + missing + "\n");
    EXPECT_FALSE(back.is_created());
}

// Lists the .png names in the corpus folder, sorted so results come in a stable order. A missing
// folder gives an empty list.
std::vector<std::string> corpus_files() {
    std::vector<std::string> names;
    const std::string folder = kxtest::corpora_dir() + "/pngsuite";
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        // Requiring more than 4 characters rules out a bare ".png", and the suffix test skips "."
        // and "..".
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0) names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Names starting with 'x' are treated as the corrupt files, and 14 of them are expected: each must
// print exactly the open error and leave no image. Every other file must load silently at 4 bytes
// per pixel with a pitch of at least width * 4.
TEST(ImageCorpus, ValidFilesLoadAsRgbaAndCorruptOnesGiveOneLine) {
    KX_SKIP_WITHOUT_CORPUS("pngsuite");
    const std::vector<std::string> names = corpus_files();
    ASSERT_GT(names.size(), 150u) << "no PNG corpus under " << kxtest::corpora_dir();
    const std::string folder = kxtest::corpora_dir() + "/pngsuite/";
    int valid = 0, corrupt = 0;
    for (const std::string& n : names) {
        kxImageSDL image;
        const std::string path = folder + n;
        testing::internal::CaptureStdout();
        image.load(path.c_str());
        const std::string out = captured();
        if (n[0] == 'x') {
            ++corrupt;
            EXPECT_EQ(out, "Error kxImageSDL: can't open image " + path + "\n") << n;
            EXPECT_FALSE(image.is_created()) << n;
            continue;
        }
        ++valid;
        EXPECT_EQ(out, "") << n;
        ASSERT_TRUE(image.is_created()) << n;
        EXPECT_EQ(image.get_bytes_per_pixel(), 4) << n;
        EXPECT_GT(image.get_size().x, 0) << n;
        EXPECT_GE(image.get_pitch(), image.get_size().x * 4) << n;
        image.free();
    }
    EXPECT_EQ(corrupt, 14);
    EXPECT_GT(valid, 140);
}

// Reads the whole picture as RGBA bytes.
Bytes load_pixels(const std::string& path, kxPair& size) {
    // Going through get_pixel leaves out any row padding, so two pictures compare equal whatever
    // their pitch.
    kxImageSDL image;
    image.load(path.c_str());
    size = image.get_size();
    Bytes all;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const Bytes p = pixel(image, x, y);
            all.insert(all.end(), p.begin(), p.end());
        }
    return all;
}

// For each kind, the basn file and the basi file must decode to the same size and the same RGBA
// bytes.
TEST(ImageCorpus, InterlacedAndPlainFilesGiveTheSamePixels) {
    KX_SKIP_WITHOUT_CORPUS("pngsuite");
    const std::string folder = kxtest::corpora_dir() + "/pngsuite/";
    // grey, RGB, palette, grey+alpha, RGBA at several depths
    for (const char* kind : {"0g01", "0g08", "0g16", "2c08", "2c16", "3p01", "3p08", "4a08", "4a16", "6a08", "6a16"}) {
        kxPair a, b;
        const Bytes plain = load_pixels(folder + "basn" + kind + ".png", a);
        const Bytes interlaced = load_pixels(folder + "basi" + kind + ".png", b);
        EXPECT_EQ(a, b) << kind;
        EXPECT_FALSE(plain.empty()) << kind;
        // plain == interlaced is used instead of EXPECT_EQ so a mismatch prints one line rather
        // than both full pixel arrays.
        EXPECT_TRUE(plain == interlaced) << kind;
    }
}

// Grey PNGs with a transparent grey level (tRNS): SDL_image gave them coloured, opaque pixels
// (a 16-bit colour-keyed surface); they decode as grey, alpha 0 on the key and 255 elsewhere.
bool is_grey_with_key(const std::string& n) { return n == "tbbn0g04.png" || n == "tbwn0g16.png"; }

// PNG files and data decode with libspng; every valid file gives, from a file and from
// memory, the very pixels SDL_image gives (converted to R, G, B, A bytes as the loader did),
// but for the grey files with a transparent level, which SDL_image got wrong.
TEST(ImageCorpus, PngDecodingGivesTheSamePixelsAsSdlImage) {
    KX_SKIP_WITHOUT_CORPUS("pngsuite");
    const std::string folder = kxtest::corpora_dir() + "/pngsuite/";
    int compared = 0;
    for (const std::string& n : corpus_files()) {
        if (n[0] == 'x' || is_grey_with_key(n)) continue;
        const std::string path = folder + n;
        SDL_Surface* decoded = IMG_Load(path.c_str());
        ASSERT_NE(decoded, nullptr) << n;
        // ABGR8888 is a packed 32-bit format whose bytes run R, G, B, A in memory on a
        // little-endian machine, which matches the loader's byte order.
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(decoded);
        ASSERT_NE(expected, nullptr) << n;
        const std::string bytes = kxtest::read_file(path);
        kxImageSDL from_file, from_memory;
        from_file.load(path.c_str());
        // The same bytes also go through load_from_memory, so the file path and the memory path
        // are both checked against one reference.
        from_memory.load_from_memory(bytes.data(), static_cast<int>(bytes.size()));
        for (kxImageSDL* image : {&from_file, &from_memory}) {
            ASSERT_TRUE(image->is_created()) << n;
            ASSERT_EQ(image->get_size(), kxPair(expected->w, expected->h)) << n;
            bool same = true;
            for (int y = 0; y < expected->h; ++y) {
                const unsigned char* want = static_cast<const unsigned char*>(expected->pixels) + y * expected->pitch;
                const unsigned char* got = image->get_pixels() + y * image->get_pitch();
                // Only the 4 * width pixel bytes of each row are compared, each side stepping by
                // its own pitch, so padding never counts.
                same = same && std::equal(want, want + 4 * expected->w, got);
            }
            EXPECT_TRUE(same) << n;
        }
        SDL_FreeSurface(expected);
        ++compared;
    }
    EXPECT_GT(compared, 140);
}

// Both keyed grey files must decode with R = G = B in every pixel and alpha only ever 0 or 255,
// with at least one of each.
TEST(ImageCorpus, GreyPngsWithATransparentLevelStayGrey) {
    KX_SKIP_WITHOUT_CORPUS("pngsuite");
    const std::string folder = kxtest::corpora_dir() + "/pngsuite/";
    for (const char* n : {"tbbn0g04.png", "tbwn0g16.png"}) {
        ASSERT_TRUE(is_grey_with_key(n));
        kxPair size;
        const Bytes all = load_pixels(folder + n, size);
        // The byte count proves that load_pixels collected every pixel of the reported size.
        ASSERT_EQ(all.size(), static_cast<size_t>(size.x * size.y * 4)) << n;
        int grey = 0, transparent = 0, opaque = 0;
        for (size_t i = 0; i < all.size(); i += 4) {
            grey += all[i] == all[i + 1] && all[i] == all[i + 2];
            transparent += all[i + 3] == 0;
            opaque += all[i + 3] == 255;
        }
        EXPECT_EQ(grey, size.x * size.y) << n;
        EXPECT_EQ(transparent + opaque, size.x * size.y) << n;
        EXPECT_GT(transparent, 0) << n;
        EXPECT_GT(opaque, 0) << n;
    }
}

// The RGB file has no alpha, so every alpha byte must be 255. The palette file's transparency must
// give at least one pixel with alpha 0.
TEST(ImageCorpus, OpaqueRgbGetsFullAlphaAndPaletteTransparencyBecomesAlpha) {
    KX_SKIP_WITHOUT_CORPUS("pngsuite");
    const std::string folder = kxtest::corpora_dir() + "/pngsuite/";
    kxPair size;
    const Bytes rgb = load_pixels(folder + "basn2c08.png", size);
    ASSERT_EQ(rgb.size(), static_cast<size_t>(size.x * size.y * 4));
    bool all_opaque = true;
    for (size_t i = 3; i < rgb.size(); i += 4) all_opaque = all_opaque && rgb[i] == 255;
    EXPECT_TRUE(all_opaque);

    const Bytes palette = load_pixels(folder + "tbbn3p08.png", size);
    int transparent = 0;
    for (size_t i = 3; i < palette.size(); i += 4) transparent += palette[i] == 0;
    EXPECT_GT(transparent, 0);
}

// ---- 8-bit RGBA PNGs: inflated in one piece, or by libspng when anything is unusual ----

void put_be32(std::string& s, unsigned v) {
    // Appends v as four bytes, most significant first, which is how PNG stores lengths and CRCs.
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 255));
}

// A PNG chunk: the data length, then the type and data, then a CRC-32 over the type and data only.
void put_chunk(std::string& png, const char* kind, const std::string& data) {
    put_be32(png, static_cast<unsigned>(data.size()));
    const std::string body = kind + data;
    png += body;
    put_be32(png, libdeflate_crc32(0, body.data(), body.size()));
}

// A w x h RGBA picture of varied pixels, row y written with filter filters[y % n], its zlib
// stream cut into IDATs of idat_size bytes.
std::string rgba_png(int w, int h, const std::vector<int>& filters, size_t idat_size, Bytes* pixels = nullptr) {
    // Pixel bytes come from a fixed formula, so the picture is the same on every run and can be
    // handed back through pixels as the expected result.
    Bytes px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>((i * 7919u) % 251u ^ (i / 4 % 3 ? 0 : 200));
    if (pixels) *pixels = px;
    const size_t row = 4u * w;
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // Filter types cycle through the list by row. A type above 4 is written with prediction 0,
        // the same as filter 0.
        const int f = filters[y % filters.size()];
        raw.push_back(static_cast<char>(f));
        const unsigned char* cur = &px[y * row];
        const unsigned char* up = y ? cur - row : nullptr;
        for (size_t i = 0; i < row; ++i) {
            // a is the byte one pixel to the left, b the byte above and c the byte above-left,
            // each 0 outside the picture. pred holds the None, Sub, Up, Average and Paeth
            // predictions, and the row stores the byte minus its prediction, wrapped to 8 bits.
            // For example, Average with a = 10 and b = 21 predicts 15.
            const int a = i >= 4 ? cur[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            // Paeth picks whichever of a, b and c is nearest to a + b - c, with ties going first
            // to a and then to b. For example, a = 10, b = 20, c = 15 gives pa = 5, pb = 5, pc =
            // 0, so c wins.
            const int pred[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : (pb <= pc ? b : c)};
            raw.push_back(static_cast<char>(cur[i] - pred[f > 4 ? 0 : f]));
        }
    }
    // The filtered rows are compressed as one zlib stream at level 6 into a buffer sized by the
    // bound, then trimmed to the bytes actually written.
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    std::string z(libdeflate_zlib_compress_bound(c, raw.size()), '\0');
    z.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), &z[0], z.size()));
    libdeflate_free_compressor(c);
    // After the PNG signature, IHDR holds width and height, then five bytes per the PNG standard:
    // bit depth 8, colour type 6 (RGBA), compression 0, filter 0 and no interlace.
    std::string png("\x89PNG\r\n\x1a\n", 8), ihdr;
    put_be32(ihdr, static_cast<unsigned>(w));
    put_be32(ihdr, static_cast<unsigned>(h));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    put_chunk(png, "IHDR", ihdr);
    // The zlib stream is cut into IDAT chunks of idat_size bytes, with the last chunk holding the
    // rest, so a large idat_size gives a single IDAT.
    for (size_t at = 0; at < z.size(); at += idat_size) put_chunk(png, "IDAT", z.substr(at, idat_size));
    put_chunk(png, "IEND", "");
    return png;
}

// What libspng alone makes of the data, as the loader asks it: the pixels, or false.
bool spng_pixels(const std::string& png, Bytes& out) {
    // libspng is set up as the loader sets it: the Adler-32 check is skipped, a CRC error in a
    // critical chunk is an error, and an ancillary chunk with a bad CRC is discarded.
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
    spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    size_t bytes = 0;
    bool ok = spng_set_png_buffer(ctx, png.data(), png.size()) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes) == 0;
    if (ok) {
        out.assign(bytes, 0);
        // tRNS transparency is decoded into alpha. spng_decode_chunks then reads the chunks after
        // the image data, so damage there also fails.
        ok = spng_decode_image(ctx, out.data(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0 &&
             spng_decode_chunks(ctx) == 0;
    }
    spng_ctx_free(ctx);
    return ok;
}

// Each case builds a file with known pixels and checks that libspng recovers them exactly. The
// loader must then give the same bytes with a pitch of exactly 4 * width. The 64 x 40 case cuts
// the stream into 97-byte IDATs so the data crosses many chunk boundaries, and the 300 x 3 case
// has long rows.
TEST(ImagePng, RgbaFilesGiveLibspngsPixelsWithEveryFilter) {
    const struct {
        int w, h;
        std::vector<int> filters;
        size_t idat;
    } cases[] = {
        {1, 1, {0}, 1 << 20},          {5, 4, {1}, 1 << 20},         {5, 4, {2}, 1 << 20},
        {5, 4, {3}, 1 << 20},          {5, 4, {4}, 1 << 20},         {33, 17, {4, 3, 2, 1, 0}, 1 << 20},
        {64, 40, {0, 1, 2, 3, 4}, 97}, {300, 3, {3, 4}, 1 << 20},
    };
    for (const auto& c : cases) {
        Bytes want, spng;
        const std::string png = rgba_png(c.w, c.h, c.filters, c.idat, &want);
        ASSERT_TRUE(spng_pixels(png, spng)) << c.w << "x" << c.h;
        ASSERT_EQ(spng, want) << c.w << "x" << c.h;
        kxImageSDL image;
        image.load_from_memory(png.data(), static_cast<int>(png.size()));
        ASSERT_TRUE(image.is_created()) << c.w << "x" << c.h;
        ASSERT_EQ(image.get_size(), kxPair(c.w, c.h));
        ASSERT_EQ(image.get_pitch(), 4 * c.w);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), image.get_pixels())) << c.w << "x" << c.h;
    }
}

// The chunk at offset at with its CRC made right again.
std::string mend_crc(std::string png, size_t at) {
    // Reads the chunk's data length big-endian, recomputes the CRC over the type and data (len + 4
    // bytes from at + 4) and writes it over the four bytes after the data, so only the intended
    // damage is left.
    const size_t len = (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
                       (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    std::string crc;
    put_be32(crc, libdeflate_crc32(0, png.data() + at + 4, len + 4));
    png.replace(at + 8 + len, 4, crc);
    return png;
}

// Damaged or unusual RGBA files: refused with the loader's line where libspng refuses them, the
// same pixels where it decodes them.
TEST(ImagePng, DamagedRgbaFilesAreRefusedAsLibspngRefusesThem) {
    const std::string good = rgba_png(24, 9, {0, 1, 2, 3, 4}, 64);
    // Each offset points at a chunk's length field, 4 bytes before its type. IHDR comes right
    // after the 8-byte signature.
    const size_t ihdr = 8, idat = good.find("IDAT") - 4, iend = good.rfind("IEND") - 4;
    // Returns a copy of the good file with the given bits of one byte inverted.
    auto flip = [&](size_t at, unsigned char bits) {
        std::string s = good;
        s[at] = static_cast<char>(s[at] ^ bits);
        return s;
    };
    // a zlib header of a 16 KiB window, its check bits right
    std::string small_window = good;
    // 0x68 is a zlib CMF byte with method 8 and a window of 2^(6 + 8) = 16 KiB. 0x6800 % 31 = 26,
    // so the flag byte becomes 5, making CMF * 256 + FLG a multiple of 31 as the zlib header check
    // requires.
    small_window[idat + 8] = 0x68;
    small_window[idat + 9] = static_cast<char>(31 - (0x6800 % 31));
    // Offsets count from a chunk's start. IHDR's CRC follows 4 length, 4 type and 13 data bytes,
    // so it sits at +21, and bit depth, compression and interlace are at +16, +18 and +20. IDAT
    // data starts at +8. Every full IDAT here is 12 + 64 = 76 bytes, so the Adler-32 case finds
    // the last IDAT by stepping back from IEND by that remainder, and iend - 5 is the final data
    // byte, the last byte of the checksum.
    std::vector<std::pair<const char*, std::string>> cases = {
        {"IHDR's CRC", flip(ihdr + 21, 1)},
        {"first IDAT's CRC", flip(idat + 8 + 64, 1)},
        {"a byte inside the deflate data", mend_crc(flip(idat + 14, 0x10), idat)},
        {"zlib header", mend_crc(flip(idat + 8, 0x80), idat)},
        {"Adler-32 (skipped)", mend_crc(flip(iend - 5, 0xff), iend - 12 - (iend - 12 - idat) % 76)},
        {"cut before IEND", good.substr(0, iend)},
        {"bytes after IEND", good + "xyz"},
        {"bit depth 16", mend_crc(flip(ihdr + 16, 24), ihdr)},
        {"interlaced", mend_crc(flip(ihdr + 20, 1), ihdr)},
        {"compression method 1", mend_crc(flip(ihdr + 18, 1), ihdr)},
        {"a 16 KiB window", mend_crc(small_window, idat)},
        {"an unknown critical chunk", good.substr(0, iend) + [] {
             std::string c;
             put_chunk(c, "ABCD", "x");
             return c;
         }() + good.substr(iend)},
    };
    // one IDAT whose zlib data has bytes between the deflate stream and its checksum
    std::string single = rgba_png(24, 9, {0, 1, 2, 3, 4}, 1 << 20);
    const size_t one = single.find("IDAT") - 4;
    // The IDAT's data length is the distance from its start to IEND, less 12 bytes of length, type
    // and CRC.
    const size_t one_len = single.rfind("IEND") - 4 - 12 - one;
    single.insert(one + 8 + one_len - 4, "abc");
    std::string len;
    put_be32(len, static_cast<unsigned>(one_len + 3));
    single.replace(one, 4, len);
    cases.emplace_back("bytes after the deflate stream", mend_crc(single, one));
    int refused = 0;
    // The loader must agree with libspng case by case: where libspng decodes, the same pixels and
    // no output; where it refuses, one decode-error line and no image.
    for (const auto& [name, png] : cases) {
        Bytes want;
        const bool decodes = spng_pixels(png, want);
        refused += !decodes;
        kxImageSDL image;
        testing::internal::CaptureStdout();
        image.load_from_memory(png.data(), static_cast<int>(png.size()));
        const std::string out = captured();
        ASSERT_EQ(image.is_created(), decodes) << name;
        if (decodes) {
            EXPECT_EQ(out, "") << name;
            ASSERT_EQ(want.size(), 24u * 9 * 4) << name;
            EXPECT_TRUE(std::equal(want.begin(), want.end(), image.get_pixels())) << name;
        } else {
            EXPECT_EQ(out, "Error kxImageSDL: can't decode image data\n") << name;
        }
    }
    // most are refused, but not all
    EXPECT_GT(refused, 5);
    EXPECT_LT(refused, static_cast<int>(cases.size()));
}

}  // namespace
