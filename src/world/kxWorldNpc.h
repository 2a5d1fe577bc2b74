// A character standing or walking in a room: placed by a placement of type 8, drawn as up to
// four outfit layers, with an emotion bubble and a quest marker above its head. Present only
// inside its schedule (time of day, weekday) unless the progress stores otherwise; an absent
// character has no collision body and is neither drawn nor a marker target.
#pragma once

#include "collision/kxCollisionRobot.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "game/kxWorldRenderObject.h"
#include "world/kxActivationPrompts.h"
#include "world/kxLayeredAnimation.h"
#include "world/kxWorldObject.h"

class kxCharactersData;
class kxScriptMover;
class kxCollisionBody;
class kxCollisionWorld;
class kxNpcData;
class kxWorldPath;
class kxWorldPathNode;

class kxWorldNpc : public kxWorldObject, public kxWorldMarkerObject {
public:
    enum {
        STATE_IDLE = 0,
        STATE_WANDER = 1,
        STATE_WANDER_PAUSE = 2,
        STATE_PATH = 3,
        STATE_NODE_WAITS = 4,
        STATE_GO_TO_POINT = 5,
        STATE_SPAWN = 6,
        STATE_ROCK = 7,
        STATE_STUCK_OUT = 8,
        STATE_STUCK_IN = 9,
        STATE_FOLLOW = 10,
        STATE_CUSTOM = 11,
        STATE_FACE_HERO = 12,
        STATE_TURN = 13,
        STATE_INTERACTION = 14,
        STATE_VANISH = 15,
        STATE_GLANCE = 16,
        STATE_ABSENT = 17
    };
    // frames of a stuck character's fade out and in
    static const int stuck_fade = 60;

    kxWorldNpc();

    void release() override;
    void load_state() override;
    void build() override;
    void update() override;
    void draw(kxWorldRenderer* renderer) override;
    // The bounds switch shows the talk cube; the paths switch the robot's target and path.
    void draw_debug(kxWorldDebugDrawer* drawer) override;
    kxFixedVector3 get_anchor_point(int anchor, int z_anchor) const override;
    // The character as a mirror shows it: the layers of the current kind for the opposite
    // direction, each flipped, placed like the body, with the collision cube as bounds.
    virtual void draw_body(kxWorldRenderObjectMulti& target, int pixel_snap);
    virtual void restore_state();
    bool is_marker_enabled() const override { return state != STATE_ABSENT; }
    // Top centre of the collision cube.
    kxFixedVector3 get_marker_position() const override { return get_anchor_point(4, 0); }

    // What a script's mover asks: go to a beacon, follow a path, stand, rock, wander, play an
    // animation, follow someone, spawn, turn or look.
    void apply_mover(const kxScriptMover& mover);
    // (Re)starts the placement's movement: none, wander, path (node 0, looping; the room's path
    // is looked up on the walk's first update) or rock.
    void start_placement_movement();
    // One octant toward the target direction every 7 frames (opposite: the increasing way).
    void turn_step();
    // Turning and the idle or walk animation by the robot's velocity; footsteps on frames 0 and 2.
    void animate_walk();
    // The direction toward the first hero within the radius; false when none is.
    bool notice_hero(int& direction);
    void set_target_direction(int d) { target_direction = d & 7; }
    int get_target_direction() const { return target_direction; }
    void set_drawn_direction(int d) { drawn_direction = d & 7; }
    int get_turn_timer() const { return turn_timer; }
    int get_state_value() const { return state_value; }
    // A custom animation of the outfits for frames x its duration (at least once); loop plays on.
    void play_custom_animation(int id, int times, bool looping, int direction);
    // -1 stops the bubble; another id shows that emotion from its start.
    void set_emotion(int id);
    void show_effect(bool on);
    // The layer takes the outfit with that id (none when absent); a slot outside 0..3 is ignored.
    void set_outfit(int outfit_id, int slot);
    void set_interaction(kxWorldObject* with);
    // A short look toward the cube (30 to 50 frames), then back to what the character was doing.
    void glance_at(const kxFixedCube& cube);
    // A character on its round (wandering, on a path or waiting at a node) whose prompt shows
    // stops and turns to the hero in the cube; it goes on a second after the prompt has gone,
    // so that a player who walks up to it has the time to press the key.
    void hold_for_talk(const kxFixedCube& cube);
    bool is_idle_state() const { return state == STATE_IDLE || state == STATE_ABSENT; }
    bool is_hero() const { return placement.type == PLACEMENT_HERO; }
    // The schedule test: time of day, weekday, then a stored visible value.
    bool is_present() const;
    bool can_talk(const kxFixedCube& box, int direction) const;
    kxFixedCube get_talk_cube() const;
    // Whether the character sees a random point of the cube: within patrol units, inside its
    // quarter-circle of view and the vertical one, and a ray from its eyes hits that cube first.
    bool sees(const kxFixedCube& cube);
    bool can_spot() const { return state != STATE_ABSENT && placement.patrol > 0; }
    // Fixed: mass 0 and registered in the slices as an obstacle; not fixed: the record's mass.
    void set_fixed_body(bool fixed);

    int get_state() const { return state; }
    int get_timer() const { return timer; }
    int get_saved_state() const { return saved_state; }
    int get_drawn_direction() const { return drawn_direction; }
    const kxNpcData* get_data() const { return data; }
    kxCollisionBody* get_body() const { return body; }
    kxCollisionRobot& get_robot() { return robot; }
    kxWorldObject* get_partner() const { return partner; }
    // Null for a placement's path walk until its first update.
    kxWorldPath* get_path() const { return path; }
    const kxFixedBox& get_wander_box() const { return wander_box; }
    kxFixed get_radius() const { return radius; }
    kxWorldRenderObjectMulti& get_body_render() { return body_render; }
    kxLayeredAnimationSet& get_animations() { return animations; }
    kxSpriteEffect& get_emotion() { return emotion; }
    kxSpriteEffect& get_quest_marker() { return quest_marker; }

protected:
    void update_state();
    void update_idle();
    void update_wander();
    void update_wander_pause();
    void update_path();
    void update_node_waits();
    void update_go_to_point();
    void update_follow();
    void update_face_hero();
    void update_fade(bool out);
    void update_vanish();
    // saved state := the given one, saved timer 0, then the fade out of a stuck character
    void get_stuck(int resume_state, int resume_timer = 0);
    void end_path_walk();
    // A patrolling character that notices a hero stops to face it (state 12), then goes on
    // with the given state.
    bool face_noticed_hero(int resume_state);
    // The body's alpha: part / whole of 255, truncated in whole numbers (part clamped to 0..whole).
    void set_alpha(int part, int whole);
    kxCharactersData* get_characters() const;
    kxCollisionWorld* get_collision_world() const;
    // Below 10: tiles of the collision world; from 10 on: world units.
    kxFixed to_distance(int value) const;
    // The view point the body's sprites stand on: the cube's bottom centre moved by the sprite
    // offset (x negated while flipped), snapped to whole pixels.
    kxFixedVector2 get_body_point(bool flipped, int pixel_snap) const;
    // The first or second shadow record's footprint under the body, cast while near the view.
    void cast_shadow(kxWorldRenderer& renderer, bool flipped);

    const kxNpcData* data = nullptr;
    int state = STATE_IDLE;
    int saved_state = STATE_IDLE;
    int timer = 0;
    int saved_timer = 0;
    int state_value = 0;
    kxWorldObject* partner = nullptr;
    unsigned char patient = 0;
    kxWorldPath* path = nullptr;
    int path_index = 0;
    kxWorldPathNode* node = nullptr;
    int waiting = 0;
    kxFixedVector3 stand_point;
    kxFixedVector3 target_point;
    kxFixedBox wander_box;
    kxCollisionRobot robot;
    kxFixed radius;
    unsigned char first_shadow = 1;
    kxWorldRenderObjectMulti body_render;
    kxLayeredAnimationSet animations;
    kxCollisionBody* body = nullptr;
    unsigned char vanish = 0;
    unsigned char loop = 1;
    kxSpriteEffect emotion;
    kxSpriteEffect quest_marker;
    int stored_direction = 0;
    int target_direction = 0;
    int drawn_direction = 0;
    int turn_timer = 0;
};
