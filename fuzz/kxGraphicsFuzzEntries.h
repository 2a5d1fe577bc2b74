// Entry functions of the graphics fuzz targets, shared with the test that replays their corpus:
// - atlas: the bytes as a "TextureAtlas" XML file (read through its path, as every loader does)
//   and as an atlas record of a cache; each atlas read becomes a sprite list whose look-ups find
//   every entry by its name, and writes a record that reads back to the same bytes;
// - image header: the bytes as image data: its header sizes, the PNG length a cache walks, and,
//   for pictures of at most a million pixels, the decoding of an embedded cache image.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/kxImageSDL.h"
#include "kxFuzzEntries.h"
#include "kxFuzzFiles.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTextureAtlas.h"

namespace kxfuzz {

// ---------------------------------------------------------------- texture atlases

// The sprite list of the atlas: one sprite data per entry, each found by its name (a name with a
// NUL inside, possible in a cache, is looked up by its first part and may find another).
inline void check_sprites(const kxTextureAtlas& atlas) {
    check(atlas.get_count() == 0 || (atlas.get_size().x > 0 && atlas.get_size().y > 0), "entries without a usable size");
    static kxSpriteDataContainer* sprites = new kxSpriteDataContainer();
    sprites->set_from_atlas(atlas);
    check(sprites->get_count() == atlas.get_count(), "not one sprite data per entry");
    int i = 0;
    while (const kxTexturePackerData* e = atlas.get_next_entry(i)) {
        if (strlen(e->get_name()) != static_cast<size_t>(e->get_name_string().get_length())) continue;
        const kxSpriteData* d = sprites->get_sprite_data(e->get_name());
        check(d != kxSpriteDataContainer::get_fallback() && d->is_name(e->get_name()), "entry not found by its name");
    }
    check(sprites->get_sprite_data("\x01 no sprite has this name") == kxSpriteDataContainer::get_fallback(), "fallback");
}

// What was read writes a record that reads back whole and writes the same bytes.
inline void check_atlas_round_trip(kxTextureAtlas& atlas) {
    const std::string bytes = kxBinaryFileMemory::written_of(atlas);
    kxTextureAtlas again;
    check(kxBinaryFileMemory::read_whole(bytes, [&](kxBinaryFile& f) { again.serialize(f); }),
          "written atlas does not read back");
    check(kxBinaryFileMemory::written_of(again) == bytes, "atlas changed on its way through a cache");
}

inline int atlas_entry(const uint8_t* data, size_t size) {
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    {
        ScratchFile file("atlas.xml", data, size);
        kxTextureAtlas atlas;
        bool parsed = true;
        try {
            atlas.load_xml(file.c_str());
        } catch (const ParseError&) {
            parsed = false;
        }
        if (parsed) {
            check_sprites(atlas);
            check_atlas_round_trip(atlas);
            // a cache is built from the atlas file the list names: the same record
            kxSpriteDataContainer named;
            named.set_name(file.c_str());
            check(kxBinaryFileMemory::written_of(named) == kxBinaryFileMemory::written_of(atlas),
                  "the list's record differs from its atlas's");
        }
    }
    kxBinaryFileMemory file;
    file.set_source(data, size);
    file.open_read("atlas.bin");
    kxTextureAtlas atlas;
    atlas.serialize(file);
    check(file.get_position() <= size, "read past the end");
    const bool whole = file.is_reading() && !file.has_error();
    file.close();
    check_sprites(atlas);
    if (whole) check_atlas_round_trip(atlas);
    return 0;
}

// ---------------------------------------------------------------- image headers

inline int image_header_entry(const uint8_t* data, size_t size) {
    unsigned w = 0, h = 0;
    const bool known = kxImageSDL::read_image_size(data, size, w, h);
    unsigned png_w = 0, png_h = 0;
    const bool png = kxImageSDL::read_png_size(data, size, png_w, png_h);
    check(!png || (known && png_w == w && png_h == h), "PNG header read two ways");
    const bool allowed = kxImageSDL::check_image_size(data, size, "fuzz image");
    check(allowed || known, "refused without a header");
    const size_t png_length = kxBinaryFileSDL::find_png_length(data, size);
    check(png_length <= size, "PNG longer than its bytes");

    // decoding takes memory by the header's sizes: only small pictures are decoded here
    const bool small = known && allowed && static_cast<unsigned long long>(w) * h <= (1u << 20);
    if (!small) return 0;
    std::unique_ptr<kxImageSDL> image(new kxImageSDL());
    if (png_length > 0) {
        // an embedded cache image: the file stays aligned after it, whatever it decodes to
        MemoryFileSDL file;
        file.set_source(data, size);
        file.open_read("image.bin");
        file.serialize_image(*image);
        check(file.is_reading() && file.get_position() == png_length, "image not passed over whole");
        file.close();
        if (image->is_created())
            check(image->get_width() == static_cast<int>(w) && image->get_height() == static_cast<int>(h),
                  "decoded size differs from the header's");
    } else {
        image->load_from_memory(data, static_cast<int>(size));
    }
    if (image->is_created()) {
        check(image->get_bytes_per_pixel() == 4 && image->get_pitch() >= 4 * image->get_width(), "pixel layout");
        unsigned char pixel[4];
        image->get_pixel(pixel, image->get_width() - 1, image->get_height() - 1);
    }
    return 0;
}

}  // namespace kxfuzz
