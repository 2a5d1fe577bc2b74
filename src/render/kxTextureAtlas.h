// One texture-atlas file: the image it names, the image's size and its entries. Read from a
// "TextureAtlas" XML file written by a sprite packer, or from its binary record in a cache.
#pragma once

#include "foundation/kxDataVector.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "render/kxTexturePackerData.h"

class kxBinaryFile;
class kxXmlDocument;

class kxTextureAtlas {
public:
    // Bytes one stored entry takes at least: name length, eight ints, the rotated flag.
    static const int min_entry_bytes = 4 + 8 * 4 + 1;

    // Reads the atlas XML. An unreadable file leaves the atlas as it was (the XML layer reports
    // it); a file without a "TextureAtlas" element, or with a width or height of 0 or less,
    // reports one line and leaves an empty atlas. Sprites outside the image are left out, the
    // first named in a line and the rest counted in one more.
    void load_xml(const char* path);
    // The same on a parsed document; path names it in the lines.
    void read_xml(const kxXmlDocument& doc, const char* path);
    // Image path, width, height, entry count, entries. A stored size of 0 or less with entries
    // reads them (so that the file stays aligned), reports one line and leaves an empty atlas;
    // without entries there is nothing to cut from the image, and no line.
    void serialize(kxBinaryFile& file);

    int get_count() const { return entries.get_count(); }
    kxPair get_size() const { return kxPair(width, height); }
    // The entry at index, advancing the index; null once the index reaches the count.
    const kxTexturePackerData* get_next_entry(int& index) const {
        if (index < 0 || index >= entries.get_count()) return nullptr;
        return &entries[index++];
    }
    const kxString& get_image_path() const { return image_path; }
    void set_image_path(const char* path) { image_path = path; }
    const kxDataVector<kxTexturePackerData>& get_entries() const { return entries; }
    // Entries: size, path and entries back to those of a new atlas.
    void clear();

private:
    // true when the size can divide texture coordinates; otherwise one line naming the source.
    bool check_size(const char* source);
    // A sprite's rectangle lies within the image (a sprite from XML outside it is left out).
    bool inside_image(const kxTexturePackerData& e) const;

    kxString image_path;
    int width = 0;
    int height = 0;
    kxDataVector<kxTexturePackerData> entries;
};
