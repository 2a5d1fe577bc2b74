// The four heroes of the game, each with a flag telling whether it takes part. The running
// world hands them their input and moves them from room to room; heroes are built anew in
// every room they enter.
#pragma once

#include "foundation/kxIntVector3.h"
#include "world/kxWorldHero.h"

class kxInputState;
class kxWorldPortal;
class kxWorldRoom;

class kxWorldHeroPack {
public:
    static const int hero_count = 4;

    kxWorldHeroPack();

    // Hero n takes a fresh hero placement for the record id; it is built when it enters a room.
    void enable_hero(int n, int sub);
    void disable_hero(int n);
    void remove_all();
    // Every enabled hero n takes record n of the four.
    void set_input(kxInputState* inputs);
    void reset_actions();
    // The first enabled hero at or after the position; the position moves past it (4 and null
    // when none is left).
    kxWorldHero* next_hero(int& position);
    // Every enabled hero enters the room at the tile's world point (bottom centre), facing 1.
    // The heroes must be out of every room.
    void place_at_tile(kxWorldRoom* room, const kxIntVector3& tile);
    // Every enabled hero leaves its room and enters the room at the world point of the
    // collision world's tile cube at that cell (top centre), facing down.
    void place_at(kxWorldRoom* room, const kxIntVector3& cell);
    // The enabled heroes leave their rooms and enter the room that holds the arrival portal, in
    // a row away from it (the first hero's cube gives the spacing), facing away from it.
    void enter_portal(kxWorldRoom* room, const kxWorldPortal& arrival);
    // The heroes, out of every room, enter at the portal's arrival points (a loaded game's
    // portal); without a portal, one line and the database's start tile.
    void place_at_spawn(kxWorldRoom* room, const kxWorldPortal* portal);
    // The first enabled hero, in slot order, whose input has start (overlay) or back (menu)
    // pressed this frame.
    kxWorldHero* get_hero_requesting_overlay();
    kxWorldHero* get_hero_requesting_menu();

    // The camera's point: one hero's own, or the centre of the box (2-D) or the bottom centre of
    // the cube (3-D) spanning all enabled heroes; zero with one line when none is enabled.
    kxFixedVector2 get_camera_position(int pixel_snap) const;
    kxFixedVector3 get_camera_position() const;

    kxWorldHero& get_hero(int n) { return heroes[n]; }
    bool is_enabled(int n) const { return n >= 0 && n < hero_count && enabled[n] != 0; }

private:
    static bool is_slot(int n) { return n >= 0 && n < hero_count; }
    void leave_room(kxWorldHero& hero);
    // The first enabled hero's cube size (from its record while it has no body).
    kxFixedVector2 get_arrival_size(kxWorldRoom& room) const;

    kxWorldHero heroes[hero_count];
    unsigned char enabled[hero_count] = {0, 0, 0, 0};
};
