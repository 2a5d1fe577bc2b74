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
    kxFixedVector3 get_hit_point() const { return get_point(nearest); }
    const kxFixedVector3& get_direction() const { return direction; }
    const kxFixedCube& get_bounds() const { return bounds; }

    bool may_hit(const kxCollisionObject* object) const;
    void offer_hit(kxCollisionObject* object, kxFixed t);

    // Each gives the parameter of the first face met, or -1.
    kxFixed hit_cube(const kxFixedCube& cube) const;
    kxFixed hit_isometric(const kxFixedIsoCube& cube) const;
    kxFixed hit_block(const kxCollisionBlock& block) const;

private:
    void test_object(kxCollisionObject* object);

    const kxCollisionObject* excluded[MAX_EXCLUDED] = {};
    int excluded_count = 0;
    kxFixedVector3 start;
    kxFixedVector3 end;
    kxFixedVector3 direction;
    kxFixedCube bounds;
    kxFixed nearest = kxFixed::one;
    kxCollisionObject* hit = nullptr;
};
