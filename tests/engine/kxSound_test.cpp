// The sound engine on SDL's dummy audio driver, with sounds and songs the test writes itself.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/kxBinaryFileSDL.h"
#include "engine/kxMixer.h"
#include "engine/kxSongSDL.h"
#include "engine/kxSoundEngineSDL.h"
#include "engine/kxSoundEntry.h"
#include "engine/kxSoundList.h"
#include "foundation/kxFolderControl.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

// Flushes stdout so that buffered printf output reaches the capture before it ends.
// GetCapturedStdout returns everything printed since the matching CaptureStdout and stops
// capturing, so each call must pair with exactly one earlier CaptureStdout.
std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A mono 8-bit PCM WAV file of a quiet tone.
std::string wav(int milliseconds) {
    // At 8000 samples a second and one byte per sample, the data size in bytes equals the sample
    // count: 5000 ms gives 40000 bytes and 30 ms gives 240.
    const int rate = 8000;
    const int n = rate * milliseconds / 1000;
    // WAV fields are little-endian, so the lowest byte comes first.
    auto u32 = [](unsigned v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](unsigned v) { return std::string{char(v), char(v >> 8)}; };
    // The RIFF size counts everything after itself: "WAVE" (4) plus the fmt chunk (8 + 16) plus
    // the data header (8) makes 36, then the n data bytes. The fmt fields are PCM format 1, one
    // channel, the rate, a byte rate equal to the rate, a block align of 1 and 8 bits.
    std::string s = "RIFF" + u32(36 + n) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate) + u16(1) + u16(8);
    s += "data" + u32(n);
    // 8-bit WAV samples are unsigned and centred on 128, so an amplitude of 20 keeps every sample
    // between 108 and 148.
    for (int i = 0; i < n; ++i) s += char(128 + int(20 * std::sin(i * 0.3)));
    return s;
}

// Waits (at most a few seconds) until the condition holds; the mixer plays in real time.
template <class Cond>
bool wait_for(Cond cond) {
    // 400 tries of 10 ms each bound the wait to about four seconds. The condition is checked once
    // more after the loop, so the result reflects the final state.
    for (int i = 0; i < 400 && !cond(); ++i) SDL_Delay(10);
    return cond();
}

class SoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // With overwrite 0, a driver already chosen in the environment is kept. The dummy driver
        // lets the mixer run without an audio device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_AUDIO);
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // The base folder is set to the temporary directory before any load, so names resolve to the
    // WAV files written below. Stdout is captured around sound.init to require that startup prints
    // nothing.
    void SetUp() override {
        engine.init();
        folders.set_base_folder(dir.path().c_str());
        testing::internal::CaptureStdout();
        sound.init();
        ASSERT_EQ(captured(), "");
        engine.set_sound_engine(&sound);
        kxtest::write_file(dir.file("long.wav"), wav(5000));
        kxtest::write_file(dir.file("short.wav"), wav(30));
        kxtest::write_file(dir.file("theme.wav"), wav(150));
        kxtest::write_file(dir.file("jingle.wav"), wav(60));
    }
    // Every channel (-1) and the music are halted before the engine is detached and closed, so no
    // sound from one test is still playing in the next.
    void TearDown() override {
        kxMixer::get().halt_channel(-1);
        kxMixer::get().halt_music();
        engine.set_sound_engine(nullptr);
        sound.close();
    }
    // Both helpers pass an empty folder and the .wav extension, so a bare name maps to a file
    // written in SetUp.
    kxSound* load(const char* name) { return engine.load_sound("", name, ".wav"); }
    kxSong* song(const char* name) { return engine.load_song("", name, ".wav"); }

    kxtest::TempDir dir;
    kxFolderControl folders;
    kxFakeEngine engine;
    kxSoundEngineSDL sound;
};

// Of the five calls, only three print. The looped call prints nothing, and create_sound_instance
// only returns null.
TEST_F(SoundTest, MissingNamesPrintTheirLines) {
    testing::internal::CaptureStdout();
    sound.play_sound("nope", 1.0f);
    sound.play_song("nope", -1);
    sound.play_tune("nope", 0);
    sound.play_looped_sound("nope", 1.0f);  // silent
    EXPECT_EQ(sound.create_sound_instance("nope", 0), nullptr);
    EXPECT_EQ(captured(),
              "eror, can't find sound: nope\n"
              "ERror kxSoundEngineSDL, can't find song: nope\n"
              "ERror kxSoundEngineSDL, can't find song for tune: nope\n");
}

// ghost.ogg is registered but never written, so SDL_mixer's load fails when the song is played.
// Only the fixed prefix of the library's message is compared; the engine's own lines after the
// first newline must match exactly.
TEST_F(SoundTest, SongWhoseFileIsMissingCannotPlay) {
    engine.load_song("", "ghost", ".ogg");
    testing::internal::CaptureStdout();
    sound.play_song("ghost", -1);
    const std::string out = captured();
    EXPECT_EQ(out.substr(0, 13), "Mix_LoadMUS: ");
    EXPECT_EQ(out.substr(out.find('\n') + 1), "kxSoundEngineSDL, playing song: ghost\ncant playing now\n");
}

// Calling update after each start gives every instance a later start frame, so held[0] is the
// oldest and held[1] the next oldest. With all 16 playing, the rank-1 request below finds no
// channel to take.
TEST_F(SoundTest, SeventeenthRankZeroSoundStealsTheOldestChannel) {
    ASSERT_NE(load("long"), nullptr);
    std::vector<kxSoundInstanceSDL*> held;
    for (int i = 0; i < 16; ++i) {
        kxSoundInstanceSDL* inst = sound.create_sound_instance("long", 0);
        ASSERT_NE(inst, nullptr) << i;
        inst->play();
        held.push_back(inst);
        sound.update();  // each starts in a later frame
    }
    for (kxSoundInstanceSDL* inst : held) ASSERT_TRUE(inst->is_playing());
    // a weaker claim gets no busy channel
    EXPECT_EQ(sound.create_sound_instance("long", 1), nullptr);
    EXPECT_TRUE(held[0]->has_channel());

    const int oldest_channel = held[0]->get_channel();
    // An equal rank-0 claim takes the channel of the oldest instance. That instance keeps its pool
    // slot but loses the channel, while the other 15 keep playing.
    kxSoundInstanceSDL* newest = sound.create_sound_instance("long", 0);
    ASSERT_NE(newest, nullptr);
    EXPECT_FALSE(held[0]->has_channel());
    EXPECT_EQ(newest->get_channel(), oldest_channel);
    for (int i = 1; i < 16; ++i) EXPECT_TRUE(held[i]->is_playing()) << i;
    newest->play();

    // a one-shot takes the next oldest
    const int second_channel = held[1]->get_channel();
    // The one-shot steals held[1]'s channel, because held[0]'s old channel now belongs to the
    // newest instance.
    sound.play_sound("long", 1.0f);
    EXPECT_FALSE(held[1]->has_channel());
    EXPECT_EQ(sound.get_one_shots_in_use(), 1);
    EXPECT_EQ(kxMixer::get().playing(second_channel), 1);
    // Instances that lost their channel still count as in use: 16 held plus the newest make 17
    // until they are released.
    EXPECT_EQ(sound.get_caller_instances_in_use(), 17);
    for (kxSoundInstanceSDL* inst : held) sound.release_sound_instance(inst);
    sound.release_sound_instance(newest);
    EXPECT_EQ(sound.get_caller_instances_in_use(), 0);
}

// short.wav lasts 30 ms. The idle instance has rank 3 and is never played, so it does not sound
// while the test waits.
TEST_F(SoundTest, FinishedOneShotsAreReclaimedByUpdateCallerHeldOnlyByRelease) {
    ASSERT_NE(load("short"), nullptr);
    sound.play_sound("short", 1.0f);
    kxSoundInstanceSDL* idle = sound.create_sound_instance("short", 3);  // never played
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(sound.get_one_shots_in_use(), 1);
    ASSERT_TRUE(wait_for([] { return kxMixer::get().playing(-1) == 0; }));
    // Once every channel is silent, update returns the finished one-shot to its pool and also
    // frees the idle instance's channel. The idle instance itself remains allocated until
    // release_sound_instance.
    sound.update();
    EXPECT_EQ(sound.get_one_shots_in_use(), 0);
    EXPECT_FALSE(idle->has_channel());
    EXPECT_EQ(sound.get_caller_instances_in_use(), 1);
    idle->play();  // without a channel: nothing
    EXPECT_EQ(kxMixer::get().playing(-1), 0);
    sound.release_sound_instance(idle);
    EXPECT_EQ(sound.get_caller_instances_in_use(), 0);
    // After the release, no channel record may still point at an instance.
    for (int i = 0; i < kxSoundEngineSDL::channel_count; ++i) EXPECT_EQ(sound.get_channel_record(i).instance, nullptr);
}

TEST_F(SoundTest, ReleasedInstanceReusedAtOnceKeepsItsNewChannel) {
    ASSERT_NE(load("long"), nullptr);
    kxSoundInstanceSDL* a = sound.create_sound_instance("long", 0);
    a->play();
    sound.release_sound_instance(a);
    // The fixed pool gives back the slot just released, so b and a are the same object with a new
    // channel.
    kxSoundInstanceSDL* b = sound.create_sound_instance("long", 0);
    ASSERT_EQ(b, a);  // the pool hands the same slot back
    b->play();
    sound.update();  // the first channel's record is freed without touching b
    EXPECT_TRUE(b->is_playing());
    sound.release_sound_instance(b);
    testing::internal::CaptureStdout();
    // An instance not taken from the pool is refused by the list with a printed error.
    kxSoundInstanceSDL stranger;
    sound.release_sound_instance(&stranger);
    EXPECT_EQ(captured(), "ERROR in kxDataListFixed: Removing from wrong array!\n");
}

TEST_F(SoundTest, LoopedSoundsAreFoundAgainByName) {
    ASSERT_NE(load("long"), nullptr);
    // The second call finds the looped sound by name and only sets its volume. 0.5 of 128 gives
    // the 64 checked below.
    sound.play_looped_sound("long", 1.0f);
    sound.play_looped_sound("long", 0.5f);
    EXPECT_EQ(sound.get_looped_in_use(), 1);
    const kxSoundChannel* busy = nullptr;
    for (int i = 0; i < kxSoundEngineSDL::channel_count; ++i)
        if (sound.get_channel_record(i).instance) busy = &sound.get_channel_record(i);
    ASSERT_NE(busy, nullptr);
    // ch is the only channel with a record, the one the looped sound holds.
    const int ch = busy->channel;
    EXPECT_EQ(kxMixer::get().volume(ch, -1), 64);
    sound.pause_looped_sound("long");
    sound.update();
    EXPECT_EQ(sound.get_looped_in_use(), 1);  // paused keeps its channel
    sound.resume_looped_sound("long");
    // Stopping halts the channel, but the record stays until the next update. The replay in
    // between therefore finds the old entry and does not restart the channel.
    sound.stop_looped_sound("long");
    sound.play_looped_sound("long", 1.0f);  // before the update: only the volume changes
    EXPECT_EQ(kxMixer::get().playing(ch), 0);
    sound.update();
    EXPECT_EQ(sound.get_looped_in_use(), 0);
    // After the update has freed the stopped entry, playing the name again takes a new looped
    // slot.
    sound.play_looped_sound("long", 1.0f);
    EXPECT_EQ(sound.get_looped_in_use(), 1);
}

TEST_F(SoundTest, Volumes) {
    ASSERT_NE(load("long"), nullptr);
    // The mixer volume is the instance volume times the sound volume times 128: 1.0 × 0.5 gives
    // 64.
    sound.set_sound_volume(0.5f);
    kxSoundInstanceSDL* inst = sound.create_sound_instance("long", 0);
    ASSERT_NE(inst, nullptr);
    inst->set_volume(1.0f);
    EXPECT_EQ(kxMixer::get().volume(inst->get_channel(), -1), 64);
    inst->play();
    sound.set_sound_volume(1.0f);  // playing instances follow
    EXPECT_EQ(kxMixer::get().volume(inst->get_channel(), -1), 128);
    // 0.25 × 1.0 × 128 = 32.
    inst->set_volume(0.25f);
    EXPECT_EQ(kxMixer::get().volume(inst->get_channel(), -1), 32);
    sound.release_sound_instance(inst);

    // The result is clamped to 0..128: 2.0 gives 128, while a negative volume and NaN both give 0.
    EXPECT_EQ(kxSoundInstanceSDL::get_mixer_volume(1.0f, 0.5f), 64);
    EXPECT_EQ(kxSoundInstanceSDL::get_mixer_volume(2.0f, 1.0f), 128);
    EXPECT_EQ(kxSoundInstanceSDL::get_mixer_volume(-1.0f, 1.0f), 0);
    EXPECT_EQ(kxSoundInstanceSDL::get_mixer_volume(NAN, 1.0f), 0);

    sound.set_music_volume(0.5f);
    EXPECT_EQ(kxMixer::get().volume_music(-1), 64);
    // The mixer gets 3.0 clamped to 128, but get_music_volume returns the stored 3.0 unclamped.
    sound.set_music_volume(3.0f);
    EXPECT_EQ(kxMixer::get().volume_music(-1), 128);
    EXPECT_EQ(sound.get_music_volume(), 3.0f);
}

// p runs from -1 (fully left) to 1 (fully right), and each level lies in 0..255. In every case
// left + right = 255: the centre gives 128 and 127, and 0.5 gives 64 and 191.
TEST(SoundPanning, Levels) {
    struct Case {
        float p;
        int left, right;
    } cases[] = {{0.0f, 128, 127}, {-1.0f, 255, 0}, {1.0f, 0, 255}, {0.5f, 64, 191}};
    for (const Case& c : cases) {
        int left = -1, right = -1;
        kxSoundInstanceSDL::get_panning_levels(c.p, left, right);
        EXPECT_EQ(left, c.left) << c.p;
        EXPECT_EQ(right, c.right) << c.p;
    }
}

// theme lasts 150 ms and jingle 60 ms. The second play_song finds theme already playing; the third
// finds a tune playing. Both do nothing.
TEST_F(SoundTest, WhenATuneEndsTheSongStartsAgainLooping) {
    ASSERT_NE(song("theme"), nullptr);
    ASSERT_NE(song("jingle"), nullptr);
    testing::internal::CaptureStdout();
    sound.play_song("theme", 0);
    sound.play_song("theme", 0);  // already playing: nothing
    sound.play_tune("jingle", 0);
    sound.play_song("theme", 0);  // a tune plays: nothing
    EXPECT_EQ(sound.get_tune(), engine.get_song("jingle"));
    // When jingle ends, update clears the tune, frees the tune's data and restarts theme looping.
    // The restart prints only "playing now", with no song header line.
    ASSERT_TRUE(wait_for([] { return kxMixer::get().playing_music() == 0; }));
    sound.update();
    EXPECT_EQ(captured(),
              "kxSoundEngineSDL, playing song: theme\nplaying now\n"
              "kxSoundEngineSDL, playing tune: jingle\nplaying now\n"
              "playing now\n");
    EXPECT_EQ(sound.get_tune(), nullptr);
    EXPECT_FALSE(engine.get_song("jingle")->is_loaded());
    EXPECT_TRUE(sound.is_music_playing());
    // played once the theme would have ended by now; looping, it goes on
    SDL_Delay(600);
    EXPECT_TRUE(sound.is_music_playing());
    EXPECT_EQ(sound.get_current_song(), engine.get_song("theme"));
}

// Songs take lowercase .ogg and .mp3 files; sounds take lowercase .wav files. Files with no
// extension, an uppercase extension, another type or an empty name (".wav") are skipped. The
// expected order is by name.
TEST_F(SoundTest, FolderListsTakeTheirExtensionsAndSkipShortNames) {
    const std::string music = dir.file("music"), sfx = dir.file("sfx");
    kxFolderControl::make_folder(music.c_str());
    kxFolderControl::make_folder(sfx.c_str());
    for (const char* name : {"abcd", "x.ogg", "song.OGG", "tune.mp3", "notes.txt", "b.wav"})
        kxtest::write_file(music + "/" + name, "not music");
    for (const char* name : {"a.wav", "bang.wav", "BOOM.WAV", ".wav", "wind.mp3"}) kxtest::write_file(sfx + "/" + name, wav(20));

    kxSongList songs;
    songs.load_folder("music");
    ASSERT_EQ(songs.get_count(), 2);
    EXPECT_STREQ(songs.get_song(0)->get_name(), "tune");
    EXPECT_STREQ(songs.get_song(1)->get_name(), "x");
    EXPECT_EQ(std::string(songs.get_song(1)->get_path()), music + "/x.ogg");
    EXPECT_FALSE(songs.get_song(0)->is_loaded());  // opened when first played

    kxSoundList sounds;
    sounds.load_folder("sfx");
    ASSERT_EQ(sounds.get_count(), 2);
    EXPECT_STREQ(sounds.get_sound(0)->get_name(), "a");
    EXPECT_STREQ(sounds.get_sound(1)->get_name(), "bang");
    // Unlike songs, sounds are loaded as soon as the folder is read.
    EXPECT_TRUE(static_cast<kxSoundSDL*>(sounds.get_sound(1))->is_loaded());

    sounds.load_folder("sfx");  // the old ones go back first
    // Reloading the folder releases the old sounds first, so the engine holds 2 sounds, not 4.
    EXPECT_EQ(engine.get_sounds_in_use(), 2);
    songs.release_all();
    sounds.release_all();
    EXPECT_EQ(engine.get_songs_in_use(), 0);
    EXPECT_EQ(engine.get_sounds_in_use(), 0);
}

TEST_F(SoundTest, SoundListCacheRoundTripAndNoFreeSound) {
    kxSoundList sounds;
    const std::string sfx = dir.file("sfx");
    kxFolderControl::make_folder(sfx.c_str());
    kxtest::write_file(sfx + "/ping.wav", wav(40));
    kxtest::write_file(sfx + "/pong.wav", wav(80));
    sounds.load_folder("sfx");
    ASSERT_EQ(sounds.get_count(), 2);

    kxBinaryFileSDL& file = engine.file();
    const std::string cache = dir.file("sounds.bin");
    ASSERT_TRUE(file.open_write(cache.c_str()));
    // The same serialize call writes when the file is open for writing and reads when it is open
    // for reading. The int written after the list checks that reading consumes exactly the bytes
    // written.
    sounds.serialize(file);
    int tail = 77;
    file.serialize_int(tail);
    ASSERT_TRUE(file.close());
    sounds.release_all();

    ASSERT_TRUE(file.open_read(cache.c_str()));
    sounds.serialize(file);
    file.serialize_int(tail);
    file.close();
    ASSERT_EQ(sounds.get_count(), 2);
    EXPECT_STREQ(sounds.get_sound(0)->get_name(), "ping");
    EXPECT_TRUE(static_cast<kxSoundSDL*>(sounds.get_sound(1))->is_loaded());
    // Sounds read from the cache are registered with the engine, so play_sound finds them by name.
    sound.play_sound("pong", 1.0f);
    EXPECT_EQ(kxMixer::get().playing(-1), 1);
    sounds.release_all();

    // the engine's pool is full: each stored sound is read past, the rest stays aligned
    std::vector<kxSound*> taken;
    while (kxSound* s = engine.new_sound()) taken.push_back(s);
    ASSERT_TRUE(file.open_read(cache.c_str()));
    testing::internal::CaptureStdout();
    // With no free sound in the engine, each stored entry prints an error but its bytes are still
    // consumed. That is why the trailing int reads back as 77 and the list stays empty.
    sounds.serialize(file);
    EXPECT_EQ(captured(), "ERROR kxSoundList: no free sound for ping\nERROR kxSoundList: no free sound for pong\n");
    tail = 0;
    file.serialize_int(tail);
    EXPECT_EQ(tail, 77);
    EXPECT_EQ(sounds.get_count(), 0);
    file.close();
    for (kxSound* s : taken) engine.delete_sound(s);

    // a count that the file cannot hold
    const int huge = 1000;
    // The count 1000 is written in native byte order, followed by only 20 zero bytes. The reader
    // rejects the count and reports it with byte offset 0 and the file path, leaving the list
    // empty.
    kxtest::write_file(cache, std::string(reinterpret_cast<const char*>(&huge), 4) + std::string(20, '\0'));
    ASSERT_TRUE(file.open_read(cache.c_str()));
    testing::internal::CaptureStdout();
    sounds.serialize(file);
    EXPECT_EQ(captured(), "ERROR binary file: bad count 1000 at byte 0 of " + cache + "\n");
    EXPECT_EQ(sounds.get_count(), 0);
}

TEST_F(SoundTest, SongFromACacheKeepsItsBytesWhileLoaded) {
    kxSong* theme = song("theme");
    kxBinaryFileSDL& file = engine.file();
    const std::string cache = dir.file("song.bin");
    ASSERT_TRUE(file.open_write(cache.c_str()));
    file.serialize_song(*theme);
    file.close();

    kxSongSDL cached;
    ASSERT_TRUE(file.open_read(cache.c_str()));
    // Reading a song from the cache leaves it loaded, named as it was stored.
    file.serialize_song(cached);
    file.close();
    EXPECT_STREQ(cached.get_name(), "theme");
    ASSERT_TRUE(cached.is_loaded());
    // the file's buffer is reused for another cache while the song streams from its own copy
    kxtest::write_file(cache, std::string(100000, 'z'));
    ASSERT_TRUE(file.open_read(cache.c_str()));
    file.close();
    testing::internal::CaptureStdout();
    // Playing succeeds after the file has been reopened with other data, so the song plays from
    // its own copy of the bytes.
    cached.play(-1);
    EXPECT_EQ(captured(), "playing now\n");
    SDL_Delay(50);
    EXPECT_EQ(kxMixer::get().playing_music(), 1);
    kxMixer::get().halt_music();
    // free is called twice; afterwards the song is not loaded.
    cached.free();
    cached.free();
    EXPECT_FALSE(cached.is_loaded());
}

TEST_F(SoundTest, SoundEntriesPlayByNameAndVolume) {
    ASSERT_NE(load("long"), nullptr);
    kxSoundEntry entry;
    entry.name = "long";
    // The raw fixed-point value 500 is stored as is in the entry's serialized form.
    entry.volume = kxFixed::from_raw(500);
    sound.play_sound_entry(entry);
    EXPECT_EQ(sound.get_one_shots_in_use(), 1);
    kxBinaryFileSDL& file = engine.file();
    const std::string cache = dir.file("entry.bin");
    ASSERT_TRUE(file.open_write(cache.c_str()));
    entry.serialize(file);
    file.close();
    // The entry serializes as a 4-byte little-endian length (4), the name bytes, then the raw
    // volume 500 as little-endian 0x1f4 (f4 01 00 00): 12 bytes in all.
    EXPECT_EQ(kxtest::read_file(cache), std::string("\x04\0\0\0long\xf4\x01\0\0", 12));
}

// The fake engine's sound engine logs each call as one line, with floats written to two decimals.
// create_sound_instance returns null, and update_sound logs "update".
TEST(FakeSoundEngine, RecordsCalls) {
    kxFakeEngine engine;
    engine.init();
    kxSoundEngine* s = engine.get_sound_engine();
    s->play_song("town", -1);
    s->play_sound("door", 0.5f);
    EXPECT_EQ(s->create_sound_instance("fire", 2), nullptr);
    engine.update_sound();
    EXPECT_EQ(engine.sound_log(),
              (std::vector<std::string>{"play_song town -1", "play_sound door 0.50", "create_sound_instance fire 2",
                                        "update"}));
}

}  // namespace
