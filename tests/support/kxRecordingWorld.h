// Test double of the world runner as a room sees it: hands out the database it was given and
// its own progress and event list, and counts what the code under test asked for.
//
//   kxRecordingWorld world(database.get());
//   room->set_world(&world);
//   ... load the room ...
//   EXPECT_GT(world.database_asks, 0);
#pragma once

#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "world/kxWorldRunnerLink.h"

class kxRecordingWorld : public kxWorldRunnerLink {
public:
    explicit kxRecordingWorld(kxWorldDatabase* db = nullptr) : database(db) {}

    kxWorldDatabase* database;
    kxGameProgress progress;
    kxWorldEventList events;
    int database_asks = 0;
    int progress_asks = 0;
    int event_asks = 0;

    kxWorldDatabase* get_database() override {
        ++database_asks;
        return database;
    }
    kxGameProgress* get_progress() override {
        ++progress_asks;
        return &progress;
    }
    kxWorldEventList* get_world_events() override {
        ++event_asks;
        return &events;
    }
};
