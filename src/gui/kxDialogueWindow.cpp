/*
 * Runs a dialogue window built from a layout record: init builds one element tree (a picture
 * layer, the framed box with its name tabs, body text and glyphs, and a hide glyph), then
 * show_line fills it from a script request and update steps a small state machine (OPENING shake,
 * TYPING reveal, WAITING for a press, CHOOSING through the embedded choice box, CLOSED). Picture
 * groups draw through their own batchers, each on its own render layer below the GUI batcher's.
 * The script request and input state are held by pointer, so they must outlive the line. resize
 * rebuilds the whole tree through init and then restores the progress it saved.
 */
#include "gui/kxDialogueWindow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/BaseResources.h"
#include "engine/kxEngine.h"
#include "engine/kxInputState.h"
#include "foundation/kxDataReport.h"
#include "game/kxScriptRequest.h"
#include "gui/kxGameGui.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxScriptWindowKit.h"
#include "render/kxBatcherData.h"
#include "render/kxSpriteFont.h"

namespace {

// init's placeholders, never seen: the window stays closed until its first line.
const kxColor placeholder_frame_color(248, 90, 113, 255);

// Any face button or start counts as a press; back is checked separately by the callers.
bool is_menu_press(const kxInputState& in) {
    return in.menu_a.pressed || in.menu_b.pressed || in.menu_x.pressed || in.menu_y.pressed || in.start.pressed;
}

}  // namespace

kxDialogueWindow::kxDialogueWindow() = default;

bool kxDialogueWindow::has_text() const { return line && !line->text.is_empty(); }

void kxDialogueWindow::init(const kxGuiDialogueData* r, const kxGuiSelectionFrameData* choice_record, kxGameGui* g,
                            const kxGuiContext& context, const kxKeyGlyphTable* keys,
                            const kxButtonGlyphTable* buttons) {
    // A null choice record skips the choice box, so resize can re-run init without rebuilding it.
    if (choice_record) choice.init(choice_record, keys, buttons, context);
    record = r;
    gui = g;
    key_glyphs = keys;
    button_glyphs = buttons;
    batcher = context.batcher;
    screen = context.screen_size;
    screen_w = int(screen.x);
    screen_h = int(screen.y);
    if (!record) return;
    overlay_color = record->overlay_color;
    mid_count = record->mid_count;
    // An out-of-range count is reported and clamped, so the piece arrays indexed by FIRST_MID + i
    // stay in bounds.
    if (mid_count < 0 || mid_count > max_mid) {
        kxDataReport::print("ERROR kxDialogueWindow: mid_count %d is outside 0..%d\n", mid_count, max_mid);
        mid_count = mid_count < 0 ? 0 : max_mid;
    }

    // Picture groups: copies of the GUI batcher on the eight layers below it.
    kxBatcherData* gui_definition = p_engine ? p_engine->get_resources().find_batcher_data("gui_batcher") : nullptr;
    // Without the GUI batcher definition no group batcher is set up, and draw then skips the
    // groups.
    groups_ready = gui_definition != nullptr;
    if (gui_definition) {
        kxBatcherData copy = *gui_definition;
        copy.init_count = 64;
        // Starting eight layers down and adding one per group puts the groups on the eight layers
        // just below the GUI batcher's own.
        copy.render_layer -= group_count_max;
        char name[32];
        for (int i = 0; i < group_count_max; ++i) {
            snprintf(name, sizeof(name), "dialogue_batcher_%d", i);
            copy.name = name;
            groups[i].batcher.set_data(copy);
            groups[i].batcher.set_view(kxRect(0.0f, 0.0f, screen.x, screen.y));
            ++copy.render_layer;
            // Pictures are bound to their group's batcher once here; show_line only attaches and
            // detaches them.
            for (kxGuiPicture& p : groups[i].pictures) p.set_batcher(&groups[i].batcher, false);
        }
    } else {
        kxDataReport::print("ERROR kxDialogueWindow: Can't find batcher data gui_batcher\n");
    }
    // Detaches any pictures left from an earlier init, because resize runs this again.
    clear_groups();

    // the tree
    root.reset_to_size(screen);
    root.add_child(&layer);
    root.add_child(&box);
    root.add_child(&hide_glyph);
    // Narrows the picture layer on wide screens by a margin rounded to an even number: at 800
    // wide, ((260 / 2 + 1) / 2) * 2 = 130, so the layer is 670 wide. At 540 or less there is no
    // margin.
    const int d = screen_w <= 540 ? 0 : ((screen_w - 540) / 2 + 1) / 2 * 2;
    layer.reset_to_size(kxVector2(float(screen_w - d), screen.y));
    layer.place_in_parent_xy(4, 0.0f, 0.0f);
    box.add_child(&inner);
    box.add_child(&cut);
    // Pieces are detached before being re-added so a repeated init does not attach them twice.
    for (kxGuiPicture& p : frame_pieces) p.remove_from_parent();
    for (kxGuiPicture& p : outline_pieces) p.remove_from_parent();
    kxGuiPicture* rows[2] = {frame_pieces, outline_pieces};
    for (kxGuiPicture* row : rows) {
        box.add_child(&row[LEFT_NAME]);
        box.add_child(&row[LEFT_PIECE]);
        // Only mid_count middles join the tree; the rest stay detached but keep their sprites.
        for (int i = 0; i < mid_count; ++i) box.add_child(&row[FIRST_MID + i]);
        box.add_child(&row[right_piece()]);
        box.add_child(&row[right_name_piece()]);
    }
    box.add_child(&left_name_text);
    box.add_child(&right_name_text);
    box.add_child(&body);
    box.add_child(&corner_glyph);
    root.set_sprite_container(context.sprite_container, true);
    // Middles outside the tree don't get the container from root's call above, so each one gets it
    // directly.
    for (int i = 0; i < max_mid; ++i) {
        frame_pieces[FIRST_MID + i].set_sprite_container(context.sprite_container, false);
        outline_pieces[FIRST_MID + i].set_sprite_container(context.sprite_container, false);
    }

    // pieces: left name, left, middle, right, right name
    const kxString* names[2] = {record->frame, record->outline};
    for (int k = 0; k < 2; ++k) {
        kxGuiPicture* row = rows[k];
        // Each name list is read at five positions: left tab, left end, middle, right end, right
        // tab.
        kx_gui_set_named_sprite(row[LEFT_NAME], names[k][0]);
        kx_gui_set_named_sprite(row[LEFT_PIECE], names[k][1]);
        // All max_mid middles get a sprite, so FIRST_MID's size below is known even when mid_count
        // is 0.
        for (int i = 0; i < max_mid; ++i) kx_gui_set_named_sprite(row[FIRST_MID + i], names[k][2]);
        kx_gui_set_named_sprite(row[right_piece()], names[k][3]);
        kx_gui_set_named_sprite(row[right_name_piece()], names[k][4]);
    }
    const kxVector2 name_tab = frame_pieces[LEFT_NAME].get_size();
    const float box_w = name_tab.x + frame_pieces[right_name_piece()].get_size().x +
                        float(mid_count) * frame_pieces[FIRST_MID].get_size().x;
    const float box_h = name_tab.y;
    box.reset_to_size(kxVector2(box_w, box_h));
    kx_gui_set_named_sprite(inner, record->inner_sprite);
    inner.set_scale(kxVector2(1.0f, 1.0f));
    const kxVector2 ground(box_w - float(record->inner_x_left) - float(record->inner_x_right),
                           box_h - float(record->inner_y_top) - float(record->inner_y_bottom));
    // The inner picture fills the box less the record's four insets.
    inner.scale_to_size(ground);
    inner.set_picture_color(record->inner_color);
    inner.place_in_parent_xy(7, 0.0f, -float(record->inner_y_bottom));
    // The cut matches the inner area, clamped at zero so large insets cannot give it a negative
    // size.
    cut.set_size_and_screen_size(kxVector2(std::fmax(0.0f, ground.x), std::fmax(0.0f, ground.y)), screen);
    cut.place_in_parent_xy(7, 0.0f, -float(record->inner_y_bottom));
    for (kxGuiPicture* row : rows) {
        row[LEFT_NAME].place_in_parent_xy(6, 0.0f, 0.0f);
        row[LEFT_PIECE].place_in_parent_xy(6, 0.0f, 0.0f);
        // The tab and the plain end of a side share one spot; set_speaker shows only one of them.
        row[right_name_piece()].place_in_parent_xy(8, 0.0f, 0.0f);
        row[right_piece()].place_in_parent_xy(8, 0.0f, 0.0f);
        for (int i = 0; i < mid_count; ++i)
            row[FIRST_MID + i].place_next_to_xy(row[FIRST_MID + i - 1], 5, 0.0f, 0.0f);
    }

    // body text
    const float text_scale = record->text_scale.get_float();
    kxGuiTextStyle style;
    style.font = context.font;
    style.align = 0;
    record->text_color.apply_to_style(style);
    style.scale = text_scale;
    style.line_offset = record->text_row_offset;
    // Text wraps within the box width less both margins; rows past the cut are clipped, not
    // wrapped.
    style.box = kxVector2(box_w - float(record->text_left_margin) - float(record->text_right_margin), box_h);
    body.set_text_with_style("Empty box", style);
    body.place_in_parent_xy(0, float(record->text_left_margin), float(record->text_up_y));
    body.set_clip(&cut, false);

    // name texts on the tabs
    kxGuiTextStyle name_style;
    name_style.font = context.font;
    name_style.align = 3;
    record->name_color.apply_to_style(name_style);
    name_style.scale = text_scale;
    name_style.line_offset = 0;
    name_style.box = kxVector2(name_tab.x, name_tab.y - frame_pieces[LEFT_PIECE].get_size().y);
    // The vertical offset is text_name_y less half the name box's height, where the name box is
    // the tab's height above the plain end's.
    const kxVector2 name_offset(float(record->text_left_margin), float(record->text_name_y) - name_style.box.y * 0.5f);
    left_name_text.set_text_with_style("Speaker", name_style);
    left_name_text.place_in_parent(0, name_offset);
    right_name_text.set_text_with_style("Other", name_style);
    // The right name starts at the right tab's anchor plus the same offset, so both names sit at
    // the same inset in their tabs.
    right_name_text.set_position(frame_pieces[right_name_piece()].get_anchor_point(0, false) + name_offset, 0);

    // glyphs for the keyboard
    kxInputState keyboard;
    keyboard.keyboard_active = true;
    // A keyboard-only input state gives the first layout keyboard glyphs; update_glyphs swaps in
    // glyphs for the live input.
    corner_found = kx_gui_set_input_glyph(corner_glyph, corner_key, kx_glyph_b, &keyboard, key_glyphs, button_glyphs);
    hide_found = kx_gui_set_input_glyph(hide_glyph, hide_key, kx_glyph_l, &keyboard, key_glyphs, button_glyphs);
    corner_glyph.place_in_parent(8, corner_glyph.get_size() * 0.5f);
    hide_glyph.place_in_parent_xy(record->hide_button_place, float(record->hide_button.x), float(record->hide_button.y));

    // The absolute value lifts the box by the same amount whether the record's bottom_offset is
    // negative or positive.
    box.place_in_parent_xy(7, 0.0f, -std::fabs(float(record->bottom_offset)));

    root.set_batcher(context.batcher, true);
    root.set_sprite_container(context.sprite_container, true);
    root.set_pixel_snap(context.pixel_snap, true);
    root.update_transform();
    // Placeholders only; the box stays hidden until show_line sets the real colour and speaker.
    set_frame_color(placeholder_frame_color);
    set_speaker(LEFT, "Speaker");
    mode = CLOSED;
    timer = 0;
}

// The outline row keeps its own colours; only the frame row is tinted.
void kxDialogueWindow::set_frame_color(const kxColor& c) {
    frame_pieces[LEFT_NAME].set_picture_color(c);
    frame_pieces[LEFT_PIECE].set_picture_color(c);
    for (int i = 0; i < mid_count; ++i) frame_pieces[FIRST_MID + i].set_picture_color(c);
    frame_pieces[right_piece()].set_picture_color(c);
    frame_pieces[right_name_piece()].set_picture_color(c);
}

// NONE hides both names and both tabs and shows both plain ends.
void kxDialogueWindow::set_speaker(int side, const char* name) {
    kxGuiText* shown_text = side == LEFT ? &left_name_text : (side == RIGHT ? &right_name_text : nullptr);
    // Both names are hidden first, so the other side's name does not stay shown.
    left_name_text.set_shown_count(0);
    right_name_text.set_shown_count(0);
    if (shown_text) {
        shown_text->set_text(name);
        shown_text->show_all();
    }
    // the name tab on the speaker's end, the plain end on the other
    const bool left_tab = side == LEFT, right_tab = side == RIGHT;
    for (kxGuiPicture* row : {frame_pieces, outline_pieces}) {
        row[LEFT_NAME].set_hidden(!left_tab);
        row[LEFT_PIECE].set_hidden(left_tab);
        row[right_name_piece()].set_hidden(!right_tab);
        row[right_piece()].set_hidden(right_tab);
    }
    root.update_transform();
}

void kxDialogueWindow::clear_groups() {
    for (Group& g : groups) {
        for (kxGuiPicture& p : g.pictures) p.remove_from_parent();
        g.count = 0;
    }
    group_count = 0;
}

// The request and the input are kept by pointer and read again every frame.
void kxDialogueWindow::show_line(const kxScriptDialogueRequest* l, kxInputState* in) {
    input = in;
    line = l;
    if (!line) return;
    set_frame_color(line->frame_color);
    // A name_position of -1 puts the name on the left and 1 on the right; any other value shows no
    // name.
    set_speaker(line->name_position == -1 ? LEFT : (line->name_position == 1 ? RIGHT : NONE), line->name.get_chars());
    body.set_align(line->text_align);
    if (has_text()) {
        body.set_text(line->text.get_chars());
        // relaying is set only while resize re-shows a line, so an overflow is reported once for
        // each shown line.
        if (!relaying) report_overflow();
        root.add_child(&box);
    } else {
        body.set_text("");
        // A line with no text shows only its pictures and the choice box.
        box.remove_from_parent();
    }

    clear_groups();
    // Counts are clamped: at most eight groups of eight pictures; any sprites beyond that are
    // dropped.
    const int n = line->group_count < group_count_max ? line->group_count : group_count_max;
    for (int gi = 0; gi < n; ++gi) {
        const kxScriptDialogueGroup& source = line->groups[gi];
        Group& group = groups[group_count++];
        // Without a game GUI the pictures get no sprite data and the group batcher gets no
        // texture.
        kxDynamicSlot* slot = gui ? &gui->get_dynamic_set(source.set_name.get_chars()) : nullptr;
        const int m = source.sprite_count < group_size ? source.sprite_count : group_size;
        for (int si = 0; si < m; ++si) {
            const kxScriptDialogueSprite& s = source.sprites[si];
            kxGuiPicture& p = group.pictures[group.count++];
            p.set_sprite_data(slot ? slot->get_sprite_data(s.name.get_chars()) : nullptr);
            layer.add_child(&p);
            p.set_scale(kxVector2(1.0f, 1.0f));
            p.place_in_parent_xy(s.place, float(s.x), float(s.y));
            p.set_flip(s.flip);
        }
        group.batcher.set_texture(slot ? &slot->get_texture() : nullptr, 0);
    }
    root.update_transform();
    root.update();
    // A shaking line opens with step_shake and then starts typing; otherwise typing starts at
    // once.
    mode = line->shake ? OPENING : TYPING;
    timer = 0;
    body.set_shown_count(0);
}

// Works in rows: rows fitting a room of height R number floor((R - h) / pitch) + 1. With R = 100,
// h = 20 and pitch 24 that is floor(3.33) + 1 = 4 rows; the body's row count is found the same way
// from its box height, rounded to the nearest row.
void kxDialogueWindow::report_overflow() const {
    if (!record) return;
    // rows of height h, a pitch apart; the last one needs only h
    const float h = body.get_char_size().y, pitch = h + float(record->text_row_offset);
    // A zero or NaN glyph height or pitch would make the division meaningless, so nothing is
    // reported.
    if (!(h > 0.0f) || !(pitch > 0.0f)) return;
    const float room = box.get_size().y - float(record->inner_y_bottom) - float(record->text_up_y);
    const int fit = room < h ? 0 : int((room - h) / pitch + 0.001f) + 1;
    const int rows = int((body.get_box_size().y - h) / pitch + 0.5f) + 1;
    if (rows > fit)
        kxDataReport::print("ERROR kxDialogueWindow: a text of %d lines, the box shows %d: %s\n", rows, fit,
                            line->text.get_chars());
}

void kxDialogueWindow::open_choices(const kxScriptSelectionRequest& request, kxInputState* in) {
    choice.open(request, in);
    input = in;
    mode = CHOOSING;
    timer = 0;
}

void kxDialogueWindow::update_glyphs() {
    if (!input) return;
    corner_found = kx_gui_set_input_glyph(corner_glyph, corner_key, kx_glyph_b, input, key_glyphs, button_glyphs);
    hide_found = kx_gui_set_input_glyph(hide_glyph, hide_key, kx_glyph_l, input, key_glyphs, button_glyphs);
    corner_glyph.set_hidden(!corner_found);
    if (record) {
        hide_glyph.place_in_parent_xy(record->hide_button_place, float(record->hide_button.x),
                                      float(record->hide_button.y));
        hide_glyph.update_transform();
    }
}

void kxDialogueWindow::update() {
    update_glyphs();
    if (has_text() && input) {
        // Holding l, r or the right mouse button lifts the box, its choices and the hide glyph;
        // letting go puts them back.
        if (input->l.hold || input->r.hold || input->mouse_right.hold) {
            choice.set_hidden(true);
            box.remove_from_parent();
            hide_glyph.remove_from_parent();
        } else {
            choice.set_hidden(false);
            if (!box.get_parent()) root.add_child(&box);
            if (!hide_glyph.get_parent()) root.add_child(&hide_glyph);
        }
    }
    root.update();
    switch (mode) {
        case OPENING:
            step_shake();
            break;
        case TYPING:
            step_typing();
            break;
        case WAITING:
            // timer goes from 0 to 1 on the first frame in a mode, marking that frame as passed.
            if (timer == 0) timer = 1;
            // While back is held, a press does not close the line.
            if (input && input->back.hold) break;
            if (input && (input->is_menu_button_pressed() || input->mouse_left.pressed)) {
                timer = 0;
                mode = CLOSED;
            }
            break;
        case CHOOSING:
            if (timer == 0) timer = 1;
            choice.update();
            if (choice.is_finished()) {
                mode = CLOSED;
                timer = 0;
            }
            break;
        default:
            if (timer == 0) timer = 1;
            break;
    }
}

// Reaching the last glyph or pressing ahead shows the whole line and waits; a menu press counts
// only without back in the same frame.
void kxDialogueWindow::step_typing() {
    if (kx_gui_reveal_step(timer, shown, reveal_period)) body.set_shown_count(shown);
    const int count = body.get_char_count();
    bool complete = shown >= count;
    if (!complete && input)
        complete = input->mouse_left.pressed || (is_menu_press(*input) && !input->back.pressed);
    if (complete) {
        body.show_all();
        timer = 0;
        mode = WAITING;
    }
}

// Swings the window sideways around the screen centre c at velocity pixels a frame, turning at c
// plus or minus offset. With c = 400, offset 10, velocity 4 and 2 swings it goes 404, 408, 412
// (turn), down to 388 (turn), then 392, 396, 400, where it is done.
void kxDialogueWindow::step_shake() {
    const int c = screen_w / 2;
    const int offset = record ? record->shake_offset.value : 0;
    const int velocity = record ? record->shake_velocity.value : 0;
    const int count = record ? record->shake_count : 0;
    bool done = false;
    if (timer == 0) {
        timer = 1;
        shake_x = c;
        swings = 0;
        direction = 1;
        shake_y = screen_h / 2;
        // No swing count or no speed ends at once, moving the first step only when the velocity is
        // positive.
        if (count <= 0 || velocity <= 0) {
            // a shake that cannot move ends at once
            if (velocity > 0) shake_x += velocity;
            done = true;
        } else {
            shake_x += velocity;
            // An offset of one step or less turns on the first frame, already counted as the first
            // swing.
            if (shake_x >= c + offset) {
                direction = -1;
                swings = 1;
            }
        }
    } else if (swings < count) {
        if (direction < 0) {
            shake_x -= velocity;
            if (shake_x <= c - offset) {
                direction = 1;
                ++swings;
            }
        } else {
            shake_x += velocity;
            if (shake_x >= c + offset) {
                direction = -1;
                ++swings;
            }
        }
    } else if (direction < 0) {
        shake_x -= velocity;
        done = shake_x <= c;
    } else {
        shake_x += velocity;
        done = shake_x >= c;
    }
    root.set_local_position(kxVector2(float(shake_x), float(shake_y)));
    root.update_transform();
    if (done) {
        // Resetting the root's size restores its position for typing.
        root.reset_to_size(screen);
        root.update_transform();
        mode = TYPING;
        timer = 0;
    }
}

void kxDialogueWindow::draw() {
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, screen.x, screen.y));
    // The hide glyph shows only when its glyph was found and the line has text.
    hide_glyph.set_hidden(!hide_found || (line && line->text.is_empty()));
    root.draw();
    if (mode == CHOOSING) choice.draw();
    if (!groups_ready) return;
    // Groups drawn after the root still appear behind the box, because their layers are below the
    // GUI batcher's.
    for (int i = 0; i < group_count; ++i) groups[i].batcher.draw();
}

void kxDialogueWindow::resize(const kxVector2& size, int pixel_snap) {
    choice.resize(size, pixel_snap);
    for (int i = 0; i < max_mid; ++i) {
        frame_pieces[FIRST_MID + i].remove_from_parent();
        outline_pieces[FIRST_MID + i].remove_from_parent();
    }
    // init sets mode to CLOSED and show_line restarts the reveal, so the progress is saved here
    // and put back afterwards.
    const int kept_mode = mode, kept_timer = timer, kept_shown = shown, kept_count = body.get_shown_count();
    kxGuiContext context;
    // The context is rebuilt from the live tree, with the font taken from the body text.
    context.batcher = root.get_batcher();
    context.sprite_container = root.get_sprite_container();
    context.font = body.get_font();
    context.screen_size = size;
    context.pixel_snap = pixel_snap;
    init(record, nullptr, gui, context, key_glyphs, button_glyphs);
    root.set_pixel_snap(pixel_snap, true);
    // A closed window has nothing to lay out again; any other mode re-shows its line for the new
    // size.
    if (kept_mode != CLOSED && line) {
        relaying = true;
        show_line(line, input);
        relaying = false;
    }
    mode = kept_mode;
    timer = kept_timer;
    shown = kept_shown;
    body.set_shown_count(kept_count);
}
