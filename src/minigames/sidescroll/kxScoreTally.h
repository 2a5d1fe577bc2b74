// The stage-clear count: what is left (seconds, weapon units, hearts) goes into the score one
// unit at a time, each with its points, pace and sound, while the HUD shows the counts going
// down. kxScoreCountData is the record from the definition's "score_count" element.
#pragma once

#include "foundation/kxString.h"

class kxBinaryFile;
class kxDataRange;
class kxSidescrollHud;
class kxXmlNode;

class kxScoreCountCategory {
public:
    int score = 0;      // points per unit
    int frequency = 1;  // frames per unit, at least 1
    kxString sound;

    // "score", "frequency", "sound"; a frequency below 1 reads as 1.
    void load_xml(const kxXmlNode& node);
    // The same from a cache, where a frequency below 1 is reported as a fault of the category's
    // record ("score_count time" and the like).
    void serialize(kxBinaryFile& file, const kxDataRange& category);
};

class kxScoreCountData {
public:
    int category_delay = 0;  // frames after each category, at least 0
    kxScoreCountCategory time;
    kxScoreCountCategory weapon;
    kxScoreCountCategory heart;

    // Child "stats" ("category_delay"), children "time", "weapon", "heart".
    void load_xml(const kxXmlNode& node);
    // delay, then time, weapon, heart: score, frequency, sound
    void serialize(kxBinaryFile& file);
};

class kxScoreTally {
public:
    enum State { STATE_TIME = 0, STATE_WEAPON = 1, STATE_HEART = 2, STATE_DELAY = 3, STATE_DONE = 4 };

    // Once, when the game is created.
    void bind(const kxScoreCountData* count_data, kxSidescrollHud* display) {
        data = count_data;
        hud = display;
    }
    void start(int start_score, int seconds, int weapons, int hearts);
    // One frame: 0 -> 3 -> 1 -> 3 -> 2 -> 3 -> 4.
    void update();
    // Stops the looped time sound while time is being counted.
    void stop_sound();

    bool is_done() const { return state == STATE_DONE; }
    int get_state() const { return state; }
    int get_score() const { return score; }
    int get_time_left() const { return time_left; }
    int get_hearts_left() const { return hearts_left; }
    int get_weapons_left() const { return weapons_left; }

private:
    // One category's frame; false when it found nothing left and went to the delay.
    void count(const kxScoreCountCategory& category, int& left, int next);
    void show(int category_state, int left);

    int state = STATE_DONE;
    int next_state = STATE_DONE;
    int counter = 0;
    int time_left = 0;
    int hearts_left = 0;
    int weapons_left = 0;
    int score = 0;
    kxSidescrollHud* hud = nullptr;
    const kxScoreCountData* data = nullptr;
};
