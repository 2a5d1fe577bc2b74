/*
 * Loads one dynamic set's texture and atlas into a slot, either from the record's source files or
 * from its binary cache, and writes those caches for the whole list. Both loads run begin_load
 * first, which releases the old texture and takes the new record. They then run check_loaded,
 * which empties the slot when either part came out empty. get_cache_path ties a record's index to
 * the cache file that build_caches writes and load_binary reads. Both sides handle the atlas
 * first, then the image.
 */
#include "world/kxDynamicSlot.h"

#include <cstdio>

#include "engine/kxEngine.h"
#include "engine/kxImage.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "render/kxTextureAtlas.h"
#include "world/kxDynamicData.h"

void kxDynamicSlot::get_cache_path(kxString& out, int index) {
    kxString name("dynamic");
    name.append_int(index);
    name += ".bin";
    kxFolderControl::get_data_path(out, "Bin", name.get_chars());
}

bool kxDynamicSlot::begin_load(const kxDynamicData* next) {
    // A null record passed to an empty slot also returns here, so nothing loads.
    if (next == record) return false;
    // the old set's texture goes before the new set's files are read
    if (record) texture.release();
    // The record is taken before the files load, because the paths come from it. A failed load
    // resets it in check_loaded.
    record = next;
    return record != nullptr;
}

void kxDynamicSlot::check_loaded() {
    // A texture of width 0 or less, or an atlas with no sprites, counts as a failed load.
    if (texture.get_size().x <= 0 || sprites.get_count() == 0) {
        texture.release();
        sprites.clear();
        record = nullptr;
    }
}

void kxDynamicSlot::load_xml(const kxDynamicData* next) {
    if (!begin_load(next)) return;
    kxString image, atlas;
    kxFolderControl::get_data_path(image, record->folder.get_chars(), record->texture.get_chars());
    kxFolderControl::get_data_path(atlas, record->folder.get_chars(), record->sprite.get_chars());
    texture.load(image.get_chars());
    sprites.load(atlas.get_chars());
    sprites.check_image(texture);
    check_loaded();
}

void kxDynamicSlot::load_binary(const kxDynamicData* next) {
    if (!begin_load(next)) return;
    kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
    kxString path;
    get_cache_path(path, record->index);
    // The previous set's sprites are cleared so none of them stay. check_loaded then leaves the
    // slot empty.
    if (!file || !file->open_read(path.get_chars())) {
        sprites.clear();
        check_loaded();
        return;
    }
    {
        kxDataScope scope(path.get_chars());
        read_cache(*file);
    }
    file->close();
    check_loaded();
}

bool kxDynamicSlot::read_cache(kxBinaryFile& file) {
    // This order must match build_caches, which writes the atlas before the image.
    sprites.serialize(file);
    texture.serialize(file);
    file.check_end();
    if (!file.has_error()) return true;
    // Clearing the sprites is enough for check_loaded, run after this by load_binary, to empty the
    // whole slot.
    sprites.clear();
    return false;
}

void kxDynamicSlot::release() {
    if (!record) return;
    texture.release();
    record = nullptr;
}

bool kxDynamicList::build_caches() {
    kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
    // The Bin folder is created first, so open_write below has a folder to write into.
    if (!file) return false;
    if (p_folder_control) {
        kxString bin;
        p_folder_control->get_path(bin, "Bin");
        kxFolderControl::create_folder(bin.get_chars());
    }
    bool ok = true;
    // Each record is handled on its own. A failure only sets ok to false and moves on to the next
    // record.
    for (int i = 0; i < list.get_count(); ++i) {
        const kxDynamicData& d = list[i];
        kxString path, atlas_path, image_path;
        kxDynamicSlot::get_cache_path(path, d.index);
        kxFolderControl::get_data_path(atlas_path, d.folder.get_chars(), d.sprite.get_chars());
        kxFolderControl::get_data_path(image_path, d.folder.get_chars(), d.texture.get_chars());
        // No image, or one that cannot be read: this cache is not written.
        kxImage* image = p_engine->new_image();
        if (!image) {
            ok = false;
            continue;
        }
        image->load(image_path.get_chars());
        if (!image->is_created()) {
            image->release();
            ok = false;
            continue;
        }
        kxTextureAtlas atlas;
        atlas.load_xml(atlas_path.get_chars());
        // The image is released on every path that leaves this iteration.
        if (!file->open_write(path.get_chars())) {
            image->release();
            ok = false;
            continue;
        }
        atlas.serialize(*file);
        file->serialize_image(*image);
        image->release();
        // A failed close also counts as a failure.
        if (!file->close()) ok = false;
    }
    return ok;
}
