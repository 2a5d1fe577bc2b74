/*
 * Runs one tennis point after another on a fixed court. kxTennisField::update steers the far
 * player, steps both players, and lets a swinging player hit. It then moves the ball along its
 * shot, turns a landing into a bounce or a point, and resets after a pause. try_hit sets the
 * ball's start, target, apex and speed; the ball object turns these into positions. kxTennisGame
 * wraps the field with the input, the batchers and a view fixed on the court.
 */
#include "minigames/tennis/kxTennisGame.h"

#include "engine/kxInputState.h"
#include "foundation/kxRect.h"
#include "game/kxEngineResources.h"
#include "minigames/layer/kxMinigameManager.h"

void kxTennisField::init(kxInputState* input) {
    // The hit space is set up first, because the court adds its edges to it and the players and
    // ball add their bodies.
    space.init(kxPair(64, 64), kxPair(16, 16));
    court.init(&space);
    // The net reads the court's boxes, so the court must already be built.
    net.init(this);
    far_player.init(1, this);
    near_player.init(0, this);
    // The near player takes the input here; the far player never gets any and is steered in
    // update.
    near_player.set_input(input);
    ball.init(this);
    // The near player stands with its bottom-right corner on the near half's bottom-right corner.
    // The far player stands with its top-left corner on the far half's top-left corner.
    near_player.place(court.get_near_half().get_anchor_point(8), 8);
    far_player.place(court.get_far_half().get_anchor_point(0), 0);
    // Each player's range stops at the net line, which keeps each player on its own side.
    near_player.set_limits(court.get_near_range());
    far_player.set_limits(court.get_far_range());
    // hovering 8 units above the near half's bottom-right corner
    const kxFixedVector2 corner = court.get_near_half().get_anchor_point(8);
    ball.place(kxFixedVector3(corner.x, corner.y, kxFixed::from_int(-8)), 4, 2);
}

namespace {

const kxFixed kShotSpeed = kxFixed(2, 1);
const kxFixed kApex = kxFixed::from_int(-28);
const kxFixed kBounceApex = kxFixed::from_int(-10);
const kxFixed kServeHeight = kxFixed::from_int(-8);

kxFixed distance_xy(const kxFixedVector3& a, const kxFixedVector2& b) {
    return kxFixedVector2(a.x - b.x, a.y - b.y).get_length();
}

}  // namespace

void kxTennisField::update() {
    // the far player runs toward where the ball will come down past its bounce, and swings
    // when it comes within reach
    if (rally == RALLY_SHOT || rally == RALLY_BOUNCE) {
        if (hitter == 0) {
            const kxFixedVector2 at = far_player.get_anchor_point(4);
            // During a shot the far player heads for the landing point. During the bounce it heads
            // for where the ball will be six frames ahead.
            const kxFixedVector3 goal = rally == RALLY_SHOT ? ball.target : ball.get_shot_position(rally_frames + 6);
            // The 6-unit offset in y aims the player's centre slightly short of the ball. The
            // 2-unit dead zone stops the stick from jittering once the player is close.
            const kxFixed dx = goal.x - at.x, dy = goal.y - kxFixed::from_int(6) - at.y;
            const kxFixed dead = kxFixed::from_int(2);
            far_player.mover.set_input(kxPair(dx > dead ? 1 : dx < -dead ? -1 : 0, dy > dead ? 1 : dy < -dead ? -1 : 0));
            // The swing starts only from READY when the ball's centre is within REACH, so a swing
            // in progress is not restarted.
            if (far_player.state == kxTennisPlayer::STATE_READY && distance_xy(ball.cube.get_anchor_point(4, 2), at) <= kxFixed::from_int(REACH))
                far_player.start_swing();
        } else {
            far_player.mover.set_input(kxPair(0, 0));
        }
    }
    far_player.update();
    near_player.update();
    // Only the first HIT_FRAMES frames of a swing can hit. The near player is tried first, and the
    // loop stops at the first hit, so at most one hit happens per frame.
    for (kxTennisPlayer* p : {&near_player, &far_player})
        if (p->state == kxTennisPlayer::STATE_SWING && p->counter <= HIT_FRAMES && try_hit(*p)) break;

    // A hit sets rally_frames to 0, so this increment makes its first moving frame 1.
    ++rally_frames;
    if (rally == RALLY_SHOT || rally == RALLY_BOUNCE) {
        ball.place(ball.get_shot_position(rally_frames), 4, 2);
        // Until the ball reaches its target, the frame ends with the ball in flight.
        if (ball.get_shot_position(rally_frames) != ball.target) return;
        // The receiving half is the one opposite the hitter.
        const kxFixedBox& half = hitter == 0 ? court.get_far_half() : court.get_near_half();
        const kxFixedVector2 landed = ball.target.get_xy();
        if (rally == RALLY_SHOT && half.contains(landed)) {
            // the bounce: on in the same direction, lower and shorter
            const kxFixedVector3 from = ball.start;
            ball.start = ball.target;
            // The bounce travels on in the same direction for half the distance of the shot,
            // ending at ground level. Example: a shot from y 400 landing at y 260 bounces on to
            // 260 + (260 - 400) / 2 = 190.
            ball.target = kxFixedVector3(ball.start.x + (ball.start.x - from.x).get_mul_div_int(1, 2),
                                         ball.start.y + (ball.start.y - from.y).get_mul_div_int(1, 2), kxFixed());
            ball.apex_height = kBounceApex;
            rally = RALLY_BOUNCE;
            rally_frames = 0;
            return;
        }
        // a second bounce wins the point for the hitter; a first one out loses it
        score.point_won(rally == RALLY_BOUNCE ? hitter : 1 - hitter);
        rally = RALLY_OVER;
        rally_frames = 0;
    } else if (rally == RALLY_OVER && rally_frames >= OVER_FRAMES) {
        reset_point();
    }
}

void kxTennisField::reset_point() {
    rally = RALLY_WAIT;
    rally_frames = 0;
    shots = 0;
    near_player.place(court.get_near_half().get_anchor_point(8), 8);
    far_player.place(court.get_far_half().get_anchor_point(0), 0);
    // Velocities are cleared so that a player's leftover motion does not carry over into the new
    // point.
    near_player.mover.velocity = kxFixedVector2();
    far_player.mover.velocity = kxFixedVector2();
    const kxFixedVector2 corner = court.get_near_half().get_anchor_point(8);
    ball.place(kxFixedVector3(corner.x, corner.y, kServeHeight), 4, 2);
}

bool kxTennisField::try_hit(kxTennisPlayer& player) {
    const kxFixedVector3 at = ball.cube.get_anchor_point(4, 2);
    // Reach is measured on the ground plane only; the ball's height is ignored.
    if (distance_xy(at, player.get_anchor_point(4)) > kxFixed::from_int(REACH)) return false;
    if (rally == RALLY_WAIT) {
        // Only the near player serves.
        if (player.side != 0) return false;
    } else if (rally == RALLY_SHOT || rally == RALLY_BOUNCE) {
        // a ball is returned on its way down to the player's side, not on its way out
        if (player.side == hitter || (rally == RALLY_SHOT && rally_frames * 2 < shot_frames())) return false;
    } else {
        return false;
    }
    // aimed deep into the other half; the near player steers with left and right, the far
    // player plays to alternate corners
    const kxFixedBox& half = player.side == 0 ? court.get_far_half() : court.get_near_half();
    int aim = 0;
    if (player.side == 0 && player.input) aim = player.input->get_movement_sign().x;
    // The far player aims left on even shot counts and right on odd ones. The serve counts as shot
    // 1, so the first return goes right.
    if (player.side == 1) aim = shots % 2 == 0 ? -1 : 1;
    // A quarter of the half's width and height. With an 80 by 80 half this is 20: the target lies
    // 20 left or right of centre and 20 in from the baseline.
    const kxFixed quarter = kxFixedBox::get_half(kxFixedBox::get_half(half.get_width()));
    const kxFixed x = half.get_anchor_point(4).x + quarter * kxFixed::from_int(aim);
    const kxFixed depth = kxFixedBox::get_half(kxFixedBox::get_half(half.get_height()));
    // Depth is measured from the far half's top, or from the near half's bottom, which keeps the
    // target deep in the receiving half.
    const kxFixed y = player.side == 0 ? half.top() + depth : half.bottom() - depth;
    ball.start = at;
    ball.target = kxFixedVector3(x, y, kxFixed());
    ball.apex_height = kApex;
    ball.speed = kShotSpeed;
    hitter = player.side;
    ++shots;
    rally = RALLY_SHOT;
    rally_frames = 0;
    return true;
}

int kxTennisField::shot_frames() const {
    const kxFixed length = ball.target.get_distance(ball.start);
    // With zero speed the result is 0, which avoids a division by zero.
    return ball.speed.value > 0 ? (length / ball.speed).get_int() : 0;
}

void kxTennisField::draw(const kxFixedBox& view, kxSimpleBatcher& lines) const {
    ball.draw(view, lines);
    court.draw(view, lines);
    net.draw(view, lines);
    far_player.draw(view, lines);
    near_player.draw(view, lines);
    space.draw_debug(view, lines);
}

void kxTennisGame::create(int width, int height, int pixel_scale, const kxXmlNode&) {
    size = kxPair(width, height);
    scale = pixel_scale;
    draw_lines = true;
    // A missing batcher record leaves that batcher with no data set, and creation carries on.
    if (const kxBatcherData* data = find_engine_batcher_data("basic_batcher", "kxTennisGame")) batcher.set_data(*data);
    batcher.set_render_layer(49);
    if (const kxBatcherData* data = find_engine_batcher_data("line_batcher", "kxTennisGame")) line_batcher.set_data(*data);
    field.init(input);
    const kxFixedBox& area = field.court.get_area();
    // The view has the window's size, limited to the court area, and starts centred on it.
    view.set_box_and_limits(kxFixedBox(kxFixedVector2(width, height)), area);
    view.set_anchored_position(area.get_anchor_point(4), 4);
    line_batcher.set_view(view.get_box().get_rect());
}

void kxTennisGame::restart() {
    // players, ball and view stay; a finished court would end again in the first frame
    field.near_player.set_input(input);
    finished = false;
}

void kxTennisGame::update() {
    if (input && input->back.pressed) finished = true;
    field.update();
}

void kxTennisGame::draw() {
    // The view is refreshed every frame, even when line drawing is off.
    line_batcher.set_view(view.get_box().get_rect());
    if (!draw_lines) return;
    field.draw(view.get_box(), line_batcher);
    line_batcher.draw();
}

kxMinigameBase* create_tennis_minigame(const kxMinigameStart& start) {
    kxTennisGame* game = new kxTennisGame();
    // The input is set before create because field.init passes it to the near player.
    game->set_input(start.input);
    game->create(start.size.x, start.size.y, start.scale, start.root);
    return game;
}
