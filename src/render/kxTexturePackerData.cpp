#include "render/kxTexturePackerData.h"

#include "foundation/kxBinaryFile.h"

void kxTexturePackerData::serialize(kxBinaryFile& file) {
    file.serialize_string(name);
    file.serialize_int(position.x);
    file.serialize_int(position.y);
    file.serialize_int(untrimmed_size.x);
    file.serialize_int(untrimmed_size.y);
    file.serialize_int(size.x);
    file.serialize_int(size.y);
    file.serialize_int(offset.x);
    file.serialize_int(offset.y);
    file.serialize_bool(rotated);
}
