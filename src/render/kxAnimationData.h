// Animation definitions as authored in XML and cached in binary files: a header, then the
// sprite data names of the frames. The run-time animations (kxAnimation.h) look the names up.
#pragma once

#include "foundation/kxString.h"

class kxBinaryFile;
class kxXmlNode;

class kxAnimationHeader {
public:
    int show_time = 5;  // updates per frame
    bool loop = true;
    bool reverse = false;
    kxString name;
    int id = -1;

    void load_xml(const kxXmlNode& node);
    // "name" only when set, "id" only when not -1.
    void save_xml(const kxXmlNode& node) const;
    void serialize(kxBinaryFile& file);
};

// Every member has its initialiser, and the constructors below are user-provided, so that a
// value-initialised record (new T(), a list's inline room) is not zero-filled first: records of
// many strings are large.

// Up to 16 frames.
class kxAnimationData {
public:
    static const int max_frames = 16;

    kxAnimationData() {}

    kxAnimationHeader header;
    kxString frames[max_frames];
    int frame_count = 0;

    // "frame" children first, then "frames" ranges counting up; names past 16 are dropped.
    void load_xml(const kxXmlNode& node);
    void save_xml(const kxXmlNode& node) const;
    void serialize(kxBinaryFile& file);
};

// Up to 512 frames, for long animations such as water waves. A "frames" range whose first
// number is larger than its last counts down.
class kxLongAnimationData {
public:
    static const int max_frames = 512;

    kxLongAnimationData() {}

    kxAnimationHeader header;
    kxString frames[max_frames];
    int frame_count = 0;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// Eight directions: 0 right, 1 right_down, 2 down, 3 down_left, 4 left, 5 left_up, 6 up,
// 7 up_right. Directions the file leaves out are completed from their mirror images.
class kxAnimationEightWayData {
public:
    static const int direction_count = 8;
    static const int max_frames = 16;

    kxAnimationEightWayData() {}

    kxAnimationHeader header;
    bool flip[direction_count] = {};  // completed from the mirror: drawn flipped
    kxString frames[direction_count][max_frames];
    int frame_count[direction_count] = {};
    int draw_order[direction_count] = {};

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
    // Puts the text in front of every frame name.
    void add_prefix(const char* text);
};
