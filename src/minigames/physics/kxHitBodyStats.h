// What a body is made from: its size, mass and collision masks.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"

class kxBinaryFile;
class kxXmlNode;

class kxHitBodyStats {
public:
    kxFixed w;
    kxFixed h;
    kxFixed mass;
    int type = 0;   // what the body is
    int flags = 0;  // what it collides with; bit 0 also the static edges

    void set_defaults();
    // Child "stats" (w, h, mass) and the optional child "collision" (type, flags; absent, they
    // keep their values). A missing "stats" prints one line and changes nothing.
    void read_xml(const kxXmlNode& node);
    // w and h as a fixed pair, mass, type, flags.
    void serialize(kxBinaryFile& file);
    kxFixedVector2 get_size() const { return kxFixedVector2(w, h); }
};
