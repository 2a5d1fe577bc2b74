// Wall lines and beacons of a room, from the shape objects of its Tiled map: a wall line is an
// open or closed polyline whose edges become collision walls; a beacon is a named point that
// scripts and characters move to.
#pragma once

#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"

class kxBinaryFile;
class kxCollisionWall;
class kxCollisionWorld;
class kxFixedBox;
class kxSimpleBatcher;

class kxWorldWall {
public:
    static constexpr int capacity = 96;

    // Closed; building from a map sets it from the "close" property.
    kxWorldWall() = default;

    // Sets the flag and empties the points and walls.
    void set_closed(bool on);
    bool is_closed() const { return closed; }
    // Points past the 96th are dropped.
    void add_point(const kxFixedVector3& p);
    // Bounds of the points, then one collision wall per edge (only x and y count).
    void attach(kxCollisionWorld* w);
    // Gives the walls back to the block container and forgets everything.
    void detach();
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) const;
    // closed, point count, points; reading keeps 96 points at most (walls are rebuilt by attach)
    void serialize(kxBinaryFile& file);

    int get_point_count() const { return point_count; }
    const kxFixedVector3& get_point(int i) const { return points[i]; }
    int get_wall_count() const { return wall_count; }
    kxCollisionWall* get_wall(int i) const { return walls[i]; }
    const kxFixedCube& get_bounds() const { return bounds; }
    // Edges a line of n points asks for.
    static int get_edge_count(int n, bool closed) { return n <= 0 ? 0 : (closed ? n : n - 1); }

private:
    bool closed = true;
    kxCollisionWorld* world = nullptr;
    kxFixedCube bounds;
    kxFixedVector3 points[capacity];
    int point_count = 0;
    kxCollisionWall* walls[capacity] = {};
    int wall_count = 0;
};

class kxWorldBeacon {
public:
    kxFixedVector3 position;
    int id = 0;

    // id, position
    void serialize(kxBinaryFile& file);
};
