/*
 * Holds the sprite datas built from texture atlases and finds them by name through an
 * open-addressing hash index that is built lazily. Every refill (set_from_atlas, add_atlas,
 * reserve, clear, reading serialize) goes through list_changed. That marks the index stale and
 * forgets which missing names were already reported, and the next find_sprite_data rebuilds the
 * index. The get_sprite_data variants all wrap find_sprite_data and differ only in how they print
 * a miss; on a miss they return the shared fallback, reset to a 256 x 256 whole-image sprite.
 * reach records the furthest pixel edge of all entries so that check_image can compare it with the
 * loaded texture.
 */
#include "render/kxSpriteDataContainer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxMessageLimit.h"
#include "render/kxTexture.h"
#include "render/kxTextureAtlas.h"

namespace {
// Eight bytes a step, the last (partial) step on the name's last eight bytes, then every bit
// of the sum folded into the low ones the index keeps: every frame of a character's animations
// is looked up by its name (tens of characters) whenever a room places the character.
uint64_t hash_name_wide(const char* text, size_t length) {
    // Each full eight-byte word is xored into the state, multiplied and xor-shifted, so every byte
    // of the word affects later bits.
    const uint64_t mul = 0x9E3779B97F4A7C15ull;
    uint64_t h = length * mul;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t w = 0;
        memcpy(&w, text + i, 8);
        h = (h ^ w) * mul;
        h ^= h >> 29;
    }
    // Example: for length 11, the loop hashes bytes 0-7 and the tail rereads bytes 3-10. For
    // length 3, the bytes are packed at shifts 0, 8 and 16.
    if (i < length) {
        uint64_t w = 0;
        if (length >= 8) {
            memcpy(&w, text + length - 8, 8);
        } else {
            for (int shift = 0; i < length; ++i, shift += 8)
                w |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << shift;
        }
        h = (h ^ w) * mul;
    }
    // The final mixing spreads the high bits into the low ones, because hash_name and index_mask
    // keep only the low bits.
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

// Only the low 32 bits are kept; get_sprite_data_once uses the full 64-bit value instead.
uint32_t hash_name(const char* text, size_t length) { return static_cast<uint32_t>(hash_name_wide(text, length)); }
}  // namespace

kxSpriteData* kxSpriteDataContainer::get_fallback() {
    // A function-local static, created at the first call: one object shared by every container,
    // whose address stays fixed.
    static kxSpriteData fallback;
    return &fallback;
}

void kxSpriteDataContainer::load(const char* path) {
    name = path;
    kxTextureAtlas atlas;
    atlas.load_xml(path);
    set_from_atlas(atlas);
}

void kxSpriteDataContainer::set_from_atlas(const kxTextureAtlas& atlas) {
    list.clear();
    reach = kxPair(0, 0);
    list_changed();
    // reserve frees the list, which is harmless here because the list was just cleared.
    if (list.get_capacity() < atlas.get_count()) reserve(atlas.get_count());
    add_atlas(atlas);
}

void kxSpriteDataContainer::add_atlas(const kxTextureAtlas& atlas) {
    const kxPair size = atlas.get_size();
    list_changed();
    int next = 0;
    while (const kxTexturePackerData* entry = atlas.get_next_entry(next)) {
        // alloc_resize can give null. The entry then gets no sprite data, but its rectangle still
        // counts toward reach.
        kxSpriteData* data = list.alloc_resize();
        if (data) data->set_from_entry(size, *entry, 1.0f);
        // wide sums: the rectangle comes from outside data
        const long long right = static_cast<long long>(entry->position.x) + entry->size.x;
        const long long bottom = static_cast<long long>(entry->position.y) + entry->size.y;
        // Clamped to INT32_MAX so the int fields of reach hold any edge.
        if (right > reach.x) reach.x = right > INT32_MAX ? INT32_MAX : static_cast<int>(right);
        if (bottom > reach.y) reach.y = bottom > INT32_MAX ? INT32_MAX : static_cast<int>(bottom);
    }
}

bool kxSpriteDataContainer::check_image(const kxTexture& texture) const {
    const kxPair size = texture.get_size();
    // An empty texture fails without a line of its own.
    if (size.x <= 0 || size.y <= 0) return false;
    // Example: sprites that reach 1000 x 500 pass with a 1024 x 512 image, and fail on width with
    // a 512 x 512 one.
    if (size.x >= reach.x && size.y >= reach.y) return true;
    kxDataReport::print(
        "ERROR kxSpriteDataContainer: the image %s is %d x %d, smaller than the %d x %d the sprites of %s "
        "reach\n",
        texture.get_name(), size.x, size.y, reach.x, reach.y, name.get_chars());
    return false;
}

void kxSpriteDataContainer::reserve(int n) {
    list.create(n);
    list_changed();
}

void kxSpriteDataContainer::clear() {
    list.destroy();
    reach = kxPair(0, 0);
    list_changed();
}

void kxSpriteDataContainer::build_index() {
    index_stale = false;
    const int count = list.get_count();
    // The slot count is the smallest power of two, at least 16, that is at least twice the count.
    // For 20 sprites: 16, then 32, then 64. The table is therefore at most half full, so every
    // probe ends at an empty slot.
    uint32_t slots = 16;
    while (slots < 2u * static_cast<uint32_t>(count)) slots *= 2;
    // The buffer is reused when the slot count is unchanged.
    if (!index || index_mask + 1 != slots) index.reset(new int[slots]);
    index_mask = slots - 1;
    // Zero marks an empty slot, which is why entries store the list position plus one.
    for (uint32_t i = 0; i < slots; ++i) index[i] = 0;
    for (int k = 0; k < count; ++k) {
        const kxString& text = list[k].get_name_string();
        uint32_t slot = hash_name(text.get_chars(), static_cast<size_t>(text.get_length())) & index_mask;
        bool taken = false;  // an earlier sprite data of the same name keeps the place
        // Linear probing wraps around through the mask. Stopping at an equal name keeps the
        // earliest sprite data, matching what an in-order scan would find.
        for (; index[slot] != 0; slot = (slot + 1) & index_mask)
            if (list[index[slot] - 1].get_name_string() == text) {
                taken = true;
                break;
            }
        if (!taken) index[slot] = k + 1;
    }
}

kxSpriteData* kxSpriteDataContainer::find_sprite_data(const char* sprite_name) {
    const char* wanted = sprite_name ? sprite_name : "";
    // Returns before touching the index, which may not exist yet.
    if (list.get_count() == 0) return nullptr;
    if (index_stale) build_index();
    // Follows the same probe sequence as build_index and stops at the first empty slot.
    for (uint32_t slot = hash_name(wanted, strlen(wanted)) & index_mask; index[slot] != 0; slot = (slot + 1) & index_mask) {
        kxSpriteData& d = list[index[slot] - 1];
        if (d.is_name(wanted)) return &d;
    }
    return nullptr;
}

namespace {
const char* const sprite_missing = "Error kxSpriteDataContainer: Can't find sprite data: %s\n";

// Resets the shared sprite on every miss, so changes made through a pointer returned earlier do
// not carry over to later misses.
kxSpriteData* rebuilt_fallback() {
    kxSpriteData* fallback = kxSpriteDataContainer::get_fallback();
    fallback->set_whole_image("engine_error_sprite", 256, 256, 1.0f);
    return fallback;
}
}  // namespace

kxSpriteData* kxSpriteDataContainer::get_sprite_data(const char* sprite_name) {
    if (kxSpriteData* d = find_sprite_data(sprite_name)) return d;
    kxDataReport::print(sprite_missing, sprite_name ? sprite_name : "");
    return rebuilt_fallback();
}

kxSpriteData* kxSpriteDataContainer::get_sprite_data_limited(const char* sprite_name) {
    // limited inside a file's scope too: a room that places characters sets their animations up
    // as they would change in play, and the loader has named the missing frames once already
    static kxMessageLimit limit;
    return get_sprite_data_limited(sprite_name, limit);
}

kxSpriteData* kxSpriteDataContainer::get_sprite_data_limited(const char* sprite_name, kxMessageLimit& limit) {
    if (kxSpriteData* d = find_sprite_data(sprite_name)) return d;
    if (limit.allow()) {
        kxDataReport::print(sprite_missing, sprite_name ? sprite_name : "");
        limit.report_dropped();
    }
    return rebuilt_fallback();
}

kxSpriteData* kxSpriteDataContainer::get_sprite_data_once(const char* sprite_name) {
    if (kxSpriteData* d = find_sprite_data(sprite_name)) return d;
    const char* wanted = sprite_name ? sprite_name : "";
    // Equal 64-bit hashes from two different names make the second name go unreported.
    const uint64_t h = hash_name_wide(wanted, strlen(wanted));
    bool named = false;
    // A linear scan over at most reported_capacity hashes.
    for (int i = 0; i < reported_count && !named; ++i) named = reported[i] == h;
    if (!named) {
        kxDataReport::print(sprite_missing, wanted);
        // a line kept quiet has not named it
        if (!kxDataQuiet::is_on() && reported_count < reported_capacity) {
            // Once the array is full, nothing more is recorded, so every later miss prints.
            if (!reported) reported.reset(new uint64_t[reported_capacity]);
            reported[reported_count++] = h;
        }
    }
    return rebuilt_fallback();
}

bool kxSpriteDataContainer::check_sprite_data(const char* sprite_name) {
    if (find_sprite_data(sprite_name)) return true;
    kxDataReport::print(sprite_missing, sprite_name ? sprite_name : "");
    return false;
}

void kxSpriteDataContainer::serialize(kxBinaryFile& file) {
    kxTextureAtlas atlas;
    // Reading replaces the list with one stored atlas. Writing reloads the XML named by the
    // container rather than converting the current list.
    if (file.is_reading()) {
        list.clear();
        list_changed();
        atlas.serialize(file);
        set_from_atlas(atlas);
    } else if (file.is_writing()) {
        // a container no file filled writes the empty atlas
        if (!name.is_empty()) atlas.load_xml(name.get_chars());
        atlas.serialize(file);
    }
}
