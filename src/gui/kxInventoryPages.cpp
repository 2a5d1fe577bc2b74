/*
 * Runs the item view as a state machine driven by update: category row, grid, sale confirmation,
 * running item script, handed back and unfocused. init builds one tile frame holding the category
 * buttons, the info panel, the money and all four grids, but only the current category's grid
 * stays attached; switch_category swaps it in and re-skins the frame. open refills every grid from
 * the progress and starts in the grid. set_state zeroes timer, so each state's first update sees
 * timer 0 and does its entry work. The cursor is placed by parenting it under the selected button
 * or cell, then moving it under the frame's root.
 */
#include "gui/kxInventoryPages.h"

#include <cstdio>

#include "engine/kxInputState.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxString.h"
#include "game/kxGameProgress.h"
#include "game/kxScriptRequest.h"
#include "game/kxScriptRunner.h"
#include "game/kxShopData.h"
#include "gui/kxDialogueWindow.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "world/kxItemData.h"

kxInventoryPages::kxInventoryPages() : runner(new kxScriptRunner()) { random.reset(); }

kxInventoryPages::~kxInventoryPages() = default;

int kxInventoryPages::category_of(const kxItemData& item) {
    // Any type outside 0 to category_count - 1 falls back to the misc page, e.g. a type of 7 or -1
    // shows under ITEM_MISC.
    return item.type >= 0 && item.type < category_count ? item.type : ITEM_MISC;
}

void kxInventoryPages::init(const kxGuiInventoryFrameData& d, const kxKeyGlyphTable* keys,
                            const kxButtonGlyphTable* glyph_buttons, const kxGuiContext& context) {
    random.seed_from_time();
    batcher = context.batcher;
    screen_size = context.screen_size;
    data = &d;
    kxSpriteDataContainer* sprites = context.sprite_container;
    // looked up here, once: the page is re-skinned at every switch of category
    for (int c = 0; c < category_count; ++c) frame_styles[c] = kxGuiTileFrame::find_style(d.grid_boxes[c], sprites);
    frame.init(d.grid_boxes[0], sprites, frame_styles[0]);
    kxGuiElement& root = frame.get_root();
    for (int c = 0; c < category_count; ++c) {
        root.add_child(&buttons[c]);
        buttons[c].set_sprite_container(sprites, false);
        buttons[c].set_sprite(d.category_sprites[c].get_chars());
        buttons[c].place_in_parent(0, point_of(d.category_positions[c]));
    }
    panel.init(&d.item_box, sprites, batcher, context.font);
    root.add_child(&panel.get_root());
    panel.get_root().place_in_parent(0, point_of(d.item_box_position));
    money_header.init(d.money_header, sprites, context.font);
    root.add_child(&money_header.get_root());
    money_header.get_root().place_in_parent(0, point_of(d.money_header_position));
    root.add_child(&money_icon);
    money_icon.set_sprite_container(sprites, false);
    money_icon.set_sprite(d.money_sprite.get_chars());
    money_icon.place_in_parent(0, point_of(d.money_position));
    for (kxItemGrid& g : grids) {
        g.init(d.item_grid, context.font, sprites, batcher, screen_size);
        root.add_child(&g.get_frame());
        g.get_frame().place_in_parent(0, point_of(d.item_grid_position));
        g.detach();
    }
    // Set to the last category so that the switch_category(0) call below gets past its
    // same-category check and attaches grid 0, since the loop above detached every grid.
    category = category_count - 1;
    switch_category(0);
    cursor.set_sprite_container(sprites, false);
    cursor.set_batcher(batcher, false);
    cursor.set_sprite(d.cursor_sprite.get_chars());
    remembered = kxPair(0, 0);
    category_cursor = 0;
    yes_no.init(d.popup, keys, glyph_buttons, context);
    root.set_batcher(batcher, true);
    root.set_pixel_snap(context.pixel_snap, true);
    root.update_transform();
}

void kxInventoryPages::resize(const kxVector2& screen, int pixel_snap) {
    screen_size = screen;
    for (kxItemGrid& g : grids) g.set_screen_size(screen, pixel_snap);
    yes_no.set_position(screen, pixel_snap);
}

void kxInventoryPages::switch_category(int c) {
    // Does nothing for the page already shown, for an index out of range, or before init has set
    // data.
    if (c == category || c < 0 || c >= category_count || !data) return;
    // Only one grid hangs under the frame at a time.
    grids[category].detach();
    category = c;
    frame.get_root().add_child(&grids[c].get_frame());
    frame.set_style(frame_styles[c]);
    grids[c].get_frame().update_transform();
}

void kxInventoryPages::place_cursor() {
    kxGuiElement* target = nullptr;
    kxVector2 offset;
    if (state == CATEGORY_ROW) {
        target = &buttons[category_cursor];
        offset = point_of(data->cursor_category_offset);
    } else {
        target = &grids[category].get_selected_cell();
        offset = point_of(data->cursor_item_offset);
    }
    // Parented under the target first so that the anchored offset is resolved against that button
    // or cell.
    target->add_child(&cursor);
    cursor.place_in_parent_anchors(8, 0, offset);
    cursor.update_transform();
    // Drawn last, above everything at that place: the world position is kept and taken as the
    // local one under the frame's root, so a later update of the tree leaves it there.
    kxGuiElement& root = frame.get_root();
    const kxTransform& world = cursor.get_transform();
    const kxTransform& base = root.get_transform();
    root.add_child(&cursor);
    // Turns the world position into a local one under the root: world (120, 80), root at (100, 50)
    // with scale 2 gives (10, 15); a zero scale leaves that axis unscaled.
    const kxVector2 d = world.position - base.position;
    cursor.set_local_position(kxVector2(base.scale.x != 0.0f ? d.x / base.scale.x : d.x,
                                        base.scale.y != 0.0f ? d.y / base.scale.y : d.y));
}

void kxInventoryPages::show_money() {
    kxString text;
    // Without a progress the header shows 0.
    text.append_int(progress ? progress->get_money() : 0);
    money_header.set_text(text.get_chars());
}

void kxInventoryPages::show_panel() {
    const int id = grids[category].get_selected_id();
    // An empty cell (id -1) or no progress clears the panel.
    kxItemData* item = id != -1 && progress ? progress->get_item_data(id) : nullptr;
    if (item)
        panel.set_item(*item, sell_mode ? kxItemInfoPanel::PRICE_SELL : kxItemInfoPanel::PRICE_NONE);
    else
        panel.clear();
}

void kxInventoryPages::fill_grid(int c) {
    kxItemGrid& grid = grids[c];
    grid.clear();
    if (!progress) return;
    for (int i = 0; i < progress->get_inventory_count(); ++i) {
        const kxItemCount& pair = progress->get_inventory_pair(i);
        // Pairs with a count of zero or less get no cell.
        if (pair.count <= 0) continue;
        const kxItemData* item = progress->get_item_data(pair.item_id);
        if (item && category_of(*item) == c) grid.add_item(item->sprite.get_chars(), pair.item_id, pair.count);
    }
}

// Every grid is rebuilt and opened here, and sell_mode is set back to false, so the shop has to
// call set_sell_mode after open.
void kxInventoryPages::open(kxGameProgress* p, kxInputState* in, const kxShopData* sounds) {
    progress = p;
    input = in;
    sell_source = sounds;
    show_money();
    for (int c = 0; c < category_count; ++c) {
        fill_grid(c);
        grids[c].open(input);
    }
    sell_mode = false;
    set_state(IN_GRID);
    remembered = kxPair(0, 0);
    // The category row's cursor starts on the page already shown.
    category_cursor = category;
    show_panel();
    place_cursor();
}

void kxInventoryPages::show_held_page() {
    // Looks for the first grid holding any item; when all four are empty, c reaches category_count
    // and page 0 is used.
    int c = 0;
    while (c < category_count && grids[c].get_item_count() == 0) ++c;
    if (c == category_count) c = 0;
    switch_category(c);
    category_cursor = c;
    show_panel();
}

// Hides the cursor, takes any yes/no box out of the tree and sets the state to UNFOCUSED, where
// is_busy turns false.
void kxInventoryPages::close() {
    cursor.set_hidden(true);
    yes_no.get_root().remove_from_parent();
    for (kxItemGrid& g : grids) g.leave_top();
    set_state(UNFOCUSED);
}

// Comes back on the category row with an empty panel.
void kxInventoryPages::reopen() {
    set_state(CATEGORY_ROW);
    category_cursor = category;
    panel.clear();
    place_cursor();
}

// Only the item's own page is rebuilt; the money is refreshed too, for after a purchase or sale.
void kxInventoryPages::refill_page(const kxItemData& item) {
    const int c = category_of(item);
    fill_grid(c);
    show_money();
    switch_category(c);
}

// The mouse position is taken as a fraction of the screen: (0.5, 0.25) on a 640 by 360 screen
// gives (320, 90).
kxVector2 kxInventoryPages::get_pointer() const {
    const kxVector2 m = input->mouse_position.get_vector2();
    return kxVector2(m.x * screen_size.x, m.y * screen_size.y);
}

void kxInventoryPages::sell_one(int item_id) {
    // sold is set so get_sold_item reports this sale until the next update clears it.
    kxItemData* item = progress ? progress->get_item_data(item_id) : nullptr;
    if (!item) return;
    sold = item;
    progress->add_money(item->sell);
    show_money();
    progress->add_item(item_id, -1);
    // The cell's count is taken back from the progress, so selling the last piece sets it to 0.
    grids[category_of(*item)].set_item_count(item_id, progress->get_item(item_id));
    if (sell_source) sell_source->sell_sounds.play(random);
}

void kxInventoryPages::run_script(int result) {
    int skipped = 0;
    // Only the first step gets the result of the window that was waiting; later steps in the same
    // call pass 0.
    for (kxScriptRequest* r = runner->step(result); r; r = runner->step(0)) {
        if (r->kind == kxScriptRequest::DIALOGUE && dialogue) {
            dialogue->show_line(static_cast<kxScriptDialogueRequest*>(r), input);
            set_state(RUNNING_SCRIPT);
            return;
        }
        if (r->kind == kxScriptRequest::SELECTION && dialogue) {
            dialogue->open_choices(*static_cast<kxScriptSelectionRequest*>(r), input);
            state = RUNNING_SCRIPT;
            timer = 1;
            return;
        }
        // Each request that is neither a line nor a choice is passed over; after
        // max_skipped_requests of them the runner is restarted with no script, which stops the one
        // running.
        if (++skipped >= max_skipped_requests) {
            kxDataReport::print("ERROR kxInventoryPages: an item script made %d requests no window shows; ending it\n", skipped);
            runner->start(progress, nullptr, nullptr);
            break;
        }
    }
    // Reached when the runner returns no request or the script was stopped: control goes back to
    // the grid.
    set_state(IN_GRID);
}

void kxInventoryPages::update() {
    // Cleared each update, so a sale is reported for one update only.
    sold = nullptr;
    if (!input || !data) return;
    // A click on a category button jumps to that page's row, except while a sale is asked, a
    // script runs or control is handed back.
    if (state != CONFIRMING_SALE && state != RUNNING_SCRIPT && state != HANDED_BACK && input->mouse_active &&
        input->mouse_left.pressed) {
        for (int c = 0; c < category_count; ++c) {
            if (!buttons[c].get_box().contains(get_pointer())) continue;
            switch_category(c);
            category_cursor = c;
            set_state(CATEGORY_ROW);
            place_cursor();
            break;
        }
    }
    kxItemGrid& grid = grids[category];
    switch (state) {
    case CATEGORY_ROW: {
        // Entry work: leaving the grids' top rows and clearing the panel happens once per visit to
        // the row.
        if (timer == 0) {
            panel.clear();
            for (kxItemGrid& g : grids) g.leave_top();
            timer = 1;
        }
        const kxPair dir = input->get_menu_direction();
        bool moved = false;
        if (dir.x != 0) {
            // Wraps around: left from 0 gives (0 + 3) % 4 = 3, right from 3 gives 0.
            category_cursor = (category_cursor + (dir.x < 0 ? category_count - 1 : 1)) % category_count;
            remembered = kxPair(0, 0);
            switch_category(category_cursor);
            moved = true;
        }
        // Up enters the grid at its last row, down at its first, and A at the grid's reset
        // position; A counts only if left or right did not move this update.
        if (dir.y < 0) {
            grids[category].select_last_row();
            set_state(IN_GRID);
            moved = true;
        } else if (dir.y > 0) {
            grids[category].select_first_row();
            set_state(IN_GRID);
            moved = true;
        } else if (!moved && input->menu_a.pressed) {
            grids[category].reset_state();
            set_state(IN_GRID);
            moved = true;
        }
        if (state == CATEGORY_ROW && sell_mode && input->menu_b.pressed) {
            printf("done at \n");
            set_state(HANDED_BACK);
        }
        if (moved) place_cursor();
        // The grid still gets its update here, and takes over when it reports focus.
        if (state == CATEGORY_ROW) {
            grids[category].update();
            if (grids[category].is_focused()) set_state(IN_GRID);
        }
        break;
    }
    case IN_GRID: {
        const bool first = timer == 0;
        if (first) {
            grid.enter();
            timer = 1;
        }
        grid.update();
        // The panel and cursor are refreshed on entry and then only when the grid's cursor has
        // moved from the remembered one.
        if (first || grid.get_cursor() != remembered) {
            remembered = grid.get_cursor();
            show_panel();
            place_cursor();
        }
        // Leaving the grid through its top or pressing B returns to the category row.
        if (!grid.has_left_top() && !input->menu_b.pressed) {
            const int id = grid.get_selected_id();
            // A press or the grid's own activation counts, and only on a cell with an item.
            if ((input->menu_a.pressed || grid.is_activated()) && id != -1 && progress) {
                const kxItemData* item = progress->get_item_data(id);
                if (!sell_mode) {
                    // A script index of -1 means the item has no script, so nothing happens.
                    const kxScript* script = item && item->script != -1 ? progress->get_script(item->script) : nullptr;
                    if (script) {
                        runner->start(progress, nullptr, script);
                        run_script(0);
                    }
                } else if (item && item->sell > 0) {
                    set_state(CONFIRMING_SALE);
                }
            }
        } else {
            set_state(CATEGORY_ROW);
            place_cursor();
        }
        break;
    }
    case CONFIRMING_SALE: {
        // The box is hung from the selected cell so it shows next to that item.
        if (timer == 0) {
            yes_no.open(input);
            kxGuiPicture& cell = grid.get_selected_cell();
            cell.add_child(&yes_no.get_root());
            yes_no.get_root().set_position(point_of(data->popup_offset), 7);
            yes_no.get_root().update_transform();
            timer = 1;
        }
        yes_no.update();
        // The first answer sells one piece and the second cancels; either way the state returns to
        // the grid once the box reports it is finished.
        if (yes_no.chose_answer_0()) {
            sell_one(grid.get_selected_id());
            yes_no.close();
        } else if (yes_no.chose_answer_1()) {
            yes_no.close();
        }
        if (yes_no.is_finished()) {
            yes_no.get_root().remove_from_parent();
            set_state(IN_GRID);
        }
        break;
    }
    case RUNNING_SCRIPT:
        if (timer == 0) timer = 1;
        if (dialogue) {
            dialogue->update();
            // The closed window's choice is fed back to the script, which either shows its next
            // request or ends and returns to the grid.
            if (dialogue->is_closed()) run_script(dialogue->get_choice());
        } else {
            // Without a dialogue window a script cannot show anything, so the view goes straight
            // back to the grid.
            set_state(IN_GRID);
        }
        break;
    case UNFOCUSED:
        if (timer == 0) timer = 1;
        grid.update();
        // The grid regains focus on its own through its update; then the panel and cursor are
        // brought up to date.
        if (grid.is_focused()) {
            set_state(IN_GRID);
            remembered = grid.get_cursor();
            show_panel();
            place_cursor();
        }
        break;
    default:
        break;
    }
}

void kxInventoryPages::draw_dialogue() {
    if (dialogue) dialogue->draw();
}
