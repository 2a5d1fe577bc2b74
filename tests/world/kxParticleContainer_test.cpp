/*
 * Tests for particle emitters and the particle container. The emitter tests need no world: they
 * check how a kind is chosen by cumulative odds, where points fall in their bounds, and that
 * fields survive XML and binary forms. The Particles fixture builds a tile world with gravity and
 * a floor, defines two kinds and hands both to a fresh container. Its tests spawn particles, step
 * them with the container's update and check fade timing, landing, water, a full body pool, and
 * draw and shadow placement. Several tests also check that every dynamic body goes back to the
 * world once its particle is released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionShadowCaster.h"
#include "collision/kxCollisionWorld.h"
#include "foundation/kxFixedCylinder.h"
#include "foundation/kxXmlDocument.h"
#include "render/kxSpriteData.h"
#include "support/kxFixedShorthands.h"
#include "support/kxRecordRoundTrip.h"
#include "support/kxTestUtil.h"
#include "support/kxTileWorld.h"
#include "world/kxParticleContainer.h"
#include "world/kxParticleData.h"
#include "world/kxStaticObjectData.h"

using namespace kxtest::fixed;

namespace {

// Reads the text into the caller's document and returns its root. The document stays with the
// caller, which keeps it alive while the node is in use.
kxXmlNode parse(kxXmlDocument& doc, const std::string& text) {
    doc.read_text(text.data(), text.size());
    return doc.get_root();
}

// Each test gets a fresh world, kind table and container from SetUp. Tests that add water record
// the volume in pool so it can be removed again.
class Particles : public testing::Test {
protected:
    void SetUp() override {
        // The world starts with gravity 1 and a floor built from kxPair(4, 4). Tests that need a
        // floating particle set gravity back to zero.
        kxtest::make_tile_world(bases, world);
        world->gravity = fx(1);
        world->container.create_floor(kxPair(4, 4));
        // Both kinds have a 4-unit body and the same physics values; only their ids (7 and 8) and
        // liquify differ. Spawn ids in the tests therefore pick kinds[0] with 7 and kinds[1] with
        // 8.
        for (int i = 0; i < 2; ++i) {
            kinds[i].id_name.id = 7 + i;
            kinds[i].body_w = kinds[i].body_h = kinds[i].body_d = fx(4);
            kinds[i].mass = fx(1);
            kinds[i].density = raw(500);
            kinds[i].drag = raw(900);
            kinds[i].friction = raw(900);
        }
        kinds[1].liquify = true;
        // The container gets the world before its kinds. The count 2 matches the kinds array,
        // which stays owned by the fixture.
        container.reset(new kxParticleContainer);
        container->set_world(world.get());
        container->set_kinds(kinds, 2);
    }
    // Each test spawns one particle at a time or releases all between cases, so the first particle
    // is the one under test.
    kxWorldParticle* only() { return container->get_particles().get_first(); }
    void water() {
        // Adds volume 1, whose cube (48, 48, -96)-(96, 96, 0) contains the spawn point (60, 60,
        // -20) used by the water cases.
        pool = world->container.add_volume(1, kxFixedCube(kxFixedVector3(48, 48, -96), kxFixedVector3(96, 96, 0)), fx(1),
                                    raw(900));
    }

    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionWorld> world;
    kxParticleData kinds[2];
    std::unique_ptr<kxParticleContainer> container;
    kxCollisionVolume* pool = nullptr;
};

// Odds add up in order. Type 3 covers values up to 200 and type 9 covers values above 200 up to
// 500; anything past 500, like 900, falls back to the first type. The boundary cases 200 and 500
// show that each range includes its upper end.
TEST(ParticleEmitter, PickTypeRunsTheOddsAndFallsBackToTheFirst) {
    kxParticleEmitterData e;
    e.types[0] = {3, raw(200)};
    e.types[1] = {9, raw(300)};
    e.type_count = 2;
    const struct {
        int r;
        int type;
    } cases[] = {{250, 9}, {900, 3}, {100, 3}, {200, 3}, {500, 9}, {0, 3}};
    for (const auto& c : cases) EXPECT_EQ(e.pick_type_at(raw(c.r)), c.type) << c.r;
}

// Frequency 1 emits on every call, so all 200 calls emit. Frequency 4 is held to a band around one
// in four, roughly 50 of 200. Zero and negative frequencies must never emit and must not divide by
// zero.
TEST_F(Particles, EmissionChanceFollowsTheFrequencyAndNeverDividesByZero) {
    const struct {
        int frequency;
        int low, high;  // emitted of 200 calls
    } cases[] = {{1, 200, 200}, {4, 30, 75}, {0, 0, 0}, {-3, 0, 0}};
    // Without gravity the particles do not fall, so count changes come only from emission.
    world->gravity = kxFixed::zero;
    for (const auto& c : cases) {
        kxParticleEmitterData e;
        e.reset();
        e.bounds_type = kxParticleEmitterData::BOUNDS_CUBE;
        e.bounds = kxFixedCube(kxFixedVector3(0, 0, 0), kxFixedVector3(8, 8, 8));
        e.types[0] = {7, fx(1)};
        e.type_count = 1;
        e.frequency = c.frequency;
        // Each case gets a newly seeded generator, so the emitted counts stay the same from run to
        // run.
        kxRandom rng(11);
        int emitted = 0;
        for (int i = 0; i < 200; ++i) {
            const int before = container->get_count();
            e.emit(kxFixedVector3(40, 40, -200), rng, *container);
            const int made = container->get_count() - before;
            EXPECT_LE(made, 1);
            emitted += made;
            // Releasing everything past 200 keeps the container from filling up; it does not
            // change the per-call count being measured.
            if (container->get_count() > 200) container->release_all();
        }
        EXPECT_GE(emitted, c.low) << c.frequency;
        EXPECT_LE(emitted, c.high) << c.frequency;
        container->release_all();
    }
    // After all cases are released, no dynamic body may still be held by a particle.
    EXPECT_EQ(world->dynamic_bodies.get_count(), 0);
}

// For each bounds type, with and without use_border, 50 points are drawn. z must always stay
// within the cube's depth. Cube points must lie inside in x and y, and border cube points must lie
// on one of the four side edges. Cylinder points without border must lie in the ellipse or on a
// top or bottom face. Isometric points are checked in z only.
TEST(ParticleEmitter, PointsLieInsideOrOnTheBorderOfTheirBounds) {
    const kxFixedCube b(kxFixedVector3(10, 20, -30), kxFixedVector3(50, 40, 0));
    kxRandom rng(3);
    for (int type : {kxParticleEmitterData::BOUNDS_CUBE, kxParticleEmitterData::BOUNDS_ISOMETRIC,
                     kxParticleEmitterData::BOUNDS_CYLINDER}) {
        for (bool border : {false, true}) {
            kxParticleEmitterData e;
            e.bounds_type = type;
            e.use_border = border;
            for (int i = 0; i < 50; ++i) {
                const kxFixedVector3 p = e.pick_point(b, rng);
                SCOPED_TRACE(testing::Message() << type << " " << border << " " << p.x.value << " " << p.y.value);
                EXPECT_TRUE(b.contains_on_axis(2, p.z));
                if (type == kxParticleEmitterData::BOUNDS_CUBE) {
                    EXPECT_TRUE(b.contains_on_axis(0, p.x) && b.contains_on_axis(1, p.y));
                    if (border) {
                        EXPECT_TRUE(p.x == b.top_left.x || p.x == b.bottom_right.x || p.y == b.top_left.y ||
                                    p.y == b.bottom_right.y);
                    }
                } else if (!border && type == kxParticleEmitterData::BOUNDS_CYLINDER) {
                    EXPECT_TRUE(b.get_cylinder().ellipse.contains_point(p.get_xy()) ||
                                p.z == b.top_left.z || p.z == b.bottom_right.z);
                }
            }
        }
    }
}

TEST(ParticleEmitter, XmlAndBinaryFormsKeepEveryField) {
    std::string xml =
        "<particle_emitter><stats allow_flip=\"true\" use_border=\"true\" frequency=\"5\"/>"
        "<bounds type=\"cylinder\" x=\"1\" y=\"2\" z=\"-3\" w=\"4\" h=\"5\" d=\"6\"/>"
        "<velocity min=\"0.5\" max=\"1.5\"/>"
        "<direction outside=\"true\"><min x=\"-1\" y=\"-1\" z=\"-2\"/><max x=\"1\" y=\"1\" z=\"-1\"/></direction><types>";
    // Nine particle entries are written, one more than the type table keeps, so the ninth must be
    // dropped on load.
    for (int i = 0; i < 9; ++i) xml += "<particle id=\"" + std::to_string(i) + "\" odds=\"0.1\"/>";
    xml += "</types></particle_emitter>";
    kxXmlDocument doc;
    kxParticleEmitterData e;
    e.load_xml(parse(doc, xml));
    EXPECT_EQ(e.type_count, 8);  // the ninth is dropped
    EXPECT_EQ(e.bounds_type, kxParticleEmitterData::BOUNDS_CYLINDER);
    EXPECT_TRUE(e.outside && e.allow_flip && e.use_border);
    EXPECT_EQ(e.direction_min.z, fx(-2));

    kxXmlDocument out;
    kxXmlNode n = out.create("particle_emitter");
    // Saving to a new node and loading it back must keep bounds, frequency, speed, direction, the
    // eighth type and the outside flag.
    e.save_xml(n);
    kxParticleEmitterData x;
    x.load_xml(n);
    EXPECT_EQ(x.bounds, e.bounds);
    EXPECT_EQ(x.frequency, 5);
    // The velocity max of 1.5 is held as raw 1500.
    EXPECT_EQ(x.speed_max, raw(1500));
    EXPECT_EQ(x.direction_max, e.direction_max);
    EXPECT_EQ(x.types[7].id, 7);
    EXPECT_TRUE(x.outside);

    e.type_count = 8;
    kxParticleEmitterData back;
    // round_trip_by writes with the first lambda, reads with the second, and returns the bytes
    // written. Those bytes are reused below for the truncated read.
    const std::string bytes = kxtest::round_trip_by([&](kxBinaryFile& f) { EXPECT_TRUE(e.serialize(f)); },
                                                    [&](kxBinaryFile& f) { EXPECT_TRUE(back.serialize(f)); });
    EXPECT_EQ(back.type_count, 8);
    EXPECT_EQ(back.bounds, e.bounds);
    // In the binary form the cylinder bounds type is the value 2.
    EXPECT_EQ(back.bounds_type, 2);
    EXPECT_EQ(back.direction_min, e.direction_min);
    EXPECT_EQ(back.speed_min, e.speed_min);

    kxParticleEmitterData cut;
    // Dropping the last 3 bytes must make serialize report failure instead of reading past the
    // end.
    kxtest::read_whole(bytes.substr(0, bytes.size() - 3), [&](kxBinaryFile& f) { EXPECT_FALSE(cut.serialize(f)); });
}

TEST_F(Particles, AParticleInTheAirFadesAfter600FramesWithFallingAlpha) {
    world->gravity = kxFixed::zero;
    // Id 99 matches neither kind (7 or 8), so the spawn falls back to kinds[0], which the next
    // check confirms.
    container->spawn(99, kxFixedVector3(40, 40, -200), kxFixedVector3::zero, false, 4, 1);  // unknown id: first
    kxWorldParticle* p = only();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->get_kind(), &kinds[0]);
    // The particle stays alive through 599 updates and starts fading on the 600th.
    for (int i = 0; i < 599; ++i) container->update();
    EXPECT_EQ(p->get_state(), kxWorldParticle::STATE_ALIVE);
    container->update();
    EXPECT_EQ(p->get_state(), kxWorldParticle::STATE_FADING);
    // The first four fading frames lower alpha by 4 each, from 250 to 238.
    const int expected[] = {250, 246, 242, 238};
    for (int a : expected) {
        container->update();
        EXPECT_EQ(p->get_alpha(), a);
    }
    EXPECT_TRUE(p->is_blended());
    EXPECT_EQ(p->get_body()->get_flags() & 2, 0);  // no longer meets bodies
    // After 55 more updates (59 fading frames in all) alpha is 4 and the particle still counts.
    // The next update removes it and gives back its body.
    for (int i = 0; i < 55; ++i) container->update();
    EXPECT_EQ(p->get_alpha(), 4);
    EXPECT_EQ(container->get_count(), 1);
    container->update();  // the 60th fading frame
    EXPECT_EQ(container->get_count(), 0);
    EXPECT_EQ(world->dynamic_bodies.get_count(), 0);
}

TEST_F(Particles, LandingAndWaterStartTheFade) {
    // (kind, start z, water, frames until fading)
    const struct {
        int kind;
        int z;
        bool in_water;
        int frames;
    } cases[] = {
        {7, -8, false, 0},    // lands on the floor within a few frames
        {8, -20, true, 1},    // liquify: fades on entering the water
        {7, -20, true, 120},  // floats in still water: 120 frames in water
    };
    // Each case removes the previous case's water first, so no pool carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        if (pool) world->container.remove_volume(1, pool);
        pool = nullptr;
        // Water cases turn gravity off, so only the water can end the alive state; the land case
        // falls under gravity 1.
        if (c.in_water) {
            water();
            world->gravity = kxFixed::zero;
        } else {
            world->gravity = fx(1);
        }
        container->spawn(c.kind, kxFixedVector3(60, 60, c.z), kxFixedVector3::zero, false, 4, 1);
        kxWorldParticle* p = only();
        int n = 0;
        // Counts updates until the state leaves alive, capped at 1000 so a particle that never
        // fades cannot loop forever.
        while (p->get_state() == kxWorldParticle::STATE_ALIVE && n < 1000) {
            container->update();
            ++n;
        }
        if (c.frames > 0) {
            EXPECT_EQ(n, c.frames);
        } else {
            EXPECT_LT(n, 10);
            EXPECT_EQ(p->get_cube().bottom_right.z, fx(0));
        }
        container->release_all();
    }
}

TEST_F(Particles, WithoutAFreeBodyASpawnIsDeadAtOnce) {
    // Takes every free dynamic body, so the spawn below cannot get one.
    while (world->dynamic_bodies.alloc()) {
    }
    container->spawn(7, kxFixedVector3(40, 40, -20), kxFixedVector3::zero, false, 4, 1);
    // The particle is still added but is dead from the start and has no shadow. One update removes
    // it.
    ASSERT_EQ(container->get_count(), 1);
    EXPECT_TRUE(only()->is_dead());
    EXPECT_FALSE(only()->casts_shadow());
    // its cube stands where the 4-unit body would have: centred on the point, middle in z
    EXPECT_EQ(only()->get_cube(), kxFixedCube(kxFixedVector3(38, 38, -22), kxFixedVector3(42, 42, -18)));
    container->update();
    EXPECT_EQ(container->get_count(), 0);

    // and no kind at all: nothing
    container->set_kinds(nullptr, 0);
    container->spawn(7, kxFixedVector3(40, 40, -20), kxFixedVector3::zero, false, 4, 1);
    EXPECT_EQ(container->get_count(), 0);
}

TEST_F(Particles, DrawPointMirrorsTheSpriteOffsetWhenFlipped) {
    kinds[0].sprite_x = fx(3);
    kinds[0].sprite_y = fx(-2);
    // Shadow 0 still yields casts_shadow true and a filled caster below.
    kinds[0].shadow = 0;
    for (bool flip : {false, true}) {
        container->spawn(7, kxFixedVector3(40, 40, -20), kxFixedVector3::zero, flip, 4, 1);
        kxWorldParticle* p = only();
        // body (38, 38, -24)-(42, 42, -20): centre (40, 40, -22), view (40, 18)
        const kxFixedVector2 at = p->get_draw_point(8, 6, 1);
        // The flipped and unflipped x differ by 6, twice the sprite_x offset of 3, so flipping
        // mirrors the offset about the body. The y offset is the same both ways.
        EXPECT_EQ(at.x, flip ? fx(33) : fx(39));
        EXPECT_EQ(at.y, fx(15));
        EXPECT_TRUE(p->casts_shadow());
        kxCollisionShadowCaster caster;
        kxSpriteData shadow;
        ASSERT_TRUE(p->fill_shadow_caster(caster, &shadow, kxColor(0, 0, 0, 90), flip));
        EXPECT_EQ(caster.sprite, &shadow);
        EXPECT_EQ(caster.cube, p->get_cube());
        EXPECT_EQ(caster.join, flip ? 0 : 1);  // over water: not joined
        EXPECT_EQ(caster.first, 0);
        // Without a shadow sprite the caster is not filled and false is returned.
        EXPECT_FALSE(p->fill_shadow_caster(caster, nullptr, kxColor(0, 0, 0, 90), false));
        container->release_all();
    }
}

}  // namespace

namespace {

// A static kind with an emitter keeps it through XML and binary. A kind without one writes no
// particle_emitter child.
TEST(ParticleEmitter, AKindKeepsItsEmitterInBothForms) {
    const std::string xml =
        "<static id=\"3\" name=\"bush\"><body type=\"cube\" sprite=\"bush\" x=\"0\" y=\"0\" z=\"-32\" w=\"32\" h=\"16\" "
        "d=\"32\" particle=\"0\"/><particle_emitter><stats frequency=\"30\"/><bounds x=\"0\" y=\"0\" z=\"-32\" w=\"32\" "
        "h=\"16\" d=\"32\"/><types><particle id=\"0\" odds=\"1\"/></types></particle_emitter></static>";
    auto pools = std::make_unique<kxStaticObjectDataPools>();
    auto kind = std::make_unique<kxStaticObjectData>();
    kxXmlDocument doc;
    // The bounds element has no type attribute, and the cube type is what the load gives it.
    kind->load_xml(parse(doc, xml), *pools);
    ASSERT_TRUE(kind->particle_emitter.is_set());
    EXPECT_EQ(kind->particle_emitter.frequency, 30);
    EXPECT_EQ(kind->particle_emitter.bounds_type, kxParticleEmitterData::BOUNDS_CUBE);

    kxXmlDocument out;
    kxXmlNode n = out.create("static");
    kind->save_xml(n);
    EXPECT_TRUE(n.get_child("particle_emitter").is_valid());
    auto plain = std::make_unique<kxStaticObjectData>();
    // The same document is read again for a plain kind with only an id; nothing there sets its
    // emitter.
    plain->load_xml(parse(doc, "<static id=\"1\"/>"), *pools);
    kxXmlNode m = out.create("static");
    plain->save_xml(m);
    EXPECT_FALSE(m.get_child("particle_emitter").is_valid());

    auto back = std::make_unique<kxStaticObjectData>();
    // Both kinds serialize against the same pools, so the pool contents are shared between writer
    // and reader.
    kxtest::round_trip_by([&](kxBinaryFile& f) { EXPECT_TRUE(kind->serialize(f, *pools)); },
                          [&](kxBinaryFile& f) { EXPECT_TRUE(back->serialize(f, *pools)); });
    EXPECT_EQ(back->particle_emitter.frequency, 30);
    EXPECT_EQ(back->particle_emitter.bounds, kind->particle_emitter.bounds);
}

}  // namespace
