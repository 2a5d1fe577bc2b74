// What the file window shows for one save slot (play time, room, hearts, weekday, time of
// day), and the ten slots' headers.
#pragma once

class kxGameProgress;

class kxSaveHeader {
public:
    bool valid = false;
    int timer = 0;
    int room_id = 0;
    int hearts = 0;
    int weekday = 0;
    int time_of_day = 0;

    void init_from_progress(const kxGameProgress& progress);
    // The slot file's first six ints; valid only when they were all there.
    void load(int slot);
    // 60 frames a second; a timer below 0 gives 0, 0, 0.
    void get_play_time(int& hours, int& minutes, int& seconds) const;
};

class kxSaveSlotList {
public:
    static const int slot_count = 10;

    bool loaded = false;
    kxSaveHeader headers[slot_count];

    void clear();
    // Slots 0 to 9 in order.
    void load();
};
