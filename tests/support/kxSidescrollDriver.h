// The side-scroller as the play state runs it: the minigame manager on the fake engine starts
// minigame 0 from the sample data (or any minigame file), a frame script of input (presses
// and holds of buttons, the stick) drives it, and each frame's update and draw leaves a
// record of what a player would see and hear.
//
//   kxtest::SidescrollDriver d;           // data root: the sample
//   d.start();
//   d.press(1, &kxInputState::start);     // frames count from 1
//   d.hold(5, 20, &kxInputState::menu_a); // held in frames 5 .. 19
//   d.run(40);
//   EXPECT_EQ(d.records.back().state, 1);
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "minigames/layer/kxMinigameManager.h"
#include "minigames/sidescroll/kxSidescrollGame.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxMinigameList.h"

namespace kxtest {

// One frame of the game after its update (and draw).
struct SidescrollRecord {
    int frame = 0;
    int state = -1, timer = 0, alpha = 0;
    int lives = 0, score = 0, time = 0, rescued = 0;
    int room_id = -1;
    int slot_ids[2] = {-1, -1};
    int last_used[2] = {0, 0};
    int hero_state = -1;
    kxFixedVector2 hero_feet;
    std::string hud;  // "time score weapons lives stage hearts rescued", the texts as drawn
    std::string out;  // stdout of the frame
    std::vector<std::string> sounds;
    std::string handed;  // the batchers handed to the engine: o overlay, b sprites, l lines
};

// The characters a text shows, read back from its glyphs' sprites; a blank is a space.
inline std::string shown_text(const kxGuiText& text, const kxSpriteFont& font) {
    std::string s;
    for (int i = 0; i < text.get_char_count(); ++i) {
        const kxSpriteData* sprite = text.get_glyph(i).sprite.sprite_data;
        char c = sprite ? '?' : ' ';
        for (int k = 33; k < 127 && sprite; ++k)
            if (font.get_glyph(static_cast<int8_t>(k)) == sprite) {
                c = static_cast<char>(k);
                break;
            }
        s += c;
    }
    return s;
}

class SidescrollDriver {
public:
    typedef kxButtonState kxInputState::*Button;

    // The data root and the minigame file under it; in binary mode the caches under the root's
    // Bin folder are read.
    explicit SidescrollDriver(const std::string& root = source_dir() + "/Data/",
                              const std::string& file = "Minigames/Side/side.xml", bool binary = false) {
        engine.init();
        folders.set_base_folder(root.c_str());
        list.count = 1;
        list.entries[0].id = 0;
        list.entries[0].path = file.c_str();
        manager.init(kxPair(320, 180), 2, &list, binary);
    }
    ~SidescrollDriver() {
        out_at_end = capture_stdout([&] { manager.destroy_game(); });
    }

    // ---- the script ----
    void press(int frame, Button b) { presses[frame].push_back(b); }
    // Down from first up to (not including) last; pressed in first.
    void hold(int first, int last, Button b) {
        press(first, b);
        holds.push_back({b, {first, last}});
    }
    void stick(int first, int last, int x, int y = 0) { sticks.push_back({{first, last}, {x, y}}); }
    // Runs before each frame's update with the frame number.
    std::function<void(int)> before;

    // ---- running ----
    std::string start() {
        return capture_stdout([&] { manager.start(0, &input); });
    }
    kxSidescrollGame* game() const { return static_cast<kxSidescrollGame*>(manager.get_game()); }

    // n more frames.
    void run(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Frames until the game reaches the state (at most limit); false when it did not.
    bool run_until_state(int wanted, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            step();
            if (records.back().state == wanted) return true;
        }
        return false;
    }
    // The title confirmed twice and the area's cutscene skipped: four frames, the last one
    // enters the first room.
    void to_first_room() {
        press(frame + 1, &kxInputState::start);
        press(frame + 2, &kxInputState::start);
        press(frame + 4, &kxInputState::start);
        run(4);
    }
    // The first room entered and faded in: play.
    bool to_play() {
        to_first_room();
        return run_until_state(kxSidescrollGame::STATE_PLAY, 80);
    }

    void step() {
        ++frame;
        fill_input();
        if (before) before(frame);
        const size_t sound_start = engine.sound_log().size();
        SidescrollRecord r;
        r.frame = frame;
        r.out = capture_stdout([&] {
            manager.update();
            manager.draw();
        });
        record(r);
        for (size_t i = sound_start; i < engine.sound_log().size(); ++i) r.sounds.push_back(engine.sound_log()[i]);
        for (kxBaseBatcher* b : engine.batchers) {
            const kxSidescrollGame* g = game();
            r.handed += !g ? '?' : (b == &g->overlay_batcher ? 'o' : (b == &g->batcher ? 'b' : (b == &g->line_batcher ? 'l' : '?')));
            b->clear();
        }
        records.push_back(r);
        engine.present();
    }

    // What every record printed, in order.
    std::string all_out() const {
        std::string s;
        for (const SidescrollRecord& r : records) s += r.out;
        return s;
    }
    std::vector<std::string> all_sounds() const {
        std::vector<std::string> s;
        for (const SidescrollRecord& r : records) s.insert(s.end(), r.sounds.begin(), r.sounds.end());
        return s;
    }

    kxFakeEngine engine;
    kxFolderControl folders;
    kxMinigameList list;
    kxMinigameManager manager;
    kxInputState input;
    std::vector<SidescrollRecord> records;
    std::string out_at_end;
    int frame = 0;

private:
    void fill_input() {
        kxInputState next;
        // the repeat records and stick counters carry over
        next.right_repeat = input.right_repeat;
        next.down_repeat = input.down_repeat;
        next.left_repeat = input.left_repeat;
        next.up_repeat = input.up_repeat;
        next.stick_right = input.stick_right;
        next.stick_down = input.stick_down;
        next.stick_left = input.stick_left;
        next.stick_up = input.stick_up;
        for (const auto& h : holds)
            if (frame >= h.second.first && frame < h.second.second) (next.*(h.first)).hold = true;
        for (Button b : presses[frame]) {
            (next.*b).pressed = true;
            (next.*b).hold = true;
        }
        for (const auto& s : sticks)
            if (frame >= s.first.first && frame < s.first.second)
                next.left_stick = kxFixedVector2(s.second.first, s.second.second);
        next.update_repeats();
        input = next;
    }

    void record(SidescrollRecord& r) const {
        const kxSidescrollGame* g = game();
        if (!g) return;
        r.state = g->state;
        r.timer = g->timer;
        r.alpha = g->overlay_color.a;
        r.lives = g->lives;
        r.score = g->score;
        r.time = g->time;
        r.rescued = g->rescued;
        r.room_id = g->room ? g->room->id : -1;
        for (int i = 0; i < 2; ++i) {
            r.slot_ids[i] = i < g->room_count ? g->rooms[i].id : -1;
            r.last_used[i] = g->rooms[i].last_used;
        }
        r.hero_state = g->hero.get_state();
        r.hero_feet = g->hero.get_bounds().get_anchor_point(7);
        const kxSpriteFont& font = g->data.font;
        const kxSidescrollHud& hud = g->hud;
        int hearts = 0, rescued_shown = 0;
        for (int i = 0; i < kxSidescrollHud::row_length; ++i) {
            hearts += hud.get_heart(i).is_hidden() ? 0 : 1;
            rescued_shown += hud.get_collectable(i).is_hidden() ? 0 : 1;
        }
        r.hud = shown_text(hud.get_time_value(), font) + " " + shown_text(hud.get_score_value(), font) + " " +
                shown_text(hud.get_weapon_number(), font) + " " + shown_text(hud.get_lives_number(), font) + " " +
                shown_text(hud.get_stage_value(), font) + " " + std::to_string(hearts) + " " +
                std::to_string(rescued_shown);
    }

    std::map<int, std::vector<Button>> presses;
    std::vector<std::pair<Button, std::pair<int, int>>> holds;
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> sticks;
};

}  // namespace kxtest
