// Entry of the start-up data fuzz target, shared with the test that replays its corpus. The
// first byte picks what the rest is (mod 6), read with the sample Data/ folder as the data root
// (WK_SOURCE_DIR, else the working folder), so the atlases and shader files a file names load:
// - 0, 1: Intro/intro_data.xml and its cache Bin/intro.bin;
// - 2, 3: editor.xml and its cache Bin/editor.bin;
// - 4, 5: resources.xml and its cache Bin/resources.bin.
// The game reads a cache's image into a texture, which needs a GL context: here the image is
// decoded into an image of its own, and the file must then be at its end. What was read from
// XML, and resources read from either, write a cache that reads back to the same bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/BaseResources.h"
#include "engine/kxImageSDL.h"
#include "foundation/kxFolderControl.h"
#include "game/kxEditorResources.h"
#include "game/kxIntroData.h"
#include "kxFuzzEntries.h"
#include "kxFuzzFiles.h"

namespace kxfuzz {

// The sample Data/ folder as the data root while it lives; the root before it comes back after.
class SampleDataRoot {
public:
    SampleDataRoot() : before(p_folder_control) {
        const char* source = std::getenv("WK_SOURCE_DIR");
        folders.reset(new kxFolderControl());
        folders->set_base_folder((std::string(source ? source : ".") + "/Data/").c_str());
    }
    ~SampleDataRoot() {
        folders.reset();
        p_folder_control = before;
    }
    SampleDataRoot(const SampleDataRoot&) = delete;
    SampleDataRoot& operator=(const SampleDataRoot&) = delete;

private:
    kxFolderControl* before;
    std::unique_ptr<kxFolderControl> folders;
};

// Reads the bytes as the record's cache and passes the image that ends it; true when the file
// was read to its end without a fault.
template <class T>
bool read_startup_cache(T& record, const uint8_t* data, size_t size, bool image) {
    MemoryFileSDL file;
    file.set_source(data, size);
    file.open_read("Bin/startup.bin");
    record.serialize(file);
    if (image && file.is_reading()) {
        std::unique_ptr<kxImageSDL> picture(new kxImageSDL());
        file.serialize_image(*picture);
    }
    file.check_end();
    check(file.get_position() <= size, "read past the end");
    const bool whole = file.is_reading() && !file.has_error();
    file.close();
    return whole;
}

// What was read writes a cache that reads back whole; same(first, again) compares the two. (A
// sprite list read from a cache has no atlas file to write from: only resources, whose atlases
// are records of their own, write the same bytes again.)
template <class T, class Same>
void check_startup_round_trip(T& record, Same same) {
    std::unique_ptr<T> again(new T());
    check(kxBinaryFileMemory::read_whole(kxBinaryFileMemory::written_of(record),
                                         [&](kxBinaryFile& f) { again->serialize(f); }),
          "written cache does not read back");
    check(same(record, *again), "cache changed on its way through a file");
}

inline void check_intro(const kxIntroData& intro) {
    check(intro.set_count >= 0 && intro.set_count <= kxIntroData::max_sets, "intro sets past capacity");
    for (int i = 0; i < intro.set_count; ++i)
        check(intro.sets[i].image_count >= 0 && intro.sets[i].image_count <= kxIntroSet::max_images, "intro images");
}

inline void check_resources(const BaseResources& r) {
    check(r.get_shader_count() >= 0 && r.get_shader_count() <= BaseResources::max_shaders &&
              r.get_program_count() >= 0 && r.get_program_count() <= BaseResources::max_programs &&
              r.get_batcher_count() >= 0 && r.get_batcher_count() <= BaseResources::max_batchers &&
              r.get_simple_model_count() >= 0 && r.get_simple_model_count() <= BaseResources::max_simple_models &&
              r.get_atlas_count() >= 0 && r.get_atlas_count() <= BaseResources::max_atlases && r.get_name_count() >= 0 &&
              r.get_name_count() <= BaseResources::max_names,
          "resource lists past capacity");
}

// Runs load; false when a file it named (an atlas) had a syntax error, where the game prints
// "Parse error" and ends with status 1: no finding, the input simply ends there.
template <class Load>
bool load_named_files(Load load) {
    try {
        load();
        return true;
    } catch (const ParseError&) {
        return false;
    }
}

inline int startup_data_entry(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 6;
    const bool cache = kind % 2 == 1;
    SampleDataRoot root;
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    kxXmlDocument doc;
    if (!cache && !parse(doc, reinterpret_cast<const char*>(data + 1), size - 1)) return 0;
    if (kind < 2) {
        std::unique_ptr<kxIntroData> intro(new kxIntroData());
        if (cache) {
            read_startup_cache(*intro, data + 1, size - 1, true);
            check_intro(*intro);
            return 0;
        }
        if (!load_named_files([&] { intro->load_xml(doc.get_root()); })) return 0;
        check_intro(*intro);
        check_startup_round_trip(*intro, [](kxIntroData& a, kxIntroData& b) {
            if (a.set_count != b.set_count || a.sprites.get_count() != b.sprites.get_count()) return false;
            for (int i = 0; i < a.set_count; ++i)
                if (a.sets[i].image_count != b.sets[i].image_count || a.sets[i].main != b.sets[i].main) return false;
            return true;
        });
        return 0;
    }
    if (kind < 4) {
        std::unique_ptr<kxEditorResources> editor(new kxEditorResources());
        if (cache) {
            read_startup_cache(*editor, data + 1, size - 1, true);
            return 0;
        }
        if (!load_named_files([&] { editor->load_xml(doc.get_root()); })) return 0;
        check_startup_round_trip(*editor, [](kxEditorResources& a, kxEditorResources& b) {
            return a.get_sprites().get_count() == b.get_sprites().get_count() &&
                   a.get_font().get_glyph_count() == b.get_font().get_glyph_count() &&
                   a.get_font().get_color_count() == b.get_font().get_color_count();
        });
        return 0;
    }
    std::unique_ptr<BaseResources> resources(new BaseResources());
    bool whole = true;
    if (cache) whole = read_startup_cache(*resources, data + 1, size - 1, false);
    else if (!load_named_files([&] { resources->load(doc.get_root()); })) return 0;
    check_resources(*resources);
    if (whole)
        check_startup_round_trip(*resources, [](BaseResources& a, BaseResources& b) {
            return kxBinaryFileMemory::written_of(a) == kxBinaryFileMemory::written_of(b);
        });
    return 0;
}

}  // namespace kxfuzz
