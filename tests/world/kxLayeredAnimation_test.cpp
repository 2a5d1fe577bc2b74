/*
 * Drives kxLayeredAnimationSet and kxHeroAnimationSet over a kxWorldRenderObjectMulti, then reads
 * back which sprites the body's layers show and in what order. Each outfit is put in a numbered
 * slot with set_layer. start and update then fill the body's layers for an animation kind and a
 * direction, in the draw order the outfit gives for that direction. The fixture writes a 64 x 64
 * atlas with seven 8 x 8 sprites and the outfit XML. It loads the sprites first and then the
 * outfits that name them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxXmlDocument.h"
#include "game/kxWorldRenderObject.h"
#include "render/kxSprite.h"
#include "render/kxSpriteDataContainer.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxCharactersData.h"
#include "world/kxLayeredAnimation.h"

namespace {

// The atlas sprite names, in atlas order; drawn() maps layers back to these names.
const char* const names[] = {"body_r", "body_d", "body_wave", "hat_r", "hat_d", "hat_wave", "hat_run"};

// Two outfits: a body, and a hat drawn behind the body facing right (2 against 1) but in front
// facing down; only the body has custom animation 7, both have 8.
const char* const outfits_xml = R"(<outfits>
  <outfit id="1" name="">
    <walk_animation><right draw_order="2"><frame name="body_r"/><frame name="body_r"/></right>
      <down draw_order="1"><frame name="body_d"/></down></walk_animation>
    <custom_animations>
      <animation id="7" show_time="4"><down><frame name="body_wave"/><frame name="body_wave"/><frame name="body_wave"/></down></animation>
      <animation id="8" show_time="2"><down><frame name="body_wave"/></down></animation>
    </custom_animations>
  </outfit>
  <outfit id="2" name="">
    <walk_animation><right draw_order="1"><frame name="hat_r"/></right><down draw_order="5"><frame name="hat_d"/></down></walk_animation>
    <custom_animations><animation id="8" show_time="6"><down><frame name="hat_wave"/></down></animation></custom_animations>
  </outfit>
  <hero_outfit id="3" name=""><run_animation><right><frame name="hat_run"/></right></run_animation></hero_outfit>
</outfits>)";

class LayeredAnimation : public testing::Test {
protected:
    void SetUp() override {
        engine.init();
        std::string atlas = "<TextureAtlas imagePath=\"x.png\" width=\"64\" height=\"64\">";
        for (int i = 0; i < 7; ++i)
            atlas += "<sprite n=\"" + std::string(names[i]) + "\" x=\"" + std::to_string(i * 8) + "\" y=\"0\" w=\"8\" h=\"8\"/>";
        atlas += "</TextureAtlas>";
        kxtest::write_file(dir.file("atlas.xml"), atlas);
        kxtest::write_file(dir.file("outfits.xml"), outfits_xml);
        kxtest::capture_stdout([&] { sprites.load(dir.file("atlas.xml").c_str()); });
        data->load_outfit_file(dir.file("outfits.xml").c_str());
    }

    // The sprite names of the body's layers, first drawn first.
    std::string drawn(kxWorldRenderObjectMulti& body) {
        std::string s;
        for (int i = 0; i < body.get_layer_count(); ++i) {
            const kxSpriteData* d = body.get_layer(i).sprite_data;
            for (int k = 0; k < 7; ++k)
                if (d == sprites.get_sprite_data(names[k])) s += std::string(s.empty() ? "" : " ") + names[k];
        }
        return s;
    }

    kxFakeEngine engine;
    kxtest::TempDir dir;
    kxSpriteDataContainer sprites;
    std::unique_ptr<kxCharactersData> data = std::make_unique<kxCharactersData>();
    kxWorldRenderObjectMulti body;
};

TEST_F(LayeredAnimation, DrawOrdersPickTheLayerOrderPerDirection) {
    auto set = std::make_unique<kxLayeredAnimationSet>();
    // With no outfit in any slot, start draws nothing.
    set->start(kxLayeredAnimationSet::KIND_WALK, body, 0);
    EXPECT_EQ(0, body.get_layer_count());  // no outfit: nothing drawn

    set->set_layer(0, data->find_outfit(1), sprites);
    set->set_layer(1, data->find_outfit(2), sprites);
    set->start(kxLayeredAnimationSet::KIND_WALK, body, 0);
    // Facing right (0), the hat's draw order of 1 is below the body's 2, so the hat is drawn
    // first.
    EXPECT_EQ("hat_r body_r", drawn(body));
    // update with direction 2 switches to the down frames, where the body's 1 comes before the
    // hat's 5.
    set->update(kxLayeredAnimationSet::KIND_WALK, body, 2);
    EXPECT_EQ("body_d hat_d", drawn(body));
    // the idle animations have no frames: no layer at all
    set->start(kxLayeredAnimationSet::KIND_IDLE, body, 2);
    EXPECT_EQ(0, body.get_layer_count());
    EXPECT_EQ(kxLayeredAnimationSet::KIND_IDLE, set->get_kind());
    // get_sprites also leaves the body without layers for an idle kind that has no frames.
    set->get_sprites(body, 2);
    EXPECT_EQ(0, body.get_layer_count());

    // a slot outside 0..3 is refused
    const std::string out = kxtest::capture_stdout([&] { set->set_layer(4, data->find_outfit(1), sprites); });
    EXPECT_EQ("Error kxLayeredAnimationSet: outfit slot 4 is not 0 to 3, ignored\n", out);
    // clear empties every slot, so walking draws nothing again.
    set->clear();
    set->start(kxLayeredAnimationSet::KIND_WALK, body, 0);
    EXPECT_EQ(0, body.get_layer_count());
}

TEST_F(LayeredAnimation, CustomAnimationsShowOnlyTheLayersThatHaveThem) {
    auto set = std::make_unique<kxLayeredAnimationSet>();
    set->set_layer(0, data->find_outfit(1), sprites);
    set->set_layer(1, data->find_outfit(2), sprites);
    EXPECT_EQ(0, set->get_custom_duration());

    // Only outfit 1 has animation 7.
    set->set_custom_animation(7, sprites);
    set->start(kxLayeredAnimationSet::KIND_CUSTOM, body, 2);
    EXPECT_EQ("body_wave", drawn(body));  // the hat disappears while it plays
    // The duration is outfit 1's show time times its frame count for animation 7: 4 x 3 = 12.
    EXPECT_EQ(12, set->get_custom_duration());
    set->start(kxLayeredAnimationSet::KIND_WALK, body, 2);
    EXPECT_EQ("body_d hat_d", drawn(body));  // for that kind only

    // both have 8: the duration is the first layer's
    set->set_custom_animation(8, sprites);
    // Outfit 1 gives 2 x 1 frame = 2; outfit 2's show time of 6 is not used.
    EXPECT_EQ(2, set->get_custom_duration());
    set->start(kxLayeredAnimationSet::KIND_CUSTOM, body, 2);
    // Both layers show when both outfits have the animation.
    EXPECT_EQ(2, body.get_layer_count());
    set->set_custom_animation(9, sprites);
    // No outfit has animation 9, so the duration is 0.
    EXPECT_EQ(0, set->get_custom_duration());
}

TEST_F(LayeredAnimation, WalkFrameFollowsTheFirstDressedLayer) {
    auto set = std::make_unique<kxLayeredAnimationSet>();
    // Before any outfit is set, the walk frame is (0, 0).
    EXPECT_EQ(kxPair(0, 0), set->get_walk_frame());
    // Only slot 2 is dressed, so it drives the walk frame.
    set->set_layer(2, data->find_outfit(1), sprites);
    set->start(kxLayeredAnimationSet::KIND_WALK, body, 0);
    set->set_walk_speed(2.0f);
    // A walk speed of 2.0 gives that layer's walk animation a show time of 3.
    EXPECT_EQ(3, set->get_animation(2, kxLayeredAnimationSet::KIND_WALK).get_show_time());
    for (int i = 0; i < 5; ++i) set->update(kxLayeredAnimationSet::KIND_WALK, body, 0);
    EXPECT_EQ(kxPair(1, 2), set->get_walk_frame());  // at show time 5 it would still be on frame 0

    auto hero = std::make_unique<kxHeroAnimationSet>();
    hero->set_layer(0, data->find_hero_outfit(3), sprites);
    // The hero outfit has only right-facing run frames, and with direction 4 the run frame is
    // drawn flipped.
    hero->start(kxHeroAnimationSet::KIND_RUN, body, 4);
    EXPECT_EQ("hat_run", drawn(body));
    EXPECT_TRUE(body.get_layer(0).flip);
    // The hero outfit has no dash animation, so no layer is drawn.
    hero->start(kxHeroAnimationSet::KIND_DASH, body, 4);
    EXPECT_EQ(0, body.get_layer_count());
}

}  // namespace
