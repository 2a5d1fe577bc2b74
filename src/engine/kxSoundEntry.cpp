/*
 * Reads a sound entry's name and volume from an XML node, and writes the name, then the volume, to
 * a binary file.
 */
#include "engine/kxSoundEntry.h"

#include "foundation/kxBinaryFile.h"
#include "foundation/kxXmlNode.h"

void kxSoundEntry::read_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    volume = node.get_fixed("volume");
}

void kxSoundEntry::serialize(kxBinaryFile& file) {
    file.serialize_string(name);
    file.serialize_fixed(volume);
}
