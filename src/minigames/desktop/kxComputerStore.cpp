/*
 * Loads the world's computers in XML or binary mode. read_xml switches to XML mode and reads the
 * shared theme and the references by id, while serialize carries the references and the theme in
 * the world cache. load_computer fills the single working record, either from the reference's
 * computer XML or from Bin/computer_<id>.bin. Every failed load goes through fail_load, which sets
 * the record's id and loaded_id to -1 and empties the tree. build_binary_caches reads each XML and
 * writes it with the same kxComputerData::serialize that the binary load reads back.
 */
#include "minigames/desktop/kxComputerStore.h"

#include <cstdio>

#include "engine/kxEngine.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"

namespace {

void cache_path(kxString& out, int id) {
    char name[32];
    // For example, id 7 gives the name "computer_7", which then becomes a .bin path in the Bin
    // data folder.
    snprintf(name, sizeof(name), "computer_%d", id);
    kxFolderControl::get_data_path(out, "Bin", name, ".bin");
}

}  // namespace

void kxComputerReference::load_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    id = node.get_int("id");
    file = node.get_string("file");
}

void kxComputerReference::serialize(kxBinaryFile& f) {
    f.serialize_string(name);
    f.serialize_int(id);
    f.serialize_string(file);
}

void kxComputerBackgroundData::load_xml(const kxXmlNode& node) {
    kxXmlNode c = node.get_child("color");
    // Without a color element, the wallpaper is opaque white.
    color = c.is_valid() ? c.get_color() : kxColor(255, 255, 255, 255);
    kxXmlNode picture = node.get_child("picture");
    stretch = picture.get_bool("stretch");
    tile = picture.get_bool("tile");
    sprite = picture.get_string("sprite");
    kxDataReport::cut_name("background picture", sprite);
}

void kxComputerBackgroundData::serialize(kxBinaryFile& file) {
    file.serialize_color(color);
    file.serialize_string(sprite);
    if (file.is_reading()) kxDataReport::cut_name("background picture", sprite);
    // The field order is color, sprite, then the stretch and tile flags, for both reading and
    // writing.
    file.serialize_fields(stretch, tile);
}

// An id of -1 marks a record with no computer loaded.
kxComputerData::kxComputerData() { id_name.id = -1; }

int kxComputerData::new_file(int parent) {
    // The index is the count before alloc, so it names the new slot. Callers keep indices because
    // alloc may move the list.
    const int index = files.get_count();
    kxComputerFile* f = files.alloc();
    f->reset();
    f->parent = parent;
    return index;
}

void kxComputerData::clear_tree() {
    files.clear();
    root = -1;
    enter_script = -1;
}

void kxComputerData::clear() {
    id_name = kxIdName();
    id_name.id = -1;
    texture.clear();
    sprites.clear();
    sprites.set_name("");
    scripts.clear();
    background = kxComputerBackgroundData();
    clear_tree();
}

bool kxComputerData::load_xml(const kxXmlNode& node) {
    id_name.id = node.get_int("id");
    id_name.name = node.get_string("name");
    kxDataReport::cut_name("computer name", id_name.name);
    enter_script = -1;
    kxXmlNode stats = node.get_child("stats");
    if (stats.has_attribute("enter_script")) enter_script = stats.get_int("enter_script");

    kxXmlNode files_node = node.get_child("data_files");
    kxString path;
    kxFolderControl::get_data_path(path, files_node.get_string("texture"));
    texture.load(path.get_chars());
    kxFolderControl::get_data_path(path, files_node.get_string("sprite"));
    sprites.load(path.get_chars());
    sprites.check_image(texture);
    scripts.clear();
    kxFolderControl::get_data_path(path, files_node.get_string("script"));
    scripts.load_file(path.get_chars());

    files.clear();
    // The tree is rebuilt from a fresh root folder at index 0 whose parent is -1.
    root = new_file(-1);
    kxComputerFile::load_xml(node.get_child("file"), *this, root);
    background.load_xml(node.get_child("background"));
    return true;
}

bool kxComputerData::serialize(kxBinaryFile& file) {
    file.serialize_int(id_name.id);
    file.serialize_string(id_name.name);
    if (file.is_reading()) kxDataReport::cut_name("computer name", id_name.name);
    file.serialize_int(enter_script);
    // Reading always starts a fresh tree, while writing stores the tree already held.
    if (file.is_reading()) {
        files.clear();
        root = new_file(-1);
    }
    if (root < 0) {
        // a record that never read a tree writes an empty root folder
        files.clear();
        root = new_file(-1);
    }
    if (!kxComputerFile::serialize(file, *this, root)) return false;
    background.serialize(file);
    sprites.serialize(file);
    scripts.serialize(file);
    file.serialize_texture(texture);
    // True only when there was no error and the file was open for reading or writing.
    return !file.has_error() && (file.is_reading() || file.is_writing());
}

kxComputerStore::kxComputerStore() = default;

void kxComputerStore::clear() {
    binary = true;
    theme = kxComputerTheme();
    theme_read = true;
    data.clear();
    references.clear();
    loaded_id = -1;
}

void kxComputerStore::read_xml(const kxXmlNode& node) {
    binary = false;
    references.clear();
    // The references and the loaded id are cleared before the early return, so a world without a
    // computer element ends with no references.
    loaded_id = -1;
    // a world without computers has nothing to read
    if (!node.is_valid()) return;
    kxXmlNode common = node.get_child("common");
    if (!common.is_valid()) {
        kxDataReport::print("ERROR kxComputerStore: missing element computer/common\n");
        // With the theme unread, every later load_computer fails.
        theme_read = false;
    } else {
        kxString path;
        kxFolderControl::get_data_path(path, common.get_string("data"));
        kxXmlDocument doc;
        theme_read = doc.read_file(path.get_chars());
        kxDataScope scope(path.get_chars());
        if (theme_read) theme.load_xml(doc.get_root());
    }
    for (kxXmlNode u = node.get_child("users").get_child("user"); u.is_valid(); u = u.get_next("user"))
        references.alloc()->load_xml(u);
}

void kxComputerStore::serialize(kxBinaryFile& file) {
    file.serialize_list(references, 12);
    theme.serialize(file);
    if (file.is_reading()) {
        // A read error in the world cache marks the theme as unread, which makes every later
        // binary load fail. The loaded id is reset, so the next request reads the computer again.
        theme_read = !file.has_error();
        loaded_id = -1;
    }
}

kxComputerData* kxComputerStore::find_computer(int id) { return load_computer(id) ? &data : nullptr; }

void kxComputerStore::fail_load() {
    data.id_name.id = -1;
    data.clear_tree();
    loaded_id = -1;
}

bool kxComputerStore::read_computer_file(const kxComputerReference& reference) {
    kxString path;
    kxFolderControl::get_data_path(path, reference.file.get_chars());
    kxXmlDocument doc;
    if (!doc.read_file(path.get_chars())) return false;
    kxDataScope scope(path.get_chars());
    return data.load_xml(doc.get_root());
}

bool kxComputerStore::load_computer(int id) {
    // the requested id, not the one the file claims, tells whether it is loaded
    if (loaded_id == id && id != -1 && theme_read) return true;
    if (binary) {
        if (!theme_read) {
            fail_load();
            return false;
        }
        kxString path;
        cache_path(path, id);
        printf("reading file: %s\n", kxDataReport::shown(path).c_str());
        kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
        if (!file || !file->open_read(path.get_chars())) {
            fail_load();
            return false;
        }
        kxDataScope scope(path.get_chars());
        // The load succeeds only when the record was read, the whole file was used up (check_end)
        // and the file was reading.
        const bool ok = data.serialize(*file) && file->check_end() && file->is_reading();
        // The file is closed before the result is checked, so it is released on failure as well.
        file->close();
        if (!ok) {
            fail_load();
            return false;
        }
    } else {
        // find_reference falls back to the first reference, so an unknown id in XML mode loads the
        // first computer while loaded_id records the id that was requested.
        const kxComputerReference* reference = find_reference(id);
        if (!reference || !theme_read || !read_computer_file(*reference)) {
            fail_load();
            return false;
        }
    }
    loaded_id = id;
    return true;
}

bool kxComputerStore::has_computer(int id) const {
    for (const kxComputerReference& r : references)
        if (r.id == id) return true;
    return false;
}

const kxComputerReference* kxComputerStore::find_reference(int id) const {
    for (const kxComputerReference& r : references)
        if (r.id == id) return &r;
    kxDataReport::print("ERROR, can't find computer refer data with id: %d\n", id);
    return references.get_count() > 0 ? &references[0] : nullptr;
}

void kxComputerStore::build_binary_caches() {
    const bool was_binary = binary;
    // XML mode holds for the loop, and the previous mode is restored at the end.
    binary = false;
    kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
    kxString folder;
    kxFolderControl::get_data_path(folder, "Bin");
    for (int i = 0; i < references.get_count(); ++i) {
        const kxComputerReference& reference = references[i];
        // A computer whose XML fails empties the working record and is skipped; the remaining
        // caches are still built.
        if (!read_computer_file(reference)) {
            fail_load();
            continue;
        }
        // The working record now counts as loaded for this id, so a later request for it reads no
        // file.
        loaded_id = reference.id;
        // Without a binary file, the computers are only read and no cache is written.
        if (!file) continue;
        kxFolderControl::create_folder(folder.get_chars());
        kxString path;
        cache_path(path, reference.id);
        if (!file->open_write(path.get_chars())) continue;
        // The record just read from XML is written out in the layout that load_computer reads
        // back.
        data.serialize(*file);
        file->close();
    }
    binary = was_binary;
}
