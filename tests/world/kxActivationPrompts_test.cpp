/*
 * Tests the world's activation prompts and the sprite effects they use. The fixture writes a small
 * atlas and an emotion file to a temporary folder, loads both into kxCharactersData, and binds the
 * keyboard and gamepad glyphs for action B before calling init. Tests then drive
 * kxActivationPrompts with show for the marker in focus and update once per frame. They read the
 * live entries to check the 20-frame fades, the four-entry limit, removal of disabled markers and
 * which glyph sprite each effect shows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxActionBindings.h"
#include "engine/kxGlyphTable.h"
#include "foundation/kxXmlDocument.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "support/kxFakeEngine.h"
#include "support/kxGlyphTables.h"
#include "support/kxTestUtil.h"
#include "world/kxActivationPrompts.h"
#include "world/kxCharactersData.h"
#include "world/kxWorldObject.h"

namespace {

// A marker whose enabled flag and position the tests set directly.
class Marker : public kxWorldMarkerObject {
public:
    bool enabled = true;
    kxFixedVector3 point;
    bool is_marker_enabled() const override { return enabled; }
    kxFixedVector3 get_marker_position() const override { return point; }
};

class Prompts : public testing::Test {
protected:
    void SetUp() override {
        engine.init();
        kxtest::write_file(dir.file("atlas.xml"),
                           "<TextureAtlas imagePath=\"x.png\" width=\"64\" height=\"64\">"
                           "<sprite n=\"prompt\" x=\"0\" y=\"0\" w=\"16\" h=\"16\"/>"
                           "<sprite n=\"pop\" x=\"16\" y=\"0\" w=\"8\" h=\"8\"/>"
                           "<sprite n=\"key_b\" x=\"32\" y=\"0\" w=\"8\" h=\"10\"/>"
                           "<sprite n=\"pad_b\" x=\"48\" y=\"0\" w=\"8\" h=\"12\"/></TextureAtlas>");
        kxtest::write_file(dir.file("emotions.xml"), R"(<emotions>
            <active><main_animation><frame name="prompt"/></main_animation></active>
            <emotion id="1" main_time="0"><main_animation><frame name="prompt"/></main_animation></emotion>
            <emotion id="2" main_time="3"><begin_animation loop="false" show_time="2"><frame name="pop"/>
              <frame name="pop"/></begin_animation><main_animation><frame name="prompt"/></main_animation></emotion>
            </emotions>)");
        // Whatever the atlas load prints is captured and kept out of the test's output.
        kxtest::capture_stdout([&] { data->get_sprites().load(dir.file("atlas.xml").c_str()); });
        data->load_emotion_file(dir.file("emotions.xml").c_str());
        // The keys table maps the action-B key to key_b (8 x 10) and the buttons table the
        // action-B button to pad_b (8 x 12). The different heights let the tests tell the glyphs
        // apart by bounds depth.
        kxtest::add_glyph(keys, kxKeyboardBindings().get_key(KX_KEY_ACTION_B), "key_b");
        kxtest::add_glyph(buttons, kxGamepadBindings().get_button(KX_PAD_ACTION_B), "pad_b");
        prompts->init(*data, &keys, &buttons);
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) prompts->update();
    }
    // -1 means the marker has no live entry, which tests use to see that an entry was removed.
    int state_of(const Marker& m) {
        for (int i = 0; i < prompts->get_count(); ++i)
            if (prompts->get_live(i).target == &m) return prompts->get_live(i).state;
        return -1;
    }
    int timer_of(const Marker& m) {
        for (int i = 0; i < prompts->get_count(); ++i)
            if (prompts->get_live(i).target == &m) return prompts->get_live(i).timer;
        return -1;
    }

    kxFakeEngine engine;
    kxtest::TempDir dir;
    std::unique_ptr<kxCharactersData> data = std::make_unique<kxCharactersData>();
    kxKeyGlyphTable keys;
    kxButtonGlyphTable buttons;
    std::unique_ptr<kxActivationPrompts> prompts = std::make_unique<kxActivationPrompts>();
    Marker a, b, c, d, e;
};

// Emotion 1 has no begin animation and main_time 0, so it starts in main and is still visible
// after 500 updates. Emotion 2 starts in its begin frames, with bounds depth 8 from pop's height.
// Once in main it stays visible for two updates and is hidden by the third, matching main_time 3.
TEST_F(Prompts, EffectsStartInTheirMainAnimationWithoutABeginAndMainTimeZeroNeverEnds) {
    kxSpriteEffect forever;
    forever.set_data(&data->get_emotion(1), &data->get_sprites(), nullptr);
    EXPECT_EQ(kxSpriteEffect::STATE_MAIN, forever.get_state());
    for (int i = 0; i < 500; ++i) forever.update();
    EXPECT_TRUE(forever.is_visible());

    kxSpriteEffect timed;
    timed.set_data(&data->get_emotion(2), &data->get_sprites(), nullptr);
    EXPECT_EQ(kxSpriteEffect::STATE_BEGIN, timed.get_state());
    EXPECT_EQ(data->get_sprites().get_sprite_data("pop"), timed.get_render_object().get_sprite().sprite_data);
    EXPECT_EQ(kxFixed::from_int(8), timed.get_render_object().get_bounds().get_depth());
    int frames = 0;
    while (timed.get_state() == kxSpriteEffect::STATE_BEGIN && frames < 100) {
        timed.update();
        ++frames;
    }
    EXPECT_EQ(kxSpriteEffect::STATE_MAIN, timed.get_state());
    for (int i = 0; i < 2; ++i) timed.update();
    EXPECT_TRUE(timed.is_visible());
    timed.update();
    EXPECT_FALSE(timed.is_visible());
}

// Fades last 20 frames: after one update alpha is 255 / 20, truncated to 12. Turning to b after 5
// frames starts a's fade-out at 20 - 5 = 15, so the opacity carries on from where it was.
TEST_F(Prompts, TurningAwayFadesOutFromTheReachedPointAndTurningBackFadesInAgain) {
    prompts->show(&a);
    run(1);
    EXPECT_EQ(12, prompts->get_live(0).effect.get_render_object().get_sprite().color.a);  // 1/20 x 255
    run(4);
    EXPECT_EQ(5, timer_of(a));
    prompts->show(&b);
    EXPECT_EQ(kxActivationPrompts::FADING_OUT, state_of(a));
    EXPECT_EQ(15, timer_of(a));
    run(2);
    // back to a: no new entry, fading in from 20 - 17
    prompts->show(&a);
    EXPECT_EQ(2, prompts->get_count());
    EXPECT_EQ(kxActivationPrompts::FADING_IN, state_of(a));
    EXPECT_EQ(3, timer_of(a));
    EXPECT_EQ(kxActivationPrompts::FADING_OUT, state_of(b));

    // turning away from everything: a fades out from 20 - 3 and is gone in 3 frames
    prompts->show(nullptr);
    EXPECT_EQ(17, timer_of(a));
    run(2);
    EXPECT_EQ(kxActivationPrompts::FADING_OUT, state_of(a));
    EXPECT_EQ(kxActivationPrompts::HIDDEN, state_of(b));  // b, newer, waits until it is the oldest
    run(1);
    EXPECT_EQ(-1, state_of(a));
    EXPECT_EQ(1, prompts->get_count());
    run(1);
    EXPECT_EQ(0, prompts->get_count());
}

// At most four entries live. A fifth drops the oldest, a, and the others keep oldest-first order
// with e last.
TEST_F(Prompts, AFifthObjectDropsTheOldestAndADisabledMarkerTakesItsPromptAway) {
    for (Marker* m : {&a, &b, &c, &d}) prompts->show(m);
    EXPECT_EQ(4, prompts->get_count());
    prompts->show(&e);
    EXPECT_EQ(4, prompts->get_count());
    EXPECT_EQ(-1, state_of(a));
    EXPECT_EQ(&b, prompts->get_live(0).target);
    EXPECT_EQ(&e, prompts->get_live(3).target);

    run(20);
    EXPECT_EQ(kxActivationPrompts::SHOWN, state_of(e));
    e.enabled = false;
    run(1);
    EXPECT_EQ(-1, state_of(e));
    // After the disabled marker's entry goes, the last live entry is a hidden one with no target.
    EXPECT_EQ(kxActivationPrompts::HIDDEN, prompts->get_live(prompts->get_count() - 1).state);
    EXPECT_EQ(nullptr, prompts->get_live(prompts->get_count() - 1).target);
}

// set_keyboard changes no effect at once; the next update moves every live entry to pad_b. Entry
// 1's depth of 10 is key_b's height, the glyph it was given.
TEST_F(Prompts, TheGlyphFollowsTheInputDeviceInTheNextUpdate) {
    prompts->show(&a);
    run(5);
    prompts->show(&b);
    run(1);
    ASSERT_EQ(2, prompts->get_count());
    const kxSpriteData* key = data->get_sprites().get_sprite_data("key_b");
    const kxSpriteData* pad = data->get_sprites().get_sprite_data("pad_b");
    EXPECT_EQ(key, prompts->get_glyph());
    EXPECT_EQ(key, prompts->get_live(0).effect.get_render_object().get_sprite().sprite_data);
    EXPECT_EQ(kxFixed::from_int(10), prompts->get_live(1).effect.get_render_object().get_bounds().get_depth());
    prompts->set_keyboard(false);
    run(1);
    EXPECT_EQ(pad, prompts->get_live(0).effect.get_render_object().get_sprite().sprite_data);
    EXPECT_EQ(pad, prompts->get_live(1).effect.get_render_object().get_sprite().sprite_data);
    // a new entry takes the known glyph at once, placed on its marker
    c.point = kxFixedVector3(kxFixed::from_int(100), kxFixed::from_int(50), kxFixed::from_int(-10));
    prompts->show(&c);
    kxWorldRenderObjectBasic& r = prompts->get_live(2).effect.get_render_object();
    EXPECT_EQ(pad, r.get_sprite().sprite_data);
    EXPECT_EQ(c.point, r.get_bounds().get_anchor_point(4, 2));
}

// The missing sprite name prints one error over three updates and leaves the fallback sprite as
// the glyph. Switching the device makes the next update look up the gamepad table's name.
TEST_F(Prompts, AGlyphTheAtlasLacksIsLookedUpOnceNotEveryFrame) {
    keys.entries[0].sprite_name = "key_missing";
    prompts->show(&a);
    const std::string out = kxtest::capture_stdout([&] { run(3); });
    EXPECT_EQ("Error kxSpriteDataContainer: Can't find sprite data: key_missing\n", out);
    EXPECT_EQ(kxSpriteDataContainer::get_fallback(), prompts->get_glyph());
    // the device's table names another entry: looked up again at once
    prompts->set_keyboard(false);
    run(1);
    EXPECT_EQ(data->get_sprites().get_sprite_data("pad_b"), prompts->get_glyph());
}

}  // namespace
