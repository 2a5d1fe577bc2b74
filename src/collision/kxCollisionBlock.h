// One placed block of a room's static collision: a cell of the x/y/z tile grid with a shared
// shape from the shape table, links to the blocks around it and the lists of the moving
// objects and walls that touch it. The block container creates, links and removes blocks.
//
// Side links: 0 +x, 1 +y, 2 -x, 3 -y. A side link may lead into the block's own cell (the
// other triangle of a shared cell); get_neighbour, get_neighbour_at and is_joined then take one
// more step the same way. The raw links are the stored ones.
#pragma once

#include "collision/kxCollisionBlockBase.h"
#include "collision/kxCollisionObject.h"
#include "foundation/kxColor.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxFixedSweptCube.h"
#include "foundation/kxIntVector3.h"

class kxCollisionWall;
class kxSimpleBatcher3d;

// The world coordinate of a grid coordinate: a far grid position wraps instead of overflowing.
inline kxFixed kx_grid_to_world(int v, int tile_size) { return kxFixed::from_product(v, tile_size); }

class kxCollisionBlock : public kxCollisionObject {
public:
    // Candidates of find_step_target: the block, 9 cells and their 9 partners.
    enum { MAX_STEP_CANDIDATES = 19 };

    kxCollisionBlock();

    // Clears the links and the objects, walls and riders lists.
    void reset();
    void set_placement(const kxCollisionBlockBase* block_shape, const kxIntVector3& grid, int tile_size);
    // Clears the side links both ways; the above link stays.
    void unlink_neighbours();

    const kxCollisionBlockBase* get_shape() const { return shape; }
    int get_shape_kind() const { return shape ? shape->get_kind() : -1; }
    const kxFixedVector3& get_position() const { return position; }
    const kxIntVector3& get_grid_position() const { return grid_position; }

    kxCollisionBlock* get_link(int side) const { return neighbours[side & 3]; }
    void set_link(int side, kxCollisionBlock* b) { neighbours[side & 3] = b; }
    kxCollisionBlock* get_above() const { return above; }
    void set_above(kxCollisionBlock* b) { above = b; }
    kxCollisionBlock* get_neighbour(int side) const;
    kxCollisionBlock* get_front_neighbour(int axis) const { return neighbours[axis == 0 ? 0 : 1]; }
    kxCollisionBlock* get_back_neighbour(int axis) const { return neighbours[axis == 0 ? 2 : 3]; }
    kxCollisionBlock* get_partner_link() const;
    bool has_no_front_link() const { return neighbours[1] == nullptr; }
    // dx, dy in -1..1: x first, then y, each with the same-cell step.
    const kxCollisionBlock* get_neighbour_at(int dx, int dy) const;
    bool is_joined(const kxCollisionBlock* other) const;
    bool is_reachable(const kxCollisionBlock* other) const;
    bool is_covered() const;
    bool is_partly_covered() const;

    // ---- the shape in world coordinates ----
    bool is_thin() const { return shape->is_thin(); }
    int get_slope_direction() const { return shape->get_slope_direction(); }
    kxFixedCube get_bounds() const { return shape->get_box() + position; }
    kxFixedBox get_box_xy() const { return get_bounds().get_box_xy(); }
    kxFixed get_corner_z(int i) const { return position.z + shape->get_corner_height(i); }
    kxFixedCube to_local_cube(const kxFixedCube& c) const { return c - position; }
    kxFixedBox to_local_box(const kxFixedBox& b) const { return b - position.get_xy(); }
    bool contains_point(const kxFixedVector2& p) const { return shape->contains_point(p - position.get_xy()); }
    kxFixed get_floor_height(const kxFixedVector2& p) const {
        return position.z + shape->get_height_at(p - position.get_xy());
    }
    kxFixed get_floor_at(const kxFixedBox& b) const;
    kxFixedVector3 get_floor_point(kxFixed x) const;
    kxFixedVector3 get_wall_floor_point(kxFixed x) const;
    kxFixedVector3 get_wall_point(kxFixed x) const;
    kxFixedVector3 get_edge_point(int corner) const;
    kxFixed get_slope_x() const;
    kxFixed get_slope_y() const;
    void get_slopes(kxFixed& out_x, kxFixed& out_y) const {
        out_x = get_slope_x();
        out_y = get_slope_y();
    }
    void get_front_face_points(kxFixedVector3* out) const;
    void get_top_points(kxFixedVector3* out) const;

    // ---- contents ----
    kxDataListDynamic<kxCollisionObject*, 16>& get_objects() { return objects; }
    const kxDataListDynamic<kxCollisionObject*, 16>& get_objects() const { return objects; }
    kxDataListDynamic<kxCollisionWall*, 4>& get_walls() { return walls; }
    const kxDataListDynamic<kxCollisionWall*, 4>& get_walls() const { return walls; }
    bool sweep_hits_contents(const kxFixedSweptCube& swept) const;
    bool box_hits_contents(const kxFixedBox& box) const;

    // ---- path finding and placement ----
    const kxCollisionBlock* find_step_target(const kxFixedCube& q, const kxFixedVector2& target, kxFixed& out_z) const;
    const kxCollisionBlock* find_step_target_flagged(const kxFixedCube& q, const kxFixedVector2& target, kxFixed& out_z,
                                                     int& out_blocked) const;
    bool can_hold_box(const kxFixedBox& box) const;

    // ---- drawing and order ----
    void add_to_batcher3d(kxSimpleBatcher3d& batcher, int fade_from, int fade_to) const;
    // By grid y, then z, then directions 2 and 3 first. Not a strict weak order.
    bool is_drawn_before(const kxCollisionBlock& other) const {
        if (grid_position.y != other.grid_position.y) return grid_position.y < other.grid_position.y;
        if (grid_position.z != other.grid_position.z) return grid_position.z < other.grid_position.z;
        const int d = shape ? shape->get_slope_direction() : -1;
        return d == 2 || d == 3;
    }
    // The part the shadow caster projects: receiver, world box, lowest top, direction.
    kxCollisionShadowpart make_shadow_part() const;

    bool highlighted = false;

    // Colour of a highlighted block's sides: yellow times 0.7.
    static constexpr kxColor highlight_side_color() { return kxColor(178, 178, 0, 255); }

private:
    // One step over link j with the same-cell step against this cell.
    static kxCollisionBlock* step_over(const kxCollisionBlock* from, int j);
    const kxCollisionBlock* find_step(const kxFixedCube& q, const kxFixedVector2& target, kxFixed& out_z,
                                      int* out_blocked) const;
    bool same_cell(const kxCollisionBlock* b) const {
        return b && b->grid_position.x == grid_position.x && b->grid_position.y == grid_position.y;
    }

    const kxCollisionBlockBase* shape = nullptr;
    kxFixedVector3 position;
    kxIntVector3 grid_position;
    kxCollisionBlock* neighbours[4] = {};
    kxCollisionBlock* above = nullptr;
    kxDataListDynamic<kxCollisionObject*, 16> objects;
    kxDataListDynamic<kxCollisionWall*, 4> walls;
};
