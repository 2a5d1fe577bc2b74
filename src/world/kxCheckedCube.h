// A cube of a record in a binary cache, its corners held within reach of 0 on every axis as they
// are read and named as kxDataRange::clamp_corners names them.
#pragma once

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFixedCube.h"

// The six corner numbers as serialize_fields stores them: top left x, y, z, then bottom right.
inline void kx_serialize_checked_cube(kxBinaryFile& file, kxFixedCube& cube, int reach, const kxDataRange& record) {
    using C = kxBinaryFile;
    const char* const* names = kxDataRange::corner_names;
    file.serialize_fields(C::checked(cube.top_left.x, -reach, reach, record, names[0]),
                          C::checked(cube.top_left.y, -reach, reach, record, names[1]),
                          C::checked(cube.top_left.z, -reach, reach, record, names[2]),
                          C::checked(cube.bottom_right.x, -reach, reach, record, names[3]),
                          C::checked(cube.bottom_right.y, -reach, reach, record, names[4]),
                          C::checked(cube.bottom_right.z, -reach, reach, record, names[5]));
}
