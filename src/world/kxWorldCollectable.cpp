/*
 * A collectable placed in a room. build finds its record in the owning area's objects by
 * placement.sub; without one it stays disabled and nothing is built. collect disables it, marks it
 * hidden in the game progress for its room, drops its collision, plays the record's sound at half
 * volume when one is set, and returns its script id.
 */
#include "world/kxWorldStaticObject.h"

#include <cstdio>

#include "engine/kxEngine.h"
#include "engine/kxSoundEngine.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldRenderer.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldRoom.h"

void kxWorldCollectable::build() {
    part_count = projection_count = light_count = 0;
    const kxWorldArea* area = owner ? owner->get_area() : nullptr;
    // The area's look-up falls back to its first record for an unknown sub, so null comes only
    // without an area or with no collectables in it.
    collectable = area ? area->get_objects().get_collectable(placement.sub) : nullptr;
    data = collectable;
    if (!data) {
        enabled = 0;
        return;
    }
    build_parts();
    load_state();
}

void kxWorldCollectable::load_state() {
    update_collectable_visibility();
    set_collision_enabled(enabled != 0);
}

void kxWorldCollectable::draw(kxWorldRenderer* renderer) {
    if (enabled) kxWorldStaticObject::draw(renderer);
}

int kxWorldCollectable::collect() {
    enabled = 0;
    kxGameProgress* progress = owner ? owner->get_progress() : nullptr;
    if (progress) progress->set_visible(get_room_id(), placement.id, 0);
    set_collision_enabled(false);
    if (collectable && !collectable->collect_sound.is_empty() && p_engine && p_engine->get_sound_engine())
        p_engine->get_sound_engine()->play_sound(collectable->collect_sound.get_chars(), 0.5f);
    return get_script_id();
}

int kxWorldCollectable::get_item_id() const { return collectable ? collectable->data_id : 0; }
