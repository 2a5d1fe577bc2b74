// One dynamic sprite set while it is loaded: its texture and its atlas. The GUI keeps a few
// slots and reuses the one used longest ago (stamps are its running counter).
//
//   kxDynamicSlot slot;
//   slot.load_binary(db->dynamics.find_by_name("baker"));
//   const kxSpriteData* face = slot.get_sprite_data("baker_normal");
#pragma once

#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"

class kxBinaryFile;
class kxDynamicData;
class kxSpriteData;

class kxDynamicSlot {
public:
    kxDynamicSlot() = default;
    ~kxDynamicSlot() { release(); }
    kxDynamicSlot(const kxDynamicSlot&) = delete;
    kxDynamicSlot& operator=(const kxDynamicSlot&) = delete;

    // The record's image and atlas XML. The record already held (null included) loads nothing;
    // files that cannot be loaded leave the slot empty.
    void load_xml(const kxDynamicData* record);
    // The same from the record's cache, Bin/dynamic<index>.bin.
    void load_binary(const kxDynamicData* record);
    // The cache's atlas and image from an opened file; a file that is cut or has bytes after
    // them leaves no sprites (false).
    bool read_cache(kxBinaryFile& file);
    // Empty again: the texture is released and the record forgotten.
    void release();

    const kxDynamicData* get_record() const { return record; }
    bool is_loaded() const { return record != nullptr; }
    void set_stamp(int s) { stamp = s; }
    int get_stamp() const { return stamp; }
    kxSpriteData* get_sprite_data(const char* name) { return sprites.get_sprite_data(name); }
    kxTexture& get_texture() { return texture; }
    kxSpriteDataContainer& get_sprites() { return sprites; }

    // data root + "Bin/dynamic" + index + ".bin"
    static void get_cache_path(kxString& out, int index);

private:
    // Steps shared by both loads; false when the record is the one held.
    bool begin_load(const kxDynamicData* next);
    // Empty when either file gave nothing.
    void check_loaded();

    const kxDynamicData* record = nullptr;
    kxSpriteDataContainer sprites;
    kxTexture texture;
    int stamp = 0;
};
