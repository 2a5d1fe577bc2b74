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
    // `collision` keeps type and flags. With a body named, each number is held to its range as
    // it is read (as serialize does); without, the numbers are taken as written.
    void load_xml(const kxXmlNode& node, const kxDataRange* body = nullptr);
    // Nine 32-bit words: w, h, d, mass, step threshold, ghost w, ghost h, type, flags. Reading
    // holds the sizes and the step threshold to 0 to kxWorldLimits::max_part and the mass to 0 to
    // max_mass as they are read, one line ("<body> <field>", "body" when unnamed) and the nearest
    // bound for each number outside.
    void serialize(kxBinaryFile& file, const kxDataRange& body);
    void serialize(kxBinaryFile& file);

    kxFixedVector3 size;
    kxFixed mass;
    kxFixed step_threshold;
    int collision_type = 0;
    int collision_flags = 0;
    kxFixedVector2 ghost_size;
};

class kxCollisionShadowShape {
public:
    // Both readers hold the size to 0 to kxWorldLimits::max_part and the offset within it either
    // way as they read them, the lines naming the shadow ("shadow" when unnamed).
    void load_xml(const kxXmlNode& node, const kxDataRange& shadow);
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file, const kxDataRange& shadow);
    void serialize(kxBinaryFile& file);

    int id = 0;
    kxFixedVector2 size;
    kxFixedVector2 offset;
};
