/*
 * Drives the sound-emitter container and its sources against a fake engine and a recording sound
 * engine, then checks the numbers each frame produces. A source is added to the container and
 * listeners are added for a frame. update() then ranks the sources, works out volume and pan from
 * the listeners in range, and creates, plays, stops or releases sound instances. The recording
 * engine counts those calls so the tests can read them back. The last two tests cover the source
 * ranking order on its own and the emitter data in XML and binary form.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxFakeEngine.h"
#include "support/kxRecordingSound.h"
#include "support/kxTestUtil.h"
#include "world/kxSoundEmitter.h"

namespace {

// Each test gets an attached recording engine and one emitter kind with range 100, exponent 0 and
// priority 3, which tests may change before adding sources.
struct SoundFixture : ::testing::Test {
    kxFakeEngine engine;
    kxRecordingSoundEngine sound;
    kxSoundEmitterContainer container;
    kxSoundEmitterData data;

    void SetUp() override {
        engine.init();
        engine.set_sound_engine(&sound);
        data.name = "fountain";
        data.max_dist = kxFixed::from_int(100);
        data.exponent = kxFixed::zero;
        data.priority = 3;
    }
    // stop_all runs while the recording engine is still attached, so the instances it releases
    // reach that engine before it is detached.
    void TearDown() override {
        container.stop_all();
        engine.set_sound_engine(nullptr);
    }
    // One frame with the given listener points.
    void frame(std::initializer_list<kxFixedVector3> points) {
        // Listeners go in before update(), and update() empties the pool again, as the pool test
        // shows, so each call describes exactly one frame.
        for (const kxFixedVector3& p : points) container.add_listener(p);
        container.update();
    }
};

TEST_F(SoundFixture, VolumeFollowsDistanceRangeAndExponent) {
    // Each row puts a listener distance units to the right of a source at the origin with range
    // 100. The expected volumes fit one minus distance over range, squared for exponent 2 and left
    // linear for exponent 0, so 50 units gives 0.25 and 0.5.
    struct Case {
        int distance;
        int exponent;
        bool heard;
        float volume;
    } cases[] = {
        {100, 2, false, 0.0f},  // the range edge hears nothing
        {99, 0, true, 0.01f},
        {50, 2, true, 0.25f},
        {50, 0, true, 0.5f},
        {0, 2, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        data.exponent = kxFixed::from_int(c.exponent);
        // A fresh source per row, removed again at the end, so rows share no state.
        kxSoundSource* s = container.add(&data, kxFixedVector3(0, 0, 0));
        ASSERT_NE(s, nullptr);
        s->update(nullptr, 0);  // nothing yet: a one-shot finishes at once without listeners
        EXPECT_TRUE(s->is_finished());
        // start() revives the finished source so that the listener update below is its first heard
        // frame.
        s->start(&data, kxFixedVector3(0, 0, 0));
        const kxFixedVector3 listener(c.distance, 0, 0);
        s->update(&listener, 1);
        if (c.heard) {
            EXPECT_EQ(s->state, kxSoundSource::STATE_PLAYING);
            EXPECT_NEAR(s->volume, c.volume, 1e-4f);
            // A listener to the right gives negative pan in proportion to distance over range, so
            // 50 units gives -0.5.
            EXPECT_NEAR(s->panning, -c.distance / 100.0f, 1e-4f);
            ASSERT_NE(s->instance, nullptr);
            // The instance volume must match the source volume, so what the source computes
            // reaches the sound engine.
            EXPECT_NEAR(sound.last()->get_volume(), c.volume, 1e-4f);
        } else {
            EXPECT_EQ(s->state, kxSoundSource::STATE_FINISHED);
        }
        container.remove(s);
    }
}

TEST_F(SoundFixture, SeveralListenersLoudestVolumeMeanPanFarOnesIgnored) {
    kxSoundSource* s = container.add(&data, kxFixedVector3(0, 0, 0));
    // 0.8 from the left, 0.3 from the right
    frame({kxFixedVector3(-20, 0, 0), kxFixedVector3(70, 0, 0)});
    // Volume takes the louder listener, 0.8 at 20 units, while pan is the plain mean of +0.2 and
    // -0.7, that is -0.25.
    EXPECT_NEAR(s->volume, 0.8f, 1e-4f);
    EXPECT_NEAR(s->panning, (0.2f + -0.7f) / 2.0f, 1e-4f);
    // one next to the source, one 3 x range away: only the near one counts
    frame({kxFixedVector3(10, 0, 0), kxFixedVector3(300, 0, 0)});
    // Only the listener at 10 units contributes: 0.9 volume and -0.1 pan, with no averaging
    // against the one at 300.
    EXPECT_NEAR(s->volume, 0.9f, 1e-4f);
    EXPECT_NEAR(s->panning, -0.1f, 1e-4f);
    // a listener far to the side pushes the mean pan past the limit only when heard
    data.max_dist = kxFixed::from_int(1000);
    // Restarting with the widened range lets a listener at 999 units count, and pan must still
    // come out between -1 and 1.
    s->start(&data, s->position);
    frame({kxFixedVector3(-999, 0, 0)});
    EXPECT_LE(s->panning, 1.0f);
    EXPECT_GE(s->panning, -1.0f);
}

TEST_F(SoundFixture, NewInstanceGetsNameRankLoopsAndPlays) {
    // Looping data is expected to reach the instance as a loop count of -1.
    data.loop = true;
    kxSoundSource* s = container.add(&data, kxFixedVector3(0, 0, 0));
    // Added sources start pending and only get an instance on the next update that has a listener.
    EXPECT_EQ(s->state, kxSoundSource::STATE_PENDING);
    frame({kxFixedVector3(0, 0, 0)});
    kxRecordingSoundInstance* i = sound.last();
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->name, "fountain");
    EXPECT_EQ(i->rank, 3);
    EXPECT_EQ(i->get_loops(), -1);
    EXPECT_EQ(i->plays, 1);
    // kept the next frame, no second instance
    frame({kxFixedVector3(0, 0, 0)});
    EXPECT_EQ(sound.creates, 1);
    // a lost channel: released and a fresh one made
    i->channel = false;
    frame({kxFixedVector3(0, 0, 0)});
    EXPECT_TRUE(i->released);
    EXPECT_EQ(sound.creates, 2);
    EXPECT_EQ(sound.last()->plays, 1);
}

TEST_F(SoundFixture, WithoutInstancePlaysSilentlyAndAsksAgain) {
    // The recording engine refuses to create instances while this is false.
    sound.give_instances = false;
    kxSoundSource* s = container.add(&data, kxFixedVector3(0, 0, 0));
    container.add_listener(kxFixedVector3(0, 0, 0));
    container.update();
    // no instance: step sees it as not playing and a one-shot finishes
    EXPECT_EQ(container.get_count(), 0);
    data.loop = true;
    s = container.add(&data, kxFixedVector3(0, 0, 0));
    // A looping source with no listeners waits rather than finishing.
    s->update(nullptr, 0);
    EXPECT_EQ(s->state, kxSoundSource::STATE_WAITING);
    s->start(&data, s->position);
    const kxFixedVector3 l(0, 0, 0);
    // The source counts as playing even though it holds no instance.
    s->update(&l, 1);
    EXPECT_EQ(s->state, kxSoundSource::STATE_PLAYING);
    EXPECT_EQ(s->instance, nullptr);
    sound.give_instances = true;
    // Once instances are available again, the next update asks for one.
    s->update(&l, 1);
    EXPECT_NE(s->instance, nullptr);
}

TEST_F(SoundFixture, LoopingWaitsTwentyFramesOneShotIsFreed) {
    kxSoundEmitterData looping = data;
    looping.loop = true;
    kxSoundSource* loop = container.add(&looping, kxFixedVector3(0, 0, 0));
    // Both sources and the single listener sit at the origin, so both get an instance in the first
    // frame.
    kxSoundSource* once = container.add(&data, kxFixedVector3(0, 0, 0));
    frame({kxFixedVector3(0, 0, 0)});
    ASSERT_EQ(sound.instances.size(), 2u);
    kxRecordingSoundInstance* loop_instance = static_cast<kxRecordingSoundInstance*>(loop->instance);
    ASSERT_NE(loop_instance, nullptr);
    // everybody leaves
    frame({kxFixedVector3(500, 0, 0)});
    EXPECT_EQ(container.get_count(), 1);  // the one-shot was freed
    EXPECT_EQ(loop->state, kxSoundSource::STATE_WAITING);
    // Exactly one stop reaches the instance when the looping source starts waiting.
    EXPECT_EQ(loop_instance->stops, 1);
    (void)once;
    // waiting sources are not updated: 18 more frames still wait, the 20th makes it pending
    for (int f = 1; f < 19; ++f) frame({kxFixedVector3(0, 0, 0)});
    EXPECT_EQ(loop->state, kxSoundSource::STATE_WAITING);
    frame({kxFixedVector3(0, 0, 0)});
    EXPECT_EQ(loop->state, kxSoundSource::STATE_PENDING);
    frame({kxFixedVector3(0, 0, 0)});
    EXPECT_EQ(loop->state, kxSoundSource::STATE_PLAYING);
    // the stopped instance lost its channel: a fresh one plays
    EXPECT_TRUE(loop_instance->released);
    // Two instances from the first frame plus the replacement for the looping source make three.
    EXPECT_EQ(sound.creates, 3);
    EXPECT_EQ(sound.last()->plays, 1);
}

TEST_F(SoundFixture, OneShotThatEndsIsFreedWithItsInstance) {
    kxSoundSource* s = container.add(&data, kxFixedVector3(0, 0, 0));
    frame({kxFixedVector3(0, 0, 0)});
    kxRecordingSoundInstance* i = sound.last();
    i->playing = false;  // the sound ran out
    frame({kxFixedVector3(0, 0, 0)});
    EXPECT_EQ(container.get_count(), 0);
    EXPECT_TRUE(i->released);
    (void)s;
}

TEST_F(SoundFixture, PoolListenersHearingCubeAndBulkOperations) {
    // reset puts the hearing cube at the far corner: nothing near the origin is heard
    EXPECT_EQ(container.get_hearing_cube().top_left.x, kxFixed::max);
    EXPECT_FALSE(container.can_hear(kxFixedCube(kxFixedVector3(10, 10, 10))));
    container.add_listener(kxFixedVector3(5, 5, 5));
    container.add_listener(kxFixedVector3(20, 5, 5));
    for (int i = 0; i < 4; ++i) container.add_listener(kxFixedVector3(8, 8, 8));
    // Six listeners were offered but only four are kept; from those, the hearing cube spans x from
    // 5 to 20.
    EXPECT_EQ(container.get_listener_count(), 4);
    EXPECT_TRUE(container.can_hear(kxFixedCube(kxFixedVector3(10, 10, 10))));
    // a cube only touching the hearing cube does not count
    EXPECT_FALSE(container.can_hear(kxFixedCube(kxFixedVector3(20, 0, 0), kxFixedVector3(30, 10, 10))));

    // All source_count slots are filled; the next add returns null instead of growing.
    for (int i = 0; i < kxSoundEmitterContainer::source_count; ++i)
        ASSERT_NE(container.add(&data, kxFixedVector3(0, 0, 0)), nullptr);
    EXPECT_EQ(container.add(&data, kxFixedVector3(0, 0, 0)), nullptr);
    container.update();
    // only 32 are ranked and updated per frame
    EXPECT_EQ(sound.creates, kxSoundEmitterContainer::ranked_count);
    // update() empties the listener pool, so every frame must add its listeners again.
    EXPECT_EQ(container.get_listener_count(), 0);

    // Each bulk call is expected to reach every created instance exactly once.
    container.pause_all();
    container.resume_all();
    container.stop_all_instances();
    for (auto& i : sound.instances) {
        EXPECT_EQ(i->pauses, 1);
        EXPECT_EQ(i->resumes, 1);
        EXPECT_EQ(i->stops, 1);
    }
    container.stop_all();
    EXPECT_EQ(container.get_count(), 0);
    // Only the ranked sources got an instance to release, so releases equal ranked_count although
    // all source_count sources were removed.
    EXPECT_EQ(sound.releases, kxSoundEmitterContainer::ranked_count);
}

// The numbers are raw state values. A lower state ranks first whatever the counter; in state 1 a
// one-shot ranks before a looping source; and for the same kind a higher counter ranks first.
TEST(SoundSourceOrder, RanksPendingThenPlayingThenWaiting) {
    kxSoundEmitterData once, looping;
    looping.loop = true;
    // Sources are built by value with only state, counter and data set, so is_before is tested
    // apart from any container.
    auto src = [](int state, int counter, const kxSoundEmitterData* d) {
        kxSoundSource s;
        s.state = state;
        s.counter = counter;
        s.data = d;
        return s;
    };
    struct Case {
        kxSoundSource a, b;
        bool before;
    } cases[] = {
        {src(1, 0, &looping), src(2, 9, &once), true},
        {src(2, 9, &once), src(1, 0, &looping), false},
        {src(1, 0, &once), src(1, 9, &looping), true},
        {src(1, 0, &looping), src(1, 9, &once), false},
        {src(1, 5, &once), src(1, 2, &once), true},
        {src(1, 2, &once), src(1, 5, &once), false},
        {src(3, 5, &once), src(3, 2, &once), true},
        {src(2, 0, &once), src(3, 9, &once), true},
        {src(3, 9, &once), src(2, 0, &once), false},
        {src(3, 0, &once), src(4, 9, &once), true},
        {src(4, 9, &once), src(3, 0, &once), false},
        {src(0, 5, &once), src(4, 2, &once), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.state << "/" << c.a.counter << " vs " << c.b.state << "/" << c.b.counter);
        EXPECT_EQ(kxSoundSource::is_before(&c.a, &c.b), c.before);
    }
}

TEST(SoundEmitterData, XmlAndBinaryForms) {
    kxSoundEmitterData fresh;
    // A fresh kind defaults to range 192, priority 4 and no name.
    EXPECT_EQ(fresh.max_dist, kxFixed::from_int(192));
    EXPECT_EQ(fresh.priority, 4);
    EXPECT_FALSE(fresh.has_name());

    kxXmlDocument doc;
    const std::string text =
        "<r><sound name=\"fire\" base_vol=\"0.5\" max_dist=\"150\" exp=\"1.5\" priority=\"2\" loop=\"true\">"
        "<bounds type=\"isometric\" x=\"0\" y=\"16\" z=\"0\" w=\"16\" h=\"16\" d=\"32\"/></sound>"
        "<sound name=\"drip\"/></r>";
    doc.read_text(text.data(), text.size());
    kxSoundEmitterData d;
    // Only the first sound element is read here; its bounds child sets both the isometric flag and
    // the bounds.
    d.load_xml(doc.get_root().get_child("sound"));
    EXPECT_EQ(d.name, "fire");
    EXPECT_EQ(d.base_volume, kxFixed("0.5"));
    EXPECT_EQ(d.max_dist, kxFixed::from_int(150));
    EXPECT_EQ(d.exponent, kxFixed("1.5"));
    EXPECT_EQ(d.priority, 2);
    EXPECT_TRUE(d.loop);
    EXPECT_TRUE(d.isometric);
    EXPECT_EQ(d.bounds.get_depth(), kxFixed::from_int(32));
    // hearing bounds: edge 300, centred on the bounds' centre
    const kxFixedCube h = d.get_hearing_bounds();
    // Edge 300 is twice max_dist 150.
    EXPECT_EQ(h.get_width(), kxFixed::from_int(300));
    EXPECT_EQ(h.get_anchor_point(4, 1), d.bounds.get_anchor_point(4, 1));

    // without max_dist the range is 0: never heard, even at the source
    kxSoundEmitterData silent;
    silent.load_xml(doc.get_root().get_child("sound").get_next("sound"));
    EXPECT_TRUE(silent.max_dist.is_zero());
    EXPECT_TRUE(silent.exponent.is_zero());
    // Loading without attributes gives priority 0, not the default 4, so load_xml replaces the
    // constructor defaults rather than keeping them.
    EXPECT_EQ(silent.priority, 0);
    {
        kxFakeEngine engine;
        engine.init();
        kxRecordingSoundEngine sound;
        engine.set_sound_engine(&sound);
        kxSoundEmitterContainer c;
        kxSoundSource* s = c.add(&silent, kxFixedVector3(0, 0, 0));
        ASSERT_NE(s, nullptr);
        c.add_listener(kxFixedVector3(0, 0, 0));
        // With range 0 the source is freed in its first update without an instance being made,
        // even with the listener on top of it.
        c.update();
        EXPECT_EQ(c.get_count(), 0);
        EXPECT_EQ(sound.creates, 0);
        engine.set_sound_engine(nullptr);
    }

    // written and read back alike
    kxXmlDocument out;
    kxXmlNode root = out.create("sound");
    d.save_xml(root);
    // Fixed values are written with two decimals, so 1.5 becomes "1.50".
    EXPECT_STREQ(root.get_string("exp"), "1.50");
    EXPECT_STREQ(root.get_string("loop"), "true");
    EXPECT_STREQ(root.get_child("bounds").get_string("type"), "isometric");
    kxSoundEmitterData back;
    back.load_xml(root);
    EXPECT_EQ(back.bounds, d.bounds);
    EXPECT_EQ(back.max_dist, d.max_dist);

    kxtest::TempDir dir;
    const std::string path = dir.file("sound.bin");
    kxBinaryFileStd file;
    file.open_write(path.c_str());
    // serialize() both writes and reads, and the file's open mode decides which, as the second
    // call on the read-opened file shows.
    d.serialize(file);
    file.close();
    // name (4 + 4), three fixed, priority, loop, six fixed, isometric
    EXPECT_EQ(kxtest::read_file(path).size(), 8u + 12u + 4u + 1u + 24u + 1u);
    kxSoundEmitterData read;
    file.open_read(path.c_str());
    read.serialize(file);
    // The file is expected to stay in read mode after the read.
    EXPECT_TRUE(file.is_reading());
    file.close();
    EXPECT_EQ(read.name, "fire");
    EXPECT_EQ(read.bounds, d.bounds);
    EXPECT_TRUE(read.loop);
    EXPECT_TRUE(read.isometric);
    EXPECT_EQ(read.priority, 2);
}

}  // namespace
