// The first game state the player sees: the intro. Up to four picture sets, each faded in from
// black, held and faded out; a key or mouse button cuts a set short, escape quits the program.
// It also runs the collision self-test once at start-up.
#pragma once

#include "engine/kxGameState.h"
#include "game/kxCollisionTestView.h"
#include "game/kxIntroData.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "render/kxBasicBatcher.h"

class kxGameStateManager;
class kxKeyboard;
class kxMouse;

class kxMainMenuState : public kxGameState {
public:
    static const int max_pictures = 4;
    enum Phase { phase_fade_in = 0, phase_hold = 1, phase_fade_out = 2, phase_done = 3 };

    kxMainMenuState();
    ~kxMainMenuState() override;

    // Keeps the manager and the input devices, runs the self-test and sets up the screen tree.
    void init(kxGameStateManager* manager);
    // Loads the intro (XML or cache), sets up the batcher and starts the first set.
    void enter() override;
    void exit() override;
    void update() override;
    void draw() override;

    // The intro from its first set, with the data already loaded.
    void start_intro();

    // Writes every binary cache from the XML data: Bin/resources.bin, intro.bin, the world's
    // caches (a scratch world loaded from world.xml) and editor.bin, creating Bin. False when a
    // write failed (each failure has printed its line). Nothing in the game calls it.
    bool build_caches();

    // Cuts the sprites that data root + "sprite_cutter.xml" names. True when the file was
    // read and every sprite written. Defined with the asset tools (the tools library), which
    // also run it; nothing in the game calls it.
    static bool run_sprite_cutter();

    int get_phase() const { return phase; }
    int get_counter() const { return counter; }
    float get_brightness() const { return brightness; }
    const kxIntroSet* get_current_set() const { return current_set; }
    int get_picture_count() const { return picture_count; }
    const kxGuiPicture& get_picture(int i) const { return pictures[i]; }
    const kxGuiElement& get_root() const { return root; }
    kxIntroData& get_intro_data() { return intro; }
    kxBasicBatcher& get_batcher() { return batcher; }

private:
    void load_intro_data();
    // The next set's pictures, or none when all were shown.
    void show_next_set();
    // The root's colour (b, b, b, 1) tints every picture.
    void set_brightness(float b);

    kxIntroData intro;
    kxBasicBatcher batcher;
    int next_set = 0;
    const kxIntroSet* current_set = nullptr;
    kxGameStateManager* manager = nullptr;
    kxKeyboard* keyboard = nullptr;
    kxMouse* mouse = nullptr;
    kxCollisionTestView collision_test_view;
    kxGuiElement root;
    kxGuiPicture pictures[max_pictures];
    int picture_count = 0;
    int phase = phase_fade_in;
    int counter = 0;
    float brightness = 0.0f;
};
