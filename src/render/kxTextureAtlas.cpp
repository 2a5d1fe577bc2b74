/*
 * Holds the sprite rectangles of one packed atlas image, read from a TextureAtlas XML document or
 * from a binary file. Both ways fill image_path, width, height and entries. check_size empties the
 * whole atlas when the image size is not positive, so no sprite is kept against an unusable size.
 * While reading XML, sprites reaching outside the image are dropped, with one named error and one
 * line for the rest.
 */
#include "render/kxTextureAtlas.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"

void kxTextureAtlas::clear() {
    image_path = "";
    width = 0;
    height = 0;
    entries.destroy();
}

// Returns false and leaves the atlas empty when either side is zero or negative; source only names
// the origin in the error.
bool kxTextureAtlas::check_size(const char* source) {
    if (width > 0 && height > 0) return true;
    kxDataReport::print("ERROR kxTextureAtlas: image size (%d, %d) is not usable in %s\n", width, height, source);
    clear();
    return false;
}

void kxTextureAtlas::load_xml(const char* path) {
    kxXmlDocument doc;
    if (!doc.read_file(path)) return;
    kxDataScope scope(path);
    read_xml(doc, path);
}

void kxTextureAtlas::read_xml(const kxXmlDocument& doc, const char* path) {
    kxXmlNode root = doc.get_root("TextureAtlas");
    if (!root.is_valid()) {
        kxDataReport::print("ERROR kxTextureAtlas: no TextureAtlas element in %s\n", path);
        clear();
        return;
    }
    root.read_string("imagePath", image_path);
    width = root.get_int("width");
    height = root.get_int("height");
    if (!check_size(path)) return;

    // Counts the dropped sprites for the reports below.
    int outside = 0;
    const int n = root.get_child_count("sprite");
    // The store is sized to the number of sprite children.
    entries.create(n);
    for (kxXmlNode s = root.get_child("sprite"); s.is_valid(); s = s.get_next()) {
        if (entries.get_count() >= entries.get_capacity()) break;  // more entries than "sprite" children
        kxTexturePackerData* e = entries.alloc();
        e->position = kxPair(s.get_int("x"), s.get_int("y"));
        e->size = kxPair(s.get_int("w"), s.get_int("h"));
        e->rotated = s.has_attribute("r");
        // A rotated sprite's untrimmed size starts with w and h swapped, and oW and oH replace it
        // when present. Example: w 10 and h 20 with r give (20, 10).
        e->untrimmed_size = e->rotated ? kxPair(e->size.y, e->size.x) : e->size;
        // The offset starts at (0, 0) before the optional oX and oY are read.
        e->offset = kxPair(0, 0);
        s.read_int("oX", e->offset.x);
        s.read_int("oY", e->offset.y);
        s.read_int("oW", e->untrimmed_size.x);
        s.read_int("oH", e->untrimmed_size.y);
        e->set_name(s.get_string("n"));
        if (inside_image(*e)) continue;
        // the first names itself, the rest are counted: a damaged atlas may hold thousands
        if (outside++ == 0)
            kxDataReport::print(
                "ERROR kxTextureAtlas: sprite %s (%d, %d, %d, %d) lies outside the image (%d, %d) in %s, left "
                "out\n",
                e->get_name(), e->position.x, e->position.y, e->size.x, e->size.y, width, height, path);
        // Lowering the count undoes the alloc, so the next sprite reuses the slot.
        entries.set_count(entries.get_count() - 1);
    }
    if (outside > 1)
        kxDataReport::print("ERROR kxTextureAtlas: %d more sprites outside the image in %s, left out\n",
                            outside - 1, path);
}

bool kxTextureAtlas::inside_image(const kxTexturePackerData& e) const {
    // Widening to long long keeps x + w from overflowing int. Example: x 100 and w 50 in a
    // 128-wide image give 150 > 128, so the sprite is outside.
    const long long x = e.position.x, y = e.position.y, w = e.size.x, h = e.size.y;
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= width && y + h <= height;
}

void kxTextureAtlas::serialize(kxBinaryFile& file) {
    file.serialize_string(image_path);
    file.serialize_fields(width, height);
    // The same line reports the image path and size when reading and when writing.
    if (file.is_reading() || file.is_writing()) {
        printf("%s%s %s(%d, %d)\n", file.is_reading() ? "reading image: " : "writing image: ",
               kxDataReport::shown(image_path).c_str(), "size : ", width, height);
    }
    if (file.is_writing()) {
        int n = entries.get_count();
        file.serialize_count(n, min_entry_bytes);
        for (int i = 0; i < n; ++i) entries[i].serialize(file);
        return;
    }
    if (!file.is_reading()) return;
    int n = 0;
    // A failed count read returns before entries is touched.
    if (!file.serialize_count(n, min_entry_bytes)) return;
    entries.create(n);
    for (int i = 0; i < n && file.is_reading(); ++i) {
        entries[i].serialize(file);
        // The count grows only after an entry is read with the file still reading, so a file
        // failing part-way keeps the entries read before it.
        if (file.is_reading()) entries.set_count(i + 1);
    }
    // no sprite is cut from an atlas without entries (a container no file filled): no size needed
    if (n > 0) check_size(file.get_path());
}
