// Base of the side-scroller's enemies: a hit box that follows the body, touch damage, the
// respawn cycle driven by the spawn range, loot, the search for a hero to act on, drawing and
// the score. Each kind keeps its own state table; states 8 and 9 are everyone's.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"
#include "minigames/sidescroll/kxSidescrollObject.h"
#include "render/kxSprite.h"

class kxSidescrollEnemyData;
class kxSidescrollHero;

class kxSidescrollEnemy : public kxSidescrollObject {
public:
    static constexpr int STATE_WAIT_RESPAWN = 8;
    static constexpr int STATE_WAIT_AWAY = 9;

    int state = 0;
    int state_frame = 0;
    const kxSidescrollEnemyData* enemy_data = nullptr;
    kxSprite sprite;  // flipped = facing left

    void release() override;
    int get_score() const override;
    // Not while waiting to respawn: the sprite's foot on the body's bottom-centre.
    void draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) override;
    // The hit box in green.
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) override;

    int get_state() const { return state; }
    bool is_waiting() const { return state == STATE_WAIT_RESPAWN || state == STATE_WAIT_AWAY; }
    // A body with the record's stats and a hit box of its size; false when the space is full.
    bool spawn_body(const kxSidescrollEnemyData* record);
    // Centred on the body's centre plus the hit offset, its x mirrored when facing left.
    void update_hit_box();
    // Damage (or stone) for every hero that can be hit and overlaps the hit box.
    void touch_heroes();
    void wait_respawn();
    void wait_away();
    void drop_loot();
    // The nearest hero within range tiles of the hit box's centre that passes the tests
    // asked for; of equal distances the earlier; null when none.
    kxSidescrollHero* find_hero(bool same_ground, bool line_of_sight, bool vertical_overlap, kxFixed range) const;
    kxSidescrollHero* any_hero_within(kxFixed range) const { return find_hero(false, false, false, range); }

protected:
    void set_state(int next) {
        state = next;
        state_frame = 0;
    }
    // The placement's record was not found: one line naming the class.
    void report_missing(const char* class_name) const;
    // State 9 once the body's centre has left the spawn range; true then.
    bool leave_out_of_range();
    kxFixedVector2 get_feet() const;
    kxFixedVector2 get_hit_centre() const { return bounds.get_anchor_point(4); }
};
