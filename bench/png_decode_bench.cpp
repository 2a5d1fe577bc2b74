// PNG decoding of the sample atlases and the intro: SDL_image (to a surface, then R, G, B, A
// bytes as the image loader kept them) against libspng (straight to R, G, B, A bytes, the
// chunks after the image read too), with every checksum checked, and libspng with the zlib
// stream's checksum left unchecked, as the image loader decodes PNGs since it measured about
// twice as fast over these files (every chunk's CRC still checks every stored byte). The files
// are read into memory first; the time is the decoding alone. Loader/ is the image loader
// itself: plain 8-bit RGBA files inflated in one piece with libdeflate, others through libspng.
//
// Run from the repository root (or set WK_SOURCE_DIR).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <spng.h>

#include "kxBenchFiles.h"
#include "engine/kxImageSDL.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path source_dir() { return fs::path(kx_bench_tree()); }

const char* const files[] = {"Intro/intro.png", "Gui/gui.png", "Minigames/Side/side.png", "Sprites/engine.png",
                             "Maps/town.png", "Characters/chars.png", "Maps/town_tiles.png", "Water/water.png"};

std::string read_file(const char* name) {
    std::ifstream in(source_dir() / "Data" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void sdl_image(benchmark::State& state, const char* name) {
    const std::string bytes = read_file(name);
    long pixels = 0;
    for (auto _ : state) {
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SDL_Surface* decoded = IMG_Load_RW(stream, 1);
        SDL_Surface* rgba = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
        if (!rgba) {
            state.SkipWithError("not decoded");
            break;
        }
        pixels = static_cast<long>(rgba->w) * rgba->h;
        benchmark::DoNotOptimize(rgba->pixels);
        SDL_FreeSurface(decoded);
        SDL_FreeSurface(rgba);
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}

void spng(benchmark::State& state, const char* name, int flags) {
    const std::string bytes = read_file(name);
    std::vector<unsigned char> out;
    long pixels = 0;
    for (auto _ : state) {
        spng_ctx* ctx = spng_ctx_new(flags);
        spng_set_png_buffer(ctx, bytes.data(), bytes.size());
        size_t size = 0;
        spng_ihdr ihdr;
        if (spng_get_ihdr(ctx, &ihdr) != 0 || spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) != 0) {
            state.SkipWithError("no header");
            spng_ctx_free(ctx);
            break;
        }
        out.resize(size);
        if (spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0 ||
            spng_decode_chunks(ctx) != 0) {
            state.SkipWithError("not decoded");
            spng_ctx_free(ctx);
            break;
        }
        pixels = static_cast<long>(ihdr.width) * ihdr.height;
        benchmark::DoNotOptimize(out.data());
        spng_ctx_free(ctx);
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}

void loader(benchmark::State& state, const char* name) {
    const std::string bytes = read_file(name);
    int64_t pixels = 0;
    for (auto _ : state) {
        kxImageSDL image;
        image.load_from_memory(bytes.data(), static_cast<int>(bytes.size()));
        if (!image.is_created()) {
            state.SkipWithError("not decoded");
            return;
        }
        pixels = int64_t(image.get_size().x) * image.get_size().y;
        benchmark::DoNotOptimize(image.get_pixels());
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}

void register_all() {
    for (const char* f : files) {
        benchmark::RegisterBenchmark((std::string("SdlImage/") + f).c_str(), sdl_image, f)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Spng/") + f).c_str(), spng, f, 0)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("SpngNoAdler32/") + f).c_str(), spng, f,
                                     static_cast<int>(SPNG_CTX_IGNORE_ADLER32))
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Loader/") + f).c_str(), loader, f)->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
