// The records a blocking script command hands its owner: a kind, then the data the window,
// movement or action needs. The runner keeps one record of each form and reuses it, so a
// record is valid until the runner is stepped again.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxString.h"

class kxScriptObject;

class kxScriptRequest {
public:
    enum Kind {
        DIALOGUE = 0,
        SELECTION = 1,
        SPEECH_BUBBLE = 2,
        INFO_BOX = 3,
        MOVEMENT = 4,
        TELEPORT = 5,
        FADE_IN = 6,
        FADE_OUT = 7,
        MINIGAME = 8,
        COMPUTER = 9,
        QUIT = 10,
        SHOP = 11,
        ENTER_PORTAL = 12,
        UNUSED = 14
    };

    explicit kxScriptRequest(int k) : kind(k) {}
    int kind;
};

// Kinds 5 to 12: each command writes only its own fields.
class kxScriptPlainRequest : public kxScriptRequest {
public:
    kxScriptPlainRequest() : kxScriptRequest(UNUSED) {}
    void reset() {
        kind = UNUSED;
        first = -1;
        second = -1;
        third = 0;
    }
    int first = -1;
    int second = -1;
    int third = 0;
};

struct kxScriptDialogueSprite {
    int place = 4;  // anchor 0..8 of the picture layer
    int x = 0, y = 0;
    kxString name;
    bool flip = false;
};

struct kxScriptDialogueGroup {
    static const int max_sprites = 8;
    kxString set_name;
    kxScriptDialogueSprite sprites[max_sprites];
    int sprite_count = 0;
};

class kxScriptDialogueRequest : public kxScriptRequest {
public:
    static const int max_groups = 8;
    kxScriptDialogueRequest() : kxScriptRequest(DIALOGUE) {}

    kxString name;
    int name_position = 0;  // -1 left, 1 right, 0 no name tab
    kxColor frame_color = kxColor(0, 0, 0, 255);
    kxString text;
    int text_align = 0;  // 0 left, 1 centre, 2 right
    bool shake = false;
    kxScriptDialogueGroup groups[max_groups];
    int group_count = 0;

    void read_arguments(const kxScriptObject& o);
};

class kxScriptSelectionRequest : public kxScriptRequest {
public:
    kxScriptSelectionRequest() : kxScriptRequest(SELECTION) {}
    // answers 0 to 3
    kxString positive, negative, neutral, special;
    void read_arguments(const kxScriptObject& o);
};

class kxScriptSpeechBubbleRequest : public kxScriptRequest {
public:
    kxScriptSpeechBubbleRequest() : kxScriptRequest(SPEECH_BUBBLE) {}
    kxString text;
    int align = 1;
    int object_id = 0;
    void read_arguments(const kxScriptObject& o);
};

class kxScriptInfoBoxRequest : public kxScriptRequest {
public:
    enum { TYPE_MESSAGE = 0, TYPE_ITEM = 1, TYPE_QUESTION = 2 };
    kxScriptInfoBoxRequest() : kxScriptRequest(INFO_BOX) {}
    kxString text;
    int object_id = 0;
    int type = TYPE_MESSAGE;
    // the item's name and sprite, or the two answers
    kxString first_text, second_text;

    void read_arguments(const kxScriptObject& o);
    bool is_message() const { return type == TYPE_MESSAGE; }
    bool is_item() const { return type == TYPE_ITEM; }
    bool is_question() const { return type == TYPE_QUESTION; }
    const kxString& get_first_text() const { return first_text; }
    const kxString& get_second_text() const { return second_text; }
};

class kxScriptMover {
public:
    enum Type { NONE, WANDER, PATH, BEACON, ANIMATION, FOLLOW, ROCK, SPAWN, TURN, LOOK };

    int object_id = -1;
    int target_id = -1;
    bool wait = true;  // script key "event"
    int value = 0;
    int direction = 0;  // eight-way, 0 right, 2 down; kept as read
    bool vanish = false;
    bool loop = false;
    int speed = 0;
    int type = NONE;

    // Keys prefix + "npc_id", "target_id", ... "type".
    void read(const kxScriptObject& o, const char* prefix);
    // The type a script's "type" word names; NONE for a word of no mover.
    static int type_of(const kxString& word);

    bool is_none() const { return type == NONE; }
    bool is_wander() const { return type == WANDER; }
    bool is_path() const { return type == PATH; }
    bool is_beacon() const { return type == BEACON; }
    bool is_animation() const { return type == ANIMATION; }
    bool is_follow() const { return type == FOLLOW; }
    bool is_rock() const { return type == ROCK; }
    bool is_spawn() const { return type == SPAWN; }
    bool is_turn() const { return type == TURN; }
    bool is_look() const { return type == LOOK; }
};

class kxScriptMovementRequest : public kxScriptRequest {
public:
    // the mover of the keys without an index, then mover[0] to mover[7]
    static const int max_read_movers = 8;
    static const int max_movers = 1 + max_read_movers;
    kxScriptMovementRequest() : kxScriptRequest(MOVEMENT) {}
    kxScriptMover movers[max_movers];
    int mover_count = 0;
    void read_arguments(const kxScriptObject& o);
};
