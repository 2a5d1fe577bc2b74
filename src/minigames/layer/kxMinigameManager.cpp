/*
 * Owns at most one minigame object and decides how it is built. start maps an index to a kind and
 * a file path; start_kind reuses a game of the same kind, or deletes the old one and calls that
 * kind's creator. In binary mode the side-scroller reads from the Bin/minigame0.bin cache, which
 * build_binary_cache writes from the XML definition. The creators table is shared by every
 * manager, and update, draw, resize and is_finished forward to the game while there is one.
 */
#include "minigames/layer/kxMinigameManager.h"

#include "engine/kxEngine.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include <memory>

#include "minigames/layer/kxMinigameBase.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollGame.h"
#include "world/kxMinigameList.h"
#include "minigames/tennis/kxTennisGame.h"

namespace {

// The game classes join the manager here, one creator per kind.
kxMinigameCreator creators[kxMinigameManager::KIND_COUNT] = {nullptr, create_sidescroll_minigame, create_tennis_minigame};

}  // namespace

kxMinigameCreator kxMinigameManager::set_creator(int k, kxMinigameCreator creator) {
    // KIND_NONE and out-of-range kinds cannot hold a creator; for example set_creator(3, f)
    // returns null and changes nothing.
    if (k <= KIND_NONE || k >= KIND_COUNT) return nullptr;
    kxMinigameCreator old = creators[k];
    creators[k] = creator;
    return old;
}

kxMinigameCreator kxMinigameManager::get_creator(int k) {
    return k > KIND_NONE && k < KIND_COUNT ? creators[k] : nullptr;
}

kxMinigameManager::~kxMinigameManager() { destroy_game(); }

void kxMinigameManager::init(kxPair screen_size, int pixel_scale, const kxMinigameList* list, bool binary_mode) {
    size = screen_size;
    scale = pixel_scale;
    minigame_list = list;
    binary = binary_mode;
    active = false;
}

void kxMinigameManager::start(int index, kxInputState* input) {
    kxString path;
    const char* entry_path = minigame_list ? minigame_list->get_minigame(index).path.get_chars() : "";
    if (p_folder_control) p_folder_control->get_path(path, entry_path);
    else path = entry_path;
    // Only indexes 0 and 1 start anything; any other index resolves a path and returns with the
    // current game untouched.
    if (index == 0) start_kind(KIND_SIDESCROLL, path.get_chars(), input);
    else if (index == 1) start_kind(KIND_TENNIS, path.get_chars(), input);
}

void kxMinigameManager::start_kind(int new_kind, const char* path, kxInputState* input) {
    // A game of the same kind is kept instead of rebuilt: it gets the new input, restarts and
    // takes the size stored by the latest resize.
    if (game && kind == new_kind) {
        game->set_input(input);
        game->restart();
        game->resize(size, scale);
        active = true;
        return;
    }
    if (game) {
        kind = KIND_NONE;
        delete game;
        game = nullptr;
    }
    // Every early return below sets kind back to KIND_NONE, so kind names a kind only while game
    // is set.
    kind = new_kind;
    // read in binary mode too
    kxXmlDocument doc;
    // An unread file gives the creator an invalid root instead of ending the start, except for the
    // side-scroller outside binary mode.
    const bool read = doc.read_file(path);
    const bool sidescroll = new_kind == KIND_SIDESCROLL;
    kxMinigameCreator creator = get_creator(new_kind);
    // without its file the side-scroller has nothing to build from, unless its cache stands in
    if (!creator || (sidescroll && !binary && !read)) {
        kind = KIND_NONE;
        return;
    }
    kxMinigameStart s;
    s.root = read ? doc.get_root() : kxXmlNode();
    s.size = size;
    s.scale = scale;
    s.binary = binary;
    s.input = input;
    kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
    // Only the side-scroller in binary mode uses the cache; every other start leaves cache null.
    const bool cached = sidescroll && binary;
    if (cached) {
        kxString cache_path;
        if (p_folder_control) p_folder_control->get_path(cache_path, "Bin", "minigame0", ".bin");
        else cache_path = "Bin/minigame0.bin";
        // No engine file or a cache that will not open ends the start with no game, even when the
        // XML was read.
        if (!file || !file->open_read(cache_path.get_chars())) {
            kind = KIND_NONE;
            return;
        }
        s.cache = file;
    }
    kxMinigameBase* made = nullptr;
    {
        // what the game reads at its start counts as one file's lines
        kxDataScope scope(cached ? file->get_path() : path);
        made = creator(s);
    }
    if (cached) {
        // a cut or refused cache leaves a half-read record, and one with bytes past its end is
        // not the record it seems: nothing is built from either
        if (made) file->check_end();
        // An error or a file that is no longer reading counts as failed; close runs either way, so
        // the engine's file is never left open.
        const bool failed = file->has_error() || !file->is_reading();
        file->close();
        // A creator that returned null still has the cache closed; only a built game is deleted
        // here.
        if (failed && made) {
            delete made;
            made = nullptr;
        }
    }
    if (!made) {
        kind = KIND_NONE;
        return;
    }
    game = made;
    active = true;
}

void kxMinigameManager::update() {
    if (game) game->update();
}

void kxMinigameManager::draw() {
    if (active && game) game->draw();
}

void kxMinigameManager::resize(kxPair screen_size, int pixel_scale) {
    size = screen_size;
    scale = pixel_scale;
    if (game) game->resize(size, scale);
}

bool kxMinigameManager::is_finished() const { return game ? game->is_finished() : true; }

void kxMinigameManager::destroy_game() {
    kind = KIND_NONE;
    delete game;
    game = nullptr;
}

bool kxMinigameManager::build_binary_cache() {
    // Uses list entry 0, the same file that start(0) loads.
    const char* entry_path = minigame_list ? minigame_list->get_minigame(0).path.get_chars() : "";
    kxString path;
    if (p_folder_control) p_folder_control->get_path(path, entry_path);
    else path = entry_path;
    // unique_ptr deletes the data on every return path, including the early ones.
    std::unique_ptr<kxSidescrollData> data(new kxSidescrollData());
    {
        kxXmlDocument doc;
        // an unreadable file would write an empty definition over a good cache
        if (!doc.read_file(path.get_chars())) return false;
        kxDataScope scope(path.get_chars());
        data->load_xml(doc.get_root());
    }
    kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
    if (!file) return false;
    kxString folder, cache_path;
    if (p_folder_control) {
        p_folder_control->get_path(folder, "Bin");
        p_folder_control->get_path(cache_path, "Bin", "minigame0", ".bin");
    } else {
        folder = "Bin";
        cache_path = "Bin/minigame0.bin";
    }
    // The folder's creation is not checked; a missing folder shows up as the open_write failure
    // below.
    kxFolderControl::create_folder(folder.get_chars());
    if (!file->open_write(cache_path.get_chars())) return false;
    data->serialize(*file);
    const bool written = file->close();
    // The room caches are built even when the main cache's close failed, and both results have to
    // be true.
    return data->build_room_caches() && written;
}
