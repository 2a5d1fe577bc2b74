/*
 * Holds the item view and the stats page side by side in a pair element centred in a screen-sized
 * root, with a page arrow on each edge. update advances the stats and arrows every call and a
 * four-state cycle: OPENING and CLOSING each last one update, and SHOWN passes input to the item
 * view until start or back is pressed. Each public entry first calls ensure_built.
 */
#include "gui/kxInventoryWindow.h"

#include "foundation/kxActionBindings.h"
#include "engine/kxInputState.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiLayoutRecords.h"
#include "render/kxBasicBatcher.h"

kxInventoryWindow::kxInventoryWindow() = default;

void kxInventoryWindow::init(const kxGuiInventoryData& d, const kxGuiPageArrowData& arrow, const kxKeyGlyphTable* keys,
                             const kxButtonGlyphTable* buttons, const kxGuiContext& context) {
    key_glyphs = keys;
    button_glyphs = buttons;
    batcher = context.batcher;
    screen_size = context.screen_size;
    data = &d;
    // The root covers the whole screen so the pair and arrows can be placed against its edges.
    root.reset_to_size(screen_size);
    pages.init(d.inventory, keys, buttons, context);
    stats.init(d.status, keys, buttons, context);
    root.add_child(&pair);
    pair.add_child(&pages.get_page_root());
    pair.add_child(&stats.get_root());
    root.set_batcher(batcher, true);
    root.set_sprite_container(context.sprite_container, true);
    const kxVector2 left = pages.get_page_root().get_size(), right = stats.get_root().get_size();
    // The pair is as wide as both pages together and as tall as the stats page.
    pair.set_size(kxVector2(left.x + right.x, right.y));
    pages.get_page_root().place_in_parent_xy(0, 0.0f, 0.0f);
    stats.get_root().place_in_parent_xy(2, 0.0f, 0.0f);
    pair.place_in_parent_xy(4, 0.0f, 0.0f);
    left_arrow.build(arrow, context, true);
    right_arrow.build(arrow, context, false);
    root.add_child(&left_arrow.get_root());
    root.add_child(&right_arrow.get_root());
    // Positions everything once with the current screen size and snapping.
    resize(context.screen_size, context.pixel_snap);
}

void kxInventoryWindow::resize(const kxVector2& screen, int pixel_snap) {
    // Before the window is built there is nothing to place.
    if (!is_built()) return;
    screen_size = screen;
    root.set_pixel_snap(pixel_snap, true);
    root.reset_to_size(screen);
    pages.resize(screen, pixel_snap);
    // Placed again because the root's size changed just above.
    pair.place_in_parent_xy(4, 0.0f, 0.0f);
    left_arrow.place_at_edge(3);
    right_arrow.place_at_edge(5);
    root.update_transform();
}

void kxInventoryWindow::open(kxGameProgress* p, const kxHeroData* hero, kxInputState* in) {
    ensure_built();
    progress = p;
    input = in;
    // No shop data: the item view opens without sell sounds, in use mode.
    pages.open(p, in, nullptr);
    stats.open(p, hero, in);
    state = OPENING;
    timer = 0;
}

bool kxInventoryWindow::arrow_clicked(const kxPageArrow& arrow) const {
    // A click counts on release of the left button, with the pointer scaled to pixels as in the
    // item view.
    if (!input || !input->mouse_left.released) return false;
    const kxVector2 m = input->mouse_position.get_vector2();
    return arrow.contains(kxVector2(m.x * screen_size.x, m.y * screen_size.y));
}

void kxInventoryWindow::update() {
    ensure_built();
    stats.update();
    if (input) {
        // The arrow glyph is chosen from the key or pad table according to the current input.
        left_arrow.set_glyph_sprite(kx_gui_glyph_name(input, key_glyphs, button_glyphs, KX_KEY_ACTION_L, KX_PAD_ACTION_L));
        right_arrow.set_glyph_sprite(kx_gui_glyph_name(input, key_glyphs, button_glyphs, KX_KEY_ACTION_R, KX_PAD_ACTION_R));
    }
    left_arrow.update_motion();
    right_arrow.update_motion();
    switch (state) {
    case OPENING:
        state = SHOWN;
        timer = 0;
        break;
    case SHOWN:
        pages.update();
        // Start or back closes the window; the item view's own update has run first.
        if (input && (input->start.pressed || input->back.pressed)) {
            state = CLOSING;
            timer = 0;
        }
        break;
    case CLOSING:
        state = CLOSED;
        timer = 0;
        break;
    default:
        if (timer == 0) timer = 1;
        break;
    }
}

void kxInventoryWindow::draw() {
    ensure_built();
    // The view is the screen in pixels, from (0, 0) to its size.
    if (batcher) batcher->set_view(kxRect(0.0f, 0.0f, screen_size.x, screen_size.y));
    // While an item script runs, only its dialogue is drawn and the pages are not.
    if (pages.is_running_script())
        pages.draw_dialogue();
    else
        root.draw();
}
