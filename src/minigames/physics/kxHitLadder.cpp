/*
 * Implements ladder merging: touching boxes that share both horizontal or both vertical bounds
 * become one, and the other is marked removed. Also draws a yellow debug outline.
 */
#include "minigames/physics/kxHitLadder.h"

#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "render/kxSimpleBatcher.h"

bool kxHitLadder::merge(kxHitLadder& o) {
    if (!box.touches(o.box)) return false;
    const bool columns = box.left() == o.box.left() && box.right() == o.box.right();
    const bool rows = box.top() == o.box.top() && box.bottom() == o.box.bottom();
    if (!columns && !rows) return false;
    box.merge(o.box);
    o.mark_removed();
    return true;
}

void kxHitLadder::draw_debug(kxSimpleBatcher& batcher) const { batcher.add_rect_outline(box.get_rect(), kxColor::yellow); }
