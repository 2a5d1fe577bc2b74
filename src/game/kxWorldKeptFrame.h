// The batchers one frame of the world handed over and how many vertices each held. While
// nothing in the room or the view changes (a fade, a window over a frozen room), the next
// frames hand the same batchers over again instead of ordering, lighting and cutting the room
// anew: the engine only sets a batcher's count back to 0 once it is drawn, so its store still
// holds the kept vertices, and the renderer, their only writer, writes none until it draws again.
#pragma once

class kxBaseBatcher;

class kxWorldKeptFrame {
public:
    enum { MAX_BATCHERS = 128 };

    kxWorldKeptFrame() = default;
    kxWorldKeptFrame(const kxWorldKeptFrame&) = delete;
    kxWorldKeptFrame& operator=(const kxWorldKeptFrame&) = delete;

    // A new frame: no batcher noted, nothing kept.
    void begin();
    // Hands the batcher over when it holds vertices, and notes it.
    void flush(kxBaseBatcher& batcher);
    // Notes what the noted batchers hold; false (nothing kept) when more than MAX_BATCHERS were.
    bool keep();
    void forget() { kept = false; }
    bool is_kept() const { return kept; }
    // Each noted batcher holds the kept vertices again and is handed over; false (nothing
    // handed over) when no frame is kept or a batcher's store moved since.
    bool replay();
    int get_replays() const { return replays; }

private:
    kxBaseBatcher* batchers[MAX_BATCHERS] = {};
    int counts[MAX_BATCHERS] = {};
    const void* stores[MAX_BATCHERS] = {};
    int batcher_count = 0;
    bool overflow = false;
    bool kept = false;
    int replays = 0;
};
