// Light and light-area records: the lights and the light or dark volumes a static object kind
// carries, in their XML and binary forms.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"

class kxBinaryFile;
class kxDataRange;
class kxXmlNode;

class kxLightData {
public:
    enum { TYPE_SPOT = 0, TYPE_POINT = 1 };

    kxColor color;
    kxFixedCube bounds;  // relative to the owner; the light sits at its centre
    bool isometric = false;
    kxFixedVector3 direction;
    kxFixed outer;  // degrees
    kxFixed inner;  // degrees
    kxFixed radius;
    int type = TYPE_SPOT;

    kxLightData() { reset(); }

    // White, direction (0, 0, 1), both angles 2 pi, radius 1280, spot; bounds stay.
    void reset();
    // A direction read is normalised unless its two decimals already make a unit vector; a
    // missing one is (1, 1, 1). Angles are read as whole degrees. The direction is written
    // normalised and the angles as their nearest whole degrees, so that saving what was read
    // from a saved file gives the same bytes. Both readers hold the direction's components
    // within max_direction (its square sums stay within kxFixed; before it is normalised), the
    // radius to 0 to kxWorldLimits::max_light_radius and the angles to 0 to 360 degrees as they
    // read them: one line and the nearest bound for each number outside, named
    // "<record> <field>" ("light" when unnamed).
    void load_xml(const kxXmlNode& node, const kxDataRange& record);
    void load_xml(const kxXmlNode& node);
    void save_xml(const kxXmlNode& node) const;
    // colour, direction, bounds, isometric, outer, inner, radius, type: 57 bytes
    void serialize(kxBinaryFile& file, const kxDataRange& record);
    void serialize(kxBinaryFile& file);
    // "spot" or "point"; other text keeps the type.
    void set_type(const char* text);
    // Reset, copy the source, move the bounds by offset.
    void copy_placed(const kxLightData& source, const kxFixedVector3& offset);
    // (cos p cos y, cos p sin y, sin p), normalised; angles in radians.
    void set_direction(kxFixed yaw, kxFixed pitch);
    static const int max_direction = 100;
};

class kxLightAreaData {
public:
    enum { TYPE_ISOMETRIC = 0, TYPE_CUBE = 1, TYPE_CYLINDER = 2, TYPE_CONE = 3 };

    bool light = true;  // false: a dark area
    kxColor color;
    int type = TYPE_CUBE;
    kxFixedCube shape;
    kxFixed ambient_radius;
    kxColor ambient_color = kxColor(0, 0, 0, 0);

    // On a "light_area" or "dark_area" element.
    void load_xml(const kxXmlNode& node);
    // Into an element the caller has named; a dark area is written without its colour.
    void save_xml(const kxXmlNode& node) const;
    // type, shape, colour, light, ambient radius, ambient colour: 41 bytes
    void serialize(kxBinaryFile& file);
    // Type one of the four, the shape's corners within half of kxWorldLimits::max_part of the
    // owner, so that its sides stay within max_part (the share of a receiver in it is worked out
    // from areas of two sides): one line and the nearest bound for each number outside. Both
    // readers call it once an area is read: its lines name it by the light flag, which the cache
    // stores after the shape.
    void check_ranges(const kxDataRange& owner);
};
