// The engine's end-to-end check: opens the real window through kxEngineSDL, loads the sample
// resources (resources.xml, its shaders, programs, batcher definitions and the engine atlas),
// draws atlas sprites, a line of text in a sprite font, an animated sprite, debug shapes and a
// box through the software 3-D projector, reads the frame back, checks pixels against the
// atlas image and saves the picture as PNG. The engine_check program and its GL test run it.
//
//   kxEngineCheck check;
//   check.run("Data/", "engine_check.png", 300);   // number of failed checks
#pragma once

#include <GL/glew.h>
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/kxEngineSDL.h"
#include "engine/kxImage.h"
#include "foundation/kxColor.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFixedCone.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "render/kxAnimation.h"
#include "render/kxBasicBatcher.h"
#include "render/kxCamera3d.h"
#include "render/kxProgramGL.h"
#include "render/kxRenderDeviceGL.h"
#include "render/kxRenderer3d.h"
#include "render/kxSimpleBatcher.h"
#include "render/kxSprite.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"
#include "render/kxTexture.h"
#include "render/kxTextureAtlas.h"

// Owns the folder control, configuration and engine of one run: run creates them and tear_down
// deletes them, so the private steps only work between those two calls, and the batchers, font,
// animation and projector are members so that the timed frames and the final frame share one
// scene.
class kxEngineCheck {
public:
    // Window size handed to the configuration; the pixel checks and the box viewport use these as
    // screen coordinates.
    static constexpr int width = 640;
    static constexpr int height = 360;
    // Every sprite and glyph is drawn at twice its atlas size, so each texel covers a 2 by 2
    // block, which sprite_matches samples at its middle pixel.
    static constexpr int sprite_scale = 2;

    // One check; run prints each result in the order add stored them and counts those with ok
    // false.
    struct Result {
        std::string name;
        bool ok;
        std::string detail;
    };

    std::vector<Result> results;
    // Elapsed ticks over the frame count: 300 frames in 5000 ms give 16.67.
    double mean_frame_ms = 0.0;  // over the timed frames
    int timed_frames = 0;
    // Set only when kxImage::save_png returned 0.
    bool png_saved = false;

    // Runs everything and prints one line per check; the number of failed checks.
    int run(const char* data_root, const char* png_path, int frames_to_time) {
        // The data root becomes the base folder, which set_up_scene later resolves the atlas image
        // path against.
        folders = new kxFolderControl();
        folders->set_base_folder(data_root);
        config = new kxConfig();
        config->window_w = width;
        config->window_h = height;
        config->vsync = false;  // the limiter alone paces the frames
        config->fullscreen = 0;

        engine = new kxEngineSDL();
        engine->init();  // ends the program on failure
        // A failed start-up load returns 1 at once, after tear_down, without printing any check
        // line.
        if (!engine->get_resources().load_startup(false)) {
            tear_down();
            return 1;
        }
        // Creates the programs and the shared sprite container that check_start_up counts just
        // after.
        engine->create_resources();
        engine->show_cursor(true);
        check_start_up();

        // The order matters: set_up_scene fills the batchers, atlas, font and animation;
        // time_frames draws unremembered frames that also step the animation; final_frame draws
        // the remembered frame and reads it back.
        set_up_scene();
        time_frames(frames_to_time);
        final_frame(png_path);

        // Tear-down comes first so the window is closed; the results live on in the member vector.
        tear_down();
        int failed = 0;
        for (const Result& r : results) {
            printf("check %s: %s%s%s\n", r.name.c_str(), r.ok ? "ok" : "FAILED", r.detail.empty() ? "" : " - ",
                   r.detail.c_str());
            if (!r.ok) ++failed;
        }
        if (failed == 0) printf("engine check: all %d checks passed\n", static_cast<int>(results.size()));
        else printf("engine check: %d of %d checks failed\n", failed, static_cast<int>(results.size()));
        fflush(stdout);
        return failed;
    }

private:
    // The frame read back, flipped so that row 0 is the top; at does no bounds check. At w 640,
    // at(3, 2) reads index (2 * 640 + 3) * 4 = 5132.
    struct Pixels {
        std::vector<unsigned char> rgba;  // rows top first
        int w = 0, h = 0;
        const unsigned char* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
        bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    };
    // Where a sprite was drawn: its atlas entry, centre and mirroring.
    struct Placed {
        const kxTexturePackerData* entry;
        kxVector2 centre;
        bool flip;
    };

    // Results keep their insertion order, which is the printed order.
    void add(const std::string& name, bool ok, const std::string& detail = std::string()) {
        results.push_back(Result{name, ok, detail});
    }

    // ---- start-up ----

    void check_start_up() {
        SDL_Window* w = engine->get_window();
        // The title must match exactly; a null window fails the check.
        add("window title", w && std::string(SDL_GetWindowTitle(w)) == "Wander Kid Journeys");
        GLint major = 0, minor = 0, profile = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        // Version as one number: 3.3 gives 33 and 4.6 gives 46, so any context from 3.3 up with
        // the core bit passes.
        add("OpenGL 3.3 core context", major * 10 + minor >= 33 && (profile & GL_CONTEXT_CORE_PROFILE_BIT),
            std::to_string(major) + "." + std::to_string(minor));

        BaseResources& res = engine->get_resources();
        int linked = 0;
        // Each program of the resources is looked up by name in the engine and counted only if it
        // linked.
        for (int i = 0; i < res.get_program_count(); ++i) {
            kxProgramGL* p = engine->get_program(res.get_program(i).get_name());
            if (p && p->is_linked()) ++linked;
        }
        // At least one program is required, so an empty resource list fails here.
        add("resources: every program linked", res.get_program_count() > 0 && linked == res.get_program_count(),
            std::to_string(linked) + " of " + std::to_string(res.get_program_count()));
        add("resources: shaders released after linking", engine->get_render_device()->get_shader_count() == 0);
        int entries = 0;
        // The container must hold exactly the atlas entries: atlases of 40 and 24 entries need 64
        // sprites.
        for (int i = 0; i < res.get_atlas_count(); ++i) entries += res.get_atlas(i).get_count();
        add("resources: atlas sprites in the shared container",
            entries > 0 && engine->get_sprite_container().get_count() == entries,
            std::to_string(engine->get_sprite_container().get_count()) + " sprites");
    }

    // ---- the scene ----

    bool set_batcher(kxBaseBatcher& b, const char* name) {
        // A missing definition adds a failed check; callers ignore the false, so the scene is
        // still built.
        const kxBatcherData* data = engine->get_resources().find_batcher_data(name);
        if (!data) {
            add(std::string("batcher definition ") + name, false, "missing");
            return false;
        }
        // set_data is reached through the concrete type; any other batcher type gets no data yet
        // still returns true.
        if (auto* basic = dynamic_cast<kxBasicBatcher*>(&b)) basic->set_data(*data);
        else if (auto* simple = dynamic_cast<kxSimpleBatcher*>(&b)) simple->set_data(*data);
        return true;
    }

    void set_up_scene() {
        engine->set_clear_color(background);
        const kxRect screen(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
        set_batcher(sprites, "basic_batcher");
        set_batcher(lines, "line_batcher");
        set_batcher(shapes, "color_batcher");
        sprites.set_view(screen);
        lines.set_view(screen);
        // the projector hands over 0..1 of its viewport: put the box in the lower right
        shapes.set_view(kxRect(0.0f, 0.0f, 1.0f, 1.0f));
        // The box is drawn into this fraction of the screen: x 0.55, y 0.25, width 0.4, height
        // 0.7.
        shapes.set_viewport(box_viewport);

        const BaseResources& res = engine->get_resources();
        // Only the first atlas is used; without one, atlas stays null, find_entry gives nullptr
        // and the atlas texture check fails.
        if (res.get_atlas_count() > 0) {
            atlas = &res.get_atlas(0);
            kxString path;
            folders->get_path(path, atlas->get_image_path().get_chars());
            // The same image is loaded twice: as a texture to draw with and as a kxImage whose
            // texels sprite_matches reads on the CPU.
            atlas_texture.load(path.get_chars());
            atlas_image = engine->new_image();
            if (atlas_image) atlas_image->load(path.get_chars());
        }
        sprites.set_texture(&atlas_texture, 0);
        add("atlas texture", atlas_texture.get_implementation() != nullptr && atlas_image && atlas_image->is_created());

        const std::string font_xml = build_font_xml();
        kxXmlDocument doc;
        // The font definition is built in memory and parsed like a file.
        doc.read_text(font_xml.c_str(), font_xml.size());
        font.load_xml(doc.get_root(), engine->get_sprite_container());
        // 36 is the 26 letters plus the 10 digits that build_font_xml maps.
        add("font glyphs", font.get_glyph_count() == 36, std::to_string(font.get_glyph_count()));

        kxSpriteDataContainer& c = engine->get_sprite_container();
        // Three frames, so indices 0 to 2 set the bits that make the mask 7 in check_pixels.
        animation.add_frame(c.get_sprite_data("quad_colors"));
        animation.add_frame(c.get_sprite_data("trimmed_bar"));
        animation.add_frame(c.get_sprite_data("white"));
        animation.set_loop(true);

        // The aspect follows the box viewport, not the window: 0.4 * 640 / (0.7 * 360) = 256 /
        // 252, about 1.016.
        camera.set_projection(10.0f, 5000.0f, 0.9f, box_aspect(), true);
        camera.set_position(kxVector3(260.0f, -220.0f, 380.0f));
        camera.look_at(kxVector3(0.0f, 0.0f, 0.0f));
        projector.create_quads(64);
        projector.set_light(kxVector3(-0.4f, 0.8f, -0.6f), kxColor(220, 220, 220, 255), kxColor(50, 50, 50, 255));
    }

    // Each mark maps a character to the sprite font_<character>, so key W uses font_W; mark_offset
    // 1 becomes the gap that draw_scene adds between glyphs.
    static std::string build_font_xml() {
        std::string xml = "<font name=\"check\" unknown_key=\"font_unknown\" cursor=\"font_cursor\" bg_ending=\"_bg\" "
                          "mark_offset=\"1\">";
        for (char ch = 'A'; ch <= 'Z'; ++ch) xml += std::string("<mark key=\"") + ch + "\" sprite=\"font_" + ch + "\"/>";
        for (char ch = '0'; ch <= '9'; ++ch) xml += std::string("<mark key=\"") + ch + "\" sprite=\"font_" + ch + "\"/>";
        return xml + "</font>";
    }

    float box_aspect() const {
        return (box_viewport.w * width) / (box_viewport.h * height);
    }

    // Linear search by name through the first atlas; nullptr when there is no atlas or no match.
    const kxTexturePackerData* find_entry(const char* name) const {
        if (!atlas) return nullptr;
        const kxDataVector<kxTexturePackerData>& entries = atlas->get_entries();
        for (int i = 0; i < entries.get_count(); ++i)
            if (entries[i].is_name(name)) return &entries[i];
        return nullptr;
    }

    // One sprite at scale 2 with its frame centred on the point; remembered for the pixel checks.
    void put_sprite(const kxSpriteData* data, kxVector2 centre, bool flip, bool remember) {
        kxSprite s;
        s.sprite_data = data;
        s.transform.position = centre;
        s.transform.scale = kxVector2(static_cast<float>(sprite_scale), static_cast<float>(sprite_scale));
        s.flip = flip;
        sprites.add_sprite(s);
        // The order of placed is what check_pixels relies on: plain quad 0, mirrored quad 1,
        // trimmed bar 2, glyphs from 3, animation frame last.
        if (remember && placed_count < max_placed) placed[placed_count++] = Placed{find_entry(data->get_name()), centre, flip};
    }

    // Everything of one frame, registered with the engine.
    void draw_scene(bool remember) {
        // Reset each frame so that only the final frame's placements are left for the checks.
        placed_count = 0;
        kxSpriteDataContainer& c = engine->get_sprite_container();
        put_sprite(c.get_sprite_data("quad_colors"), kxVector2(56.0f, 56.0f), false, remember);
        put_sprite(c.get_sprite_data("quad_colors"), kxVector2(136.0f, 56.0f), true, remember);
        // Never remembered, since sprite_matches refuses rotated entries; check_pixels tests two
        // pixels beside its centre instead.
        put_sprite(c.get_sprite_data("quad_colors_rotated"), kxVector2(232.0f, 56.0f), false, false);
        put_sprite(c.get_sprite_data("trimmed_bar"), kxVector2(328.0f, 56.0f), false, remember);

        // text: one glyph after the other, a space the font's space width
        float pen = text_left;
        // The pen advances by the glyph width plus the gap, both doubled: a glyph 8 texels wide is
        // centred at pen + 8 and moves the pen 16 + 2 = 18.
        for (const char* p = text; *p; ++p) {
            if (*p == ' ') {
                pen += font.get_space_size().x * sprite_scale;
                continue;
            }
            const kxSpriteData* glyph = font.get_glyph(static_cast<int8_t>(*p));
            // A character without a glyph is skipped with no advance; count_glyphs skips the same
            // characters, so glyph indices in placed line up.
            if (!glyph) continue;
            const float w = glyph->orig_size.x * sprite_scale;
            put_sprite(glyph, kxVector2(pen + w * 0.5f, text_centre_y), false, remember);
            pen += w + static_cast<float>(font.get_mark_offset() * sprite_scale);
        }

        animation.update();
        // Masking the index to 0..31 keeps the shift within 32 bits; the bits gather over the
        // timed frames and the final one.
        frames_seen |= 1u << (animation.get_current_index() & 31);
        put_sprite(animation.get_current(), kxVector2(420.0f, 56.0f), false, remember);

        lines.add_arc(kxVector2(80.0f, 270.0f), 40.0f, 0.0f, 4.0f, 16, arc_color);
        lines.add_cylinder(kxFixedCylinder(kxFixedCube(kxFixedVector3(150, 230, -20), kxFixedVector3(230, 280, 30))),
                           cylinder_color);
        lines.add_cone(kxFixedCone(kxFixedCube(kxFixedVector3(260, 200, -40), kxFixedVector3(340, 280, 40))), cone_color);

        // The projector starts from the camera each frame, adds the box and hands its faces to the
        // shapes batcher before any batcher draws.
        projector.begin(camera);
        projector.add_box(kxFixedCube(kxFixedVector3(-100, -100, -100), kxFixedVector3(100, 100, 100)), box_color);
        projector.draw(shapes);

        sprites.draw();
        lines.draw();
        shapes.draw();
    }

    // Frames as the game runs them; the mean frame time is logged, not asserted.
    void time_frames(int frames) {
        if (frames <= 0) return;
        const uint32_t start = SDL_GetTicks();
        for (int i = 0; i < frames; ++i) {
            engine->start_frame_timer();
            engine->poll_events();
            engine->update_sound();
            draw_scene(false);
            engine->present();
            engine->limit_frame_rate();
        }
        timed_frames = frames;
        // Whole milliseconds from SDL_GetTicks divided as a double, so the mean keeps its
        // fraction.
        mean_frame_ms = static_cast<double>(SDL_GetTicks() - start) / frames;
        printf("frame limiter: %d frames without VSync, mean frame time %.2f ms\n", frames, mean_frame_ms);
    }

    void final_frame(const char* png_path) {
        draw_scene(true);
        // The registered batches are rendered before glReadPixels, which reads the back buffer
        // before the swap.
        engine->get_render_device()->draw_frame();
        read_back();
        SDL_GL_SwapWindow(engine->get_window());  // the picture stays on screen for a screenshot
        check_pixels();
        save_png(png_path);
    }

    void read_back() {
        int dw = 0, dh = 0;
        // The drawable size, which can differ from width and height, sets the frame's size.
        SDL_GL_GetDrawableSize(engine->get_window(), &dw, &dh);
        frame.w = dw;
        frame.h = dh;
        std::vector<unsigned char> bottom_up(static_cast<size_t>(dw) * dh * 4);
        // Pack alignment 1 keeps each read row at exactly dw * 4 bytes, matching the row
        // arithmetic below.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
        frame.rgba.resize(bottom_up.size());
        const size_t row = static_cast<size_t>(dw) * 4;
        // OpenGL returns rows bottom first: with dh 360, GL row 359 becomes frame row 0.
        for (int y = 0; y < dh; ++y)
            std::copy(bottom_up.begin() + (dh - 1 - y) * row, bottom_up.begin() + (dh - y) * row,
                      frame.rgba.begin() + y * row);
    }

    // ---- pixel checks ----

    static bool same(const unsigned char* a, const kxColor& c, int tolerance = 2) {
        // Only red, green and blue are compared; alpha is ignored. The default allows 2 per
        // channel, count_color asks for 0.
        return std::abs(a[0] - c.r) <= tolerance && std::abs(a[1] - c.g) <= tolerance && std::abs(a[2] - c.b) <= tolerance;
    }
    static bool same(const unsigned char* a, const unsigned char* b, int tolerance = 2) {
        return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
               std::abs(a[2] - b[2]) <= tolerance;
    }

    // Every opaque texel of an unrotated sprite shows on screen in its own colour (white tint,
    // nearest filtering, whole scale). Samples the middle of each scaled texel.
    bool sprite_matches(const Placed& p, int& samples, int& matches) const {
        samples = matches = 0;
        if (!p.entry || p.entry->rotated || !atlas_image) return false;
        const kxTexturePackerData& e = *p.entry;
        // Trimmed entries use the untrimmed frame for centring; offset places the stored texels
        // inside that frame.
        const kxPair frame_size = e.untrimmed_size.x > 0 ? e.untrimmed_size : e.size;
        const float left = p.centre.x - frame_size.x * sprite_scale * 0.5f;
        const float top = p.centre.y - frame_size.y * sprite_scale * 0.5f;
        unsigned char texel[4];
        for (int v = 0; v < e.size.y; ++v) {
            for (int u = 0; u < e.size.x; ++u) {
                // Texels that cannot be read or are not fully opaque are not sampled.
                if (!atlas_image->get_pixel(texel, e.position.x + u, e.position.y + v) || texel[3] != 255) continue;
                // Mirroring reverses the column within the frame: frame width 16, offset 2, u 0
                // gives fx 13.
                const int fx = p.flip ? frame_size.x - 1 - (e.offset.x + u) : e.offset.x + u;
                // Centre 56 and frame width 16 give left 40; fx 13 lands at 40 + 26 + 1 = 67, the
                // middle of that doubled texel.
                const int sx = static_cast<int>(left) + fx * sprite_scale + sprite_scale / 2;
                const int sy = static_cast<int>(top) + (e.offset.y + v) * sprite_scale + sprite_scale / 2;
                if (!frame.inside(sx, sy)) continue;
                ++samples;
                if (same(frame.at(sx, sy), texel)) ++matches;
            }
        }
        // Every sample must match, and a sprite with no sample on screen fails.
        return samples > 0 && matches == samples;
    }

    // Pixels of exactly that colour inside the box.
    int count_color(const kxColor& c, int x0, int y0, int x1, int y1) const {
        // x1 and y1 are exclusive; points outside the frame are not counted.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (frame.inside(x, y) && same(frame.at(x, y), c, 0)) ++n;
        return n;
    }

    void check_pixels() {
        // Two corners, 4 pixels in, that the scene never covers must show the clear colour.
        add("background is the clear colour", frame.w > 0 && same(frame.at(width - 4, 4), background) &&
                                                  same(frame.at(4, height - 4), background));

        // sprites: the two quad_colors (plain and mirrored), the trimmed bar, the glyphs, the
        // animation's current frame; each checked texel by texel
        int glyphs_ok = 0, glyphs = 0;
        const int text_glyphs = count_glyphs();
        for (int i = 0; i < placed_count; ++i) {
            int samples = 0, matches = 0;
            const bool ok = sprite_matches(placed[i], samples, matches);
            // Glyphs occupy placed indices 3 up to 3 + text_glyphs - 1 and are summed into one
            // check instead of one line each.
            const bool is_glyph = i >= 3 && i < 3 + text_glyphs;
            const std::string what = placed[i].entry ? placed[i].entry->get_name() : "?";
            if (is_glyph) {
                ++glyphs;
                if (ok) ++glyphs_ok;
                continue;
            }
            // The last placed item is always the animation's current frame.
            const std::string label = i == placed_count - 1
                                          ? "animated sprite frame " + std::to_string(animation.get_current_index()) + " (" + what + ")"
                                          : "sprite " + what + (placed[i].flip ? " mirrored" : "");
            add(label, ok, std::to_string(matches) + " of " + std::to_string(samples) + " texels");
        }
        add("text line through the sprite font", glyphs > 0 && glyphs_ok == glyphs,
            std::to_string(glyphs_ok) + " of " + std::to_string(glyphs) + " glyphs exact");
        // 7 means indices 0, 1 and 2 were each current in some drawn frame.
        add("animation stepped through its 3 frames", frames_seen == 7u, "mask " + std::to_string(frames_seen));
        // The rotated sprite, centred at x 232, is only required to cover the pixels 20 to either
        // side.
        add("rotated sprite drawn",
            !same(frame.at(232 - 20, 56), background) && !same(frame.at(232 + 20, 56), background));

        // Each search box surrounds its debug shape; pixels must equal the shape colour exactly.
        const int arc = count_color(arc_color, 30, 220, 130, 320);
        const int cylinder = count_color(cylinder_color, 140, 200, 240, 320);
        const int cone = count_color(cone_color, 250, 150, 350, 330);
        add("debug arc", arc >= 40, std::to_string(arc) + " pixels");
        add("debug cylinder", cylinder >= 80, std::to_string(cylinder) + " pixels");
        add("debug cone", cone >= 80, std::to_string(cone) + " pixels");

        // the box: drawn in its viewport, several faces, shaded differently
        const int x0 = static_cast<int>(box_viewport.x * width), y0 = static_cast<int>(box_viewport.y * height);
        const int x1 = static_cast<int>((box_viewport.x + box_viewport.w) * width);
        const int y1 = static_cast<int>((box_viewport.y + box_viewport.h) * height);
        int covered = 0;
        std::vector<uint32_t> shades;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* px = frame.at(x, y);
                if (same(px, background)) continue;
                ++covered;
                // Each covered pixel's RGB packed into one 24-bit key; at most 16 distinct shades
                // are kept.
                const uint32_t key = (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
                bool known = false;
                for (uint32_t s : shades) known = known || s == key;
                if (!known && shades.size() < 16) shades.push_back(key);
            }
        }
        // Over 2000 covered pixels and at least two shades show several faces lit differently.
        add("3-D box through the projector", covered > 2000 && shades.size() >= 2,
            std::to_string(covered) + " pixels, " + std::to_string(shades.size()) + " shades, " +
                std::to_string(projector.get_shapes().get_count()) + " faces");
        // Only the strip left of the viewport is searched for the box colour.
        add("nothing drawn outside the box viewport", count_color(box_color, 0, 0, x0 - 1, height) == 0);
    }

    int count_glyphs() const {
        int n = 0;
        for (const char* p = text; *p; ++p)
            if (*p != ' ' && font.get_glyph(static_cast<int8_t>(*p))) ++n;
        return n;
    }

    // An empty or null path saves nothing and adds no check.
    void save_png(const char* path) {
        if (!path || !*path) return;
        kxImage* image = engine->new_image();
        if (!image) {
            add("picture saved", false, "no free image");
            return;
        }
        // Rows are copied one at a time because the image pitch may be wider than w * 4 bytes.
        image->create(frame.w, frame.h, 4);
        unsigned char* dst = image->get_pixels();
        for (int y = 0; y < frame.h; ++y)
            std::copy(frame.rgba.begin() + static_cast<size_t>(y) * frame.w * 4,
                      frame.rgba.begin() + static_cast<size_t>(y + 1) * frame.w * 4, dst + static_cast<size_t>(y) * image->get_pitch());
        // opaque, whatever the back buffer's alpha holds
        for (int y = 0; y < frame.h; ++y)
            for (int x = 0; x < frame.w; ++x) dst[static_cast<size_t>(y) * image->get_pitch() + x * 4 + 3] = 255;
        // save_png reports success as 0.
        png_saved = image->save_png(path) == 0;
        image->release();
        add("picture saved", png_saved, path);
        if (png_saved) printf("saved %s\n", path);
    }

    // Also reached after a failed start-up load, before any scene exists, so atlas_image may be
    // null here.
    void tear_down() {
        if (atlas_image) atlas_image->release();
        atlas_image = nullptr;
        atlas_texture.release();
        sprites.clear();
        lines.clear();
        shapes.clear();
        projector.destroy();
        // the game's exit path: SDL is shut down before the engine goes
        engine->shutdown();
        delete engine;
        engine = nullptr;
        delete config;
        config = nullptr;
        delete folders;
        folders = nullptr;
    }

    // 13 glyphs once the spaces are dropped, all covered by the font's letters and digits.
    static constexpr const char* text = "WANDER KID 2026";
    static constexpr float text_left = 24.0f;
    static constexpr float text_centre_y = 140.0f;
    static constexpr int max_placed = 32;

    // Clear colour of the window, compared in the background, rotated sprite and box checks.
    const kxColor background = kxColor(30, 30, 60, 255);
    // The debug colours differ from the background and from each other so that count_color can
    // find each shape by exact colour.
    const kxColor arc_color = kxColor(255, 255, 0, 255);
    const kxColor cylinder_color = kxColor(0, 255, 255, 255);
    const kxColor cone_color = kxColor(255, 0, 255, 255);
    const kxColor box_color = kxColor(230, 140, 60, 255);
    // x, y, width and height as fractions of the window.
    const kxRect box_viewport = kxRect(0.55f, 0.25f, 0.4f, 0.7f);

    kxFolderControl* folders = nullptr;
    kxConfig* config = nullptr;
    kxEngineSDL* engine = nullptr;
    const kxTextureAtlas* atlas = nullptr;
    kxTexture atlas_texture;
    kxImage* atlas_image = nullptr;
    kxBasicBatcher sprites;
    kxSimpleBatcher lines;
    kxSimpleBatcher shapes;
    kxSpriteFont font;
    kxAnimation animation;
    kxCamera3d camera;
    kxRenderer3d projector;
    uint32_t frames_seen = 0;  // one bit per animation frame index shown
    // Filled by draw_scene when remember is true; only the first placed_count entries are valid.
    Placed placed[max_placed];
    int placed_count = 0;
    Pixels frame;
};
