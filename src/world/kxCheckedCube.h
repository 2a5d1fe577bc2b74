// A cube of a record in a binary cache, its corners held within reach of 0 on every axis as they
// are read and named as kxDataRange::clamp_corners names them ("<record> x" to "<record> far z").
#pragma once

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedCube.h"

// The six corner numbers as serialize_fields stores them: top left x, y, z, then bottom right.
inline void kx_serialize_checked_cube(kxBinaryFile& file, kxFixedCube& cube, int reach, const kxDataRange& record) {
    using C = kxBinaryFile;
    file.serialize_fields(C::checked(cube.top_left.x, -reach, reach, record, "x"),
                          C::checked(cube.top_left.y, -reach, reach, record, "y"),
                          C::checked(cube.top_left.z, -reach, reach, record, "z"),
                          C::checked(cube.bottom_right.x, -reach, reach, record, "right"),
                          C::checked(cube.bottom_right.y, -reach, reach, record, "bottom"),
                          C::checked(cube.bottom_right.z, -reach, reach, record, "far z"));
}
