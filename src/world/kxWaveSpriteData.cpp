/*
 * Reads one wave animation's description from XML, and writes or reads it in the binary cache in a
 * fixed field order.
 */
#include "world/kxWaveSpriteData.h"

#include "foundation/kxBinaryFile.h"
#include "foundation/kxXmlNode.h"

void kxWaveSpriteData::load_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    id = node.get_int("id");
    // The animation is reset to a fresh one before its child node is read.
    animation = kxAnimationData();
    animation.load_xml(node.get_child("animation"));
    const kxXmlNode size = node.get_child("sprite_size");
    sprite_size = kxFixedVector2(size.get_int("w"), size.get_int("h"));
}

void kxWaveSpriteData::serialize(kxBinaryFile& file) {
    file.serialize_string(name);
    file.serialize_int(id);
    animation.serialize(file);
    file.serialize_fields(sprite_size.x, sprite_size.y);
}
