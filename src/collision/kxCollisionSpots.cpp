/*
 * Keeps the time picture a path search reads. Spots are path-grid cells gathered by a
 * breadth-first walk of neighbours, starting from the searching robot's current and planned cubes.
 * Occupants are other robots' box sequences with a speed; a Walk turns them into the cube at any
 * tick. add_occupant stamps each walk onto the spots it covers as tick ranges, and get_window and
 * can_pass then answer whether a move between two cubes meets another robot. build must run first,
 * since add_occupant ignores occupants while the table is empty. An occupant's walk is laid out
 * lazily and dropped by every change.
 */
#include "collision/kxCollisionSpots.h"

#include <cstdio>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionOccupancy.h"
#include "collision/kxCollisionPathPlanner.h"
#include "foundation/kxFixedSweptBox.h"
#include "foundation/kxVector2.h"
#include "render/kxSimpleBatcher.h"

namespace {

// kxFixed as "12.345" (the stream form) for printf.
const char* fixed_text(kxFixed f, char* buffer, size_t size) {
    // Raw values are read in thousandths: t is the whole part truncated toward zero and r the
    // unsigned remainder, so raw -1500 gives t -1 and r 500, printed as -1.500.
    const int t = f.value / 1000;
    const int r = f.value % 1000 < 0 ? -(f.value % 1000) : f.value % 1000;
    // A whole part of 0 carries no sign, so raw -500 needs the explicit minus to print -0.500
    // rather than 0.500.
    snprintf(buffer, size, "%s%d.%03d", (t == 0 && f.value < 0) ? "-" : "", t, r);
    return buffer;
}

kxFixedVector3 get_direction(const kxFixedVector3& d, kxFixed length) {
    // Two boxes at the same top-left give length 0; the zero direction keeps that stretch from
    // dividing by it.
    if (length.value <= 0) return kxFixedVector3::zero;
    return kxFixedVector3(d.x / length, d.y / length, d.z / length);
}

}  // namespace

// ---- spot -------------------------------------------------------------------------------------

void kxCollisionSpot::print(int time) const {
    // Each coordinate needs its own buffer, since all six texts are formed before printf reads any
    // of them.
    char a[6][16];
    printf("Spot: top_left: (%s, %s, %s), bottom_right: (%s, %s, %s). Time: %d\n",
           fixed_text(cube.top_left.x, a[0], 16), fixed_text(cube.top_left.y, a[1], 16),
           fixed_text(cube.top_left.z, a[2], 16), fixed_text(cube.bottom_right.x, a[3], 16),
           fixed_text(cube.bottom_right.y, a[4], 16), fixed_text(cube.bottom_right.z, a[5], 16), time);
}

kxFixedVector2 kxCollisionSpot::get_cell_centre(const kxFixedVector2& p, kxFixed step) {
    // A non-positive step returns the point unchanged. Otherwise, with step 16 and x 37,
    // floor(37/16) is 2, so x becomes 32 + 8 = 40.
    if (step.value <= 0) return p;
    const kxFixed half = kxFixed::from_raw(step.value / 2);
    return kxFixedVector2((p.x / step).get_floor() * step + half, (p.y / step).get_floor() * step + half);
}

int kxCollisionSpot::get_neighbours(const kxCollisionSpot& current, const kxFixedCube* parent, kxFixed step,
                                    bool flagged, kxCollisionSpot* out, int max) {
    if (!current.block) return 0;
    const kxFixedVector3 bottom = current.get_bottom_centre();
    const kxFixedVector2 centre = get_cell_centre(bottom.get_xy(), step);
    kxFixedVector2 parent_centre;
    // parent_centre is read only when parent is set, in the skip test below.
    if (parent) parent_centre = get_cell_centre(parent->get_anchor_point(4, 2).get_xy(), step);
    int n = 0;
    // Neighbours come row by row, dy outer and dx inner, which fixes their order in out.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const kxFixedVector2 cell(centre.x + step * kxFixed::from_int(dx), centre.y + step * kxFixed::from_int(dy));
            if (parent && cell == parent_centre) continue;
            // The shift moves the bottom centre onto the neighbour cell's centre, so a cube off
            // the grid is snapped too; target is where the top-left would land.
            const kxFixedVector2 shift = cell - bottom.get_xy();
            const kxFixedVector2 target = current.cube.top_left.get_xy() + shift;
            kxFixed z;
            int blocked = 0;
            // The block finder decides whether the step exists and gives the new standing height
            // in z; the flagged form also fills blocked, which becomes the spot's flag.
            const kxCollisionBlock* b = flagged ? current.block->find_step_target_flagged(current.cube, target, z, blocked)
                                                : current.block->find_step_target(current.cube, target, z);
            if (!b) continue;
            // Capacity is checked only after a step is found, so max counts written spots, not
            // tried cells.
            if (n >= max) return n;  // a full list drops the rest
            kxCollisionSpot& s = out[n++];
            s.cube = current.cube;
            // The cube keeps its size: it slides in x-y and is then set to stand at the found
            // height.
            s.cube.move(kxFixedVector3(shift.x, shift.y, kxFixed::zero));
            s.cube.set_bottom_z(z);
            s.block = b;
            s.wait = 0;
            s.marked = 0;
            s.flag = static_cast<uint8_t>(blocked ? 1 : 0);
        }
    }
    return n;
}

// ---- occupant ---------------------------------------------------------------------------------

kxCollisionOccupant& kxCollisionOccupant::operator=(const kxCollisionOccupant& o) {
    // Only path data is copied; the watcher, slot and laid-out walk stay this object's own, and
    // changed() drops the walk and tells this object's table.
    if (this == &o) return *this;
    speed = o.speed;
    count = o.count;
    bounds = o.bounds;
    for (int i = 0; i < count; ++i) boxes[i] = o.boxes[i];
    changed();
    return *this;
}

void kxCollisionOccupant::watch(kxCollisionOccupancy* table, int slot) {
    watcher = table;
    watch_slot = slot;
}

const kxCollisionOccupant::Walk& kxCollisionOccupant::get_walk() const {
    // Laid out on first use after a change; walk and walk_laid are mutable so const readers can
    // cache it.
    if (!walk_laid) {
        walk.lay_out(*this);
        walk_laid = true;
    }
    return walk;
}

void kxCollisionOccupant::changed() {
    walk_laid = false;
    if (watcher) watcher->mark_changed(watch_slot);
}

void kxCollisionOccupant::set_box(const kxFixedCube& cube, int wait) {
    boxes[0].cube = cube;
    boxes[0].wait = wait;
    count = 1;
    bounds = cube;
    changed();
}

void kxCollisionOccupant::add_box(const kxFixedCube& cube, int wait) {
    // An empty occupant takes its first box through set_box, so bounds starts from that cube and
    // not from a default cube.
    if (count == 0) {
        set_box(cube, wait);
        return;
    }
    // bounds grows even when the box array is full, so the union can hold a cube the walk never
    // visits.
    bounds.merge(cube);
    changed();
    if (count >= MAX_BOXES) return;
    boxes[count].cube = cube;
    boxes[count].wait = wait;
    ++count;
}

// Lays out a temporary walk on every call, unlike get_walk.
bool kxCollisionOccupant::get_cube_at(int tick, kxFixedCube& out) const { return Walk(*this).get_cube_at(tick, out); }

void kxCollisionOccupant::Walk::lay_out(const kxCollisionOccupant& o) {
    occupant = &o;
    // Without speed only the first box counts, so no stretch below divides by the speed.
    moving = o.get_moving_count();
    current = 0;
    smooth = true;
    // Box i is held until its wait runs out, then left at the speed; what the last tick of a
    // stretch walked past its end is carried into the next stretch unless that one waits.
    int start = 0;
    kxFixed left;
    for (int i = 0; i < moving; ++i) {
        const Box& b = o.boxes[i];
        first[i] = start;
        // The last box is a standing stretch: its ticks, carried and direction stay unset and are
        // never read.
        if (i == moving - 1) break;
        const kxFixedVector3 d = o.boxes[i + 1].cube.top_left - b.cube.top_left;
        const kxFixed length = d.get_length();
        if (b.wait > 0) left = kxFixed::zero;
        kxFixed distance = length - left;
        // A carry longer than the whole leg gives 0 travel ticks rather than a negative count.
        if (distance.value < 0) distance = kxFixed::zero;
        // With speed 2 and a leg of 5 from rest, ticks is ceil(2.5) = 3 and the third tick ends 1
        // past the next box, so left becomes 1.
        ticks[i] = (distance / o.speed).get_ceil_int();
        carried[i] = left;
        direction[i] = get_direction(d, length);
        left = o.speed * kxFixed::from_int(ticks[i]) - distance;
        if (left.value < 0) left = kxFixed::zero;
        start += b.wait + ticks[i];
    }
    // Smooth: stretches in order, and no product or sum of the first MAX_TICKS ticks near a wrap.
    const int32_t edge = 1 << 29;
    // speed times 601 must stay below 2^29; the first test keeps that product itself from
    // overflowing.
    if (moving > 1 && (o.speed.value > edge / (MAX_TICKS + 1) || o.speed.value * (MAX_TICKS + 1) > edge)) smooth = false;
    for (int i = 0; i < moving && smooth; ++i) {
        const Box& b = o.boxes[i];
        if (b.wait < 0 || first[i] < 0 || (i > 0 && first[i] < first[i - 1])) smooth = false;
        for (const kxFixedVector3* p : {&b.cube.top_left, &b.cube.bottom_right})
            if (p->x.value > edge || p->x.value < -edge || p->y.value > edge || p->y.value < -edge ||
                p->z.value > edge || p->z.value < -edge)
                smooth = false;
    }
    if (!smooth) return;
    for (int i = 0; i < moving; ++i) {
        // Stretch i owns ticks first[i] + 1 through first[i + 1]; tick first[i] is the previous
        // stretch's last, matching get_cube_at's advance test.
        const int from = i == 0 ? 0 : first[i] + 1;
        const int to = get_stretch_end(i);
        get_cube_in(i, from < MAX_TICKS ? from : MAX_TICKS, sweep[i]);  // past MAX_TICKS: never read
        // A one-tick stretch, or one starting past the horizon, keeps its single cube as its
        // sweep.
        if (from >= to || from >= MAX_TICKS) continue;
        kxFixedCube end;
        get_cube_in(i, to < MAX_TICKS ? to : MAX_TICKS, end);
        sweep[i].merge(end);
    }
}

int kxCollisionOccupant::Walk::get_stretch_end(int i) const { return i < moving - 1 ? first[i + 1] : 2147483647; }

void kxCollisionOccupant::Walk::get_cube_in(int stretch, int tick, kxFixedCube& out) const {
    const Box& b = occupant->boxes[stretch];
    const int t = tick - first[stretch];
    // Through tick first + wait the box is held; the last stretch always stands.
    if (stretch == moving - 1 || t <= b.wait) {
        out = b.cube;
        return;
    }
    // Distance is the carried overshoot plus speed per moving tick: carried 1, speed 2, two ticks
    // after the wait gives 1 + 4 = 5.
    out = b.cube + direction[stretch] * (carried[stretch] + occupant->speed * kxFixed::from_int(t - b.wait));
}

bool kxCollisionOccupant::Walk::get_cube_at(int tick, kxFixedCube& out) {
    if (moving == 0) return false;
    // Going back in time restarts the scan; forward calls resume from the cached stretch. The
    // advance below moves on once tick passes first[current + 1].
    if (tick < first[current]) current = 0;
    while (current < moving - 1 && tick - first[current] > occupant->boxes[current].wait + ticks[current]) ++current;
    get_cube_in(current, tick, out);
    return true;
}

int kxCollisionOccupant::get_path_cubes(kxFixedCube* out) const {
    int n = 0;
    // out must hold MAX_BOXES - 1 cubes; box 0, the current cube, is left out.
    for (int i = 1; i < count; ++i) out[n++] = boxes[i].cube;
    return n;
}

namespace {

bool may_equal(const kxFixedCube& bound, const kxFixedCube& c) {
    // True when c lies inside bound on all six faces; only then can own's cube in that span equal
    // the last cube.
    return bound.top_left.x.value <= c.top_left.x.value && bound.top_left.y.value <= c.top_left.y.value &&
           bound.top_left.z.value <= c.top_left.z.value && c.bottom_right.x.value <= bound.bottom_right.x.value &&
           c.bottom_right.y.value <= bound.bottom_right.y.value && c.bottom_right.z.value <= bound.bottom_right.z.value;
}

// The first tick of s..e (one stretch of each walk) at which the cubes collide (hit) or own
// stands on its last cube; -1 when none. Halves of the span whose bounds neither collide nor
// hold the last cube are passed over.
int first_event(const kxCollisionOccupant::Walk& own, int i, const kxCollisionOccupant::Walk& other, int j,
                const kxFixedCube& last, int s, int e, bool& hit) {
    // Spans of five or more ticks are pruned by bounds and halved; shorter ones are scanned tick
    // by tick.
    if (e - s >= 4) {
        kxFixedCube a, b, a_end, b_end;
        own.get_cube_in(i, s, a);
        own.get_cube_in(i, e, a_end);
        other.get_cube_in(j, s, b);
        other.get_cube_in(j, e, b_end);
        // Within one stretch each coordinate moves one way, so the union of the end cubes bounds
        // every cube of the span.
        a.merge(a_end);
        b.merge(b_end);
        if (!a.collides(b) && !may_equal(a, last)) return -1;
        const int mid = s + (e - s) / 2;
        // The earlier half is searched first, so the result is the first event; 0..10 splits into
        // 0..5 and 6..10.
        const int t = first_event(own, i, other, j, last, s, mid, hit);
        return t != -1 ? t : first_event(own, i, other, j, last, mid + 1, e, hit);
    }
    for (int t = s; t <= e; ++t) {
        kxFixedCube a, b;
        own.get_cube_in(i, t, a);
        other.get_cube_in(j, t, b);
        // A collision on the tick own arrives counts as a hit, since hit is tested first.
        hit = a.collides(b);
        if (hit || a == last) return t;
    }
    return -1;
}

}  // namespace

int kxCollisionOccupant::get_conflict_time(const kxCollisionOccupant& other, int before) const {
    if (count == 0 || other.count == 0 || !bounds.collides(other.bounds)) return -1;
    const kxFixedCube& last = get_last_cube();
    // The default before gives end 600; before 0 gives end -1 and no tick is checked.
    const int end = before <= MAX_TICKS ? before - 1 : MAX_TICKS;
    const Walk& own_walk = get_walk();
    const Walk& other_walk = other.get_walk();
    if (own_walk.is_smooth() && other_walk.is_smooth()) {
        // stretch by stretch of both walks instead of tick by tick
        int i = 0, j = 0;
        for (int s = 0; s <= end;) {
            while (own_walk.get_stretch_end(i) < s) ++i;
            while (other_walk.get_stretch_end(j) < s) ++j;
            // e is the nearer stretch end, so s..e lies inside one stretch of each walk.
            int e = own_walk.get_stretch_end(i) < other_walk.get_stretch_end(j) ? own_walk.get_stretch_end(i)
                                                                                : other_walk.get_stretch_end(j);
            if (e > end) e = end;
            const kxFixedCube& sweep = own_walk.get_sweep(i);
            if (sweep.collides(other_walk.get_sweep(j)) || may_equal(sweep, last)) {
                bool hit = false;
                const int t = first_event(own_walk, i, other_walk, j, last, s, e, hit);
                // An arrival before any collision ends the search with no conflict.
                if (t != -1) return hit ? t : -1;
            }
            s = e + 1;
        }
        return -1;
    }
    // Copies, because Walk::get_cube_at moves its cached stretch and the shared walks are const.
    Walk own = own_walk, others = other_walk;
    for (int t = 0; t <= end; ++t) {
        kxFixedCube a, b;
        own.get_cube_at(t, a);
        others.get_cube_at(t, b);
        if (a.collides(b)) return t;
        if (a == last) return -1;
    }
    return -1;
}

// ---- table ------------------------------------------------------------------------------------

void kxCollisionSpots::clear() {
    count = 0;
    occupant_count = 0;
    // Reservations are not wiped here; add_spot resets each one as it is reused.
    bounds = kxFixedCube();
}

kxCollisionSpotReservation* kxCollisionSpots::add_spot(const kxCollisionSpot& spot) {
    if (count >= MAX_SPOTS) return nullptr;
    kxCollisionSpotReservation& r = reservations[count];
    r.spot = spot;
    r.reset();
    if (count == 0) bounds = spot.cube;
    else bounds.merge(spot.cube);
    ++count;
    return &r;
}

void kxCollisionSpots::build(const kxCollisionOccupant& searching, const kxCollisionPathPlanner& from) {
    clear();
    planner = &from;
    kxFixedCube seeds[kxCollisionOccupant::MAX_BOXES];
    int seed_count = 0;
    // An occupant with no boxes leaves the table empty, so add_occupant will ignore everything.
    if (searching.get_cube_at(0, seeds[0])) seed_count = 1;
    else return;
    seed_count += searching.get_path_cubes(seeds + 1);
    for (int i = 0; i < seed_count; ++i) {
        const kxCollisionSpot s = from.find_spot(seeds[i]);
        // Seeds that land on one grid spot are entered once.
        if (!find(s.cube)) add_spot(s);
    }
    // breadth first over the neighbours until the table is full
    kxCollisionSpot next[9];
    // The table is its own queue: i reads spots in order of entry while new neighbours are
    // appended behind it, until 70 are held.
    for (int i = 0; i < count && count < MAX_SPOTS; ++i) {
        const kxCollisionSpot current = reservations[i].spot;
        const int n = kxCollisionSpot::get_neighbours(current, nullptr, from.get_grid_step(), true, next, 9);
        for (int j = 0; j < n; ++j) {
            kxCollisionSpotReservation* r = find(next[j].cube);
            if (r) {
                // A spot keeps flag 1 once any move into it was blocked.
                if (!r->spot.flag) r->spot.flag = next[j].flag;
            } else if (!add_spot(next[j])) {
                // A full table stops this spot's neighbours, and the outer test then ends the
                // walk.
                break;
            }
        }
    }
}

void kxCollisionSpots::add_occupant(const kxCollisionOccupant* occupant) {
    if (!occupant || occupant->get_box_count() == 0 || count == 0) return;
    // Occupants whose union misses every spot are not stored, so can_pass never checks them.
    if (!occupant->get_union().collides(bounds)) return;
    if (occupant_count >= MAX_OCCUPANTS) return;
    const kxFixedCube& last = occupant->get_last_cube();
    kxCollisionOccupant::Walk walk(*occupant);
    for (int t = 0; t <= kxCollisionOccupant::MAX_TICKS; ++t) {
        kxFixedCube c;
        walk.get_cube_at(t, c);
        // On its last cube the occupant stays for good, so each spot it covers is reserved
        // open-ended from t and the walk stops.
        const bool done = c == last;
        for (int i = 0; i < count; ++i) {
            if (!reservations[i].spot.cube.collides(c)) continue;
            // Other ticks widen each covered spot's single range, so gaps between visits count as
            // reserved too.
            if (done) reservations[i].reserve_from(t);
            else reservations[i].reserve_at(t);
        }
        if (done) break;
    }
    // Only the pointer is kept; the occupant must outlive the table's use in can_pass.
    occupants[occupant_count++] = occupant;
}

kxCollisionSpotReservation* kxCollisionSpots::find(const kxFixedCube& cube) {
    for (int i = 0; i < count; ++i)
        if (reservations[i].spot.cube == cube) return &reservations[i];
    return nullptr;
}

const kxCollisionSpotReservation* kxCollisionSpots::find(const kxFixedCube& cube) const {
    for (int i = 0; i < count; ++i)
        if (reservations[i].spot.cube == cube) return &reservations[i];
    return nullptr;
}

bool kxCollisionSpots::is_always_occupied(const kxFixedCube& cube) const {
    const kxCollisionSpotReservation* r = find(cube);
    // True for a spot reserved from tick 0 and never released.
    return r && r->is_used() && !r->has_end() && r->get_begin() == 0;
}

bool kxCollisionSpots::get_window(const kxCollisionSpot& spot, const kxFixedCube& candidate, int& out_first,
                                  int& out_last) const {
    // The move's swept x-y box, tested together with the 3-D union of both cubes.
    const kxFixedSweptBox sweep(spot.cube.get_box_xy(), candidate.get_box_xy());
    const kxFixedCube both = kxFixedCube::get_union(spot.cube, candidate);
    bool used = false;
    int met = 0;
    // Up to MAX_WINDOW spots met by the move are considered, reserved or not.
    for (int i = 0; i < count && met < MAX_WINDOW; ++i) {
        const kxCollisionSpotReservation& r = reservations[i];
        if (!r.spot.cube.collides(both) || !sweep.collides_box(r.spot.cube.get_box_xy())) continue;
        ++met;
        if (!r.is_used()) continue;
        // The outputs span the earliest begin to the latest end, FOREVER included; they stay as
        // given when no reserved spot is met.
        if (!used || r.begin < out_first) out_first = r.begin;
        if (!used || r.end > out_last) out_last = r.end;
        used = true;
    }
    return used;
}

bool kxCollisionSpots::can_pass(const kxCollisionSpot& spot, const kxFixedCube& candidate, kxFixed speed) const {
    // The move is a two-box unwatched occupant from spot to candidate with no waits.
    kxCollisionOccupant test;
    test.set_speed(speed);
    test.set_box(spot.cube, 0);
    test.add_box(candidate, 0);
    for (int i = 0; i < occupant_count; ++i) {
        if (!occupants[i]->get_union().collides(test.get_union())) continue;
        // get_conflict_time stops when the test reaches candidate, so only conflicts during the
        // move refuse it.
        if (test.get_conflict_time(*occupants[i]) != -1) return false;
    }
    return true;
}

void kxCollisionSpots::print() const {
    printf("occupied spots: \n");
    char a[2][16];
    for (int i = 0; i < count; ++i) {
        const kxCollisionSpotReservation& r = reservations[i];
        if (!r.is_used()) continue;
        printf("    spot pos: (%s, %s) begin: %d", fixed_text(r.spot.cube.top_left.x, a[0], 16),
               fixed_text(r.spot.cube.top_left.y, a[1], 16), r.begin);
        if (r.has_end()) printf(" ending time: %d", r.end);
        printf("\n");
    }
}

void kxCollisionSpots::print_cells() const {
    printf("Spots\n");
    for (int i = 0; i < count; ++i) {
        const kxFixedVector3& p = reservations[i].spot.cube.top_left;
        printf("(%d, %d)\n", p.x.get_floor_int() / 16, p.y.get_floor_int() / 16);
    }
}

void kxCollisionSpots::draw_debug(kxSimpleBatcher& batcher) const {
    for (int i = 0; i < count; ++i) {
        const kxCollisionSpot& s = reservations[i].spot;
        const kxVector2 a(s.cube.top_left.x.get_float(), s.cube.top_left.y.get_float());
        const kxVector2 b(s.cube.bottom_right.x.get_float(), s.cube.bottom_right.y.get_float());
        // Corners run top-left, top-right, bottom-right, bottom-left in x-y only; flagged spots
        // are red, the rest green.
        batcher.add_quad_outline(a, kxVector2(b.x, a.y), b, kxVector2(a.x, b.y), s.flag ? kxColor::red : kxColor::green);
    }
}
