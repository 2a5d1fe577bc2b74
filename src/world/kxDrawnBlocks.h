// The blocks a room map's tiles were drawn for, as the map keeps them in its property
// "drawn_blocks": "type x y z" entries joined by ";", in the blocks file's order. The block
// editor writes the list when it saves the map, and reads it back to tell which tiles the
// designer left as drawn; the room loader compares it with the blocks file to tell whether the
// blocks have moved the grid's corner, which the map's tile (0, 0) and all it places hang from.
//
//   map.find_or_add("drawn_blocks").set_string("value", kxDrawnBlocks::list_of(blocks).c_str());
//   if (kxDrawnBlocks::is_list(value) && !kxDrawnBlocks::is_list_of(value, blocks))
//       kxDrawnBlocks::grid_corner(value, &bases, 48, was);
#pragma once

#include <string>

class kxCollisionBlockBases;
class kxPair;
class kxXmlDocument;
class kxXmlNode;

namespace kxDrawnBlocks {

extern const char* const property_name;

// Whether a property's value is a list at all: an empty one, or none (a property without a
// value), says no more than a map without the property, drawn in Tiled.
bool is_list(const char* value);

// The list of the "block" children of a blocks document's root.
std::string list_of(const kxXmlNode& blocks);
// Whether list is the list of those blocks, compared with the blocks' own text (nothing is
// built): a number the file writes otherwise than list_of would (such as "03") reads as a
// difference.
bool is_list_of(const char* list, const kxXmlNode& blocks);
// The list as a blocks document (root "blocks" with that tile_size, a "block" per entry). False
// when an entry cannot be read: entry is then its number, from 1, and bad its text.
bool read(const char* list, int tile_size, kxXmlDocument& out, int& entry, std::string& bad);
// The top-left cell of the tile grid that the listed blocks give a room
// (kxWorldTileContainer::get_grid_bounds), found from the entries alone, nothing built: the
// blocks as the block reader places them from a file of that tile_size with those shapes (null:
// none), entries it skips skipped. False when an entry cannot be read (as read).
bool grid_corner(const char* list, const kxCollisionBlockBases* shapes, int tile_size, kxPair& out);

}  // namespace kxDrawnBlocks
