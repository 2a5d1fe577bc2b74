// The sample computer's desktop drawn through the real render device at 640 x 360 (run under
// Xvfb): mid-way through its start fade, then with the readme and photo windows open. The second
// frame is kept as desktop.png in the build folder for a person to look at. Then the desktop in
// the played game, its games folder kept as desktop_folder.png.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxScriptRequest.h"
#include "game/kxWorld.h"
#include "minigames/desktop/kxComputerStore.h"
#include "minigames/desktop/kxComputerWindow.h"
#include "minigames/desktop/kxSystemDialogue.h"
#include "minigames/desktop/kxSystemEngine.h"
#include "support/kxDesktopSteps.h"
#include "support/kxGlGameDriver.h"
#include "support/kxGlTestContext.h"
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"

namespace {

const int W = 640;
const int H = 360;

kxColor pixel(int x, int y) { return kxtest::GlContext::read_color(x, y, H); }

::testing::AssertionResult near(const kxColor& got, int r, int g, int b) {
    const int d = std::abs(got.r - r) + std::abs(got.g - g) + std::abs(got.b - b);
    if (d <= 6) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ") is not ("
                                         << r << ", " << g << ", " << b << ")";
}

// Lines close on their first update.
class ClosingDialogue : public kxSystemDialogue {
public:
    void show_line(const kxScriptDialogueRequest& request, kxInputState*) override { text = request.text.get_chars(); }
    void open_choices(const kxScriptSelectionRequest&, kxInputState*) override {}
    void update() override {}
    void draw() override {}
    bool is_closed() const override { return true; }
    int get_choice() const override { return -1; }
    std::string text;
};

}  // namespace

TEST(DesktopView, SampleComputerWithItsReadmeAndPhoto) {
    ASSERT_TRUE(kxtest::GlContext::open(W, H));
    std::unique_ptr<kxtest::GlTestEngine> engine(new kxtest::GlTestEngine(W, H));
    // the shaders are read below the data root
    kxFolderControl folders;
    folders.set_base_folder((kxtest::source_dir() + "/Data/").c_str());
    engine->load_sample_resources({"gui_batcher", "overlay_batcher"});
    engine->set_clear_color(kxColor(0, 0, 0, 255));

    std::unique_ptr<kxComputerStore> store(new kxComputerStore());
    kxXmlDocument doc;
    const char world[] = "<computer><common data=\"Computers/theme.xml\"/><users><user name=\"home\" id=\"3\" "
                         "file=\"Computers/home.xml\"/></users></computer>";
    doc.read_text(world, sizeof(world) - 1);
    store->read_xml(doc.get_root());
    kxComputerData* computer = nullptr;
    EXPECT_EQ(kxtest::capture_stdout([&] { computer = store->find_computer(3); }), "");
    ASSERT_NE(computer, nullptr);

    std::unique_ptr<kxSystemEngine> desktop(new kxSystemEngine());
    desktop->init(kxPair(W, H), 1, store.get());
    ClosingDialogue dialogue;
    desktop->set_dialogue_window(&dialogue);
    kxInputState input;
    input.mouse_active = true;
    input.mouse_position = kxFixedVector2(kxFixed(9, 10), kxFixed(8, 10));  // (576, 288)
    EXPECT_EQ(kxtest::capture_stdout([&] { desktop->open(nullptr, &input); }), "");
    for (int i = 0; i < 15; ++i) desktop->update();
    desktop->draw();
    EXPECT_EQ(kxtest::capture_stdout([&] { engine->present(); }), "");
    // the cover at alpha 127 over the wallpaper's far hills (76, 104, 136)
    EXPECT_TRUE(near(pixel(620, 200), 38, 52, 68));

    while (desktop->get_state() != kxSystemEngine::DESKTOP) desktop->update();
    EXPECT_EQ(dialogue.text, "Welcome home.");
    const kxComputerFile* root = computer->get_root_folder();
    desktop->open_file(computer->get_file(root->children[0]));
    desktop->open_file(computer->get_file(root->children[1]));
    desktop->draw();
    EXPECT_EQ(kxtest::capture_stdout([&] { engine->present(); }), "");
    kxtest::GlContext::keep_png("desktop.png", W, H);

    EXPECT_TRUE(near(pixel(620, 200), 76, 104, 136)) << "wallpaper";
    EXPECT_TRUE(near(pixel(1, 10), 200, 204, 214)) << "toolbar";
    EXPECT_TRUE(near(pixel(161, 81), 30, 50, 110)) << "readme's title strip";
    EXPECT_TRUE(near(pixel(280, 160), 120, 180, 240)) << "photo's sky";
    EXPECT_TRUE(near(pixel(280, 210), 60, 150, 70)) << "photo's ground";
    EXPECT_TRUE(near(pixel(577, 295), 250, 60, 60)) << "cursor";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// The sample computer as a player meets it, the game drawn by GL at 640 x 360: the shop's
// terminal opens the desktop, its welcome is confirmed, a click opens the games folder (kept as
// desktop_folder.png), and a click on platformer starts the side-scroller; back ends it.
class DesktopPlay : public kxtest::GlGameTest {
protected:
    DesktopPlay() : GlGameTest(640, 360) {}
};

TEST_F(DesktopPlay, FolderNamesReadOnTheWindowAndAGameLeavesTheFolderAsItWas) {
    enum { STREET, WELCOME, PLATFORMER, BACK, DESKTOP, DONE };
    kxtest::InputDriver input(*game);
    kxtest::DesktopToPlatformer to_platformer(input);
    int stage = STREET, since = 0;
    kxtest::GlFrame folder;
    kxRect label, title;
    int windows_before = 0, windows_after = -1;
    std::string top_before, top_after;
    auto top_title = [&](kxSystemEngine& d) {
        kxString t;
        if (kxComputerWindow* w = d.get_window(d.get_window_count() - 1)) w->get_file()->get_path(t, *d.get_computer());
        return std::string(t.get_chars());
    };
    to_platformer.on_games_open = [&] {
        kxSystemEngine& desktop = world()->get_desktop();
        windows_before = desktop.get_window_count();
        top_before = top_title(desktop);
    };
    game->on_poll = [&](int frame) {
        if (!started()) return;
        kxWorld* w = world();
        kxSystemEngine& desktop = w->get_desktop();
        switch (stage) {
            case STREET:
                if (free_play()) {
                    run_script("\tdo_computer(3);\n");
                    stage = WELCOME;
                }
                break;
            case WELCOME:  // the welcome confirmed, games and then platformer clicked
                if (w->get_mode() == kxWorld::MODE_DESKTOP && to_platformer.step(desktop, frame)) stage = PLATFORMER;
                break;
            case PLATFORMER:
                if (w->get_mode() == kxWorld::MODE_MINIGAME) {
                    since = frame;
                    stage = BACK;
                }
                break;
            case BACK:
                if (frame == since + 10) key(SDL_KEYDOWN, SDLK_ESCAPE);
                if (frame == since + 11) key(SDL_KEYUP, SDLK_ESCAPE);
                if (frame > since + 11 && w->get_mode() == kxWorld::MODE_DESKTOP) {
                    since = frame;
                    stage = DESKTOP;
                }
                break;
            case DESKTOP:
                if (frame == since + 2) {
                    windows_after = desktop.get_window_count();
                    top_after = top_title(desktop);
                    stage = DONE;
                }
                break;
            default:
                break;
        }
    };
    game->on_drawn = [&](int) {
        // the first frame that shows the games folder's window
        if (stage != WELCOME || label.w > 0.0f || world()->get_mode() != kxWorld::MODE_DESKTOP) return;
        kxSystemEngine& desktop = world()->get_desktop();
        kxComputerWindow* games = desktop.get_window(desktop.get_window_count() - 1);
        if (!games || games->get_icon_count() == 0) return;
        label = games->get_icon(0).get_label().get_box();
        folder = this->frame();
        folder.keep_png("desktop_folder.png");
    };
    ASSERT_TRUE(game->run(600));
    ASSERT_EQ(stage, DONE) << game->out.substr(0, 3000);
    // the games folder: "platformer" in the window's text colour on its cream panel
    EXPECT_EQ(top_before, "games");
    ASSERT_GT(label.w, 10.0f);
    const kxtest::PixelBox box{int(label.x), int(label.y), int(label.get_right()), int(label.get_bottom())};
    EXPECT_GT(folder.count(box, kxColor(30, 50, 110, 255), 6), 20);
    EXPECT_EQ(folder.count(box, kxColor(255, 255, 255, 255), 6), 0);
    EXPECT_GT(folder.count(box, kxColor(245, 240, 225, 255), 6), 100);
    // back from the game, the desktop shows the folder as it was: no window of the game's
    EXPECT_EQ(windows_after, windows_before);
    EXPECT_EQ(top_after, "games");
}

}  // namespace
