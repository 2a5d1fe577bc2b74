// Positional sounds of a room: the emitter record that kinds and characters carry, the source a
// sounding thing holds at run time, and the room's pool of sources that turns listener points
// into volume, panning and sound instances every frame.
#pragma once

#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxDataRange;
class kxSoundInstance;
class kxXmlNode;

class kxSoundEmitterData {
public:
    kxFixed max_dist = kxFixed::from_int(192);
    kxFixed exponent = kxFixed::from_int(2);
    kxString name;
    kxFixed base_volume = kxFixed::one;  // kept and written; playback does not use it
    bool loop = false;
    int priority = 4;
    kxFixedCube bounds;
    bool isometric = false;

    // Absent attributes read as 0 (a sound without "max_dist" is never heard). Both readers hold
    // max dist to 0 to half the world (the hearing cube's edge is twice it), the exponent to 0 to
    // 16 (a volume power) and the bounds within half of kxWorldLimits::max_part either way as
    // they read them: one line ("<sound> <field>", "sound" when unnamed) and the nearest bound
    // for each number outside.
    void load_xml(const kxXmlNode& node, const kxDataRange& sound);
    void load_xml(const kxXmlNode& node);
    void save_xml(const kxXmlNode& node) const;
    // name, base volume, max dist, exponent, priority, loop, bounds, isometric
    void serialize(kxBinaryFile& file, const kxDataRange& sound);
    void serialize(kxBinaryFile& file);
    bool has_name() const { return !name.is_empty(); }
    void clear() { name = ""; }
    // Edge 2 x max dist on every axis, centred (anchor 4, z anchor 1) on the bounds' centre.
    kxFixedCube get_hearing_bounds() const;
};

class kxSoundSource {
public:
    enum { STATE_IDLE = 0, STATE_PENDING = 1, STATE_PLAYING = 2, STATE_WAITING = 3, STATE_FINISHED = 4 };
    static constexpr int max_listeners = 4;
    // frames a looping source waits before it is checked again
    static constexpr int wait_frames = 20;

    int state = STATE_IDLE;
    int counter = 0;
    kxSoundInstance* instance = nullptr;
    const kxSoundEmitterData* data = nullptr;
    kxFixedVector3 position;
    kxFixed range;
    float panning = 0.0f;
    float volume = 0.0f;

    void start(const kxSoundEmitterData* emitter, const kxFixedVector3& point);
    void update(const kxFixedVector3* listeners, int count);
    void step();
    // The instance goes back to the sound engine.
    void release_instance();

    void set_position(const kxFixedVector3& point) { position = point; }
    bool is_active() const { return state != STATE_IDLE && state != STATE_FINISHED; }
    bool is_finished() const { return state == STATE_FINISHED; }
    bool is_looping() const { return data && data->loop; }
    void pause();
    void resume();
    void stop_instance();
    void stop();

    // Ranking of the frame's active sources; not a strict weak order, so only a stable
    // insertion sort uses it.
    static bool is_before(const kxSoundSource* a, const kxSoundSource* b);
};

class kxSoundEmitterContainer {
public:
    static constexpr int source_count = 128;
    static constexpr int ranked_count = 32;

    kxSoundEmitterContainer() { reset(); }
    ~kxSoundEmitterContainer() { stop_all(); }
    kxSoundEmitterContainer(const kxSoundEmitterContainer&) = delete;
    kxSoundEmitterContainer& operator=(const kxSoundEmitterContainer&) = delete;

    // Null when every source is in use; the owner tries again later.
    kxSoundSource* add(const kxSoundEmitterData* data, const kxFixedVector3& position);
    void remove(kxSoundSource* source);
    void add_listener(const kxFixedVector3& point);
    bool can_hear(const kxFixedCube& cube) const { return hearing.collides(cube); }
    void update();
    void pause_all();
    void resume_all();
    void stop_all_instances();
    // Every source released and freed, no listeners.
    void stop_all();
    // Hearing cube at the far corner of the world, then stop_all: on every room load.
    void reset();

    const kxFixedCube& get_hearing_cube() const { return hearing; }
    int get_count() const { return sources.get_count(); }
    int get_listener_count() const { return listener_count; }
    const kxDataListFixed<kxSoundSource, source_count>& get_sources() const { return sources; }

private:
    kxFixedCube hearing;
    kxDataListFixed<kxSoundSource, source_count> sources;
    kxFixedVector3 listeners[kxSoundSource::max_listeners];
    int listener_count = 0;
    // listeners added this frame, also past the 4 held: the first sets the hearing cube
    int listeners_added = 0;
};
