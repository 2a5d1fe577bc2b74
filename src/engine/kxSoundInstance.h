// The handle of one playing sound: a loop count and a volume, played on a mixer channel.
#pragma once

class kxSoundInstance {
public:
    kxSoundInstance() = default;
    virtual ~kxSoundInstance() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual bool is_playing() const = 0;
    virtual bool has_channel() const = 0;
    // -1 left .. 1 right
    virtual void set_panning(float p) = 0;
    virtual void set_volume(float v) = 0;

    // 0 plays once, -1 repeats until stopped.
    void set_loops(int n) { loops = n; }
    int get_loops() const { return loops; }
    float get_volume() const { return volume; }

protected:
    int loops = 0;
    float volume = 1.0f;
};
