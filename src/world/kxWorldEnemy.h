// An enemy in a room: a world object with a combat side, following its enemy record. Nothing
// creates one yet; the kind that completes it gives the anchor point (left open here) and its
// combat cube, and lists itself among the room's combat targets so that attacks meet it.
//
//   struct Slime : kxWorldEnemy { ... get_anchor_point, get_combat_cube ... };
//   slime.set_data(&database_enemy);
//   room->get_objects().add_combat_target(&slime);
#pragma once

#include "world/kxWorldCombat.h"
#include "world/kxWorldObject.h"

class kxWorldEnemy : public kxWorldObject, public kxWorldCombatObject {
public:
    // The record's health becomes the maximum and the enemy is whole again; a record without
    // a health above 0 keeps the maximum it had.
    void set_data(const kxEnemyData* record);
    const kxEnemyData* get_data() const { return data; }

private:
    const kxEnemyData* data = nullptr;
};
