/*
 * Keeps edit records in a fixed ring: start is the oldest slot and count the used ones, so the
 * newest sits at start + count - 1, wrapped once by capacity. A full ring refuses push; the two
 * ends are trimmed separately.
 */
#include "tools/block_editor/kxBlockEditHistory.h"

bool kxBlockEditHistory::push(const kxBlockEditRecord& record) {
    if (count >= capacity) return false;
    int index = start + count;
    if (index >= capacity) index -= capacity;
    records[index] = record;
    ++count;
    return true;
}

const kxBlockEditRecord& kxBlockEditHistory::newest() const {
    int index = start + (count > 0 ? count - 1 : 0);
    if (index >= capacity) index -= capacity;
    return records[index];
}

void kxBlockEditHistory::pop_newest() {
    if (count <= 0) return;
    --count;
    if (count == 0) start = 0;
}

void kxBlockEditHistory::drop_oldest() {
    if (count <= 0) return;
    ++start;
    if (start >= capacity) start = 0;
    --count;
}

void kxBlockEditHistory::clear() {
    start = 0;
    count = 0;
}
