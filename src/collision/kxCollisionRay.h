// The first thing a straight segment meets in a room: blocks and the static objects entered in
// them (when the flags ask for blocks), and the dynamic bodies. Lines of sight and picking.
#pragma once

#include "collision/kxCollisionObject.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"

class kxCollisionBlock;
class kxCollisionWorld;

class kxCollisionRay : public kxCollisionObject {
public:
    enum { MAX_EXCLUDED = 8 };

    kxCollisionRay();

    // False when the list is full.
    bool exclude(const kxCollisionObject* object);
    void clear_excluded() { excluded_count = 0; }
    void set_line(const kxFixedVector3& from, const kxFixedVector3& to);
    void cast(const kxCollisionWorld& world);

    kxCollisionObject* get_hit() const { return hit; }
    kxFixed get_hit_parameter() const { return nearest; }
    kxFixedVector3 get_point(kxFixed t) const { return start + direction * t; }
    // num / den of the way along, each coordinate in 64 bits: exact on the axis of a face met,
    // where start + direction * t carries t's rounding times the ray's length.
    kxFixedVector3 get_point(kxFixed num, kxFixed den) const;
    const kxFixedVector3& get_hit_point() const { return hit_point; }
    const kxFixedVector3& get_direction() const { return direction; }
    const kxFixedCube& get_bounds() const { return bounds; }

    bool may_hit(const kxCollisionObject* object) const;
    // Takes the object met at t (not below 0), at the point at, when nearer than the hit held;
    // the first offer keeps a tie.
    void offer_hit(kxCollisionObject* object, kxFixed t, const kxFixedVector3& at);

    // Each gives the parameter of the first face met, or -1, and the point met in at.
    kxFixed hit_cube(const kxFixedCube& cube, kxFixedVector3* at = nullptr) const;
    kxFixed hit_isometric(const kxFixedIsoCube& cube, kxFixedVector3* at = nullptr) const;
    kxFixed hit_block(const kxCollisionBlock& block, kxFixedVector3* at = nullptr) const;

private:
    void test_object(kxCollisionObject* object);

    const kxCollisionObject* excluded[MAX_EXCLUDED] = {};
    int excluded_count = 0;
    kxFixedVector3 start;
    kxFixedVector3 end;
    kxFixedVector3 direction;
    kxFixedCube bounds;
    kxFixed nearest = kxFixed::one;
    kxFixedVector3 hit_point;
    kxCollisionObject* hit = nullptr;
};
