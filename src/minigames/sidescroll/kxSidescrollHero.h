// The player's character in the side-scroller: a body moved by its own hero controller, a
// state machine choosing animations, attacks and throws, and the target half (damage, stone,
// death, healing, ammunition). The game owns one and walks it from room to room.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "minigames/physics/kxHeroController.h"
#include "minigames/sidescroll/kxSidescrollMelee.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "minigames/sidescroll/kxStoneMeter.h"
#include "render/kxAnimation.h"
#include "render/kxSprite.h"

class kxHitEdge;
class kxHitSpace;
class kxInputState;
class kxSidescrollData;
class kxSidescrollHeroData;
class kxSidescrollPortal;

class kxSidescrollHero : public kxSidescrollObject {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_WALK = 1,
        STATE_CROUCH = 2,
        STATE_JUMP = 3,
        STATE_LAND = 4,
        STATE_FALL = 5,
        STATE_ATTACK = 6,
        STATE_THROW = 7,
        STATE_STRUCK = 8,
        STATE_STONED = 9,
        STATE_DIE = 10,
        STATE_DEATH = 11,
        STATE_GONE = 12
    };
    enum AnimationIndex {
        ANIM_IDLE = 0,
        ANIM_CROUCH = 1,
        ANIM_WALK = 2,
        ANIM_JUMP = 3,
        ANIM_LAND = 4,
        ANIM_FALL = 5,
        ANIM_STRUCK = 6,
        ANIM_DIE = 7,
        ANIM_DEATH = 8,
        ANIM_ATTACK = 9,
        ANIM_CROUCH_ATTACK = 10,
        ANIM_COUNT = 11
    };
    static constexpr int SPLASH_TIME = 60;

    const kxSidescrollHeroData* data = nullptr;
    kxHeroController controller;
    kxSprite sprite;  // flipped = facing left
    const kxInputState* input = nullptr;
    kxAnimation animations[ANIM_COUNT];
    kxSidescrollMelee melee;
    kxAnimation throw_animation;
    kxStoneMeter stone_meter;
    const kxSidescrollPortal* touched_portal = nullptr;
    int state = STATE_IDLE;
    int state_frame = 0;
    kxHitEdge* ground_edge = nullptr;
    int splash_timer = SPLASH_TIME;
    int ammo = 0;

    kxSidescrollHero();

    // Looks the record up by id (a missing one prints a line and leaves the hero without data)
    // and binds the animations to the minigame's sprites.
    void set_data(int id, kxSidescrollData& definition);
    // Gives the body back to the room it was in, takes one in this room with its feet on the
    // point, then resets: full hit points, no ammunition.
    void enter_room(kxSidescrollRoom* owner, const kxFixedVector2& feet, bool flip);

    void release() override;
    void reset() override;
    void spawn() override {}
    kxFixedBox get_bounds() const override;
    void take_damage(kxFixed& amount, int direction) override;
    bool can_be_hit() const override;
    bool is_active() const override;
    void update() override;
    void draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) override;
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) override;

    // As take_damage, but a hero left alive turns to stone with its input blocked.
    void stone_hit(kxFixed& amount, int direction);
    // The stage time ran out: dead at once.
    void time_out();
    void heal(kxFixed amount);
    void add_ammo(int n) { ammo += n; }
    int get_ammo() const { return ammo; }
    void set_input(const kxInputState* state_of_input) { input = state_of_input; }
    const kxSidescrollPortal* get_touched_portal() const { return touched_portal; }
    kxHitEdge* get_ground_edge() const { return ground_edge; }
    bool is_gone() const { return state == STATE_GONE; }
    int get_state() const { return state; }
    // The body's bottom-centre raised by half the standing height: where the camera looks.
    kxFixedVector2 get_middle() const;
    // The room's space was cleared under the hero: its body pointer is stale, drop it unreleased.
    void forget_body() {
        body = nullptr;
        controller.body = nullptr;
    }

private:
    // hp down, the struck or dying state and the knock-back; stone turns a survivor to stone.
    void hurt(kxFixed amount, int direction, bool stone);
    void set_state(int next);
    // A dead event to the room's queue, when the room has one.
    void post_dead();
    bool holds_body_of(const kxHitSpace& space) const;
};
