// One frame of 8,192 textured, tinted quads (12 x 12 pixels on a 1280 x 720 window): through
// our batcher and render device (fill the batcher, copy, one upload, one indexed draw) against
// SDL_Renderer's SDL_RenderGeometry with the same vertices and indices. Both end the frame
// with the buffer swap and glFinish, so the rasteriser's work is inside the measurement.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1280x720x24" bench_render_frame
#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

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

void BM_Frame_RenderDevice(benchmark::State& state) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow("device", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    glewExperimental = GL_TRUE;
    if (!context || glewInit() != GLEW_OK) {
        state.SkipWithError("no GL 3.3 core context");
        return;
    }
    glGetError();
    SDL_GL_SetSwapInterval(0);
    {
        kxRenderDeviceGL device;
        device.init();
        kxShaderGL vs, fs;
        kxProgramGL program;
        fflush(stdout);
        vs.compile('v', "bench_vs", vs_source);
        fs.compile('f', "bench_fs", fs_source);
        // the link lists what it found: keep the benchmark's table clean
        const int saved = dup(1);
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 1);
        program.link(vs, fs);
        fflush(stdout);
        if (saved >= 0) dup2(saved, 1);
        if (null_fd >= 0) close(null_fd);
        if (saved >= 0) close(saved);
        GLuint texture = 0;
        const std::vector<unsigned char> pixels = checker();
        glGenTextures(1, &texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        // the engine stores every colour texture as RGBA16 (argument 16); 8 shows what that costs
        glTexImage2D(GL_TEXTURE_2D, 0, state.range(0) == 8 ? GL_RGBA8 : GL_RGBA16, texture_size, texture_size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        BasicQuadBatcher batcher;
        batcher.store.create(quads * 4);
        batcher.set_program(&program);
        batcher.set_blend_mode(1);
        batcher.set_view_size(kxVector2(width, height));
        const kxColor tint(255, 255, 255, 230);
        int frame = 0;
        for (auto _ : state) {
            const kxRect view = batcher.get_view();
            for (int k = 0; k < quads; ++k) {
                float x, y;
                quad_corner(k, frame, x, y);
                const kxVector2 p[4] = {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
                const kxTexCoord uv[4] = {{0, 0}, {0, 65535}, {65535, 65535}, {65535, 0}};
                for (int i = 0; i < 4; ++i) {
                    kxBasicVertex* v = batcher.store.alloc_resize();
                    v->set(kxVector2((p[i].x - view.x) / view.w, (p[i].y - view.y) / view.h), uv[i], tint);
                }
            }
            device.add_batcher(&batcher);
            device.draw_frame();
            SDL_GL_SwapWindow(window);
            glFinish();
            ++frame;
        }
        glDeleteTextures(1, &texture);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    state.counters["quads"] = quads;
}

void BM_Frame_SDLRenderGeometry(benchmark::State& state) {
    SDL_GL_ResetAttributes();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Window* window = SDL_CreateWindow("sdl", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, texture_size, texture_size);
    const std::vector<unsigned char> pixels = checker();
    SDL_UpdateTexture(texture, nullptr, pixels.data(), texture_size * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    std::vector<SDL_Vertex> vertices(quads * 4);
    std::vector<int> indices(quads * 6);
    for (int k = 0; k < quads; ++k) {
        const int b = 4 * k;
        const int q[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
        for (int i = 0; i < 6; ++i) indices[6 * k + i] = q[i];
    }
    const SDL_Color tint = {255, 255, 255, 230};
    int frame = 0;
    for (auto _ : state) {
        for (int k = 0; k < quads; ++k) {
            float x, y;
            quad_corner(k, frame, x, y);
            const SDL_FPoint p[4] = {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
            const SDL_FPoint uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int i = 0; i < 4; ++i) vertices[4 * k + i] = SDL_Vertex{p[i], tint, uv[i]};
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, texture, vertices.data(), quads * 4, indices.data(), quads * 6);
        SDL_RenderPresent(renderer);
        glFinish();  // the renderer's context is current
        ++frame;
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    state.counters["quads"] = quads;
}

}  // namespace

BENCHMARK(BM_Frame_RenderDevice)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame_SDLRenderGeometry)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
