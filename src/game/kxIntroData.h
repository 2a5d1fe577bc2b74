// What the intro shows: up to four picture sets, each faded in, held and faded out, drawn from
// one atlas. XML "Intro/intro_data.xml" or its binary cache "Bin/intro.bin".
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"

class kxBinaryFile;
class kxXmlNode;

class kxIntroImage {
public:
    kxString sprite;
    int place = 0;  // anchor 0..8 in the screen
    kxPair offset;  // pixels from that anchor
    kxColor color;  // white when not given

    // sprite, colour, offset, place
    void serialize(kxBinaryFile& file);
};

class kxIntroSet {
public:
    static const int max_images = 4;

    int in = 0;    // fade-in frames
    int main = 0;  // hold frames
    int out = 0;   // fade-out frames
    kxIntroImage images[max_images];
    int image_count = 0;

    // image count, the images, in, main, out
    void serialize(kxBinaryFile& file);
    // Both readers: each time 0 to max_frames, each place 0 to 8, each offset within the GUI's
    // numbers; one line and the nearest bound for each number outside.
    void check_ranges(int number);
    // Ten minutes: the three times of a set add up without overflowing the intro's clock.
    static const int max_frames = 36000;
};

class kxIntroData {
public:
    static const int max_sets = 4;

    kxTexture texture;
    kxSpriteDataContainer sprites;
    kxIntroSet sets[max_sets];
    int set_count = 0;

    kxIntroData() = default;
    kxIntroData(const kxIntroData&) = delete;
    kxIntroData& operator=(const kxIntroData&) = delete;

    // graphics (texture, sprite), then up to 4 "set" elements with "times" and up to 4 "image"
    // children; further ones are ignored. A missing root reads as an intro without sets.
    void load_xml(const kxXmlNode& root);
    // set count, the sets, the atlas, the texture. Counts above 4 keep the first 4 and read past
    // the rest.
    void serialize(kxBinaryFile& file);
    // Frees the atlas and the texture; the sets stay until the next load.
    void release();
};
