// The things on the tennis court: the ball, the court lines with their walls, the net and the
// two players. All sizes are fixed-point court units; y grows toward the near baseline and z is
// height growing downward, so z = -8 is 8 units above the ground.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedEllipse.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"
#include "minigames/physics/kxFrictionMover.h"

class kxHitBody;
class kxHitEdge;
class kxHitSpace;
class kxInputState;
class kxSimpleBatcher;
class kxTennisField;

class kxTennisBall {
public:
    kxTennisField* field = nullptr;
    kxHitBody* body = nullptr;
    kxFixedCube cube;
    // The shot in flight: the field sets it when a player hits the ball.
    kxFixedVector3 target;
    kxFixedVector3 start;
    kxFixed apex_height;
    kxFixed speed;  // units per frame

    // A 1 x 1 body in the field's space and the unit cube.
    void init(kxTennisField* owner);
    // The body by the x-y anchor, the cube by the anchor and the z anchor (0 top, 2 bottom).
    void place(const kxFixedVector3& point, int anchor, int z_anchor);
    void draw(const kxFixedBox& view, kxSimpleBatcher& lines) const;
    void release();
    const kxFixedCube& get_cube() const { return cube; }
    // Where the ball is after that many frames of the shot: start, over the middle point two
    // thirds of the way at the apex height, to the target.
    kxFixedVector3 get_shot_position(int frames) const;

    static kxFixedVector3 get_zero() { return kxFixedVector3(0, 0, 0); }
    static kxFixedVector3 get_unit() { return kxFixedVector3(1, 1, 1); }
};

class kxTennisCourt {
public:
    static constexpr int MAX_EDGES = 8;

    kxFixedBox area;
    kxFixedBox outer;
    kxFixedBox far_half;
    kxFixedBox near_half;
    kxFixedBox far_doubles;
    kxFixedBox near_doubles;
    kxFixedBox far_left;
    kxFixedBox far_right;
    kxFixedBox near_left;
    kxFixedBox near_right;
    kxHitSpace* space = nullptr;
    kxHitEdge* edges[MAX_EDGES] = {};
    int edge_count = 0;
    // The boxes as drawn, in drawing order: eight white lines, then the outer box and the area.
    kxRect outlines[10];

    // The boxes, then the outer box's four walls in the space: floor, right wall, ceiling,
    // left wall.
    void init(kxHitSpace* owner);
    void draw(const kxFixedBox& view, kxSimpleBatcher& lines) const;

    static kxFixed get_alley_width() { return kxFixed::from_int(16); }
    const kxFixedBox& get_area() const { return area; }
    kxFixedBox get_far_range() const;
    kxFixedBox get_near_range() const;
    const kxFixedBox& get_far_half() const { return far_half; }
    const kxFixedBox& get_near_half() const { return near_half; }
    const kxFixedBox& get_far_doubles() const { return far_doubles; }
    const kxFixedBox& get_near_doubles() const { return near_doubles; }
};

class kxTennisNet {
public:
    kxTennisField* field = nullptr;
    kxFixedCube box;
    kxFixedCube left_post;
    kxFixedCube right_post;
    kxFixedCube mesh;
    kxFixedEllipse sag;  // in the x-z plane: its lower rim is the net's top between the posts
    static constexpr int SAMPLES = 16;
    // The top's projected points along the mesh's front and back, fixed once the net is built.
    kxVector2 front[SAMPLES + 1];
    kxVector2 back[SAMPLES + 1];

    void init(kxTennisField* owner);
    kxFixed get_top_z(kxFixed x) const;
    void draw(const kxFixedBox& view, kxSimpleBatcher& lines) const;
};

class kxTennisPlayer {
public:
    enum State { STATE_READY = 2, STATE_SWING = 3 };
    static constexpr int SWING_FRAMES = 30;

    kxTennisField* field = nullptr;
    unsigned char side = 0;  // 0 near, 1 far
    kxFrictionMover mover{nullptr, nullptr, kxFixed(), kxFixed(), kxFixed()};
    kxHitBody* body = nullptr;
    kxInputState* input = nullptr;
    int state = STATE_READY;
    int counter = 0;

    void init(int player_side, kxTennisField* owner);
    void update();
    void draw(const kxFixedBox& view, kxSimpleBatcher& lines) const;
    void place(const kxFixedVector2& point, int anchor);
    kxFixedVector2 get_anchor_point(int anchor) const;
    void set_limits(const kxFixedBox& box) { mover.set_bounds(box); }
    void set_input(kxInputState* state_) { input = state_; }
    // A swing started by the game, as action a starts the near player's.
    void start_swing();
    void reset_state() {
        state = STATE_READY;
        counter = 0;
    }

private:
    void update_ready();
    void update_swing();
};
