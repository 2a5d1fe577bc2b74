#include "render/kxSpriteDataContainer.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "render/kxTextureAtlas.h"

kxSpriteData* kxSpriteDataContainer::get_fallback() {
    static kxSpriteData fallback;
    return &fallback;
}

void kxSpriteDataContainer::load(const char* path) {
    name = path;
    kxTextureAtlas atlas;
    atlas.load_xml(path);
    set_from_atlas(atlas);
}

void kxSpriteDataContainer::set_from_atlas(const kxTextureAtlas& atlas) {
    list.clear();
    if (list.get_capacity() < atlas.get_count()) reserve(atlas.get_count());
    add_atlas(atlas);
}

void kxSpriteDataContainer::add_atlas(const kxTextureAtlas& atlas) {
    const kxPair size = atlas.get_size();
    int index = 0;
    while (const kxTexturePackerData* entry = atlas.get_next_entry(index)) {
        kxSpriteData* data = list.alloc_resize();
        if (data) data->set_from_entry(size, *entry, 1.0f);
    }
}

void kxSpriteDataContainer::reserve(int n) { list.create(n); }

void kxSpriteDataContainer::clear() { list.destroy(); }

kxSpriteData* kxSpriteDataContainer::get_sprite_data(const char* sprite_name) {
    const char* wanted = sprite_name ? sprite_name : "";
    for (kxSpriteData& d : list)
        if (d.is_name(wanted)) return &d;
    printf("Error kxSpriteDataContainer: Can't find sprite data: %s\n", wanted);
    kxSpriteData* fallback = get_fallback();
    fallback->set_whole_image("engine_error_sprite", 256, 256, 1.0f);
    return fallback;
}

void kxSpriteDataContainer::serialize(kxBinaryFile& file) {
    kxTextureAtlas atlas;
    if (file.is_reading()) {
        list.clear();
        atlas.serialize(file);
        set_from_atlas(atlas);
    } else if (file.is_writing()) {
        atlas.load_xml(name.get_chars());
        atlas.serialize(file);
    }
}
