/*
 * Turns positional sound records into playing sound instances. kxSoundEmitterData is read from XML
 * or binary with its distance, exponent and bounds held to limits. Each kxSoundSource moves
 * through pending, playing, waiting and finished states: start makes it pending, update sets
 * volume and panning from the frame's listeners and gets or drops an instance, and step advances
 * its frame counter. Each frame the container collects listener points through add_listener, then
 * update ranks the active sources, updates up to 32 of them in that order, steps every source,
 * frees the finished ones and clears the listeners.
 */
#include "world/kxSoundEmitter.h"

#include <cmath>
#include <cstring>

#include "engine/kxEngine.h"
#include "engine/kxSoundEngine.h"
#include "engine/kxSoundInstance.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxSortPredicates.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlNode.h"
#include "world/kxCheckedCube.h"

// ---- data ----

namespace {
// Upper bound for the volume exponent, shared by the XML and binary readers.
const int max_emitter_exponent = 16;
}  // namespace

void kxSoundEmitterData::load_xml(const kxXmlNode& node, const kxDataRange& sound) {
    sound.clamp("max_dist", max_dist = node.get_fixed("max_dist"), 0, kxWorldLimits::max_units / 2);
    sound.clamp("exp", exponent = node.get_fixed("exp"), 0, max_emitter_exponent);
    name = node.get_string("name");
    base_volume = node.get_fixed("base_vol");
    loop = node.get_bool("loop");
    priority = node.get_int("priority");
    kxXmlNode b = node.get_child("bounds");
    // Without a bounds element the cube is reset and isometric cleared, so a reused record keeps
    // nothing from before.
    if (b.is_valid()) {
        bounds = b.get_cube();
        // the corners are sums of the element's numbers: checked once the cube is made
        sound.part("bounds").clamp_corners(bounds, kxWorldLimits::max_part / 2);
        // Only the exact text isometric sets the flag. Cube, any other text or no type reads as a
        // plain cube.
        isometric = strcmp(b.get_string("type"), "isometric") == 0;
    } else {
        bounds = kxFixedCube();
        isometric = false;
    }
}

void kxSoundEmitterData::load_xml(const kxXmlNode& node) { load_xml(node, kxDataRange("sound")); }

void kxSoundEmitterData::save_xml(const kxXmlNode& node) const {
    node.set_string("name", name.c_str());
    node.set_fixed("base_vol", base_volume);
    node.set_fixed("max_dist", max_dist);
    node.set_fixed("exp", exponent);
    node.set_int("priority", priority);
    node.set_string("loop", loop ? "true" : "false");
    kxXmlNode b = node.add_child("bounds");
    b.set_cube(bounds);
    b.set_string("type", isometric ? "isometric" : "cube");
}

void kxSoundEmitterData::serialize(kxBinaryFile& file, const kxDataRange& sound) {
    using C = kxBinaryFile;
    file.serialize_string(name);
    // This field order is the binary layout, and the same call reads and writes it.
    file.serialize_fields(base_volume, C::checked(max_dist, 0, kxWorldLimits::max_units / 2, sound, "max_dist"),
                          C::checked(exponent, 0, max_emitter_exponent, sound, "exp"), priority, loop);
    kx_serialize_checked_cube(file, bounds, kxWorldLimits::max_part / 2, sound.part("bounds"));
    file.serialize_bool(isometric);
}

void kxSoundEmitterData::serialize(kxBinaryFile& file) { serialize(file, kxDataRange("sound")); }

kxFixedCube kxSoundEmitterData::get_hearing_bounds() const {
    // The edge is twice max_dist, so the cube reaches max_dist on each side of its anchor. For
    // example, max_dist 192 gives an edge of 384.
    const kxFixed edge = max_dist + max_dist;
    kxFixedCube cube(kxFixedVector3(edge, edge, edge));
    cube.set_anchored_position(bounds.get_anchor_point(4, 1), 4, 1);
    return cube;
}

// ---- source ----

void kxSoundSource::release_instance() {
    if (!instance) return;
    kxSoundEngine* engine = kx_sound_engine();
    // Without an engine the pointer is still dropped, so a second call returns at once.
    if (engine) engine->release_sound_instance(instance);
    instance = nullptr;
}

void kxSoundSource::start(const kxSoundEmitterData* emitter, const kxFixedVector3& point) {
    release_instance();
    data = emitter;
    position = point;
    state = STATE_PENDING;
    counter = 0;
    // No emitter leaves range at zero. Update then never finds a listener strictly closer than
    // zero, so the source never sounds.
    range = emitter ? emitter->max_dist : kxFixed::zero;
}

void kxSoundSource::update(const kxFixedVector3* listeners, int count) {
    if (state == STATE_WAITING || state == STATE_FINISHED) return;
    float pans[max_listeners];
    float volumes[max_listeners];
    int kept = 0;
    const float r = range.get_float();
    for (int i = 0; i < count && kept < max_listeners; ++i) {
        const kxFixed d = listeners[i].get_distance_trig(position);
        if (!(d < range)) continue;
        // Volume falls off linearly over range and is then raised to the exponent. With range 192,
        // a listener 96 away gives 0.5, and exponent 2 makes it 0.25. An exponent of zero skips
        // the power and keeps the linear value.
        float v = 1.0f - d.get_float() / r;
        if (data && data->exponent.is_nonzero()) v = std::pow(v, data->exponent.get_float());
        // Pan is the x offset over range, positive when the source lies at higher x than the
        // listener. A source 96 to that side at range 192 gives 0.5.
        pans[kept] = (position.x - listeners[i].x).get_float() / r;
        volumes[kept] = v;
        ++kept;
    }
    if (kept > 0) {
        // The loudest listener sets the volume. The pans of all heard listeners are averaged and
        // then held to -1..1.
        float loudest = volumes[0];
        float pan_sum = 0.0f;
        for (int i = 0; i < kept; ++i) {
            if (volumes[i] > loudest) loudest = volumes[i];
            pan_sum += pans[i];
        }
        float pan = pan_sum / static_cast<float>(kept);
        if (pan < -1.0f) pan = -1.0f;
        if (pan > 1.0f) pan = 1.0f;
        volume = loudest;
        panning = pan;
        state = STATE_PLAYING;
        // An instance that lost its channel is given back and a fresh one is requested.
        if (instance && !instance->has_channel()) release_instance();
        if (!instance) {
            kxSoundEngine* engine = kx_sound_engine();
            if (engine && data) instance = engine->create_sound_instance(data->name.c_str(), data->priority);
            if (!instance) return;  // asks again on the next update
            instance->set_loops(is_looping() ? -1 : 0);
            instance->play();
        }
        instance->set_volume(volume);
        instance->set_panning(panning);
    } else {
        // With no listener in range, a looping source waits wait_frames and is tried again, while
        // a one-shot source finishes. The instance is stopped but kept until it is released.
        if (instance) instance->stop();
        state = is_looping() ? STATE_WAITING : STATE_FINISHED;
    }
    // counter now counts frames since this update, which is_before uses to favour the sources left
    // longest.
    counter = 0;
}

void kxSoundSource::step() {
    ++counter;
    if (state == STATE_WAITING) {
        if (counter >= wait_frames) {
            state = STATE_PENDING;
            counter = 0;
        }
    } else if (state == STATE_PLAYING) {
        if (!instance || !instance->is_playing()) {
            counter = 0;
            state = is_looping() ? STATE_WAITING : STATE_FINISHED;
        }
    }
}

void kxSoundSource::pause() {
    if (instance) instance->pause();
}
void kxSoundSource::resume() {
    if (instance) instance->resume();
}
void kxSoundSource::stop_instance() {
    if (instance) instance->stop();
}
void kxSoundSource::stop() {
    stop_instance();
    state = STATE_FINISHED;
}

// Pending sources come first: one-shots before looping ones, then the one waiting longest. The
// rest go playing, then waiting, then other states, with ties broken by the larger counter. For
// example, a pending looping source still ranks before any playing one.
bool kxSoundSource::is_before(const kxSoundSource* a, const kxSoundSource* b) {
    const bool a_pending = a->state == STATE_PENDING;
    const bool b_pending = b->state == STATE_PENDING;
    if (a_pending) {
        if (!b_pending) return true;
        if (a->is_looping() != b->is_looping()) return !a->is_looping();
        return a->counter > b->counter;
    }
    if (b_pending) return false;
    if (a->state == b->state) return a->counter > b->counter;
    if (a->state == STATE_PLAYING) return true;
    if (b->state == STATE_PLAYING) return false;
    if (a->state == STATE_WAITING) return true;
    if (b->state == STATE_WAITING) return false;
    return a->counter > b->counter;
}

// ---- container ----

kxSoundSource* kxSoundEmitterContainer::add(const kxSoundEmitterData* data, const kxFixedVector3& position) {
    kxSoundSource* s = sources.alloc();
    if (!s) return nullptr;
    // start calls release_instance, so clearing the slot's old pointer first keeps it from
    // reaching the engine a second time.
    s->instance = nullptr;  // a freed slot gave its instance back
    s->start(data, position);
    return s;
}

void kxSoundEmitterContainer::remove(kxSoundSource* source) {
    // Null and pointers outside the pool are ignored.
    if (!source || sources.get_index(source) < 0) return;
    source->release_instance();
    source->state = kxSoundSource::STATE_IDLE;
    sources.remove(source);
}

void kxSoundEmitterContainer::add_listener(const kxFixedVector3& point) {
    // The first listener of the frame resets the hearing cube to a point. Later listeners grow it,
    // even past the four kept for volume.
    if (listeners_added == 0) {
        hearing = kxFixedCube(point, point);
    } else {
        hearing.add_point(point);
    }
    ++listeners_added;
    if (listener_count < kxSoundSource::max_listeners) listeners[listener_count++] = point;
}

void kxSoundEmitterContainer::update() {
    kxSoundSource* ranked[ranked_count];
    int n = 0;
    for (kxSoundSource& s : sources) {
        // Only the first 32 active sources in pool order are ranked and updated this frame. The
        // others still step, so their counters grow.
        if (n >= ranked_count) break;
        if (s.is_active()) ranked[n++] = &s;
    }
    kx_sort(ranked, n, kxSoundSource::is_before);
    for (int i = 0; i < n; ++i) ranked[i]->update(listeners, listener_count);
    for (kxSoundSource& s : sources) s.step();
    kxSoundSource* s = sources.get_first();
    while (s) {
        if (s->is_finished()) {
            s->release_instance();
            s->state = kxSoundSource::STATE_IDLE;
            s = sources.remove(s);
        } else {
            s = sources.get_next(s);
        }
    }
    // Listeners are collected afresh each frame. The hearing cube stays as it is until the next
    // add_listener.
    listener_count = 0;
    listeners_added = 0;
}

void kxSoundEmitterContainer::pause_all() {
    for (kxSoundSource& s : sources) s.pause();
}
void kxSoundEmitterContainer::resume_all() {
    for (kxSoundSource& s : sources) s.resume();
}
void kxSoundEmitterContainer::stop_all_instances() {
    for (kxSoundSource& s : sources) s.stop_instance();
}

void kxSoundEmitterContainer::stop_all() {
    kxSoundSource* s = sources.get_first();
    while (s) {
        s->release_instance();
        s->state = kxSoundSource::STATE_IDLE;
        s = sources.remove(s);
    }
    listener_count = 0;
    listeners_added = 0;
}

void kxSoundEmitterContainer::reset() {
    const kxFixedVector3 far_corner(kxFixed::max, kxFixed::max, kxFixed::max);
    // A single point at the far corner, so before any listener the hearing cube only touches cubes
    // that reach that corner.
    hearing = kxFixedCube(far_corner, far_corner);
    stop_all();
}
