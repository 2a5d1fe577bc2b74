// Small steps both movers take on their amounts of movement.
#pragma once

#include <cstdint>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"

namespace kxHitMoveSteps {

inline kxFixed& on_axis(kxFixedVector2& v, int axis) { return axis == 0 ? v.x : v.y; }

inline int32_t saturate(int64_t v) { return v > 2147483647 ? 2147483647 : (v < -2147483647 - 1 ? -2147483647 - 1 : static_cast<int32_t>(v)); }

// The new amount is strictly shorter than the old one.
inline bool shorter(kxFixed now, kxFixed before) { return before.value > 0 ? now.value < before.value : now.value > before.value; }

}  // namespace kxHitMoveSteps
