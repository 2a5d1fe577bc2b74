/*
 * Makes looping wave frames and saves each one as a PNG. The spring path runs kxWaterSpring, a
 * ring of columns pulled toward a rest height and coupled to their neighbours, with a random
 * splash each step. make_spring_frames records frame_count + 15 steps and cross-fades 15 of them
 * into the first frames so the loop closes, and generate_spring_frames draws and saves the result.
 * The sine path sums up to 32 sine components per column instead. Both paths first check the
 * settings with valid and hold the width to 1 .. max_columns.
 */
#include "world/kxWaveGenerator.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/kxEngine.h"
#include "engine/kxImage.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxRandom.h"
#include "foundation/kxString.h"

namespace {

const int warm_up_steps = 120;
const int fade_frames = 15;
const int max_components = 32;

bool valid(const kxWaveSettings& s) {
    // The width is only checked to be at least 1 here; its upper limit is applied later by
    // clamp_width, which reports and clamps instead of refusing.
    if (s.frame_count < 1 || s.height < 1 || s.width < 1 || s.frame_count > 100000 || s.height > 4096) {
        kxDataReport::print("Error kxWaveGenerator: %d frames of %d x %d can't be made\n", s.frame_count, s.width,
                            s.height);
        return false;
    }
    return true;
}

int clamp_width(int w) {
    if (w < 1 || w > kxWaterSpring::max_columns) {
        const int c = w < 1 ? 1 : kxWaterSpring::max_columns;
        kxDataReport::print("Error kxWaveGenerator: width %d is not 1 to %d, using %d\n", w, kxWaterSpring::max_columns,
                            c);
        return c;
    }
    return w;
}

// "Water/Waves/wave_<j>.png" under the data root.
bool save_frame(const float* heights, int width, int height, bool sine, int j) {
    // Without an engine or an image there is nothing to save, and the frame counts as failed.
    kxImage* image = p_engine ? p_engine->new_image() : nullptr;
    if (!image) return false;
    image->create(width, height, 4);
    kxWaveGenerator::draw_frame(heights, width, height, sine, image->get_pixels());
    char name[32];
    snprintf(name, sizeof(name), "wave_%d.png", j);
    kxString water, folder, path;
    if (p_folder_control) {
        p_folder_control->get_path(water, "Water");
        p_folder_control->get_path(folder, "Water/Waves");
        p_folder_control->get_path(path, "Water/Waves", name);
    } else {
        water = "Water";
        folder = "Water/Waves";
        path = folder;
        path += "/";
        path += name;
    }
    // Both folder levels are created before saving, the parent first.
    kxFolderControl::create_folder(water.get_chars());
    kxFolderControl::create_folder(folder.get_chars());
    // save_png returns 0 on success, and the image is released in either case.
    const bool ok = image->save_png(path.get_chars()) == 0;
    image->release();
    return ok;
}

}  // namespace

kxWaterSpring::kxWaterSpring() {
    for (int i = 0; i < max_columns; ++i) {
        // Every column starts at rest on its target height of 2.5, so nothing moves until a
        // splash.
        target[i] = 2.5f;
        height[i] = 2.5f;
        speed[i] = 0.0f;
    }
}

void kxWaterSpring::set_count(int columns) { count = clamp_width(columns); }

void kxWaterSpring::step() {
    for (int i = 0; i < count; ++i) {
        // Each column is a damped spring toward its target: with tension 0.025, a column that is 1
        // below its target and at rest gains 0.025 speed in this step.
        speed[i] += tension * (target[i] - height[i]) - damping * speed[i];
        height[i] += speed[i];
    }
    float left_delta[max_columns], right_delta[max_columns];
    // Eight passes spread each column's difference to both neighbours on a ring, where column 0's
    // left neighbour is the last column. Speeds change at once, but the height deltas are gathered
    // first and applied after each pass. With one column, both neighbours are the column itself
    // and every delta is 0.
    for (int pass = 0; pass < 8; ++pass) {
        for (int i = 0; i < count; ++i) {
            const int l = (i + count - 1) % count, r = (i + 1) % count;
            left_delta[i] = spread * (height[i] - height[l]);
            speed[l] += left_delta[i];
            right_delta[i] = spread * (height[i] - height[r]);
            speed[r] += right_delta[i];
        }
        for (int i = 0; i < count; ++i) {
            height[(i + count - 1) % count] += left_delta[i];
            height[(i + 1) % count] += right_delta[i];
        }
    }
}

void kxWaterSpring::splash(float x, float v) {
    // The speeds are replaced, not added to. With 480 columns, x 479.6 sets columns 479 and 0, and
    // a negative x wraps the same way.
    const int c = static_cast<int>(std::floor(x));
    int a = c % count, b = (c + 1) % count;
    if (a < 0) a += count;
    if (b < 0) b += count;
    speed[a] = v;
    speed[b] = v;
}

void kxWaterSpring::copy_heights(Frame& frame) const {
    // Only the first count heights are copied; the rest of the frame keeps its old contents.
    memcpy(frame.heights, height, sizeof(float) * static_cast<size_t>(count));
    frame.count = count;
}

void kxWaterSpring::blend(Frame& frame, const Frame& other, float weight) {
    // Columns past the shorter of the two counts are left unchanged.
    for (int i = 0; i < frame.count && i < other.count; ++i)
        frame.heights[i] = weight * frame.heights[i] + (1.0f - weight) * other.heights[i];
}

void kxWaveGenerator::draw_frame(const float* heights, int width, int height, bool sine, unsigned char* pixels) {
    static const unsigned char shade[3][4] = {{200, 200, 200, 255}, {128, 128, 128, 255}, {64, 64, 64, 255}};
    static const unsigned char white[4] = {255, 255, 255, 255};
    static const unsigned char above[4] = {0, 0, 0, 40};
    memset(pixels, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int x = 0; x < width; ++x) {
        // Rows 0 to floor(height) - 1 of the column get a faint black. Then come one white row for
        // sine frames, or three grey rows from light to dark for spring frames, cut off at the
        // bottom edge. With height 5 and a column height of 2.7, rows 0 and 1 are faint and rows 2
        // to 4 are grey; a height below 0 puts the line on row 0.
        int k = static_cast<int>(std::floor(heights[x]));
        if (k > height - 1) k = height - 1;
        if (k < 0) k = 0;
        for (int y = 0; y < k; ++y) memcpy(pixels + (static_cast<size_t>(y) * width + x) * 4, above, 4);
        const int rows = sine ? 1 : 3;
        for (int i = 0; i < rows && k + i < height; ++i)
            memcpy(pixels + (static_cast<size_t>(k + i) * width + x) * 4, sine ? white : shade[i], 4);
    }
}

// frames must hold frame_count + 15 entries.
bool kxWaveGenerator::make_spring_frames(const kxWaveSettings& s, kxWaterSpring::Frame* frames) {
    if (!valid(s)) return false;
    const int w = clamp_width(s.width);
    std::unique_ptr<kxWaterSpring> spring(new kxWaterSpring());
    spring->set_count(w);
    kxRandom random;
    random.reset();
    auto splash = [&]() {
        const float x = random.get_float_range(0.0f, static_cast<float>(w));
        spring->splash(x, random.get_float_range(1.0f, 2.5f));
    };
    // These 120 splashed steps are not recorded, so the first frame already shows a moving surface
    // instead of the flat rest state.
    for (int i = 0; i < warm_up_steps; ++i) {
        splash();
        spring->step();
    }
    for (int i = 0; i < s.frame_count + fade_frames; ++i) {
        splash();
        spring->step();
        spring->copy_heights(frames[i]);
    }
    // Frame i of the first 15 becomes i/15 of itself plus the rest from frame frame_count + i.
    // Frame 0 therefore equals frame frame_count, which directly follows frame frame_count - 1 in
    // the run, so the last frame leads into the first; frame 14 is 14/15 its own.
    for (int i = 0; i < fade_frames; ++i)
        kxWaterSpring::blend(frames[i], frames[s.frame_count + i], static_cast<float>(i) / fade_frames);
    return true;
}

bool kxWaveGenerator::generate_spring_frames(const kxWaveSettings& s) {
    if (!valid(s)) return false;
    std::unique_ptr<kxWaterSpring::Frame[]> frames(new kxWaterSpring::Frame[s.frame_count + fade_frames]);
    if (!make_spring_frames(s, frames.get())) return false;
    const int w = frames[0].count;
    bool ok = true;
    // save_frame runs before ok is tested, so every frame is tried even after a failure, and ok
    // ends false if any save failed.
    for (int j = 0; j < s.frame_count; ++j) ok = save_frame(frames[j].heights, w, s.height, false, j) && ok;
    return ok;
}

bool kxWaveGenerator::generate_sine_frames(const kxWaveSettings& s) {
    if (!valid(s)) return false;
    const int w = clamp_width(s.width);
    // phase, time rate, amplitude, space rate; components past the third are zero
    float components[max_components][4] = {{0.0f, 0.5f, 2.5f, 0.5f}, {2.0f, 0.4f, 0.6f, 2.0f}, {-5.0f, 0.3f, 0.3f, 4.0f}};
    // components is held to 0 .. 32; 0 leaves every height at 0, which puts each column's line on
    // row 0.
    const int m = s.components < 0 ? 0 : (s.components > max_components ? max_components : s.components);
    std::unique_ptr<float[]> heights(new float[w]);
    bool ok = true;
    for (int t = 0; t < s.frame_count; ++t) {
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int c = 0; c < m; ++c) {
                const float* k = components[c];
                // Each component is a standing wave, a sine across x whose size swings with a sine
                // in t, raised by half its amplitude. The default single component gives heights
                // from -1.25 to 3.75, which draw_frame holds within the frame's rows.
                sum += std::sin(x * k[3] + k[0]) * k[2] * std::sin(t * k[1]) + k[2] / 2.0f;
            }
            heights[x] = sum;
        }
        ok = save_frame(heights.get(), w, s.height, true, t) && ok;
    }
    return ok;
}
