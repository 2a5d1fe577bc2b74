// Fuzz entry of the block editor, shared by its libFuzzer target and its test: the bytes as
// "block_editor.xml" through the settings reader and the room paths built from it, then what the
// editor builds from the settings on enter: the block shapes for the tile size, the floor plane,
// and the blocks' shading over the fade levels.
#pragma once

#include <cstdint>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "kxFuzzEntries.h"
#include "render/kxBatcherData.h"
#include "render/kxSimpleBatcher3d.h"
#include "tools/asset_tools/kxAssetFiles.h"
#include "tools/block_editor/kxBlockEditorSettings.h"

namespace kxfuzz {

// The block container is large: made once, emptied for every input.
inline kxCollisionBlockContainer& scratch_blocks() {
    static kxCollisionBlockContainer* blocks = new kxCollisionBlockContainer();
    return *blocks;
}

inline int block_editor_settings_entry(const uint8_t* data, size_t size) {
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    kxBlockEditorSettings settings;
    {
        kxXmlDocument doc;
        if (parse(doc, reinterpret_cast<const char*>(data), size)) settings.load_xml(doc.get_root());
    }
    check(settings.set_count >= 0 && settings.set_count <= kxBlockEditorSettings::max_sets, "set count");
    check(settings.tile_size > 0 && settings.plane_w > 0 && settings.plane_h > 0, "sizes");
    kxString path;
    if (settings.get_blocks_path(path)) check(kxAssetFiles::is_inside_root(path.get_chars()), "room path");

    kxCollisionBlockBases bases;
    bases.create_bases(settings.tile_size);
    bases.fade_from = settings.min_z;
    bases.fade_to = settings.max_z;
    check(bases.get_count() > 0, "block shapes");
    kxCollisionBlockContainer& blocks = scratch_blocks();
    blocks.clear();
    blocks.set_shapes(&bases);
    blocks.set_tile_size(settings.tile_size);
    blocks.create_floor(kxPair(settings.plane_w, settings.plane_h));
    check(blocks.get_block_count() == settings.plane_w * settings.plane_h, "floor");

    // the shading rows and faces the editor's models and the room's tiles take from the levels
    for (int level : {settings.min_z, settings.max_z, 0}) {
        const int row = bases.get_shade_row_offset(level);
        check(row >= 0 && row <= 47 * 48, "shade row");
    }
    static kxSimpleBatcher3d* faces = [] {
        kxSimpleBatcher3d* b = new kxSimpleBatcher3d();
        kxBatcherData d;
        d.vertex_type = VERTEX_SIMPLE_3D;
        d.primitive = PRIMITIVE_QUAD;
        d.init_count = 64;
        b->set_data(d);
        return b;
    }();
    int shaded = 0;
    for (const kxCollisionBlock& b : blocks.get_block_pool()) {
        faces->clear();
        b.add_to_batcher3d(*faces, settings.min_z, settings.max_z);
        if (++shaded == 16) break;
    }
    blocks.clear();
    return 0;
}

}  // namespace kxfuzz
