/*
 * Runs the quest log: init builds two nine-tile frames on a centred panel, five boxes for main
 * quests, side quests, description, status and rewards, three lists, the description texts, a grid
 * of reward cells and a page arrow. open fills the main and side lists from the game progress and
 * selects a first row; show_quest refills the description, the status list and the rewards for the
 * chosen quest. update runs the opening and closing transitions, moves the focus among the three
 * lists by menu direction or mouse, and starts closing on start or back. return_list and
 * return_row remember which quest row the status list was entered from.
 */
#include "gui/kxQuestWindow.h"

#include "foundation/kxActionBindings.h"
#include "engine/kxInputState.h"
#include "foundation/kxString.h"
#include "game/kxGameProgress.h"
#include "game/kxQuestData.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiLayoutRecords.h"
#include "render/kxBasicBatcher.h"
#include "world/kxItemData.h"

namespace {
// Indexes into the layout record's colors array.
enum { COLOR_TOP_FRAME, COLOR_BOX_FRAME, COLOR_SELECTION, COLOR_HEADER, COLOR_COMPLETE, COLOR_PROGRESS, COLOR_DESCRIPTION };
// Indexes into the layout record's margins array.
enum { MARGIN_QUEST, MARGIN_STATUS, MARGIN_DESCRIPTION, MARGIN_QUEST_CURSOR, MARGIN_STATUS_CURSOR };
// Indexed by box number, one title per box.
const char* const box_titles[] = {"Main Quests", "Side Quests", "Description", "Status", "Rewards"};

// Wraps the text in double quotes, as the title shows quest names.
void quoted(kxString& out, const char* text) {
    out = "\"";
    out.append_chars(text);
    out.append_char('"');
}
}  // namespace

kxQuestWindow::kxQuestWindow() = default;

void kxQuestWindow::init(const kxGuiQuestWindowData& d, const kxGuiPageArrowData& arrow, const kxKeyGlyphTable* keys,
                         const kxButtonGlyphTable* buttons, const kxGuiContext& context) {
    data = &d;
    key_glyphs = keys;
    button_glyphs = buttons;
    batcher = context.batcher;
    screen_size = context.screen_size;
    kxSpriteDataContainer* sprites = context.sprite_container;
    root.reset_to_size(screen_size);
    root.set_batcher(batcher, false);
    root.set_sprite_container(sprites, false);

    // the two frames side by side on a panel centred on the screen; the boxes lie on the panel
    root.add_child(&panel);
    // Both frames share the nine tile sprites; only their tile counts differ.
    const kxPair tiles[2] = {d.left_frame_tiles, d.right_frame_tiles};
    float width = 0.0f, height = 0.0f;
    for (int i = 0; i < 2; ++i) {
        frame_data[i].size = tiles[i];
        for (int k = 0; k < 9; ++k) frame_data[i].sprites.names[k] = d.frame_tiles[k];
        frames[i].init(frame_data[i], sprites);
        panel.add_child(&frames[i].get_root());
        // The panel is as wide as both frames together and as high as the taller one.
        width += frames[i].get_root().get_size().x;
        if (frames[i].get_root().get_size().y > height) height = frames[i].get_root().get_size().y;
    }
    panel.set_size(kxVector2(width, height));
    frames[0].get_root().place_in_parent_xy(0, 0.0f, 0.0f);
    // The first frame sits on the panel's top-left, the second on the opposite top corner.
    frames[1].get_root().place_in_parent_xy(2, 0.0f, 0.0f);

    // Each box loses this header height from its body.
    const float header_h = float(d.box_header_height);
    kxGuiTextStyle style;
    style.font = context.font;
    for (int b = 0; b < BOX_COUNT; ++b) {
        Box& box = boxes[b];
        const kxGuiRectData& r = d.bounds[b];
        panel.add_child(&box.root);
        box.root.set_size(kxVector2(float(r.w), float(r.h)));
        box.root.place_in_parent_xy(0, float(r.x), float(r.y));
        box.root.add_child(&box.header);
        box.root.add_child(&box.header_text);
        box.root.add_child(&box.body);
        box.body.add_child(&box.fill);
        box.root.set_batcher(batcher, true);
        box.root.set_sprite_container(sprites, true);
        box.header.set_sprite(d.box_sprite.get_chars());
        box.header.scale_to_size(kxVector2(float(r.w), header_h));
        box.header.set_picture_color(d.colors[COLOR_TOP_FRAME]);
        box.header.place_in_parent_xy(0, 0.0f, 0.0f);
        style.color = d.colors[COLOR_HEADER];
        style.set_size_for_lines(float(r.w), 1);
        box.header_text.set_text_with_style(box_titles[b], style);
        box.header_text.place_in_parent_xy(0, float(d.box_header_margin_x), float(d.box_header_margin_y));
        // The body is a cut area below the header; the fill and the list contents are clipped to
        // it.
        box.body.set_size_and_screen_size(kxVector2(float(r.w), float(r.h) - header_h), screen_size);
        box.body.place_in_parent_xy(0, 0.0f, header_h);
        box.fill.set_sprite(d.box_sprite.get_chars());
        box.fill.scale_to_size(box.body.get_size());
        box.fill.set_picture_color(d.colors[COLOR_BOX_FRAME]);
        box.fill.set_clip(&box.body, false);
    }

    // Lists 0 and 1 live in the main and side quest bodies, list 2 in the status body with the
    // status heights and margins.
    for (int i = 0; i < 3; ++i) {
        const bool status = i == 2;
        kxQuestList& list = lists[i];
        const int height_px = status ? d.status_element_height : d.quest_element_height;
        const int top = status ? d.status_element_margin_y : d.quest_element_margin_y;
        list.init(&boxes[status ? BOX_STATUS : i].body, d.arrow_down.get_chars(), d.arrow_up.get_chars(),
                  d.box_sprite.get_chars(), float(height_px), float(top));
        const kxGuiMargins& m = d.margins[status ? MARGIN_STATUS : MARGIN_QUEST];
        list.set_text_style(context.font, m.get_top_left(), m.get_bottom_right(), status);
        const kxGuiMargins& c = d.margins[status ? MARGIN_STATUS_CURSOR : MARGIN_QUEST_CURSOR];
        list.set_highlight(d.colors[COLOR_SELECTION], c.get_top_left(), c.get_bottom_right());
    }

    kxGuiCut& text_box = boxes[BOX_DESCRIPTION].body;
    const kxGuiMargins& dm = d.margins[MARGIN_DESCRIPTION];
    text_box.add_child(&title);
    text_box.add_child(&description);
    style.color = d.colors[COLOR_DESCRIPTION];
    // Text wraps within the description body's width less its left and right margins.
    style.set_size_for_lines(text_box.get_size().x - float(dm.left) - float(dm.right), 1);
    title.set_text_with_style("\"Quest\"", style);
    title.place_in_parent(0, dm.get_top_left());
    // The description starts one title line plus the line gap lower, and its box takes the height
    // left: a body 200 high with margins 8 and 8 and a 20-high title with gap 4 leaves 160.
    const float line = title.get_size().y + float(dm.line);
    style.box = kxVector2(style.box.x, text_box.get_size().y - float(dm.top) - float(dm.bottom) - line);
    description.set_text_with_style("Text", style);
    description.place_in_parent_xy(0, float(dm.left), float(dm.top) + line);
    for (kxGuiText* t : {&title, &description}) {
        t->set_batcher(batcher, false);
        t->set_clip(&text_box, false);
    }

    // reward cells in rows that fill the box's width
    kxGuiCut& reward_box = boxes[BOX_REWARDS].body;
    const kxGuiMargins& rm = d.rewards_margin;
    style.color = d.item_count_text_color;
    style.align = 8;
    // Every cell takes the money sprite's size, and its count text sits at anchor 8 moved by
    // item_count_offset.
    for (Reward& r : rewards) {
        r.picture.add_child(&r.text);
        r.picture.set_batcher(batcher, true);
        r.picture.set_sprite_container(sprites, true);
        r.picture.set_clip(&reward_box, true);
        r.picture.set_sprite(d.money_sprite.get_chars());
        style.box = r.picture.get_size();
        r.text.set_text_with_style("+10", style);
        r.text.place_in_parent(8, kxVector2(float(d.item_count_offset.x), float(d.item_count_offset.y)));
    }
    const kxVector2 cell = rewards[0].picture.get_size();
    const float ox = float(d.item_offset.x), oy = float(d.item_offset.y);
    const float divisor = cell.x + ox;
    // The gap is added once because the last cell needs none after it: a body 300 wide, margins 10
    // and 10, cells 40 wide and gap 8 give (300 - 20 + 8) / 48 = 6 columns. Zero or fewer becomes
    // one.
    reward_columns = divisor > 0.0f ? int((reward_box.get_size().x - float(rm.left) - float(rm.right) + ox) / divisor) : 1;
    if (reward_columns < 1) reward_columns = 1;
    // Cells are placed in row order while attached, then detached; add_reward attaches them again
    // in the same order.
    for (int i = 0; i < max_rewards; ++i) {
        const int c = i % reward_columns, r = i / reward_columns;
        reward_box.add_child(&rewards[i].picture);
        rewards[i].picture.place_in_parent_xy(0, float(rm.left) + float(c) * (cell.x + ox), float(rm.top) + float(r) * (cell.y + oy));
        rewards[i].picture.remove_from_parent();
    }

    // The page arrow is not mirrored; resize puts it on the middle-left edge.
    glyph_cell.build(arrow, context, false);
    root.add_child(&glyph_cell.get_root());
    root.set_batcher(batcher, true);
    // resize finishes the layout: the panel centred, the arrow placed, the transforms updated.
    resize(screen_size, context.pixel_snap);
}

void kxQuestWindow::resize(const kxVector2& screen, int pixel_snap) {
    // Before the window is built there is nothing to move.
    if (!is_built()) return;
    screen_size = screen;
    root.reset_to_size(screen);
    root.set_pixel_snap(pixel_snap, true);
    for (Reward& r : rewards) r.picture.set_pixel_snap(pixel_snap, true);
    for (Box& b : boxes) b.body.set_screen_size(screen);
    panel.place_in_parent_xy(4, 0.0f, 0.0f);
    glyph_cell.place_at_edge(3);
    root.update_transform();
}

// Unknown quest ids add no row. Completed quests get the complete color and check_on, the others
// the progress color and check_off. Only called with progress set.
void kxQuestWindow::fill_list(kxQuestList& list, int quest_id, bool completed) {
    const kxQuestData* q = progress->get_quest_data(quest_id);
    if (!q) return;
    list.add_row(quest_id, q->get_name().get_chars(), data->colors[completed ? COLOR_COMPLETE : COLOR_PROGRESS],
                 (completed ? data->check_on : data->check_off).get_chars());
}

void kxQuestWindow::open(kxGameProgress* p, const kxInputState* in) {
    ensure_built();
    page_state = OPENING;
    page_counter = 0;
    progress = p;
    input = in;
    lists[0].clear();
    lists[1].clear();
    if (progress) {
        // Within each list the quests in progress come first, then the completed ones; the quest's
        // side flag picks the list.
        for (int pass = 0; pass < 2; ++pass) {
            const bool completed = pass == 1;
            const int n = completed ? progress->get_completed_count() : progress->get_quest_state_count();
            for (int i = 0; i < n; ++i) {
                const int id = completed ? progress->get_completed(i) : progress->get_quest_state(i).get_quest_id();
                const kxQuestData* q = progress->get_quest_data(id);
                if (q) fill_list(lists[q->side ? 1 : 0], id, completed);
            }
        }
    }
    lists[0].open(input);
    lists[1].open(input);
    return_list = FOCUS_NONE;
    return_row = -1;
    // Focus starts on the first main quest, else the first side quest, else nowhere, and the shown
    // quest follows it.
    if (lists[0].get_count() > 0) {
        focus = FOCUS_MAIN;
        lists[0].select(0);
    } else if (lists[1].get_count() > 0) {
        focus = FOCUS_SIDE;
        lists[1].select(0);
    } else {
        focus = FOCUS_NONE;
    }
    show_quest(focus == FOCUS_NONE ? -1 : list_of(focus).get_selected_value());
    glyph_cell.set_glyph_sprite(kx_gui_glyph_name(input, key_glyphs, button_glyphs, KX_KEY_ACTION_L, KX_PAD_ACTION_L));
}

void kxQuestWindow::add_reward(const char* sprite, int count, bool always_text) {
    if (reward_count >= max_rewards) return;
    Reward& r = rewards[reward_count++];
    boxes[BOX_REWARDS].body.add_child(&r.picture);
    r.picture.set_sprite(sprite);
    // Money always shows its count; an item shows it only from two up, so one item has no text and
    // three show "+3".
    if (always_text || count >= 2) {
        kxString text("+");
        text.append_int(count);
        r.text.set_text(text.get_chars());
    } else {
        r.text.set_shown_count(0);
    }
    r.picture.update_transform();
}

void kxQuestWindow::show_quest(int id) {
    ensure_built();
    // The previous quest's cells are detached before new ones are added.
    for (int i = 0; i < reward_count; ++i) rewards[i].picture.remove_from_parent();
    reward_count = 0;
    shown_quest = id;
    kxQuestList& status = lists[2];
    status.clear();
    const kxQuestData* q = id >= 0 && progress ? progress->get_quest_data(id) : nullptr;
    kxString text;
    // No valid id, no progress or an unknown quest leaves a quoted "Quest" title, no description
    // and an empty status list.
    if (!q) {
        quoted(text, "Quest");
        title.set_text(text.get_chars());
        description.set_shown_count(0);
        status.open(input);
        boxes[BOX_DESCRIPTION].body.update_transform();
        return;
    }
    quoted(text, q->get_name().get_chars());
    title.set_text(text.get_chars());
    if (q->description.is_empty())
        description.set_shown_count(0);
    else
        description.set_text(q->description.get_chars());
    const kxColor& color = data->colors[COLOR_DESCRIPTION];
    const kxQuestState* state = progress->find_quest_state(id);
    for (int i = 0; i < q->status_count; ++i) {
        const kxQuestStatus& s = q->statuses[i];
        // With no quest state found, every status is listed as done.
        if (!state) {
            status.add_row(s.id, s.text.get_chars(), color, data->check_on.get_chars());
        } else if (state->is_status_open(s.id)) {
            text = s.text;
            // Counted statuses show their progress, such as "(2/5)" for two of five.
            if (s.count >= 2) {
                text.append_chars(" (");
                text.append_int(state->get_status_value(s.id));
                text.append_char('/');
                text.append_int(s.count);
                text.append_char(')');
            }
            status.add_row(s.id, text.get_chars(), color, data->check_off.get_chars());
        } else if (state->is_status_done(s.id)) {
            status.add_row(s.id, s.text.get_chars(), color, data->check_on.get_chars());
        }
    }
    status.open(input);
    // Money comes first, then the items in order while cells remain; an unknown item gets an empty
    // sprite name.
    if (q->reward_money >= 1) add_reward(data->money_sprite.get_chars(), q->reward_money, true);
    for (int i = 0; i < q->reward_count && reward_count < max_rewards; ++i) {
        const kxItemData* item = progress->get_item_data(q->rewards[i].item_id);
        add_reward(item ? item->sprite.get_chars() : "", q->rewards[i].count, false);
    }
    boxes[BOX_DESCRIPTION].body.update_transform();
}

kxVector2 kxQuestWindow::get_pointer() const {
    // The mouse position is multiplied by the screen size into pixels; without input the point is
    // (-1, -1).
    if (!input) return kxVector2(-1.0f, -1.0f);
    const kxVector2 m = input->mouse_position.get_vector2();
    return kxVector2(m.x * screen_size.x, m.y * screen_size.y);
}

bool kxQuestWindow::is_glyph_clicked() const {
    ensure_built();
    // A click counts on the release of the left button inside the arrow.
    return input && input->mouse_left.released && glyph_cell.contains(get_pointer());
}

void kxQuestWindow::move_vertical(int dy) {
    // In the status list a move past either end wraps around.
    if (focus == FOCUS_STATUS) {
        kxQuestList& s = lists[2];
        if (s.get_count() == 0) return;
        if (dy > 0 && !s.select_next()) s.select(0);
        if (dy < 0 && !s.select_previous()) s.select(s.get_count() - 1);
        return;
    }
    if (focus != FOCUS_MAIN && focus != FOCUS_SIDE) return;
    kxQuestList& here = list_of(focus);
    const int other_focus = focus == FOCUS_MAIN ? FOCUS_SIDE : FOCUS_MAIN;
    kxQuestList& other = list_of(other_focus);
    const bool moved = dy > 0 ? here.select_next() : here.select_previous();
    // Past the end of one quest list the focus crosses to the other's first row going down, or its
    // last going up; with the other list empty it wraps within the same list.
    if (!moved) {
        if (other.get_count() > 0) {
            here.select(-1);
            focus = other_focus;
            other.select(dy > 0 ? 0 : other.get_count() - 1);
        } else {
            here.select(dy > 0 ? 0 : here.get_count() - 1);
        }
    }
    show_quest(list_of(focus).get_selected_value());
}

void kxQuestWindow::move_horizontal() {
    // Any horizontal direction toggles: into the status list only when it has rows, remembering
    // the quest list and row, and back to that row.
    if ((focus == FOCUS_MAIN || focus == FOCUS_SIDE) && lists[2].get_count() > 0) {
        return_list = focus;
        return_row = list_of(focus).get_selected();
        list_of(focus).select(-1);
        focus = FOCUS_STATUS;
        lists[2].select(0);
    } else if (focus == FOCUS_STATUS && return_list != FOCUS_NONE) {
        lists[2].select(-1);
        focus = return_list;
        list_of(focus).select(return_row);
    }
}

// before holds each list's selection from ahead of the list updates; the first list whose
// selection changed to a row takes the focus. A quest list clears the other two; the status list,
// entered from a quest list, remembers the return row and clears both quest lists.
void kxQuestWindow::follow_mouse(const int* before) {
    for (int i = 0; i < 3; ++i) {
        const int now = lists[i].get_selected();
        if (now < 0 || now == before[i]) continue;
        if (i < 2) {
            focus = i == 0 ? FOCUS_MAIN : FOCUS_SIDE;
            lists[1 - i].select(-1);
            lists[2].select(-1);
        } else if (focus == FOCUS_MAIN || focus == FOCUS_SIDE) {
            return_list = focus;
            return_row = list_of(focus).get_selected();
            lists[0].select(-1);
            lists[1].select(-1);
            focus = FOCUS_STATUS;
        }
        return;
    }
}

void kxQuestWindow::update() {
    ensure_built();
    glyph_cell.set_glyph_sprite(kx_gui_glyph_name(input, key_glyphs, button_glyphs, KX_KEY_ACTION_L, KX_PAD_ACTION_L));
    switch (page_state) {
    case OPENING:
    case CLOSING:
        // Opening and closing each last transition_updates updates and take no input; closed and
        // other states do nothing.
        if (++page_counter >= transition_updates) {
            page_state = page_state == OPENING ? OPEN : CLOSED;
            page_counter = 0;
        }
        return;
    case OPEN:
        break;
    default:
        return;
    }
    if (!input) return;
    const kxPair dir = input->get_menu_direction();
    // Menu directions move first; the lists' own updates then handle the mouse, and follow_mouse
    // compares against the selections taken in between.
    if (dir.y != 0) move_vertical(dir.y);
    if (dir.x != 0) move_horizontal();
    int before[3];
    for (int i = 0; i < 3; ++i) before[i] = lists[i].get_selected();
    for (kxQuestList& l : lists) l.update();
    follow_mouse(before);
    // The description is rebuilt only when the selected quest differs from the one shown.
    if ((focus == FOCUS_MAIN || focus == FOCUS_SIDE) && list_of(focus).get_selected_value() != shown_quest)
        show_quest(list_of(focus).get_selected_value());
    if (input->start.pressed || input->back.pressed) {
        page_state = CLOSING;
        page_counter = 0;
    }
}

void kxQuestWindow::draw() {
    ensure_built();
    // The view covers the screen in pixels, and the whole tree is drawn in every page state.
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, screen_size.x, screen_size.y));
    root.draw();
}
