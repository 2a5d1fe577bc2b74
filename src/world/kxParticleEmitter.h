// The particle emitter of a static object kind: where, how often, how fast and which kinds
// of particle the object throws while its particles are on.
#pragma once

#include "foundation/kxFixedCube.h"
#include "foundation/kxRandom.h"

class kxBinaryFile;
class kxParticleContainer;
class kxXmlNode;

class kxParticleOdds {
public:
    int id = 0;
    kxFixed odds;

    void load_xml(const kxXmlNode& node);
    void save_xml(const kxXmlNode& node) const;
    // id, odds
    void serialize(kxBinaryFile& file);
};

class kxParticleEmitterData {
public:
    enum { BOUNDS_ISOMETRIC = 0, BOUNDS_CUBE = 1, BOUNDS_CYLINDER = 2, BOUNDS_NONE = 4 };
    static constexpr int type_capacity = 8;

    kxFixedCube bounds;  // relative to the object
    int bounds_type = BOUNDS_NONE;
    kxParticleOdds types[type_capacity];
    int type_count = 0;
    bool use_border = false;
    bool outside = false;  // kept in the data; emission does not read it
    bool allow_flip = false;
    int frequency = 0;
    kxFixed speed_min, speed_max;
    kxFixedVector3 direction_min, direction_max;

    void clear() { reset(); }
    void reset();
    bool is_set() const { return type_count > 0; }
    // Types past the eighth are dropped.
    void load_xml(const kxXmlNode& node);
    void save_xml(const kxXmlNode& node) const;
    // False when the file is cut short or the type count cannot fit the bytes left; types past
    // the eighth are read and dropped.
    bool serialize(kxBinaryFile& file);

    // At most one particle per call; an emitter whose frequency is 0 or less never emits.
    void emit(const kxFixedVector3& position, kxRandom& rng, kxParticleContainer& container) const;
    int pick_type(kxRandom& rng) const;
    // The type a draw r gives: the first whose running sum of odds reaches r, else the first.
    int pick_type_at(kxFixed r) const;
    // A point of the bounds (already placed) as the emission picks it.
    kxFixedVector3 pick_point(const kxFixedCube& placed, kxRandom& rng) const;
};
