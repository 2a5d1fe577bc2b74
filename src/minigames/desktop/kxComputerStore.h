// The world's computers: the theme they share, their references by id, and one working record
// holding the computer loaded last. The desktop binds to the theme and the working record once
// and shows whatever the working record holds.
//
// A computer that cannot be read whole (a missing theme, computer file or cache, a cut or
// refused cache, no reference at all) is not shown: its reader prints its line, the working
// record's id becomes -1 and find_computer returns null.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxIdName.h"
#include "foundation/kxString.h"
#include "game/kxScriptList.h"
#include "minigames/desktop/kxComputerFile.h"
#include "minigames/desktop/kxComputerTheme.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"

class kxBinaryFile;
class kxXmlNode;

class kxComputerReference {
public:
    kxString name;
    int id = 0;
    kxString file;  // the computer file, below the data root

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxComputerBackgroundData {
public:
    kxColor color;  // the wallpaper's tint
    kxString sprite;
    bool stretch = false;
    bool tile = false;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxComputerData {
public:
    kxComputerData();
    kxComputerData(const kxComputerData&) = delete;
    kxComputerData& operator=(const kxComputerData&) = delete;

    kxIdName id_name;
    kxTexture texture;
    kxSpriteDataContainer sprites;
    kxScriptList scripts;
    int enter_script = -1;
    kxComputerBackgroundData background;
    kxDataListDynamic<kxComputerFile, 128> files;
    int root = -1;  // index of the root folder in files

    // The root element of a computer file. False when the tree could not be built.
    bool load_xml(const kxXmlNode& node);
    // A computer cache. False when reading stopped on a fault.
    bool serialize(kxBinaryFile& file);

    int get_id() const { return id_name.id; }
    kxComputerFile* get_root_folder() { return root >= 0 && root < files.get_count() ? &files[root] : nullptr; }
    const kxComputerFile* get_root_folder() const {
        return root >= 0 && root < files.get_count() ? &files[root] : nullptr;
    }
    // The file at an index of the list; null outside it.
    const kxComputerFile* get_file(int index) const {
        return index >= 0 && index < files.get_count() ? &files[index] : nullptr;
    }
    // A new file at the end of the list, reset, with that parent; its index.
    int new_file(int parent);
    // No tree, no start script.
    void clear_tree();
    // As a new record: no id, name, graphics, scripts, background or tree.
    void clear();
};

class kxComputerStore {
public:
    kxComputerStore();
    kxComputerStore(const kxComputerStore&) = delete;
    kxComputerStore& operator=(const kxComputerStore&) = delete;

    // The "computer" element of world.xml: the theme file and the references. Sets XML mode.
    void read_xml(const kxXmlNode& node);
    // As a new store: binary mode, the default theme, no references, an empty working record.
    void clear();
    // The references and the theme inside the world's cache; the mode is not stored.
    void serialize(kxBinaryFile& file);

    // Loads computer id into the working record; the record, or null when it could not be read.
    kxComputerData* find_computer(int id);
    bool load_computer(int id);
    // The first reference with that id; otherwise one line and the first reference (null when
    // there is none).
    const kxComputerReference* find_reference(int id) const;
    // Whether a reference has that id; reads no file.
    bool has_computer(int id) const;
    // Reads every computer file and writes its cache Bin/computer_<id>.bin. The working record
    // then holds the last one.
    void build_binary_caches();

    kxComputerTheme& get_theme() { return theme; }
    kxComputerData& get_data() { return data; }
    bool is_binary() const { return binary; }
    void set_binary(bool on) { binary = on; }
    int get_reference_count() const { return references.get_count(); }
    const kxComputerReference& get_reference(int i) const { return references[i]; }
    void add_reference(const kxComputerReference& r) { references.push_back(r); }
    // The id that was asked for when the working record was loaded; -1 for none.
    int get_loaded_id() const { return loaded_id; }

private:
    // The computer file of a reference into the working record.
    bool read_computer_file(const kxComputerReference& reference);
    void fail_load();

    bool binary = true;
    kxComputerTheme theme;
    bool theme_read = true;
    kxComputerData data;
    kxDataListDynamic<kxComputerReference, 16> references;
    int loaded_id = -1;
};
