// Entry of the side-scroller data fuzz target, shared with the test that replays its corpus.
// The first byte picks what is read (mod 3):
// - 0: the rest as an object file's text, its root handed to the definition's dispatch;
// - 1: the rest as a room map's text, read into a room data, which is then written and read back;
// - 2: the rest as a cache holding a room data and one record of every kind (media left out).
// What a cache gives is written, read back and written again: the two writes must be equal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kxFuzzEntries.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"
#include "world/kxTiledMap.h"

namespace kxfuzz {

struct SidescrollRecords {
    kxSidescrollRoomData room;
    kxSidescrollHeroData hero;
    kxSidescrollWalkerData walker;
    kxSidescrollKnightData knight;
    kxSidescrollThrowerData thrower;
    kxSidescrollMageData mage;
    kxSidescrollFlierData flier;
    kxSidescrollBreakableData breakable;
    kxSidescrollCollectableData collectable;
    kxSidescrollRescueeData rescuee;
    kxSidescrollMerchantData merchant;
    kxSidescrollMovingPlatformData platform;
    kxSidescrollArea area;
    kxSidescrollParticleData particle;
    kxSidescrollHudData hud;
    kxScoreCountData score;

    void serialize(kxBinaryFile& file) {
        room.serialize(file);
        hero.serialize(file);
        walker.serialize(file);
        knight.serialize(file);
        thrower.serialize(file);
        mage.serialize(file);
        flier.serialize(file);
        breakable.serialize(file);
        collectable.serialize(file);
        rescuee.serialize(file);
        merchant.serialize(file);
        platform.serialize(file);
        area.serialize(file);
        particle.serialize(file);
        hud.serialize(file);
        score.serialize(file);
    }
    void check_bounds() const {
        check(room.parallax.layer_count >= 0 && room.parallax.layer_count <= kxParallaxData::max_layers, "parallax layers");
        for (int i = 0; i < room.paths.get_count(); ++i)
            check(room.paths[i].count >= 0 && room.paths[i].count <= kxSidescrollPath::max_points, "path points");
        check(thrower.projectile_count >= 0 && thrower.projectile_count <= kxSidescrollThrowerData::max_projectiles,
              "projectiles");
        check(mage.summon.enemy_count >= 0 && mage.summon.enemy_count <= kxSidescrollSummonData::max_enemies, "summons");
        check(platform.animation_count >= 0 && platform.animation_count <= kxSidescrollMovingPlatformData::max_animations,
              "platform animations");
        check(area.room_count >= 0 && area.room_count <= kxSidescrollArea::max_rooms, "area rooms");
        check(score.time.frequency >= 1 && score.weapon.frequency >= 1 && score.heart.frequency >= 1, "frequency");
        check(score.category_delay >= 0, "category delay");
    }
};

inline std::string write_sidescroll_records(SidescrollRecords& r) {
    kxBinaryFileMemory f;
    f.open_write("sidescroll.bin");
    r.serialize(f);
    f.close();
    return f.get_written();
}

// Writes the records, reads them into fresh ones and writes those: the same bytes.
inline void check_sidescroll_round_trip(SidescrollRecords& r) {
    const std::string first = write_sidescroll_records(r);
    kxBinaryFileMemory again;
    again.set_source(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    again.open_read("sidescroll.bin");
    // reused: a read that succeeds sets every stored field and empties every list first
    static SidescrollRecords* back = new SidescrollRecords();
    back->serialize(again);
    check(again.is_reading() && !again.has_error(), "written records do not read back");
    again.close();
    check(write_sidescroll_records(*back) == first, "records read back write other bytes");
}

inline void empty_lists(kxSidescrollData& d) {
    d.heroes.count = d.walkers.count = d.knights.count = d.throwers.count = d.mages.count = d.fliers.count = 0;
    d.breakables.count = d.collectables.count = d.rescuees.count = d.merchants.count = d.moving_platforms.count = 0;
    d.areas.count = 0;
}

inline int sidescroll_entry(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int mode = data[0] % 3;
    const char* text = reinterpret_cast<const char*>(data + 1);
    if (mode == 0) {
        kxXmlDocument::set_parse_error_handler(throw_parse_error);
        kxXmlDocument doc;
        if (!parse(doc, text, size - 1)) return 0;
        // the definition is large: one is kept and its lists emptied for every input
        static kxSidescrollData* definition = new kxSidescrollData();
        empty_lists(*definition);
        definition->load_object_root(doc.get_root());
        check(definition->walkers.count <= 16 && definition->collectables.count <= 64 && definition->areas.count <= 16,
              "list counts");
        definition->get_first_area();
        return 0;
    }
    std::unique_ptr<SidescrollRecords> r(new SidescrollRecords());
    if (mode == 1) {
        kxXmlDocument::set_parse_error_handler(throw_parse_error);
        std::unique_ptr<kxTiledMap> map(new kxTiledMap());
        try {
            map->load_text(text, size - 1, "no-such-fuzz-folder/room.tmx");
        } catch (const ParseError&) {
            return 0;
        }
        r->room.load_tiled(*map);
    } else {
        kxBinaryFileMemory in;
        in.set_source(data + 1, size - 1);
        in.open_read("sidescroll.bin");
        r->serialize(in);
        in.close();
    }
    r->check_bounds();
    check_sidescroll_round_trip(*r);
    return 0;
}

}  // namespace kxfuzz
