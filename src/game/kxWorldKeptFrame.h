// The batchers one frame of the world handed over and, once kept, the vertices they held. While
// nothing in the room or the view changes (a fade, a window over a frozen room), the next
// frames hand the same vertices over again instead of ordering, lighting and cutting the room
// anew. The store is taken once; a frame that does not fit is simply not kept.
#pragma once

#include "foundation/kxDataVector.h"

class kxBaseBatcher;

class kxWorldKeptFrame {
public:
    enum { MAX_BATCHERS = 128 };

    kxWorldKeptFrame() = default;
    kxWorldKeptFrame(const kxWorldKeptFrame&) = delete;
    kxWorldKeptFrame& operator=(const kxWorldKeptFrame&) = delete;

    // The store of a kept frame; until then nothing is kept.
    void init(int bytes);
    // A new frame: no batcher noted, the kept vertices are dropped.
    void begin();
    // Hands the batcher over when it holds vertices, and notes it.
    void flush(kxBaseBatcher& batcher);
    // Copies the noted batchers' vertices; false (nothing kept) when they do not fit.
    bool keep();
    void forget() { kept = false; }
    bool is_kept() const { return kept; }
    // Each noted batcher holds the kept vertices again and is handed over; false (nothing
    // handed over) when no frame is kept.
    bool replay();
    int get_replays() const { return replays; }
    int get_kept_bytes() const { return kept ? store.get_count() : 0; }

private:
    kxBaseBatcher* batchers[MAX_BATCHERS] = {};
    int counts[MAX_BATCHERS] = {};
    int batcher_count = 0;
    bool overflow = false;
    bool kept = false;
    int replays = 0;
    kxDataVector<unsigned char> store;
};
