// The file window headless: load and save modes, the strip of slots, pointer and drag.
#include <gtest/gtest.h>

#include "kxMenuTest.h"

using namespace kxmenu_test;

namespace {

// ---- file window ----

// A 400 x 300 window centred on the screen (top-left 120, 30); slot 0 at (20, 20), the strip's
// slots 96 x 64 from (20, 100) every 104 pixels; the exit button at (300, 250), 80 x 20. The
// world lists room 1 "Street".
class FileWindow : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        folders.set_base_folder(dir.path().c_str());
        kxtest::write_file(dir.file("world.xml"),
                           "<world><areas><area id=\"0\" name=\"town\"><rooms><room id=\"1\" name=\"Street\" "
                           "file=\"street.tmx\"/></rooms></area></areas></world>");
        kxtest::capture_stdout([&] { db->load_xml(); });
        progress->attach(db.get(), &events);
        progress->reset();
        progress->set_room_id(1);
        record = std::make_unique<kxGuiFileWindowData>();
        fill_file_window(*record);
        build();
    }
    void build() {
        window = std::make_unique<kxFileWindow>();
        window->init(record.get(), context());
        window->set_slot_list(progress.get());
    }
    // The first six ints of a save file: version, timer, room, hearts, time of day, day.
    void write_header(int slot, int timer, int room, int time, int day) {
        std::filesystem::create_directories(dir.file("Savedata"));
        const int32_t v[6] = {1, timer, room, 3, time, day};
        kxtest::write_file(dir.file("Savedata/save_" + std::to_string(slot) + ".bin"),
                           std::string(reinterpret_cast<const char*>(v), sizeof(v)));
    }
    void open(bool load) {
        engine.show_cursor(false);
        // empty slots say they cannot be read
        kxtest::capture_stdout([&] { window->open(load, &input); });
    }
    void step() {
        frame([&] { window->update(); });
    }
    void press(int key) {
        MenuTest::press(key, [&] { window->update(); });
    }
    void release_at(kxPair p) {
        driver.mouse_button(true, p.x, p.y);
        step();
        driver.mouse_button(false, p.x, p.y);
        step();
    }
    // Screen centre of a strip slot while the strip rests on slot 1.
    static kxPair strip_slot_point(int i) { return kxPair(120 + 20 + (i - 1) * 104 + 48, 30 + 100 + 32); }

    kxtest::TempDir dir;
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> db{new kxWorldDatabase()};
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress{new kxGameProgress()};
    std::unique_ptr<kxGuiFileWindowData> record;
    std::unique_ptr<kxFileWindow> window;
};

TEST_F(FileWindow, LoadModeShowsHeadersAndTakesOnlyUsedSlots) {
    write_header(1, 223261, 1, 2, 10);
    write_header(2, 0, 1, 0, 0);
    write_header(5, 60, 99, 7, -1);
    engine.show_cursor(false);
    const std::string out = kxtest::capture_stdout([&] { window->open(true, &input); });
    // a room no area lists: one line naming the save, once
    const std::string room_line =
        "ERROR " + dir.file("Savedata/save_5.bin") + ": save room 99 is none of the game's rooms, no room name shown\n";
    EXPECT_NE(out.find(room_line), std::string::npos) << out;
    EXPECT_EQ(out.find("room name for"), std::string::npos) << out;
    EXPECT_EQ(out.find("room", out.find(room_line) + room_line.size()), std::string::npos) << out;
    EXPECT_EQ(kxtest::capture_stdout([&] { window->open(true, &input); }).find("room"), std::string::npos);
    struct Case {
        int slot;
        const char* time;
        const char* room;
        const char* free;
        int day, time_of_day;
        bool enabled;
    } cases[] = {
        {1, "1:02:01", "Street", "", 3, 2, true},
        {2, "0:00:00", "Street", "", 0, 0, true},
        {3, "", "", "Free", 0, 0, false},
        {5, "0:00:01", "", "", 6, 3, true},  // weekday wrapped, time clamped by the panel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_of(window->get_time_text(c.slot)), c.time) << c.slot;
        EXPECT_EQ(text_of(window->get_room_text(c.slot)), c.room) << c.slot;
        EXPECT_EQ(text_of(window->get_free_text(c.slot)), c.free) << c.slot;
        EXPECT_EQ(window->get_panel(c.slot).get_shown_day(), c.day) << c.slot;
        EXPECT_EQ(window->get_panel(c.slot).get_shown_time(), c.time_of_day) << c.slot;
        EXPECT_EQ(window->get_slot(c.slot).is_enabled(), c.enabled) << c.slot;
    }
    EXPECT_TRUE(window->get_panel(3).get_background().is_hidden());
    // an unknown room keeps the last room text
    window->get_slot_list().headers[1].room_id = 99;
    kxtest::capture_stdout([&] { window->refresh_slot(1); });
    EXPECT_EQ(text_of(window->get_room_text(1)), "Street");

    // the focus ring: exit, slot 0, strip, exit
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_EXIT);
    EXPECT_EQ(window->get_cursor().get_parent(), &window->get_exit_button());
    press(SDLK_DOWN);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_SLOT_0);
    EXPECT_EQ(window->get_cursor().get_parent(), &window->get_slot(0));
    press(SDLK_c);  // slot 0 is empty
    EXPECT_FALSE(window->is_closing());
    press(SDLK_DOWN);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_STRIP);
    press(SDLK_DOWN);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_EXIT);
    press(SDLK_UP);
    press(SDLK_RIGHT);
    press(SDLK_RIGHT);
    EXPECT_EQ(window->get_strip_selection(), 3);
    EXPECT_EQ(window->get_cursor().get_parent(), &window->get_slot(3));
    EXPECT_FLOAT_EQ(window->get_strip_x(), -208);  // buttons jump the strip
    press(SDLK_c);  // the empty slot 3 does nothing
    EXPECT_FALSE(window->is_closing());
    press(SDLK_LEFT);
    press(SDLK_c);
    EXPECT_TRUE(window->is_closing());
    EXPECT_EQ(window->get_selected_slot(), 2);
    step();
    EXPECT_EQ(window->get_closing_counter(), 1);

    // focus and selection survive reopening; back leaves without a choice
    open(true);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_STRIP);
    EXPECT_EQ(window->get_strip_selection(), 2);
    press(SDLK_ESCAPE);
    EXPECT_TRUE(window->is_closing());
    EXPECT_EQ(window->get_selected_slot(), -1);
}

// Any timer a save holds reads as a time: a negative one (an edited or damaged save; play only
// counts up) as no time played.
TEST_F(FileWindow, EveryPlayTimerReadsAsATime) {
    const struct Case {
        int timer;
        const char* shown;
    } cases[] = {{2147483647, "9942:03:14"}, {-1, "0:00:00"}, {-60, "0:00:00"}, {-2147483647 - 1, "0:00:00"}};
    for (int i = 0; i < 4; ++i) write_header(i + 1, cases[i].timer, 1, 0, 7);
    open(true);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text_of(window->get_time_text(i + 1)), cases[i].shown) << cases[i].timer;
}

TEST_F(FileWindow, SaveModeWritesTheSlotAndKeepsItsViewWhenTheWriteFails) {
    open(false);
    EXPECT_EQ(window->get_slot(0).get_parent(), nullptr);
    EXPECT_TRUE(window->get_slot(4).is_enabled());  // empty slots are open for saving
    // up and down move between the exit button and the strip only
    press(SDLK_UP);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_STRIP);
    press(SDLK_UP);
    EXPECT_EQ(window->get_focus(), kxFileWindow::FOCUS_EXIT);
    press(SDLK_DOWN);
    for (int i = 0; i < 3; ++i) press(SDLK_RIGHT);
    progress->set_day(9);
    progress->set_time(1);
    for (int i = 0; i < 120; ++i) progress->update();
    press(SDLK_c);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("Savedata/save_4.bin")));
    EXPECT_FALSE(window->is_closing());
    EXPECT_EQ(text_of(window->get_time_text(4)), "0:00:02");
    EXPECT_EQ(text_of(window->get_room_text(4)), "Street");
    EXPECT_EQ(text_of(window->get_free_text(4)), "");
    EXPECT_EQ(window->get_panel(4).get_shown_day(), 2);
    EXPECT_EQ(window->get_panel(4).get_shown_time(), 1);

    // the save folder becomes a plain file: the next save cannot be written
    std::filesystem::remove_all(dir.file("Savedata"));
    kxtest::write_file(dir.file("Savedata"), "not a folder");
    for (int i = 0; i < 600; ++i) progress->update();
    progress->set_day(10);
    progress->set_time(3);
    driver.key_down(SDLK_c);
    const std::string out = kxtest::capture_stdout([&] { step(); });
    driver.key_up(SDLK_c);
    step();
    EXPECT_NE(out.find("error, cant write : "), std::string::npos) << out;
    EXPECT_EQ(text_of(window->get_time_text(4)), "0:00:02");
    EXPECT_EQ(window->get_panel(4).get_shown_day(), 2);
    EXPECT_EQ(window->get_panel(4).get_shown_time(), 1);
    EXPECT_TRUE(window->get_slot_list().headers[4].valid);
    EXPECT_EQ(window->get_slot_list().headers[4].timer, 120);
    EXPECT_FALSE(window->is_closing());
    EXPECT_FALSE(window->is_load_mode());
    EXPECT_EQ(window->get_selected_slot(), -1);
    press(SDLK_ESCAPE);
    EXPECT_TRUE(window->is_closing());
    EXPECT_EQ(window->get_selected_slot(), -1);
}

TEST_F(FileWindow, AutosaveRefreshesSlotZeroOnOpening) {
    open(true);
    EXPECT_EQ(text_of(window->get_free_text(0)), "Free");
    for (int i = 0; i < 60; ++i) progress->update();
    progress->set_autosaved(true);
    open(true);
    EXPECT_FALSE(progress->is_autosaved());
    EXPECT_EQ(text_of(window->get_time_text(0)), "0:00:01");
    EXPECT_TRUE(window->get_slot(0).is_enabled());
}

TEST_F(FileWindow, DraggedStripStopsAThirdPastSlotOneAndSettlesAtTheSlotVelocity) {
    struct Case {
        int velocity;
        std::vector<float> settle;
    } cases[] = {
        {8, {24, 16, 8, 0}},
        {0, {0}},  // no velocity: jumps and rests
        {-3, {0}},
    };
    for (const Case& c : cases) {
        record->slot_velocity = kxFixed::from_int(c.velocity);
        build();
        open(true);
        driver.mouse_button(true, 150, 150);
        step();
        for (int x = 200; x <= 500; x += 100) {
            driver.mouse_move(x, 150);
            step();
        }
        EXPECT_FLOAT_EQ(window->get_strip_x(), 32) << c.velocity;  // round(96 / 3)
        EXPECT_EQ(window->get_resting_slot(), -1);
        driver.mouse_button(false, 500, 150);
        for (size_t i = 0; i < c.settle.size(); ++i) {
            step();
            EXPECT_FLOAT_EQ(window->get_strip_x(), c.settle[i]) << c.velocity << " frame " << i;
            EXPECT_EQ(window->get_resting_slot(), i + 1 == c.settle.size() ? 1 : -1) << c.velocity;
        }
        // drags far left stop a third of a slot past slot 9
        for (int i = 0; i < 3; ++i) {
            driver.mouse_move(540, 150);
            step();
            driver.mouse_button(true, 540, 150);
            step();
            driver.mouse_move(141, 150);
            step();
            if (i < 2) driver.mouse_button(false, 141, 150);
        }
        EXPECT_FLOAT_EQ(window->get_strip_x(), -8 * 104 - 32) << c.velocity;
        driver.mouse_button(false, 141, 150);
        for (int i = 0; i < 10; ++i) step();
        EXPECT_EQ(window->get_resting_slot(), 9) << c.velocity;
    }
}

TEST_F(FileWindow, StripWithoutAStepStaysOnTheSelection) {
    record->slot_size = kxPair(0, 64);
    record->slot_offset = kxPair(0, 0);
    build();
    open(true);
    press(SDLK_DOWN);
    press(SDLK_DOWN);
    press(SDLK_RIGHT);
    EXPECT_EQ(window->get_strip_selection(), 2);
    driver.mouse_button(true, 150, 150);
    step();
    driver.mouse_move(400, 150);
    step();
    EXPECT_FLOAT_EQ(window->get_strip_x(), 0);
    EXPECT_EQ(window->get_resting_slot(), 2);
}

TEST_F(FileWindow, MouseTakesTheRestingSlotAndItsNeighbours) {
    write_header(2, 60, 1, 0, 0);
    write_header(3, 60, 1, 0, 0);
    open(true);
    // slot 3 is not a neighbour of the resting slot 1: nothing under the pointer
    kxPair p = strip_slot_point(3);
    driver.mouse_move(p.x, p.y);
    step();
    EXPECT_EQ(window->get_cursor().get_parent(), nullptr);
    release_at(p);
    EXPECT_FALSE(window->is_closing());
    p = strip_slot_point(2);
    driver.mouse_move(p.x, p.y);
    step();
    EXPECT_EQ(window->get_cursor().get_parent(), &window->get_slot(2));
    release_at(p);
    EXPECT_TRUE(window->is_closing());
    EXPECT_EQ(window->get_selected_slot(), 2);
}

}  // namespace
