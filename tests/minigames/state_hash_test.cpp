// Determinism of the minigames' physics: a scripted run folds the whole simulated state into one
// hash every frame, and the hash after the last frame is written here. The same input must give
// the same state bit for bit in every build (the normal and the sanitizer build check the same
// value) and in every run (each run is played twice, so a hash that took in an address or a
// stray byte differs at once).
//
// When a deliberate change to the simulation moves a hash below: run this test, take the new
// value from its failure message, write it here and say in the commit why the state moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/kxInputState.h"
#include "foundation/kxXmlNode.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxSidescrollGame.h"
#include "minigames/tennis/kxTennisGame.h"
#include "minigames/tennis/kxTennisScore.h"
#include "support/kxFakeEngine.h"
#include "support/kxSidescrollDriver.h"
#include "support/kxStateHash.h"
#include "support/kxTestUtil.h"

namespace {

using kxtest::StateHash;

// Each part of the state by its own fold, in turn.
void fold(StateHash& h, const kxHitBody&);
void fold(StateHash& h, const kxHitSpace&);
void fold(StateHash& h, const kxAnimationBase&);
void fold(StateHash& h, const kxSprite&);
void fold(StateHash& h, const kxBaseController&);
void fold(StateHash& h, const kxHitPhysicsController&);
void fold(StateHash& h, const kxWalkController&);
void fold(StateHash& h, const kxPlatformController&);
void fold(StateHash& h, const kxHeroAction&);
void fold(StateHash& h, const kxHeroController&);
void fold(StateHash& h, const kxFrictionMover&);
void fold(StateHash& h, const kxSidescrollObject&);
void fold(StateHash& h, const kxSidescrollMelee&);
void fold(StateHash& h, const kxSidescrollHero&);
void fold(StateHash& h, const kxSidescrollRoom&);
void fold(StateHash& h, const kxSidescrollGame&);
void fold(StateHash& h, const kxTennisPlayer&);
void fold(StateHash& h, const kxTennisField&);
void fold(StateHash& h, const kxTennisScore&);
template <class... Parts>
void fold_each(StateHash& h, const Parts&... parts) {
    (fold(h, parts), ...);
}

// ---- the physics pieces both games share ----

void fold(StateHash& h, const kxHitBody& b) {
    h.add(b.get_id(), b.get_type()).add(b.box, b.mass).add(b.collision_type, b.collision_flags);
    h.add(b.attachment_kind).add(b.attached ? b.attached->get_type() : -1, b.attached ? b.attached->get_id() : -1);
    for (unsigned char side : b.sides) h.add(side);
    h.add(b.rider_count);
    for (int i = 0; i < b.rider_count; ++i) h.add(b.riders[i] ? b.riders[i]->get_id() : -1);
    h.add(b.ignored_count);
    for (int i = 0; i < b.ignored_count; ++i) h.add(b.ignored[i] ? b.ignored[i]->get_id() : -1);
}

void fold(StateHash& h, const kxHitSpace& space) {
    h.add(space.get_body_count(), space.get_next_id());
    for (const kxHitBody& b : space.get_bodies()) fold(h, b);
}

// The animation's place and the sprite it shows (by name: the data's address differs per run).
void fold(StateHash& h, const kxAnimationBase& a) { h.add(a.get_current_index(), a.get_timer(), a.get_show_time()); }
void fold(StateHash& h, const kxSprite& s) { h.add(s.flip).add(s.sprite_data ? s.sprite_data->get_name() : ""); }

void fold(StateHash& h, const kxBaseController& c) { h.add(c.velocity).add(c.body ? c.body->get_id() : -1); }
void fold(StateHash& h, const kxHitPhysicsController& c) {
    fold(h, static_cast<const kxBaseController&>(c));
    h.add(c.angle, c.angular_velocity).add(c.hit);
}
void fold(StateHash& h, const kxWalkController& c) {
    fold(h, static_cast<const kxBaseController&>(c));
    h.add(c.mode).add(c.started).add(c.gravity, c.walk_speed).add(c.limit_side).add(c.limit_x, c.target_x);
    h.add(c.free_roam, c.blocked_left_flag, c.blocked_right_flag).add(c.facing);
}
void fold(StateHash& h, const kxPlatformController& c) {
    fold(h, static_cast<const kxBaseController&>(c));
    h.add(c.index).add(c.target, c.step, c.speed);
}
void fold(StateHash& h, const kxHeroAction& a) {
    h.add(a.lock, a.duration, a.kind).add(a.jump_in_lock, a.crouch_in_lock);
}
void fold(StateHash& h, const kxHeroController& c) {
    h.add(c.landed, c.hit_wall, c.hit_ceiling).add(c.body ? c.body->get_id() : -1).add(c.velocity);
    h.add(c.input.x, c.input.y, c.previous_input.x, c.previous_input.y, c.jump_age, c.request_age, c.facing);
    fold_each(h, c.pending, c.active);
    h.add(c.acting, c.late_landing).add(c.ground_age, c.state, c.counter).add(c.input_blocked);
}
void fold(StateHash& h, const kxFrictionMover& m) {
    h.add(m.velocity).add(m.has_bounds).add(m.bounds).add(m.pending_value, m.pending_duration, m.action_value);
    h.add(m.action_duration, m.owner_value).add(m.input.x, m.input.y, m.request_age, m.state, m.counter);
}

// ---- the side-scroller ----

void fold(StateHash& h, const kxSidescrollObject& o) {
    h.add(o.hp).add(o.bounds).add(o.get_bounds()).add(o.is_active(), o.can_be_hit());
    h.add(o.body ? o.body->get_id() : -1);
}

void fold(StateHash& h, const kxSidescrollMelee& m) {
    h.add(m.box).add(m.origin).add(m.frame, m.direction).add(m.hits_heroes, m.hits_enemies, m.attack != nullptr);
}

// Every enemy kind's own state after the fields they share.
void fold_enemy(StateHash& h, const kxSidescrollObject& o) {
    fold(h, o);
    const kxSidescrollEnemy* e = dynamic_cast<const kxSidescrollEnemy*>(&o);
    if (!e) return;
    h.add(e->state, e->state_frame);
    fold(h, e->sprite);
    if (const kxSidescrollGroundEnemy* g = dynamic_cast<const kxSidescrollGroundEnemy*>(e)) {
        for (const kxAnimation& a : g->animations) fold(h, a);
        fold(h, g->controller);
        h.add(g->direction);
    }
    if (const kxSidescrollKnight* k = dynamic_cast<const kxSidescrollKnight*>(e)) fold_each(h, k->attack_animation, k->melee);
    if (const kxSidescrollThrower* t = dynamic_cast<const kxSidescrollThrower*>(e)) {
        fold(h, t->throw_animation);
        h.add(t->volley_count, t->cooldown_counter);
    }
    if (const kxSidescrollTeleportEnemy* m = dynamic_cast<const kxSidescrollTeleportEnemy*>(e)) {
        fold(h, m->controller);
        h.add(m->direction).add(m->teleport_zone, m->target_box).add(m->summon_turn);
        for (const kxAnimation& a : m->animations) fold(h, a);
    }
    if (const kxSidescrollFlier* f = dynamic_cast<const kxSidescrollFlier*>(e)) {
        fold_each(h, f->fly_animation, f->struck_animation, f->death_animation);
        h.add(f->direction, f->cycle_frame);
    }
}

void fold(StateHash& h, const kxSidescrollHero& hero) {
    fold_each(h, static_cast<const kxSidescrollObject&>(hero), hero.controller, hero.sprite);
    for (const kxAnimation& a : hero.animations) fold(h, a);
    fold_each(h, hero.melee, hero.throw_animation);
    h.add(hero.stone_meter.value, hero.stone_meter.moves, hero.stone_meter.sound_delay).add(hero.stone_meter.sound_now);
    h.add(hero.touched_portal ? hero.touched_portal->id : -1);
    h.add(hero.state, hero.state_frame, hero.splash_timer, hero.ammo);
    h.add(hero.ground_edge ? hero.ground_edge->get_id() : -1);
}

void fold(StateHash& h, const kxSidescrollRoom& room) {
    h.add(room.id, room.last_used).add(static_cast<uint64_t>(room.random.seed));
    fold(h, room.space);
    h.add(room.enemy_count);
    for (int i = 0; i < room.enemy_count; ++i) fold_enemy(h, *room.enemies[i]);
    for (int i = 0; i < room.breakables.count; ++i) {
        const kxSidescrollBreakable& b = room.breakables[i];
        fold_each(h, b, b.animation, b.sprite);
        h.add(b.broken, b.state_frame);
    }
    auto collectable = [&h](const kxSidescrollCollectable& c) {
        fold_each(h, c, c.animation, c.sprite, c.controller);
        h.add(c.collected, c.state_frame).add(c.lost);
    };
    for (int i = 0; i < room.collectables.count; ++i) collectable(room.collectables[i]);
    h.add(room.dropped_collectables.get_count());
    for (const kxSidescrollCollectable& c : room.dropped_collectables) collectable(c);
    for (int i = 0; i < room.rescuees.count; ++i) {
        const kxSidescrollRescuee& r = room.rescuees[i];
        fold_each(h, r, r.idle_animation, r.wave_animation, r.rescue_animation, r.sprite, r.controller);
        h.add(r.state, r.timer).add(r.rescuer != nullptr, r.lost);
    }
    for (int i = 0; i < room.merchants.count; ++i) {
        const kxSidescrollMerchant& m = room.merchants[i];
        fold_each(h, m, m.idle_animation, m.done_animation, m.sprite, m.controller);
        h.add(m.state, m.timer).add(m.hero != nullptr, m.lost);
    }
    for (int i = 0; i < room.moving_platforms.count; ++i) {
        const kxSidescrollMovingPlatform& p = room.moving_platforms[i];
        fold_each(h, p, p.controller);
        h.add(p.visible_box).add(p.layer_count);
        for (int k = 0; k < p.layer_count; ++k) fold(h, p.layers[k].animation);
    }
    h.add(room.projectiles.get_count());
    for (const kxSidescrollProjectile& p : room.projectiles) {
        h.add(p.state, p.state_frame);
        fold_each(h, p.sprite, p.animation, p.destroy_animation, p.controller);
        h.add(p.body ? p.body->get_id() : -1).add(p.hit_box).add(p.hits_heroes, p.hits_enemies);
        h.add(p.turn_start, p.return_velocity, p.speed).add(p.splash_timer);
    }
    h.add(room.particles.get_count());
    for (const kxSidescrollParticle& p : room.particles) {
        h.add(p.count, p.state);
        fold_each(h, p.controller, p.animation);
    }
}

void fold(StateHash& h, const kxSidescrollGame& g) {
    h.add(g.state, g.timer, g.get_overlay_alpha()).add(g.lives, g.score, g.time, g.rescued);
    h.add(g.room_count).add(g.room ? g.room->id : -1).add(g.area ? g.area->id : -1).add(g.camera.get_box());
    fold(h, g.hero);
    if (g.room) fold(h, *g.room);
}

// What the scripted run left behind, besides its hash: enough to see that it played what it
// claims to play.
struct SidescrollRun {
    std::vector<uint64_t> hashes;  // the running hash after each frame
    int frames = 0;
    int attacks = 0, jumps = 0, throws = 0;
    int struck = 0;       // times the enemies struck the hero
    int blows_taken = 0;  // frames in which the enemies' hit points fell
    int rooms_seen = 0;
    int score = 0;
    std::string out;
};

// From the title into the meadow, then 900 frames of play: running right with jumps, sword
// blows and knife throws on fixed beats, back left for a while, on through the portal into the
// next room and its enemies.
SidescrollRun play_sidescroll() {
    std::unique_ptr<kxtest::SidescrollDriver> d(new kxtest::SidescrollDriver());
    SidescrollRun run;
    d->start();
    StateHash h;
    int last_room = -1, last_state = -1;
    kxFixed last_enemy_hp;
    d->to_first_room();
    const int p = d->frame;
    // a handful of knives once play began, so that throws are part of the run
    d->before = [&](int frame) {
        if (frame == p + 40) d->game()->hero.add_ammo(5);
    };
    const int end = p + 900;
    d->stick(p + 40, p + 300, 1);
    d->stick(p + 330, p + 390, -1);
    d->stick(p + 420, end, 1);
    for (int f = p + 50; f < end; f += 41) d->press(f, &kxInputState::a);
    for (int f = p + 70; f < end; f += 55) d->press(f, &kxInputState::x);
    for (int f = p + 140; f < end; f += 97) d->press(f, &kxInputState::b);
    while (d->frame < end) {
        d->step();
        const kxSidescrollGame& g = *d->game();
        fold(h, g);
        run.hashes.push_back(h.value);
        const int hero_state = g.hero.get_state();
        if (hero_state != last_state) {
            run.jumps += hero_state == kxSidescrollHero::STATE_JUMP ? 1 : 0;
            run.throws += hero_state == kxSidescrollHero::STATE_THROW ? 1 : 0;
            run.struck += hero_state == kxSidescrollHero::STATE_STRUCK ? 1 : 0;
        }
        run.attacks += g.hero.melee.get_frame() == 1 ? 1 : 0;
        last_state = hero_state;
        const int room = g.room ? g.room->id : -1;
        if (room != last_room && room != -1) ++run.rooms_seen;
        kxFixed enemy_hp;
        for (int k = 0; g.room && k < g.room->enemy_count; ++k) enemy_hp += g.room->enemies[k]->hp;
        run.blows_taken += room == last_room && enemy_hp < last_enemy_hp ? 1 : 0;
        last_enemy_hp = enemy_hp;
        last_room = room;
        run.score = g.score;
    }
    run.frames = d->frame;
    run.out = d->all_out();
    return run;
}

// The first frame in which two runs' hashes part, -1 when none does.
int first_difference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return static_cast<int>(i) + 1;
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size())) + 1;
}

TEST(StateHash, SidescrollPhysicsRunsTheSameBitForBit) {
    const SidescrollRun first = play_sidescroll();
    const SidescrollRun second = play_sidescroll();
    EXPECT_EQ(first_difference(first.hashes, second.hashes), -1);
    // what the script plays
    EXPECT_GE(first.frames, 600);
    EXPECT_GE(first.jumps, 5);
    EXPECT_GE(first.attacks, 10);
    EXPECT_GE(first.throws, 3);
    EXPECT_GE(first.struck, 2);
    EXPECT_GE(first.blows_taken, 1);
    EXPECT_GE(first.rooms_seen, 2);
    EXPECT_GT(first.score, 0);
    EXPECT_EQ(first.out.find("ERROR"), std::string::npos) << first.out.substr(0, 2000);
    ASSERT_FALSE(first.hashes.empty());
    EXPECT_EQ(StateHash::hex(first.hashes.back()), "0c2abff68e9917a0");
}

// ---- tennis ----

void fold(StateHash& h, const kxTennisPlayer& p) {
    h.add(p.side).add(p.state, p.counter).add(p.body ? p.body->get_id() : -1);
    fold(h, p.mover);
}

void fold(StateHash& h, const kxTennisField& f) {
    h.add(f.ball.cube).add(f.ball.target, f.ball.start, f.ball.apex_height, f.ball.speed);
    h.add(f.ball.body ? f.ball.body->get_id() : -1);
    fold_each(h, f.far_player, f.near_player, f.space, f.score);
    h.add(f.rally, f.rally_frames, f.hitter, f.shots);
}

void fold(StateHash& h, const kxTennisScore& s) {
    h.add(s.sets_to_play).add(s.match_over, s.side).add(s.points[0], s.points[1], s.games[0], s.games[1]);
    h.add(s.tie_break[0], s.tie_break[1], s.set_count);
    for (int i = 0; i < s.set_count; ++i) h.add(s.sets[i].games[0], s.sets[i].games[1]);
}

// Points as the court plays them: the near player, on its input record, serves with action a
// once the ball waits, walks toward a ball coming to its half and swings at it on its way down
// as many times in each point as the list says, then lets it go; the far player is the court's
// own. The ball's flights, bounces and the score are the court's.
struct TennisRun {
    std::vector<uint64_t> hashes;
    int points = 0;
    int shots = 0;      // shots of all the points, serves included
    int far_steps = 0;  // frames in which the far player moved
    int near_won = 0, far_won = 0;
};

TennisRun play_tennis() {
    kxFakeEngine engine;
    engine.init();
    kxInputState input;
    std::unique_ptr<kxTennisGame> game(new kxTennisGame());
    game->set_input(&input);
    kxtest::capture_stdout([&] { game->create(640, 360, 2, kxXmlNode()); });
    kxTennisField& f = game->field;
    const kxFixedVector2 home = f.near_player.get_anchor_point(4);
    const int returns[] = {2, 0, 3, 1, 4};  // the near player's returns in each point
    const int point_count = static_cast<int>(sizeof(returns) / sizeof(returns[0]));

    TennisRun run;
    StateHash h;
    int returned = 0, waited = 0, last_rally = f.rally, last_shots = 0;
    kxFixedVector2 far_at = f.far_player.get_anchor_point(4);
    for (int frame = 1; run.points < point_count && frame < 4000; ++frame) {
        input = kxInputState();
        const kxFixedVector2 at = f.near_player.get_anchor_point(4);
        const kxFixedVector3 ball = f.ball.cube.get_anchor_point(4, 2);
        const bool coming = (f.rally == kxTennisField::RALLY_SHOT || f.rally == kxTennisField::RALLY_BOUNCE) && f.hitter == 1;
        const bool answer = coming && returned < returns[run.points];
        const kxFixedVector2 goal = answer ? ball.get_xy() : home;
        const kxFixedVector2 d = goal - at;
        const auto sign = [](kxFixed v) { return v > kxFixed::from_int(2) ? 1 : (v < kxFixed::from_int(-2) ? -1 : 0); };
        if (f.rally != kxTennisField::RALLY_WAIT) input.left_stick = kxFixedVector2(sign(d.x), sign(d.y));
        const bool ready = f.near_player.state == kxTennisPlayer::STATE_READY;
        if (f.rally == kxTennisField::RALLY_WAIT && ready && ++waited % 20 == 0) input.a.press();
        const bool falling = f.rally == kxTennisField::RALLY_BOUNCE || f.rally_frames * 2 >= f.shot_frames();
        const kxFixedVector2 gap = ball.get_xy() - at;
        if (answer && ready && falling && gap.get_length() <= kxFixed::from_int(14)) input.a.press();
        game->update();
        if (f.shots > last_shots && f.hitter == 0 && f.shots > 1) ++returned;
        last_shots = f.shots;
        if (f.rally == kxTennisField::RALLY_OVER && last_rally != kxTennisField::RALLY_OVER) {
            ++run.points;
            run.shots += f.shots;
            returned = 0;
            waited = 0;
        }
        last_rally = f.rally;
        if (f.far_player.get_anchor_point(4) != far_at) ++run.far_steps;
        far_at = f.far_player.get_anchor_point(4);
        fold(h, f);
        run.hashes.push_back(h.value);
    }
    run.near_won = f.score.points[0] + 4 * f.score.games[0];
    run.far_won = f.score.points[1] + 4 * f.score.games[1];
    return run;
}

TEST(StateHash, TennisPointsRunTheSameBitForBit) {
    const TennisRun first = play_tennis();
    const TennisRun second = play_tennis();
    EXPECT_EQ(first_difference(first.hashes, second.hashes), -1);
    EXPECT_EQ(first.points, 5);
    // each point: the serve, the far player's return, then two shots for each of the near
    // player's returns; the near player lets the last ball go, so every point is the far one's
    EXPECT_EQ(first.shots, (2 + 4) + 2 + (2 + 6) + (2 + 2) + (2 + 8));
    EXPECT_EQ(first.near_won, 0);
    EXPECT_EQ(first.far_won, 5);
    EXPECT_GT(first.far_steps, 100);
    ASSERT_FALSE(first.hashes.empty());
    EXPECT_EQ(StateHash::hex(first.hashes.back()), "40764bb8fe7d29f4");
}

}  // namespace
