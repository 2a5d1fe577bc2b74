#include "minigames/sidescroll/kxSidescrollHero.h"

#include <cstdio>

#include "minigames/physics/kxHitBody.h"
#include "minigames/sidescroll/kxSidescrollData.h"

kxSidescrollHero::kxSidescrollHero() { placement.type = "hero"; }

void kxSidescrollHero::set_data(int id, kxSidescrollData& definition) {
    data = definition.find_hero(id);
    if (!data) {
        printf("ERROR kxSidescrollHero: no data with id %d\n", id);
        return;
    }
    kxSpriteDataContainer& sprites = definition.sprites;
    const kxAnimationData* sources[ANIM_COUNT] = {
        &data->idle_animation,  &data->crouch_animation, &data->walk_animation,       &data->jump_animation,
        &data->land_animation,  &data->fall_animation,   &data->struck_animation,     &data->die_animation,
        &data->death_animation, &data->attack.main_animation, &data->attack.crouch_animation};
    for (int i = 0; i < ANIM_COUNT; ++i) animations[i].set_data(*sources[i], sprites);
    throw_animation.set_data(data->throw_data.animation, sprites);
    stone_meter.set_data(&data->stoned, sprites);
}

void kxSidescrollHero::enter_room(kxSidescrollRoom* owner, const kxFixedVector2& feet, bool flip) {
    room = owner;
    placement.bounds = kxFixedBox(kxFixedVector2(kxFixed::one, kxFixed::one));
    placement.bounds.set_anchored_position(feet, 7);
    placement.flip = flip;
}

void kxSidescrollHero::release() { body = nullptr; }

void kxSidescrollHero::reset() {
    state = STATE_IDLE;
    state_frame = 0;
    ammo = 0;
    hp = data ? data->hp : kxFixed();
    splash_timer = SPLASH_TIME;
    touched_portal = nullptr;
    sprite.flip = placement.flip;
}

kxFixedBox kxSidescrollHero::get_bounds() const { return body ? body->get_box() : bounds; }

void kxSidescrollHero::take_damage(kxFixed& amount, int direction) { hurt(amount, direction, false); }

void kxSidescrollHero::stone_hit(kxFixed& amount, int direction) { hurt(amount, direction, true); }

bool kxSidescrollHero::can_be_hit() const {
    return hp.value > 0 && state != STATE_STRUCK && state != STATE_STONED;
}

bool kxSidescrollHero::is_active() const { return hp.value > 0 && state != STATE_STONED; }

void kxSidescrollHero::time_out() {
    hp = kxFixed();
    set_state(STATE_DEATH);
    state_frame = 0;
}

void kxSidescrollHero::heal(kxFixed amount) {
    hp += amount;
    if (data && hp > data->hp) hp = data->hp;
}

kxFixedVector2 kxSidescrollHero::get_middle() const {
    kxFixedVector2 p = get_bounds().get_anchor_point(7);
    if (data) p.y -= kxFixedBox::get_half(data->controller.stand_height);
    return p;
}

void kxSidescrollHero::hurt(kxFixed amount, int direction, bool stone) {
    hp -= amount;
    if (hp.value > 0) {
        state = stone ? STATE_STONED : STATE_STRUCK;
        if (stone) controller.set_input_blocked(true);
    } else {
        state = STATE_DIE;
    }
    state_frame = 0;
    controller.strike(direction);
}

void kxSidescrollHero::set_state(int next) {
    if (next != state) state_frame = 0;
    state = next;
}
