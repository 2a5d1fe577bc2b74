// A small physics space for the solver and controller tests: 10 x 10 tiles of 32 pixels, and
// the stats of the bodies in it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "foundation/kxFixedBox.h"
#include "minigames/physics/kxHitBodyStats.h"
#include "minigames/physics/kxHitSpace.h"
#include "support/kxTestUtil.h"

namespace kxtest {

// The space with the given tiles' shape texts; the geometry builder's lines are swallowed.
inline std::unique_ptr<kxHitSpace> make_hit_space(const std::vector<std::pair<kxPair, const char*>>& tiles) {
    std::unique_ptr<kxHitSpace> s(new kxHitSpace());
    s->init(kxPair(10, 10), kxPair(32, 32));
    for (const auto& t : tiles) s->get_geometry().set_shape_text(t.first, t.second);
    capture_stdout([&] { s->get_geometry().finish(); });
    return s;
}

// A body's stats: w x h pixels, mass in whole units, its collision type and flags.
inline kxHitBodyStats hit_body_stats(int w, int h, int mass, int type = 1, int flags = 1) {
    kxHitBodyStats s;
    s.w = kxFixed::from_int(w);
    s.h = kxFixed::from_int(h);
    s.mass = kxFixed::from_int(mass);
    s.type = type;
    s.flags = flags;
    return s;
}

// A body of type 1 and flags 1 with the given mass (whole units) over the box.
inline kxHitBody* add_hit_body(kxHitSpace& s, const kxFixedBox& where, int mass) {
    kxHitBody* b = s.add_body(hit_body_stats(0, 0, mass));
    b->box = where;
    return b;
}

}  // namespace kxtest
