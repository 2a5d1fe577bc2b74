// Shadow sprites by id, particle kinds, and the pulsing scale of a cube.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxIdName.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxFixedCube;
class kxXmlNode;

class kxShadowData {
public:
    int id = 0;
    kxString sprite;

    // "sprite" ("" when absent); "id" kept when absent
    void load_xml(const kxXmlNode& node);
    // id, sprite
    void serialize(kxBinaryFile& file);

    bool operator<(const kxShadowData& other) const { return id < other.id; }
    bool operator<(int other_id) const { return id < other_id; }
    bool operator==(int other_id) const { return id == other_id; }
};

class kxParticleData {
public:
    kxIdName id_name;
    kxString sprite;
    kxFixed density;
    kxFixed friction;
    kxFixed drag;
    kxFixed body_w, body_h, body_d;
    kxFixed mass;
    kxFixed sprite_x, sprite_y;
    bool liquify = false;
    int shadow = -1;  // shadow id, -1 none

    int get_id() const { return id_name.id; }
    // Both readers hold each number to its range as they read it: the body's sides 0 to
    // kxWorldLimits::max_part and its mass 0 to max_mass, the sprite offset within max_part,
    // friction and drag 0 to 1 (a factor above 1 would speed the fall up every frame), density 0
    // to max_speed; one line ("particle <id> <field>") and the nearest bound for each outside.
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxFrequencyRange {
public:
    int frequency = 60;  // frames per period
    kxFixed min = kxFixed::one;
    kxFixed max = kxFixed::one;

    bool is_neutral() const { return min == kxFixed::one && max == min; }
    // Scales width and height around the bottom face's centre; a frequency of 0 or less changes nothing.
    void apply(int frame, kxFixedCube& cube) const;
    // The factor apply uses at that frame (1 when the frequency is 0 or less).
    kxFixed get_factor(int frame) const;
    void load_xml(const kxXmlNode& node);
    void save_xml(const kxXmlNode& node) const;
    void serialize(kxBinaryFile& file);
};
