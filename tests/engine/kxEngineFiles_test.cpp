// The engine's file readers and writers: the file checks before reading, PNG sizes judged from
// the header before decoding (files and caches), caches that embed the authored PNG file, and
// writes that keep the old file when they fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/BaseResources.h"
#include "engine/kxBinaryFileSDL.h"
#include "engine/kxImageSDL.h"
#include "engine/kxSoundSDL.h"
#include "foundation/kxFileCheck.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "support/kxUnreadablePaths.h"

namespace {

using kxtest::EMPTY;
using kxtest::OVER_CAP;
using kxtest::PathKind;

// ---- PNG bytes made by hand ----

unsigned crc32_of(const std::string& bytes) {
    // The standard reflected CRC-32 table with polynomial 0xEDB88320, the CRC that PNG chunks
    // carry.
    unsigned table[256];
    for (unsigned n = 0; n < 256; ++n) {
        unsigned c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    // Starting from all ones and inverting at the end gives the PNG CRC over the chunk's type and
    // data.
    unsigned c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Big-endian, as PNG stores chunk lengths, CRCs and image sides.
std::string be32(unsigned v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    // The length counts the data only; the CRC covers the type and the data, not the length.
    return be32(static_cast<unsigned>(data.size())) + type + data + be32(crc32_of(type + data));
}

const std::string png_signature = "\x89PNG\r\n\x1a\n";

// A PNG of that size with a valid IHDR (8-bit RGBA) and a small IDAT: the first row's bytes
// in one stored deflate block; the decoder would need far more.
std::string png_header_of_size(unsigned w, unsigned h) {
    // The 13 IHDR bytes: width and height, bit depth 8, colour type 6 (RGBA), then compression,
    // filter and interlace set to 0.
    const std::string ihdr = be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string raw(64, '\0');
    // A zlib header followed by one stored deflate block header: length 64 and its one's
    // complement, both little-endian, then the 64 bytes. The IDAT chunk's data comes to 2 + 1 + 4
    // + 64 = 71 bytes.
    std::string zlib = std::string("\x78\x01", 2) + '\x00' + char(raw.size()) + '\x00' + char(~raw.size()) + '\xff' + raw;
    // The whole file is 8 + 25 + 83 + 12 = 128 bytes, whatever w and h are. That is the "128
    // bytes" in the later messages.
    return png_signature + chunk("IHDR", ihdr) + chunk("IDAT", zlib) + chunk("IEND", "");
}

// The PNG with an ancillary text chunk after IHDR: a file no encoder of ours writes.
std::string with_text_chunk(const std::string& png) {
    // 8 signature bytes plus the 12 + 13 bytes of the IHDR chunk: the point right after IHDR.
    const size_t after_ihdr = 8 + 12 + 13;
    // Keyword, NUL separator, text: 11 bytes. The explicit length is needed because the literal
    // holds a NUL.
    return png.substr(0, after_ihdr) + chunk("tEXt", std::string("Author\0hand", 11)) + png.substr(after_ihdr);
}

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

class EngineFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.init();
        // The largest texture side is a static setting. Setting it at the start and at the end of
        // each test keeps a changed value from reaching other tests.
        kxImageSDL::set_max_texture_size(16384);
    }
    void TearDown() override { kxImageSDL::set_max_texture_size(16384); }

    kxFakeEngine engine;
    kxtest::TempDir dir;
};

}  // namespace

TEST_F(EngineFilesTest, ReadersRefuseWhatIsNoRegularFileWithinItsCap) {
    auto resources = std::make_unique<BaseResources>();
    kxImageSDL image;
    kxSoundSDL sound;
    kxBinaryFileSDL cache;
    // Each reader gives its file name, its size cap, a read whose true result means success, its
    // own failure line, what an empty file prints (if compared) and whether an empty file counts
    // as read.
    const struct {
        const char* name;
        const char* file_name;
        long long cap;
        std::function<bool(const std::string&)> read;  // true: the reader's success path
        std::string (*failure_line)(const std::string&);
        const char* empty_output;  // what an empty regular file prints (null: not compared)
        bool empty_reads;
    } readers[] = {
        {"binary cache", "cache.bin", kxFileCheck::binary_cap,
         [&](const std::string& p) {
             // Closing at once leaves the cache closed for the next path.
             const bool ok = cache.open_read(p.c_str());
             cache.close();
             return ok;
         },
         [](const std::string& p) { return "error, cant read : " + p + "\n"; }, "", true},
        {"image", "picture.png", kxFileCheck::binary_cap,
         [&](const std::string& p) {
             image.load(p.c_str());
             return image.is_created();
         },
         [](const std::string& p) { return "Error kxImageSDL: can't open image " + p + "\n"; }, nullptr, false},
        {"shader file", "basic.shader", kxFileCheck::text_cap,
          [&](const std::string& p) {
             resources->read_shader_file(p.c_str());  // judged by its lines
             return true;
         },
         [](const std::string& p) { return "ERROR BaseResources: Can't read shader file: " + p + "\n"; }, "", true},
        {"sound", "click.wav", kxFileCheck::binary_cap,
         [&](const std::string& p) {
             sound.load(p.c_str());
             return sound.get_chunk() != nullptr;
         },
         [](const std::string& p) { return "Mix_LoadWAV: Couldn't open " + p + "\n"; }, nullptr, false},
    };
    // Every reader meets every path kind, each in its own folder so the paths never collide.
    for (const auto& r : readers) {
        for (PathKind kind : kxtest::path_kinds) {
            SCOPED_TRACE(std::string(r.name) + ", " + kxtest::path_kind_names[kind]);
            kxtest::TempDir case_dir;
            const std::string path = case_dir.file(r.file_name);
            // The cap is passed so that the over-cap kind ends up larger than this reader's own
            // cap.
            ASSERT_TRUE(kxtest::make_path(kind, path, r.cap));
            bool ok = false;
            const std::string out = kxtest::capture_stdout([&] { ok = r.read(path); });
            // An empty regular file passes the file check, so no "regular file" line appears. The
            // cache and shader readers accept it; the image and sound readers fail, and their
            // output is not compared.
            if (kind == EMPTY) {
                if (r.empty_output) {
                    EXPECT_EQ(out, r.empty_output);
                }
                EXPECT_FALSE(contains(out, "regular file"));
                EXPECT_EQ(ok, r.empty_reads);
                continue;
            }
            // The file check's line comes first and the reader's own failure line follows. For an
            // image over its cap that is "<path> is larger than <cap> bytes", then "Error
            // kxImageSDL: can't open image <path>".
            const std::string why = kind == OVER_CAP ? " is larger than " + std::to_string(r.cap) + " bytes\n"
                                                     : std::string(" is not a regular file\n");
            EXPECT_EQ(out, path + why + r.failure_line(path));
            // The shader reader's lambda always returns true, so for it failure shows only in the
            // output and in the shader count checked at the end.
            if (std::string(r.name) != "shader file") {
                EXPECT_FALSE(ok);
            }
        }
    }
    // None of the bad paths added a shader.
    EXPECT_EQ(resources->get_shader_count(), 0);
}

TEST_F(EngineFilesTest, PngSizeFromTheHeaderAgainstTheImageAndTextureLimits) {
    const struct {
        unsigned w, h;
        int max_side;
        bool allowed;
    } cases[] = {
        {8192, 1024, 16384, true},    // exactly 32 MiB of RGBA; a larger GL limit is held to 8192
        {8192, 1025, 16384, false},   {1025, 8192, 16384, false},
        {8193, 1, 16384, false},      {1, 8193, 16384, false},
        {30000, 30000, 16384, false}, {30000, 30000, 32768, false},
        {4096, 1, 4096, true},        {4097, 1, 4096, false},  // a smaller GL limit holds
        {0xFFFFFFFFu, 0xFFFFFFFFu, 16384, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + ", side " + std::to_string(c.max_side));
        kxImageSDL::set_max_texture_size(c.max_side);
        const std::string png = png_header_of_size(c.w, c.h);
        bool allowed = false;
        // as if the file were large enough to hold its picture
        const std::string out = kxtest::capture_stdout(
            [&] { allowed = kxImageSDL::check_image_size(png.data(), png.size(), "x", size_t(1) << 30); });
        EXPECT_EQ(allowed, c.allowed);
        // A refusal always prints a line; an accepted size prints nothing.
        EXPECT_EQ(out.empty(), c.allowed);
    }
    // what does not start like a PNG is left to the decoder
    EXPECT_TRUE(kxImageSDL::check_image_size("BM", 2, "x"));
    // A bare signature with no IHDR behind it also passes and is left to the decoder.
    EXPECT_TRUE(kxImageSDL::check_image_size(png_signature.data(), png_signature.size(), "x"));
}

// Headers of the other formats the decoder takes, with their sides where each format keeps them.
static std::string bmp_header(int w, int h) {
    // 26 bytes: "BM", the info header size 40 at offset 14, the width at 18 and the height at 22,
    // both little-endian. A negative height is stored as its two's-complement bytes.
    std::string b(26, '\0');
    b[0] = 'B', b[1] = 'M', b[14] = 40;
    for (int i = 0; i < 4; ++i) b[18 + i] = char((unsigned(w) >> (8 * i)) & 0xFF), b[22 + i] = char((unsigned(h) >> (8 * i)) & 0xFF);
    return b;
}
static std::string jpeg_header(unsigned w, unsigned h, bool with_frame) {
    // start, an APP0 segment of 16 bytes, then a baseline frame header
    std::string j = {char(0xFF), char(0xD8), char(0xFF), char(0xE0), 0, 16};
    j += std::string(14, 'j');
    // A baseline frame marker with length 17 and precision 8, then the height and width, each
    // big-endian in 16 bits.
    if (with_frame) j += {char(0xFF), char(0xC0), 0, 17, 8, char(h >> 8), char(h & 0xFF), char(w >> 8), char(w & 0xFF)};
    return j;
}

TEST_F(EngineFilesTest, OtherFormatsAreCheckedFromTheirHeadersToo) {
    kxImageSDL::set_max_texture_size(16384);
    // GIF keeps its sides as 16-bit little-endian values after the six-byte signature. QOI keeps
    // 32-bit big-endian sides, so 00 01 00 00 is 65536.
    const std::string gif_big = std::string("GIF89a") + char(0xFF) + char(0xFF) + char(0xFF) + char(0xFF);
    const std::string gif_small = std::string("GIF87a") + char(16) + char(0) + char(8) + char(0);
    const std::string qoi_big = std::string("qoif") + std::string{0, 1, 0, 0} + std::string{0, 1, 0, 0};
    // each header at the start of a file of a megabyte
    const struct {
        const char* name;
        std::string data;
        bool allowed;
    } cases[] = {
        {"bmp 30000 x 30000", bmp_header(30000, 30000), false},
        {"bmp 64 x -64 (top down)", bmp_header(64, -64), true},
        {"bmp 64 x -30000", bmp_header(64, -30000), false},
        {"gif 65535 x 65535", gif_big, false},
        {"gif 16 x 8", gif_small, true},
        {"qoi 65536 x 65536", qoi_big, false},
        {"jpeg 65535 x 65535", jpeg_header(65535, 65535, true), false},
        {"jpeg 640 x 480", jpeg_header(640, 480, true), true},
        {"jpeg cut before its frame", jpeg_header(65535, 65535, false), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool allowed = false;
        const std::string out = kxtest::capture_stdout(
            [&] { allowed = kxImageSDL::check_image_size(c.data.data(), c.data.size(), "x", size_t(1) << 20); });
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(out.empty(), c.allowed);
    }
    // a huge BMP file is refused before it is decoded
    const std::string path = dir.file("huge.bmp");
    // The file is only the 26-byte header. It is refused from its sides before any decoding.
    ASSERT_TRUE(kxtest::write_file(path, bmp_header(30000, 30000)));
    kxImageSDL image;
    EXPECT_EQ(kxtest::capture_stdout([&] { image.load(path.c_str()); }),
              "Error kxImageSDL: image " + path +
                  " of 30000 x 30000 pixels is over the limits (33554432 bytes, 8192 pixels a side)\n");
    EXPECT_FALSE(image.is_created());
}

// Only formats whose header is read and checked go to a decoder: a BMP decodes; a GIF (whose
// decoder has written outside its memory on damaged files) and a TGA (no header read here)
// give their line, from a file and from memory.
TEST_F(EngineFilesTest, OnlyFormatsWithACheckedHeaderAreDecoded) {
    kxImageSDL painted;
    painted.create(3, 2, 4);
    const std::string bmp = dir.file("small.bmp");
    ASSERT_EQ(SDL_SaveBMP(painted.get_surface(), bmp.c_str()), 0);
    const std::string gif = std::string("GIF89a\x04\x00\x04\x00\x80\x00\x00", 13) + std::string("\0\0\0\xff\xff\xff", 6) +
                            std::string(",\0\0\0\0\x04\x00\x04\x00\x00\x02\x02\x44\x01\x00;", 17);
    std::string tga(18, '\0');
    // Image type 2, sides of 2 and 2 at offsets 12 and 14, 32 bits per pixel, descriptor 8. The 16
    // bytes that follow are 2 * 2 pixels of 4 bytes.
    tga[2] = 2, tga[12] = 2, tga[14] = 2, tga[16] = 32, tga[17] = 8;
    tga += std::string(16, '\x7f');
    ASSERT_TRUE(kxtest::write_file(dir.file("small.gif"), gif));
    ASSERT_TRUE(kxtest::write_file(dir.file("small.tga"), tga));

    kxImageSDL image;
    // The BMP loads with no output and keeps its 3 x 2 size.
    EXPECT_EQ(kxtest::capture_stdout([&] { image.load(bmp.c_str()); }), "");
    EXPECT_EQ(image.get_size(), kxPair(3, 2));
    for (const char* name : {"small.gif", "small.tga"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        EXPECT_EQ(kxtest::capture_stdout([&] { image.load(path.c_str()); }), "Error kxImageSDL: can't open image " + path + "\n");
        EXPECT_FALSE(image.is_created());
    }
    // From memory the GIF gets the decode-failure line rather than the open-failure line.
    EXPECT_EQ(kxtest::capture_stdout([&] { image.load_from_memory(gif.data(), static_cast<int>(gif.size())); }),
              "Error kxImageSDL: can't decode image data\n");
    EXPECT_FALSE(image.is_created());
}

// Files of a few bytes whose headers claim pictures their bytes cannot hold, put where the
// game's character atlas lies: each is refused from its header with one line, from a file and
// from a stream; honest small files of the same formats still decode.
static std::string le32(unsigned v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
static std::string bmp_file(int w, int h, size_t total) {
    // A 14-byte file header (total size, reserved, pixel data at 54) and then a 40-byte info
    // header: 1 plane, 24 bits, no compression, 2835 pixels per metre. Filler bytes pad it out to
    // `total`.
    std::string b = "BM" + le32(static_cast<unsigned>(total)) + le32(0) + le32(54);
    b += le32(40) + le32(static_cast<unsigned>(w)) + le32(static_cast<unsigned>(h)) + std::string{1, 0, 24, 0};
    b += le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
    return b + std::string(total - b.size(), '\x40');
}
static std::string qoi_file(unsigned w, unsigned h, size_t total) {
    // A 14-byte header with 4 channels, one RGBA op of 5 bytes, run bytes of 62 pixels each, then
    // the 8-byte end marker. At total 28 this is 19 + 1 + 8, a single run byte; at 72 it holds 45
    // run bytes.
    std::string q = "qoif" + be32(w) + be32(h) + std::string{4, 0};
    q += std::string{char(0xFF), 10, 20, 30, char(0xFF)};  // one RGBA pixel, then runs
    const std::string end = std::string(7, '\0') + '\x01';
    while (q.size() + end.size() < total) q += char(0xC0 | 61);
    return q + end;
}
static std::string jpeg_file(unsigned w, unsigned h, size_t total) {
    std::string j = jpeg_header(w, h, true);
    // Component ids 1, 2 and 3 with their sampling and table bytes, which make the frame's length
    // 2 + 1 + 4 + 1 + 9 = 17. Zeros fill up to `total`, and the end marker closes the file.
    j += std::string{3, 1, 0x22, 0, 2, 0x11, 0, 3, 0x11, 0};  // the frame's three components
    j += std::string(total - j.size() - 2, '\0');
    return j + std::string{char(0xFF), char(0xD9)};
}

TEST_F(EngineFilesTest, ImagesClaimingMoreThanTheirBytesHoldAreRefusedBeforeDecoding) {
    // Large claims get the limits line. Claims under the limits that the file's bytes cannot hold
    // get the bytes line: 2048 x 2048 RGBA is 16 MiB, far more than 72 bytes.
    const std::string over = " pixels is over the limits (33554432 bytes, 8192 pixels a side)\n";
    const struct {
        const char* name;
        std::string data;
        std::string line;  // after "Error kxImageSDL: image <what> of "
    } cases[] = {
        {"qoi 16384 x 16384", qoi_file(16384, 16384, 72), "16384 x 16384" + over},
        {"qoi 2048 x 2048", qoi_file(2048, 2048, 72), "2048 x 2048 pixels is more than its 72 bytes can hold\n"},
        {"jpeg 16384 x 16384", jpeg_file(16384, 16384, 340), "16384 x 16384" + over},
        {"jpeg 2048 x 2048", jpeg_file(2048, 2048, 340), "2048 x 2048 pixels is more than its 340 bytes can hold\n"},
        {"bmp 16384 x -16384", bmp_file(16384, -16384, 118), "16384 x 16384" + over},
        {"bmp 1024 x -1024", bmp_file(1024, -1024, 118), "1024 x 1024 pixels is more than its 118 bytes can hold\n"},
        {"bmp 4 x 4 cut", bmp_file(4, 4, 101), "4 x 4 pixels is more than its 101 bytes can hold\n"},
        {"png 16384 x 16384", png_header_of_size(16384, 16384), "16384 x 16384" + over},
        {"png 2048 x 2048", png_header_of_size(2048, 2048), "2048 x 2048 pixels is more than its 128 bytes can hold\n"},
    };
    mkdir(dir.file("Characters").c_str(), 0700);
    const std::string path = dir.file("Characters/chars.png");
    kxImageSDL image;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kxtest::write_file(path, c.data));
        EXPECT_EQ(kxtest::capture_stdout([&] { image.load(path.c_str()); }),
                  "Error kxImageSDL: image " + path + " of " + c.line);
        EXPECT_FALSE(image.is_created());
        // The load closes the stream, so it is not freed here. From a stream the line says "image
        // data" instead of a path, and a decode-failure line follows it.
        SDL_RWops* stream = SDL_RWFromConstMem(c.data.data(), static_cast<int>(c.data.size()));
        EXPECT_EQ(kxtest::capture_stdout([&] { image.load_from_stream_and_close(stream); }),
                  "Error kxImageSDL: image data of " + c.line + "Error kxImageSDL: can't decode image data\n");
        EXPECT_FALSE(image.is_created());
    }

    // honest files: a 4 x 4 BMP whose rows are all there, a 4 x 4 QOI of one run
    for (const std::string& data : {bmp_file(4, -4, 54 + 4 * 12), qoi_file(4, 4, 14 + 5 + 1 + 8)}) {
        ASSERT_TRUE(kxtest::write_file(path, data));
        EXPECT_EQ(kxtest::capture_stdout([&] { image.load(path.c_str()); }), "");
        EXPECT_EQ(image.get_size(), kxPair(4, 4));
    }
}

TEST_F(EngineFilesTest, HugePngIsRefusedBeforeDecodingFromAFileAndFromACache) {
    const std::string png = png_header_of_size(30000, 30000);
    const std::string path = dir.file("huge.png");
    ASSERT_TRUE(kxtest::write_file(path, png));
    const std::string limits = " of 30000 x 30000 pixels is over the limits (33554432 bytes, 8192 pixels a side)\n";

    kxImageSDL image;
    EXPECT_EQ(kxtest::capture_stdout([&] { image.load(path.c_str()); }), "Error kxImageSDL: image " + path + limits);
    EXPECT_FALSE(image.is_created());

    // in a cache: a PNG in place (as intro and editor caches hold their images) and an embedded
    // texture file; what follows each stays readable
    const std::string cache = dir.file("Bin/intro.bin");
    mkdir(dir.file("Bin").c_str(), 0700);
    kxBinaryFileSDL& file = engine.file();
    ASSERT_TRUE(file.open_write(cache.c_str()));
    int first = 7, middle = 8, last = 99;
    file.serialize_int(first);
    // The PNG is written in place with no length before it, so reading it back relies on measuring
    // it chunk by chunk.
    file.write_bytes(png.data(), png.size());
    file.serialize_int(middle);
    file.write_embedded_file(path.c_str());
    file.serialize_int(last);
    ASSERT_TRUE(file.close());

    ASSERT_TRUE(file.open_read(cache.c_str()));
    first = middle = last = 0;
    file.serialize_int(first);
    // The image starts at byte 4, right after the first int; the refusal line names this offset.
    const size_t png_at = file.get_position();
    std::string out = kxtest::capture_stdout([&] { file.serialize_image(image); });
    EXPECT_EQ(out, "Error kxImageSDL: image at byte " + std::to_string(png_at) + " of " + cache + limits);
    EXPECT_FALSE(image.is_created());
    file.serialize_int(middle);
    // The embedded file's 4-byte length comes first, so its image starts 4 bytes later.
    const size_t embedded_at = file.get_position() + 4;
    kxImage* texture_image = nullptr;
    out = kxtest::capture_stdout([&] { texture_image = file.read_embedded_image(); });
    EXPECT_EQ(out, "Error kxImageSDL: image at byte " + std::to_string(embedded_at) + " of " + cache + limits);
    // Refused for its size, the read still hands out an uncreated image that must be released.
    // This differs from a drained engine, which gives null.
    ASSERT_NE(texture_image, nullptr);
    EXPECT_FALSE(texture_image->is_created());
    texture_image->release();
    file.serialize_int(last);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(middle, 8);
    EXPECT_EQ(last, 99);
    // A refusal by limits does not stop the file, unlike a PNG that cannot be measured.
    EXPECT_FALSE(file.has_error());
    file.close();
}

TEST_F(EngineFilesTest, CacheEmbedsTheAuthoredPngFileWhole) {
    kxImageSDL painted;
    painted.create(9, 5, 4);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            const unsigned char c[4] = {static_cast<unsigned char>(x * 25), static_cast<unsigned char>(y * 50), 7, 255};
            painted.set_pixel(c, x, y);
        }
    const std::string encoded_path = dir.file("encoded.png");
    ASSERT_EQ(painted.save_png(encoded_path.c_str()), 0);
    // as authored elsewhere: a chunk our encoder never writes, and bytes after the end chunk
    const std::string authored = with_text_chunk(kxtest::read_file(encoded_path));
    const std::string path = dir.file("authored.png");
    ASSERT_TRUE(kxtest::write_file(path, authored + "trailing"));

    const struct {
        const char* name;
        bool change_pixels;
        bool embeds_file;
    } cases[] = {{"as loaded", false, true}, {"changed after loading", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kxImageSDL image;
        image.load(path.c_str());
        ASSERT_TRUE(image.is_created());
        // The image remembers the file it came from. Changing a pixel clears that name to an empty
        // string, as the next check shows.
        EXPECT_STREQ(image.get_source_file(), path.c_str());
        const unsigned char red[4] = {255, 0, 0, 255};
        if (c.change_pixels) image.set_pixel(red, 0, 0);
        EXPECT_STREQ(image.get_source_file(), c.change_pixels ? "" : path.c_str());

        const std::string cache = dir.file("cache.bin");
        kxBinaryFileSDL& file = engine.file();
        ASSERT_TRUE(file.open_write(cache.c_str()));
        file.serialize_image(image);
        int last = 99;
        file.serialize_int(last);
        ASSERT_TRUE(file.close());
        const std::string bytes = kxtest::read_file(cache);
        if (c.embeds_file) {
            // An unchanged image is stored as its authored file, cut right after IEND (so
            // "trailing" is dropped), followed by 99 as four little-endian bytes.
            EXPECT_EQ(bytes, authored + std::string("\x63\0\0\0", 4));
        } else {
            // A changed image is encoded anew, so the tEXt keyword is gone.
            EXPECT_FALSE(contains(bytes, "Author"));
        }

        // the cache reads back to the same pixels, and stays aligned
        kxImageSDL back;
        ASSERT_TRUE(file.open_read(cache.c_str()));
        file.serialize_image(back);
        last = 0;
        file.serialize_int(last);
        file.close();
        EXPECT_EQ(last, 99);
        ASSERT_TRUE(back.is_created());
        EXPECT_EQ(back.get_size(), image.get_size());
        unsigned char p[4], q[4];
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x) {
                back.get_pixel(p, x, y);
                image.get_pixel(q, x, y);
                EXPECT_EQ(memcmp(p, q, 4), 0) << x << "," << y;
            }
    }
}

TEST_F(EngineFilesTest, FailedWritesKeepTheOldFile) {
    const std::string old_content = "old bytes\x01\x02";
    kxImageSDL noise;
    noise.create(256, 256, 4);
    unsigned seed = 1;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // A linear congruential sequence gives pixels that compress poorly, so the encoded
            // image is much larger than the 4096-byte limit.
            seed = seed * 1103515245u + 12345u;
            const unsigned char c[4] = {static_cast<unsigned char>(seed >> 24), static_cast<unsigned char>(seed >> 16),
                                        static_cast<unsigned char>(seed >> 8), 255};
            noise.set_pixel(c, x, y);
        }
    const struct {
        const char* name;
        std::function<bool(const std::string&)> write;
        std::string (*line)(const std::string&);
    } writers[] = {
        {"binary cache",
         [&](const std::string& p) {
             kxBinaryFileSDL& file = engine.file();
             if (!file.open_write(p.c_str())) return false;
             file.serialize_image(noise);
             return file.close();
         },
         [](const std::string& p) { return "ERROR binary file: can't write " + p + "\n"; }},
        {"PNG", [&](const std::string& p) { return noise.save_png(p.c_str()) == 0; },
         [](const std::string& p) { return "Error kxImageSDL: can't write image " + p + "\n"; }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        const std::string path = dir.file("keep.out");
        ASSERT_TRUE(kxtest::write_file(path, old_content));
        bool ok = true;
        const std::string out = kxtest::capture_stdout([&] {
            // The limit lives only inside this lambda, so the retry at the end of the loop runs
            // without it.
            kxtest::FileSizeLimit limit(4096);  // the noise takes about 256 KB
            ok = w.write(path);
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out, w.line(path));
        // The failed write left the earlier content in place.
        EXPECT_EQ(kxtest::read_file(path), old_content);
        // The double negative checks that no ".tmp" file remains after the failure.
        EXPECT_FALSE(kxFileCheck::check((path + ".tmp").c_str(), 1) != kxFileCheck::missing);
        // and without the limit the same write goes through
        EXPECT_TRUE(w.write(path));
        // Without the limit the new bytes replace the old content.
        EXPECT_NE(kxtest::read_file(path), old_content);
    }
}
