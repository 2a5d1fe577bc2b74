/*
 * Exercises the debug console: its line log and its limit, the F2 switch, the input field with its
 * echo and history, the scroll area, clipped drawing, deferred versus immediate rebuilds, static
 * logging and the record's XML and binary forms. The fixture reads console_xml into a
 * kxGuiConsoleData, fills a kxGuiContext with the test font, batcher and 640 x 360 screen, and
 * only then initialises the console from both. Input reaches the console in two steps: the
 * InputDriver queues key and mouse events, and frame() copies them into state and runs one update.
 * A key change therefore takes effect only at the next frame().
 */
#include "gui/kxDebugConsole.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collision/kxCollisionPathPlanner.h"
#include "engine/kxBinaryFileSDL.h"
#include "engine/kxInputState.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoCube.h"
#include "gui/kxGuiContext.h"
#include "kxGuiTestFont.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestInput.h"

namespace {

// The log text colour 200, 210, 220 is how the draw test picks out glyph vertices. The scroll
// colour gives no alpha and is read back as 255. The margins of 10 and the input height of 20 fix
// where the log area lies.
const char* console_xml =
    "<console><sprite name=\"console_bg\"/><text r=\"200\" g=\"210\" b=\"220\" scale=\"1\" margin=\"4\"/>"
    "<margin left=\"10\" top=\"10\" right=\"10\" bottom=\"10\"/><input height=\"20\"/><scroll width=\"8\"/>"
    "<input_color r=\"1\" g=\"2\" b=\"3\" a=\"200\"/><scroll_color r=\"4\" g=\"5\" b=\"6\"/>"
    "<window_color r=\"7\" g=\"8\" b=\"9\" a=\"160\"/></console>";

class Console : public ::testing::Test {
protected:
    // The console_bg sprite lets the window background draw. The input driver is bound to the fake
    // engine, which it feeds its events through.
    Console() : font(8, 16, kxtest::TestFont::sprite("console_bg", 0, 1100, 4, 4)), input(engine) {}
    void SetUp() override {
        engine.init();
        kxtest::init_gui_batcher(batcher, 640, 360, 1 << 15);
        kxtest::XmlText doc(console_xml);
        data.read_xml(doc.root("console"));
        context.batcher = &batcher;
        context.sprite_container = &font.container;
        context.font = &font.font;
        context.screen_size = kxVector2(640, 360);
        console.reset(new kxDebugConsole());
        // init reads the context's batcher, sprite container and font, so the context must be
        // complete before this call.
        console->init(data, context, &font.font);
    }
    // show() was given &state, so refilling state here is how the console sees this frame's keys
    // and mouse.
    void frame() {
        input.frame(state);
        console->update();
    }
    // The newest line has the highest index.
    std::string last_line() { return console->get_line(console->get_line_count() - 1).get_chars(); }

    kxtest::TestFont font;
    kxFakeEngine engine;
    kxtest::InputDriver input;
    kxInputState state;
    kxBasicBatcher batcher;
    kxGuiConsoleData data;
    kxGuiContext context;
    std::unique_ptr<kxDebugConsole> console;
};

TEST_F(Console, PrintsSplitAtLineFeedsNewestAtTheBottom) {
    console->print("one\ntwo\nthree");
    ASSERT_EQ(console->get_line_count(), 3);
    EXPECT_EQ(last_line(), "three");
    // rebuild_lines turns the stored lines into text objects now, without waiting for an update or
    // draw.
    console->rebuild_lines();
    ASSERT_EQ(console->get_texts_in_use(), 3);
    // the newest line sits on the log's bottom, the older ones above it
    const kxRect log = console->get_log_area().get_box(true);
    // Text objects count from the newest line, so index 0 holds "three". Its left edge sits 4 in
    // from the log, which is the record's text margin.
    const kxRect newest = console->get_line_text(0).get_box(true);
    EXPECT_FLOAT_EQ(newest.get_bottom(), log.get_bottom());
    EXPECT_FLOAT_EQ(newest.x, log.x + 4);
    EXPECT_EQ(console->get_line_text(0).get_char_count(), 5);
    // Index 2 holds "one", two 16-pixel rows above the newest.
    EXPECT_FLOAT_EQ(console->get_line_text(2).get_box(true).get_bottom(), log.get_bottom() - 32);

    for (int i = 0; i < 130; ++i) console->print_int("line ", i);
    EXPECT_EQ(console->get_line_count(), 128);
    EXPECT_STREQ(console->get_line(0).get_chars(), "line 2");
    EXPECT_EQ(last_line(), "line 129");
}

TEST_F(Console, F2SwitchesTheLogging) {
    input.key_down(SDLK_F2);
    // Pressing F2 turns logging off and leaves a notice as the last line. Later print and static
    // log calls then add nothing.
    frame();
    EXPECT_FALSE(console->is_enabled());
    EXPECT_EQ(last_line(), "Console disabled, press f2 to enable.");
    console->print("dropped");
    kxDebugConsole::log("dropped too");
    EXPECT_EQ(last_line(), "Console disabled, press f2 to enable.");
    // The key is released before the second press so that the press counts as a new one.
    input.key_up(SDLK_F2);
    frame();
    input.key_down(SDLK_F2);
    frame();
    EXPECT_TRUE(console->is_enabled());
    EXPECT_EQ(last_line(), "Console enabled, press f2 to disable.");
    // The only lines are the disable and enable notices.
    EXPECT_EQ(console->get_line_count(), 2);
}

TEST_F(Console, SubmissionsEchoAndBrowseTheHistory) {
    console->show(&state);
    // show() activates the input field so that typed text goes into it.
    EXPECT_TRUE(console->get_input_field().is_active());
    input.type("abc");
    frame();
    EXPECT_STREQ(console->get_input_field().get_text().get_chars(), "abc");
    input.key_down(SDLK_RETURN);
    frame();
    // Return submits the field: the command is ready, the line is echoed with a "--- " prefix and
    // the field is cleared.
    EXPECT_TRUE(console->is_command_ready());
    EXPECT_STREQ(console->get_command().get_chars(), "abc");
    EXPECT_EQ(last_line(), "--- abc");
    EXPECT_STREQ(console->get_input_field().get_text().get_chars(), "");
    input.key_up(SDLK_RETURN);
    frame();
    // The ready flag lasts only one update, and the next frame clears it.
    EXPECT_FALSE(console->is_command_ready());
    input.key_down(SDLK_UP);
    // Up recalls the latest submission and Down goes back to an empty field.
    frame();
    EXPECT_STREQ(console->get_input_field().get_text().get_chars(), "abc");
    input.key_up(SDLK_UP);
    input.key_down(SDLK_DOWN);
    frame();
    EXPECT_STREQ(console->get_input_field().get_text().get_chars(), "");
    input.key_up(SDLK_DOWN);
    frame();

    for (int i = 0; i < 17; ++i) {
        input.type(std::to_string(i).c_str());
        frame();
        input.key_down(SDLK_RETURN);
        frame();
        input.key_up(SDLK_RETURN);
        frame();
    }
    // Submissions "0" to "16" follow "abc", 18 in all. The history keeps the newest 16, from "16"
    // at index 0 to "1" at 15, so "abc" and "0" are gone.
    EXPECT_EQ(console->get_history_count(), 16);
    EXPECT_STREQ(console->get_history(0).get_chars(), "16");
    EXPECT_STREQ(console->get_history(15).get_chars(), "1");
    // Hiding the console also clears any ready command.
    console->hide();
    EXPECT_FALSE(console->is_command_ready());
}

TEST_F(Console, ScrollHandleFollowsTheLogLength) {
    console->show(&state);
    kxGuiScrollArea& scroll = console->get_scroll();
    console->print("short");
    EXPECT_FALSE(scroll.is_scrollable());
    EXPECT_TRUE(scroll.get_handle().is_hidden());
    // a click on the track while the log fits changes nothing
    const kxVector2 content_before = scroll.get_content().get_transform(false).position;
    // This lands on the scroll column at the right edge, inside the track, while the single line
    // fits the log.
    input.mouse_move(636 - 10, 30);
    input.mouse_button(true, 636 - 10, 30);
    frame();
    EXPECT_EQ(scroll.get_content().get_transform(false).position, content_before);
    input.mouse_button(false, 636 - 10, 30);
    frame();

    // 40 lines of 16 in a 320-pixel log: the handle is 320 x 320 / 640 at the track's bottom
    for (int i = 1; i < 40; ++i) console->print_int("l", i);
    frame();  // prints take effect at the next update or draw
    ASSERT_TRUE(scroll.is_scrollable());
    EXPECT_FALSE(scroll.get_handle().is_hidden());
    // The track's transform is refreshed so that the boxes read below are current.
    scroll.get_track().update_transform();
    const kxRect handle = scroll.get_handle().get_box(true);
    const kxRect track = scroll.get_track().get_box(true);
    EXPECT_FLOAT_EQ(handle.h, 160);
    EXPECT_FLOAT_EQ(handle.get_bottom(), track.get_bottom());
    const float newest_y = scroll.get_content().get_transform(true).position.y;

    // dragging the handle to the top shows the oldest lines: the content moves down by 320
    const int hx = static_cast<int>(handle.x + 4), hy = static_cast<int>(handle.y + 10);
    input.mouse_move(hx, hy);
    input.mouse_button(true, hx, hy);
    frame();
    EXPECT_TRUE(scroll.is_grabbed());
    // Dragging past the top clamps the handle to the track's top. The content then moves by the
    // hidden length, 640 - 320 = 320.
    input.mouse_move(hx, 0);
    frame();
    EXPECT_FLOAT_EQ(scroll.get_handle().get_box(true).y, track.y);
    EXPECT_FLOAT_EQ(scroll.get_content().get_transform(true).position.y, newest_y + 320);
    input.mouse_button(false, hx, 0);
    frame();
    EXPECT_FALSE(scroll.is_grabbed());
    // a click on the track below the handle steps it one length back down
    input.mouse_move(hx, static_cast<int>(track.get_bottom() - 2));
    input.mouse_button(true, hx, static_cast<int>(track.get_bottom() - 2));
    frame();
    // Starting from the top, one 160-pixel step on a 320-pixel track puts the handle back at the
    // bottom and the content back at newest_y.
    EXPECT_FLOAT_EQ(scroll.get_handle().get_box(true).get_bottom(), track.get_bottom());
    EXPECT_FLOAT_EQ(scroll.get_content().get_transform(true).position.y, newest_y);
}

TEST_F(Console, DrawsTheLogOnlyInsideItsClip) {
    // Sixty long lines overflow the log, so some glyphs would fall outside the clip if it were not
    // applied.
    for (int i = 0; i < 60; ++i) console->print_int("a rather long line of the log ", i);
    console->show(&state);
    console->draw();
    const kxBasicVertex* v = reinterpret_cast<const kxBasicVertex*>(batcher.get_vertex_bytes());
    const kxRect clip = console->get_clip().get_clip_box();
    int glyph_vertices = 0;
    for (int i = 0; i < batcher.get_count(); ++i) {
        if (v[i].color != kxColor(200, 210, 220, 255)) continue;  // the log's text colour
        ++glyph_vertices;
        // Vertex positions are scaled by 1 / 360, the screen height, so they are multiplied back
        // before comparing with the clip box. Each must lie within the clip's top and bottom,
        // allowing 1e-3.
        EXPECT_GE(v[i].position.y * 360, clip.y - 1e-3f);
        EXPECT_LE(v[i].position.y * 360, clip.get_bottom() + 1e-3f);
    }
    EXPECT_GT(glyph_vertices, 0);
}

TEST_F(Console, DeferredRebuildDrawsWhatAnImmediateOneDraws) {
    kxBasicBatcher other_batcher;
    kxtest::init_gui_batcher(other_batcher, 640, 360, 1 << 15);
    // The copied context differs only in its batcher, so both consoles have the same layout and
    // the vertex streams can be compared one to one.
    kxGuiContext other_context = context;
    other_context.batcher = &other_batcher;
    std::unique_ptr<kxDebugConsole> immediate(new kxDebugConsole());
    immediate->init(data, other_context, &font.font);
    immediate->set_deferred_rebuild(false);
    console->show(&state);
    immediate->show(&state);
    for (int i = 0; i < 150; ++i) {
        console->print_int("same line ", i);
        immediate->print_int("same line ", i);
    }
    // The immediate console keeps a text for each of its 128 kept lines, the limit reached after
    // 150 prints.
    EXPECT_EQ(immediate->get_texts_in_use(), 128);
    console->draw();
    immediate->draw();
    // The deferred console builds its texts at draw time and must emit the same vertices, in the
    // same order, as the one rebuilt after every print.
    ASSERT_EQ(batcher.get_count(), other_batcher.get_count());
    ASSERT_GT(batcher.get_count(), 0);
    const kxBasicVertex* a = reinterpret_cast<const kxBasicVertex*>(batcher.get_vertex_bytes());
    const kxBasicVertex* b = reinterpret_cast<const kxBasicVertex*>(other_batcher.get_vertex_bytes());
    for (int i = 0; i < batcher.get_count(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position) << i;
        EXPECT_EQ(a[i].color, b[i].color) << i;
    }
}

TEST_F(Console, LoggingWithoutAConsoleDoesNothing) {
    // Static logging goes to the console that the fixture initialised.
    kxDebugConsole::log("kept");
    EXPECT_EQ(last_line(), "kept");
    kxDebugConsole::log_int("n=", 5);
    EXPECT_EQ(last_line(), "n=5");
    // the path planner's lines, from a library that cannot see the console
    kx_collision_console_line("Pathfind took: ", 7);
    EXPECT_EQ(last_line(), "Pathfind took: 7");
    console.reset();
    // Once that console is destroyed, no global console remains, and these calls must return
    // without effect.
    kx_collision_console_line("nowhere ", 2);
    EXPECT_EQ(kxDebugConsole::get_console(), nullptr);
    kxDebugConsole::log("nowhere");
    kxDebugConsole::log_int("nowhere ", 1);
    // a console that was never initialised still logs into its own lines
    kxDebugConsole quiet;
    quiet.print("x\n");
    EXPECT_EQ(quiet.get_line_count(), 2);
    EXPECT_EQ(kxDebugConsole::get_console(), nullptr);
}

TEST_F(Console, FixedValueLines) {
    // values as kxString::set_fixed writes them
    console->print_fixed_box(kxFixedBox(kxFixedVector2(kxFixed("1.5"), kxFixed("-2")), kxFixedVector2(3, 4)));
    // Whole values are written with one decimal (-2.0), and the others with three (1.500, 6.250,
    // 0.001).
    EXPECT_EQ(last_line(), "fixed box top left(1.500, -2.0) bottom right(3.0, 4.0)");
    kxFixedCube cube;
    cube.top_left = kxFixedVector3(kxFixed("1"), kxFixed("2"), kxFixed("3"));
    cube.bottom_right = kxFixedVector3(kxFixed("4"), kxFixed("5"), kxFixed("6.25"));
    console->print_fixed_cube(cube);
    EXPECT_EQ(last_line(), "fixed cube top left(1.0, 2.0, 3.0) bottom right(4.0, 5.0, 6.250)");
    kxFixedIsoCube iso;
    iso.top_left = kxFixedVector3(kxFixed("1"), kxFixed("2"), kxFixed("3"));
    iso.size = kxFixedVector3(kxFixed("7"), kxFixed("8"), kxFixed("9"));
    console->print_fixed_iso_cube(iso);
    EXPECT_EQ(last_line(), "fixed iso cube top left(1.0, 2.0, 3.0) size(7.0, 8.0, 9.0)");
    console->print_fixed_vector(kxFixedVector2(kxFixed("0.001"), kxFixed("-7")));
    EXPECT_EQ(last_line(), "fixed2(0.001, -7.0)");
}

// Checks that the record survives a read from XML, a binary write and a read into a new, empty
// record.
TEST(ConsoleRecord, XmlToBinaryToFreshRecord) {
    kxtest::XmlText doc(console_xml);
    kxGuiConsoleData a, b;
    a.read_xml(doc.root("console"));
    EXPECT_STREQ(a.sprite.get_chars(), "console_bg");
    EXPECT_EQ(a.text_scale, kxFixed::from_int(1));
    EXPECT_EQ(a.text_margin, 4);
    EXPECT_EQ(a.margin_bottom, 10);
    EXPECT_EQ(a.input_color, kxColor(1, 2, 3, 200));
    kxtest::TempDir dir;
    kxBinaryFileSDL file;
    ASSERT_TRUE(file.open_write(dir.file("c.bin").c_str()));
    a.serialize(file);
    // The marker written after the record must read back as 5. This shows that b's read consumed
    // exactly the bytes that a wrote.
    int marker = 5;
    file.serialize_int(marker);
    ASSERT_TRUE(file.close());
    ASSERT_TRUE(file.open_read(dir.file("c.bin").c_str()));
    b.serialize(file);
    int back = 0;
    file.serialize_int(back);
    file.close();
    EXPECT_EQ(back, 5);
    EXPECT_STREQ(b.sprite.get_chars(), "console_bg");
    EXPECT_EQ(b.text_color.color, kxColor(200, 210, 220, 255));
    EXPECT_EQ(b.input_height, 20);
    EXPECT_EQ(b.scroll_width, 8);
    EXPECT_EQ(b.window_color, kxColor(7, 8, 9, 160));
    EXPECT_EQ(b.scroll_color, kxColor(4, 5, 6, 255));
}

}  // namespace
