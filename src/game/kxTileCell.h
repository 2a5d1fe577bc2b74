// One cell of the side-scroller's tile-cell grid: up to four sprites stacked in the cell
// (one per tile layer) and whether any is set. The grid checks indices before calling in.
#pragma once

class kxSpriteData;

class kxTileCell {
public:
    static const int SLOT_COUNT = 4;

    // A null sprite empties the slot.
    void set(int i, const kxSpriteData* sprite);
    void remove(int i);
    const kxSpriteData* get(int i) const { return slots[i]; }
    void clear();
    bool is_occupied() const { return occupied; }

private:
    bool any_slot() const;

    const kxSpriteData* slots[SLOT_COUNT] = {nullptr, nullptr, nullptr, nullptr};
    bool occupied = false;
};
