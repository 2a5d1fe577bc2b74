/*
 * Plays a cutscene frame by frame. open attaches background, picture and text to root and binds
 * batcher, sprites and font; start points at the first frame; update runs each frame through
 * fade-in, show and fade-out, and next_frame advances. The fades set root's colour between black
 * and white, so the whole tree darkens and brightens together.
 */
#include "minigames/layer/kxCutscenePlayer.h"

#include <cmath>

#include "engine/kxInputState.h"
#include "minigames/layer/kxMinigameScreens.h"
#include "render/kxBasicBatcher.h"

namespace {

// The text's anchor that goes on the picture's anchor a: at the top corners the text stands
// above the picture, at the bottom corners below it.
int attached_text_anchor(int a) {
    // Examples: 0 gives 6, 2 gives 8, 6 gives 0 and 8 gives 2. Any other value is mirrored as 8 -
    // a, so 3 gives 5 and 4 gives 4.
    switch (a) {
        case 0: return 6;
        case 2: return 8;
        case 6: return 0;
        case 8: return 2;
        default: return 8 - a;
    }
}

}  // namespace

// Clears the frame, so the resize call below lays out nothing until start gives a frame.
void kxCutscenePlayer::open(kxPair screen_size, int pixel_snap, const kxCutsceneData* scene,
                            const kxSpriteFont* text_font, kxSpriteDataContainer* sprites, kxBasicBatcher* batcher) {
    frame = nullptr;
    cutscene = scene;
    font = text_font;
    root.add_child(&background);
    root.add_child(&picture);
    root.add_child(&text);
    root.set_batcher(batcher, true);
    root.set_sprite_container(sprites, true);
    text.set_font(font);
    show_background();
    resize(screen_size, pixel_snap);
}

// An empty sprite clears the background's sprite data; the colour is set only when a cutscene is
// bound.
void kxCutscenePlayer::show_background() {
    if (!cutscene || cutscene->sprite.is_empty()) background.set_sprite_data(nullptr);
    else background.set_sprite(cutscene->sprite.get_chars());
    if (cutscene) background.set_picture_color(cutscene->bg_color);
}

void kxCutscenePlayer::start(const kxCutsceneData* scene, kxInputState* state_input) {
    cutscene = scene;
    input = state_input;
    show_background();
    // Fills the screen with the background only when it has a sprite, as resize also does.
    if (background.has_sprite()) {
        background.scale_to_size(size);
        background.place_in_parent_xy(4, 0.0f, 0.0f);
    }
    start(state_input);
}

void kxCutscenePlayer::start(kxInputState* state_input) {
    input = state_input;
    if (cutscene && cutscene->count > 0) {
        frame = &cutscene->frames[0];
        layout_frame();
        state = STATE_FADE_IN;
    } else {
        frame = nullptr;
        state = STATE_DONE;
    }
    timer = 0;
    // Starts root black, so the first frame fades in from black.
    root.set_color(kxColor(0, 0, 0, 255));
    root.update_transform();
}

// The offset of frame within the frames array.
int kxCutscenePlayer::get_frame_index() const {
    return frame && cutscene ? static_cast<int>(frame - cutscene->frames) : -1;
}

// An empty picture is hidden and empty text is cleared. Text attached to the picture is placed at
// the picture's anchor point given by its place, using the mapped text anchor.
void kxCutscenePlayer::layout_frame() {
    if (!frame) return;
    if (frame->picture.sprite.is_empty()) {
        picture.set_hidden(true);
    } else {
        picture.init_from_data(frame->picture);
        picture.set_hidden(false);
    }
    if (frame->text.value.is_empty()) {
        text.set_text("");
    } else {
        text.init_from_data(font, frame->text);
        if (frame->attach_picture) {
            const int a = frame->text.place;
            text.set_position(picture.get_anchor_point(a, false), attached_text_anchor(a));
        }
    }
    root.update_transform();
}

void kxCutscenePlayer::next_frame() {
    if (!frame || !cutscene || get_frame_index() + 1 >= cutscene->count) {
        frame = nullptr;
        state = STATE_DONE;
        return;
    }
    ++frame;
    layout_frame();
    state = STATE_FADE_IN;
}

// Holding menu_a adds 4 a frame instead of 1.
void kxCutscenePlayer::step_timer() { timer += input && input->menu_a.hold ? 4 : 1; }

// Rounds part * 255 / duration to a grey level clamped to 0..255. Example with duration 10 and
// timer 3: rising gives 76.5 + 0.5, which is 77; falling uses part 7 and gives 179. Callers pass
// it only while timer < duration, so duration is at least 1.
void kxCutscenePlayer::set_tint(int timer_now, int duration, bool rising) {
    const int part = rising ? timer_now : duration - timer_now;
    int c = static_cast<int>(std::floor(part * 255.0 / duration + 0.5));
    c = c < 0 ? 0 : (c > 255 ? 255 : c);
    const uint8_t v = static_cast<uint8_t>(c);
    root.set_color(kxColor(v, v, v, 255));
}

// Once timer reaches fade_in, or with no frame, root goes full white and the frame moves to SHOW.
// A fade_in of 0 skips straight there on the first call.
void kxCutscenePlayer::fade_in() {
    step_timer();
    if (frame && timer < frame->fade_in) {
        set_tint(timer, frame->fade_in, true);
    } else {
        root.set_color(kxColor(255, 255, 255, 255));
        timer = 0;
        state = STATE_SHOW;
    }
}

void kxCutscenePlayer::update() {
    if (input && input->start.pressed) {
        // skip: the next frame from its first fade-in step, or the end after the last
        const bool last = !frame || !cutscene || get_frame_index() + 1 >= cutscene->count;
        if (last) {
            frame = nullptr;
            state = STATE_DONE;
            timer = 1;
        } else {
            ++frame;
            layout_frame();
            state = STATE_FADE_IN;
            timer = 0;
            fade_in();
        }
        root.update_transform();
        return;
    }
    switch (state) {
        case STATE_FADE_IN: fade_in(); break;
        case STATE_SHOW:
            step_timer();
            // A show time of 0 keeps the frame up until start skips it.
            if (frame && frame->show != 0 && timer >= frame->show) {
                timer = 0;
                state = STATE_FADE_OUT;
            }
            break;
        case STATE_FADE_OUT:
            step_timer();
            if (frame && timer < frame->fade_out) {
                set_tint(timer, frame->fade_out, false);
            } else {
                // Root goes black before next_frame, so the following frame fades in from black.
                root.set_color(kxColor(0, 0, 0, 255));
                timer = 0;
                next_frame();
            }
            break;
        default: break;
    }
    root.update_transform();
}

// Re-lays out the current frame too, since attached text depends on where the picture lands.
void kxCutscenePlayer::resize(kxPair screen_size, int pixel_snap) {
    size = kxVector2(static_cast<float>(screen_size.x), static_cast<float>(screen_size.y));
    root.reset_to_size(size);
    if (background.has_sprite()) {
        background.scale_to_size(size);
        background.place_in_parent_xy(4, 0.0f, 0.0f);
    }
    layout_frame();
    root.set_pixel_snap(pixel_snap, true);
    root.update_transform();
}

void kxCutscenePlayer::draw() {
    // Resets the batcher's view to this screen on every draw, replacing whatever view it held.
    if (kxBasicBatcher* batcher = root.get_batcher()) batcher->set_view(kxRect(0.0f, 0.0f, size.x, size.y));
    root.draw();
}
