// A recording sound engine that does hand out instances: each records what is asked of it, so
// tests of positional sound can follow volume, panning and the play / stop life of a channel.
// Install with kxFakeEngine::set_sound_engine(&recording); the fake engine's own log is left
// alone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/kxFakeEngine.h"
#include "engine/kxSoundInstance.h"

class kxRecordingSoundInstance : public kxSoundInstance {
public:
    std::string name;
    int rank = 0;
    bool playing = false;
    bool paused = false;
    bool channel = true;
    bool released = false;
    float panning = 0.0f;
    int plays = 0, pauses = 0, resumes = 0, stops = 0;

    void play() override { playing = true; ++plays; }
    void pause() override { paused = true; ++pauses; }
    void resume() override { paused = false; ++resumes; }
    // as the mixer does: a stopped instance gives its channel up
    void stop() override { playing = false; channel = false; ++stops; }
    bool is_playing() const override { return playing; }
    bool has_channel() const override { return channel; }
    void set_panning(float p) override { panning = p; }
    void set_volume(float v) override { volume = v; }
};

class kxRecordingSoundEngine : public kxFakeSoundEngine {
public:
    // every instance handed out, kept alive for inspection after release
    std::vector<std::unique_ptr<kxRecordingSoundInstance>> instances;
    // create_sound_instance gives null while false (channels exhausted)
    bool give_instances = true;
    int creates = 0, releases = 0;

    kxSoundInstance* create_sound_instance(const char* name, int rank) override {
        ++creates;
        if (!give_instances) return nullptr;
        instances.emplace_back(new kxRecordingSoundInstance());
        instances.back()->name = name ? name : "";
        instances.back()->rank = rank;
        return instances.back().get();
    }
    void release_sound_instance(kxSoundInstance* instance) override {
        ++releases;
        for (auto& i : instances)
            if (i.get() == instance) i->released = true;
    }
    kxRecordingSoundInstance* last() { return instances.empty() ? nullptr : instances.back().get(); }
};
