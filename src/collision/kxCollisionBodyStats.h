// The record a body is set up from (size, mass, step threshold, ghost footprint, collision
// type and flags), read from the `body` element of character data and kept in its cache; and
// the small record of one shadow footprint of a character.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"

class kxBinaryFile;
class kxDataRange;
class kxXmlNode;

class kxCollisionBodyStats {
public:
    kxCollisionBodyStats();

    // Type 2, flags 151.
    void set_default_collision();
    // Reads the children of a `body` element; a missing `stats` gives zeros, a missing
    // `collision` keeps type and flags.
    void load_xml(const kxXmlNode& node);
    // Nine 32-bit words: w, h, d, mass, step threshold, ghost w, ghost h, type, flags.
    void serialize(kxBinaryFile& file);
    // Sizes and step threshold 0 to kxWorldLimits::max_part, mass 0 to max_mass: one line and
    // the nearest bound for each number outside.
    void check_ranges(const kxDataRange& owner);

    kxFixedVector3 size;
    kxFixed mass;
    kxFixed step_threshold;
    int collision_type = 0;
    int collision_flags = 0;
    kxFixedVector2 ghost_size;
};

class kxCollisionShadowShape {
public:
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
    // Size 0 to kxWorldLimits::max_part, offset within it either way.
    void check_ranges(const kxDataRange& owner);

    int id = 0;
    kxFixedVector2 size;
    kxFixedVector2 offset;
};
