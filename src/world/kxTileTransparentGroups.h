// The cells of a map's transparent layers gathered into 4-connected groups of one type, so that
// everything of a group turns see-through together. The index the room builder hands on is a
// group's place in the list in use, the newest group first.
#pragma once

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxDataListFixed.h"
#include "foundation/kxPair.h"
#include "foundation/kxPairBox.h"

struct kxTileTransparentCell {
    int x, y, level, shape;
};

bool cells_adjacent(const kxPair& a, const kxPair& b);

class kxTileTransparentGroup {
public:
    void init(const kxPair& cell, int key, int level, int shape);
    void add_cell(const kxPair& cell, int level, int shape);
    void absorb(kxTileTransparentGroup& other);
    bool is_empty() const { return cells.get_count() == 0; }
    bool touches_cell(const kxPair& cell) const;
    bool touches_cell_keyed(const kxPair& cell, int k) const { return k == key && touches_cell(cell); }
    bool touches_group(const kxTileTransparentGroup& other) const;
    bool touches_group_keyed(const kxTileTransparentGroup& other) const {
        return other.key == key && touches_group(other);
    }

    int key = 0;
    kxPairBox bounds;
    kxDataListDynamic<kxTileTransparentCell, 16> cells;
};

class kxTileTransparentGroups {
public:
    enum { MAX_GROUPS = 64 };

    void clear() { groups.clear(); }
    // "out of groups in tile transparent.\n" when a new group is needed and none is free.
    void add_cell(const kxPair& cell, int level, int key, int shape);
    bool merge_pass();
    void purge_empty();
    // The group at a place of the list in use; null outside.
    const kxTileTransparentGroup* get_group(int index) const;
    int get_count() const { return groups.get_count(); }

private:
    kxDataListFixed<kxTileTransparentGroup, MAX_GROUPS> groups;
};
