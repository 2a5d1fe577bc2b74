// Images under a megabyte that claim the largest pictures the loader lets through, put where the
// game's character atlas lies: each format at the most its bytes can code (a PNG and a QOI of
// one colour, a JPEG whose scan stops after a few blocks, a run-length BMP that ends at once),
// and each format's lie far past that (refused from the header). The time is the whole load;
// peak_rss_mb is the process's peak resident memory after the runs (the game's budget for one
// such file: 256 MB and a second).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <libdeflate.h>

#include "engine/kxImageSDL.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string be32(unsigned v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string le32(unsigned v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return be32(static_cast<unsigned>(data.size())) + body + be32(libdeflate_crc32(0, body.data(), body.size()));
}

// One colour, every row unfiltered, deflated as far as it goes.
std::string png_of_one_colour(unsigned w, unsigned h) {
    const std::string raw(static_cast<size_t>(4 * w + 1) * h, '\0');
    libdeflate_compressor* c = libdeflate_alloc_compressor(12);
    std::string z(libdeflate_zlib_compress_bound(c, raw.size()), '\0');
    z.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), &z[0], z.size()));
    libdeflate_free_compressor(c);
    const std::string ihdr = be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

std::string qoi_of_one_colour(unsigned w, unsigned h) {
    std::string q = "qoif" + be32(w) + be32(h) + std::string{4, 0};
    q += std::string{char(0xFF), 10, 20, 30, char(0xFF)};
    const unsigned long long runs = (1ULL * w * h + 61) / 62;
    q += std::string(static_cast<size_t>(runs), char(0xC0 | 61));
    return q + std::string(7, '\0') + '\x01';
}

// A real small JPEG whose frame header is made to claim w x h, with a comment of 64 KB:
// the decoder runs out of scan data at once and fills the rest.
std::string jpeg_claiming(unsigned w, unsigned h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    const std::string path = (fs::temp_directory_path() / "claims_bench.jpg").string();
    const bool saved = s && IMG_SaveJPG(s, path.c_str(), 90) == 0;
    SDL_FreeSurface(s);
    if (!saved) return std::string();
    std::ifstream in(path, std::ios::binary);
    std::string j((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    // a comment segment makes the file large enough for the claim to pass the loader's bound
    j.insert(2, std::string{char(0xFF), char(0xFE), char(0xFF), char(0xF0)} + std::string(0xFFF0 - 2, 'c'));
    for (size_t at = 2; at + 9 < j.size();) {
        const unsigned char m = static_cast<unsigned char>(j[at + 1]);
        if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
            j[at + 5] = char(h >> 8), j[at + 6] = char(h & 0xFF), j[at + 7] = char(w >> 8), j[at + 8] = char(w & 0xFF);
            break;
        }
        at += 2 + ((static_cast<unsigned char>(j[at + 2]) << 8) | static_cast<unsigned char>(j[at + 3]));
    }
    return j;
}

// An 8-bit run-length BMP whose codes end the picture at once.
std::string rle_bmp(int w, int h) {
    std::string b = "BM" + le32(0) + le32(0) + le32(54 + 1024);
    b += le32(40) + le32(static_cast<unsigned>(w)) + le32(static_cast<unsigned>(h)) + std::string{1, 0, 8, 0};
    b += le32(1) + le32(2) + le32(2835) + le32(2835) + le32(256) + le32(0);
    b += std::string(1024, '\x7f');
    return b + std::string{0, 1};
}

void load(benchmark::State& state, const std::string& data, bool decodes) {
    const std::string path = (fs::temp_directory_path() / "claims_bench_chars.png").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << data;
    }
    if (data.empty() || data.size() >= (1u << 20)) state.SkipWithError("no file under a megabyte");
    kxImageSDL image;
    // the refusals' lines go nowhere
    fflush(stdout);
    const int kept = dup(1), null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    for (auto _ : state) {
        image.load(path.c_str());
        if (image.is_created() != decodes) {
            state.SkipWithError(decodes ? "not decoded" : "decoded");
            break;
        }
        image.free();
    }
    fflush(stdout);
    if (kept >= 0) dup2(kept, 1), close(kept);
    if (null >= 0) close(null);
    fs::remove(path);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["bytes"] = static_cast<double>(data.size());
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// 4096 x 2048: the most pixels a loaded image may have
void BM_PngOfOneColour(benchmark::State& s) { load(s, png_of_one_colour(4096, 2048), true); }
void BM_QoiOfOneColour(benchmark::State& s) { load(s, qoi_of_one_colour(4096, 2048), true); }
void BM_JpegCutShort(benchmark::State& s) { load(s, jpeg_claiming(4096, 2048), true); }
void BM_RleBmpEndingAtOnce(benchmark::State& s) { load(s, rle_bmp(4096, -2048), true); }
void BM_Jpeg16384Refused(benchmark::State& s) { load(s, jpeg_claiming(16384, 16384), false); }
void BM_Qoi2048In72BytesRefused(benchmark::State& s) { load(s, qoi_of_one_colour(2048, 2048).substr(0, 64) + std::string(7, '\0') + '\x01', false); }

BENCHMARK(BM_PngOfOneColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QoiOfOneColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegCutShort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RleBmpEndingAtOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg16384Refused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Qoi2048In72BytesRefused)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
