// A sound named in game data, with its volume.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxString.h"

class kxXmlNode;
class kxBinaryFile;

class kxSoundEntry {
public:
    kxFixed volume;
    kxString name;

    kxSoundEntry() = default;
    // Attributes "name" ("" when absent) and "volume" (0 when absent).
    void read_xml(const kxXmlNode& node);
    // The name, then the volume's raw value.
    void serialize(kxBinaryFile& file);
};
