// The object editor's state on the fake engine: the objects list, zoom and pan, the clipboard, the
// lighting, saving, the settings file and the run from the game state manager.
#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/BaseResources.h"
#include "engine/kxImageSDL.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxGameStateManager.h"
#include "render/kxSpriteDataContainer.h"
#include "../../fuzz/kxObjectEditorFuzzEntries.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxFuzzReplay.h"
#include "support/kxTempDataRoot.h"
#include "support/kxTestInput.h"
#include "support/kxTestUtil.h"
#include "tools/object_editor/kxObjectEditorLightWindow.h"
#include "tools/object_editor/kxObjectEditorState.h"

#include "kxObjectEditorTest.h"

using namespace kxtest::fixed;
using namespace kxobject_editor_test;

// ---- editor state ----

namespace {
const char sample_settings[] =
    "<object_editor>\n"
    "<path name=\"Maps\"/>\n"
    "<objects xml_file=\"objs.xml\" texture=\"town.png\" sprite=\"town.xml\"/>\n"
    "<result name=\"objs_edited.xml\"/>\n"
    "<lighting_pack id=\"0\" name=\"editor\">\n"
    "<lighting time=\"0\"><sun_color r=\"100\" g=\"100\" b=\"100\"/><ambient_color r=\"50\" g=\"60\" b=\"70\"/>"
    "<shadow_color r=\"0\" g=\"0\" b=\"0\" a=\"80\"/></lighting>\n"
    "<lighting time=\"1\"><sun_color r=\"200\" g=\"100\" b=\"0\"/><ambient_color r=\"100\" g=\"50\" b=\"0\"/>"
    "<shadow_color r=\"0\" g=\"0\" b=\"0\" a=\"120\"/></lighting>\n"
    "<lighting time=\"2\"><sun_color r=\"10\" g=\"10\" b=\"40\"/><ambient_color r=\"10\" g=\"10\" b=\"40\"/>"
    "<shadow_color r=\"0\" g=\"0\" b=\"0\" a=\"200\"/></lighting>\n"
    "</lighting_pack>\n"
    "<plane_color r=\"120\" g=\"160\" b=\"110\"/>\n"
    "LIGHT_WINDOW\n"
    "</object_editor>\n";

std::string settings_text() {
    std::string s = sample_settings;
    s.replace(s.find("LIGHT_WINDOW"), 12, light_window_xml);
    return s;
}

// The showcase lamp first: every edit kind has a box on it.
const char sample_objects[] =
    "<area_objects>\n"
    "<static id=\"5\" name=\"street_lamp\">"
    "<body type=\"isometric\" sprite=\"post\" x=\"0\" y=\"0\" z=\"0\" w=\"16\" h=\"16\" d=\"48\"/>"
    "<body type=\"cube\" sprite=\"halo\" halo=\"true\" x=\"-8\" y=\"8\" z=\"40\" w=\"32\" h=\"16\" d=\"32\"/>"
    "<shadow_projection sprite=\"shade\"/>"
    "<dark_area type=\"cube\" x=\"-20\" y=\"20\" z=\"0\" w=\"56\" h=\"40\" d=\"30\"/>"
    "<activation_bounds type=\"cube\" x=\"-10\" y=\"30\" z=\"0\" w=\"40\" h=\"40\" d=\"20\"/>"
    "<light type=\"spot\"><intensity radius=\"300\"/><color r=\"255\" g=\"220\" b=\"160\" a=\"255\"/>"
    "<bounds type=\"cube\" x=\"4\" y=\"4\" z=\"52\" w=\"8\" h=\"8\" d=\"8\"/><direction x=\"0\" y=\"0\" z=\"1\"/>"
    "<angle inner=\"20\" outer=\"45\"/></light>"
    "<light type=\"point\"><intensity radius=\"200\"/><color r=\"255\" g=\"200\" b=\"120\" a=\"255\"/>"
    "<bounds type=\"cube\" x=\"4\" y=\"4\" z=\"44\" w=\"8\" h=\"8\" d=\"8\"/><angle inner=\"0\" outer=\"0\"/></light>"
    "<sound name=\"step\" max_dist=\"100\"><bounds type=\"cube\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/></sound>"
    "<particle_emitter><bounds type=\"cube\" x=\"0\" y=\"0\" z=\"48\" w=\"8\" h=\"8\" d=\"8\"/>"
    "<types><particle type=\"0\" odds=\"1\"/></types></particle_emitter>"
    "</static>\n"
    "<static id=\"7\" name=\"hum\"><sound name=\"hum\" max_dist=\"50\"><bounds type=\"cube\" x=\"0\" y=\"8\" z=\"0\" w=\"8\" h=\"8\" d=\"8\"/></sound></static>\n"
    "<static id=\"8\" name=\"crate\"><body type=\"cube\" sprite=\"post\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/></static>\n"
    "<static id=\"9\" name=\"pair\"><body type=\"cube\" sprite=\"post\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/>"
    "<body type=\"cube\" sprite=\"halo\" x=\"20\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/></static>\n"
    "<static id=\"10\" name=\"shade\"><dark_area type=\"cube\" x=\"0\" y=\"10\" z=\"0\" w=\"10\" h=\"10\" d=\"10\"/>"
    "<light_area type=\"isometric\" x=\"20\" y=\"0\" z=\"0\" w=\"10\" h=\"10\" d=\"10\"/></static>\n"
    "<collectable id=\"2\" name=\"apple\"><body type=\"cube\" sprite=\"post\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/></collectable>\n"
    "</area_objects>\n";

class ObjectEditorStateTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        engine.init();
        add_preview_batchers(engine);
        std::filesystem::create_directories(temp.file("Maps"));
        kxtest::write_file(temp.file("Maps/town.xml"), object_atlas);
        state.reset(new kxObjectEditorState());
        kxtest::capture_stdout([&] { state->init(nullptr); });
    }
    void TearDown() override {
        state.reset();
    }
    void write_sample(const std::string& objects = sample_objects) {
        kxtest::write_file(temp.file("object_editor.xml"), settings_text());
        kxtest::write_file(temp.file("Maps/objs.xml"), objects);
    }
    std::string enter() {
        return kxtest::capture_stdout([&] { state->enter(); });
    }
    // One frame with the keys going down and up before it.
    std::string frame(std::initializer_list<int> down = {}, std::initializer_list<int> up = {}) {
        for (int k : down) input.key_down(k);
        for (int k : up) input.key_up(k);
        return kxtest::capture_stdout([&] {
            engine.poll_events();
            state->update();
            state->draw();
            engine.present();
        });
    }
    // A key pressed and let go over two frames.
    std::string tap(int key) {
        const std::string out = frame({key});
        return out + frame({}, {key});
    }
    std::string label(const kxString& s) { return s.get_chars(); }

    kxtest::TempDataRoot temp;
    kxFakeEngine engine;
    kxtest::InputDriver input{engine};
    std::unique_ptr<kxObjectEditorState> state;
};
}  // namespace

TEST_F(ObjectEditorStateTest, ObjectsListWrapAndKindsFollowTheRecord) {
    write_sample();
    enter();
    ASSERT_EQ(state->get_object_count(), 6);  // five statics, then the collectable
    EXPECT_EQ(state->get_current_index(), 0);
    EXPECT_EQ(label(state->get_id_label()), "5");
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_BODY);
    EXPECT_EQ(label(state->get_part_label()), "post");
    EXPECT_EQ(state->get_selected_part(), 0);

    tap(SDLK_LEFT);  // first to last
    EXPECT_EQ(state->get_current_index(), 5);
    EXPECT_EQ(label(state->get_id_label()), "2");
    tap(SDLK_RIGHT);  // last to first
    EXPECT_EQ(state->get_current_index(), 0);

    // a sound-only object stays in kind 4 and the kind text keeps its old text
    EXPECT_EQ(label(state->get_kind_label()), "particle emitter");
    state->set_kind(kxObjectEditorState::KIND_LIGHT);
    tap(SDLK_RIGHT);
    EXPECT_EQ(state->get_current_index(), 1);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_SOUND);
    EXPECT_EQ(label(state->get_kind_label()), "particle emitter");
    // only body parts: kind 0, and right Shift keeps it
    tap(SDLK_RIGHT);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_BODY);
    tap(SDLK_RSHIFT);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_BODY);
    // two parts: entering kind 0 steps past the first part selected by the object step
    tap(SDLK_RIGHT);
    EXPECT_EQ(state->get_selected_part(), 1);
    EXPECT_EQ(label(state->get_part_label()), "halo");
    // two areas: up and down both step forward
    tap(SDLK_RIGHT);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_AREA);
    EXPECT_EQ(state->get_selected_area(), 0);
    tap(SDLK_DOWN);
    EXPECT_EQ(state->get_selected_area(), 1);
    tap(SDLK_UP);
    EXPECT_EQ(state->get_selected_area(), 0);

    // the lamp: right Shift runs through the kinds it has, entering the light selects one
    tap(SDLK_RIGHT);
    tap(SDLK_RIGHT);
    ASSERT_EQ(state->get_current_index(), 0);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_PARTICLES);
    const int order[] = {0, 1, 2, 3, 4, 5};
    for (int k : order) {
        tap(SDLK_RSHIFT);
        EXPECT_EQ(state->get_kind(), k);
    }
    EXPECT_EQ(label(state->get_kind_label()), "particle emitter");
    tap(SDLK_RSHIFT);
    tap(SDLK_RSHIFT);
    tap(SDLK_RSHIFT);
    tap(SDLK_RSHIFT);
    EXPECT_EQ(state->get_kind(), kxObjectEditorState::KIND_LIGHT);
    EXPECT_EQ(state->get_selected_light(), 0);
    EXPECT_EQ(state->get_selected_area(), -1);
    EXPECT_EQ(state->get_light_window().get_light(), state->get_current_object()->lights[0]);
    tap(SDLK_UP);
    EXPECT_EQ(state->get_selected_light(), 1);
}

TEST_F(ObjectEditorStateTest, ZoomAndPanMoveTheViewBox) {
    write_sample();
    enter();
    auto size = [&] { return state->get_view_box().get_size(); };
    EXPECT_EQ(size(), kxFixedVector2(fx(640), fx(360)));
    EXPECT_EQ(state->get_view_box().get_anchor_point(4), kxFixedVector2());
    tap(SDLK_KP_MINUS);
    tap(SDLK_KP_MINUS);
    EXPECT_EQ(state->get_zoom(), 3);
    tap(SDLK_KP_MINUS);
    EXPECT_EQ(state->get_zoom(), 3);
    EXPECT_EQ(size(), kxFixedVector2(fx(1920), fx(1080)));
    for (int i = 0; i < 5; ++i) tap(SDLK_KP_PLUS);
    EXPECT_EQ(state->get_zoom(), -2);
    EXPECT_EQ(size(), kxFixedVector2(fx(160), fx(90)));
    // a third of the screen (213 x 120) put the centre half a unit off: halves are whole units
    const kxFixedVector2 c = state->get_view_box().get_anchor_point(4);
    EXPECT_EQ(c, kxFixedVector2(kxFixed::from_raw(500), fx(0)));

    // opposite keys cancel; one key pans 3 units a frame while held
    frame({SDLK_KP_7, SDLK_KP_3});
    frame();
    EXPECT_EQ(state->get_view_box().get_anchor_point(4), c);
    frame({SDLK_KP_6}, {SDLK_KP_7, SDLK_KP_3});
    frame();
    EXPECT_EQ(state->get_view_box().get_anchor_point(4), c + kxFixedVector2(fx(6), fx(0)));
    frame({SDLK_KP_5}, {SDLK_KP_6});
    EXPECT_EQ(state->get_view_box().get_anchor_point(4), kxFixedVector2());
}

TEST_F(ObjectEditorStateTest, ClipboardLightingEntriesAndTheKeysOfAKind) {
    write_sample();
    enter();
    kxStaticObjectData* lamp = state->get_current_object();
    const kxFixedCube sound = lamp->sound.bounds;
    // paste before any copy does nothing
    state->set_kind(kxObjectEditorState::KIND_SOUND);
    frame({SDLK_LSHIFT});
    tap(SDLK_v);
    EXPECT_EQ(lamp->sound.bounds, sound);
    EXPECT_FALSE(state->has_clipboard());
    // copied in the activation kind, pasted into the sound
    state->set_kind(kxObjectEditorState::KIND_ACTIVATION);
    tap(SDLK_c);
    state->set_kind(kxObjectEditorState::KIND_SOUND);
    tap(SDLK_v);
    EXPECT_EQ(lamp->sound.bounds, lamp->activation_bounds);
    // with the shift held the axes are not applied
    const kxFixedCube pasted = lamp->sound.bounds;
    tap(SDLK_d);
    EXPECT_EQ(lamp->sound.bounds, pasted);
    frame({}, {SDLK_LSHIFT});
    tap(SDLK_d);
    EXPECT_EQ(lamp->sound.bounds, pasted + kxFixedVector3(fx(1), fx(0), fx(0)));

    // keypad multiply from the last entry gives the first; divide from the first the last
    for (int i = 0; i < 2; ++i) tap(SDLK_KP_MULTIPLY);
    EXPECT_EQ(state->get_lighting_index(), 2);
    tap(SDLK_KP_MULTIPLY);
    EXPECT_EQ(state->get_lighting_index(), 0);
    tap(SDLK_KP_DIVIDE);
    EXPECT_EQ(state->get_lighting_index(), 2);
    tap(SDLK_KP_0);
    EXPECT_FALSE(state->get_overlays());
}

TEST_F(ObjectEditorStateTest, AimingAfterAReloadMapsThePointerByTheNewObject) {
    write_sample();
    enter();
    for (int i = 0; i < 3; ++i) tap(SDLK_RSHIFT);
    ASSERT_EQ(state->get_kind(), kxObjectEditorState::KIND_LIGHT);
    // another catalogue whose first light takes the same pool slot, under a wider main sprite
    write_sample("<area_objects><static id=\"11\" name=\"wide\">"
                 "<body type=\"cube\" sprite=\"halo\" x=\"0\" y=\"32\" z=\"0\" w=\"32\" h=\"32\" d=\"32\"/>"
                 "<light type=\"spot\"><intensity radius=\"100\"/><color r=\"255\" g=\"255\" b=\"255\" a=\"255\"/>"
                 "<bounds type=\"cube\" x=\"4\" y=\"4\" z=\"40\" w=\"8\" h=\"8\" d=\"8\"/><angle inner=\"20\" outer=\"45\"/></light>"
                 "</static></area_objects>");
    enter();
    tap(SDLK_RSHIFT);
    ASSERT_EQ(state->get_kind(), kxObjectEditorState::KIND_LIGHT);
    kxLightData* light = state->get_current_object()->lights[0];
    ASSERT_EQ(state->get_light_window().get_light(), light);

    // Set, then a click straight below the light as the preview shows it: no sideways component
    auto click = [&](const kxVector2& p) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        input.mouse_move(x, y);
        input.mouse_button(true, x, y);
        frame();
        input.mouse_button(false, x, y);
        frame();
    };
    click(centre(state->get_light_window().direction.buttons[0].holder));
    ASSERT_TRUE(state->get_light_window().is_aiming());
    const kxFixedVector3 at = light->bounds.get_anchor_point(4, 2) + state->get_object_view().get_offset();
    const kxFixedBox view = state->get_view_box();
    click(kxVector2((at.x - view.left()).get_float(), (at.y - view.top()).get_float() + 40.0f));
    EXPECT_EQ(light->direction.x, kxFixed::zero);
    EXPECT_TRUE(light->direction.y.is_positive());
}

TEST_F(ObjectEditorStateTest, LightingEntryTintsPlaneAndPartsInTheSameFrameAndBindingsUseCopies) {
    write_sample();
    BaseResources& resources = engine.get_resources();
    const char* shared[] = {"gui_batcher", "point_light_batcher", "spot_light_batcher", "world_batcher", "color_batcher"};
    int layers[5];
    for (int i = 0; i < 5; ++i) layers[i] = resources.find_batcher_data(shared[i])->render_layer;
    enter();
    enter();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(resources.find_batcher_data(shared[i])->render_layer, layers[i]) << shared[i];
    EXPECT_EQ(state->get_plane_view().get_sprite_batcher().get_render_layer(), 0);
    EXPECT_EQ(state->get_plane_view().get_footprint_batcher().get_render_layer(), 6);
    EXPECT_EQ(state->get_object_view().get_part_batcher().get_render_layer(), 10);
    EXPECT_EQ(state->get_object_view().get_spots().get_batcher(3).get_render_layer(), 15);

    frame();
    auto plane_color = [&] { return state->get_plane_view().get_sprite_batcher().get_vertices()[0].color; };
    // light 150, 160, 170: the plane 120 x 150 / 255 ...
    EXPECT_EQ(plane_color(), kxColor(70, 100, 73));
    tap(SDLK_KP_MULTIPLY);
    // sun + ambient saturated: 255, 150, 0
    EXPECT_EQ(plane_color(), kxColor(120, 94, 0));
    kxColor light, shadow;
    state->get_frame_colors(light, shadow);
    EXPECT_EQ(light, kxColor(255, 150, 0));
    EXPECT_EQ(shadow.a, 120);
    // the lamp's post is drawn with the same light (the halo at alpha 40 is the other part)
    bool lit = false;
    const kxDoubleBatcher& parts = state->get_object_view().get_part_batcher();
    for (int i = 0; i < parts.get_count(); ++i) lit = lit || parts.get_vertices()[i].color == kxColor(255, 150, 0);
    EXPECT_TRUE(lit);
    // the lamp's lights glow on the plane
    EXPECT_GT(state->get_plane_view().get_point_batcher().get_count() + state->get_plane_view().get_spots().get_batcher(0).get_count(), 0);
}

TEST_F(ObjectEditorStateTest, EmptyListAndEmptyLightingPackAreHarmless) {
    kxtest::write_file(temp.file("object_editor.xml"), "<object_editor><path name=\"Maps\"/><objects xml_file=\"objs.xml\"/>"
                                                       "<result name=\"out.xml\"/><lighting_pack id=\"0\"/><plane_color/>"
                                                       "<light_window/></object_editor>");
    kxtest::write_file(temp.file("Maps/objs.xml"), "<area_objects/>");
    enter();
    EXPECT_EQ(state->get_object_count(), 0);
    EXPECT_EQ(state->get_current_object(), nullptr);
    EXPECT_EQ(label(state->get_id_label()), "-");
    kxColor light, shadow;
    state->get_frame_colors(light, shadow);
    EXPECT_EQ(light, kxColor::white);
    EXPECT_EQ(shadow, kxColor(0, 0, 0, 255));
    for (int key : {SDLK_RIGHT, SDLK_LEFT, SDLK_DOWN, SDLK_RSHIFT, SDLK_d, SDLK_KP_MULTIPLY, SDLK_KP_DIVIDE}) tap(key);
    frame({SDLK_LSHIFT});
    tap(SDLK_c);
    tap(SDLK_v);
    tap(SDLK_i);
    EXPECT_FALSE(state->has_clipboard());
    EXPECT_EQ(state->get_lighting_index(), 0);
    // the plane alone
    engine.present();
    state->draw();
    ASSERT_EQ(engine.batchers.size(), 1u);
    EXPECT_EQ(engine.batchers[0], &state->get_plane_view().get_sprite_batcher());
}

TEST_F(ObjectEditorStateTest, SaveWritesEveryHeldRecordAndSaysSoOnlyAfterTheWrite) {
    std::string objects = "<area_objects>\n";
    for (int i = 0; i < 600; ++i)
        objects += "<static id=\"" + std::to_string(1000 - i) + "\" name=\"s\"><body type=\"cube\" sprite=\"post\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/></static>\n";
    objects += "<collectable id=\"1\" name=\"apple\"/><pickable id=\"2\" name=\"box\"/></area_objects>\n";
    write_sample(objects);
    enter();
    EXPECT_EQ(state->get_object_count(), 512);
    EXPECT_EQ(state->get_object(511), &state->get_area_objects().statics[511]);
    frame({SDLK_LSHIFT});
    const std::string out = tap(SDLK_s);
    const std::string path = temp.file("Maps/objs_edited.xml");
    EXPECT_EQ(out, "Saved object data as " + path + "\n");
    kxWorldAreaObjects* saved = new kxWorldAreaObjects();
    EXPECT_TRUE(saved->load_xml(path.c_str()));
    EXPECT_EQ(saved->static_count, 512);
    EXPECT_EQ(saved->collectable_count, 1);
    EXPECT_EQ(saved->pickable_count, 1);
    delete saved;
    EXPECT_EQ(kxtest::read_file(temp.file("Maps/objs.xml")), objects);  // never the file read

    // the folders a result name asks for are made
    state->settings.result_name = "edited/out.xml";
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(state->save()); }), "Saved object data as " + temp.file("Maps/edited/out.xml") + "\n");
    // a write that fails (a folder where the file should be) is not reported as saved; a name
    // leaving the data root is refused
    std::filesystem::create_directories(temp.file("Maps/taken.xml"));
    state->settings.result_name = "taken.xml";
    std::string failed = kxtest::capture_stdout([&] { EXPECT_FALSE(state->save()); });
    EXPECT_EQ(failed.find("Saved object data"), std::string::npos);
    EXPECT_NE(failed.find(temp.file("Maps/taken.xml")), std::string::npos) << failed;
    state->settings.result_name = "../../out.xml";
    failed = kxtest::capture_stdout([&] { EXPECT_FALSE(state->save()); });
    EXPECT_EQ(failed, "Refused object data path outside the data root: Maps/../../out.xml\n");
}

TEST_F(ObjectEditorStateTest, ASourceThatWasNotReadIsNeverSavedOverTheResult) {
    struct Case {
        const char* what;
        std::function<void()> spoil;  // what happens to the source before the second enter
    };
    const std::string source = temp.file("Maps/objs.xml");
    const Case cases[] = {
        {"missing", [&] { std::filesystem::remove(source); }},
        {"a folder", [&] {
             std::filesystem::remove(source);
             std::filesystem::create_directories(source);
         }},
        {"empty", [&] { kxtest::write_file(source, ""); }},
        {"no element", [&] { kxtest::write_file(source, "<?xml version=\"1.0\"?>\n<!-- none -->\n"); }},
    };
    const std::string result = temp.file("Maps/objs_edited.xml");
    const std::string kept = "<area_objects><static id=\"1\" name=\"earlier edits\"/></area_objects>\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(source);
        write_sample();
        kxtest::write_file(result, kept);
        // a first enter read the source; the second could not, and keeps what the first read
        enter();
        ASSERT_GT(state->get_object_count(), 0);
        c.spoil();
        enter();
        frame({SDLK_LSHIFT});
        EXPECT_EQ(tap(SDLK_s), "Nothing saved: the objects file " + source + " was not read\n");
        frame({}, {SDLK_LSHIFT});
        EXPECT_EQ(kxtest::read_file(result), kept);
        // and a settings file naming no source at all
        state.reset(new kxObjectEditorState());
        kxtest::capture_stdout([&] { state->init(nullptr); });
        std::filesystem::remove(temp.file("object_editor.xml"));
        enter();
        state->settings.result_name = "objs_edited.xml";
        state->settings.path_name = "Maps";
        const std::string out = kxtest::capture_stdout([&] { EXPECT_FALSE(state->save()); });
        EXPECT_EQ(out.rfind("Nothing saved: the objects file ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(kxtest::read_file(result), kept);
    }
    // once the source reads again, saving works; the earlier result is kept aside
    write_sample();
    enter();
    const std::string aside = temp.file("Maps/objs_edited.1.xml");
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(state->save()); }),
              "Kept the earlier " + result + " as " + aside + "\nSaved object data as " + result + "\n");
    EXPECT_NE(kxtest::read_file(result), kept);
    EXPECT_EQ(kxtest::read_file(aside), kept);
}

TEST_F(ObjectEditorStateTest, ASourceWithoutObjectsIsNeverSavedOverAResult) {
    const std::string source = temp.file("Maps/objs.xml");
    const std::string result = temp.file("Maps/objs_edited.xml");
    const std::string kept = "<area_objects><static id=\"1\" name=\"earlier edits\"/></area_objects>\n";
    const std::string sources[] = {
        "<area_objects/>",
        "<foo/>",
        object_atlas,  // the atlas named where the objects belong
        "<area_objects><statics id=\"1\"/><Static id=\"2\"/><collectible id=\"3\"/></area_objects>",
    };
    for (const std::string& text : sources) {
        SCOPED_TRACE(text);
        write_sample(text);
        kxtest::write_file(result, kept);
        enter();
        EXPECT_EQ(state->get_object_count(), 0);
        frame({SDLK_LSHIFT});
        EXPECT_EQ(tap(SDLK_s), "Nothing saved: the objects file " + source + " holds no objects; " + result +
                                   " is left as it was\n");
        frame({}, {SDLK_LSHIFT});
        EXPECT_EQ(kxtest::read_file(result), kept);
    }
    // with no result there is nothing to lose
    std::filesystem::remove(result);
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(state->save()); }), "Saved object data as " + result + "\n");
}

TEST_F(ObjectEditorStateTest, ALaterRunKeepsWhatAnEarlierRunSavedAside) {
    write_sample();
    const std::string result = temp.file("Maps/objs_edited.xml");
    const std::string aside[] = {temp.file("Maps/objs_edited.1.xml"), temp.file("Maps/objs_edited.2.xml"),
                                 temp.file("Maps/objs_edited.3.xml")};
    // A run of the editor: the lamp's first part moved by dx before each save.
    auto run = [&](std::initializer_list<int> moves) {
        state.reset(new kxObjectEditorState());
        kxtest::capture_stdout([&] { state->init(nullptr); });
        enter();
        std::string out;
        for (int dx : moves) {
            state->get_current_object()->bodies[0].bounds.move(kxFixedVector3(fx(dx), fx(0), fx(0)));
            out += kxtest::capture_stdout([&] { state->save(); });
        }
        return out;
    };
    const std::string saved = "Saved object data as " + result + "\n";
    // two saves of one run: the second replaces the first
    EXPECT_EQ(run({4, 1}), saved + saved);
    const std::string first = kxtest::read_file(result);
    // the next run's edits go to the result, the earlier result aside
    EXPECT_EQ(run({7}), "Kept the earlier " + result + " as " + aside[0] + "\n" + saved);
    EXPECT_EQ(kxtest::read_file(aside[0]), first);
    const std::string second = kxtest::read_file(result);
    EXPECT_NE(second, first);
    // a name taken is passed over; a save that writes what is there keeps nothing aside
    kxtest::write_file(aside[1], "mine");
    EXPECT_EQ(run({0}), "Kept the earlier " + result + " as " + aside[2] + "\n" + saved);
    EXPECT_EQ(kxtest::read_file(aside[2]), second);
    EXPECT_EQ(run({0}), saved);
    EXPECT_EQ(kxtest::read_file(aside[0]), first);
    EXPECT_EQ(kxtest::read_file(aside[1]), "mine");
    // the earlier result and the new one are written together: when either can't be (a folder
    // where its temporary file goes), nothing is saved, and the line names the one that failed
    const std::string fourth = temp.file("Maps/objs_edited.4.xml");
    const std::string third = kxtest::read_file(result);
    for (const std::string& failing : {fourth, result}) {
        SCOPED_TRACE(failing);
        std::filesystem::create_directories(failing + ".tmp");
        EXPECT_EQ(run({3}), "Nothing saved: can't write " + failing + "; " + result + " is left as it was\n");
        EXPECT_EQ(kxtest::read_file(result), third);
        EXPECT_FALSE(std::filesystem::exists(fourth));
        std::filesystem::remove(failing + ".tmp");
    }
}

// A run killed inside its save, before the rename, leaves its newest edits in the result's
// temporary file: the next run's save keeps that file beside the result as ".unsaved", with a
// line, before it writes (an earlier result is kept aside as ever).
TEST_F(ObjectEditorStateTest, ASaveThatDidNotFinishIsKeptByTheNextRun) {
    write_sample();
    const std::string result = temp.file("Maps/objs_edited.xml"), aside = temp.file("Maps/objs_edited.1.xml");
    const std::string temporary = result + ".tmp", unsaved = result + ".unsaved";
    const std::string killed = "<area_objects><static id=\"5\" name=\"the killed run's edits\"/></area_objects>\n";
    const std::string earlier = "<area_objects><static id=\"5\" name=\"saved before\"/></area_objects>\n";
    for (const bool had_result : {false, true}) {
        SCOPED_TRACE(had_result ? "an earlier result" : "no result yet");
        for (const std::string& f : {result, aside, unsaved}) std::filesystem::remove(f);
        if (had_result) {
            ASSERT_TRUE(kxtest::write_file(result, earlier));
        }
        ASSERT_TRUE(kxtest::write_file(temporary, killed));
        state.reset(new kxObjectEditorState());
        kxtest::capture_stdout([&] { state->init(nullptr); });
        enter();
        frame({SDLK_LSHIFT});
        EXPECT_EQ(tap(SDLK_s), "Kept " + temporary + ", left by a save that did not finish, as " + unsaved + "\n" +
                                   (had_result ? "Kept the earlier " + result + " as " + aside + "\n" : "") +
                                   "Saved object data as " + result + "\n");
        frame({}, {SDLK_LSHIFT});
        EXPECT_EQ(kxtest::read_file(unsaved), killed);
        EXPECT_FALSE(std::filesystem::exists(temporary));
        if (had_result) {
            EXPECT_EQ(kxtest::read_file(aside), earlier);
        }
    }
}

TEST_F(ObjectEditorStateTest, SavingAFileTheEditorWroteGivesTheSameBytes) {
    // the sample's objects, and this file's lamp with lights aimed the way the mouse leaves them;
    // the first save follows an edit, the two after it open what the one before wrote
    std::string aimed = sample_objects;
    const std::string spot_direction = "<direction x=\"0\" y=\"0\" z=\"1\"/>";
    aimed.replace(aimed.find(spot_direction), spot_direction.size(), "<direction x=\"0.577\" y=\"-0.577\" z=\"0.578\"/>");
    const std::string sample = kxtest::read_file(kxtest::source_dir() + "/Data/Maps/town_objects.xml");
    ASSERT_FALSE(sample.empty());
    for (const std::string& objects : {sample, std::string(sample_objects), aimed}) {
        write_sample(objects);
        std::string saves[3];
        for (std::string& saved : saves) {
            enter();
            if (&saved == &saves[0]) {
                // edits before the first save: angles off whole degrees, as the sliders leave
                // them, and a direction aimed a little off unit length
                kxLightData* light = state->get_current_object()->lights[0];
                ASSERT_NE(light, nullptr);
                light->inner = kxFixed::from_raw(20123);
                light->outer = kxFixed::from_raw(44987);
                light->direction = kxFixedVector3(kxFixed::from_raw(170), kxFixed::from_raw(0), kxFixed::from_raw(-984));
            }
            frame({SDLK_LSHIFT});
            ASSERT_NE(tap(SDLK_s).find("Saved object data as "), std::string::npos);
            frame({}, {SDLK_LSHIFT});
            saved = kxtest::read_file(temp.file("Maps/objs_edited.xml"));
            // the next round opens what this one wrote
            kxtest::write_file(temp.file("Maps/objs.xml"), saved);
        }
        EXPECT_EQ(saves[1], saves[0]);
        EXPECT_EQ(saves[2], saves[0]);
    }
}

TEST_F(ObjectEditorStateTest, SettingsFileAndItsMissingNodes) {
    // no file: every setting stays
    state->settings.result_name = "kept.xml";
    EXPECT_FALSE(state->load_settings());
    EXPECT_EQ(std::string(state->settings.result_name.get_chars()), "kept.xml");

    struct Case {
        const char* node;
        std::function<bool(kxObjectEditorState&)> at_default;
    };
    const Case cases[] = {
        {"path", [](kxObjectEditorState& s) { return s.settings.path_name.is_empty(); }},
        {"objects", [](kxObjectEditorState& s) { return s.settings.objects_file.is_empty() && s.settings.texture_name.is_empty() && s.settings.sprite_name.is_empty(); }},
        {"result", [](kxObjectEditorState& s) { return s.settings.result_name.is_empty(); }},
        {"lighting_pack", [](kxObjectEditorState& s) { return s.settings.lighting_pack.entry_count == 0; }},
        {"plane_color", [](kxObjectEditorState& s) { return s.settings.plane_color == kxColor(255, 255, 255, 255); }},
        {"light_window", [](kxObjectEditorState& s) { return s.settings.light_window_style.text_width == 0 && s.settings.light_window_style.bar_sprite.is_empty(); }},
    };
    for (const Case& c : cases) {
        std::string text = settings_text();
        const size_t from = text.find(std::string("<") + c.node);
        const size_t close = text.find(std::string("</") + c.node + ">", from);
        const size_t to = close != std::string::npos ? close + strlen(c.node) + 3 : text.find("/>", from) + 2;
        text.erase(from, to - from);
        kxtest::write_file(temp.file("object_editor.xml"), text);
        const std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(state->load_settings()); });
        EXPECT_EQ(out, std::string("Object editor settings lack the element ") + c.node + "\n") << c.node;
        EXPECT_TRUE(c.at_default(*state)) << c.node;
    }

    // a panel style without its size builds rows of width 0
    std::string text = settings_text();
    const size_t from = text.find("<size");
    text.erase(from, text.find("/>", from) + 2 - from);
    write_sample();
    kxtest::write_file(temp.file("object_editor.xml"), text);
    const std::string out = enter();
    EXPECT_NE(out.find("Object editor settings lack the element size\n"), std::string::npos) << out;
    EXPECT_EQ(state->get_light_window().get_slots().get_frame().get_size(), kxVector2(0.0f, 0.0f));
    state->set_kind(kxObjectEditorState::KIND_LIGHT);
    frame();
}

// The settings' lighting pack is read by the game's own pack reader, each number once: one line
// for each that it cannot use, naming the file and the text. The editor shows this one pack and
// never looks it up, so an id or a time it cannot use takes the nearest usable value.
TEST_F(ObjectEditorStateTest, ALightingPackOfBadNumbersNamesEachOnce) {
    const std::string entry = "<ambient_color/><sun_color/><shadow_color/>";
    std::string text = settings_text();
    const size_t from = text.find("<lighting_pack");
    const size_t to = text.find("</lighting_pack>") + strlen("</lighting_pack>");
    text.replace(from, to - from,
                 "<lighting_pack id=\"4294967296\" name=\"bad\"><lighting time=\"abc\">" + entry +
                     "</lighting><lighting time=\"10\">" + entry + "</lighting><lighting time=\"12abc\">" + entry +
                     "</lighting><lighting time=\"1\"><ambient_color r=\"12abc\" g=\"1\" b=\"2\" a=\"3\"/>"
                     "<sun_color g=\"300\"/><shadow_color b=\" 7 \"/></lighting></lighting_pack>");
    const std::string path = temp.file("object_editor.xml");
    kxtest::write_file(path, text);
    const std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(state->load_settings()); });
    // the id as written is no use for finding the pack: every line names its place instead
    const std::string at = "ERROR " + path + ": lighting_pack #1 ";
    EXPECT_EQ(out, at + "id 4294967296 lies outside 0 to 2147483647, 2147483647 used\n" +
                       at + "lighting #1 time \"abc\" is not a whole number, 0 used\n" +
                       at + "lighting #2 time 10 lies outside 0 to 9, 9 used\n" +
                       at + "lighting #3 time \"12abc\" is not a whole number, 0 used\n" +
                       at + "lighting #4 ambient_color r \"12abc\" is not a whole number, 255 used\n" +
                       at + "lighting #4 sun_color g 300 lies outside 0 to 255, 255 used\n");
    const kxLightingPack& pack = state->settings.lighting_pack;
    EXPECT_EQ(pack.id, 2147483647);
    ASSERT_EQ(pack.entry_count, 4);
    const int times[] = {0, 9, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pack.entries[i].time, times[i]) << i;
    EXPECT_EQ(pack.entries[3].ambient, kxColor(255, 1, 2, 3));
    EXPECT_EQ(pack.entries[3].sun, kxColor(255, 255, 255, 255));
    EXPECT_EQ(pack.entries[3].shadow, kxColor(255, 255, 7, 255));
}

TEST_F(ObjectEditorStateTest, SampleSettingsReadWhole) {
    const std::string sample = kxtest::source_dir() + "/Data/object_editor.xml";
    // Data/ ships with the repository: a missing sample is a fault, not a reason to skip
    ASSERT_TRUE(std::filesystem::is_regular_file(sample)) << sample;
    std::filesystem::copy_file(sample, temp.file("object_editor.xml"));
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_TRUE(state->load_settings()); }), "");
    EXPECT_EQ(std::string(state->settings.path_name.get_chars()), "Maps");
    EXPECT_EQ(std::string(state->settings.result_name.get_chars()), "town_objects_edited.xml");
    EXPECT_EQ(state->settings.lighting_pack.entry_count, 3);
    EXPECT_EQ(state->settings.plane_color, kxColor(120, 160, 110));
    const kxObjectEditorLightWindowStyle& s = state->settings.light_window_style;
    EXPECT_EQ(s.text_width + s.number_width + s.slider_width, 484);  // the rows fit the editors' font
    EXPECT_EQ(std::string(s.pressed_handle_sprite.get_chars()), "slider_handle_on");
    EXPECT_EQ(s.radius_exp, fx(2));
}

TEST(ObjectEditorSettingsFuzz, EntryHoldsOnTheSeedsAndAnEmptyFile) {
    kxtest::replay_fuzz_corpus("object_editor_settings_fuzz", kxfuzz::object_editor_settings_entry);
    kxtest::capture_stdout([] { EXPECT_EQ(kxfuzz::object_editor_settings_entry(reinterpret_cast<const uint8_t*>(""), 0), 0); });
    kxXmlDocument::set_parse_error_handler(nullptr);
}

TEST_F(ObjectEditorStateTest, TheManagerOpensInTheObjectEditorAndEscEndsTheRun) {
    write_sample();
    kxtest::write_file(temp.file("resources.xml"), "<resources><programs><program name=\"basic\"/></programs></resources>");
    std::unique_ptr<kxGameStateManager> manager(new kxGameStateManager());
    kxObjectEditorState* editor = manager->get_object_editor_state();
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->get_name(), "object_editor_state");
    bool opened = false;
    kxtest::capture_stdout([&] { opened = manager->open(&engine, editor); });
    ASSERT_TRUE(opened);
    kxtest::capture_stdout([&] {
        engine.poll_events();
        manager->update_states();
    });
    ASSERT_EQ(manager->get_active_count(), 1);
    EXPECT_EQ(manager->get_active_state(0), editor);
    EXPECT_EQ(editor->get_object_count(), 6);
    input.key_down(SDLK_ESCAPE);
    kxtest::capture_stdout([&] {
        engine.poll_events();
        manager->update_states();
    });
    EXPECT_FALSE(engine.is_running());
}
