/*
 * Reads and writes animation definitions in XML and binary form: the header fields first, then the
 * frame name lists. In XML a list can be given as single "frame" children or as numbered "frames"
 * ranges. The eight-way reader fills each missing direction from its mirror, a neighbour or any
 * filled direction, so every direction ends up with frames when at least one has them.
 */
#include "render/kxAnimationData.h"

#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxXmlNode.h"

namespace {

// A string is at least its 4-byte length in a binary file.
const int min_string_size = 4;

// Returns false once the list is full, so that the callers stop reading.
bool append_name(kxString* names, int& count, int capacity, const kxString& name) {
    if (count >= capacity) return false;
    names[count++] = name;
    return true;
}

// The "frame" children of node, then its "frames" ranges; stops as soon as the list is full.
void read_frame_names(const kxXmlNode& node, kxString* names, int& count, int capacity, bool ranges_count_down) {
    for (kxXmlNode f = node.get_child("frame"); f.is_valid(); f = f.get_next("frame"))
        if (!append_name(names, count, capacity, kxString(f.get_string("name")))) return;
    for (kxXmlNode f = node.get_child("frames"); f.is_valid(); f = f.get_next("frames")) {
        const char* base = f.get_string("base");
        const int first = f.get_int("first");
        const int last = f.get_int("last");
        // 64-bit steps: a range may end at the limits of int
        const long long step = first <= last ? 1 : (ranges_count_down ? -1 : 0);
        if (step == 0) continue;
        for (long long i = first;; i += step) {
            if (count >= capacity) return;
            kxString name(base);
            // Each name is the base with the number appended. A base with first 1 and last 3 gives
            // three names ending in 1, 2 and 3.
            name.append_int(static_cast<int>(i));
            names[count++] = name;
            // The range includes last, so a range whose first equals its last gives one name.
            if (i == last) break;
        }
    }
}

}  // namespace

// ---- header ----

void kxAnimationHeader::load_xml(const kxXmlNode& node) {
    node.read_int("show_time", show_time);
    node.read_bool("loop", loop);
    node.read_bool("reverse", reverse);
    name = node.get_string("name");
    // A missing id becomes -1, the value that save_xml leaves unwritten.
    id = node.has_attribute("id") ? node.get_int("id") : -1;
}

void kxAnimationHeader::save_xml(const kxXmlNode& node) const {
    node.set_int("show_time", show_time);
    node.set_bool("loop", loop);
    node.set_bool("reverse", reverse);
    // Defaults are left out, so load_xml restores them on the way back.
    if (!name.is_empty()) node.set_string("name", name.get_chars());
    if (id != -1) node.set_int("id", id);
}

void kxAnimationHeader::serialize(kxBinaryFile& file) {
    // The call order here is the binary layout of a header.
    file.serialize_fields(show_time, loop, reverse);
    file.serialize_string(name);
    file.serialize_int(id);
}

// ---- up to 16 frames ----

void kxAnimationData::load_xml(const kxXmlNode& node) {
    header.load_xml(node);
    // The count is cleared first, so loading replaces the list rather than appending to it.
    frame_count = 0;
    read_frame_names(node, frames, frame_count, max_frames, false);
}

void kxAnimationData::save_xml(const kxXmlNode& node) const {
    header.save_xml(node);
    // Ranges were expanded on load, so only single "frame" children are written back.
    for (int i = 0; i < frame_count; ++i) node.add_child("frame").set_string("name", frames[i].get_chars());
}

void kxAnimationData::serialize(kxBinaryFile& file) {
    header.serialize(file);
    file.serialize_list(frames, frame_count, max_frames, min_string_size);
}

// ---- up to 512 frames ----

void kxLongAnimationData::load_xml(const kxXmlNode& node) {
    header.load_xml(node);
    frame_count = 0;
    // Only the long data lets a range whose first number is larger than its last count down.
    read_frame_names(node, frames, frame_count, max_frames, true);
}

void kxLongAnimationData::serialize(kxBinaryFile& file) {
    header.serialize(file);
    file.serialize_list(frames, frame_count, max_frames, min_string_size);
}

// ---- eight directions ----

namespace {

// Each direction has two accepted spellings, and the first list is tried first.
const char* const direction_names[8] = {"right", "right_down", "down", "down_left", "left", "left_up", "up", "up_right"};
const char* const other_direction_names[8] = {"right", "down_right", "down", "left_down", "left", "up_left", "up", "right_up"};
// Mirror across the vertical axis; down and up are their own.
const int mirror_direction[8] = {4, 3, 2, 1, 0, 7, 6, 5};

}  // namespace

void kxAnimationEightWayData::load_xml(const kxXmlNode& node) {
    header.load_xml(node);
    for (int d = 0; d < direction_count; ++d) {
        // Every direction is cleared, because the file may leave any of them out.
        draw_order[d] = 0;
        flip[d] = false;
        frame_count[d] = 0;
    }
    for (int d = 0; d < direction_count; ++d) {
        kxXmlNode child = node.get_child(direction_names[d]);
        if (!child.is_valid()) child = node.get_child(other_direction_names[d]);
        if (!child.is_valid()) continue;
        child.read_int("draw_order", draw_order[d]);
        read_frame_names(child, frames[d], frame_count[d], max_frames, false);
    }
    // Complete the empty directions from what is known so far, in direction order.
    auto take = [this](int d, int from, bool flipped) {
        // The copy takes names, count and draw order, but the flip flag comes from the caller.
        for (int i = 0; i < frame_count[from]; ++i) frames[d][i] = frames[from][i];
        frame_count[d] = frame_count[from];
        draw_order[d] = draw_order[from];
        flip[d] = flipped;
    };
    // A direction filled earlier in this loop serves as a source for later ones. With only 0
    // given, 1 and 2 copy 0 unflipped, 3 copies the filled 1 flipped, and 4 copies 0 flipped.
    for (int d = 0; d < direction_count; ++d) {
        if (frame_count[d] > 0) continue;
        const int m = mirror_direction[d];
        if (frame_count[m] > 0) {
            take(d, m, true);
            continue;
        }
        // A down diagonal falls back to down and an up diagonal to up, both unflipped.
        const int neighbour = (d == 1 || d == 3) ? 2 : ((d == 5 || d == 7) ? 6 : -1);
        if (neighbour >= 0 && frame_count[neighbour] > 0) {
            take(d, neighbour, false);
            continue;
        }
        // When no direction has frames, all eight stay empty.
        for (int k = 0; k < direction_count; ++k) {
            if (frame_count[k] > 0) {
                take(d, k, false);
                break;
            }
        }
    }
}

void kxAnimationEightWayData::serialize(kxBinaryFile& file) {
    header.serialize(file);
    // The completed directions and flips are written too, so a binary load needs no completion
    // step.
    file.serialize_bool_array(flip, direction_count);
    file.serialize_int_array(draw_order, direction_count);
    for (int d = 0; d < direction_count; ++d)
        file.serialize_list(frames[d], frame_count[d], max_frames, min_string_size);
}

// For example, a prefix "a_" turns "run1" into "a_run1", and this includes the copied directions.
void kxAnimationEightWayData::add_prefix(const char* text) {
    for (int d = 0; d < direction_count; ++d) {
        for (int i = 0; i < frame_count[d]; ++i) {
            kxString prefixed(text);
            prefixed += frames[d][i];
            frames[d][i] = prefixed;
        }
    }
}
