/*
 * Reads the minigame screen records from their XML elements and moves them to and from a binary
 * file, each record passing its member records their own element or the same file in a fixed
 * order. A child a record needs goes through the local required helper, so a missing one is
 * reported and then read as an invalid node whose attributes come out empty. The same serialize
 * runs for reading and for writing, so each record's field order is its binary layout and both
 * directions stay in step. Lists, the title texts and the cutscene frames, store a count that is
 * checked against a minimum byte size per item before any item is read.
 */
#include "minigames/layer/kxMinigameScreens.h"

#include <memory>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxXmlNode.h"
#include "gui/kxGuiFrameData.h"

namespace {

// A child the record needs: its absence is reported, unless the record's own element is missing
// (its reader has said so already).
kxXmlNode required(const kxXmlNode& node, const char* name, const char* record) {
    return node.is_valid() ? kx_gui_required_child(node, name, record) : kxXmlNode();
}

}  // namespace

// ---- texts ----

void kxMinigameText::read_xml(const kxXmlNode& node) {
    value = node.get_string("value");
    align = node.get_int("align");
    // Only the two children are checked for presence; a missing value or align attribute gives no
    // report.
    margin.read_xml(required(node, "margin", "kxMinigameText"));
    color.read_xml(required(node, "color", "kxMinigameText"));
}

// This field order is the stored text's layout; the pause record and the title's text list both
// write their texts through it, so moving a field changes their formats too.
void kxMinigameText::serialize(kxBinaryFile& file) {
    file.serialize_string(value);
    file.serialize_int(align);
    margin.serialize(file);
    color.serialize(file);
}

void kxMinigamePlacedText::read_xml(const kxXmlNode& node) {
    value = node.get_string("value");
    align = node.get_int("align");
    // When position is missing, p is an invalid node, so x, y, w, h and place all read as absent
    // attributes.
    const kxXmlNode p = required(node, "position", "kxMinigamePlacedText");
    position = kxPair(p.get_int("x"), p.get_int("y"));
    box = kxPair(p.get_int("w"), p.get_int("h"));
    place = p.get_int("place");
    color.read_xml(required(node, "color", "kxMinigamePlacedText"));
}

void kxMinigamePlacedText::serialize(kxBinaryFile& file) {
    // Binary order puts place before position and align after box, unlike the XML read above.
    file.serialize_string(value);
    file.serialize_int(place);
    position.serialize(file);
    box.serialize(file);
    file.serialize_int(align);
    color.serialize(file);
}

// ---- title ----

void kxMinigameTitleData::read_xml(const kxXmlNode& node) {
    static const char* const record = "kxMinigameTitleData";
    default_size = required(node, "default_size", record).get_int_point();
    logo_position = required(node, "logo_position", record).get_int_point();
    // an absent animation reads as an empty one
    logo_animation.load_xml(node.get_child("logo_animation"));
    // background is looked up with get_child rather than required, so its absence is not reported.
    const kxXmlNode background = node.get_child("background");
    background_sprite = background.get_string("sprite");
    background_color = background.get_color();
    const kxXmlNode start = required(node, "start", record);
    total_time = start.get_int("total_time");
    // blink and sound are plain get_child lookups under start; when start is missing they are
    // looked up on an invalid node and read empty.
    const kxXmlNode blink = start.get_child("blink");
    blink_frequency = blink.get_int("frequency");
    blink_text = blink.get_int("text");
    start_sound = start.get_child("sound").get_string("name");
    // Cleared first so a second read replaces the list instead of appending to it.
    texts.clear();
    const kxXmlNode list = required(node, "texts", record);
    for (kxXmlNode t = list.get_child("text"); t.is_valid(); t = t.get_next("text")) {
        kxMinigameText* text = texts.alloc();
        *text = kxMinigameText();
        text->read_xml(t);
    }
}

void kxMinigameTitleData::serialize(kxBinaryFile& file) {
    default_size.serialize(file);
    logo_position.serialize(file);
    logo_animation.serialize(file);
    file.serialize_string(background_sprite);
    file.serialize_color(background_color);
    // n carries the list size out when writing and receives the stored count when reading;
    // min_bytes (41) is the per-text minimum the count is checked against.
    int n = texts.get_count();
    // a bad count stops the file here, the texts untouched
    if (file.serialize_count(n, kxMinigameText::min_bytes)) {
        if (file.is_writing()) {
            for (kxMinigameText& text : texts) text.serialize(file);
        } else {
            texts.clear();
            // The loop also ends as soon as a text leaves the file out of reading mode, keeping
            // the texts read up to then.
            for (int i = 0; i < n && file.is_reading(); ++i) {
                kxMinigameText* text = texts.alloc();
                *text = kxMinigameText();
                text->serialize(file);
            }
        }
    }
    // These fields follow the texts in the binary layout although they are read first from XML.
    file.serialize_fields(total_time, blink_frequency, blink_text);
    file.serialize_string(start_sound);
}

// ---- pause ----

void kxMinigamePauseData::read_xml(const kxXmlNode& node) {
    static const char* const record = "kxMinigamePauseData";
    const kxXmlNode sounds = required(node, "sounds", record);
    pause_sound = sounds.get_string("pause");
    resume_sound = sounds.get_string("resume");
    text.read_xml(required(node, "text", record));
    default_size = required(node, "default_size", record).get_int_point();
}

void kxMinigamePauseData::serialize(kxBinaryFile& file) {
    default_size.serialize(file);
    file.serialize_string(pause_sound);
    file.serialize_string(resume_sound);
    text.serialize(file);
}

// ---- game over ----

void kxMinigameGameOverData::read_xml(const kxXmlNode& node) {
    static const char* const record = "kxMinigameGameOverData";
    // Every child here goes through required, unlike the title's optional background.
    cursor_animation.load_xml(required(node, "cursor_animation", record));
    game_over_text.read_xml(required(node, "game_over_text", record));
    continue_text.read_xml(required(node, "continue_text", record));
    end_text.read_xml(required(node, "end_text", record));
    cursor_picture.read_xml(required(node, "cursor_picture", record));
    const kxXmlNode sounds = required(node, "sounds", record);
    end_sound = sounds.get_string("end");
    continue_sound = sounds.get_string("continue");
    cursor_sound = sounds.get_string("cursor");
}

void kxMinigameGameOverData::serialize(kxBinaryFile& file) {
    game_over_text.serialize(file);
    continue_text.serialize(file);
    end_text.serialize(file);
    cursor_picture.serialize(file);
    cursor_animation.serialize(file);
    file.serialize_string(cursor_sound);
    file.serialize_string(continue_sound);
    file.serialize_string(end_sound);
}

// ---- cutscenes ----

void kxCutsceneFrame::read_xml(const kxXmlNode& node) {
    // Fields not reset below keep whatever a previous read left in this frame.
    const kxXmlNode p = node.get_child("picture");
    if (p.is_valid()) picture.read_xml(p);
    else picture.sprite = "";
    const kxXmlNode t = node.get_child("text");
    if (t.is_valid()) {
        text.read_xml(t);
        attach_picture = t.get_bool("attach_picture");
    } else {
        text.value = "";
    }
    const kxXmlNode times = node.get_child("times");
    fade_in = times.get_int("fade_in");
    show = times.get_int("show");
    fade_out = times.get_int("fade_out");
}

void kxCutsceneFrame::serialize(kxBinaryFile& file) {
    picture.serialize(file);
    text.serialize(file);
    file.serialize_fields(attach_picture, fade_in, show, fade_out);
}

void kxCutsceneData::read_xml(const kxXmlNode& node) {
    static const char* const record = "kxCutsceneData";
    const kxXmlNode bg = required(node, "bg_color", record);
    bg_color = bg.get_color();
    sprite = bg.get_string("sprite");
    music = required(node, "music", record).get_string("name");
    // count restarts at 0 and each cutscene child fills the next slot; slots past count keep old
    // contents but are not counted.
    count = 0;
    const kxXmlNode list = required(node, "cutscenes", record);
    // The loop also ends at max_frames, so a seventeenth cutscene is never read.
    for (kxXmlNode c = list.get_child("cutscene"); c.is_valid() && count < max_frames; c = c.get_next("cutscene"))
        frames[count++].read_xml(c);
}

void kxCutsceneData::serialize(kxBinaryFile& file) {
    file.serialize_color(bg_color);
    file.serialize_string(sprite);
    file.serialize_string(music);
    if (file.is_writing()) {
        // Writing clamps count to 0..16, so a count of 20 writes 16 as the count and 16 frames.
        int n = count < 0 ? 0 : (count > max_frames ? max_frames : count);
        file.serialize_count(n, min_frame_bytes);
        for (int i = 0; i < n; ++i) frames[i].serialize(file);
        return;
    }
    int n = 0;
    // A rejected count returns before count or any frame changes; each stored frame is checked at
    // a minimum of 86 bytes.
    if (!file.serialize_count(n, min_frame_bytes)) return;
    count = 0;
    std::unique_ptr<kxCutsceneFrame> scratch;
    for (int i = 0; i < n && file.is_reading(); ++i) {
        if (i < max_frames) {
            frames[i].serialize(file);
            // count grows only after a frame read ends with the file still reading, so a frame cut
            // short is not counted.
            if (file.is_reading()) count = i + 1;
        } else {
            // read past, so that what follows stays in step
            if (!scratch) scratch.reset(new kxCutsceneFrame());
            scratch->serialize(file);
        }
    }
}
