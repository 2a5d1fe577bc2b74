/*
 * Fills the reusable request records from the key/value pairs of a script Object when a blocking
 * command runs. Each read_arguments looks up fixed keys, falls back to a default when a key is
 * absent, and turns words such as alignments or types into small integers. Indexed keys are built
 * as text, "dynamic[i].sprite[j].name" for dialogue pictures and "mover[i].type" for movers, with
 * key_of joining a prefix and a name in a stack buffer. The dialogue and movement records count
 * only the filled slots, so a missing index leaves no gap.
 */
#include "game/kxScriptRequest.h"

#include <cstdint>
#include <cstdio>

#include "game/kxScriptScope.h"
#include "world/kxObjectPlacement.h"

namespace {

// prefix + name, cut to the buffer
const char* key_of(char* buffer, int size, const char* prefix, const char* name) {
    // snprintf always ends the buffer with a NUL, so a key longer than size - 1 bytes is looked up
    // cut short rather than written past the buffer.
    snprintf(buffer, static_cast<size_t>(size), "%s%s", prefix, name);
    return buffer;
}

}  // namespace

void kxScriptDialogueRequest::read_arguments(const kxScriptObject& o) {
    name = o.get_string("name");
    const kxString& position = o.get_string("name_position");
    // Any other word, or no "name_position" key at all, gives 0.
    name_position = position == "left" ? -1 : (position == "right" ? 1 : 0);
    shake = o.has("shake") ? o.get_bool("shake") : false;
    // The else branch matters because the record is reused: without it a frame colour from an
    // earlier dialogue would carry over.
    if (o.has("frame_color")) frame_color.set_hex(static_cast<uint32_t>(o.get_int("frame_color")));
    else frame_color = kxColor(0, 0, 0, 255);
    text = o.get_string("text");
    const kxString& align = o.get_string("text_align");
    text_align = (align == "center" || align == "middle" || align == "mid") ? 1 : (align == "right" ? 2 : 0);

    // The record is reused from one command to the next, so the count starts again from 0 every
    // time.
    group_count = 0;
    char prefix[48], sprite_prefix[64], key[80];
    for (int i = 0; i < max_groups; ++i) {
        snprintf(prefix, sizeof prefix, "dynamic[%d].", i);
        const char* group_key = key_of(key, sizeof key, prefix, "name");
        if (!o.has(group_key)) continue;
        kxScriptDialogueGroup& g = groups[group_count];
        g.set_name = o.get_string(group_key);
        // The slot was written but not counted, so the next named group overwrites it:
        // dynamic[0].name empty and dynamic[1].name "a" give groups[0] = "a" and group_count 1.
        if (g.set_name.is_empty()) continue;  // the group goes back
        ++group_count;
        // Reset only for a kept group; a dropped one is overwritten anyway.
        g.sprite_count = 0;
        for (int j = 0; j < kxScriptDialogueGroup::max_sprites; ++j) {
            snprintf(sprite_prefix, sizeof sprite_prefix, "%ssprite[%d].", prefix, j);
            const char* name_key = key_of(key, sizeof key, sprite_prefix, "name");
            if (!o.has(name_key)) continue;
            kxScriptDialogueSprite& s = g.sprites[g.sprite_count];
            s.name = o.get_string(name_key);
            // As with the groups, the next named sprite reuses this slot.
            if (s.name.is_empty()) continue;
            ++g.sprite_count;
            s.x = o.get_int(key_of(key, sizeof key, sprite_prefix, "x"));
            s.y = o.get_int(key_of(key, sizeof key, sprite_prefix, "y"));
            s.flip = o.get_bool(key_of(key, sizeof key, sprite_prefix, "flip"));
            const char* place_key = key_of(key, sizeof key, sprite_prefix, "place");
            // An absent place gives 4, the same as the field's default.
            s.place = o.has(place_key) ? o.get_int(place_key) : 4;
        }
    }
}

void kxScriptSelectionRequest::read_arguments(const kxScriptObject& o) {
    positive = o.get_string("positive");
    negative = o.get_string("negative");
    neutral = o.get_string("neutral");
    special = o.get_string("special");
}

void kxScriptSpeechBubbleRequest::read_arguments(const kxScriptObject& o) {
    text = o.get_string("text");
    object_id = o.get_int("id");
    const kxString& a = o.get_string("align");
    // A numeric align is kept as written ("2" gives 2); a word gives left 0, right 2, and anything
    // else 1.
    if (a.is_int()) align = kx_script_leading_int(a.get_chars());
    else if (a == "left") align = 0;
    else if (a == "right") align = 2;
    else align = 1;
}

void kxScriptInfoBoxRequest::read_arguments(const kxScriptObject& o) {
    object_id = o.get_int("id");
    text = o.get_string("text");
    const kxString& t = o.get_string("type");
    if (t == "item") {
        type = TYPE_ITEM;
        first_text = o.get_string("name");
        second_text = o.get_string("sprite");
    } else if (t == "selection") {
        type = TYPE_QUESTION;
        first_text = o.get_string("positive");
        second_text = o.get_string("negative");
        // The answers fall back to "Yes" and "No" only when they are absent or empty.
        if (first_text.is_empty()) first_text = "Yes";
        if (second_text.is_empty()) second_text = "No";
    } else {
        type = TYPE_MESSAGE;
    }
}

int kxScriptMover::type_of(const kxString& word) {
    static const char* const type_names[] = {"wander", "path", "beacon", "animation", "follow",
                                              "rock",   "spawn", "turn", "look"};
    // The result is i + 1 because NONE is 0: "wander" at index 0 gives WANDER (1), and "look" at
    // index 8 gives LOOK (9).
    for (int i = 0; i < 9; ++i)
        if (word == type_names[i]) return i + 1;
    return NONE;
}

void kxScriptMover::read(const kxScriptObject& o, const char* prefix) {
    char key[64];
    object_id = o.get_int(key_of(key, sizeof key, prefix, "npc_id"));
    target_id = o.get_int(key_of(key, sizeof key, prefix, "target_id"));
    value = o.get_int(key_of(key, sizeof key, prefix, "value"));
    speed = o.get_int(key_of(key, sizeof key, prefix, "speed"));
    const char* event_key = key_of(key, sizeof key, prefix, "event");
    // A missing "event" key means the script waits for the mover.
    wait = o.has(event_key) ? o.get_bool(event_key) : true;
    loop = o.get_bool(key_of(key, sizeof key, prefix, "loop"));
    vanish = o.get_bool(key_of(key, sizeof key, prefix, "vanish"));
    const char* direction_key = key_of(key, sizeof key, prefix, "direction");
    // Without a "direction" key the mover faces 2.
    direction = o.has(direction_key) ? parse_direction8(o.get_string(direction_key).get_chars()) : 2;
    type = type_of(o.get_string(key_of(key, sizeof key, prefix, "type")));
}

void kxScriptMovementRequest::read_arguments(const kxScriptObject& o) {
    mover_count = 0;
    // The mover given by keys without an index takes slot 0, so movers needs 1 + max_read_movers
    // slots.
    if (o.has("type")) movers[mover_count++].read(o, "");
    char prefix[24], key[40];
    for (int i = 0; i < max_read_movers; ++i) {
        snprintf(prefix, sizeof prefix, "mover[%d].", i);
        // Missing indices are skipped: mover[0] and mover[2] alone, together with an unindexed
        // "type", give mover_count 3.
        if (o.has(key_of(key, sizeof key, prefix, "type"))) movers[mover_count++].read(o, prefix);
    }
}
