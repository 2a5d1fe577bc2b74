// The blocks a room map's tiles were drawn for, as the map keeps them in its property
// "drawn_blocks": "type x y z" entries joined by ";", in the blocks file's order. The block
// editor writes the list when it saves the map, and reads it back to tell which tiles the
// designer left as drawn; the room loader compares it with the blocks file to tell whether the
// blocks have moved the grid's corner, which the map's tile (0, 0) and all it places hang from.
//
//   map.find_or_add("drawn_blocks").set_string("value", kxDrawnBlocks::list_of(blocks).c_str());
//   if (!kxDrawnBlocks::is_list_of(value, blocks)) kxDrawnBlocks::read(value, 48, doc, entry, bad);
#pragma once

#include <string>

class kxXmlDocument;
class kxXmlNode;

namespace kxDrawnBlocks {

extern const char* const property_name;

// The list of the "block" children of a blocks document's root.
std::string list_of(const kxXmlNode& blocks);
// Whether list is the list of those blocks, compared with the blocks' own text (nothing is
// built): a number the file writes otherwise than list_of would (such as "03") reads as a
// difference.
bool is_list_of(const char* list, const kxXmlNode& blocks);
// The list as a blocks document (root "blocks" with that tile_size, a "block" per entry). False
// when an entry cannot be read: entry is then its number, from 1, and bad its text.
bool read(const char* list, int tile_size, kxXmlDocument& out, int& entry, std::string& bad);

}  // namespace kxDrawnBlocks
