/*
 * Fills the intro's picture sets from either the XML data or the binary cache, and puts both
 * readers' numbers through the same range check. load_xml loads the texture and sprite atlas
 * through folder paths, then reads the sets and checks each as it ends. serialize reads or writes
 * the set list, then the atlas and the texture, and checks the sets after a read. release frees
 * only the graphics.
 */
#include "game/kxIntroData.h"

#include <cstdio>
#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlNode.h"
#include "gui/kxGuiFrameData.h"

// Smallest stored sizes, for checking counts against the bytes left.
static const int image_bytes = 4 + 4 + 8 + 4;  // empty name, colour, offset, place
// A set without images needs 16 bytes, so four stored sets need at least 64 bytes left.
static const int set_bytes = 4 + 12;           // image count, times

// The same call reads and writes, so this order is the file format: colour comes before offset and
// place, unlike the member order.
void kxIntroImage::serialize(kxBinaryFile& file) {
    file.serialize_string(sprite);
    file.serialize_fields(color, offset.x, offset.y, place);
}

void kxIntroSet::serialize(kxBinaryFile& file) {
    file.serialize_list(images, image_count, max_images, image_bytes);
    file.serialize_fields(in, main, out);
}

// number is the set's place from 1, naming its lines "set <number>"; only the first image_count
// images are checked.
void kxIntroSet::check_ranges(int number) {
    const kxDataRange set("set " + std::to_string(number));
    set.clamp("in", in, 0, max_frames);
    set.clamp("main", main, 0, max_frames);
    set.clamp("out", out, 0, max_frames);
    for (int i = 0; i < image_count; ++i) {
        const kxDataRange image = set.part("image");
        image.clamp("place", images[i].place, 0, 8);
        image.clamp("offset x", images[i].offset.x, -kx_gui_max_number, kx_gui_max_number);
        image.clamp("offset y", images[i].offset.y, -kx_gui_max_number, kx_gui_max_number);
    }
}

void kxIntroData::load_xml(const kxXmlNode& root) {
    set_count = 0;
    // set_count is zeroed first, so an invalid root leaves no sets from an earlier load.
    if (!root.is_valid()) return;

    const kxXmlNode graphics = root.get_child("graphics");
    if (graphics.is_valid()) {
        kxString path;
        p_folder_control->get_path(path, graphics.get_string("texture"));
        texture.load(path.get_chars());
        p_folder_control->get_path(path, graphics.get_string("sprite"));
        sprites.load(path.get_chars());
        sprites.check_image(texture);
    } else {
        kxDataReport::print("ERROR kxIntroData: no graphics element in intro_data.xml\n");
    }

    // Elements past the fourth set are never visited.
    for (kxXmlNode s = root.get_child("set"); s.is_valid() && set_count < max_sets; s = s.get_next("set")) {
        kxIntroSet& set = sets[set_count++];
        const kxXmlNode times = s.get_child("times");
        // A missing times element only prints a line; the three times are still read from the
        // invalid node, and check_ranges then bounds them.
        if (!times.is_valid()) kxDataReport::print("ERROR kxIntroData: a set has no times element\n");
        set.in = times.get_int("in");
        set.main = times.get_int("main");
        set.out = times.get_int("out");
        set.image_count = 0;
        for (kxXmlNode i = s.get_child("image"); i.is_valid() && set.image_count < kxIntroSet::max_images;
             i = i.get_next("image")) {
            kxIntroImage& image = set.images[set.image_count++];
            image.sprite = i.get_string("sprite");
            image.place = i.get_int("place");
            const kxXmlNode color = i.get_child("color");
            // Without a color child the image is drawn white.
            image.color = color.is_valid() ? color.get_color() : kxColor::white;
            image.offset = i.get_child("offset").get_int_point();
        }
        // the cache reader's check, once the set is read
        set.check_ranges(set_count);
    }
}

void kxIntroData::serialize(kxBinaryFile& file) {
    // a set's lines name it by its place in the list, which only the list knows: the sets kept
    // are checked once it is read, also those kept from a file cut in a later set
    const bool reading = file.is_reading();
    file.serialize_list(sets, set_count, max_sets, set_bytes);
    // Only a read is checked: sets being written were checked when they were loaded.
    if (reading)
        for (int i = 0; i < set_count; ++i) sets[i].check_ranges(i + 1);
    sprites.serialize(file);
    texture.serialize(file);
}

void kxIntroData::release() {
    sprites.clear();
    texture.release();
}
