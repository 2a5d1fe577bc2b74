// The side-scroller minigame: one state machine over the title, the areas' cutscenes, the
// fades, play, pause, the hero's death, game over, the stage-clear tally and the ending. It
// keeps at most two rooms built and reuses the one played least recently, turns what the
// objects report into score, lives, time and state, and draws the room through a camera on
// the hero under the HUD. Only back leaves. Everything is held by value: very large, the
// manager allocates it once and restarts it.
#pragma once

#include <memory>

#include "foundation/kxFixedClampedBox.h"
#include "minigames/layer/kxCutscenePlayer.h"
#include "minigames/layer/kxMinigameBase.h"
#include "minigames/layer/kxMinigameMenuScreens.h"
#include "minigames/sidescroll/kxScoreTally.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollEventQueue.h"
#include "minigames/sidescroll/kxSidescrollHero.h"
#include "minigames/sidescroll/kxSidescrollHud.h"
#include "minigames/sidescroll/kxSidescrollRoom.h"

class kxSidescrollRoomData;
struct kxMinigameStart;

class kxSidescrollGame : public kxMinigameBase {
public:
    enum State {
        STATE_TITLE = 0,
        STATE_AREA_BEGIN = 1,
        STATE_FADE_IN = 2,
        STATE_PLAY = 3,
        STATE_DYING = 4,
        STATE_PAUSED = 5,
        STATE_ROOM_CHANGE = 6,
        STATE_GAME_OVER = 7,
        STATE_TALLY = 8,
        STATE_AREA_END = 9,
        STATE_ENDING = 10
    };
    static const int start_lives = 3;
    static const int fade_frames = 30;
    static const int frames_per_second = 60;
    static const int room_slots = 2;

    kxSidescrollData data;
    int state = STATE_TITLE;
    int timer = 0;
    kxMinigameTitleScreen title;
    kxMinigamePauseScreen pause;
    kxMinigameGameOverScreen game_over;
    kxCutscenePlayer ending_player;
    kxCutscenePlayer area_player;
    kxSidescrollHud hud;
    kxScoreTally tally;
    kxSidescrollEventQueue events;
    kxSidescrollRoom* room = nullptr;
    const kxSidescrollPortal* portal = nullptr;
    kxSidescrollRoom rooms[room_slots];
    int room_count = 0;
    int lives = start_lives;
    int score = 0;
    int time = 0;  // frames left; falls below 0 after a time-out until reset
    int rescued = 0;
    kxSidescrollArea* area = nullptr;
    kxSidescrollHero hero;
    kxFixedClampedBox camera;
    bool binary = false;

    kxSidescrollGame();
    // "calling destroy"; the tally's looped sound stops and the music halts.
    ~kxSidescrollGame() override;

    // With the data loaded: batchers, the hero's record, the screens, the display and the
    // tally, empty room slots; then restart.
    void create(kxPair screen_size, int pixel_scale, bool binary_mode);
    // The title again: score 0, 3 lives, the first area's time. Data without a first area
    // prints a line and leaves the game finished.
    void restart() override;
    void update() override;
    void draw() override;
    // Screens and display follow; the camera's box and limits become the screen rectangle
    // until the next room entry.
    void resize(kxPair new_size, int new_scale) override;

    // The held room of that id, or the room loaded into a slot (the older one evicted); null,
    // with one line and no slot changed, when the current area cannot load it.
    kxSidescrollRoom* find_or_load_room(int room_id);
    // Makes the room current, restarted, with the hero at its first spawn position.
    bool enter_room(int room_id);
    // The display's values; unless forced, only those that changed since the last call.
    void set_display_values(bool force = true);
    int get_overlay_alpha() const { return overlay_color.a; }
    // Where the camera looks: the hero's middle held in the limits, on a multiple of 1/scale.
    void place_camera();

private:
    // Back, or an area without a room to enter: the game is left.
    void leave();
    void handle_events();
    void set_alpha(int a) { overlay_color.a = static_cast<uint8_t>(a < 0 ? 0 : (a > 255 ? 255 : a)); }
    void draw_room();
    void update_title();
    void update_area_begin();
    void update_fade_in();
    void update_play();
    void update_dying();
    void update_paused();
    void update_room_change();
    void update_game_over();
    void update_tally();
    void update_area_end();
    void update_ending();
    int get_area_time() const { return area ? area->time * frames_per_second : 0; }

    // A heap temporary for loading one room; a room is built only from a load that succeeded.
    std::unique_ptr<kxSidescrollRoomData> room_data;
    // A portal whose room could not be entered, ignored until the hero touches none.
    const kxSidescrollPortal* ignored_portal = nullptr;
    // What the display shows (time in seconds), so that a play frame lays out only changes.
    int shown[6] = {-1, -1, -1, -1, -1, -1};
};

// The manager's creator of the side-scroller kind: data from the open cache or the root.
kxMinigameBase* create_sidescroll_minigame(const kxMinigameStart& start);
