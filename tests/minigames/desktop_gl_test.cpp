// The sample computer's desktop drawn through the real render device at 640 x 360 (run under
// Xvfb): mid-way through its start fade, then with the readme and photo windows open. The second
// frame is kept as desktop.png in the build folder for a person to look at.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxScriptRequest.h"
#include "minigames/desktop/kxComputerStore.h"
#include "minigames/desktop/kxSystemDialogue.h"
#include "minigames/desktop/kxSystemEngine.h"
#include "support/kxGlTestContext.h"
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
    // the cover at alpha 127 over the wallpaper (40, 110, 140)
    EXPECT_TRUE(near(pixel(620, 200), 20, 55, 70));

    while (desktop->get_state() != kxSystemEngine::DESKTOP) desktop->update();
    EXPECT_EQ(dialogue.text, "Welcome home.");
    const kxComputerFile* root = computer->get_root_folder();
    desktop->open_file(computer->get_file(root->children[0]));
    desktop->open_file(computer->get_file(root->children[1]));
    desktop->draw();
    EXPECT_EQ(kxtest::capture_stdout([&] { engine->present(); }), "");
    kxtest::GlContext::keep_png("desktop.png", W, H);

    EXPECT_TRUE(near(pixel(620, 200), 40, 110, 140)) << "wallpaper";
    EXPECT_TRUE(near(pixel(1, 10), 200, 204, 214)) << "toolbar";
    EXPECT_TRUE(near(pixel(161, 81), 30, 50, 110)) << "readme's title strip";
    EXPECT_TRUE(near(pixel(280, 160), 120, 180, 240)) << "photo's sky";
    EXPECT_TRUE(near(pixel(280, 210), 60, 150, 70)) << "photo's ground";
    EXPECT_TRUE(near(pixel(577, 295), 250, 60, 60)) << "cursor";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
