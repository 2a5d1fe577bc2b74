// The block editor's undo and redo histories: fixed rings of cell changes, so that editing
// never allocates.
#pragma once

// One change of one cell: the kind pairs before and after (-1: no block in that slot).
struct kxBlockEditRecord {
    int x = 0;
    int y = 0;
    int z = 0;
    int before_first = -1;
    int before_second = -1;
    int after_first = -1;
    int after_second = -1;
};

class kxBlockEditHistory {
public:
    static constexpr int capacity = 512;

    // False (and nothing changes) when the ring is full.
    bool push(const kxBlockEditRecord& record);
    // Only valid while count is at least 1.
    const kxBlockEditRecord& newest() const;
    void pop_newest();
    // Makes room for one record at the cost of the oldest.
    void drop_oldest();
    void clear();

    int get_count() const { return count; }
    int get_start() const { return start; }
    bool is_empty() const { return count == 0; }
    bool is_full() const { return count == capacity; }

private:
    kxBlockEditRecord records[capacity];
    int start = 0;
    int count = 0;
};
