// Layout records of the minigames' menus and cutscenes: the title, pause and game-over screens,
// the cutscene (ending and area intros and outros) and the texts they hold. Each reads its own
// element (read_xml) and reads or writes its binary form in one serialize, by the file's mode.
// Absent attributes read 0 or ""; a missing element the record needs prints one line naming it.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "gui/kxGuiLayoutRecords.h"
#include "gui/kxGuiPictureData.h"
#include "gui/kxGuiTextData.h"
#include "render/kxAnimationData.h"

class kxBinaryFile;
class kxXmlNode;

// A text of a menu panel.
class kxMinigameText {
public:
    // Bytes one stored text takes at least: value length, align, margins, colour record.
    static const int min_bytes = 4 + 4 + 5 * 4 + 4 + 4 + 1 + 4;

    kxString value;
    int align = 0;
    kxGuiTextColor color;
    kxGuiMargins margin;

    // Attributes value and align; children margin and color.
    void read_xml(const kxXmlNode& node);
    // value, align, margin, color
    void serialize(kxBinaryFile& file);
};

// A text at a position (the side-scroller's HUD).
class kxMinigamePlacedText {
public:
    kxString value;
    int place = 0;  // anchor 0..8
    kxPair position;
    kxPair box;
    int align = 0;
    kxGuiTextColor color;

    // Attributes value and align; child position (x, y, w, h, place); child color.
    void read_xml(const kxXmlNode& node);
    // value, place, position, box, align, color
    void serialize(kxBinaryFile& file);
};

class kxMinigameTitleData {
public:
    kxPair default_size;
    kxPair logo_position;
    kxAnimationData logo_animation;
    // Stored and cached; no screen draws them.
    kxString background_sprite;
    kxColor background_color;
    kxDataListDynamic<kxMinigameText, 4> texts;
    int total_time = 0;       // frames the start blinking lasts
    int blink_frequency = 0;  // frames between two toggles
    int blink_text = 0;       // index into texts
    kxString start_sound;

    // default_size, logo_position, logo_animation, background (sprite and colour, 255 when
    // absent), start (total_time; its children blink and sound), texts (every "text" child).
    void read_xml(const kxXmlNode& node);
    // A stored text count that is negative or past the bytes left stops the file and leaves the
    // texts as they were.
    void serialize(kxBinaryFile& file);
};

class kxMinigamePauseData {
public:
    kxPair default_size;
    kxString pause_sound;
    kxString resume_sound;
    kxMinigameText text;

    void read_xml(const kxXmlNode& node);
    // default_size, pause_sound, resume_sound, text
    void serialize(kxBinaryFile& file);
};

class kxMinigameGameOverData {
public:
    kxGuiTextData game_over_text;
    kxGuiTextData continue_text;
    kxGuiTextData end_text;
    kxGuiPictureData cursor_picture;
    kxAnimationData cursor_animation;
    kxString cursor_sound;
    kxString continue_sound;
    kxString end_sound;

    // The "sounds" child gives end, continue and cursor.
    void read_xml(const kxXmlNode& node);
    // The texts, picture and animation, then the sounds cursor, continue, end.
    void serialize(kxBinaryFile& file);
};

// One picture with its text.
class kxCutsceneFrame {
public:
    kxGuiPictureData picture;
    kxGuiTextData text;
    bool attach_picture = false;  // the text is placed against the picture
    int fade_in = 0;
    int show = 0;
    int fade_out = 0;

    // Optional children: without "picture" only the sprite becomes "", without "text" only the
    // value becomes "" (attach_picture is an attribute of "text"), without "times" all three
    // durations are 0.
    void read_xml(const kxXmlNode& node);
    // picture, text, attach_picture (1 byte), fade_in, show, fade_out
    void serialize(kxBinaryFile& file);
};

class kxCutsceneData {
public:
    static const int max_frames = 16;
    // Bytes one stored frame takes at least: the picture record (28), the text record (45), the
    // flag and the three durations.
    static const int min_frame_bytes = 28 + 45 + 1 + 12;

    kxCutsceneFrame frames[max_frames];
    int count = 0;
    kxColor bg_color;
    kxString music;  // stored and cached; nothing plays it
    kxString sprite;

    // bg_color (colour, 255 when absent, and sprite), music (name), then every "cutscene" child of
    // "cutscenes" in order; past 16 they are skipped.
    void read_xml(const kxXmlNode& node);
    // bg_color, sprite, music, count, the frames; stored frames past 16 are read and dropped.
    void serialize(kxBinaryFile& file);
};
