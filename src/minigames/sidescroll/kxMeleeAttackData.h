// A melee attack of the side-scroller (a knight's blow, the hero's close attack): a stab (a box)
// or a slash (a square around a point), its damage, the window of attack frames in which it
// hurts, and the shapes its hit area moves between over that window. Positions are relative to
// the attacker facing right, y down.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"

class kxBinaryFile;
class kxSimpleBatcher;
class kxXmlNode;

// What the attacker hands in: its position, attack time and facing (0 right, 2 left).
struct kxMeleeAttacker {
    kxFixedVector2 position;
    int time = 0;
    int facing = 0;
};

class kxMeleeAttackData {
public:
    static const char KIND_SLASH = 'h';
    static const char KIND_STAB = 'b';

    char kind = KIND_STAB;
    int begin = 0;
    int end = 0;
    kxFixed damage;
    int direction = 0;  // slashes only
    kxFixed radius;     // slashes only: half the square's side
    kxFixedVector2 begin_position;
    kxFixedVector2 end_position;
    kxFixedVector2 begin_size;  // (w, h) of a stab, (d, s) of a slash
    kxFixedVector2 end_size;

    // "type" "slash" is a slash, anything else a stab; stats, times and the shape elements.
    void load_xml(const kxXmlNode& node);
    // kind, begin, end, damage, direction, radius, the two positions, the two sizes
    void serialize(kxBinaryFile& file);

    bool is_stab() const { return kind == KIND_STAB; }
    bool is_slash() const { return kind == KIND_SLASH; }

    // The hit area at the attacker's time, interpolated over the window (extrapolated outside
    // it). A window of no length gives the start shape. Any facing but 2 faces right.
    kxFixedBox get_box(const kxMeleeAttacker& attacker) const;
    // A stab's box in yellow when it overlaps the view.
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher, const kxMeleeAttacker& attacker) const;

    bool operator==(const kxMeleeAttackData& o) const;
};
