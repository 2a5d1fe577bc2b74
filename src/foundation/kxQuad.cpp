/*
 * Applies a transform to the quad's points in place and tests containment by splitting the quad
 * along the diagonal p0-p2 into two triangles, either of which may hold the point.
 */
#include "foundation/kxQuad.h"

#include <ostream>

#include "foundation/kxGeometry.h"
#include "foundation/kxTransform.h"

namespace {
// The three values all negative or all zero-or-positive.
bool holds(const kxVector2& q, const kxVector2& a, const kxVector2& b, const kxVector2& c) {
    const float c0 = get_cross_2d(q, a, b);
    const float c1 = get_cross_2d(q, b, c);
    const float c2 = get_cross_2d(q, c, a);
    // A zero value joins the non-negative group, so a point on an edge is held when the other two
    // values are not negative.
    return (c0 < 0.0f && c1 < 0.0f && c2 < 0.0f) || (c0 >= 0.0f && c1 >= 0.0f && c2 >= 0.0f);
}
}  // namespace

void kxQuad::transform(const kxTransform& t) {
    for (kxVector2& v : p) t.apply(v);
}

bool kxQuad::contains(const kxVector2& q) const { return holds(q, p[0], p[1], p[2]) || holds(q, p[0], p[2], p[3]); }

std::ostream& operator<<(std::ostream& out, const kxQuad& q) {
    return out << "kxQuad(" << q.p[0] << ", " << q.p[1] << ", " << q.p[2] << ", " << q.p[3] << ")";
}
