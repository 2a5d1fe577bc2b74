// The sample pond room (room 3) loaded from Data through its area, stepped by the room's own
// update and drawn through the room's draw and the world renderer. Used by the water's GL test
// and its Xvfb benchmark; needs a loaded engine (programs, batcher definitions, a GL context for
// the textures).
#pragma once

#include <memory>
#include <string>

#include "foundation/kxFixedBox.h"
#include "foundation/kxRect.h"
#include "game/kxWorldRenderer.h"
#include "../support/kxRecordingWorld.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldRoom.h"

namespace kxscene {

struct Pond {
    static const int W = 640;
    static const int H = 360;

    std::unique_ptr<kxWorldDatabase> database = std::make_unique<kxWorldDatabase>();
    kxRecordingWorld world{database.get()};
    std::unique_ptr<kxWorldArea> area = std::make_unique<kxWorldArea>();
    std::unique_ptr<kxWorldRoom> room = std::make_unique<kxWorldRoom>();
    kxFixedBox camera = kxFixedBox(kxFixedVector2(-128, -12), kxFixedVector2(512, 348));

    // The database from root's Data (the folder control already pointing there), then room 3;
    // the renderer takes the water atlas. False when the pond is missing.
    bool load(kxWorldRenderer& renderer) {
        database->load_xml();
        if (!database->has_room(3)) return false;
        renderer.init(&database->get_water_texture(), kxVector2(W, H));
        room->set_world(&world);
        area->load_xml(&database->get_area_of_room(3));
        area->load_room(3, room.get());
        world.progress.set_time(1);
        return room->get_water_count() > 0;
    }
    // One update of the room: water clocks, sparkles, particles, objects.
    void step() {
        room->begin_draw(camera);
        room->update();
    }
    // The room's draw and the renderer's passes (the engine presents).
    void draw(kxWorldRenderer& renderer) {
        room->begin_draw(camera);
        room->draw(renderer, kxRect(0, 0, 1, 1));
        renderer.draw();
    }
    // The same room without its water.
    void drain() {
        for (int i = 0; i < room->get_water_count(); ++i) room->get_water(i).clear();
    }
};

}  // namespace kxscene
