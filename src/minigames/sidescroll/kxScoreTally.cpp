/*
 * Turns what is left at a stage clear into score, category by category in the order time, weapons,
 * hearts, with a pause of category_delay frames after each. After bind and start, update is called
 * once per frame and dispatches on state. For the three categories it calls count, which takes one
 * unit at the start of each cycle of frequency frames, adds its points, refreshes the HUD through
 * show and plays the category sound. When a category has nothing left, count stores the following
 * category in next_state and enters STATE_DELAY, which moves on to next_state once the delay has
 * run out. Until start is called the state is STATE_DONE.
 */
#include "minigames/sidescroll/kxScoreTally.h"

#include <limits>

#include "engine/kxEngine.h"
#include "engine/kxSoundEngine.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"
#include "minigames/sidescroll/kxSidescrollHud.h"

namespace {
// A frequency below 1 would never be met and the tally would never end.
int at_least_one(int n) { return n < 1 ? 1 : n; }
}  // namespace

void kxScoreCountCategory::load_xml(const kxXmlNode& node) {
    score = node.get_int("score");
    frequency = at_least_one(node.get_int("frequency"));
    sound = node.get_string("sound");
}

void kxScoreCountCategory::serialize(kxBinaryFile& file, const kxDataRange& category) {
    // held as it is read: a file cut in the sound that follows leaves it checked all the same
    const int most = std::numeric_limits<int>::max();
    file.serialize_fields(score, kxBinaryFile::checked(frequency, 1, most, category, "frequency"));
    file.serialize_string(sound);
}

void kxScoreCountData::load_xml(const kxXmlNode& node) {
    category_delay = node.get_child("stats").get_int("category_delay");
    // A negative delay counts as 0; the delay state still lasts at least one frame (see update).
    if (category_delay < 0) category_delay = 0;
    time.load_xml(node.get_child("time"));
    weapon.load_xml(node.get_child("weapon"));
    heart.load_xml(node.get_child("heart"));
}

void kxScoreCountData::serialize(kxBinaryFile& file) {
    file.serialize_checked(category_delay, 0, std::numeric_limits<int>::max(), "score_count category_delay");
    time.serialize(file, kxDataRange("score_count time"));
    weapon.serialize(file, kxDataRange("score_count weapon"));
    heart.serialize(file, kxDataRange("score_count heart"));
}

void kxScoreTally::start(int start_score, int seconds, int weapons, int hearts) {
    state = STATE_TIME;
    counter = 0;
    score = start_score;
    time_left = seconds;
    weapons_left = weapons;
    hearts_left = hearts;
}

void kxScoreTally::show(int category_state, int left) {
    if (!hud) return;
    if (category_state == STATE_TIME) hud->set_time(left);
    else if (category_state == STATE_WEAPON) hud->set_weapon_count(left);
    else hud->set_hearts(left);
    hud->set_score(score);
}

void kxScoreTally::count(const kxScoreCountCategory& category, int& left, int next) {
    const bool time = state == STATE_TIME;
    kxSoundEngine* sound = kx_sound_engine();
    // A counter of 0 marks the first frame of a cycle, and only that frame takes a unit. With
    // frequency 3 the counter runs 0, 1, 2, 0, so one unit goes every third frame.
    if (counter == 0) {
        // An empty category is noticed at the start of a cycle, so a category that begins at 0
        // goes to the delay on its first frame. Only the time sound loops, so only time has a
        // sound to stop.
        if (left <= 0) {
            if (time && sound) sound->stop_looped_sound(category.sound.get_chars());
            next_state = next;
            state = STATE_DELAY;
            // The delay counts its frames from zero with this same counter.
            counter = 0;
            return;
        }
        --left;
        score += category.score;
        show(state, left);
        if (sound && !category.sound.is_empty()) {
            // The time sound is looped and keeps playing until time runs out or stop_sound is
            // called. The others play once per unit.
            if (time) sound->play_looped_sound(category.sound.get_chars(), 1.0f);
            else sound->play_sound(category.sound.get_chars(), 1.0f);
        }
    }
    if (++counter >= category.frequency) counter = 0;
}

void kxScoreTally::update() {
    if (!data) return;
    switch (state) {
        case STATE_TIME: count(data->time, time_left, STATE_WEAPON); break;
        case STATE_WEAPON: count(data->weapon, weapons_left, STATE_HEART); break;
        case STATE_HEART: count(data->heart, hearts_left, STATE_DONE); break;
        case STATE_DELAY:
            // The counter is raised before the test, so a delay of d frames ends on frame max(d,
            // 1). With a delay of 0 it ends on the first frame.
            if (++counter >= data->category_delay) {
                counter = 0;
                state = next_state;
            }
            break;
        default:
            if (counter == 0) counter = 1;
            break;
    }
}

void kxScoreTally::stop_sound() {
    // Outside STATE_TIME no looped sound of the tally is playing.
    if (state != STATE_TIME || !data) return;
    if (kxSoundEngine* sound = kx_sound_engine()) sound->stop_looped_sound(data->time.sound.get_chars());
}
