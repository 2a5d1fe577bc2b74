// The sprite datas of one or more atlases, searched by name. The engine owns the shared one
// (every atlas of the resource container); world, GUI, minigame and editor code own more.
// A look-up never fails: a missing name gives the shared fallback "engine_error_sprite".
// Look-ups go through a hash of the names, built at the first look-up after the list changed;
// they answer what a scan of the list in order would (the first sprite data of that name).
//
// Pointers from get_sprite_data point into the list: they stay valid until the list is
// refilled, reserved, grown or destroyed. The fallback never moves.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/kxDataVector.h"
#include "foundation/kxString.h"
#include "render/kxSpriteData.h"

class kxBinaryFile;
class kxMessageLimit;
class kxTexture;
class kxTextureAtlas;

class kxSpriteDataContainer {
public:
    kxSpriteDataContainer() = default;
    kxSpriteDataContainer(const kxSpriteDataContainer&) = delete;
    kxSpriteDataContainer& operator=(const kxSpriteDataContainer&) = delete;

    // The name becomes the path; the atlas XML at that path fills the list.
    void load(const char* path);
    // Empties the list, makes room for the atlas's entries, and builds one sprite data per entry.
    void set_from_atlas(const kxTextureAtlas& atlas);
    // Appends one sprite data per entry, keeping what the list holds (the list grows by doubling;
    // a list without any room reports and drops them).
    void add_atlas(const kxTextureAtlas& atlas);
    // Frees the list and makes room for n (count 0).
    void reserve(int n);
    // Frees the list.
    void clear();
    // The atlas's image, once loaded: false with one line when it is smaller than the sprites
    // reach ("ERROR kxSpriteDataContainer: the image <image> is W x H, smaller than the X x Y
    // the sprites of <atlas> reach"); the sprites then show what the image has there. An image
    // that could not be read has said so itself.
    bool check_image(const kxTexture& texture) const;
    // The first sprite data of that name; otherwise one line and the fallback:
    // "Error kxSpriteDataContainer: Can't find sprite data: <name>" (name cut at 256 bytes),
    // counted by the open kxDataScope.
    kxSpriteData* get_sprite_data(const char* sprite_name);
    // The same for a look-up that play repeats (an animation set up again at each change): the
    // line prints at most once a second, with the count of those held back.
    kxSpriteData* get_sprite_data_limited(const char* sprite_name);
    // The same, the line limited by the caller's own limit (one look-up place whose line should
    // not hold back another's).
    kxSpriteData* get_sprite_data_limited(const char* sprite_name, kxMessageLimit& limit);
    // The same for a look-up that a window repeats at every opening or set-up (its pictures
    // taken again): a name the list lacks is named the first time only, until the list changes.
    // Past reported_capacity names every miss is named, as get_sprite_data does.
    kxSpriteData* get_sprite_data_once(const char* sprite_name);
    // Whether a sprite data of that name is held; when not, the line above (once per name is
    // the caller's choice), for data that checks its names as it is loaded.
    bool check_sprite_data(const char* sprite_name);
    // The first sprite data of that name, or null; prints nothing.
    kxSpriteData* find_sprite_data(const char* sprite_name);
    // Reading: one atlas record becomes the list. Writing: the atlas XML named by the container's
    // name is stored as one atlas record; a container without a name stores the empty atlas.
    void serialize(kxBinaryFile& file);

    int get_count() const { return list.get_count(); }
    int get_capacity() const { return list.get_capacity(); }
    // A sprite data handed out this way may be renamed: the index is built again.
    kxSpriteData& operator[](int i) {
        index_stale = true;
        return list[i];
    }
    const kxSpriteData& operator[](int i) const { return list[i]; }
    const kxString& get_name() const { return name; }
    void set_name(const char* text) { name = text; }

    // The shared fallback, rebuilt as "engine_error_sprite", 256 x 256, by every failed look-up.
    static kxSpriteData* get_fallback();

    static const int reported_capacity = 256;

private:
    void build_index();
    // The list holds other sprites now: names it lacked are named again.
    void list_changed() {
        index_stale = true;
        reported_count = 0;
    }

    kxDataVector<kxSpriteData> list;
    kxString name;
    kxPair reach;  // the furthest right and bottom edges of the atlases' sprites, in pixels
    // Open addressing: list position + 1 per slot, 0 for an empty one; a power of two of slots,
    // at least twice the count. Of equal names only the first in the list is entered.
    std::unique_ptr<int[]> index;
    uint32_t index_mask = 0;
    bool index_stale = true;
    // Hashes of the names get_sprite_data_once has named (a shared hash only keeps a line back);
    // made at the first miss.
    std::unique_ptr<uint64_t[]> reported;
    int reported_count = 0;
};
