// The minigames' menu screens, built from their records: the title (an animated logo and up to
// four texts; a confirm starts one text blinking while the start sound plays), the pause
// screen (one text; start resumes) and the game-over screen (continue or end with an animated
// cursor). Each is opened once, entered each time it is shown, and draws into the minigame's
// batcher. "Confirm" is menu_a or start pressed in the frame.
#pragma once

#include "foundation/kxPair.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "render/kxAnimation.h"

class kxBasicBatcher;
class kxInputState;
class kxMinigameGameOverData;
class kxMinigamePauseData;
class kxMinigameText;
class kxMinigameTitleData;
class kxSpriteDataContainer;
class kxSpriteFont;

class kxMinigameTitleScreen {
public:
    enum State { STATE_WAITING = 0, STATE_BLINKING = 1, STATE_DONE = 2 };
    static const int max_texts = 4;

    kxMinigameTitleScreen() = default;
    kxMinigameTitleScreen(const kxMinigameTitleScreen&) = delete;
    kxMinigameTitleScreen& operator=(const kxMinigameTitleScreen&) = delete;

    // Texts past the fourth are left out. A blink index naming no shown text blinks nothing.
    void open(kxPair screen_size, int pixel_snap, const kxMinigameTitleData* record, const kxSpriteFont* font,
              kxSpriteDataContainer* sprites, kxBasicBatcher* batcher);
    void enter(kxInputState* state_input);
    // The logo animates only while waiting; a blink frequency below 1 counts as 1.
    void update();
    bool is_done() const { return state == STATE_DONE; }
    void resize(kxPair screen_size, int pixel_snap);
    void draw();

    int get_state() const { return state; }
    int get_timer() const { return timer; }
    int get_text_count() const { return text_count; }
    const kxGuiText& get_text(int i) const { return texts[i]; }
    const kxGuiText* get_blink() const { return blink; }
    bool is_blink_visible() const { return blink_visible; }
    const kxGuiPicture& get_logo() const { return logo; }
    const kxAnimation& get_logo_animation() const { return logo_animation; }

private:
    void show_logo_frame();

    kxInputState* input = nullptr;
    const kxMinigameTitleData* data = nullptr;
    kxVector2 size;
    kxGuiElement root;
    kxGuiElement panel;
    kxGuiText texts[max_texts];
    int text_count = 0;
    kxGuiPicture logo;
    kxAnimation logo_animation;
    kxGuiText* blink = nullptr;
    bool blink_visible = true;
    int state = STATE_WAITING;
    int timer = 0;
};

class kxMinigamePauseScreen {
public:
    kxMinigamePauseScreen() = default;
    kxMinigamePauseScreen(const kxMinigamePauseScreen&) = delete;
    kxMinigamePauseScreen& operator=(const kxMinigamePauseScreen&) = delete;

    // An opened screen counts as resumed until it is entered.
    void open(kxPair screen_size, int pixel_snap, const kxMinigamePauseData* record, const kxSpriteFont* font,
              kxSpriteDataContainer* sprites, kxBasicBatcher* batcher);
    // Plays the pause sound.
    void enter(kxInputState* state_input);
    // Start resumes, with the resume sound.
    void update();
    bool is_resumed() const { return resumed; }
    void resize(kxPair screen_size, int pixel_snap);
    void draw();

    const kxGuiText& get_text() const { return text; }

private:
    bool resumed = true;
    const kxMinigamePauseData* data = nullptr;
    kxInputState* input = nullptr;
    kxVector2 size;
    kxGuiElement root;
    kxGuiElement panel;
    kxGuiText text;
};

class kxMinigameGameOverScreen {
public:
    kxMinigameGameOverScreen() = default;
    kxMinigameGameOverScreen(const kxMinigameGameOverScreen&) = delete;
    kxMinigameGameOverScreen& operator=(const kxMinigameGameOverScreen&) = delete;

    void open(kxPair screen_size, int pixel_snap, const kxMinigameGameOverData* record, const kxSpriteFont* font,
              kxSpriteDataContainer* sprites, kxBasicBatcher* batcher);
    // Continue selected, nothing chosen.
    void enter(kxInputState* state_input);
    // The cursor follows the vertical part of the repeating menu direction; confirm chooses.
    void update();
    bool is_continue() const { return chosen && selection == 0; }
    bool is_end() const { return chosen && selection == 1; }
    // Places the texts by their records again, and the cursor beside its option.
    void resize(kxPair screen_size, int pixel_snap);
    void draw();

    int get_selection() const { return selection; }
    const kxGuiPicture& get_cursor() const { return cursor; }
    const kxGuiText& get_option(int i) const { return i == 0 ? continue_option : end_option; }

private:
    void attach_cursor();

    bool chosen = false;
    const kxMinigameGameOverData* data = nullptr;
    kxInputState* input = nullptr;
    kxVector2 size;
    kxGuiElement root;
    kxGuiText game_over;
    kxGuiText continue_option;
    kxGuiText end_option;
    kxGuiPicture cursor;
    kxAnimation cursor_animation;
    int timer = 0;
    int selection = 0;
};
