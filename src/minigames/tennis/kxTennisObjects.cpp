/*
 * Builds the tennis objects. The ball has a physics footprint and a 3D cube. The court keeps
 * cached outlines and four edges around its outer box. The net is split into posts and a sagging
 * mesh. Each player has a body, a friction mover and a timed swing. Every object takes its owner
 * in init; those needing a body take it from the field's hit space. The ball's height lives only
 * in the cube and is drawn by adding z to y on screen. get_shot_position turns the start, target,
 * apex and speed set by the field into a point for a given frame.
 */
#include "minigames/tennis/kxTennisObjects.h"

#include <cmath>
#include <cstdint>

#include "engine/kxInputState.h"
#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"
#include "minigames/physics/kxHitBody.h"
#include "minigames/physics/kxHitBodyStats.h"
#include "minigames/physics/kxHitEdge.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/tennis/kxTennisGame.h"
#include "render/kxSimpleBatcher.h"

namespace {

const kxColor white(255, 255, 255, 255);
const kxColor green(0, 255, 0, 255);
const kxColor grey(127, 127, 127, 255);
const kxColor black(0, 0, 0, 255);
const kxColor yellow(255, 255, 0, 255);
const kxColor red(255, 0, 0, 255);

kxHitBodyStats make_stats(kxFixed w, kxFixed h, kxFixed mass, int type, int flags) {
    kxHitBodyStats stats;
    stats.w = w;
    stats.h = h;
    stats.mass = mass;
    stats.type = type;
    stats.flags = flags;
    return stats;
}

kxFixedBox sized_box(const kxFixedVector2& size, const kxFixedVector2& point, int anchor) {
    kxFixedBox box(size);
    box.set_anchored_position(point, anchor);
    return box;
}

kxVector2 to_float(kxFixed x, kxFixed y) { return kxVector2(x.get_float(), y.get_float()); }

}  // namespace

// ---- ball ----

void kxTennisBall::init(kxTennisField* owner) {
    field = owner;
    // The body is the ball's 1 by 1 footprint in the hit space; the cube carries its height.
    body = field->space.add_body(make_stats(kxFixed::from_int(1), kxFixed::from_int(1), kxFixed::from_raw(60), 2, 1));
    cube = kxFixedCube(get_unit());
}

void kxTennisBall::place(const kxFixedVector3& point, int anchor, int z_anchor) {
    // The body takes only the ground position, while the cube also takes z.
    if (body) body->set_anchored_position(point.get_xy(), anchor);
    cube.set_anchored_position(point, anchor, z_anchor);
}

void kxTennisBall::draw(const kxFixedBox& view, kxSimpleBatcher& lines) const {
    // the footprint always goes in: the batcher cuts it to the view
    if (body) lines.add_rect_outline(body->get_box().get_rect(), black);
    const kxFixedBox projected = cube.get_projected_box();
    if (!projected.collides(view)) return;
    lines.add_rect_outline(projected.get_rect(), yellow);
    // the edge between the top face and the front face
    const kxFixed y = cube.bottom_right.y + cube.top_left.z;
    lines.add_line(to_float(projected.left(), y), to_float(projected.right(), y), yellow);
}

void kxTennisBall::release() {
    if (!body) return;
    // The pointer is cleared so a second call does nothing.
    field->space.remove_body(body);
    body = nullptr;
}

kxFixedVector3 kxTennisBall::get_shot_position(int frames) const {
    auto two_thirds = [](kxFixed from, kxFixed to) {
        // The sum uses 64 bits so that doubling the target cannot overflow. Example: from x 0 to x
        // 300, the peak is at x 200.
        return kxFixed::from_raw(static_cast<int32_t>((2 * static_cast<int64_t>(to.value) + from.value) / 3));
    };
    // The path is two straight segments: start up to a peak two thirds of the way along at apex
    // height, then down to the target.
    const kxFixedVector3 middle(two_thirds(start.x, target.x), two_thirds(start.y, target.y), apex_height);
    const kxFixed d1 = middle.get_distance(start);
    const kxFixed d2 = target.get_distance(middle);
    // s is the distance covered after this many frames. Each segment is walked by linear
    // interpolation over that distance.
    const kxFixed s = kxFixed::from_int(frames) * speed;
    if (s <= d1) {
        // a start on the middle point has no first segment to divide by
        if (d1.value == 0) return start;
        return (start * (d1 - s) + middle * s) / d1;
    }
    // s > d1 here, so a second segment of length 0 ends on the target without a division
    if (s < d1 + d2) {
        const kxFixed u = s - d1;
        return (middle * (d2 - u) + target * u) / d2;
    }
    return target;
}

// ---- court ----

void kxTennisCourt::init(kxHitSpace* owner) {
    space = owner;
    // The court is fixed in size: a 640 by 640 area, with a 192 by 320 outer box and two 80 by 80
    // halves on either side of the centre.
    area = kxFixedBox(kxFixedVector2(640, 640));
    const kxFixedVector2 centre = area.get_anchor_point(4);
    const kxFixedVector2 half_size(80, 80);
    outer = sized_box(kxFixedVector2(192, 320), centre, 4);
    // Anchor 7 puts the far half's bottom-centre on the centre, so it lies above. Anchor 1 puts
    // the near half's top-centre there, so it lies below.
    far_half = sized_box(half_size, centre, 7);
    near_half = sized_box(half_size, centre, 1);
    far_doubles = far_half;
    // The doubles boxes widen each half by the alley width on both sides.
    far_doubles.top_left.x -= get_alley_width();
    far_doubles.bottom_right.x += get_alley_width();
    near_doubles = near_half;
    near_doubles.top_left.x -= get_alley_width();
    near_doubles.bottom_right.x += get_alley_width();
    // A service box is half a half's width by 21/39 of its height, about 43 for a height of 80.
    // The four boxes meet at the centre, one per quadrant.
    const kxFixedVector2 service(kxFixedBox::get_half(far_half.get_width()), far_half.get_height().get_mul_div_int(21, 39));
    far_left = sized_box(service, centre, 8);
    far_right = sized_box(service, centre, 6);
    near_left = sized_box(service, centre, 2);
    near_right = sized_box(service, centre, 0);

    const kxFixedBox* drawn[10] = {&far_half, &near_half, &far_left, &near_left, &far_right, &near_right,
                                   &far_doubles, &near_doubles, &outer, &area};
    // The outlines are cached once, since the boxes never change after init.
    for (int i = 0; i < 10; ++i) outlines[i] = drawn[i]->get_rect();

    edge_count = 0;
    // The first corner is repeated so that four pairs close the loop.
    const int corners[5] = {6, 8, 2, 0, 6};  // bottom-left, bottom-right, top-right, top-left
    for (int i = 0; i < 4; ++i) {
        kxHitEdge* edge = space->get_geometry().add_free_edge(outer.get_anchor_point(corners[i]), outer.get_anchor_point(corners[i + 1]));
        // An edge is kept only if the space returned one and there is room.
        if (edge && edge_count < MAX_EDGES) edges[edge_count++] = edge;
    }
}

kxFixedBox kxTennisCourt::get_far_range() const {
    kxFixedBox range = area;
    // The far player's range runs from the area's top down to the net line. The near range runs
    // from the net line to the area's bottom.
    range.bottom_right.y = far_half.bottom();
    return range;
}

kxFixedBox kxTennisCourt::get_near_range() const {
    kxFixedBox range = area;
    range.top_left.y = far_half.bottom();
    return range;
}

void kxTennisCourt::draw(const kxFixedBox& view, kxSimpleBatcher& lines) const {
    if (!view.collides(area)) return;
    // The eight court boxes are drawn white; the outer box and the area are drawn green.
    for (int i = 0; i < 10; ++i) lines.add_rect_outline(outlines[i], i < 8 ? white : green);
}

// ---- net ----

void kxTennisNet::init(kxTennisField* owner) {
    field = owner;
    const kxTennisCourt& court = field->court;
    const kxFixed alley = kxTennisCourt::get_alley_width();
    // The net reaches three quarters of an alley past the doubles width. It is 1 deep and 8 high,
    // centred on the net line at ground level.
    const kxFixed width = court.get_far_doubles().get_width() + alley.get_mul_div_int(3, 4);
    box = kxFixedCube(kxFixedVector3(width, kxFixed::from_int(1), kxFixed::from_int(8)));
    const kxFixedVector2 foot = court.get_far_half().get_anchor_point(7);
    box.set_anchored_position(kxFixedVector3(foot.x, foot.y, kxFixed()), 4, 2);

    // Each post is two thirds of an alley wide; the mesh spans the gap between them.
    const kxFixed post = alley.get_mul_div_int(2, 3);
    left_post = box;
    left_post.bottom_right.x = box.top_left.x + post;
    right_post = box;
    right_post.top_left.x = box.bottom_right.x - post;
    mesh = box;
    mesh.top_left.x = left_post.bottom_right.x;
    mesh.bottom_right.x = right_post.top_left.x;

    // sags in the middle to 85 % of the posts' height
    const kxFixed middle_z = box.top_left.z.get_mul_div_int(85, 100);
    // The sag is a circle through both posts' inner tops and the dipped middle.
    sag.set_circle_through(kxFixedVector2(left_post.bottom_right.x, left_post.top_left.z),
                           kxFixedVector2(right_post.top_left.x, right_post.top_left.z),
                           kxFixedVector2(box.get_anchor_point(4, 0).x, middle_z));

    const kxFixed mesh_width = mesh.get_width();
    // The top is sampled SAMPLES + 1 times, so the lines drawn from it have SAMPLES segments.
    // Adding z to y projects the top onto the screen along the front and back faces.
    for (int i = 0; i <= SAMPLES; ++i) {
        const kxFixed x = mesh.top_left.x + mesh_width.get_mul_div_int(i, SAMPLES);
        const kxFixed z = get_top_z(x);
        front[i] = to_float(x, mesh.top_left.y + z);
        back[i] = to_float(x, mesh.bottom_right.y + z);
    }
}

kxFixed kxTennisNet::get_top_z(kxFixed x) const {
    // Above the posts the height is flat; only the mesh follows the circle.
    if (x < left_post.bottom_right.x) return left_post.top_left.z;
    if (x > right_post.top_left.x) return right_post.top_left.z;
    return sag.get_bottom_y_at(x);
}

void kxTennisNet::draw(const kxFixedBox& view, kxSimpleBatcher& lines) const {
    if (!box.get_projected_box().collides(view)) return;
    lines.add_cube(left_post, grey);
    lines.add_cube(right_post, grey);
    // Vertical lines mark where each post meets the mesh.
    lines.add_line(to_float(left_post.bottom_right.x, left_post.top_left.y), to_float(left_post.bottom_right.x, left_post.bottom_right.y), grey);
    lines.add_line(to_float(right_post.top_left.x, right_post.top_left.y), to_float(right_post.top_left.x, right_post.bottom_right.y), grey);

    for (int i = 0; i < SAMPLES; ++i) lines.add_line(front[i], front[i + 1], grey);
    for (int i = 0; i < SAMPLES; ++i) lines.add_line(back[i], back[i + 1], grey);
}

// ---- players ----

void kxTennisPlayer::init(int player_side, kxTennisField* owner) {
    field = owner;
    side = static_cast<unsigned char>(player_side);
    // The body is 8 by 8 in the field's hit space; the mover moves it.
    body = field->space.add_body(make_stats(kxFixed::from_int(8), kxFixed::from_int(8), kxFixed::from_int(80), 2, 3));
    mover = kxFrictionMover(&field->space, body, kxFixed(1, 4), kxFixed(4, 5), kxFixed::from_int(1));
    reset_state();
}

// A player without a body neither moves nor swings.
void kxTennisPlayer::update() {
    if (!body) return;
    if (state == STATE_READY) update_ready();
    else if (state == STATE_SWING) update_swing();
}

void kxTennisPlayer::start_swing() {
    state = STATE_SWING;
    counter = 0;
}

void kxTennisPlayer::update_ready() {
    if (input && input->a.pressed) {
        // The swing starts on the same frame as the press.
        start_swing();
        update_swing();
        mover.update();
        return;
    }
    if (input) mover.set_input(input->get_movement_sign());
    mover.update();
}

void kxTennisPlayer::update_swing() {
    // the timed action holds the body still for the whole swing
    if (counter == 0) mover.request_action(0, SWING_FRAMES);
    ++counter;
    mover.update();
    // The counter runs from 1 to SWING_FRAMES. On the last frame the player returns to READY, and
    // try_hit's check against HIT_FRAMES uses the same count.
    if (counter > SWING_FRAMES - 1) reset_state();
}

void kxTennisPlayer::draw(const kxFixedBox&, kxSimpleBatcher& lines) const {
    if (state != STATE_SWING || !body) return;
    const kxFixedVector2 p = body->get_anchor_point(5);
    const kxVector2 from(p.x.get_float(), p.y.get_float());
    // Over the swing the angle sweeps from 0 to pi. The 12-unit racket line starts pointing toward
    // the player's own baseline, swings out to the side, and ends pointing toward the net.
    const float a = static_cast<float>(counter) / SWING_FRAMES * 3.14159265f;
    const float dy = side == 0 ? 12.0f * std::cos(a) : -12.0f * std::cos(a);
    lines.add_line(from, kxVector2(from.x + 12.0f * std::sin(a), from.y + dy), red);
}

void kxTennisPlayer::place(const kxFixedVector2& point, int anchor) {
    if (body) body->set_anchored_position(point, anchor);
}

kxFixedVector2 kxTennisPlayer::get_anchor_point(int anchor) const {
    // Without a body the result is the zero vector.
    return body ? body->get_anchor_point(anchor) : kxFixedVector2();
}
