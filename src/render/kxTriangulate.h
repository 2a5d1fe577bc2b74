// Splits a simple polygon into triangles by ear clipping. The water shapes of the world are
// drawn this way.
#pragma once

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxTriangle.h"
#include "foundation/kxVector2.h"

typedef kxDataListDynamic<kxTriangle, 256> kxTriangleList;

// Appends count - 2 triangles and returns true when the polygon was split completely. Convex
// corners are those with a positive cross product (the order y-down screens draw clockwise).
// Fewer than 3 points: false and nothing added. An ear clipping that gets stuck returns false and
// keeps the triangles found so far. Allocates only for polygons of more than 64 points.
bool triangulate_polygon(const kxVector2* points, int count, kxTriangleList& out);
