// One side-scroller room while it is played: its physics space, tiles, parallax and water, a
// fixed pool for every kind of object, the portals, the heroes in it and the pools of
// short-lived things. The game owns two and reuses them; nothing is allocated while one is
// played. Very large: keep it in the game or on the heap.
#pragma once

#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixedClampedBox.h"
#include "foundation/kxRandom.h"
#include "foundation/kxString.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/sidescroll/kxParallaxBackground.h"
#include "minigames/sidescroll/kxSidescrollBreakable.h"
#include "minigames/sidescroll/kxSidescrollCollectable.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "minigames/sidescroll/kxSidescrollFlier.h"
#include "minigames/sidescroll/kxSidescrollGroundEnemy.h"
#include "minigames/sidescroll/kxSidescrollMerchant.h"
#include "minigames/sidescroll/kxSidescrollMovingPlatform.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "minigames/sidescroll/kxSidescrollParticle.h"
#include "minigames/sidescroll/kxSidescrollProjectile.h"
#include "minigames/sidescroll/kxSidescrollRescuee.h"
#include "minigames/sidescroll/kxSidescrollTeleportEnemy.h"
#include "minigames/sidescroll/kxSidescrollThrower.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"
#include "minigames/sidescroll/kxSidescrollWater.h"
#include "minigames/sidescroll/kxTileCellGrid.h"

class kxBasicBatcher;
class kxHitEdge;
class kxSidescrollEventQueue;
class kxSidescrollGame;
class kxSidescrollHero;
class kxSimpleBatcher;

class kxSidescrollRoom : public kxSidescrollWaterHost {
public:
    static constexpr int MAX_SPAWN_POSITIONS = 2;
    static constexpr int MAX_PORTALS = 8;
    static constexpr int MAX_HEROES = 2;
    static constexpr int MAX_ENEMIES = 256;
    static constexpr int MAX_PROJECTILES = 128;
    static constexpr int MAX_PARTICLES = 128;
    static constexpr int MAX_DROPPED = 64;
    static constexpr int MAX_SUMMONED = 50;

    kxFixedClampedBox view;
    kxSidescrollRecordList<kxSidescrollSpawnPosition, MAX_SPAWN_POSITIONS> spawn_positions;
    kxSidescrollRecordList<kxSidescrollPortal, MAX_PORTALS> portals;
    kxSidescrollHero* heroes[MAX_HEROES] = {};
    int hero_count = 0;
    // Every enemy of the room in creation order; they are updated, drawn and reset through it.
    kxSidescrollObject* enemies[MAX_ENEMIES] = {};
    int enemy_count = 0;
    kxSidescrollRecordList<kxSidescrollBreakable, 64> breakables;
    int id = -1;
    int last_used = 0;
    kxHitSpace space;
    kxSidescrollGame* game = nullptr;
    // The game's definition, set with game.
    kxSidescrollData* data = nullptr;
    kxSidescrollEventQueue* events = nullptr;
    kxString name;
    kxString music;
    kxRandom random;
    kxDataListFixed<kxSidescrollProjectile, MAX_PROJECTILES> projectiles;
    kxSidescrollWater water;
    kxSidescrollRecordList<kxSidescrollRescuee, 8> rescuees;
    kxSidescrollRecordList<kxSidescrollMerchant, 8> merchants;
    // Walkers the mages call up; they are in enemies too while they last.
    kxDataListFixed<kxSidescrollWalker, MAX_SUMMONED> summoned_walkers;
    kxSidescrollRecordList<kxSidescrollCollectable, 64> collectables;
    kxDataListFixed<kxSidescrollCollectable, MAX_DROPPED> dropped_collectables;
    kxSidescrollRecordList<kxSidescrollWalker, 32> walkers;
    kxSidescrollRecordList<kxSidescrollKnight, 32> knights;
    kxSidescrollRecordList<kxSidescrollThrower, 32> throwers;
    kxSidescrollRecordList<kxSidescrollTeleportEnemy, 16> mages;
    kxSidescrollRecordList<kxSidescrollFlier, 32> fliers;
    kxSidescrollRecordList<kxSidescrollMovingPlatform, 32> moving_platforms;
    kxParallaxBackground parallax;
    kxTileCellGrid grid;
    kxDataListFixed<kxSidescrollParticle, MAX_PARTICLES> particles;

    kxSidescrollRoom();
    ~kxSidescrollRoom() override = default;
    kxSidescrollRoom(const kxSidescrollRoom&) = delete;
    kxSidescrollRoom& operator=(const kxSidescrollRoom&) = delete;

    // Every list and pool empty, heroes included, and the space cleared (all bodies free, ids
    // from 0); nothing is called on the objects.
    void clear();
    // Clears and builds from the room data. A map or tile size below 1 is refused with one
    // line (false, an empty room with id -1). Placements that would leave the space without a
    // body for the hero are left out, counted in one line.
    bool build(const kxSidescrollRoomData& room_data);
    // One object by the placement's type; null when nothing was created (full pool, a type
    // not built, no record or no body).
    kxSidescrollObject* add_object(const kxSidescrollPlacement& placement);
    void restart();
    void update();

    void draw_background(const kxFixedBox& view_box, kxBasicBatcher& batcher);
    void draw_objects(const kxFixedBox& view_box, int pixel_scale, kxBasicBatcher& batcher);
    void draw_debug(const kxFixedBox& view_box, kxSimpleBatcher& batcher);

    // Nothing when the pool is full or the space has no free body.
    kxSidescrollProjectile* spawn_projectile(bool hits_heroes, bool hits_enemies, const kxFixedVector2& point,
                                             int direction, kxSidescrollObject* owner,
                                             const kxSidescrollProjectileData& record);
    void spawn_particle(const kxSidescrollParticleData& particle, const kxFixedVector2& position,
                        const kxFixedVector2& velocity) override;
    void play_sound(const kxString& sound) override;
    void play_sound(const char* sound);
    // The collectable with its bottom-centre on point; nothing for an id without a record or
    // with the dropped pool full.
    kxSidescrollCollectable* drop_collectable(const kxFixedVector2& point, int collectable_id);

    // At most two, never the same twice.
    bool add_hero(kxSidescrollHero* hero);
    // Collect events and collections for what the hero's bounds overlap.
    void collect_collectables(kxSidescrollHero* hero);
    // A rescued event and the rescue for every rescuee that can be rescued and that the hero's
    // bounds overlap.
    void rescue_rescuees(kxSidescrollHero* hero);
    // A merchant event and the meeting for every merchant not met yet that the hero overlaps.
    void meet_merchants(kxSidescrollHero* hero);
    // A walker from a placement of type "walker", in enemies while the list has room; null when
    // the pool is full or it got no record or body.
    kxSidescrollWalker* summon_walker(const kxSidescrollPlacement& placement);
    // The nearest active hero in reach of the body's box (range in pixels); of equal distances
    // the earlier hero. same_support: one standing on the body's chain of edges; vertical
    // overlap: one overlapping the box in x must meet it in y; line of sight: no edge between.
    kxSidescrollHero* find_nearest_hero(const kxHitBody* from, bool same_support, bool line_of_sight,
                                        bool vertical_overlap, kxFixed range);
    // The same from any box, its support edge and a range per axis.
    kxSidescrollHero* find_nearest_hero(const kxFixedBox& own, const kxHitEdge* support, bool same_support,
                                        bool line_of_sight, bool vertical_overlap, const kxFixedVector2& range);
    kxFixedVector2 get_hero_centre() const;
    bool is_in_range(const kxFixedVector2& point, kxFixed range_in_tiles) const;
    kxFixedBox get_bounds() const { return grid.get_play_area(); }
    kxSidescrollData* get_data() const { return data; }
    kxHitSpace& get_space() { return space; }
    kxSidescrollEventQueue* get_events() const { return events; }
    kxSpriteDataContainer& get_sprites() { return data->sprites; }

private:
    // Bodies a build keeps free for the hero; 0 outside a build.
    int kept_bodies = 0;
    // Placements a build left out for want of a body.
    int left_out = 0;

    // Out of enemies, the later entries moving up one place.
    void remove_enemy(const kxSidescrollObject* enemy);
    // Summoned walkers waiting to respawn with a hero within 20 tiles go back to their pool.
    void release_summoned_near_heroes();

    template <class T, int N>
    kxSidescrollObject* place_in(kxSidescrollRecordList<T, N>& pool, const kxSidescrollPlacement& placement,
                                 bool enemy);
};
