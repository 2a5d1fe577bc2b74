/*
 * Loads the side-scroller's definition. load_xml reads the main document and then every file
 * listed under "datas". load_object_root sorts each top-level element of those files by name into
 * a record list, areas included. serialize moves the lists in its own fixed order, which differs
 * from the XML order; reading and writing must keep to it. build_room_caches runs each area's
 * cache writer with one shared list of written room ids. get_first_area picks the area that no
 * other area names as its next.
 */
#include "minigames/sidescroll/kxSidescrollData.h"

#include <cstdio>
#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"
#include "minigames/sidescroll/kxSidescrollXml.h"

namespace {
const char* const data_record = "kxSidescrollData";

// A record is at least its id and its name's length.
const int min_record_bytes = 8;

template <class List>
void read_into(List& list, const kxXmlNode& node) {
    // add gives null when the list is full, and the element is then dropped without a report.
    if (auto* record = list.add()) record->load_xml(node);
}

template <class List>
void serialize_records(kxBinaryFile& file, List& list) {
    // min_record_bytes goes to serialize_list as the smallest size of one record.
    file.serialize_list(list.items, list.count, List::capacity, min_record_bytes);
}
}  // namespace

void kxSidescrollData::load_xml(const kxXmlNode& root) {
    kxMinigameData::load_xml(root);
    const kxXmlNodeNeed need{root, data_record};
    const kxXmlNode view = need("logic_view");
    // Its y is the margin below a room past which falling collectables and bystanders count as
    // lost.
    logic_view = kxFixedVector2(view.get_int("x"), view.get_int("y"));
    const kxXmlNode water = need("water");
    const kxXmlNodeNeed need_water{water, data_record};
    water_particle.load_xml(need_water("particle"));
    splash_sound = need_water("splash_sound").get_string("name");
    const kxXmlNode datas = need("datas");
    for (kxXmlNode d = datas.get_child("data"); d.is_valid(); d = d.get_next("data")) {
        // The data file's name is joined to the minigame path as written, with no separator added.
        kxString relative = path;
        relative += d.get_string("name");
        kxString full;
        if (p_folder_control) p_folder_control->get_path(full, relative.get_chars());
        else full = relative;
        load_objects(full.get_chars());
    }
    hud.load_xml(need("hud"));
    score_count.load_xml(need("score_count"));
}

void kxSidescrollData::load_objects(const char* file_path) {
    kxXmlDocument doc;
    // A file that cannot be read is skipped, and the rest of the list still loads.
    if (!doc.read_file(file_path)) return;
    kxDataScope scope(file_path);
    load_object_root(doc.get_root());
}

void kxSidescrollData::load_object_root(const kxXmlNode& root) {
    // Elements with any other name are ignored.
    for (kxXmlNode node = root.get_child(); node.is_valid(); node = node.get_next()) {
        const char* name = node.get_name();
        if (strcmp(name, "hero") == 0) read_into(heroes, node);
        else if (strcmp(name, "walker") == 0) read_into(walkers, node);
        else if (strcmp(name, "knight") == 0) read_into(knights, node);
        else if (strcmp(name, "thrower") == 0) read_into(throwers, node);
        else if (strcmp(name, "mage") == 0) read_into(mages, node);
        else if (strcmp(name, "flier") == 0) read_into(fliers, node);
        else if (strcmp(name, "collectable") == 0) read_into(collectables, node);
        else if (strcmp(name, "breakable") == 0) read_into(breakables, node);
        else if (strcmp(name, "rescuee") == 0) read_into(rescuees, node);
        else if (strcmp(name, "merchant") == 0) read_into(merchants, node);
        else if (strcmp(name, "moving_platform") == 0) read_into(moving_platforms, node);
        else if (strcmp(name, "area") == 0) {
            // Areas get the minigame path so that their room files resolve like the data files.
            if (kxSidescrollArea* area = areas.add()) area->load_xml(path.get_chars(), node);
        }
    }
}

void kxSidescrollData::serialize(kxBinaryFile& file) {
    kxMinigameData::serialize(file);
    serialize_records(file, heroes);
    serialize_records(file, walkers);
    serialize_records(file, knights);
    serialize_records(file, throwers);
    serialize_records(file, mages);
    serialize_records(file, fliers);
    // Breakables come before collectables here, the reverse of the XML branches. Only this order
    // matters for the cache.
    serialize_records(file, breakables);
    serialize_records(file, collectables);
    serialize_records(file, rescuees);
    serialize_records(file, merchants);
    serialize_records(file, moving_platforms);
    serialize_records(file, areas);
    water_particle.serialize(file);
    score_count.serialize(file);
    file.serialize_string(splash_sound);
    file.serialize_fields(logic_view.x, logic_view.y);
    hud.serialize(file);
}

bool kxSidescrollData::build_room_caches() const {
    // Room for 256 room ids, shared by every area so that a room is cached once.
    int written[kxSidescrollArea::max_rooms * 16];
    int count = 0;
    bool all = true;
    for (int i = 0; i < areas.count; ++i)
        if (!areas[i].build_room_caches(id, written, count, static_cast<int>(sizeof(written) / sizeof(written[0])))) all = false;
    return all;
}

kxSidescrollThrowerData* kxSidescrollData::find_thrower(int key) {
    printf("thrower data count: %d\n", throwers.count);
    for (int i = 0; i < throwers.count; ++i) {
        printf("thrower id: %d\n", throwers[i].id);
        if (throwers[i].id == key) return &throwers[i];
    }
    return nullptr;
}

kxSidescrollArea* kxSidescrollData::get_first_area() {
    // First, each distinct area id is gathered once, in list order.
    int ids[16];
    int n = 0;
    for (int i = 0; i < areas.count; ++i) {
        bool seen = false;
        for (int k = 0; k < n; ++k) seen = seen || ids[k] == areas[i].id;
        if (!seen) ids[n++] = areas[i].id;
    }
    // Then each id that some area names as next_area is removed. With 1 → 2 and 2 → -1, id 2 is
    // removed and 1 remains.
    for (int i = 0; i < areas.count; ++i) {
        const int next = areas[i].next_area;
        int k = 0;
        while (k < n && ids[k] != next) ++k;
        if (k == n) continue;
        for (; k + 1 < n; ++k) ids[k] = ids[k + 1];
        --n;
    }
    // Null when every area is named by another, or when there are no areas.
    return n > 0 ? areas.find(ids[0]) : nullptr;
}
