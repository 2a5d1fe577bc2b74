// The running world's one minigame: built, restarted, updated, drawn, resized and deleted here.
// A minigame is started by its index in the world's minigame list: the index picks the kind
// (0 side-scroller, 1 tennis, any other none), the list entry whose id equals the index (the
// first entry otherwise) gives the file. The same kind started again is reused; another kind is
// deleted first.
//
// Building a game of a kind is that kind's creator: the manager reads the minigame file, opens
// the side-scroller's cache Bin/minigame0.bin in binary mode, and hands the creator the root and
// the open cache; the creator makes the game, gives it the input, creates it (which restarts
// it) and returns it, or null. A kind without a creator starts nothing.
#pragma once

#include "foundation/kxPair.h"
#include "foundation/kxXmlNode.h"

class kxBinaryFile;
class kxInputState;
class kxMinigameBase;
class kxMinigameList;

// What a creator is given.
struct kxMinigameStart {
    kxXmlNode root;                 // the minigame file's root; invalid when it was not read
    kxBinaryFile* cache = nullptr;  // the side-scroller's cache open for reading, in binary mode
    kxPair size;                    // the minigame's screen size and pixel scale
    int scale = 0;
    bool binary = false;
    kxInputState* input = nullptr;
};

typedef kxMinigameBase* (*kxMinigameCreator)(const kxMinigameStart& start);

class kxMinigameManager {
public:
    enum Kind { KIND_NONE = 0, KIND_SIDESCROLL = 1, KIND_TENNIS = 2, KIND_COUNT = 3 };

    kxMinigameManager() = default;
    // Deletes the game.
    ~kxMinigameManager();
    kxMinigameManager(const kxMinigameManager&) = delete;
    kxMinigameManager& operator=(const kxMinigameManager&) = delete;

    // No game (the pointer is forgotten, not deleted).
    void clear() { game = nullptr; }
    // The running world gives half its scaled size and twice its scale.
    void init(kxPair screen_size, int pixel_scale, const kxMinigameList* list, bool binary_mode);

    // Builds or restarts minigame index with that input, and makes it active.
    void start(int index, kxInputState* input);
    // Steps the game whether active or not.
    void update();
    // Draws the game while active.
    void draw();
    // Stored for later starts and handed to the game when there is one.
    void resize(kxPair screen_size, int pixel_scale);
    // The game's finished flag; true without a game.
    bool is_finished() const;
    // The game stays allocated, inactive and undrawn.
    void stop() { active = false; }
    // Deletes the game; the pointer becomes null and the kind none, so a second call does nothing.
    void destroy_game();
    // Writes the side-scroller's cache Bin/minigame0.bin from its XML, then its room caches.
    // An unreadable minigame file writes nothing. False when anything failed.
    bool build_binary_cache();

    kxMinigameBase* get_game() const { return game; }
    int get_kind() const { return kind; }
    bool is_active() const { return active; }
    kxPair get_size() const { return size; }
    int get_scale() const { return scale; }

    // The creator of a kind (null: the kind starts nothing); returns the one it replaces.
    static kxMinigameCreator set_creator(int kind, kxMinigameCreator creator);
    static kxMinigameCreator get_creator(int kind);

private:
    void start_kind(int new_kind, const char* path, kxInputState* input);

    const kxMinigameList* minigame_list = nullptr;
    bool binary = false;
    kxMinigameBase* game = nullptr;
    int kind = KIND_NONE;
    kxPair size;
    int scale = 0;
    bool active = false;
};
