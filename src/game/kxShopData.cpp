/*
 * Loads a shop from XML and reads or writes it in binary: its name, not-enough-money text, price
 * multiplier, item ids and three sound lists. In binary, each list is a count followed by its
 * entries, read in the same order as written. Entries beyond a list's fixed capacity are read into
 * scratch and dropped, and a list the file stops inside keeps only the entries read. Each sound
 * carries odds, and pick chooses a sound by adding them up in order.
 */
#include "game/kxShopData.h"

#include <cstring>

#include "engine/kxEngine.h"
#include "engine/kxSoundEngine.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxRandom.h"
#include "foundation/kxXmlNode.h"

namespace {

// The stored count: a negative one reads as 0 (and is passed over); one that the bytes left
// cannot hold stops the file.
bool list_count(kxBinaryFile& file, int& n, int min_size) {
    // This looks at the count before serialize_count does, and only when reading with at least
    // four bytes left.
    if (file.is_reading() && file.get_bytes_left() >= 4) {
        int stored = 0;
        memcpy(&stored, file.get_read_cursor(), 4);
        if (stored < 0) {
            n = 0;
            // The four bytes are consumed and n is 0, so the loop that follows reads nothing.
            return file.skip_bytes(4);
        }
    }
    // min_size is the fewest bytes one entry takes: 12 for a sound and 4 for an item id.
    return file.serialize_count(n, min_size);
}

}  // namespace

void kxShopSound::serialize(kxBinaryFile& file) {
    file.serialize_fixed(odds);
    entry.serialize(file);
}

void kxShopSoundList::load_xml(const kxXmlNode& node) {
    // The count starts at 0, so a reload replaces the list, and sound nodes past capacity are
    // ignored.
    count = 0;
    for (kxXmlNode s = node.get_child("sound"); s.is_valid() && count < capacity; s = s.get_next("sound")) {
        kxShopSound& sound = sounds[count++];
        // Resetting first keeps the values of an earlier load from surviving in fields the node
        // leaves out.
        sound = kxShopSound();
        s.read_fixed("odds", sound.odds);
        sound.entry.read_xml(s);
    }
}

void kxShopSoundList::serialize(kxBinaryFile& file) {
    int n = count;
    if (!list_count(file, n, 12)) return;
    kxShopSound scratch;
    int kept = 0;
    for (int i = 0; i < n && file.get_mode() != 0; ++i) {
        // Entries past capacity still have to be read to move past them: with capacity 8 and 10
        // stored, entries 8 and 9 go into scratch and the count becomes 8.
        kxShopSound& s = i < capacity ? sounds[i] : scratch;
        s.serialize(file);
        if (i < capacity) kept = i + 1;
    }
    // a list the file stops inside keeps its old count: its shop is then not kept by the
    // world's list of shops
    if (file.is_reading()) count = kept;
}

int kxShopSoundList::pick(kxFixed r) const {
    kxFixed sum;
    for (int i = 0; i < count; ++i) {
        sum += sounds[i].odds;
        // The odds add up in order: for odds 0.25 and 0.5 and r = 0.6, the sum is 0.25 after the
        // first sound and 0.75 after the second, so the pick is 1. An r above the total gives -1,
        // and play then plays nothing.
        if (sum >= r) return i;
    }
    return -1;
}

void kxShopSoundList::play(kxRandom& random) const {
    const int i = pick(random.get_fixed());
    // Nothing plays when there is no engine or no sound engine.
    if (i >= 0 && p_engine && p_engine->get_sound_engine()) p_engine->get_sound_engine()->play_sound_entry(sounds[i].entry);
}

void kxShopData::load_xml(const kxXmlNode& node) {
    id_name.load_xml(node);
    const kxXmlNode stats = node.get_child("stats");
    not_enough_money_text = stats.get_string("not_enough_money_text");
    stats.read_fixed("price_multiplier", price_multiplier);
    // Item nodes past max_items are ignored.
    item_count = 0;
    for (kxXmlNode i = node.get_child("items").get_child("item"); i.is_valid() && item_count < max_items; i = i.get_next("item"))
        items[item_count++] = i.get_int("id");
    buy_sounds.load_xml(node.get_child("buy_sounds"));
    sell_sounds.load_xml(node.get_child("sell_sounds"));
    not_enough_sounds.load_xml(node.get_child("not_enough_sounds"));
}

void kxShopData::serialize(kxBinaryFile& file) {
    id_name.serialize(file);
    file.serialize_string(not_enough_money_text);
    file.serialize_fixed(price_multiplier);
    int n = item_count;
    // On a failed count, the return leaves the item list and all three sound lists unread.
    if (!list_count(file, n, 4)) return;
    int scratch = 0, kept = 0;
    for (int i = 0; i < n && file.get_mode() != 0; ++i) {
        file.serialize_int(i < max_items ? items[i] : scratch);
        if (i < max_items) kept = i + 1;
    }
    // as for the sounds: a shop the file stops inside is not kept
    if (file.is_reading()) item_count = kept;
    buy_sounds.serialize(file);
    sell_sounds.serialize(file);
    not_enough_sounds.serialize(file);
}
