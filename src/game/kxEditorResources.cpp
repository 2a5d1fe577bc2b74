/*
 * Loads the editors' interface graphics: the atlas, its texture and a sprite font. load reads
 * either the binary cache or editor.xml. The cache path reads everything through serialize inside
 * a data scope that names the file. The XML path passes the root to load_xml, which loads the
 * atlas, then the texture, then the font. write serializes into the cache, so reading and writing
 * share one field order.
 */
#include "game/kxEditorResources.h"

#include <cstdio>

#include "engine/kxEngine.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxConfig.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxString.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"

static const char* const editor_cache = "Bin/editor.bin";

void kxEditorResources::load() {
    kxString path;
    if (p_config && p_config->binary) {
        p_folder_control->get_path(path, editor_cache);
        kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
        // With no engine file or an unreadable cache, load returns quietly and the resources stay
        // as they were.
        if (!file || !file->open_read(path.get_chars())) return;
        // The scope names the cache file in any reports made while it is read.
        kxDataScope scope(path.get_chars());
        serialize(*file);
        file->check_end();
        file->close();
        return;
    }
    load_source();
}

void kxEditorResources::load_source() {
    kxString path;
    p_folder_control->get_path(path, "editor.xml");
    // the XML layer reports a file it cannot read
    kx_read_xml_file(path.get_chars(), [&](const kxXmlNode& root) { load_xml(root); });
}

void kxEditorResources::load_xml(const kxXmlNode& root) {
    const kxXmlNode graphics = root.get_child("graphics");
    if (!graphics.is_valid()) {
        kxDataReport::print("ERROR kxEditorResources: no graphics element in editor.xml\n");
        return;
    }
    kxString path;
    p_folder_control->get_path(path, graphics.get_string("sprite"));
    sprites.load(path.get_chars());
    p_folder_control->get_path(path, graphics.get_string("texture"));
    texture.load(path.get_chars());
    // The atlas is checked against the image only after both are loaded.
    sprites.check_image(texture);
    const kxXmlNode font_node = root.get_child("font");
    // A missing font element, like a missing graphics element, stops the load and reports it;
    // anything loaded before that point stays.
    if (!font_node.is_valid()) {
        kxDataReport::print("ERROR kxEditorResources: no font element in editor.xml\n");
        return;
    }
    // The font is built against the atlas, so the sprites must be loaded first.
    font.load_xml(font_node, sprites);
}

void kxEditorResources::serialize(kxBinaryFile& file) {
    sprites.serialize(file);
    // The font is serialized against the atlas, so the atlas comes first both when reading and
    // when writing.
    font.serialize(file, sprites);
    texture.serialize(file);
}

bool kxEditorResources::write() {
    kxString path;
    p_folder_control->get_path(path, "Bin");
    // The Bin folder is created before the cache file inside it is opened.
    kxFolderControl::create_folder(path.get_chars());
    p_folder_control->get_path(path, editor_cache);
    kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
    if (!file || !file->open_write(path.get_chars())) return false;
    serialize(*file);
    // Success is whatever close reports.
    return file->close();
}
