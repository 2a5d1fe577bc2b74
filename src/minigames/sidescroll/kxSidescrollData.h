// The side-scroller's whole definition: the shared minigame definition, the records of every
// object kind, the areas with their rooms, the water's splash, the logical view, the HUD and the
// stage-clear score table. Read from the minigame file and the object files it names, or from
// Bin/minigame0.bin. Very large: keep it on the heap.
#pragma once

#include "foundation/kxFixedVector2.h"
#include "foundation/kxString.h"
#include "minigames/layer/kxMinigameData.h"
#include "minigames/sidescroll/kxScoreTally.h"
#include "minigames/sidescroll/kxSidescrollArea.h"
#include "minigames/sidescroll/kxSidescrollHud.h"
#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxSidescrollSharedData.h"

class kxBinaryFile;
class kxXmlNode;

// A fixed list of records in reading order.
template <class T, int N>
struct kxSidescrollRecordList {
    static const int capacity = N;
    T items[N];
    int count = 0;

    T* add() { return count < N ? &items[count++] : nullptr; }
    T* find(int id) {
        for (int i = 0; i < count; ++i)
            if (items[i].id == id) return &items[i];
        return nullptr;
    }
    T& operator[](int i) { return items[i]; }
    const T& operator[](int i) const { return items[i]; }
};

class kxSidescrollData : public kxMinigameData {
public:
    kxSidescrollRecordList<kxSidescrollHeroData, 4> heroes;
    kxSidescrollRecordList<kxSidescrollWalkerData, 16> walkers;
    kxSidescrollRecordList<kxSidescrollKnightData, 16> knights;
    kxSidescrollRecordList<kxSidescrollThrowerData, 16> throwers;
    kxSidescrollRecordList<kxSidescrollMageData, 16> mages;
    kxSidescrollRecordList<kxSidescrollFlierData, 16> fliers;
    kxSidescrollRecordList<kxSidescrollBreakableData, 16> breakables;
    kxSidescrollRecordList<kxSidescrollCollectableData, 64> collectables;
    kxSidescrollRecordList<kxSidescrollRescueeData, 16> rescuees;
    kxSidescrollRecordList<kxSidescrollMerchantData, 8> merchants;
    kxSidescrollRecordList<kxSidescrollMovingPlatformData, 8> moving_platforms;
    kxSidescrollParticleData water_particle;
    kxString splash_sound;
    kxFixedVector2 logic_view;
    kxSidescrollHudData hud;
    kxScoreCountData score_count;
    kxSidescrollRecordList<kxSidescrollArea, 16> areas;

    kxSidescrollData() = default;
    ~kxSidescrollData() override = default;

    // The base, then logic_view, water, the object files of "datas", hud and score_count.
    void load_xml(const kxXmlNode& root);
    // Reads one object file and appends its records.
    void load_objects(const char* path);
    // An object file's root: each child's name picks its list; full lists and other names skip.
    void load_object_root(const kxXmlNode& root);
    // The base; heroes, walkers, knights, throwers, mages, fliers, breakables, collectables,
    // rescuees, merchants, moving platforms, areas; water particle, score count, splash sound,
    // logic view, HUD.
    void serialize(kxBinaryFile& file);
    // Every area's room caches, each room id once; false when any room failed.
    bool build_room_caches() const;

    kxSidescrollHeroData* find_hero(int key) { return heroes.find(key); }
    kxSidescrollWalkerData* find_walker(int key) { return walkers.find(key); }
    kxSidescrollKnightData* find_knight(int key) { return knights.find(key); }
    // Prints the record count and every id it visits.
    kxSidescrollThrowerData* find_thrower(int key);
    kxSidescrollMageData* find_mage(int key) { return mages.find(key); }
    kxSidescrollFlierData* find_flier(int key) { return fliers.find(key); }
    kxSidescrollBreakableData* find_breakable(int key) { return breakables.find(key); }
    kxSidescrollCollectableData* find_collectable(int key) { return collectables.find(key); }
    kxSidescrollRescueeData* find_rescuee(int key) { return rescuees.find(key); }
    kxSidescrollMerchantData* find_merchant(int key) { return merchants.find(key); }
    kxSidescrollMovingPlatformData* find_moving_platform(int key) { return moving_platforms.find(key); }
    kxSidescrollArea* find_area(int key) { return areas.find(key); }
    // The first area in list order that no area names as its next; null when there is none.
    kxSidescrollArea* get_first_area();
};
