/*
 * During a frame, flush draws each non-empty batcher and notes it. keep then records each noted
 * batcher's vertex count and store address, and replay sets those counts back and draws again.
 */
#include "game/kxWorldKeptFrame.h"

#include "render/kxBaseBatcher.h"

void kxWorldKeptFrame::begin() {
    batcher_count = 0;
    overflow = false;
    kept = false;
}

void kxWorldKeptFrame::flush(kxBaseBatcher& batcher) {
    if (batcher.is_empty()) return;
    batcher.draw();
    if (batcher_count < MAX_BATCHERS)
        batchers[batcher_count++] = &batcher;
    else
        overflow = true;
}

bool kxWorldKeptFrame::keep() {
    kept = !overflow;
    for (int i = 0; kept && i < batcher_count; ++i) {
        counts[i] = batchers[i]->get_count();
        stores[i] = batchers[i]->get_vertex_bytes();
    }
    return kept;
}

bool kxWorldKeptFrame::replay() {
    if (!kept) return false;
    for (int i = 0; i < batcher_count; ++i)
        if (batchers[i]->get_vertex_bytes() != stores[i]) return false;
    for (int i = 0; i < batcher_count; ++i) {
        batchers[i]->restore_count(counts[i]);
        batchers[i]->draw();
    }
    ++replays;
    return true;
}
