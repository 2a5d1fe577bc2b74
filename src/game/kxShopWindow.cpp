/*
 * The buying side of a shop and the controller that pairs it with the inventory pages. init builds
 * a fixed GUI tree once: a tiled frame, three buttons, the item grid, the item panel, a cursor and
 * a yes/no popup that is attached only while a purchase is confirmed. open fills the grid from one
 * shop and returns to the button bar. Each update runs one state of a small machine; set_state
 * clears entered so the next update runs that state's entry code first. The controller switches
 * between buying and selling from the window's state and the pages' flags, and it passes each
 * purchase on to the pages.
 */
#include "game/kxShopWindow.h"

#include <algorithm>

#include "engine/kxInputState.h"
#include "game/kxGameProgress.h"
#include "game/kxShopData.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiFrames.h"
#include "gui/kxGuiLayoutRecords.h"
#include "render/kxBasicBatcher.h"
#include "render/kxSpriteDataContainer.h"
#include "world/kxItemData.h"

// ---------------------------------------------------------------- window

kxShopWindow::kxShopWindow() { random.reset(); }

void kxShopWindow::init(const kxGuiShopWindowData& d, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* glyph_buttons,
                        const kxGuiContext& context) {
    // The constructor only resets the generator; each init reseeds it, so the odds of the shop
    // sounds differ from run to run.
    random.seed_from_time();
    data = &d;
    screen_size = context.screen_size;
    kxSpriteDataContainer* sprites = context.sprite_container;
    root.set_sprite_container(sprites, false);

    // the frame: nine-slice tiles the size of the top-left one
    const kxSpriteData* pieces[9] = {};
    // Without a sprite container, all nine pieces are null. The loop still builds the tiles, but
    // they have no sprites.
    for (int k = 0; k < 9; ++k) pieces[k] = sprites ? sprites->get_sprite_data_once(d.frame_tiles[k].get_chars()) : nullptr;
    // The size of the top-left piece sets the step of every cell. If that piece is missing, the
    // step is zero, so every tile sits at the origin and the root gets size zero.
    const kxVector2 tile = pieces[0] ? pieces[0]->orig_size : kxVector2(0.0f, 0.0f);
    // A negative frame size counts as 0 columns or rows, so no tiles are made.
    const int columns = d.frame_size.x > 0 ? d.frame_size.x : 0, rows = d.frame_size.y > 0 ? d.frame_size.y : 0;
    tile_count = 0;
    for (int r = 0; r < rows; ++r) {
        // Cells past max_tiles are dropped. For example, a 10×8 frame keeps six full rows (60
        // tiles) and the first 4 cells of the seventh.
        for (int c = 0; c < columns && tile_count < max_tiles; ++c) {
            kxGuiPicture& t = tiles[tile_count++];
            root.add_child(&t);
            t.set_sprite_data(pieces[kxGuiTileFrame::get_cell_sprite(r, c, rows, columns)]);
            // Cells are laid out from the origin by the step. With 16×16 pieces, row 2 column 3
            // lands at (48, 32).
            t.set_position(kxVector2(float(c) * tile.x, float(r) * tile.y), 0);
        }
    }
    root.set_size(kxVector2(float(columns) * tile.x, float(rows) * tile.y));
    // For example, a 4×3 frame of 16-pixel tiles gives a root of 64×48, so every tile moves by
    // (−32, −24).
    for (int i = 0; i < tile_count; ++i) {
        // tiles were placed from the root's centre at size 0: move them to its top-left
        tiles[i].set_local_position(tiles[i].get_transform(false).position - root.get_size() * 0.5f);
    }

    // The arrays follow the BUY, SELL, EXIT order, because update and place_cursor index buttons
    // by those values.
    const kxString* sprite_names[3] = {&d.buy_sprite, &d.sell_sprite, &d.exit_sprite};
    const kxPair positions[3] = {d.buy_position, d.sell_position, d.exit_position};
    for (int b = 0; b < 3; ++b) {
        root.add_child(&buttons[b]);
        buttons[b].set_sprite_container(sprites, false);
        buttons[b].set_sprite(sprite_names[b]->get_chars());
        buttons[b].place_in_parent(0, point_of(positions[b]));
    }
    grid.init(d.item_grid, context.font, sprites, context.batcher, screen_size);
    root.add_child(&grid.get_frame());
    grid.get_frame().place_in_parent(0, point_of(d.item_grid_position));
    panel.init(&d.item_box, sprites, context.batcher, context.font);
    root.add_child(&panel.get_root());
    panel.get_root().place_in_parent(0, point_of(d.item_box_position));
    cursor.set_sprite_container(sprites, false);
    cursor.set_sprite(d.cursor_sprite.get_chars());
    root.add_child(&cursor);
    // The popup is built here but stays out of the tree; CONFIRMING hangs it on the selected grid
    // cell.
    yes_no.init(d.popup, keys, glyph_buttons, context);
    root.set_batcher(context.batcher, true);
    root.set_pixel_snap(context.pixel_snap, true);
    root.update_transform();
}

// Only the grid and the popup take the new screen size. The root itself is placed by the
// controller's resize.
void kxShopWindow::set_position(const kxVector2& screen, int pixel_snap) {
    screen_size = screen;
    grid.set_screen_size(screen, pixel_snap);
    yes_no.set_position(screen, pixel_snap);
}

// The grid is refilled in the shop's item order. An id that the progress cannot resolve still gets
// a cell with its id, but with an empty sprite name.
void kxShopWindow::open(kxGameProgress* p, const kxShopData* s, kxInputState* in) {
    progress = p;
    shop = s;
    input = in;
    grid.open(input);
    grid.clear();
    // Without a shop or a progress, the grid stays empty.
    if (shop && progress) {
        for (int i = 0; i < shop->item_count; ++i) {
            const kxItemData* item = progress->get_item_data(shop->items[i]);
            grid.add_item(item ? item->sprite.get_chars() : "", shop->items[i], 0);
        }
    }
    panel.clear();
    // An impossible cell makes the next refresh_panel reload the panel whatever the cursor is on.
    last_panel_cell = kxPair(-1, -1);
    button = BUY;
    set_state(BUTTON_BAR);
    last_bought = nullptr;
    // A popup left hanging on a cell from a purchase that was cut short is taken off here.
    yes_no.get_root().remove_from_parent();
    place_cursor();
}

// BUTTON_BAR is set first so that place_cursor, which returns early for SELLING, moves the cursor
// onto the sell button. Only then does the state become SELLING.
void kxShopWindow::switch_to_selling() {
    yes_no.get_root().remove_from_parent();
    button = SELL;
    set_state(BUTTON_BAR);
    place_cursor();
    panel.clear();
    set_state(SELLING);
}

// Only the button bar and the grid have a cursor spot. In every other state the cursor stays where
// it was last put.
void kxShopWindow::place_cursor() {
    kxGuiElement* target = nullptr;
    kxVector2 offset;
    if (state == BUTTON_BAR) {
        target = &buttons[button];
        offset = point_of(data->cursor_header_offset);
    } else if (state == CHOOSING) {
        target = &grid.get_selected_cell();
        offset = point_of(data->cursor_item_offset);
    } else {
        return;
    }
    target->update_transform();
    const kxVector2 at = target->get_box().get_anchor_point(4) + offset;
    root.add_child(&cursor);  // drawn above the rest
    const kxTransform& base = root.get_transform();
    // The screen point becomes root-local: subtract the root's position, then divide by its scale.
    // For example, at (200,150), a root at (100,50) with scale 2 gives (50,50). A zero scale skips
    // the division.
    const kxVector2 d = at - base.position;
    cursor.set_local_position(kxVector2(base.scale.x != 0.0f ? d.x / base.scale.x : d.x,
                                        base.scale.y != 0.0f ? d.y / base.scale.y : d.y));
    cursor.update_transform();
}

void kxShopWindow::refresh_panel() {
    // If the cursor has not moved, the panel is kept, unless the grid reports that it is waiting.
    if (grid.get_cursor() == last_panel_cell && !grid.is_waiting()) return;
    last_panel_cell = grid.get_cursor();
    const int id = grid.get_selected_id();
    // Both an empty cell (id −1) and an id unknown to the progress clear the panel instead of
    // showing a buy price.
    kxItemData* item = id != -1 && progress ? progress->get_item_data(id) : nullptr;
    if (item)
        panel.set_item(*item, kxItemInfoPanel::PRICE_BUY);
    else
        panel.clear();
}

kxVector2 kxShopWindow::get_pointer() const {
    const kxVector2 m = input->mouse_position.get_vector2();
    // The mouse position is scaled by the screen size. For example, (0.5, 0.25) on a 640×360
    // screen gives (320, 90) in the same space as the button boxes.
    return kxVector2(m.x * screen_size.x, m.y * screen_size.y);
}

void kxShopWindow::update() {
    // Nothing runs until init has given data and open has given input.
    if (!input || !data) return;
    // These are kept so that the cursor is moved once, at the end, only when the state or the
    // button changed this frame.
    const int state_before = state, button_before = button;
    // Clicks on the buttons are ignored while the popup is up or after exit was chosen. A click on
    // buy returns to the bar rather than entering the grid.
    if (state != CONFIRMING && state != EXIT_CHOSEN && input->mouse_active && input->mouse_left.pressed) {
        const kxVector2 p = get_pointer();
        if (buttons[BUY].get_box().contains(p)) {
            set_state(BUTTON_BAR);
            button = BUY;
            place_cursor();
        } else if (buttons[SELL].get_box().contains(p)) {
            button = SELL;
            set_state(SELLING);
            place_cursor();
        } else if (buttons[EXIT].get_box().contains(p)) {
            button = EXIT;
            set_state(EXIT_CHOSEN);
            place_cursor();
        }
    }
    // Cleared every frame, so the controller sees a non-null value only in the frame of a
    // purchase.
    last_bought = nullptr;
    switch (state) {
    case BUTTON_BAR: {
        if (!entered) {
            panel.clear();
            grid.leave_top();
            entered = true;
        }
        const kxPair dir = input->get_menu_direction();
        // Left adds 2, which is −1 in modulo 3, and right adds 1, so the choice wraps. EXIT (2) to
        // the right gives BUY (0); BUY to the left gives EXIT.
        if (dir.x != 0) button = (button + (dir.x < 0 ? 2 : 1)) % 3;
        // Down moves into the grid only from the buy button.
        if (dir.y > 0 && button == BUY) {
            grid.select_first_row();
            set_state(CHOOSING);
        }
        // This check stops a frame that has just entered the grid from also acting on A or B.
        if (state == BUTTON_BAR) {
            if (input->menu_a.pressed) {
                set_state(button == BUY ? CHOOSING : (button == SELL ? SELLING : EXIT_CHOSEN));
            } else if (input->menu_b.pressed) {
                // the buttons are the shop's first step: back from them leaves it
                button = EXIT;
                set_state(EXIT_CHOSEN);
            }
        }
        if (state == BUTTON_BAR) {
            grid.update();
            // The grid can take focus by its own input while the bar is active, and then the
            // window follows it into CHOOSING.
            if (grid.is_focused()) set_state(CHOOSING);
        }
        break;
    }
    // In this state the window only watches its grid, which the controller reads through
    // is_selling. Focus on the grid brings it back to choosing.
    case SELLING:
        if (!entered) {
            grid.leave_top();
            entered = true;
        }
        grid.update();
        if (grid.is_focused()) {
            set_state(CHOOSING);
            refresh_panel();
        }
        break;
    case CHOOSING: {
        if (!entered) {
            grid.enter();
            entered = true;
        }
        // The cursor is moved only when the grid's cursor actually moved this frame.
        const kxPair before = grid.get_cursor();
        grid.update();
        refresh_panel();
        if (grid.get_cursor() != before) place_cursor();
        // Leaving the grid from its top row or pressing B both return to the buttons.
        if (grid.has_left_top() || input->menu_b.pressed) {
            set_state(BUTTON_BAR);
        } else if (input->menu_a.pressed || grid.is_activated()) {
            const int id = grid.get_selected_id();
            const kxItemData* item = id != -1 && progress ? progress->get_item_data(id) : nullptr;
            if (item) {
                // The buy price is checked against the money here. If it is short, the not-enough
                // sound plays, and it is silent when there is no shop. An unknown item does
                // nothing.
                if (progress->get_money() >= item->buy)
                    set_state(CONFIRMING);
                else if (shop)
                    shop->not_enough_sounds.play(random);
            }
        }
        break;
    }
    // On entry, the popup is parented to the selected cell at popup_offset, so it opens beside the
    // item being bought.
    case CONFIRMING:
        if (!entered) {
            yes_no.open(input);
            kxGuiPicture& cell = grid.get_selected_cell();
            cell.add_child(&yes_no.get_root());
            yes_no.get_root().set_position(point_of(data->popup_offset), 7);
            yes_no.get_root().update_transform();
            grid.leave_bottom();
            entered = true;
        }
        yes_no.update();
        // Answer 0 buys: the price is taken, one item is added, the item is recorded for the
        // controller and a buy sound is drawn. Both answers close the popup.
        if (yes_no.chose_answer_0()) {
            const int id = grid.get_selected_id();
            const kxItemData* item = progress ? progress->get_item_data(id) : nullptr;
            if (item) {
                progress->add_money(-static_cast<long long>(item->buy));  // any price the data gives
                progress->add_item(id, 1);
                last_bought = item;
                if (shop) shop->buy_sounds.play(random);
            }
            yes_no.close();
        } else if (yes_no.chose_answer_1()) {
            yes_no.close();
        }
        // The state returns to the grid only once the popup has finished closing; until then this
        // state keeps updating it.
        if (yes_no.is_finished()) {
            yes_no.get_root().remove_from_parent();
            set_state(CHOOSING);
        }
        break;
    default:
        break;
    }
    // Covers every change made above, including the mouse and the wrap of the button bar.
    if (state != state_before || button != button_before) place_cursor();
}

// ---------------------------------------------------------------- controller

kxShopController::kxShopController() = default;

void kxShopController::init(const kxGuiShopWindowData& shop_data, const kxGuiInventoryData& inventory_data,
                            const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons, const kxGuiContext& context) {
    batcher = context.batcher;
    window.init(shop_data, keys, buttons, context);
    pages.init(inventory_data.inventory, keys, buttons, context);
    root.add_child(&pages.get_page_root());
    root.add_child(&window.get_root());
    // Lays out the two halves right away from the context's screen.
    resize(context.screen_size, context.pixel_snap);
}

void kxShopController::resize(const kxVector2& screen, int pixel_snap) {
    // Does nothing until the late build has run.
    if (!is_built()) return;
    screen_size = screen;
    // both pages side by side, or, on a narrower screen, the screen's width: the shop's page
    // then lies over the inventory's edge at the spine, and the book's outer edges stay in view
    const kxVector2 left = pages.get_page_root().get_size(), right = window.get_root().get_size();
    // For example, pages of 320 and 320 on a 480-wide screen give a root 480 wide. The height is
    // always the shop page's height.
    root.set_size(kxVector2(std::min(left.x + right.x, screen.x), right.y));
    // centred on the screen: no layout record holds a centre point
    root.set_position(screen * 0.5f, 4);
    pages.get_page_root().place_in_parent_xy(0, 0.0f, 0.0f);
    window.get_root().place_in_parent_xy(2, 0.0f, 0.0f);
    root.set_pixel_snap(pixel_snap, true);
    // The children take the new screen and snap after the root has its size and place.
    pages.resize(screen, pixel_snap);
    window.set_position(screen, pixel_snap);
    root.update_transform();
}

void kxShopController::open(kxGameProgress* p, const kxShopData* s, kxInputState* in) {
    // Leaves the pages closed with the cursor hidden and the controller in BUYING.
    ensure_built();
    progress = p;
    shop = s;
    input = in;
    pages.open(p, in, s);
    // before the sell mode: while the player buys, the panel names the first item without a price
    pages.show_held_page();
    pages.set_sell_mode(true);
    window.open(p, s, in);
    set_mode(BUYING);
    pages.set_cursor_visible(false);
    pages.close();
}

// While buying, the window updates before the pages; while selling, the pages update first. The
// first one to change decides the switch in that frame.
void kxShopController::update() {
    ensure_built();
    switch (mode) {
    case BUYING:
        if (!entered) {
            pages.close();
            entered = true;
        }
        window.update();
        pages.update();
        // A purchase is pushed to the pages in the same frame, so the page they hold shows it.
        if (window.get_last_bought()) pages.refill_page(*window.get_last_bought());
        if (window.is_exit()) {
            set_mode(CLOSED);
        } else if (window.is_selling()) {
            pages.reopen();
            set_mode(SELLING);
        } else if (pages.is_busy()) {
            window.switch_to_selling();
            set_mode(SELLING);
        }
        break;
    case SELLING:
        if (!entered) {
            pages.set_cursor_visible(true);
            entered = true;
        }
        pages.update();
        window.update();
        // When the pages report choosing, the window goes back to its button bar and the
        // controller returns to buying.
        if (pages.is_choosing()) {
            window.reset_state();
            set_mode(BUYING);
        } else if (window.is_buying()) {
            pages.close();
            set_mode(BUYING);
        } else if (window.is_exit()) {
            set_mode(CLOSED);
        }
        break;
    default:
        break;
    }
}

void kxShopController::draw() {
    ensure_built();
    // The view covers the whole screen in pixels, the same space that resize gave the root.
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, screen_size.x, screen_size.y));
    root.draw();
}
