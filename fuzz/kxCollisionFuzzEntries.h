// Entry function of the block file fuzz target, shared with the test that replays its corpus.
// Input starting with '<' is a block file in XML, anything else the blocks' binary form. The
// container is checked for its own bookkeeping afterwards (every used block listed once in the
// slice of its column, links pointing at used blocks, walls within their pool).
#pragma once

#include <cstdint>
#include <memory>

#include "collision/kxCollisionBlockContainer.h"
#include "kxFuzzEntries.h"

namespace kxfuzz {

struct BlockFileState {
    kxCollisionBlockBases bases;
    std::unique_ptr<kxCollisionBlockContainer> container{new kxCollisionBlockContainer};
    BlockFileState() {
        bases.create_bases(48);
        container->set_shapes(&bases);
    }
};

inline BlockFileState& block_file_state() {
    static BlockFileState state;
    return state;
}

inline void check_container(const kxCollisionBlockContainer& c) {
    const auto& pool = c.get_block_pool();
    int listed = 0;
    for (const kxCollisionBlockSlice& s : c.get_slice_pool()) {
        check(s.get_count() <= kxCollisionBlockSlice::MAX_BLOCKS, "slice past its capacity");
        for (int i = 0; i < s.get_count(); ++i) {
            const kxCollisionBlock* b = s.get_block(i);
            check(pool.get_index(b) >= 0, "slice lists a foreign block");
            check(b->get_grid_position().x == s.get_x(), "block in another column's slice");
            for (int side = 0; side < 4; ++side)
                check(!b->get_link(side) || pool.get_index(b->get_link(side)) >= 0, "link to a foreign block");
            // a block drawn before the one ahead of it must tie with it (the order is not strict)
            if (i > 0)
                check(!b->is_drawn_before(*s.get_block(i - 1)) || s.get_block(i - 1)->is_drawn_before(*b),
                      "slice out of drawing order");
        }
        listed += s.get_count();
    }
    check(listed == pool.get_count(), "a used block is in no slice");
    check(c.get_wall_count() <= kxCollisionBlockContainer::MAX_WALLS, "walls past the pool");
}

inline int block_file_entry(const uint8_t* data, size_t size) {
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    kxCollisionBlockContainer& c = *block_file_state().container;
    if (size > 0 && data[0] == '<') {
        kxXmlDocument doc;
        if (!parse(doc, reinterpret_cast<const char*>(data), size)) return 0;
        c.load_xml(doc.get_root(), "fuzz.xml");
    } else {
        kxBinaryFileMemory file;
        file.set_source(data, size);
        file.open_read("fuzz.bin");
        c.serialize(file);
        check(file.get_position() <= size, "read past the end");
        file.close();
    }
    check_container(c);
    // whatever was read writes a binary form that reads back into a sound container
    kxBinaryFileMemory out;
    out.open_write("out.bin");
    c.serialize(out);
    out.close();
    const std::string bytes = out.get_written();
    kxBinaryFileMemory in;
    in.set_source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    in.open_read("out.bin");
    const int blocks = c.get_block_count();
    if (c.get_tile_size() > 0) {
        check(c.serialize(in), "written blocks do not read back");
        check(c.get_block_count() <= blocks, "blocks grew on the way through a file");
    }
    in.close();
    check_container(c);
    return 0;
}

}  // namespace kxfuzz
