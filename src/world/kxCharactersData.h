// The records of every character of the game: the character records that placements refer to,
// the hero records, the outfits that dress them, the emotion bubbles with the quest marker and
// the activation prompt, and the texture and atlas all their frames come from. Read from the
// files that world.xml's "characters" element names, or from its section of the cache.
//
// Outfit records are large: each is made when the list first reaches it, on the heap, so that
// the pools cost only what is loaded and records never move once handed out.
#pragma once

#include <memory>

#include "collision/kxCollisionBodyStats.h"
#include "foundation/kxColor.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxIdName.h"
#include "foundation/kxString.h"
#include "render/kxAnimationData.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxTexture.h"
#include "world/kxHeroMotion.h"
#include "world/kxSoundEmitter.h"

class kxBinaryFile;
class kxXmlNode;

// One layer of a character's look: the outfit with that id drawn in that layer (0..3).
class kxOutfitSlot {
public:
    int slot = 0;
    int id = 0;

    void serialize(kxBinaryFile& file);
};

class kxNpcData {
public:
    static const int max_outfits = 4;

    kxIdName id_name;
    kxFixed speed;
    kxFixedVector3 talk_bounds;
    kxCollisionBodyStats body;
    kxCollisionShadowShape shadows[2];
    kxFixedVector2 sprite_offset;
    kxSoundEmitterData walk_step;
    kxOutfitSlot outfits[max_outfits];
    int outfit_count = 0;

    int get_id() const { return id_name.id; }
    // The element in full; the body always takes the characters' collision type and flags. Both
    // readers hold every number of the record within what play can compute with (kxWorldLimits)
    // as they read it: one line naming the record ("npc <id>"), the field and the value, and the
    // nearest bound, for each outside.
    void load_xml(const kxXmlNode& node);
    // Everything of the template (its numbers already held), then the element's id and name, then
    // its outfits appended.
    void load_xml(const kxXmlNode& node, const kxNpcData& from);
    void serialize(kxBinaryFile& file);

protected:
    // The element's "outfit" children after the pairs held, while there is room.
    void read_outfits(const kxXmlNode& node);
    // The readers of the character's part of a record of that kind ("npc", "hero"); the record's
    // name for its lines, once its id is read.
    kxDataRange read_character(const kxXmlNode& node, const char* kind);
    kxDataRange serialize_character(kxBinaryFile& file, const char* kind);
};

// A hero's picture in menus.
class kxCharacterIconData {
public:
    kxString name;
    kxColor text_color;
    kxFixed scale;
    kxString main_sprite;
    kxAnimationData animation;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxHeroData : public kxNpcData {
public:
    kxHeroMotionStats motion;
    kxCharacterIconData menu_icon;
    kxSoundEmitterData run_step;
    kxSoundEmitterData jump;

    // As a character's ("hero <id>"), then the motion's and the sounds' numbers.
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

// An emotion bubble: a begin animation (when it has one), then the main animation for main
// time frames (0: until stopped).
class kxEmotionData {
public:
    kxIdName id_name;
    kxAnimationData begin_animation;
    kxAnimationData main_animation;
    int main_time = 0;
    bool has_begin = false;

    int get_id() const { return id_name.id; }
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

typedef kxDataListDynamic<kxAnimationEightWayData, 4> kxCustomAnimationList;

class kxOutfitData {
public:
    kxIdName id_name;
    kxAnimationEightWayData idle_animation;
    kxAnimationEightWayData walk_animation;
    kxCustomAnimationList custom_animations;

    int get_id() const { return id_name.id; }
    void load_xml(const kxXmlNode& node);
    // The template's id, name, idle, walk and custom animations; then the element's id and
    // name; the new name put in front of every idle and walk frame; the element's custom
    // animations appended.
    void load_xml(const kxXmlNode& node, const kxOutfitData& from);
    void serialize(kxBinaryFile& file);
    // The custom animation whose header carries that id; null when none does.
    const kxAnimationEightWayData* find_custom_animation(int id) const;

protected:
    void append_custom_animations(const kxXmlNode& node);
};

class kxHeroOutfitData : public kxOutfitData {
public:
    kxAnimationEightWayData jump_animation;
    kxAnimationEightWayData fall_animation;
    kxAnimationEightWayData dash_animation;
    kxAnimationEightWayData run_animation;

    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);
};

class kxCharactersData {
public:
    static const int max_heroes = 4;
    static const int max_characters = 128;
    static const int max_emotions = 32;
    static const int max_outfits = 256;
    static const int max_hero_outfits = 16;
    static const int quest_id = 99999;
    static const int prompt_id = 999999;

    kxCharactersData();
    ~kxCharactersData();
    kxCharactersData(const kxCharactersData&) = delete;
    kxCharactersData& operator=(const kxCharactersData&) = delete;
    // As a new record: no graphics, no records, the quest marker and prompt unread.
    void clear();

    // The "characters" element of world.xml: graphics, outfit files, character files, the
    // emotion file. Files are paths below the data root; one that cannot be read is skipped.
    void load_xml(const kxXmlNode& node);
    void load_outfit_file(const char* path);
    void load_character_file(const char* path);
    void load_emotion_file(const char* path);
    // The same readers on a file's root element already parsed; path names it in the lines. A
    // list that is full ends its reading with one line; a record whose id is below 0, and an
    // outfit slot that is no layer (0 to 3), are left out with one line, and a template that
    // names no record costs one line and takes the fallback.
    void read_outfits(const kxXmlNode& root, const char* path);
    void read_characters(const kxXmlNode& root, const char* path);
    void read_emotions(const kxXmlNode& root, const char* path);
    void serialize(kxBinaryFile& file);

    // By id, in list order; the first record of the list when none matches.
    const kxNpcData& get_character(int id) const;
    const kxHeroData& get_hero(int id) const;
    const kxEmotionData& get_emotion(int id) const;
    // The outfits, then the hero outfits; null when none matches.
    const kxOutfitData* find_outfit(int id) const;
    const kxHeroOutfitData* find_hero_outfit(int id) const;
    const kxEmotionData& get_quest_marker() const { return quest; }
    const kxEmotionData& get_prompt() const { return prompt; }

    int get_hero_count() const { return hero_count; }
    int get_character_count() const { return character_count; }
    int get_emotion_count() const { return emotion_count; }
    bool has_emotion(int id) const;
    int get_outfit_count() const { return outfit_count; }
    int get_hero_outfit_count() const { return hero_outfit_count; }
    const kxHeroData& get_hero_at(int i) const { return heroes[i]; }
    const kxNpcData& get_character_at(int i) const { return characters[i]; }
    const kxEmotionData& get_emotion_at(int i) const { return emotions[i]; }
    const kxOutfitData& get_outfit_at(int i) const { return *outfits[i]; }
    const kxHeroOutfitData& get_hero_outfit_at(int i) const { return *hero_outfits[i]; }

    kxTexture& get_texture() { return texture; }
    kxSpriteDataContainer& get_sprites() { return sprites; }
    const kxSpriteDataContainer& get_sprites() const { return sprites; }

private:
    // The frame names of the outfits and hero outfits from those places on (and, with
    // with_emotions, of the emotions, the quest marker and the prompt) looked up in the atlas once:
    // one line for each name it lacks, under a scope of the file they came from.
    void check_frames(const char* path, int first_outfit, int first_hero_outfit, bool with_emotions);

    kxTexture texture;
    kxSpriteDataContainer sprites;
    kxHeroData heroes[max_heroes];
    int hero_count = 0;
    kxNpcData characters[max_characters];
    int character_count = 0;
    kxEmotionData quest;
    kxEmotionData prompt;
    kxEmotionData emotions[max_emotions];
    int emotion_count = 0;
    std::unique_ptr<kxOutfitData> outfits[max_outfits];
    int outfit_count = 0;
    std::unique_ptr<kxHeroOutfitData> hero_outfits[max_hero_outfits];
    int hero_outfit_count = 0;
};
