/*
 * Makes each save slot's summary, either from the running progress or by reading the start of the
 * slot file. load checks the save version, reads five ints into locals and copies them only when
 * the read succeeded, so a missing, short or damaged file leaves valid false. kxSaveSlotList loads
 * all ten slots in order.
 */
#include "game/kxSaveHeader.h"

#include "engine/kxBinaryFileSDL.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxString.h"
#include "game/kxGameProgress.h"

void kxSaveHeader::init_from_progress(const kxGameProgress& progress) {
    valid = true;
    timer = progress.get_play_timer();
    room_id = progress.get_room_id();
    hearts = progress.get_hearts();
    time_of_day = progress.get_time();
    weekday = progress.get_weekday();
}

void kxSaveHeader::load(int slot) {
    valid = false;
    kxString path;
    kxGameProgress::get_save_path(path, slot);
    kxBinaryFileSDL file;
    if (!file.open_read(path.get_chars())) return;
    kxDataScope scope(path.get_chars());
    int day = 0;
    int t = timer, room = room_id, h = hearts, time = time_of_day;
    file.serialize_version(kxGameProgress::save_version);
    file.serialize_fields(t, room, h, time, day);
    if (file.is_reading() && !file.has_error()) {
        valid = true;
        timer = t;
        room_id = room;
        hearts = h;
        time_of_day = time;
        // The stored day is cut to a weekday: day 10 gives 3.
        weekday = day % 7;
    }
    file.close();
}

void kxSaveHeader::get_play_time(int& hours, int& minutes, int& seconds) const {
    // play only counts up: a timer below 0 (an edited or damaged save) is no time played
    const int played = timer > 0 ? timer : 0;
    // 216000 frames make an hour at 60 a second: 225000 gives 1 hour, the remaining 9000 give 2
    // minutes, and the last 1800 give 30 seconds.
    hours = played / 216000;
    const int rest = played - hours * 216000;
    minutes = rest / 3600;
    seconds = (rest - minutes * 3600) / 60;
}

void kxSaveSlotList::clear() {
    loaded = false;
    // load must run again before any header is valid.
    for (kxSaveHeader& h : headers) h.valid = false;
}

void kxSaveSlotList::load() {
    for (int i = 0; i < slot_count; ++i) headers[i].load(i);
    loaded = true;
}
