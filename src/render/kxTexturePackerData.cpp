/*
 * Moves one atlas entry through the binary file: the name, then eight ints and the rotated flag,
 * in a fixed order.
 */
#include "render/kxTexturePackerData.h"

#include "foundation/kxBinaryFile.h"

void kxTexturePackerData::serialize(kxBinaryFile& file) {
    file.serialize_string(name);
    file.serialize_fields(position.x, position.y, untrimmed_size.x, untrimmed_size.y, size.x, size.y, offset.x,
                          offset.y, rotated);
}
