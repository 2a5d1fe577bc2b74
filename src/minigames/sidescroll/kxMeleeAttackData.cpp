/*
 * Reads a melee attack from XML or from a binary record. It computes the hit box at a given attack
 * time by blending the begin and end shapes over the window from begin to end, then moving the
 * result by the attacker's position. Stabs are mirrored for facing 2, and slashes give a square of
 * side twice the radius around the blended point. Debug drawing shows stabs only.
 */
#include "minigames/sidescroll/kxMeleeAttackData.h"

#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxColor.h"
#include "foundation/kxXmlNode.h"
#include "minigames/sidescroll/kxSidescrollXml.h"
#include "render/kxSimpleBatcher.h"

namespace {
const char* const attack_record = "kxMeleeAttackData";

// Position always comes from x and y. The size attribute names differ by kind: d and s for
// slashes, w and h for stabs.
void read_shape(const kxXmlNode& node, const char* w, const char* h, kxFixedVector2& position, kxFixedVector2& size) {
    position.x = node.get_fixed("x");
    position.y = node.get_fixed("y");
    size.x = node.get_fixed(w);
    size.y = node.get_fixed(h);
}
}  // namespace

void kxMeleeAttackData::load_xml(const kxXmlNode& node) {
    // Any type other than "slash" reads as a stab.
    kind = strcmp(node.get_string("type"), "slash") == 0 ? KIND_SLASH : KIND_STAB;
    damage = kx_sidescroll_required(node, "stats", attack_record).get_fixed("damage");
    const kxXmlNode times = kx_sidescroll_required(node, "times", attack_record);
    begin = times.get_int("begin");
    end = times.get_int("end");
    // Direction and radius are zeroed first, so a stab never keeps the values of a slash loaded
    // earlier into the same object.
    direction = 0;
    radius = kxFixed();
    if (is_slash()) {
        const kxXmlNode slash = kx_sidescroll_required(node, "slash", attack_record);
        direction = slash.get_int("direction");
        radius = slash.get_fixed("radius");
        read_shape(kx_sidescroll_required(node, "slash_begin", attack_record), "d", "s", begin_position, begin_size);
        read_shape(kx_sidescroll_required(node, "slash_end", attack_record), "d", "s", end_position, end_size);
    } else {
        read_shape(kx_sidescroll_required(node, "stab_begin", attack_record), "w", "h", begin_position, begin_size);
        read_shape(kx_sidescroll_required(node, "stab_end", attack_record), "w", "h", end_position, end_size);
    }
}

void kxMeleeAttackData::serialize(kxBinaryFile& file) {
    // The kind goes out as one char, followed by the thirteen other fields in the order of the
    // header's comment.
    file.serialize_char(kind);
    file.serialize_fields(begin, end, damage, direction, radius, begin_position.x, begin_position.y, end_position.x,
                          end_position.y, begin_size.x, begin_size.y, end_size.x, end_size.y);
}

kxFixedBox kxMeleeAttackData::get_box(const kxMeleeAttacker& attacker) const {
    kxFixed u = kxFixed::one, v;
    // u weighs the begin shape and v the end shape, and the two sum to one. With begin 10, end 20
    // and time 14, u is 6/10 and v is 4/10. A time outside the window drives one weight negative.
    const int length = end - begin;
    // A zero-length window keeps u at one and v at zero, which avoids dividing by zero.
    if (length != 0) {
        u = kxFixed(end - attacker.time, length);
        v = kxFixed(attacker.time - begin, length);
    }
    const kxFixed x = u * begin_position.x + v * end_position.x;
    const kxFixed y = u * begin_position.y + v * end_position.y;
    kxFixedBox box;
    if (is_slash()) {
        box = kxFixedBox(kxFixedVector2(x - radius, y - radius), kxFixedVector2(x + radius, y + radius));
    } else {
        const kxFixed w = u * begin_size.x + v * end_size.x;
        const kxFixed h = u * begin_size.y + v * end_size.y;
        // Facing 2 mirrors the box in x only. With x 5 and w 3 the box spans -8..-5 instead of
        // 5..8.
        if (attacker.facing == 2) box = kxFixedBox(kxFixedVector2(-x - w, y), kxFixedVector2(-x, y + h));
        else box = kxFixedBox(kxFixedVector2(x, y), kxFixedVector2(x + w, y + h));
    }
    // The box is built relative to the attacker and only then shifted into world space.
    box.move(attacker.position);
    return box;
}

void kxMeleeAttackData::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher, const kxMeleeAttacker& attacker) const {
    if (!is_stab()) return;
    const kxFixedBox box = get_box(attacker);
    // Boxes that miss the view are not drawn.
    if (box.collides(view)) batcher.add_rect_outline(box.get_rect(), kxColor(255, 255, 0, 255));
}

bool kxMeleeAttackData::operator==(const kxMeleeAttackData& o) const {
    return kind == o.kind && begin == o.begin && end == o.end && damage == o.damage && direction == o.direction &&
           radius == o.radius && begin_position == o.begin_position && end_position == o.end_position &&
           begin_size == o.begin_size && end_size == o.end_size;
}
