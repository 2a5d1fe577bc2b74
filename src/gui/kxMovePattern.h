// A point moving at a constant speed around a closed path of up to 32 points: the bobbing of
// menu cursors and the shaking of page arrows. Owners add get_position to an element's placement
// each frame. Also a layout sub-record (velocity and "step" points).
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"

class kxBinaryFile;
class kxXmlNode;

class kxMovePattern {
public:
    static const int max_points = 32;

    kxMovePattern() = default;

    void clear() {
        point_count = 0;
        target = 0;
    }
    void set_velocity(kxFixed v) { velocity = v; }
    kxFixed get_velocity() const { return velocity; }
    // Dropped when 32 are held.
    void add_point(kxFixed x, kxFixed y);
    int get_count() const { return point_count; }
    const kxFixedVector2& get_point(int i) const { return points[i]; }
    // Clamped to the points (0 for a negative index).
    void set_index(int i);
    int get_index() const { return target; }

    // Attribute velocity; one child "step" (x, y) per point, those past 32 dropped.
    void load_xml(const kxXmlNode& node);
    // velocity, count, the points; a stored count above 32 keeps the first 32 and passes over
    // the rest, a negative one reads as 0.
    void serialize(kxBinaryFile& file);

    // Back to point 0.
    void restart();
    // One step of the velocity when at least two points are held.
    void update();
    // Runs the distance along the path, over as many corners as it reaches.
    void advance(kxFixed distance);
    const kxFixedVector2& get_position() const { return position; }

private:
    kxFixed velocity;
    kxFixedVector2 points[max_points];
    int point_count = 0;
    int target = 0;
    kxFixedVector2 position;
};
