/*
 * Node helpers turn a direction digit into one of the eight neighbouring cells or the node itself,
 * read that cell's shape from the geometry, and give straight-line distance and step cost. The
 * result collects nodes in the order they are added and sums a step cost for each one. Its nodes
 * come back through first, last, or a read index that get_next advances and rewind resets.
 */
#include "minigames/physics/kxHitTilePath.h"

#include <cmath>
#include <cstdio>

#include "foundation/kxPair.h"
#include "minigames/physics/kxHitTileGeometry.h"

void kxHitTileNode::print() const { printf("kxHitTileNode(%d, %d)\n", x, y); }

// Directions form a 3x3 grid read row by row: direction / 3 picks the row (0 up, 2 down) and
// direction % 3 picks the column (0 left, 2 right). For example, 5 is row 1, column 2, so only x
// grows by one.
kxHitTileNode kxHitTileNode::neighbour(const kxHitTileNode& node, int direction) {
    // A negative direction or one above 8 gives the node itself, the same as 4.
    if (direction < 0 || direction > 8) return node;
    kxHitTileNode n = node;
    if (direction <= 2) --n.y;
    else if (direction >= 6) ++n.y;
    if (direction % 3 == 0) --n.x;
    else if (direction % 3 == 2) ++n.x;
    return n;
}

kxHitTileShape kxHitTileNode::shape_at(const kxHitTileGeometry& geometry, const kxHitTileNode& node, int direction) {
    const kxHitTileNode n = neighbour(node, direction);
    return geometry.get_shape(kxPair(n.x, n.y));
}

// Euclidean distance in cells: from (0,0) to (3,4) it is 5.
float kxHitTileNode::distance(const kxHitTileNode& a, const kxHitTileNode& b) {
    const float dx = static_cast<float>(b.x - a.x);
    const float dy = static_cast<float>(b.y - a.y);
    return std::sqrt(dx * dx + dy * dy);
}

// Only equal x or equal y is tested, so the two nodes are taken as adjacent. A straight step costs
// 1.01 and a diagonal 1.42. Two equal nodes count as straight.
float kxHitTileNode::step_cost(const kxHitTileNode& a, const kxHitTileNode& b) {
    return a.x == b.x || a.y == b.y ? 1.01f : 1.42f;
}

void kxHitTileResult::add(const kxHitTileNode& node) {
    // The first node offered adds nothing. Each later node adds 1.0 or 1.41, judged against the
    // previous node offered, even past MAX_NODES.
    if (added > 0) cost += node.x == last_added.x || node.y == last_added.y ? 1.0f : 1.41f;
    last_added = node;
    ++added;
    // Nodes beyond 64 are dropped without notice, and count stays at MAX_NODES.
    if (count < MAX_NODES) nodes[count++] = node;
}

kxHitTileNode kxHitTileResult::get_first() const { return count > 0 ? nodes[0] : kxHitTileNode(-1, -1); }

kxHitTileNode kxHitTileResult::get_last() const { return count > 0 ? nodes[count - 1] : kxHitTileNode(-1, -1); }

kxHitTileNode kxHitTileResult::get_next() {
    if (count == 0) return kxHitTileNode(-1, -1);
    // Once the read index reaches count, the last node repeats instead of advancing.
    if (index >= count) return nodes[count - 1];
    return nodes[index++];
}

void kxHitTileResult::print() const {
    printf("kxHitTileResult, total cost: %g\nNodes: ", cost);
    for (int i = 0; i < count; ++i) printf("(%d, %d) ", nodes[i].x, nodes[i].y);
    printf("\n");
}

// Larger y sorts first. On equal y, this key goes first when it has a and o lacks a but has b. It
// goes last in the mirrored case. Otherwise the smaller x goes first.
bool kxHitSortKey::operator<(const kxHitSortKey& o) const {
    if (y != o.y) return y > o.y;
    if (a && !o.a && o.b) return true;
    if (o.a && !a && b) return false;
    return x < o.x;
}
