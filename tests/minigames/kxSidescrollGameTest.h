// The side-scroller game tests' shared pieces: the sample played through the side-scroller driver.
#pragma once

#include <string>
#include <vector>

#include "minigames/sidescroll/kxSidescrollGame.h"
#include "support/kxSidescrollDriver.h"

namespace kxsidescroll_game_test {

using kxtest::SidescrollDriver;
using kxtest::SidescrollRecord;

// The lines joined, each ending in "|".
inline std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "|";
    return s;
}

// Puts the hero into the current room's portal at the next frame and runs until the next room
// plays; the records of the change are returned.
inline std::vector<SidescrollRecord> take_portal(SidescrollDriver& d, int index) {
    const size_t from = d.records.size();
    const int at = d.frame + 1;
    d.before = [&d, at, index](int frame) {
        if (frame != at) return;
        kxSidescrollGame& g = *d.game();
        const kxFixedBox& box = g.room->portals[index].bounds;
        g.hero.controller.place(box.get_anchor_point(7) - kxFixedVector2(0, 4), 1);
    };
    d.run_until_state(kxSidescrollGame::STATE_PLAY, 80);
    d.before = nullptr;
    return std::vector<SidescrollRecord>(d.records.begin() + from, d.records.end());
}

}  // namespace kxsidescroll_game_test
