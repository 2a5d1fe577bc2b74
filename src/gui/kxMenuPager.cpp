/*
 * Runs the in-game menu pages and the shop. The open_ methods store the progress, hero and input
 * pointers and open one window. step_transition then steps that window, turns pages or sets the
 * finished flag, and draw puts a dimming fill under it. finish writes the remembered page when the
 * player leaves a page, and open_page reads it back, so the menu reopens where it was left; the
 * shop never changes it. The caller reads is_finished and calls close, which stops drawing but
 * leaves the flag set until the next opening.
 */
#include "gui/kxMenuPager.h"

#include <cstdio>

#include "engine/BaseResources.h"
#include "engine/kxEngine.h"
#include "engine/kxInputState.h"
#include "foundation/kxDataReport.h"
#include "game/kxShopWindow.h"
#include "gui/kxInventoryWindow.h"
#include "gui/kxQuestWindow.h"
#include "gui/kxRelationshipPage.h"
#include "render/kxBatcherData.h"

void kxMenuPager::init(const kxColor* overlay_color, kxQuestWindow* q, kxInventoryWindow* inv, kxShopController* s,
                       kxRelationshipPage* r) {
    // Kept as a pointer and read at each draw, so a later change to the colour shows without
    // another init.
    overlay = overlay_color;
    quests = q;
    inventory = inv;
    shop = s;
    relationships = r;
    remembered = INVENTORY;
    // Without an engine or without the overlay_batcher data, overlay_set stays false and draw
    // skips the fill, while the pages still draw.
    BaseResources* resources = p_engine ? &p_engine->get_resources() : nullptr;
    kxBatcherData* d = resources ? resources->find_batcher_data("overlay_batcher") : nullptr;
    if (d) {
        overlay_batcher.set_data(*d);  // its layer lies under the GUI batcher the pages draw into
        overlay_batcher.set_view(kxRect(0.0f, 0.0f, 1.0f, 1.0f));
        overlay_set = true;
    } else {
        kxDataReport::print("ERROR kxMenuPager: Can't find batcher data overlay_batcher\n");
    }
}

void kxMenuPager::open_window(int page) {
    // the look-ups of a window's set-up count as one file's lines: a damaged atlas or layout
    // gives 20 lines of a kind and a count, not one for every cell
    kxDataScope scope("");
    // This uses the pointers stored by open_page or open_shop, so those must be set first. A null
    // window leaves the page marked open with nothing to step or draw.
    open = page;
    switch (page) {
    case INVENTORY:
        if (inventory) inventory->open(progress, hero, input);
        break;
    case QUESTS:
        if (quests) quests->open(progress, input);
        break;
    case RELATIONSHIPS:
        if (relationships) relationships->open(progress, input);
        break;
    default:
        break;
    }
}

void kxMenuPager::open_page(kxGameProgress* p, const kxHeroData* h, kxInputState* in) {
    progress = p;
    hero = h;
    input = in;
    // Clears the flag left by the last leaving; otherwise the caller would see the menu finished
    // at once.
    finished = false;
    open_window(remembered);
}

void kxMenuPager::open_inventory(kxGameProgress* p, const kxHeroData* h, kxInputState* in) {
    remembered = INVENTORY;
    open_page(p, h, in);
}

void kxMenuPager::open_quests(kxGameProgress* p, const kxHeroData* h, kxInputState* in) {
    remembered = QUESTS;
    open_page(p, h, in);
}

void kxMenuPager::open_shop(kxGameProgress* p, const kxShopData* data, const kxHeroData* h, kxInputState* in) {
    progress = p;
    hero = h;
    input = in;
    kxDataScope scope("");  // as open_window
    // Opening the shop leaves remembered as it was, so the next open_page shows the page left
    // before the shop.
    if (shop) shop->open(p, data, in);
    open = SHOP;
    finished = false;
}

void kxMenuPager::finish(int page) {
    // Only records the page and raises the flag. The window stays open and keeps being stepped
    // until the caller calls close.
    finished = true;
    remembered = page;
}

void kxMenuPager::step_transition() {
    // Read once for the frame. Either start or back leaves a page, while the shop only honours
    // back.
    const bool leave = input && (input->start.pressed || input->back.pressed);
    kxMovePattern motion;
    switch (open) {
    case INVENTORY:
        if (!inventory) return;
        inventory->update();
        if (inventory->is_closed() || leave) {
            finish(INVENTORY);
            return;
        }
        // While the inventory runs a script, l, r and the arrows do not turn the page; leaving was
        // already checked above.
        if (inventory->is_running_script()) return;
        // r and the right arrow are tested before l, so with both repeated the quests page opens.
        // The motion saved from one inventory arrow is restored into the new page's glyph cell, so
        // the shaking carries over to the page turned to.
        if ((input && input->is_r_repeated()) || inventory->right_arrow_clicked()) {
            inventory->get_left_arrow().save_motion(motion);
            open_window(QUESTS);
            if (quests) quests->get_glyph_cell().restore_motion(motion);
        } else if ((input && input->is_l_repeated()) || inventory->left_arrow_clicked()) {
            inventory->get_right_arrow().save_motion(motion);
            open_window(RELATIONSHIPS);
            if (relationships) relationships->get_glyph_cell().restore_motion(motion);
        }
        break;
    case QUESTS:
        if (!quests) return;
        quests->update();
        if (quests->is_closed() || leave) {
            finish(QUESTS);
            return;
        }
        // Quests lie right of the inventory, so only l or the glyph turns back, and r does nothing
        // here. The glyph's motion goes into both inventory arrows.
        if ((input && input->is_l_repeated()) || quests->is_glyph_clicked()) {
            quests->get_glyph_cell().save_motion(motion);
            open_window(INVENTORY);
            if (inventory) {
                inventory->get_left_arrow().restore_motion(motion);
                inventory->get_right_arrow().restore_motion(motion);
            }
        }
        break;
    case RELATIONSHIPS:
        if (!relationships) return;
        relationships->update();
        // This page ends on is_closing, where the inventory and quests wait for is_closed.
        if (relationships->is_closing() || leave) {
            finish(RELATIONSHIPS);
            return;
        }
        // Relationships lie left of the inventory, so r or the glyph turns back.
        if ((input && input->is_r_repeated()) || relationships->is_glyph_clicked()) {
            relationships->get_glyph_cell().save_motion(motion);
            open_window(INVENTORY);
            if (inventory) {
                inventory->get_left_arrow().restore_motion(motion);
                inventory->get_right_arrow().restore_motion(motion);
            }
        }
        break;
    case SHOP:
        if (!shop) return;
        shop->update();
        // start does not leave the shop
        if (shop->is_closed() || (input && input->back.pressed)) finished = true;
        break;
    default:
        break;
    }
}

void kxMenuPager::draw() {
    if (open == CLOSED) return;
    // The fill is queued first and the overlay batcher is flushed only after the page has drawn,
    // so both reach the same frame.
    if (overlay_set && overlay) overlay_batcher.add_fill(*overlay);
    switch (open) {
    case INVENTORY:
        if (inventory) inventory->draw();
        break;
    case QUESTS:
        if (quests) quests->draw();
        break;
    case RELATIONSHIPS:
        if (relationships) relationships->draw();
        break;
    case SHOP:
        if (shop) shop->draw();
        break;
    default:
        break;
    }
    if (overlay_set) overlay_batcher.draw();
}
