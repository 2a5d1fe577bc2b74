/*
 * Loads the character set: a sprite atlas and texture, heroes, NPCs, emotion records including the
 * fixed quest and prompt ones, and outfit and hero-outfit records. They come either from XML files
 * named by a root node or from a binary cache through serialize, whose field order must match
 * between reading and writing. Records are appended to fixed-capacity lists; a record with an
 * unusable id is read into the next free slot but not counted, so the next element overwrites it.
 * NPC and outfit elements may name an earlier record as a template, copied before their own
 * fields. Frame names are checked against the atlas per loaded file, and lookups by id fall back
 * to the first record or null.
 */
#include "world/kxCharactersData.h"

#include <set>
#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlDocument.h"
#include "world/kxLayeredAnimation.h"

namespace {

// A template that names no record (the reader then takes its fallback) costs one line.
void report_template(const char* kind, int id, int template_id, const char* path) {
    kxDataReport::print("ERROR kxCharactersData: %s %d in %s names template %d, which no %s has\n", kind, id, path,
                        template_id, kind);
}

// An outfit's slot is a layer of the drawn character: others are left out, one line each.
void keep_layer_slots(kxNpcData& record, const char* path) {
    // Compacts in place and keeps the order: outfits with slots 1, -1 and 3 become 1 and 3 with
    // count 2, and one line names -1.
    int kept = 0;
    for (int i = 0; i < record.outfit_count; ++i) {
        const int slot = record.outfits[i].slot;
        if (slot >= 0 && slot < kxLayeredAnimationSet::layer_count) {
            record.outfits[kept++] = record.outfits[i];
            continue;
        }
        kxDataReport::print("ERROR kxCharactersData: outfit slot %d of %s in %s is not 0 to %d, left out\n",
                            slot, record.id_name.name.get_chars(), path, kxLayeredAnimationSet::layer_count - 1);
    }
    record.outfit_count = kept;
}

// Smallest stored records, for the count checks of the cache.
const int min_stored_header = 14;                          // show time, loop, reverse, name, id
const int min_stored_animation = min_stored_header + 4;    // header, frame count
const int min_stored_eight_way = min_stored_header + 72;  // header, 8 flips, 8 draw orders, 8 counts
const int min_stored_sound = 46;
const int min_stored_character = 8 + 4 + 12 + 36 + 40 + 8 + min_stored_sound + 4;
// the character part, motion stats (speed curve left out), menu icon, two sounds
const int min_stored_hero = min_stored_character + 38 + 16 + min_stored_animation + 2 * min_stored_sound;
// An emotion takes at least 49 bytes, an outfit 184 and a hero outfit 528.
const int min_stored_emotion = 8 + 2 * min_stored_animation + 5;
const int min_stored_outfit = 8 + 2 * min_stored_eight_way + 4;
const int min_stored_hero_outfit = min_stored_outfit + 4 * min_stored_eight_way;

// The record of that slot, made when first reached; a record once made is reused as it is.
// Default-initialised (new T): every member has its initialiser, and a value-initialising new
// would zero the whole record (tens of KiB of strings) before constructing it.
template <class T>
T& record(std::unique_ptr<T>& slot) {
    // Slots are filled lazily, so every counted pool entry has been allocated. A slot reused after
    // an unusable id keeps its old contents until it is read over.
    if (!slot) slot.reset(new T);
    return *slot;
}

// A list of records made on first use, stored as a list (the count, then each record); stored
// records beyond the capacity go through a scratch record.
template <class T, int N>
void serialize_pool(kxBinaryFile& file, std::unique_ptr<T> (&pool)[N], int& count, int min_size) {
    if (file.is_writing()) {
        // Writing clamps the count into 0 to N and expects every pool entry below it to exist.
        int n = count < 0 ? 0 : (count > N ? N : count);
        file.serialize_int(n);
        for (int i = 0; i < n; ++i) pool[i]->serialize(file);
        return;
    }
    // A file that is neither writing nor reading leaves the pool untouched.
    if (!file.is_reading()) return;
    int n = 0;
    // A count the check rejects returns before the pool is touched, so the old count stays.
    if (!file.serialize_count(n, min_size)) return;
    count = 0;
    std::unique_ptr<T> scratch;
    for (int i = 0; i < n && file.is_reading(); ++i) {
        if (i < N) {
            record(pool[i]).serialize(file);
            // The count grows only after a record reads through, so a record the file stops inside
            // is not counted, though its slot stays allocated.
            if (file.is_reading()) count = i + 1;
        } else {
            if (!scratch) scratch.reset(new T);
            // Records beyond the capacity are still read, into one reused scratch record, so the
            // file moves past them.
            scratch->serialize(file);
        }
    }
}

}  // namespace

void kxOutfitSlot::serialize(kxBinaryFile& file) {
    file.serialize_fields(slot, id);
}

// ---- characters ----

void kxNpcData::read_outfits(const kxXmlNode& node) {
    // Outfits are appended after those the record already holds: none after read_character, the
    // template's after a template load. Elements past max_outfits are dropped without a line.
    for (kxXmlNode o = node.get_child("outfits").get_child("outfit"); o.is_valid() && outfit_count < max_outfits;
         o = o.get_next("outfit")) {
        kxOutfitSlot& pair = outfits[outfit_count++];
        pair.slot = o.get_int("slot");
        pair.id = o.get_int("id");
    }
}

kxDataRange kxNpcData::read_character(const kxXmlNode& node, const char* kind) {
    const int part = kxWorldLimits::max_part;
    id_name.load_xml(node);
    // The range is named from the kind and id, such as "npc 12", and labels every clamp report for
    // this record and its parts.
    const kxDataRange record(std::string(kind) + " " + std::to_string(id_name.id));
    speed = node.get_child("movement").get_child("stats").get_fixed("speed");
    record.clamp("speed", speed, 0, kxWorldLimits::max_speed);
    const kxXmlNode talk = node.get_child("talk_bounds");
    talk.read_fixed("w", talk_bounds.x);
    record.clamp("talk_bounds w", talk_bounds.x, 0, part);
    talk.read_fixed("h", talk_bounds.y);
    record.clamp("talk_bounds h", talk_bounds.y, 0, part);
    talk.read_fixed("d", talk_bounds.z);
    record.clamp("talk_bounds d", talk_bounds.z, 0, part);
    const kxDataRange body_range = record.part("body");
    body.load_xml(node.get_child("body"), &body_range);
    body.set_default_collision();
    const kxXmlNode first = node.get_child("shadows").get_child("shadow");
    // The first two shadow elements fill the two shadow slots; any further ones are ignored.
    shadows[0].load_xml(first, record.part("shadow"));
    shadows[1].load_xml(first.get_next("shadow"), record.part("shadow"));
    const kxXmlNode offset = node.get_child("graphics").get_child("sprite_offset");
    sprite_offset = kxFixedVector2(offset.get_fixed("x"), offset.get_fixed("y"));
    // The offset may be negative, so it is clamped to plus or minus the part limit rather than
    // from zero.
    record.clamp("sprite_offset x", sprite_offset.x, -part, part);
    record.clamp("sprite_offset y", sprite_offset.y, -part, part);
    walk_step.load_xml(node.get_child("sounds").get_child("walk_step"), record.part("walk_step"));
    // The count is cleared here because read_outfits appends.
    outfit_count = 0;
    read_outfits(node);
    // The range is returned so the hero loader labels its own fields under the same name.
    return record;
}

void kxNpcData::load_xml(const kxXmlNode& node) { read_character(node, "npc"); }

// The template is copied whole, so only the id, the name and the added outfits differ from it; the
// added outfits follow the template's, up to max_outfits.
void kxNpcData::load_xml(const kxXmlNode& node, const kxNpcData& from) {
    *this = from;
    id_name.load_xml(node);
    read_outfits(node);
}

kxDataRange kxNpcData::serialize_character(kxBinaryFile& file, const char* kind) {
    using C = kxBinaryFile;
    const int part = kxWorldLimits::max_part;
    id_name.serialize(file);
    const kxDataRange record(std::string(kind) + " " + std::to_string(id_name.id));
    // The binary order differs from the XML order: id, speed, talk bounds, body, shadows, offset,
    // walk step, outfits. checked applies the same ranges as the XML clamps.
    file.serialize_fields(C::checked(speed, 0, kxWorldLimits::max_speed, record, "speed"),
                          C::checked(talk_bounds.x, 0, part, record, "talk_bounds w"),
                          C::checked(talk_bounds.y, 0, part, record, "talk_bounds h"),
                          C::checked(talk_bounds.z, 0, part, record, "talk_bounds d"));
    body.serialize(file, record.part("body"));
    shadows[0].serialize(file, record.part("shadow"));
    shadows[1].serialize(file, record.part("shadow"));
    file.serialize_fields(C::checked(sprite_offset.x, -part, part, record, "sprite_offset x"),
                          C::checked(sprite_offset.y, -part, part, record, "sprite_offset y"));
    walk_step.serialize(file, record.part("walk_step"));
    // The 8 is the least a stored slot entry takes, for the list's count check.
    file.serialize_list(outfits, outfit_count, max_outfits, 8);
    return record;
}

void kxNpcData::serialize(kxBinaryFile& file) { serialize_character(file, "npc"); }

void kxCharacterIconData::load_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    text_color = node.get_child("text_color").get_color();
    const kxXmlNode sprite = node.get_child("main_sprite");
    scale = sprite.get_fixed("scale");
    main_sprite = sprite.get_string("name");
    animation.load_xml(node.get_child("animation"));
}

void kxCharacterIconData::serialize(kxBinaryFile& file) {
    file.serialize_string(name);
    file.serialize_fields(text_color, scale);
    file.serialize_string(main_sprite);
    animation.serialize(file);
}

void kxHeroData::load_xml(const kxXmlNode& node) {
    // The character part comes first, and its range names the hero's extra fields.
    const kxDataRange record = read_character(node, "hero");
    motion.read_xml(node.get_child("control"), record);
    menu_icon.load_xml(node.get_child("menu_icon"));
    const kxXmlNode sounds = node.get_child("sounds");
    run_step.load_xml(sounds.get_child("run_step"), record.part("run_step"));
    jump.load_xml(sounds.get_child("jump"), record.part("jump"));
}

void kxHeroData::serialize(kxBinaryFile& file) {
    // The order matches on reading and writing: character part, motion, menu icon, run step, jump.
    const kxDataRange record = serialize_character(file, "hero");
    motion.serialize(file, record);
    menu_icon.serialize(file);
    run_step.serialize(file, record.part("run_step"));
    jump.serialize(file, record.part("jump"));
}

// ---- emotions ----

void kxEmotionData::load_xml(const kxXmlNode& node) {
    id_name.load_xml(node);
    const kxXmlNode begin = node.get_child("begin_animation");
    begin_animation.load_xml(begin);
    main_animation.load_xml(node.get_child("main_animation"));
    main_time = node.get_int("main_time");
    // has_begin comes from whether the begin element exists at all, not from its contents;
    // check_frames and kxSpriteEffect skip the begin animation when it is false.
    has_begin = begin.is_valid();
}

void kxEmotionData::serialize(kxBinaryFile& file) {
    id_name.serialize(file);
    begin_animation.serialize(file);
    main_animation.serialize(file);
    file.serialize_fields(main_time, has_begin);
}

// ---- outfits ----

void kxOutfitData::append_custom_animations(const kxXmlNode& node) {
    for (kxXmlNode a = node.get_child("custom_animations").get_child("animation"); a.is_valid();
         a = a.get_next("animation")) {
        kxAnimationEightWayData* added = custom_animations.alloc();
        // The header is reset to its defaults before reading, so each custom animation starts from
        // a fresh header.
        added->header = kxAnimationHeader();
        added->load_xml(a);
    }
}

void kxOutfitData::load_xml(const kxXmlNode& node) {
    id_name.load_xml(node);
    idle_animation.header = kxAnimationHeader();
    idle_animation.load_xml(node.get_child("idle_animation"));
    walk_animation.header = kxAnimationHeader();
    walk_animation.load_xml(node.get_child("walk_animation"));
    // A full load replaces the custom list, while a template load keeps the template's list and
    // appends to it.
    custom_animations.clear();
    append_custom_animations(node);
}

void kxOutfitData::load_xml(const kxXmlNode& node, const kxOutfitData& from) {
    id_name = from.id_name;
    idle_animation = from.idle_animation;
    walk_animation = from.walk_animation;
    custom_animations = from.custom_animations;
    id_name.load_xml(node);
    // The idle and walk animations take this outfit's name as a prefix; custom animations copied
    // from the template do not.
    idle_animation.add_prefix(id_name.name.get_chars());
    walk_animation.add_prefix(id_name.name.get_chars());
    append_custom_animations(node);
}

void kxOutfitData::serialize(kxBinaryFile& file) {
    id_name.serialize(file);
    idle_animation.serialize(file);
    walk_animation.serialize(file);
    file.serialize_list(custom_animations, min_stored_eight_way);
}

const kxAnimationEightWayData* kxOutfitData::find_custom_animation(int id) const {
    // Returns the first match by header id, or null when there is none.
    for (int i = 0; i < custom_animations.get_count(); ++i)
        if (custom_animations[i].header.id == id) return &custom_animations[i];
    return nullptr;
}

void kxHeroOutfitData::load_xml(const kxXmlNode& node) {
    kxOutfitData::load_xml(node);
    // The four hero animations are read after the base outfit, each from a default header.
    kxAnimationEightWayData* parts[4] = {&jump_animation, &fall_animation, &dash_animation, &run_animation};
    const char* names[4] = {"jump_animation", "fall_animation", "dash_animation", "run_animation"};
    for (int i = 0; i < 4; ++i) {
        parts[i]->header = kxAnimationHeader();
        parts[i]->load_xml(node.get_child(names[i]));
    }
}

void kxHeroOutfitData::serialize(kxBinaryFile& file) {
    // The order must match on both sides: base outfit, then jump, fall, dash and run.
    kxOutfitData::serialize(file);
    jump_animation.serialize(file);
    fall_animation.serialize(file);
    dash_animation.serialize(file);
    run_animation.serialize(file);
}

// ---- the whole set ----

kxCharactersData::kxCharactersData() { clear(); }

kxCharactersData::~kxCharactersData() {}

void kxCharactersData::clear() {
    texture.clear();
    sprites.clear();
    sprites.set_name("");
    for (kxHeroData& h : heroes) h = kxHeroData();
    hero_count = 0;
    for (kxNpcData& c : characters) c = kxNpcData();
    character_count = 0;
    // Quest and prompt get fixed ids and names, so they exist even before any emotion file is
    // read.
    quest = kxEmotionData();
    quest.id_name.id = quest_id;
    quest.id_name.name = "quest";
    prompt = kxEmotionData();
    prompt.id_name.id = prompt_id;
    prompt.id_name.name = "active";
    for (kxEmotionData& e : emotions) e = kxEmotionData();
    emotion_count = 0;
    // Pool records are freed, not just uncounted, so the next load makes them afresh.
    for (std::unique_ptr<kxOutfitData>& o : outfits) o.reset();
    outfit_count = 0;
    for (std::unique_ptr<kxHeroOutfitData>& o : hero_outfits) o.reset();
    hero_outfit_count = 0;
}

void kxCharactersData::load_xml(const kxXmlNode& node) {
    kxString path;
    const kxXmlNode graphics = node.get_child("graphics");
    if (graphics.has_attribute("texture")) {
        // Texture and atlas load only when their attributes are present; check_image is called
        // either way.
        kxFolderControl::get_data_path(path, graphics.get_string("texture"));
        texture.load(path.get_chars());
    }
    if (graphics.has_attribute("sprite")) {
        kxFolderControl::get_data_path(path, graphics.get_string("sprite"));
        sprites.load(path.get_chars());
    }
    sprites.check_image(texture);
    // with an atlas named, every frame is looked up once here rather than at each change in play
    const bool named_atlas = graphics.has_attribute("sprite");
    for (kxXmlNode d = node.get_child("outfit_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
        kxFolderControl::get_data_path(path, d.get_string("name"));
        // The counts are remembered before the file, so check_frames looks only at the records
        // this file added.
        const int first = outfit_count, first_hero = hero_outfit_count;
        load_outfit_file(path.get_chars());
        if (named_atlas) check_frames(path.get_chars(), first, first_hero, false);
    }
    for (kxXmlNode d = node.get_child("object_datas").get_child("data"); d.is_valid(); d = d.get_next("data")) {
        kxFolderControl::get_data_path(path, d.get_string("name"));
        load_character_file(path.get_chars());
    }
    const kxXmlNode emotion = node.get_child("emotion_data");
    if (emotion.has_attribute("name")) {
        kxFolderControl::get_data_path(path, emotion.get_string("name"));
        load_emotion_file(path.get_chars());
        // Starting at the current outfit counts checks no outfit again, only the emotion records
        // together with quest and prompt.
        if (named_atlas) check_frames(path.get_chars(), outfit_count, hero_outfit_count, true);
    }
}

void kxCharactersData::check_frames(const char* path, int first_outfit, int first_hero_outfit, bool with_emotions) {
    // The scope labels every report with the file being checked.
    kxDataScope scope(path);
    // a missing name shared by several animations costs one line; names found need no record
    std::set<std::string> missing;
    auto check = [&](const kxString& name) {
        // A found name returns at once; a missing name reaches check_sprite_data only the first
        // time insert adds it.
        if (sprites.find_sprite_data(name.get_chars()) || !missing.insert(name.get_chars()).second) return;
        sprites.check_sprite_data(name.get_chars());
    };
    auto check_eight_way = [&](const kxAnimationEightWayData& a) {
        for (int d = 0; d < kxAnimationEightWayData::direction_count; ++d)
            for (int i = 0; i < a.frame_count[d] && i < kxAnimationEightWayData::max_frames; ++i) check(a.frames[d][i]);
    };
    auto check_outfit = [&](const kxOutfitData& o) {
        check_eight_way(o.idle_animation);
        check_eight_way(o.walk_animation);
        for (int i = 0; i < o.custom_animations.get_count(); ++i) check_eight_way(o.custom_animations[i]);
    };
    auto check_animation = [&](const kxAnimationData& a) {
        // Frame counts are capped at the array size, so a stored count above max_frames reads no
        // further.
        for (int i = 0; i < a.frame_count && i < kxAnimationData::max_frames; ++i) check(a.frames[i]);
    };
    auto check_emotion = [&](const kxEmotionData& e) {
        if (e.has_begin) check_animation(e.begin_animation);
        check_animation(e.main_animation);
    };
    for (int i = first_outfit; i < outfit_count; ++i) check_outfit(*outfits[i]);
    for (int i = first_hero_outfit; i < hero_outfit_count; ++i) {
        const kxHeroOutfitData& o = *hero_outfits[i];
        check_outfit(o);
        // Hero outfits are checked for the base outfit's animations before their own four.
        for (const kxAnimationEightWayData* a : {&o.jump_animation, &o.fall_animation, &o.dash_animation, &o.run_animation})
            check_eight_way(*a);
    }
    if (!with_emotions) return;
    for (int i = 0; i < emotion_count; ++i) check_emotion(emotions[i]);
    // Quest and prompt are always checked, whether or not the file defined them.
    check_emotion(quest);
    check_emotion(prompt);
}

void kxCharactersData::load_outfit_file(const char* path) {
    kx_read_xml_root(path, [&](const kxXmlNode& root) { read_outfits(root, path); });
}

void kxCharactersData::read_outfits(const kxXmlNode& root, const char* path) {
    for (kxXmlNode n = root.get_child("outfit"); n.is_valid(); n = n.get_next("outfit")) {
        if (!kx_list_has_room(outfit_count, max_outfits, "kxCharactersData", "outfit", path)) break;
        // The slot is made before the id is known; an unusable id leaves it uncounted for the next
        // element to reuse.
        kxOutfitData& outfit = record(outfits[outfit_count]);
        // a template that names nothing leaves the element to be read in full
        const kxOutfitData* from = n.has_attribute("template") ? find_outfit(n.get_int("template")) : nullptr;
        if (from)
            outfit.load_xml(n, *from);
        else
            outfit.load_xml(n);
        if (!kx_record_id_usable(outfit.get_id(), "kxCharactersData", "outfit", path)) continue;
        // The missing-template line is printed only for records that are kept.
        if (n.has_attribute("template") && !from) report_template("outfit", outfit.get_id(), n.get_int("template"), path);
        ++outfit_count;
    }
    for (kxXmlNode n = root.get_child("hero_outfit"); n.is_valid(); n = n.get_next("hero_outfit")) {
        if (!kx_list_has_room(hero_outfit_count, max_hero_outfits, "kxCharactersData", "hero_outfit", path)) break;
        kxHeroOutfitData& outfit = record(hero_outfits[hero_outfit_count]);
        outfit.load_xml(n);
        // Hero outfits have no template form.
        if (kx_record_id_usable(outfit.get_id(), "kxCharactersData", "hero_outfit", path)) ++hero_outfit_count;
    }
}

void kxCharactersData::load_character_file(const char* path) {
    kx_read_xml_root(path, [&](const kxXmlNode& root) { read_characters(root, path); });
}

void kxCharactersData::read_characters(const kxXmlNode& root, const char* path) {
    for (kxXmlNode n = root.get_child("npc"); n.is_valid(); n = n.get_next("npc")) {
        if (!kx_list_has_room(character_count, max_characters, "kxCharactersData", "npc", path)) break;
        // The slot is written before the id check, so an element with an unusable id is
        // overwritten by the next one.
        kxNpcData& record = characters[character_count];
        if (n.has_attribute("template")) {
            const int id = n.get_int("template");
            // the first record when none matches (itself, empty, when the list is)
            int from = 0;
            bool found = false;
            // The search stops at the first match, so with duplicate ids the earliest record wins.
            for (int i = 0; i < character_count && !found; ++i) {
                found = characters[i].get_id() == id;
                if (found) from = i;
            }
            // Only an empty list takes the plain load. With 3 NPCs and template 7 missing, the
            // element copies the NPC at index 0 and then reports the missing template.
            if (from != character_count)
                record.load_xml(n, characters[from]);
            else
                record.load_xml(n);
            if (!found && record.get_id() >= 0) report_template("npc", record.get_id(), id, path);
        } else {
            record.load_xml(n);
        }
        if (!kx_record_id_usable(record.get_id(), "kxCharactersData", "npc", path)) continue;
        // Out-of-range outfit slots are dropped only from kept records, after any template outfits
        // were copied in.
        keep_layer_slots(record, path);
        ++character_count;
    }
    for (kxXmlNode n = root.get_child("hero"); n.is_valid(); n = n.get_next("hero")) {
        if (!kx_list_has_room(hero_count, max_heroes, "kxCharactersData", "hero", path)) break;
        kxHeroData& hero = heroes[hero_count];
        hero.load_xml(n);
        if (!kx_record_id_usable(hero.get_id(), "kxCharactersData", "hero", path)) continue;
        // Heroes go through the same slot filter as NPCs.
        keep_layer_slots(hero, path);
        ++hero_count;
    }
}

void kxCharactersData::load_emotion_file(const char* path) {
    kx_read_xml_root(path, [&](const kxXmlNode& root) { read_emotions(root, path); });
}

void kxCharactersData::read_emotions(const kxXmlNode& root, const char* path) {
    const kxXmlNode q = root.get_child("quest");
    // Quest and prompt are read only when present, and their id and name are forced back
    // afterwards, so an element cannot rename or renumber them.
    if (q.is_valid()) quest.load_xml(q);
    quest.id_name.id = quest_id;
    quest.id_name.name = "quest";
    const kxXmlNode a = root.get_child("active");
    if (a.is_valid()) prompt.load_xml(a);
    prompt.id_name.id = prompt_id;
    prompt.id_name.name = "active";
    for (kxXmlNode n = root.get_child("emotion"); n.is_valid(); n = n.get_next("emotion")) {
        if (!kx_list_has_room(emotion_count, max_emotions, "kxCharactersData", "emotion", path)) break;
        kxEmotionData& emotion = emotions[emotion_count];
        emotion.load_xml(n);
        if (kx_record_id_usable(emotion.get_id(), "kxCharactersData", "emotion", path)) ++emotion_count;
    }
}

void kxCharactersData::serialize(kxBinaryFile& file) {
    // an empty atlas has no image to embed: a flag says whether the graphics follow
    // (written only with a picture to draw them from: sprites without one read back as none)
    bool has_graphics = sprites.get_count() > 0 && texture.get_size().x > 0 && texture.get_size().y > 0;
    // The mode is captured before any read, so a read that fails inside the graphics can be told
    // from a file that was never reading.
    const bool reading = file.is_reading();
    file.serialize_bool(has_graphics);
    if (has_graphics) {
        sprites.serialize(file);
        file.serialize_texture(texture);
        // graphics cut short are dropped whole, so what is written again reads back the same
        if (reading && !file.is_reading()) sprites.clear();
    }
    // The order is heroes, NPCs, emotions, outfits, hero outfits, quest, prompt; each list's least
    // size feeds its count check.
    file.serialize_list(heroes, hero_count, max_heroes, min_stored_hero);
    file.serialize_list(characters, character_count, max_characters, min_stored_character);
    file.serialize_list(emotions, emotion_count, max_emotions, min_stored_emotion);
    serialize_pool(file, outfits, outfit_count, min_stored_outfit);
    serialize_pool(file, hero_outfits, hero_outfit_count, min_stored_hero_outfit);
    quest.serialize(file);
    prompt.serialize(file);
    // the atlas the cache carries is checked as the XML's is (under the cache's scope), against
    // the animations of the lists after it. Only lines: a cache the file stops inside is not
    // used (the world reads world.xml instead), so no frame it names goes unchecked into play
    if (has_graphics && file.is_reading() && sprites.get_count() > 0)
        check_frames(kxDataScope::current_file(), 0, 0, true);
}

// ---- look-ups ----

const kxNpcData& kxCharactersData::get_character(int id) const {
    // Falls back to the first record when no id matches, including the default record clear leaves
    // when the list is empty.
    for (int i = 0; i < character_count; ++i)
        if (characters[i].get_id() == id) return characters[i];
    return characters[0];
}

const kxHeroData& kxCharactersData::get_hero(int id) const {
    for (int i = 0; i < hero_count; ++i)
        if (heroes[i].get_id() == id) return heroes[i];
    return heroes[0];
}

// has_emotion lets callers tell a miss apart, since get_emotion returns the first slot instead.
bool kxCharactersData::has_emotion(int id) const {
    for (int i = 0; i < emotion_count; ++i)
        if (emotions[i].get_id() == id) return true;
    return false;
}

// This has the same first-slot fallback as get_character.
const kxEmotionData& kxCharactersData::get_emotion(int id) const {
    for (int i = 0; i < emotion_count; ++i)
        if (emotions[i].get_id() == id) return emotions[i];
    return emotions[0];
}

const kxOutfitData* kxCharactersData::find_outfit(int id) const {
    for (int i = 0; i < outfit_count; ++i)
        if (outfits[i]->get_id() == id) return outfits[i].get();
    // Plain outfits are searched before hero outfits, so a shared id resolves to the plain one.
    return find_hero_outfit(id);
}

const kxHeroOutfitData* kxCharactersData::find_hero_outfit(int id) const {
    for (int i = 0; i < hero_outfit_count; ++i)
        if (hero_outfits[i]->get_id() == id) return hero_outfits[i].get();
    return nullptr;
}
