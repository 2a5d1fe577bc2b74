// The engine's binary file: whole-file moves through SDL streams, embedded files and PNG
// images inside a cache, and the checks that keep a damaged cache from misreading.
#include <gtest/gtest.h>

#include <string>

#include "engine/kxBinaryFileSDL.h"
#include "engine/kxImageSDL.h"
#include "foundation/kxFileCheck.h"
#include "foundation/kxString.h"
#include "render/kxTexture.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

// Ends a capture that CaptureStdout started. Flushing first matters because printf output can
// still sit in the stdout buffer; without the flush the captured text could come back short.
std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Fills a w by h four-channel image with a pattern made from x, y and the seed, so images of
// different size or seed differ. Channel values wrap at 256 through the cast: at x = 4 with seed
// 3, red is 4 * 40 + 3 = 163 and alpha is 255 - 4 = 251.
void paint(kxImage& image, int w, int h, int seed) {
    image.create(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char c[4] = {static_cast<unsigned char>(x * 40 + seed), static_cast<unsigned char>(y * 30),
                                        static_cast<unsigned char>(seed), static_cast<unsigned char>(255 - x)};
            image.set_pixel(c, x, y);
        }
}

// Returns false when the sizes differ or when the first image was never created, so two empty
// images never count as equal. Otherwise it compares all four channels of every pixel.
bool same_pixels(const kxImage& a, const kxImage& b) {
    if (a.get_size() != b.get_size() || !a.is_created()) return false;
    for (int y = 0; y < a.get_size().y; ++y)
        for (int x = 0; x < a.get_size().x; ++x) {
            unsigned char p[4], q[4];
            a.get_pixel(p, x, y);
            b.get_pixel(q, x, y);
            for (int i = 0; i < 4; ++i)
                if (p[i] != q[i]) return false;
        }
    return true;
}

// Each test gets a fresh temporary folder, a three-byte file "abc" to embed, and two painted
// images of different shapes: 5 x 4 with seed 3 and 2 x 7 with seed 90.
class BinaryFileSDLTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake engine is set up first because the image reads later in these tests take their
        // images from it.
        engine.init();
        embedded = dir.file("three.bin");
        kxtest::write_file(embedded, "abc");
        cache = dir.file("cache.bin");
        paint(first, 5, 4, 3);
        paint(second, 2, 7, 90);
    }
    // int 7, the embedded file, an image, a string, an image, int 99
    void write_cache() {
        // An ASSERT inside a void helper only returns from the helper. The calling test carries on
        // after a failure here.
        ASSERT_TRUE(file.open_write(cache.c_str()));
        int seven = 7, last = 99;
        kxString after("after");
        // The reads in the tests must repeat this exact order; the file holds only values, with no
        // tags to find them by.
        file.serialize_int(seven);
        file.write_embedded_file(embedded.c_str());
        file.serialize_image(first);
        file.serialize_string(after);
        file.serialize_image(second);
        file.serialize_int(last);
        ASSERT_TRUE(file.close());
    }
    kxtest::TempDir dir;
    kxFakeEngine engine;
    kxBinaryFileSDL file;
    std::string embedded, cache;
    kxImageSDL first, second;
};

TEST_F(BinaryFileSDLTest, CacheWithEmbeddedFileAndImagesRoundTrips) {
    write_cache();
    const std::string bytes = kxtest::read_file(cache);
    // The first 11 bytes are the int 7 (4 bytes), then the embedded length 3 (4 bytes), then "abc"
    // (3 bytes). So the first image starts at byte 11 with its PNG signature.
    EXPECT_EQ(bytes.substr(0, 11), std::string("\x07\0\0\0\x03\0\0\0abc", 11));
    EXPECT_EQ(bytes.substr(11, 8), "\x89PNG\r\n\x1a\n");
    // After close, no temporary file is left beside the cache.
    EXPECT_FALSE(file.exists((cache + ".tmp").c_str()));

    // The same serialize calls now read, because the file is open for reading; the order is the
    // one write_cache used.
    ASSERT_TRUE(file.open_read(cache.c_str()));
    int seven = 0, last = 0;
    kxString after;
    kxImageSDL a, b;
    // Sentinel values, so the checks show that read_embedded_file really set both outputs.
    const unsigned char* data = nullptr;
    int size = -1;
    file.serialize_int(seven);
    ASSERT_TRUE(file.read_embedded_file(data, size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "abc");
    file.serialize_image(a);
    file.serialize_string(after);
    file.serialize_image(b);
    file.serialize_int(last);
    EXPECT_EQ(seven, 7);
    EXPECT_STREQ(after.get_chars(), "after");
    EXPECT_EQ(last, 99);
    EXPECT_TRUE(same_pixels(a, first));
    EXPECT_TRUE(same_pixels(b, second));
    // Every byte was consumed, so no part of the layout was misread or skipped.
    EXPECT_EQ(file.get_bytes_left(), 0u);
    EXPECT_FALSE(file.has_error());
    file.close();
}

// The PNG is embedded twice. The first copy is decoded; the second is read while no engine image
// is free. The tail int still reading as 5 shows that the second copy's bytes were stepped over
// even though it was not decoded.
TEST_F(BinaryFileSDLTest, EmbeddedImageFileDecodesIntoAnEngineImage) {
    const std::string png = dir.file("tex.png");
    ASSERT_EQ(first.save_png(png.c_str()), 0);
    ASSERT_TRUE(file.open_write(cache.c_str()));
    file.write_embedded_file(png.c_str());
    file.write_embedded_file(png.c_str());
    int tail = 5;
    file.serialize_int(tail);
    file.close();

    ASSERT_TRUE(file.open_read(cache.c_str()));
    // The image comes from the engine and must be released, as it is below, before the pool is
    // drained.
    kxImage* image = file.read_embedded_image();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->is_free());
    EXPECT_TRUE(same_pixels(*image, first));
    image->release();
    // no free image in the engine: the file is still passed over
    for (int i = 0; i < 8; ++i) engine.new_image();
    testing::internal::CaptureStdout();
    EXPECT_EQ(file.read_embedded_image(), nullptr);
    EXPECT_EQ(captured(), "Error kxEngineSDL: Can't get free image\n");
    // The tail is reset to 0 so that reading 5 proves the value came from the file.
    tail = 0;
    file.serialize_int(tail);
    EXPECT_EQ(tail, 5);
}

TEST_F(BinaryFileSDLTest, TextureIsItsImageFileEmbedded) {
    const std::string png = dir.file("tex.png");
    ASSERT_EQ(first.save_png(png.c_str()), 0);
    kxTexture texture;
    texture.set_name(png.c_str());
    ASSERT_TRUE(file.open_write(cache.c_str()));
    testing::internal::CaptureStdout();
    // Each texture write embeds the file named by the texture and prints one "writing file" line
    // for it.
    file.serialize_texture(texture);
    file.serialize_texture(texture);
    EXPECT_EQ(captured(), "writing file: " + png + "\nwriting file: " + png + "\n");
    int tail = 5;
    file.serialize_int(tail);
    file.close();
    const std::string file_bytes = kxtest::read_file(png);
    const int n = static_cast<int>(file_bytes.size());
    // The cache starts with the file's length n as 4 bytes, in the host byte order the copy of &n
    // gives, followed by the PNG file's bytes unchanged.
    EXPECT_EQ(kxtest::read_file(cache).substr(0, 4 + n), std::string(reinterpret_cast<const char*>(&n), 4) + file_bytes);

    ASSERT_TRUE(file.open_read(cache.c_str()));
    kxTexture back;
    file.serialize_texture(back);
    EXPECT_EQ(back.get_size(), first.get_size());
    // Reading the texture took exactly one image from the engine.
    EXPECT_EQ(engine.get_images_handed_out(), 1);
    // All images go back to the engine, so the eight requests below are what empty it.
    engine.release_images();
    for (int i = 0; i < 8; ++i) engine.new_image();
    testing::internal::CaptureStdout();
    kxTexture skipped;
    file.serialize_texture(skipped);  // no free image: passed over
    EXPECT_EQ(captured(), "Error kxEngineSDL: Can't get free image\n");
    tail = 0;
    file.serialize_int(tail);
    EXPECT_EQ(tail, 5);
}

// One length written at the start of a hand-made cache, with a label for the failure message.
struct BadSize {
    int stored;
    const char* why;
};

TEST_F(BinaryFileSDLTest, EmbeddedSizeMustFitTheBytesLeft) {
    // Each file is a 4-byte count followed by "xyz", so 3 bytes are left after the count. -1, 4
    // (one more than that) and INT32_MAX must all be refused.
    const BadSize cases[] = {{-1, "negative"}, {4, "one past the end"}, {INT32_MAX, "huge"}};
    for (const BadSize& c : cases) {
        std::string bytes(reinterpret_cast<const char*>(&c.stored), 4);
        bytes += "xyz";
        kxtest::write_file(cache, bytes);
        ASSERT_TRUE(file.open_read(cache.c_str()));
        testing::internal::CaptureStdout();
        const unsigned char* data = nullptr;
        int size = 0;
        EXPECT_FALSE(file.read_embedded_file(data, size)) << c.why;
        // The line names the bad count and the byte where the count starts, which is 0 here.
        EXPECT_EQ(captured(), "ERROR binary file: bad count " + std::to_string(c.stored) + " at byte 0 of " + cache +
                                  "\n")
            << c.why;
        EXPECT_EQ(data, nullptr);
        // A bad count ends reading. Later serialize calls leave their values as they were, as the
        // check on `later` shows.
        EXPECT_FALSE(file.is_reading());
        int later = 11;
        file.serialize_int(later);
        EXPECT_EQ(later, 11);
    }
    // A count of exactly the 3 bytes left is accepted, so the boundary is inclusive.
    const int exact = 3;
    kxtest::write_file(cache, std::string(reinterpret_cast<const char*>(&exact), 4) + "xyz");
    ASSERT_TRUE(file.open_read(cache.c_str()));
    const unsigned char* data = nullptr;
    int size = 0;
    EXPECT_TRUE(file.read_embedded_file(data, size));
    EXPECT_EQ(size, 3);
}

TEST_F(BinaryFileSDLTest, MissingFileToEmbedIsStoredEmpty) {
    const std::string missing = dir.file("gone.wav");
    ASSERT_TRUE(file.open_write(cache.c_str()));
    testing::internal::CaptureStdout();
    file.write_embedded_file(missing.c_str());
    // A file that cannot be read is reported, and a length of zero is still written in its place.
    // The cache then holds just four zero bytes and stays readable.
    EXPECT_EQ(captured(), "error, cant read : " + missing + "\n");
    file.close();
    EXPECT_EQ(kxtest::read_file(cache), std::string(4, '\0'));
}

TEST_F(BinaryFileSDLTest, ImageThatIsNotWholeStopsTheFile) {
    write_cache();
    const std::string bytes = kxtest::read_file(cache);
    struct Case {
        std::string bytes;
        const char* why;
    } cases[] = {
        {bytes.substr(0, 11) + bytes.substr(11, 40), "cut inside the image"},
        {bytes.substr(0, 11) + "not a png at all", "no signature"},
    };
    for (const Case& c : cases) {
        kxtest::write_file(cache, c.bytes);
        ASSERT_TRUE(file.open_read(cache.c_str()));
        int seven = 0;
        const unsigned char* data = nullptr;
        int size = 0;
        file.serialize_int(seven);
        // The embedded file is read only to move past it to the image.
        file.read_embedded_file(data, size);
        kxImageSDL image;
        testing::internal::CaptureStdout();
        file.serialize_image(image);
        // Both damages give the same line, which names byte 11. Reading then stops.
        EXPECT_EQ(captured(), "ERROR binary file: no whole PNG image at byte 11 of " + cache + "\n") << c.why;
        EXPECT_FALSE(image.is_created());
        EXPECT_FALSE(file.is_reading());
    }
}

TEST_F(BinaryFileSDLTest, ImageWithBadContentIsPassedOverAndTheRestStaysAligned) {
    write_cache();
    std::string bytes = kxtest::read_file(cache);
    // The first "IDAT" belongs to the first image, because that image is written before the second
    // one.
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The chunk data starts 4 bytes after its type, so idat + 6 is its third data byte. Chunk
    // lengths stay intact, so the PNG can still be measured and stepped over as a whole.
    bytes[idat + 6] ^= 0x55;  // the chunk no longer matches its checksum
    kxtest::write_file(cache, bytes);

    ASSERT_TRUE(file.open_read(cache.c_str()));
    int seven = 0, last = 0;
    kxString after;
    const unsigned char* data = nullptr;
    int size = 0;
    kxImageSDL a, b;
    file.serialize_int(seven);
    file.read_embedded_file(data, size);
    testing::internal::CaptureStdout();
    // Decoding fails, but the reads that follow (string, second image, last int) still land on
    // their own bytes.
    file.serialize_image(a);
    EXPECT_EQ(captured(), "Error kxImageSDL: can't decode image data\n");
    file.serialize_string(after);
    file.serialize_image(b);
    file.serialize_int(last);
    EXPECT_FALSE(a.is_created());
    EXPECT_STREQ(after.get_chars(), "after");
    EXPECT_TRUE(same_pixels(b, second));
    EXPECT_EQ(last, 99);
}

TEST_F(BinaryFileSDLTest, OpenFailuresPrintTheirLinesAndLeaveTheFileClosed) {
    const std::string missing = dir.file("none.bin");
    const std::string unwritable = dir.file("no/such/folder/x.bin");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(file.open_read(missing.c_str()));
    EXPECT_FALSE(file.open_write(unwritable.c_str()));
    EXPECT_EQ(captured(), "error, cant read : " + missing + "\nerror, cant write : " + unwritable + "\n");
    // Mode 0 after both failures. The serialize_int below shows that a closed file leaves the
    // value untouched.
    EXPECT_EQ(file.get_mode(), 0);
    int v = 3;
    file.serialize_int(v);
    EXPECT_EQ(v, 3);
    // The failed write created nothing at the path.
    EXPECT_FALSE(file.exists(unwritable.c_str()));
}

TEST_F(BinaryFileSDLTest, WritingAnImageWithoutPixelsIsReported) {
    kxImageSDL empty;
    ASSERT_TRUE(file.open_write(cache.c_str()));
    testing::internal::CaptureStdout();
    // Writing an image with no pixels prints one line and writes no bytes, so the cache is empty
    // after close.
    file.serialize_image(empty);
    EXPECT_EQ(captured(), "ERROR binary file: no image to write into " + cache + "\n");
    file.close();
    EXPECT_EQ(kxtest::read_file(cache), "");
}

// The size a file claims is a first guess: /proc/self/cmdline says 0 bytes and holds this
// program's arguments. The engine's file reads what the stream gives, as every whole-file reader.
TEST(BinaryFileSDLRead, AFileIsReadToItsEndWhateverItsSizeSaid) {
    std::string expected;
    // The reference content comes from the file-check reader. It cannot be empty, because the
    // command line holds at least the program's name.
    ASSERT_EQ(kxFileCheck::read_all("/proc/self/cmdline", kxFileCheck::binary_cap, expected), kxFileCheck::ok);
    ASSERT_FALSE(expected.empty());
    kxBinaryFileSDL file;
    ASSERT_TRUE(file.open_read("/proc/self/cmdline"));
    // get_bytes_left has to report the bytes actually read, not the 0 the file's size claims;
    // otherwise `got` would be empty and differ from `expected`.
    std::string got(file.get_bytes_left(), '\0');
    ASSERT_TRUE(file.read_bytes(&got[0], got.size()));
    EXPECT_EQ(got, expected);
}

TEST(PngLength, WalksChunksUpToIend) {
    // signature, one empty chunk "abCD", IEND
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // A chunk of length 0 takes 12 bytes: the 4-byte length, the type "abCD" and a 4-byte CRC,
    // left at zeros here. The CRC is not checked when measuring.
    png += std::string("\0\0\0\0abCD\0\0\0\0", 12);
    // The IEND chunk, with the standard CRC of an empty IEND.
    png += std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    const std::string with_tail = png + "tail";
    const auto* p = reinterpret_cast<const unsigned char*>(with_tail.data());
    // 8 + 12 + 12 = 32 bytes. Measuring stops after IEND and leaves the "tail" out.
    EXPECT_EQ(kxBinaryFileSDL::find_png_length(p, with_tail.size()), png.size());
    // One byte short of IEND's CRC, and only the signature: both count as no whole PNG, shown by
    // the 0 result.
    EXPECT_EQ(kxBinaryFileSDL::find_png_length(p, png.size() - 1), 0u);
    EXPECT_EQ(kxBinaryFileSDL::find_png_length(p, 8), 0u);
    std::string huge = png;
    // Byte 8 is the top byte of the first chunk's big-endian length, so the length claims over two
    // billion bytes, and the result is 0.
    huge[8] = '\x7f';  // a chunk length far past the data
    EXPECT_EQ(kxBinaryFileSDL::find_png_length(reinterpret_cast<const unsigned char*>(huge.data()), huge.size()), 0u);
}

}  // namespace
