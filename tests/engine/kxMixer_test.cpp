// SDL_mixer is opened when the sound engine first needs it: a program that never plays sound
// does not load it, and without the library the game plays on in silence after one line.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <string>

#include "engine/kxMixer.h"
#include "engine/kxSoundEngineSDL.h"
#include "engine/kxSoundSDL.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace {

bool mixer_mapped() {
    void* h = dlopen(kxMixer::library_name, RTLD_LAZY | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A mono 8-bit PCM WAV of 80 samples.
std::string wav() {
    auto u32 = [](unsigned v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](unsigned v) { return std::string{char(v), char(v >> 8)}; };
    std::string s = "RIFF" + u32(36 + 80) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) +
                    u16(8) + "data" + u32(80);
    return s + std::string(80, char(128));
}

class MixerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_AUDIO);
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};

// Runs first (the tests run in their order): nothing has asked for sound yet.
TEST_F(MixerTest, TheLibraryIsLoadedAtTheFirstNeedOnly) {
    kxFakeEngine engine;
    engine.init();
    // what a program without sound does: the fake engine asks whether audio is open
    engine.load_sound("", "none", ".wav");
    // and decodes the sounds of a cache, which fails as the mixer fails without open audio
    const std::string wav_bytes = wav();
    kxSoundSDL chunk;
    testing::internal::CaptureStdout();
    chunk.load_from_stream(SDL_RWFromConstMem(wav_bytes.data(), static_cast<int>(wav_bytes.size())));
    EXPECT_EQ(captured(), "Mix_LoadWAV: Audio device hasn't been opened\n");
    EXPECT_FALSE(chunk.is_loaded());
    EXPECT_FALSE(mixer_mapped());
    EXPECT_FALSE(kxMixer::get().is_loaded());

    testing::internal::CaptureStdout();
    kxSoundEngineSDL sound;
    sound.init();
    EXPECT_EQ(captured(), "");
    EXPECT_TRUE(kxMixer::get().is_loaded());
    EXPECT_TRUE(mixer_mapped());
    sound.close();
    // the loaded mixer, its audio closed again, answers a decode in the same words
    testing::internal::CaptureStdout();
    chunk.load_from_stream(SDL_RWFromConstMem(wav_bytes.data(), static_cast<int>(wav_bytes.size())));
    EXPECT_EQ(captured(), "Mix_LoadWAV: Audio device hasn't been opened\n");
}

TEST_F(MixerTest, AMissingLibraryGivesOneLineAndSilence) {
    kxMixer missing("libkx_missing_mixer.so.0");
    kxMixer::use(&missing);
    testing::internal::CaptureStdout();
    kxSoundEngineSDL sound;
    sound.init();
    const std::string wav_bytes = wav();
    kxSoundSDL chunk;
    chunk.load_from_stream(SDL_RWFromConstMem(wav_bytes.data(), static_cast<int>(wav_bytes.size())));
    EXPECT_FALSE(chunk.is_loaded());
    EXPECT_EQ(chunk.play_on_channel(0, 0), -1);
    EXPECT_FALSE(sound.is_music_playing());
    sound.set_music_volume(0.5f);
    sound.close();
    const std::string out = captured();
    kxMixer::use(nullptr);

    // one line, and no line for each step that found no mixer
    EXPECT_EQ(out,
              "SDL_mixer could not be loaded: libkx_missing_mixer.so.0: cannot open shared object file: No such file "
              "or directory; the game plays without sound\n");
    EXPECT_FALSE(missing.is_loaded());

    // the engine's own mixer is untouched
    EXPECT_NE(&kxMixer::get(), &missing);
}

// A program that plays nothing keeps the mixer closed: the sound engine starts, sounds load from
// their files and from a cache's bytes, and nothing is decoded, opened or said.
TEST_F(MixerTest, AMixerKeptClosedIsNeverLoadedAndSaysNothing) {
    kxtest::TempDir dir;
    const std::string wav_bytes = wav();
    ASSERT_TRUE(kxtest::write_file(dir.file("beep.wav"), wav_bytes));
    kxMixer closed;  // the real library
    closed.keep_closed();
    kxMixer::use(&closed);
    testing::internal::CaptureStdout();
    kxSoundEngineSDL sound;
    sound.init();
    kxSoundSDL from_file, from_bytes;
    from_file.load(dir.file("beep.wav").c_str());
    from_bytes.load_from_stream(SDL_RWFromConstMem(wav_bytes.data(), static_cast<int>(wav_bytes.size())));
    sound.set_music_volume(0.5f);
    sound.close();
    const std::string out = captured();
    kxMixer::use(nullptr);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(closed.is_loaded());
    EXPECT_FALSE(from_file.is_loaded());
    EXPECT_FALSE(from_bytes.is_loaded());
    EXPECT_STREQ(from_file.get_path(), dir.file("beep.wav").c_str());  // a cache embeds it from there
}

// Every call answers its neutral value without the library.
TEST_F(MixerTest, CallsWithoutTheLibraryAnswerNeutrally) {
    kxMixer missing("libkx_missing_mixer.so.0");
    testing::internal::CaptureStdout();
    int frequency = 1, channels = 1;
    Uint16 format = 1;
    const std::string wav_bytes = wav();
    struct Case {
        const char* call;
        int answer;
        int neutral;
    } cases[] = {
        {"open_audio", missing.open_audio(44100, AUDIO_S16SYS, 2, 1024), -1},
        {"init", missing.init(MIX_INIT_OGG), 0},
        {"allocate_channels", missing.allocate_channels(16), 0},
        {"query_spec", missing.query_spec(&frequency, &format, &channels), 0},
        {"playing", missing.playing(-1), 0},
        {"playing_music", missing.playing_music(), 0},
        {"volume", missing.volume(0, 64), 0},
        {"volume_music", missing.volume_music(64), 0},
        {"set_panning", missing.set_panning(0, 10, 245), 0},
        {"halt_channel", missing.halt_channel(0), 0},
        {"halt_music", missing.halt_music(), 0},
        {"play_channel_timed", missing.play_channel_timed(0, nullptr, 0, -1), -1},
        {"play_music", missing.play_music(nullptr, 0), -1},
        {"load_wav_rw", missing.load_wav_rw(SDL_RWFromConstMem(wav_bytes.data(), 80), 1) != nullptr, 0},
        {"load_mus_rw", missing.load_mus_rw(SDL_RWFromConstMem(wav_bytes.data(), 80), 1) != nullptr, 0},
    };
    missing.pause(0);
    missing.resume(0);
    missing.pause_music();
    missing.resume_music();
    missing.free_chunk(nullptr);
    missing.free_music(nullptr);
    missing.channel_finished(nullptr);
    missing.close_audio();
    captured();
    for (const Case& c : cases) EXPECT_EQ(c.answer, c.neutral) << c.call;
}

}  // namespace
