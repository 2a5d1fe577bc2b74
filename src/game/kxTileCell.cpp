/*
 * Keeps occupied in step with the four slots: a non-null set marks the cell at once, while
 * removing or nulling a slot rescans all four.
 */
#include "game/kxTileCell.h"

void kxTileCell::set(int i, const kxSpriteData* sprite) {
    slots[i] = sprite;
    occupied = sprite ? true : any_slot();
}

void kxTileCell::remove(int i) {
    slots[i] = nullptr;
    occupied = any_slot();
}

void kxTileCell::clear() {
    for (int i = 0; i < SLOT_COUNT; ++i) slots[i] = nullptr;
    occupied = false;
}

bool kxTileCell::any_slot() const {
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (slots[i]) return true;
    return false;
}
