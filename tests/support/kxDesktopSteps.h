// The sample desktop as a player takes it in a played game, for tests driving it frame by frame.
#pragma once

#include <SDL.h>

#include <functional>

#include "kxTestInput.h"
#include "minigames/desktop/kxSystemEngine.h"

namespace kxtest {

// From the open desktop to the side-scroller: c (menu a) on alternate frames until the welcome
// line is gone, a click on the games folder's icon, and once its window is the only one, a click
// on its platformer. step() once per poll while the desktop is open; true from the frame the
// platformer's click is let go.
class DesktopToPlatformer {
public:
    explicit DesktopToPlatformer(InputDriver& in) : input(in) {}
    // Runs in the frame before the platformer is clicked, the games window open.
    std::function<void()> on_games_open;

    bool step(const kxSystemEngine& desktop, int frame) {
        switch (stage) {
            case 0:
                if (desktop.get_state() == kxSystemEngine::DIALOGUE) {
                    if (frame % 2) input.key_down(SDLK_c);
                    else input.key_up(SDLK_c);
                } else if (desktop.get_state() == kxSystemEngine::DESKTOP) {
                    input.key_up(SDLK_c);
                    click(40, 170, frame);
                }
                break;
            case 1:
                if (frame == since + 1) input.mouse_button(false, 40, 170);
                if (frame > since + 1 && desktop.get_window_count() == 1) {
                    if (on_games_open) on_games_open();
                    click(210, 140, frame);
                }
                break;
            case 2:
                if (frame == since + 1) {
                    input.mouse_button(false, 210, 140);
                    stage = 3;
                }
                break;
            default:
                break;
        }
        return stage == 3;
    }

private:
    // The pointer to a window point and the left button down there; the next stage.
    void click(int x, int y, int frame) {
        input.mouse_move(x, y);
        input.mouse_button(true, x, y);
        since = frame;
        ++stage;
    }

    InputDriver& input;
    int stage = 0;
    int since = 0;
};

}  // namespace kxtest
