// One shop as authored: the items it sells (in grid order) and the sounds of a purchase, a sale
// and of money that does not cover a price, each list drawn by odds. Prices are the items' own;
// the multiplier and the not-enough text are kept and cached, but nothing shows or uses them.
#pragma once

#include "engine/kxSoundEntry.h"
#include "foundation/kxFixed.h"
#include "foundation/kxIdName.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxRandom;
class kxXmlNode;

class kxShopSound {
public:
    kxSoundEntry entry;
    kxFixed odds;

    // odds, then the entry (name, volume)
    void serialize(kxBinaryFile& file);
};

class kxShopSoundList {
public:
    static const int capacity = 4;
    kxShopSound sounds[capacity];
    int count = 0;

    // Its "sound" children (odds, name, volume), while fewer than 4 are held.
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
    // The first entry whose running sum of odds reaches r; -1 when none does.
    int pick(kxFixed r) const;
    // Draws r from the generator and plays the picked entry through the engine's sound
    // engine; nothing plays when no entry is picked.
    void play(kxRandom& random) const;
};

class kxShopData {
public:
    static const int max_items = 64;
    // id, name, text, multiplier, four counts
    static const int min_stored_size = 28;

    kxIdName id_name;
    int items[max_items] = {};
    int item_count = 0;
    kxString not_enough_money_text;
    kxFixed price_multiplier;
    kxShopSoundList buy_sounds;
    kxShopSoundList sell_sounds;
    kxShopSoundList not_enough_sounds;

    int get_id() const { return id_name.id; }
    // One "shop" element; full lists drop the rest.
    void load_xml(const kxXmlNode& node);
    // id and name, text, multiplier, items, then the buy, sell and not-enough sounds. Stored
    // lists longer than the capacity keep the first entries and pass over the rest; a negative
    // count reads as 0.
    void serialize(kxBinaryFile& file);
};
