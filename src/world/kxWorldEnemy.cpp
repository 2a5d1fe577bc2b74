/*
 * Stores the enemy record, takes its positive health as the maximum, then resets health.
 */
#include "world/kxWorldEnemy.h"

void kxWorldEnemy::set_data(const kxEnemyData* record) {
    data = record;
    if (record && record->health > kxFixed::zero) max_health = record->health;
    reset_health();
}
