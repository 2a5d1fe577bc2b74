/*
 * Builds and runs the three minigame menu screens on GUI element trees. open attaches the children
 * to a root, lays them out from the record and sets snap and batcher; enter resets the state for
 * each showing; update reads the input each frame; draw sets the batcher's view to the screen
 * before drawing. The title and pause screens centre one panel of the record's default size, while
 * the game-over screen places its texts straight from their records. A record may be null, and
 * then the screen has an empty layout and plays no sounds.
 */
#include "minigames/layer/kxMinigameMenuScreens.h"

#include "engine/kxInputState.h"
#include "minigames/layer/kxMinigameScreens.h"
#include "minigames/layer/kxMinigameSound.h"
#include "render/kxBasicBatcher.h"

namespace {

kxVector2 to_vector(kxPair p) { return kxVector2(static_cast<float>(p.x), static_cast<float>(p.y)); }

// A null input never confirms; the pressed flag of either button is enough.
bool is_confirm(const kxInputState* input) { return input && (input->menu_a.pressed || input->start.pressed); }

// A panel of the record's size, centred on the root.
void open_panel(kxGuiElement& root, kxGuiElement& panel, kxVector2 screen, kxPair panel_size) {
    root.reset_to_size(screen);
    panel.set_size(to_vector(panel_size));
    root.add_child(&panel);
    panel.place_in_parent_xy(4, 0.0f, 0.0f);
}

// A menu text in the panel's box less its margins, its top-left at the margins.
void layout_menu_text(kxGuiText& text, const kxMinigameText& record, const kxSpriteFont* font, kxPair panel_size) {
    kxGuiTextStyle style;
    style.font = font;
    record.color.apply_to_style(style);
    style.align = record.align;
    style.box = record.margin.get_inner_size(to_vector(panel_size));
    text.set_text_with_style(record.value.get_chars(), style);
    text.place_in_parent(0, record.margin.get_top_left());
}

// The root at the new size with its panel centred again.
void resize_panel(kxGuiElement& root, kxGuiElement& panel, kxVector2 screen, int pixel_snap) {
    root.reset_to_size(screen);
    panel.place_in_parent_xy(4, 0.0f, 0.0f);
    // update_transform runs last, so the transforms follow both the new size and the new
    // placement.
    root.set_pixel_snap(pixel_snap, true);
    root.update_transform();
}

void finish_tree(kxGuiElement& root, int pixel_snap, kxBasicBatcher* batcher) {
    root.set_pixel_snap(pixel_snap, true);
    root.set_batcher(batcher, true);
    root.update_transform();
}

void draw_tree(kxGuiElement& root, kxVector2 size) {
    // The view is reset to the screen rectangle on every draw, because the batcher belongs to the
    // minigame and may hold another view.
    if (kxBasicBatcher* batcher = root.get_batcher()) batcher->set_view(kxRect(0.0f, 0.0f, size.x, size.y));
    root.draw();
}

// The animation's current frame in the picture; nothing for an animation without frames.
void show_frame(kxGuiPicture& picture, const kxAnimation& animation) {
    // The count check keeps get_current from being asked of an empty animation.
    picture.set_sprite_data(animation.get_frame_count() > 0 ? animation.get_current() : nullptr);
}

}  // namespace

// ---- title ----

void kxMinigameTitleScreen::open(kxPair screen_size, int pixel_snap, const kxMinigameTitleData* record,
                                 const kxSpriteFont* font, kxSpriteDataContainer* sprites, kxBasicBatcher* batcher) {
    data = record;
    size = to_vector(screen_size);
    open_panel(root, panel, size, data ? data->default_size : kxPair());
    panel.add_child(&logo);
    root.set_sprite_container(sprites, true);
    // Texts from an earlier open are detached first, so opening again rebuilds the list instead of
    // adding to it.
    for (int i = 0; i < text_count; ++i) texts[i].remove_from_parent();
    text_count = 0;
    blink = nullptr;
    if (data) {
        // Example: a record with six texts fills texts[0] to texts[3] and drops the other two; a
        // blink_text of 4 or 5 then leaves blink null.
        for (int i = 0; i < data->texts.get_count() && text_count < max_texts; ++i) {
            kxGuiText& text = texts[text_count++];
            panel.add_child(&text);
            layout_menu_text(text, data->texts[i], font, data->default_size);
        }
        if (data->blink_text >= 0 && data->blink_text < text_count) blink = &texts[data->blink_text];
        // Without a sprite container the animation keeps its previous data, but it is still reset
        // and shown.
        if (sprites) logo_animation.set_data(data->logo_animation, *sprites);
        logo_animation.reset();
        show_frame(logo, logo_animation);
        logo.place_in_parent(0, to_vector(data->logo_position));
    }
    // Runs once every child is attached, so the snap and batcher settings are applied to the whole
    // tree.
    finish_tree(root, pixel_snap, batcher);
}

void kxMinigameTitleScreen::show_logo_frame() {
    show_frame(logo, logo_animation);
    logo.update_transform();
}

void kxMinigameTitleScreen::enter(kxInputState* state_input) {
    input = state_input;
    state = STATE_WAITING;
    timer = 0;
    // enter undoes an earlier blink: the blinking text is fully shown again and the logo restarts
    // from its first frame.
    if (blink) blink->show_all();
    blink_visible = true;
    logo_animation.reset();
    show_logo_frame();
}

void kxMinigameTitleScreen::update() {
    root.update();
    switch (state) {
        case STATE_WAITING:
            // In these states timer only marks that a frame has run, and it stays at 1.
            if (timer == 0) timer = 1;
            logo_animation.update();
            show_logo_frame();
            if (is_confirm(input)) {
                state = STATE_BLINKING;
                timer = 0;
            }
            break;
        case STATE_BLINKING: {
            // The first blinking frame hides the text and plays the start sound once; after that
            // the text toggles every frequency frames. Example: frequency 10 and total_time 60
            // toggle at timers 10, 20, 30, 40, 50 and 60, and the state ends at 60 or at an
            // earlier confirm. Without a record the total is 0, so the state ends on its first
            // blinking frame.
            if (timer == 0) {
                if (blink) blink->set_shown_count(0);
                blink_visible = false;
                if (data) kxMinigameSound::play(data->start_sound);
            }
            ++timer;
            const int frequency = data && data->blink_frequency > 0 ? data->blink_frequency : 1;
            if (timer % frequency == 0) {
                blink_visible = !blink_visible;
                if (blink) blink->set_shown_count(blink_visible ? blink->get_char_count() : 0);
            }
            if (timer >= (data ? data->total_time : 0) || is_confirm(input)) {
                state = STATE_DONE;
                timer = 0;
            }
            break;
        }
        default:
            if (timer == 0) timer = 1;
            break;
    }
}

void kxMinigameTitleScreen::resize(kxPair screen_size, int pixel_snap) {
    size = to_vector(screen_size);
    resize_panel(root, panel, size, pixel_snap);
}

void kxMinigameTitleScreen::draw() { draw_tree(root, size); }

// ---- pause ----

void kxMinigamePauseScreen::open(kxPair screen_size, int pixel_snap, const kxMinigamePauseData* record,
                                 const kxSpriteFont* font, kxSpriteDataContainer* sprites, kxBasicBatcher* batcher) {
    data = record;
    size = to_vector(screen_size);
    open_panel(root, panel, size, data ? data->default_size : kxPair());
    panel.add_child(&text);
    if (data) layout_menu_text(text, data->text, font, data->default_size);
    root.set_sprite_container(sprites, true);
    finish_tree(root, pixel_snap, batcher);
    resumed = true;
}

void kxMinigamePauseScreen::enter(kxInputState* state_input) {
    if (data) kxMinigameSound::play(data->pause_sound);
    resumed = false;
    input = state_input;
}

void kxMinigamePauseScreen::update() {
    // Once resumed, further start presses do nothing until the next enter, so the resume sound
    // plays once for each pause.
    if (resumed) return;
    if (input && input->start.pressed) {
        resumed = true;
        if (data) kxMinigameSound::play(data->resume_sound);
    }
}

void kxMinigamePauseScreen::resize(kxPair screen_size, int pixel_snap) {
    size = to_vector(screen_size);
    resize_panel(root, panel, size, pixel_snap);
}

void kxMinigamePauseScreen::draw() { draw_tree(root, size); }

// ---- game over ----

void kxMinigameGameOverScreen::open(kxPair screen_size, int pixel_snap, const kxMinigameGameOverData* record,
                                    const kxSpriteFont* font, kxSpriteDataContainer* sprites, kxBasicBatcher* batcher) {
    data = record;
    // There is no panel here: the texts hang from the root, and the cursor starts on the root
    // until attach_cursor moves it under an option.
    root.add_child(&game_over);
    root.add_child(&continue_option);
    root.add_child(&end_option);
    root.add_child(&cursor);
    root.set_batcher(batcher, true);
    root.set_sprite_container(sprites, true);
    if (data) {
        if (sprites) cursor_animation.set_data(data->cursor_animation, *sprites);
        game_over.init_from_data(font, data->game_over_text);
        continue_option.init_from_data(font, data->continue_text);
        end_option.init_from_data(font, data->end_text);
        cursor.init_from_data(data->cursor_picture);
    }
    // resize does the placing, so opening and resizing lay out the screen the same way.
    resize(screen_size, pixel_snap);
}

void kxMinigameGameOverScreen::resize(kxPair screen_size, int pixel_snap) {
    size = to_vector(screen_size);
    root.reset_to_size(size);
    if (data) {
        game_over.place_from_data(data->game_over_text);
        continue_option.place_from_data(data->continue_text);
        end_option.place_from_data(data->end_text);
        cursor.place_from_data(data->cursor_picture);
    }
    root.set_pixel_snap(pixel_snap, true);
    root.update_transform();
}

void kxMinigameGameOverScreen::attach_cursor() {
    kxGuiText& option = selection == 0 ? continue_option : end_option;
    // Re-parenting the cursor under the selected option makes its record position relative to that
    // option, so it stays beside the option wherever the option is placed.
    option.add_child(&cursor);
    if (data) cursor.place_from_data(data->cursor_picture);
    root.update_transform();
}

void kxMinigameGameOverScreen::enter(kxInputState* state_input) {
    chosen = false;
    timer = 0;
    selection = 0;
    input = state_input;
    attach_cursor();
}

void kxMinigameGameOverScreen::update() {
    cursor_animation.update();
    show_frame(cursor, cursor_animation);
    cursor.update_transform();
    // Any nonzero vertical direction flips between the two options, so up and down act the same
    // and the selection wraps.
    if (input && input->get_menu_direction().y != 0) {
        if (data) kxMinigameSound::play(data->cursor_sound);
        selection = 1 - selection;
        attach_cursor();
    }
    // Confirm is checked after the move, so a frame with both a move and a confirm picks the newly
    // selected option; chosen then stays true until the next enter.
    if (is_confirm(input)) {
        if (data) kxMinigameSound::play(selection == 1 ? data->end_sound : data->continue_sound);
        chosen = true;
    }
}

void kxMinigameGameOverScreen::draw() { draw_tree(root, size); }
