// The in-game menu: one of three pages in a row (relationships, inventory, quests) over a dimmed
// screen, or the shop screen a script opened. It steps the open window, turns the page on l and
// r or a click of a page arrow (r wins over l), hands the shaking arrows' motion to the page it
// turns to, and reports when the player leaves. The next opening shows the page left last.
#pragma once

#include "render/kxSimpleBatcher.h"

class kxGameProgress;
class kxHeroData;
class kxInputState;
class kxInventoryWindow;
class kxQuestWindow;
class kxRelationshipPage;
class kxShopController;
class kxShopData;
class kxColor;

class kxMenuPager {
public:
    enum { INVENTORY, QUESTS, RELATIONSHIPS, SHOP, CLOSED };

    kxMenuPager() = default;
    kxMenuPager(const kxMenuPager&) = delete;
    kxMenuPager& operator=(const kxMenuPager&) = delete;

    void init(const kxColor* overlay, kxQuestWindow* quests, kxInventoryWindow* inventory, kxShopController* shop,
              kxRelationshipPage* relationships);
    // The page left last (the inventory the first time).
    void open_page(kxGameProgress* progress, const kxHeroData* hero, kxInputState* input);
    void open_inventory(kxGameProgress* progress, const kxHeroData* hero, kxInputState* input);
    void open_quests(kxGameProgress* progress, const kxHeroData* hero, kxInputState* input);
    void open_shop(kxGameProgress* progress, const kxShopData* shop, const kxHeroData* hero, kxInputState* input);
    void step_transition();
    bool is_finished() const { return finished; }
    void close() { open = CLOSED; }
    void draw();

    int get_open_page() const { return open; }
    int get_remembered_page() const { return remembered; }
    kxSimpleBatcher& get_overlay_batcher() { return overlay_batcher; }

private:
    void open_window(int page);
    void finish(int page);

    const kxColor* overlay = nullptr;
    int open = CLOSED;
    int remembered = INVENTORY;
    kxQuestWindow* quests = nullptr;
    kxInventoryWindow* inventory = nullptr;
    kxShopController* shop = nullptr;
    kxRelationshipPage* relationships = nullptr;
    const kxHeroData* hero = nullptr;
    kxGameProgress* progress = nullptr;
    kxInputState* input = nullptr;
    bool finished = false;
    kxSimpleBatcher overlay_batcher;
    bool overlay_set = false;
};
