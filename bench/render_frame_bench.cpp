// One frame of 8,192 textured, tinted quads (12 x 12 pixels on a 1280 x 720 window): through
// our batcher and render device (fill the batcher, copy, one upload, one indexed draw) against
// SDL_Renderer's SDL_RenderGeometry with the same vertices and indices, the two drawn in turn,
// frame by frame, in one run. Both end the frame with the buffer swap and glFinish, so the
// rasteriser's work is inside the measurement.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24" bench_render_frame
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "foundation/kxDataVector.h"
#include "render/kxBaseBatcher.h"
#include "render/kxProgramGL.h"
#include "render/kxRenderDeviceGL.h"
#include "render/kxShaderGL.h"

namespace {

const int width = 1280;
const int height = 720;
const int quads = 8192;
const int side = 12;
const int texture_size = 64;

// Top-left corner of quad k: rows of 100, shifted so the grid covers the window.
void quad_corner(int k, int frame, float& x, float& y) {
    x = static_cast<float>((k % 100) * side + (frame & 7));
    y = static_cast<float>(((k / 100) * 8) % (height - side));
}

class BasicQuadBatcher : public kxBaseBatcher {
public:
    BasicQuadBatcher() { set_vertex_type(VERTEX_BASIC); }
    int get_count() const override { return store.get_count(); }
    bool is_empty() const override { return store.get_count() == 0; }
    void clear() override { store.clear(); }
    const void* get_vertex_bytes() const override { return store.get_data(); }
    kxDataVector<kxBasicVertex> store;
};

const char* vs_source =
    "#version 330 core\nin vec2 in_pos;\nin vec2 in_uv;\nin vec4 in_col;\nout vec2 v_uv;\nout vec4 v_color;\n"
    "void main() { v_uv = in_uv; v_color = in_col;\n"
    "gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, 0.0, 1.0); }\n";
const char* fs_source =
    "#version 330 core\nuniform sampler2D uniform_tex_0;\nin vec2 v_uv;\nin vec4 v_color;\nout vec4 out_color;\n"
    "void main() { out_color = texture(uniform_tex_0, v_uv) * v_color; }\n";

std::vector<unsigned char> checker() {
    std::vector<unsigned char> p(texture_size * texture_size * 4);
    for (int i = 0; i < texture_size * texture_size; ++i) {
        const bool on = ((i % texture_size) / 8 + (i / texture_size) / 8) % 2 == 0;
        p[4 * i] = on ? 255 : 40;
        p[4 * i + 1] = on ? 200 : 40;
        p[4 * i + 2] = 100;
        p[4 * i + 3] = 255;
    }
    return p;
}

// Our side: a GL 3.3 core context on its own window, the device, one program and the texture.
struct DeviceSide {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    kxRenderDeviceGL* device = nullptr;
    kxShaderGL vs, fs;
    kxProgramGL program;
    GLuint texture = 0;
    BasicQuadBatcher batcher;

    // texture_bits 16: RGBA16, as the engine stores every colour texture; 8: RGBA8.
    bool open(int texture_bits) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        window = SDL_CreateWindow("device", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        glewExperimental = GL_TRUE;
        if (!context || glewInit() != GLEW_OK) return false;
        glGetError();
        SDL_GL_SetSwapInterval(0);
        device = new kxRenderDeviceGL();
        device->init();
        fflush(stdout);
        vs.compile('v', "bench_vs", vs_source);
        fs.compile('f', "bench_fs", fs_source);
        // the link lists what it found: keep the benchmark's table clean
        const int saved = dup(1);
        const int null_fd = open_null();
        if (null_fd >= 0) dup2(null_fd, 1);
        program.link(vs, fs);
        fflush(stdout);
        if (saved >= 0) dup2(saved, 1);
        if (null_fd >= 0) ::close(null_fd);
        if (saved >= 0) ::close(saved);
        const std::vector<unsigned char> pixels = checker();
        glGenTextures(1, &texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, texture_bits == 8 ? GL_RGBA8 : GL_RGBA16, texture_size, texture_size, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        batcher.store.create(quads * 4);
        batcher.set_program(&program);
        batcher.set_blend_mode(1);
        batcher.set_view_size(kxVector2(width, height));
        return true;
    }
    static int open_null() { return ::open("/dev/null", O_WRONLY); }

    void frame(int number) {
        SDL_GL_MakeCurrent(window, context);
        glBindTexture(GL_TEXTURE_2D, texture);
        const kxColor tint(255, 255, 255, 230);
        const kxRect view = batcher.get_view();
        for (int k = 0; k < quads; ++k) {
            float x, y;
            quad_corner(k, number, x, y);
            const kxVector2 p[4] = {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
            const kxTexCoord uv[4] = {{0, 0}, {0, 65535}, {65535, 65535}, {65535, 0}};
            for (int i = 0; i < 4; ++i) {
                kxBasicVertex* v = batcher.store.alloc_resize();
                v->set(kxVector2((p[i].x - view.x) / view.w, (p[i].y - view.y) / view.h), uv[i], tint);
            }
        }
        device->add_batcher(&batcher);
        device->draw_frame();
        SDL_GL_SwapWindow(window);
        glFinish();
    }

    void close() {
        if (context) {
            SDL_GL_MakeCurrent(window, context);
            if (texture) glDeleteTextures(1, &texture);
            delete device;  // its GL objects go while their context is current
            device = nullptr;
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        context = nullptr;
        window = nullptr;
    }
};

// SDL_Renderer's side: its own window and OpenGL renderer, SDL_RenderGeometry with the same
// vertices and indices.
struct SdlSide {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    bool open() {
        SDL_GL_ResetAttributes();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        window = SDL_CreateWindow("sdl", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!renderer) return false;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, texture_size, texture_size);
        const std::vector<unsigned char> pixels = checker();
        SDL_UpdateTexture(texture, nullptr, pixels.data(), texture_size * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        vertices.resize(quads * 4);
        indices.resize(quads * 6);
        for (int k = 0; k < quads; ++k) {
            const int b = 4 * k;
            const int q[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
            for (int i = 0; i < 6; ++i) indices[6 * k + i] = q[i];
        }
        return true;
    }

    void frame(int number) {
        const SDL_Color tint = {255, 255, 255, 230};
        for (int k = 0; k < quads; ++k) {
            float x, y;
            quad_corner(k, number, x, y);
            const SDL_FPoint p[4] = {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
            const SDL_FPoint uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int i = 0; i < 4; ++i) vertices[4 * k + i] = SDL_Vertex{p[i], tint, uv[i]};
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, texture, vertices.data(), quads * 4, indices.data(), quads * 6);
        SDL_RenderPresent(renderer);
        glFinish();  // the renderer's context is current
    }

    void close() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
    }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One frame of ours, then one of SDL_Renderer's, in turn, so that a change in the machine's
// load falls on both alike. The benchmark's time is the pair; the counters give each side's
// mean frame and ours against SDL_Renderer's (sdl_ms / ours_ms: above 1, ours is faster).
void BM_Frame_Interleaved(benchmark::State& state) {
    DeviceSide ours;
    SdlSide sdl;
    const bool opened = ours.open(static_cast<int>(state.range(0))) && sdl.open();
    if (!opened) {
        state.SkipWithError("no GL 3.3 core context or no SDL renderer");
        sdl.close();
        ours.close();
        return;
    }
    // the device's side context back to start; a first pair of frames outside the timing
    ours.frame(0);
    sdl.frame(0);
    double ours_time = 0.0, sdl_time = 0.0;
    int number = 1;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        ours.frame(number);
        ours_time += seconds_since(a);
        const auto b = std::chrono::steady_clock::now();
        sdl.frame(number);
        sdl_time += seconds_since(b);
        ++number;
    }
    sdl.close();
    ours.close();
    const double frames = static_cast<double>(state.iterations());
    state.counters["quads"] = quads;
    state.counters["ours_ms"] = ours_time * 1000.0 / frames;
    state.counters["sdl_ms"] = sdl_time * 1000.0 / frames;
    state.counters["sdl/ours"] = ours_time > 0.0 ? sdl_time / ours_time : 0.0;
}

}  // namespace

// argument: the texture's bits per channel on our side
BENCHMARK(BM_Frame_Interleaved)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        printf("SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
