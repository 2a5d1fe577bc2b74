/*
 * Checks loading, writing and binary serialization of static-object kinds and their parts. Bodies,
 * projections and whole kinds are read from XML text, written back to a new document or to bytes,
 * and read again. The results are then compared field by field. Overlays are stored in a
 * kxStaticObjectDataPools object that every body and kind load or serialize call takes. Several
 * tests feed cut or altered bytes to serialize and expect false, and the kind test expects
 * out-of-range activation corners to be clamped with a printed message.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/kxXmlDocument.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "world/kxStaticObjectData.h"

namespace {

// Returns the document's root element itself, so the tested element's own attributes are read from
// the returned node.
kxXmlNode parse(kxXmlDocument& doc, const std::string& text) {
    doc.read_text(text.data(), text.size());
    return doc.get_root();
}

TEST(StaticObjectBody, TypeAndCollisionDefaultsAndFlags) {
    // Rows list the attributes added to a body with sprite s. The raw 1 and 0 in the later rows
    // are TYPE_CUBE and the type given when type is absent, as the first and fourth rows show.
    struct Case {
        const char* attributes;
        int type;
        bool collision;
        int shadow;
        int light;
    } cases[] = {
        {"type=\"cube\"", kxStaticObjectBodyData::TYPE_CUBE, false, -1, -1},
        {"type=\"cylinder\"", kxStaticObjectBodyData::TYPE_CYLINDER, true, -1, -1},
        {"type=\"isometric\"", kxStaticObjectBodyData::TYPE_ISOMETRIC, true, -1, -1},
        {"", kxStaticObjectBodyData::TYPE_ISOMETRIC, true, -1, -1},
        {"type=\"cube\" collision=\"true\" shadow=\"show\" light=\"no\"", 1, true, 1, 0},
        {"collision=\"on\" shadow=\"hide\" light=\"absorb\"", 0, false, 0, -1},
        {"collision=\"yes\" shadow=\"yes\" light=\"show\"", 0, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A fresh pool per row keeps rows independent.
        auto pools = std::make_unique<kxStaticObjectDataPools>();
        kxXmlDocument doc;
        kxStaticObjectBodyData body;
        body.load_xml(parse(doc, std::string("<body sprite=\"s\" ") + c.attributes + "/>"), *pools);
        // A cube defaults to no collision while the other types collide, and an unset shadow or
        // light stays -1. Collision accepts "true" and "yes" but not "on". Shadow reads "show" and
        // "yes" as 1 and "hide" as 0. Light reads "show" as 1, "no" as 0 and leaves "absorb" at
        // -1.
        EXPECT_EQ(body.type, c.type);
        EXPECT_EQ(body.collision, c.collision);
        EXPECT_EQ(body.shadow, c.shadow);
        EXPECT_EQ(body.light, c.light);
    }
}

TEST(StaticObjectBody, WrittenFormLosesWhatItShould) {
    auto pools = std::make_unique<kxStaticObjectDataPools>();
    // Rows give, for each body, the shadow and light strings expected after save_xml, and whether
    // particle is written. The cube rows write no shadow, an unset light is written as "hide", and
    // a cube without a sprite drops its particle.
    struct Case {
        const char* body;
        const char* shadow;  // null: not written
        const char* light;
        bool particle_written;
    } cases[] = {
        {"<body type=\"isometric\" sprite=\"a\" x=\"0\" y=\"0\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/>", "absorb", "hide", false},
        {"<body type=\"cube\" sprite=\"a\" particle=\"3\" x=\"0\" y=\"0\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/>", nullptr, "hide", true},
        {"<body type=\"cube\" collision=\"true\" particle=\"3\" light=\"show\"/>", nullptr, "show", false},
        {"<body type=\"cylinder\" shadow=\"hide\"/>", "hide", "hide", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        kxXmlDocument doc;
        kxStaticObjectBodyData body;
        body.load_xml(parse(doc, c.body), *pools);
        kxXmlDocument out;
        kxXmlNode n = out.create("body");
        body.save_xml(n);
        EXPECT_EQ(n.has_attribute("shadow"), c.shadow != nullptr);
        if (c.shadow) {
            EXPECT_STREQ(n.get_string("shadow"), c.shadow);
        }
        EXPECT_STREQ(n.get_string("light"), c.light);
        EXPECT_EQ(n.has_attribute("particle"), c.particle_written);
        kxStaticObjectBodyData back;
        back.load_xml(n, *pools);
        // Reading the written form back must keep bounds, type and collision.
        EXPECT_EQ(back.bounds, body.bounds);
        EXPECT_EQ(back.type, body.type);
        EXPECT_EQ(back.collision, body.collision);
        // a default light (-1) comes back hidden
        EXPECT_EQ(back.light, body.light == 1 ? 1 : 0);
    }
}

TEST(StaticObjectBody, OverlaysBinaryFormAndBadCounts) {
    auto pools = std::make_unique<kxStaticObjectDataPools>();
    kxXmlDocument doc;
    // Sets o_t and one colour channel, plus five overlays for a body that holds four.
    std::string text = "<body type=\"cube\" sprite=\"door\" o_t=\"2\"><color r=\"10\"/>";
    for (int i = 0; i < 5; ++i) text += "<overlay sprite=\"o" + std::to_string(i) + "\" reflective=\"true\"/>";
    text += "</body>";
    kxStaticObjectBodyData body;
    body.load_xml(parse(doc, text), *pools);
    EXPECT_EQ(body.overlay_count, 4);  // the fifth goes into the pool unlinked
    EXPECT_EQ(pools->overlays.get_count(), 5);
    EXPECT_EQ(body.color.r, 10);
    // Colour channels left out default to 255.
    EXPECT_EQ(body.color.g, 255);
    EXPECT_TRUE(body.overlays[3]->reflective);

    const std::string bytes = kxtest::written_by([&](kxBinaryFile& f) { EXPECT_TRUE(body.serialize(f, *pools)); });
    // Pools are emptied before reading, so the read body's overlays come only from the bytes.
    pools->clear();
    kxStaticObjectBodyData back;
    EXPECT_TRUE(kxtest::read_whole(bytes, [&](kxBinaryFile& f) { EXPECT_TRUE(back.serialize(f, *pools)); }));
    EXPECT_EQ(back.sprite, "door");
    EXPECT_EQ(back.o_t, 2);
    EXPECT_EQ(back.overlay_count, 4);
    EXPECT_EQ(back.overlays[2]->sprite, "o2");

    // an overlay count past the bytes left, and a cut file: refused without a crash
    const size_t count_at = bytes.size() - 4 * (4 + 2 + 3 + 4) - 4;
    std::string huge = bytes;
    huge[count_at + 3] = 0x7f;
    // The second bad input is the body without its last 5 bytes.
    for (const std::string& bad : {huge, bytes.substr(0, bytes.size() - 5)}) {
        kxStaticObjectBodyData b;
        kxtest::read_whole(bad, [&](kxBinaryFile& f) { EXPECT_FALSE(b.serialize(f, *pools)); });
        // Even on a refused read the count must stay within overlay_capacity.
        EXPECT_LE(b.overlay_count, kxStaticObjectBodyData::overlay_capacity);
    }
}

// A shadow keeps its colour only in memory: saved as shadow_projection and read back, its red is
// 255, while a light projection keeps green 5 and its light flag.
TEST(StaticObjectProjection, ShadowsLoseTheirColour) {
    kxXmlDocument doc;
    kxXmlNode root = parse(doc,
                           "<k><shadow sprite=\"s\"><color r=\"1\" g=\"2\" b=\"3\"/></shadow>"
                           "<light_projection sprite=\"l\"><color r=\"4\" g=\"5\" b=\"6\"/></light_projection></k>");
    kxStaticObjectProjectionData shadow, light;
    shadow.load_xml(root.get_child("shadow"));
    light.load_xml(root.get_child("light_projection"));
    // The element name sets the light flag: shadow gives false, light_projection true.
    EXPECT_FALSE(shadow.light);
    EXPECT_EQ(shadow.color.r, 1);
    EXPECT_TRUE(light.light);
    kxXmlDocument out;
    kxXmlNode k = out.create("k");
    shadow.save_xml(k);
    light.save_xml(k);
    kxStaticObjectProjectionData s2, l2;
    s2.load_xml(k.get_child("shadow_projection"));
    l2.load_xml(k.get_child("light_projection"));
    EXPECT_EQ(s2.color.r, 255);
    EXPECT_EQ(l2.color.g, 5);
    EXPECT_TRUE(l2.light);
}

}  // namespace

namespace {

// One kind with a body, a shadow projection, a point light, cylinder activation bounds, animation
// 3 and a sound, reused by the test below.
const char lamp[] =
    "<static id=\"1\" name=\"lamp\">"
    "<body type=\"isometric\" sprite=\"lamp\" x=\"0\" y=\"0\" z=\"-48\" w=\"16\" h=\"16\" d=\"48\"/>"
    "<shadow_projection sprite=\"shadow\"/>"
    "<light type=\"point\"><intensity radius=\"200\"/><color r=\"255\" g=\"220\" b=\"160\" a=\"255\"/>"
    "<bounds type=\"cube\" x=\"-4\" y=\"4\" z=\"-60\" w=\"8\" h=\"8\" d=\"8\"/><angle inner=\"0\" outer=\"0\"/></light>"
    "<activation_bounds type=\"cylinder\" x=\"-8\" y=\"8\" z=\"0\" w=\"16\" h=\"16\" d=\"16\"/>"
    "<animation id=\"3\"><frame name=\"a\"/></animation>"
    "<sound name=\"hum\" max_dist=\"100\"/>"
    "</static>";

TEST(StaticObjectData, KindReadWrittenAndCachedAlike) {
    auto pools = std::make_unique<kxStaticObjectDataPools>();
    kxXmlDocument doc;
    auto kind = std::make_unique<kxStaticObjectData>();
    kind->load_xml(parse(doc, lamp), *pools);
    EXPECT_EQ(kind->id_name.id, 1);
    EXPECT_EQ(kind->body_count, 1);
    EXPECT_EQ(kind->projection_count, 1);
    EXPECT_EQ(kind->light_count, 1);
    EXPECT_EQ(kind->activation, kxStaticObjectData::ACTIVATION_CUBE);  // "cylinder" reads as a cube
    // find_animation looks up by the animation's id attribute and returns null for an id not
    // present.
    ASSERT_NE(kind->find_animation(3), nullptr);
    EXPECT_EQ(kind->find_animation(4), nullptr);
    EXPECT_TRUE(kind->sound.has_name());

    kxXmlDocument out;
    kxXmlNode n = out.create("static");
    kind->save_xml(n);
    auto again = std::make_unique<kxStaticObjectData>();
    again->load_xml(n, *pools);
    EXPECT_EQ(again->bodies[0].bounds, kind->bodies[0].bounds);
    EXPECT_EQ(again->activation_bounds, kind->activation_bounds);
    EXPECT_EQ(again->lights[0]->radius, kind->lights[0]->radius);

    // The binary copy is read into separate pools, so nothing it reads can come from the pools the
    // original was loaded into.
    auto fresh_pools = std::make_unique<kxStaticObjectDataPools>();
    auto read = std::make_unique<kxStaticObjectData>();
    const std::string bytes = kxtest::round_trip_by([&](kxBinaryFile& f) { EXPECT_TRUE(kind->serialize(f, *pools)); },
                                                    [&](kxBinaryFile& f) { EXPECT_TRUE(read->serialize(f, *fresh_pools)); });
    EXPECT_EQ(read->id_name.name, "lamp");
    EXPECT_EQ(read->bodies[0].sprite, "lamp");
    EXPECT_EQ(read->projections[0].sprite, "shadow");
    EXPECT_EQ(read->lights[0]->color.g, 220);
    EXPECT_EQ(read->sound.name, "hum");
    EXPECT_NE(read->find_animation(3), nullptr);

    // the activation cube's corners are held as they are read, also when the file stops right
    // after them
    kind->activation_bounds.top_left.x = kxFixed::from_int(2000);
    const std::string far = kxtest::written_by([&](kxBinaryFile& f) { EXPECT_TRUE(kind->serialize(f, *pools)); });
    const size_t cube_end = 4 + 4 + 4 + 4 + 24;  // id, name "lamp", activation, cube
    // The second input ends at byte 40, right after the cube, and the clamp and message must still
    // happen there.
    for (const std::string& cut : {far, far.substr(0, cube_end)}) {
        SCOPED_TRACE(cut.size());
        auto back = std::make_unique<kxStaticObjectData>();
        const std::string out = kxtest::capture_stdout(
            [&] { kxtest::read_whole(cut, [&](kxBinaryFile& f) { back->serialize(f, *fresh_pools); }); });
        EXPECT_NE(out.find("object 1 activation x 2000 lies outside -512 to 512, 512 used\n"), std::string::npos) << out;
        EXPECT_EQ(back->activation_bounds.top_left.x, kxFixed::from_int(512));
    }

    // cut anywhere: refused, no crash
    for (size_t cut : {size_t(3), size_t(40), bytes.size() / 2, bytes.size() - 1}) {
        auto broken = std::make_unique<kxStaticObjectData>();
        kxtest::read_whole(bytes.substr(0, cut),
                           [&](kxBinaryFile& f) { EXPECT_FALSE(broken->serialize(f, *fresh_pools)) << cut; });
    }
}

}  // namespace
