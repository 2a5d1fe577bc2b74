// GL tests: one hidden SDL window with an OpenGL 3.3 core context (16-bit depth) and GLEW per
// process, and an engine double that owns a real render device and real GL pools (programs,
// textures, surfaces, models). Needs an X display (run under xvfb-run).
//
//   ASSERT_TRUE(kxtest::GlContext::open());
//   kxtest::GlTestEngine engine;              // 128 x 128 window, becomes p_engine
//   kxProgramGL* p = engine.make_program("p", vs_source, fs_source);
//   ... fill batchers, b.draw() ...
//   engine.present();                          // draw_frame
//   unsigned char rgba[4]; kxtest::GlContext::read_pixel(10, 20, rgba);
#pragma once

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/BaseResources.h"
#include "engine/kxImage.h"
#include "foundation/kxColor.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "kxFakeEngine.h"
#include "kxTestUtil.h"
#include "render/kxProgramGL.h"
#include "render/kxRenderDeviceGL.h"
#include "render/kxSimpleModel.h"
#include "render/kxSurface.h"
#include "render/kxTexture.h"
#include "render/kxTextureImplementation.h"

namespace kxtest {

class GlContext {
public:
    static const int default_width = 128;
    static const int default_height = 128;

    // SDL's video on the X display, kept until SDL_Quit. An Xvfb started without -noreset resets
    // when its last client leaves and refuses connections meanwhile (in a parallel run another
    // test's program may just have ended); SDL would then take a driver without X, whose context
    // GLEW cannot load. So only X11 is taken, and the connection is tried again for a few seconds.
    static bool open_video() {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
        for (int attempt = 1; SDL_InitSubSystem(SDL_INIT_VIDEO) != 0; ++attempt) {
            if (attempt == 50) {
                printf("GL test: no X display (run under xvfb-run): %s\n", SDL_GetError());
                return false;
            }
            SDL_Delay(100);
        }
        return true;
    }

    // Opens the window and context once; later calls return the first result.
    static bool open() {
        State& s = state();
        if (s.tried) return s.window != nullptr;
        s.tried = true;
        if (!open_video()) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        s.window = SDL_CreateWindow("gl test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, default_width,
                                    default_height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!s.window) {
            printf("GL test: no window: %s\n", SDL_GetError());
            return false;
        }
        s.context = SDL_GL_CreateContext(s.window);
        if (!s.context) {
            printf("GL test: no GL context: %s\n", SDL_GetError());
            SDL_DestroyWindow(s.window);
            s.window = nullptr;
            return false;
        }
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) {
            printf("GL test: GLEW failed\n");
            SDL_GL_DeleteContext(s.context);
            SDL_DestroyWindow(s.window);
            s.window = nullptr;
            return false;
        }
        glGetError();  // GLEW's probing on a core context leaves an error behind
        return true;
    }
    // open, then the window at w x h.
    static bool open(int w, int h) {
        if (!open()) return false;
        resize(w, h);
        return true;
    }
    static SDL_Window* get_window() { return state().window; }

    // The pixel at (x, y) from the top-left of the window's back buffer, as R, G, B, A bytes
    // (height: the window's height when it was resized).
    static void read_pixel(int x, int y, unsigned char* rgba, int height = default_height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }

    // The same pixel as a colour, for comparing with the colours a test drew.
    static kxColor read_color(int x, int y, int height = default_height) {
        unsigned char rgba[4];
        read_pixel(x, y, rgba, height);
        return kxColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    // A one-pixel line lands on either side of a pixel edge: the colour anywhere in the 3 x 3
    // pixels around (x, y).
    static bool has_color_near(int x, int y, const kxColor& c, int height = default_height) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (read_color(x + dx, y + dy, height) == c) return true;
        return false;
    }

    // A window of another size; the back buffer only takes it after one swap, so one is made.
    static void resize(int w, int h) {
        SDL_SetWindowSize(get_window(), w, h);
        SDL_PumpEvents();
        SDL_GL_SwapWindow(get_window());
    }

    // The back buffer's top-left w x h pixels (or a surface's, given its framebuffer), RGBA, top
    // row first.
    static std::vector<unsigned char> read_frame(int w, int h, GLuint framebuffer = 0) {
        std::vector<unsigned char> rows(static_cast<size_t>(w) * h * 4), pixels(rows.size());
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glReadBuffer(framebuffer ? GL_COLOR_ATTACHMENT0 : GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        for (int y = 0; y < h; ++y)
            memcpy(&pixels[static_cast<size_t>(y) * w * 4], &rows[static_cast<size_t>(h - 1 - y) * w * 4], static_cast<size_t>(w) * 4);
        return pixels;
    }
    // The same picture kept under the build folder (see kept_picture_path; a name may begin with
    // a subfolder, made when missing); nothing without one.
    static void keep_png(const std::string& name, int w, int h) { keep_pixels(name, read_frame(w, h), w, h); }
    // The back buffer's top-left w x h pixels as a PNG file, for a person to look at.
    static void save_png(const char* path, int w, int h) { write_png(path, read_frame(w, h), w, h); }
    // Pixels read as read_frame gives them, kept like keep_png; false when the file could not be
    // written.
    static bool keep_pixels(const std::string& name, const std::vector<unsigned char>& pixels, int w, int h) {
        const std::string path = kept_picture_path(name);
        if (path.empty()) return true;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        return write_png(path.c_str(), pixels, w, h);
    }
    static bool write_png(const char* path, const std::vector<unsigned char>& pixels, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        for (int y = 0; y < h; ++y)
            memcpy(static_cast<unsigned char*>(s->pixels) + y * s->pitch, &pixels[static_cast<size_t>(y) * w * 4], static_cast<size_t>(w) * 4);
        const bool written = IMG_SavePNG(s, path) == 0;
        SDL_FreeSurface(s);
        return written;
    }

private:
    struct State {
        bool tried = false;
        SDL_Window* window = nullptr;
        SDL_GLContext context = nullptr;
    };
    static State& state() {
        static State s;
        return s;
    }
};

// Red, green and blue each within the tolerance (alpha is not compared).
inline bool near_color(const kxColor& a, const kxColor& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Window pixels from (x0, y0) to (x1, y1), the end excluded.
struct PixelBox {
    int x0, y0, x1, y1;
};

// A frame read back once, for probing many of its pixels.
//   kxtest::GlFrame frame(W, H);
//   EXPECT_TRUE(kxtest::near_color(frame.at(10, 20), expected));
class GlFrame {
public:
    GlFrame() = default;
    GlFrame(int w, int h, GLuint framebuffer = 0)
        : width(w), height(h), pixels(GlContext::read_frame(w, h, framebuffer)) {}

    // The pixel at (x, y) from the top-left as an opaque colour; clear black outside the frame.
    kxColor at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return kxColor(0, 0, 0, 0);
        const unsigned char* q = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return kxColor(q[0], q[1], q[2], 255);
    }
    // Pixels near the colour in the box (clipped to the frame).
    int count(const PixelBox& b, const kxColor& c, int tolerance = 3) const {
        int n = 0;
        for (int y = b.y0 < 0 ? 0 : b.y0; y < b.y1 && y < height; ++y)
            for (int x = b.x0 < 0 ? 0 : b.x0; x < b.x1 && x < width; ++x)
                if (near_color(at(x, y), c, tolerance)) ++n;
        return n;
    }
    // Kept under the build folder like GlContext::keep_png.
    bool keep_png(const std::string& name) const { return GlContext::keep_pixels(name, pixels, width, height); }
    bool operator==(const GlFrame& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
    int get_width() const { return width; }
    int get_height() const { return height; }
    const std::vector<unsigned char>& get_pixels() const { return pixels; }

private:
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

// The fake engine with real GL behind the render-side operations.
class GlTestEngine : public kxFakeEngine {
public:
    static const int program_count = 32;
    static const int texture_count = 128;
    static const int surface_count = 16;
    static const int model_count = 64;

    GlTestEngine() : GlTestEngine(GlContext::default_width, GlContext::default_height) {}
    // A window of w x h (open the context at that size).
    GlTestEngine(int w, int h) : kxFakeEngine(kxPair(w, h)) { init(); }

    kxRenderDeviceGL device;

    // The context outlives the engines of earlier tests: put back the GL state a new device
    // takes for granted before it starts.
    void init() override {
        kxFakeEngine::init();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, window_size.x, window_size.y);
        for (int unit = 0; unit < 4; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        device.init();
    }
    void set_clear_color(kxColor color) override {
        kxFakeEngine::set_clear_color(color);
        device.set_clear_color(color);
    }
    // Off, a frame is drawn as ever but through a one-pixel scissor: a test that looks at one
    // later frame need not pay for painting every one before it.
    bool paint = true;
    void present() override {
        if (!paint) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 1, 1);
        }
        device.draw_frame();
        if (!paint) glDisable(GL_SCISSOR_TEST);
        kxFakeEngine::present();
    }

    // Compiles both shaders into the device and links them as the next program.
    kxProgramGL* make_program(const char* name, const char* vs_source, const char* fs_source) {
        kxString vs = kxString(name) + "_vs";
        kxString fs = kxString(name) + "_fs";
        device.add_shader('v', vs.get_chars(), vs_source);
        device.add_shader('f', fs.get_chars(), fs_source);
        return create_program(name, vs.get_chars(), fs.get_chars());
    }

    kxProgramGL* create_program(const char* name, const char* vertex_shader, const char* fragment_shader) override {
        kxFakeEngine::create_program(name, vertex_shader, fragment_shader);
        if (programs_used >= program_count) {
            printf("ERROR kxEngineSDL: Out of memory for program.\n");
            return nullptr;
        }
        kxProgramGL* p = &gl_programs[programs_used++];
        p->set_name(name);
        kxShaderGL* vs = device.find_shader(vertex_shader);
        kxShaderGL* fs = device.find_shader(fragment_shader);
        if (!vs || !fs) {
            printf("ERROR kxEngineSDL: Can't find shader %s\n", !vs ? vertex_shader : fragment_shader);
            return nullptr;
        }
        p->link(*vs, *fs);
        return p;
    }
    // What the engine does with a resources file: reads it into the resource container, then
    // compiles every shader and links every program it lists.
    void load_resources(const char* path) {
        kxXmlDocument doc;
        if (!doc.read_file(path)) return;
        BaseResources& resources = get_resources();
        resources.load(doc.get_root());
        for (int i = 0; i < resources.get_shader_count(); ++i) device.add_shader(resources.get_shader(i));
        for (int i = 0; i < resources.get_program_count(); ++i) {
            const kxProgramData& p = resources.get_program(i);
            create_program(p.name.get_chars(), p.vertex_shader.get_chars(), p.fragment_shader.get_chars());
        }
        device.release_shaders();
    }
    // load_resources, then the file's definitions of the named batchers in place of the fake
    // engine's stand-ins, which come first under the same names.
    void load_resources_replacing(const char* path, std::initializer_list<const char*> names) {
        load_resources(path);
        std::unique_ptr<BaseResources> file(new BaseResources());
        kxXmlDocument doc;
        if (!doc.read_file(path)) return;
        file->load(doc.get_root());
        for (const char* name : names) {
            kxBatcherData* own = get_resources().find_batcher_data(name);
            const kxBatcherData* read = file->find_batcher_data(name);
            if (own && read) *own = *read;
        }
    }
    // The sample's Data/resources.xml in place of the named stand-ins (load_resources_replacing),
    // quietly; what it printed.
    std::string load_sample_resources(std::initializer_list<const char*> names) {
        const std::string path = source_dir() + "/Data/resources.xml";
        return capture_stdout([&] { load_resources_replacing(path.c_str(), names); });
    }
    // The shaders of one source file (a path) compiled and linked as one program, quietly;
    // false when it did not link.
    //   engine.load_program(data + "Shaders/simple.shader", "simple_program", "simple_vs", "simple_fs");
    bool load_program(const std::string& shader_path, const char* name, const char* vertex_shader,
                      const char* fragment_shader) {
        kxProgramGL* p = nullptr;
        capture_stdout([&] {
            std::unique_ptr<BaseResources> resources(new BaseResources());
            resources->read_shader_file(shader_path.c_str());
            for (int i = 0; i < resources->get_shader_count(); ++i) device.add_shader(resources->get_shader(i));
            p = create_program(name, vertex_shader, fragment_shader);
            device.release_shaders();
        });
        return p && p->is_linked();
    }
    // The sample's shader files Data/Shaders/<file>.shader compiled, then for each kind the
    // program "<kind>_program" linked from "<kind>_vs" and "<kind>_fs"; in the kinds' order, null
    // where one did not link. Quiet: what it printed goes to *printed when given.
    //   auto p = engine.load_sample_programs({"world", "light"}, {"world", "point_light"});
    std::vector<kxProgramGL*> load_sample_programs(std::initializer_list<const char*> files,
                                                   std::initializer_list<const char*> kinds,
                                                   std::string* printed = nullptr) {
        std::vector<kxProgramGL*> programs;
        const std::string out = capture_stdout([&] {
            std::unique_ptr<BaseResources> resources(new BaseResources());
            for (const char* f : files)
                resources->read_shader_file((source_dir() + "/Data/Shaders/" + f + ".shader").c_str());
            for (int i = 0; i < resources->get_shader_count(); ++i) device.add_shader(resources->get_shader(i));
            for (const char* k : kinds) {
                const std::string kind = k;
                kxProgramGL* p = create_program((kind + "_program").c_str(), (kind + "_vs").c_str(), (kind + "_fs").c_str());
                programs.push_back(p && p->is_linked() ? p : nullptr);
            }
            device.release_shaders();
        });
        if (printed) *printed += out;
        return programs;
    }
    // A 2 x 2 texture of one colour (white by default); the caller owns it.
    kxTexture* make_solid_texture(const unsigned char rgba[4] = nullptr) {
        static const unsigned char white[4] = {255, 255, 255, 255};
        kxTexture* t = new kxTexture();
        kxImage* image = new_image();
        image->create(2, 2, 4);
        image->fill(rgba ? rgba : white);
        t->create_from_image(*image);
        image->release();
        return t;
    }
    kxProgramGL* get_program(const char* name) override {
        for (int i = 0; i < programs_used; ++i)
            if (gl_programs[i].is_name(name)) return &gl_programs[i];
        printf("ERROR kxEngineSDL: Cant find program %s.\n", name ? name : "");
        return nullptr;
    }
    kxTextureImplementationGL* new_texture() override { return take(gl_textures, textures_used, texture_count); }
    void delete_texture(kxTextureImplementationGL* t) override { give(gl_textures, textures_used, texture_count, t); }
    kxSurfaceImplementationGL* new_surface() override { return take(gl_surfaces, surfaces_used, surface_count); }
    void delete_surface(kxSurfaceImplementationGL* s) override { give(gl_surfaces, surfaces_used, surface_count, s); }
    kxSimpleModelGL* new_model() override { return take(gl_models, models_used, model_count); }
    void delete_model(kxSimpleModelGL* m) override { give(gl_models, models_used, model_count, m); }
    void add_batcher(kxBaseBatcher* batcher) override {
        kxFakeEngine::add_batcher(batcher);
        device.add_batcher(batcher);
    }
    void add_model(kxSimpleModelGL* model) override {
        kxFakeEngine::add_model(model);
        device.add_model(model);
    }

    int get_textures_in_use() const {
        int n = 0;
        for (bool u : textures_used) n += u ? 1 : 0;
        return n;
    }

private:
    template <class T>
    static T* take(T* pool, bool* used, int n) {
        for (int i = 0; i < n; ++i)
            if (!used[i]) {
                used[i] = true;
                return &pool[i];
            }
        return nullptr;
    }
    template <class T>
    static void give(T* pool, bool* used, int n, T* item) {
        if (!item) return;
        if (item < pool || item >= pool + n) {
            printf("ERROR in kxDataListFixed: Removing from wrong array!\n");
            return;
        }
        used[item - pool] = false;
    }

    kxProgramGL gl_programs[program_count];
    int programs_used = 0;
    kxTextureImplementationGL gl_textures[texture_count];
    bool textures_used[texture_count] = {};
    kxSurfaceImplementationGL gl_surfaces[surface_count];
    bool surfaces_used[surface_count] = {};
    kxSimpleModelGL gl_models[model_count];
    bool models_used[model_count] = {};
};

// A scene over the sample's data in a w x h window: the context opened at that size, the source
// tree's Data/ as the data root and the folders' base, an engine of w x h with the sample's
// resources in place of the named batchers (what loading printed kept in resources), cleared
// black. No engine when the context did not open: check opened first.
//   kxtest::SampleGlScene scene(W, H, {"basic_batcher"});
//   ASSERT_TRUE(scene.opened);
struct SampleGlScene {
    SampleGlScene(int w, int h, std::initializer_list<const char*> batchers)
        : opened(GlContext::open(w, h)), root(source_dir() + "/Data/") {
        folders.set_base_folder(root.c_str());
        if (!opened) return;
        engine.reset(new GlTestEngine(w, h));
        resources = engine->load_sample_resources(batchers);
        engine->set_clear_color(kxColor(0, 0, 0, 255));
    }

    bool opened;
    std::string root;
    kxFolderControl folders;
    std::unique_ptr<GlTestEngine> engine;
    std::string resources;
};

}  // namespace kxtest
