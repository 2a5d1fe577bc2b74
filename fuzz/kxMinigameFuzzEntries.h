// Entry of the minigame fuzz target, shared with the test that replays its corpus. The first
// byte picks what is read (mod 3):
// - 0: the rest as a menu file's text, whose root children go through the definition's screen
//   dispatch, and every child through each of the four screen readers and the placed text;
// - 1: the rest as a cache holding a title, a pause, a game-over screen, a cutscene, a placed
//   text and a minigame list in a row. What was read is written, read back and written again:
//   the two writes must be equal;
// - 2: the rest as the tennis file (Minigames/Tennis/tennis.xml), started through the manager
//   as the game starts it (from a scratch file), then played a few frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/kxInputState.h"
#include "foundation/kxFolderControl.h"
#include "kxFuzzEntries.h"
#include "kxFuzzFiles.h"
#include "minigames/layer/kxMinigameManager.h"
#include "minigames/layer/kxMinigameData.h"
#include "world/kxMinigameList.h"
#include "minigames/layer/kxMinigameScreens.h"

namespace kxfuzz {

struct MinigameRecords {
    kxMinigameTitleData title;
    kxMinigamePauseData pause;
    kxMinigameGameOverData game_over;
    kxCutsceneData cutscene;
    kxMinigamePlacedText placed;
    kxMinigameList list;

    void serialize(kxBinaryFile& file) {
        title.serialize(file);
        pause.serialize(file);
        game_over.serialize(file);
        cutscene.serialize(file);
        placed.serialize(file);
        list.serialize(file);
    }
};

inline std::string write_minigame_records(MinigameRecords& r) {
    kxBinaryFileMemory f;
    f.open_write("minigame.bin");
    r.serialize(f);
    f.close();
    return f.get_written();
}

inline int tennis_entry(const uint8_t* data, size_t size) {
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    ScratchFile file("tennis.xml", data, size);
    kxMinigameList list;
    list.count = 2;
    list.entries[1].id = 1;
    list.entries[1].path = file.c_str();
    // the entry's path as it is: no data root in front of it
    kxFolderControl* root = p_folder_control;
    p_folder_control = nullptr;
    kxInputState input;
    kxMinigameManager manager;
    manager.init(kxPair(640, 360), 2, &list, false);
    try {
        manager.start(1, &input);
    } catch (const ParseError&) {
    }
    p_folder_control = root;
    for (int i = 0; i < 4 && manager.is_active(); ++i) manager.update();
    manager.destroy_game();
    return 0;
}

inline int minigame_entry(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] % 3 == 2) return tennis_entry(data + 1, size - 1);
    if (data[0] % 3 == 0) {
        kxXmlDocument::set_parse_error_handler(throw_parse_error);
        kxXmlDocument doc;
        if (!parse(doc, reinterpret_cast<const char*>(data + 1), size - 1)) return 0;
        std::unique_ptr<kxMinigameData> definition(new kxMinigameData());
        definition->read_menus(doc.get_root());
        std::unique_ptr<MinigameRecords> r(new MinigameRecords());
        for (kxXmlNode n = doc.get_root().get_child(); n.is_valid(); n = n.get_next()) {
            r->title.read_xml(n);
            r->pause.read_xml(n);
            r->game_over.read_xml(n);
            r->cutscene.read_xml(n);
            r->placed.read_xml(n);
            r->list.load_xml(n);
        }
        check(r->cutscene.count >= 0 && r->cutscene.count <= kxCutsceneData::max_frames, "cutscene count");
        check(r->list.count >= 0 && r->list.count <= kxMinigameList::max_entries, "list count");
        return 0;
    }
    kxBinaryFileMemory in;
    in.set_source(data + 1, size - 1);
    in.open_read("minigame.bin");
    std::unique_ptr<MinigameRecords> r(new MinigameRecords());
    r->serialize(in);
    in.close();
    check(r->cutscene.count >= 0 && r->cutscene.count <= kxCutsceneData::max_frames, "cutscene count");
    check(r->list.count >= 0 && r->list.count <= kxMinigameList::max_entries, "list count");

    const std::string first = write_minigame_records(*r);
    kxBinaryFileMemory again;
    again.set_source(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    again.open_read("minigame.bin");
    std::unique_ptr<MinigameRecords> back(new MinigameRecords());
    back->serialize(again);
    check(again.is_reading() && !again.has_error(), "written records do not read back");
    again.close();
    check(write_minigame_records(*back) == first, "records read back write other bytes");
    return 0;
}

}  // namespace kxfuzz
