#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "support/kxWorldFixture.h"
#include "kxFloorEdge.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldDatabase.h"
#include "world/kxWorldDebugDrawer.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldObjectPool.h"
#include "world/kxWorldStaticObject.h"
#include "world/kxWorldRoom.h"

namespace {

// The sprite name a cell shows on a level ("" for none, "-" when the cell lacks the level).
std::string sprite_at(const kxWorldRoom& room, int x, int y, int level) {
    kxWorldTileContainer::SliceList l;
    room.get_tiles().get_slices_at(kxPair(x, y), l);
    if (level >= l.count) return "-";
    const kxWorldTileSlice* s = l.items[level];
    const kxSpriteData* sprite = s->get_row(y - s->get_first_row()).sprite;
    return sprite ? sprite->get_name() : "";
}

void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    kxtest::write_file(path, text);
}

std::string blocks_file(int w, int h, const std::string& extra = "") {
    std::string s = "<blocks tile_size=\"48\">";
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            s += "<block type=\"cube\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"0\"/>";
    return s + extra + "</blocks>";
}

// An inline tileset: tiles 0-2 name sprites a, b, c; tile 3 is a see-through cell of type 2
// shaped "corner"; tile 4 has a type and no shape.
const char tileset[] =
    "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"5\" columns=\"5\">"
    "<tile id=\"0\"><properties><property name=\"sprite\" value=\"a\"/></properties></tile>"
    "<tile id=\"1\"><properties><property name=\"sprite\" value=\"b\"/></properties></tile>"
    "<tile id=\"2\"><properties><property name=\"sprite\" value=\"c\"/></properties></tile>"
    "<tile id=\"3\"><properties><property name=\"type\" value=\"2\"/><property name=\"sub\" value=\"corner\"/>"
    "</properties></tile>"
    "<tile id=\"4\"><properties><property name=\"type\" value=\"5\"/></properties></tile>"
    "</tileset>";

std::string layer(const char* name, int w, int h, const std::vector<int>& gids) {
    std::string s = std::string("<layer name=\"") + name + "\" width=\"" + std::to_string(w) + "\" height=\"" +
                    std::to_string(h) + "\"><data>";
    for (int g : gids) s += "<tile gid=\"" + std::to_string(g) + "\"/>";
    return s + "</data></layer>";
}

std::string map_file(const std::string& properties, const std::string& body = "", int w = 4, int h = 3) {
    return "<map width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" tilewidth=\"48\" tileheight=\"48\"><properties>" + properties + "</properties>" + tileset + body +
           "</map>";
}

std::string prop(const char* name, const std::string& value) {
    return std::string("<property name=\"") + name + "\" value=\"" + value + "\"/>";
}

// A small area written into a temporary data root: atlas "t.xml" with sprites a, b, c, no
// texture image, no objects file, rooms 1 .. 9 in "r<id>/r<id>.tmx".
struct AreaFixture : kxtest::WorldFixture {
    std::unique_ptr<kxWorldAreaData> data{new kxWorldAreaData()};
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRoom> room = new_room();

    void SetUp() override {
        load_world(dir.path());  // no world.xml: the defaults, with the block shapes of tile size 48
        data->id_name.id = 3;
        data->id_name.name = "test";
        data->path = "Maps";
        data->diffuse = "t.png";
        data->sprite = "t.xml";
        data->objects_data = "objects.xml";
        for (int i = 1; i <= 9; ++i) {
            data->rooms[data->room_count].id_name.id = i;
            data->rooms[data->room_count].id_name.name = ("r" + std::to_string(i)).c_str();
            data->rooms[data->room_count].file = ("r" + std::to_string(i) + "/r" + std::to_string(i) + ".tmx").c_str();
            ++data->room_count;
        }
        write(dir.file("Maps/t.xml"),
              "<TextureAtlas imagePath=\"t.png\" width=\"256\" height=\"256\">"
              "<sprite n=\"a\" x=\"0\" y=\"0\" w=\"48\" h=\"48\"/><sprite n=\"b\" x=\"48\" y=\"0\" w=\"48\" h=\"48\"/>"
              "<sprite n=\"c\" x=\"96\" y=\"0\" w=\"48\" h=\"48\"/></TextureAtlas>");
        kxtest::capture_stdout([&] { area->load_xml(data.get()); });
    }
    // Writes room n's map (and a 4 x 3 floor beside it unless blocks is given), then loads it.
    std::string load(int n, const std::string& map, const std::string& blocks = blocks_file(4, 3)) {
        const std::string folder = dir.file("Maps/r" + std::to_string(n) + "/");
        write(folder + "r" + std::to_string(n) + ".tmx", map);
        if (!blocks.empty()) write(folder + "blocks.xml", blocks);
        room->clear();
        return kxtest::capture_stdout([&] { area->load_room(n, room.get()); });
    }
};

TEST_F(AreaFixture, MapPropertiesBecomeTheRoomsSettings) {
    const std::string blocks = prop("blocks", "blocks.xml");
    load(1, map_file(blocks + prop("up_border", "2") + prop("right_border", "1") + prop("bg_color", "0, 0, 0")));
    EXPECT_EQ(room->get_id(), 1);
    EXPECT_EQ(room->get_name(), "r1");
    EXPECT_EQ(room->up_border, kxFixed::from_int(96));
    EXPECT_EQ(room->right_border, kxFixed::from_int(-48));
    EXPECT_EQ(room->down_border, kxFixed());
    EXPECT_EQ(room->left_border, kxFixed());
    EXPECT_EQ(room->background, kxColor(0, 0, 0, 255));
    EXPECT_EQ(room->get_area(), area.get());
    const kxFixedBox tiles = room->get_tiles().get_bounds();
    EXPECT_EQ(room->get_bounds().top(), tiles.top() + kxFixed::from_int(96));
    EXPECT_EQ(room->get_bounds().right(), tiles.right() - kxFixed::from_int(48));
    EXPECT_EQ(room->get_bounds().left(), tiles.left());

    // a left and a right border narrow a 20-tile floor by a tile of 48 each side
    load(2, map_file(blocks + prop("left_border", "1") + prop("right_border", "1")), blocks_file(20, 1));
    const kxFixedBox collision = room->get_collision_bounds();
    EXPECT_EQ(collision.left(), kxFixed::from_int(48));
    EXPECT_EQ(collision.right(), kxFixed::from_int(912));
    EXPECT_EQ(room->background, kxColor(0, 0, 0, 255));  // no "bg_color": opaque black

    write(dir.file("Maps/r3/one.hpp"), "script first 4 {\n};\nscript enter 8 {\n};\n");
    write(dir.file("Maps/r3/five.hpp"), "script later 6 {\n};\n");
    struct Case {
        const char* enter;
        int id;
    } cases[] = {{"3", 3}, {"12  ", 12}, {"enter", 8}, {"later", 6}, {"nobody", -1}, {nullptr, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enter ? c.enter : "(absent)");
        room->enter_script = 99;
        load(3, map_file(blocks + prop("scripts5", "five.hpp") + prop("scripts", "one.hpp") +
                         (c.enter ? prop("enter_script", c.enter) : "")));
        EXPECT_EQ(room->enter_script, c.id);
        ASSERT_EQ(room->get_scripts().get_count(), 3);
        EXPECT_EQ(room->get_scripts()[0].name, "first");  // "scripts" before "scripts5"
        EXPECT_EQ(room->get_scripts()[2].name, "later");
    }
}

TEST_F(AreaFixture, LayersGiveSpritesAndSeeThroughGroups) {
    // a crate on cell (1, 1) gives that column a second level
    const std::string blocks = blocks_file(4, 3, "<block type=\"cube\" x=\"1\" y=\"1\" z=\"-1\"/>");
    std::vector<int> floor(12, 1), top(12, 0), third(12, 3), see(12, 0);
    floor[1 * 4 + 1] = 2;
    top[0 * 4 + 1] = 3;  // the crate's top shows on cell (1, 0)
    top[2 * 4 + 3] = 3;  // cell (3, 2) has no second level: ignored
    see[0] = see[1] = 4;   // two touching cells: one group
    see[3] = 4;            // apart: a second group
    see[11] = 5;           // a type without a shape
    load(1, map_file(prop("blocks", "blocks.xml"),
                     layer("layer_0", 4, 3, floor) + layer("layer_1", 4, 3, top) + layer("layer_3", 4, 3, third) +
                         layer("transparent_0", 4, 3, see)),
         blocks);
    EXPECT_EQ(room->get_tiles().get_grid_bounds().top_left, kxPair(0, 0));
    EXPECT_EQ(sprite_at(*room, 0, 0, 0), "a");
    EXPECT_EQ(sprite_at(*room, 1, 1, 0), "b");
    EXPECT_EQ(sprite_at(*room, 1, 0, 1), "c");
    EXPECT_EQ(sprite_at(*room, 3, 2, 1), "-");
    // layer_3 follows a gap: nothing reaches a third level
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_EQ(sprite_at(*room, x, y, 2), "-") << x << "," << y;

    kxWorldTileContainer::SliceList l;
    auto row_of = [&](int x, int y) {
        room->get_tiles().get_slices_at(kxPair(x, y), l);
        return l.items[0]->get_row(y - l.items[0]->get_first_row());
    };
    EXPECT_EQ(row_of(0, 0).shape_code, 4);
    EXPECT_EQ(row_of(0, 0).group, row_of(1, 0).group);
    EXPECT_NE(row_of(0, 0).group, row_of(3, 0).group);
    EXPECT_GE(row_of(3, 0).group, 0);
    EXPECT_EQ(row_of(3, 2).shape_code, 0);
    EXPECT_GE(row_of(3, 2).group, 0);
    EXPECT_EQ(row_of(2, 2).group, -1);
}

// Gids past the tileset's five tiles in a layer and in a tile object: one line per load names
// the map and the first such gid, and counts them; the covered cells still get their sprites.
TEST_F(AreaFixture, GidsThatNoTilesetCoversAreNamedOncePerMap) {
    std::vector<int> floor(12, 1);
    floor[2] = 9;
    floor[5] = 9;
    floor[7] = 6;
    const std::string map = map_file(prop("blocks", "blocks.xml"),
                                     layer("layer_0", 4, 3, floor) +
                                         "<objectgroup name=\"o\"><object id=\"3\" gid=\"40\" x=\"0\" y=\"48\"/></objectgroup>");
    const std::string line = "ERROR kxWorldArea: the map " + dir.file("Maps/r1/r1.tmx") +
                             " places gid 9, which no tileset covers (4 cells in all)\n";
    for (int load_count = 0; load_count < 2; ++load_count) {
        const std::string out = load(1, map);
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(out, line);
    }
    EXPECT_EQ(sprite_at(*room, 0, 0, 0), "a");
    EXPECT_EQ(sprite_at(*room, 2, 0, 0), "");
    // a map whose gids are all covered says nothing
    EXPECT_EQ(load(2, map_file(prop("blocks", "blocks.xml"), layer("layer_0", 4, 3, std::vector<int>(12, 5)))), "");
}

// A tile naming a sprite the area's atlas lacks leaves its cell undrawn: the atlas's stand-in
// is a 256 x 256 picture of the whole atlas that would lie over the cells around it. One line per
// load names the map, the first such sprite and the cells; the other cells keep their sprites.
TEST_F(AreaFixture, TileSpritesTheAtlasLacksAreNamedOncePerMapAndNotDrawn) {
    const std::string missing =
        "<tileset firstgid=\"6\" name=\"u\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"2\" columns=\"2\">"
        "<tile id=\"0\"><properties><property name=\"sprite\" value=\"zz\"/></properties></tile>"
        "<tile id=\"1\"><properties><property name=\"sprite\" value=\"yy\"/></properties></tile></tileset>";
    std::vector<int> floor(12, 1), top(12, 0);
    floor[1 * 4 + 1] = 6;
    floor[1 * 4 + 2] = 7;
    top[0 * 4 + 1] = 6;  // the crate's top, on level 1
    const std::string map = map_file(prop("blocks", "blocks.xml"),
                                     missing + layer("layer_0", 4, 3, floor) + layer("layer_1", 4, 3, top));
    const std::string blocks = blocks_file(4, 3, "<block type=\"cube\" x=\"1\" y=\"1\" z=\"-1\"/>");
    const std::string line = "ERROR kxWorldArea: the map " + dir.file("Maps/r1/r1.tmx") + " names sprite zz, which the atlas " +
                             dir.file("Maps/t.xml") + " lacks (3 cells in all)\n";
    for (int load_count = 0; load_count < 2; ++load_count) {
        EXPECT_EQ(load(1, map, blocks), line);
        EXPECT_EQ(sprite_at(*room, 1, 1, 0), "");
        EXPECT_EQ(sprite_at(*room, 2, 1, 0), "");
        EXPECT_EQ(sprite_at(*room, 1, 0, 1), "");
        EXPECT_EQ(sprite_at(*room, 0, 1, 0), "a");
        EXPECT_EQ(sprite_at(*room, 1, 0, 0), "a");
        EXPECT_EQ(sprite_at(*room, 3, 1, 0), "a");
    }
}

TEST_F(AreaFixture, BadMapsAndUnknownRooms) {
    // unknown id: one line, the room untouched
    room->clear();
    std::string out = kxtest::capture_stdout([&] { area->load_room(42, room.get()); });
    EXPECT_EQ(out, "ERROR kxWorldArea: load_room. Can't find room with id: 42\n");
    EXPECT_EQ(room->get_area(), nullptr);
    out = kxtest::capture_stdout([&] { EXPECT_FALSE(area->load_room_cache(42, room.get())); });
    EXPECT_EQ(out, "ERROR kxWorldArea: load_room. Can't find room with id: 42\n");

    const std::string expected = "ERROR kxWorldArea: the map " + dir.file("Maps/r1/r1.tmx") +
                                 " has no readable block file; the room stays empty\n";
    // no "blocks" property
    out = load(1, map_file(prop("bg_color", "1, 2, 3")));
    EXPECT_EQ(out, expected);
    EXPECT_EQ(room->get_id(), -1);
    EXPECT_EQ(room->get_collision_world().container.get_block_count(), 0);
    // a block file that is missing, then a folder
    out = load(1, map_file(prop("blocks", "missing.xml")), "");
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    EXPECT_EQ(room->get_id(), -1);
    std::filesystem::create_directories(dir.file("Maps/r1/folder.xml"));
    out = load(1, map_file(prop("blocks", "folder.xml")), "");
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    EXPECT_EQ(room->get_id(), -1);
}

TEST_F(AreaFixture, ShadowSprites) {
    EXPECT_EQ(area->get_shadow_sprite(0), nullptr);  // no pairs
    kxShadowData shadows[2];
    shadows[0].id = 4;
    shadows[0].sprite = "b";
    shadows[1].id = 9;
    shadows[1].sprite = "c";
    area->set_shadow_sprites(shadows, 2);
    EXPECT_STREQ(area->get_shadow_sprite(9)->get_name(), "c");
    EXPECT_STREQ(area->get_shadow_sprite(5)->get_name(), "b");  // unknown: the first pair's
}

TEST_F(AreaFixture, LoadingTheHeldRecordAgainReadsNothing) {
    std::filesystem::remove(dir.file("Maps/t.xml"));
    const std::string out = kxtest::capture_stdout([&] { area->load_xml(data.get()); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(area->get_sprites().get_count(), 3);
    EXPECT_EQ(area->get_id(), 3);
    EXPECT_TRUE(area->has_room(9));
    EXPECT_FALSE(area->has_room(10));
    area->unload();
    EXPECT_EQ(area->get_id(), -1);
    EXPECT_FALSE(area->has_room(9));
}

}  // namespace

namespace {

// What a test compares between a room loaded from its map and from its cache.
struct RoomFigures {
    int id, enter, lighting, blocks, walls, slices, scripts;
    std::string name;
    kxColor background;
    kxFixed borders[4];
    kxPair origin;
};

RoomFigures figures_of(kxWorldRoom& r) {
    RoomFigures f;
    f.id = r.get_id();
    f.enter = r.enter_script;
    f.lighting = r.lighting_pack;
    f.blocks = r.get_collision_world().container.get_block_count();
    f.walls = r.get_collision_world().container.get_wall_count();
    f.slices = r.get_tiles().get_slice_count();
    f.scripts = r.get_scripts().get_count();
    f.name = r.get_name().get_chars();
    f.background = r.background;
    f.borders[0] = r.left_border;
    f.borders[1] = r.up_border;
    f.borders[2] = r.right_border;
    f.borders[3] = r.down_border;
    f.origin = r.get_tiles().get_grid_bounds().top_left;
    return f;
}

void expect_figures(const RoomFigures& f, int id, const char* name, int blocks, int walls, int slices,
                    const kxColor& background, int scripts, int lighting) {
    EXPECT_EQ(f.id, id);
    EXPECT_EQ(f.name, name);
    EXPECT_EQ(f.blocks, blocks);
    EXPECT_EQ(f.walls, walls);
    EXPECT_EQ(f.slices, slices);
    EXPECT_EQ(f.background, background);
    EXPECT_EQ(f.enter, 1);
    EXPECT_EQ(f.lighting, lighting);
    EXPECT_EQ(f.scripts, scripts);
    // the map's first cell lies on the edge behind the floor, three rows above it; no borders:
    // the side walls stay in the room's bounds, so a narrow view still shows them
    EXPECT_EQ(f.origin, kxPair(-1, -3));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.borders[i], kxFixed()) << i;
}

void expect_street_sprites(const kxWorldRoom& r) {
    EXPECT_EQ(sprite_at(r, 5, 0, 0), "floor");
    EXPECT_EQ(sprite_at(r, 5, 0, 1), "crate_top");
    EXPECT_EQ(sprite_at(r, 5, 1, 0), "crate_front");
    EXPECT_EQ(sprite_at(r, 0, 0, 0), "floor");
    // the wall behind: its cap, its two rows of bricks and the arch to the pond; the side wall's
    // cap beside the floor, with the shop's door and sign two rows above the door's floor cells
    EXPECT_EQ(sprite_at(r, 0, -3, 0), "wall_top");
    EXPECT_EQ(sprite_at(r, 0, -2, 0), "wall_upper");
    EXPECT_EQ(sprite_at(r, 0, -1, 0), "wall_lower");
    EXPECT_EQ(sprite_at(r, 4, -2, 0), "gate_upper_left");
    EXPECT_EQ(sprite_at(r, 5, -1, 0), "gate_lower_right");
    EXPECT_EQ(sprite_at(r, -1, 0, 0), "wall_top");
    EXPECT_EQ(sprite_at(r, 10, 0, 0), "shop_door_sign");
    EXPECT_EQ(sprite_at(r, 10, 1, 0), "shop_door");
}

// The sample world loaded as the game loads it: database, then area, then rooms.
struct SampleWorld : kxtest::WorldFixture {
    void SetUp() override { load_world(kxtest::source_dir() + "/Data/"); }
};

TEST_F(SampleWorld, RoomsLoadFromTheirMapsAndAgainFromTheirCaches) {
    const kxWorldAreaData* town = &database->get_area_of_room(1);
    ASSERT_EQ(town->get_id(), 1);
    std::unique_ptr<kxWorldArea> area(new kxWorldArea());
    auto street = new_room();
    auto shop = new_room();
    std::string out = kxtest::capture_stdout([&] {
        area->load_xml(town);
        area->set_shadow_sprites(database->get_shadows(), database->get_shadow_count());
        area->load_room(1, street.get());
        area->load_room(2, shop.get());
    });
    EXPECT_EQ(out, "");
    EXPECT_STREQ(area->get_shadow_sprite(0)->get_name(), "shadow");
    EXPECT_EQ(area->get_objects().get_static(1)->id_name.name, "lamp");
    const RoomFigures street_xml = figures_of(*street);
    const RoomFigures shop_xml = figures_of(*shop);
    expect_figures(street_xml, 1, "street", 135, 4, 25, kxColor(24, 24, 32, 255), 5, 0);
    expect_street_sprites(*street);
    expect_figures(shop_xml, 2, "shop", 82, 4, 14, kxColor(16, 12, 8, 255), 3, 1);
    EXPECT_EQ(street->get_bounds(), kxFixedBox(kxFixedVector2(-48, -144), kxFixedVector2(528, 336)));
    EXPECT_EQ(shop->get_bounds(), kxFixedBox(kxFixedVector2(-48, -144), kxFixedVector2(336, 288)));
    EXPECT_EQ(sprite_at(*shop, 0, 0, 0), "shop_floor");
    EXPECT_EQ(sprite_at(*shop, 0, 4, 0), "shop_floor");
    kxtest::expect_floor_and_walls_drawn(*street, 10, 6);
    kxtest::expect_floor_and_walls_drawn(*shop, 6, 5);
    EXPECT_EQ(street->get_scripts()[0].name, "enter");
    EXPECT_EQ(street->get_collision_world().gravity, database->get_gravity());
    EXPECT_EQ(street->get_planner().get_steps_per_update(), 100);
    EXPECT_EQ(street->get_planner().get_agent_size(), kxFixedVector3(14, 14, 30));

    // the first drawing steps: the town's day colours at the time, the clear colour scaled by
    // them (the lamps out, whose glow would add to the colours at the view's centre)
    kxWorldObjectPoolBase* statics = street->get_objects().get_pool(PLACEMENT_STATIC);
    for (kxWorldObject* o = statics->get_first(); o; o = statics->get_next(o))
        static_cast<kxWorldStaticObject*>(o)->set_light_on(false);
    world.progress.set_time(3);
    const kxColor light = street->begin_draw(street->get_bounds());
    std::unique_ptr<kxWorldLighting> reference(new kxWorldLighting());
    reference->set_day_colors_from(database->get_lighting_pack(0), 3);
    EXPECT_EQ(light, reference->get_light_color());
    EXPECT_EQ(engine.clear_color, kxColor(24 * light.r / 255, 24 * light.g / 255, 32 * light.b / 255, light.a));

    // the caches go to a temporary data root
    folders.set_base_folder(dir.path().c_str());
    out = kxtest::capture_stdout([&] {
        EXPECT_TRUE(area->save_cache());
        EXPECT_TRUE(area->save_room_cache(street.get()));
        EXPECT_TRUE(area->save_room_cache(shop.get()));
    });
    EXPECT_EQ(out, "writing image: town.png size : (1024, 1204)\n");
    const std::string street_bin = kxtest::read_file(dir.file("Bin/room1.bin"));
    ASSERT_FALSE(street_bin.empty());

    std::unique_ptr<kxWorldArea> cached(new kxWorldArea());
    auto street2 = new_room();
    auto shop2 = new_room();
    out = kxtest::capture_stdout([&] {
        cached->load_cache(town);
        EXPECT_TRUE(cached->load_room_cache(1, street2.get()));
        EXPECT_TRUE(cached->load_room_cache(2, shop2.get()));
    });
    EXPECT_EQ(out, "reading image: town.png size : (1024, 1204)\n");
    // the area cache embeds the atlas and the image: compared by content
    EXPECT_EQ(cached->get_sprites().get_count(), area->get_sprites().get_count());
    EXPECT_EQ(cached->get_texture().get_size(), area->get_texture().get_size());
    EXPECT_EQ(cached->get_objects().static_count, area->get_objects().static_count);
    EXPECT_EQ(cached->get_objects().get_collectable(2)->collect_sound, "pick");

    expect_figures(figures_of(*street2), 1, "street", 135, 4, 25, kxColor(24, 24, 32, 255), 5, 0);
    expect_street_sprites(*street2);
    expect_figures(figures_of(*shop2), 2, "shop", 82, 4, 14, kxColor(16, 12, 8, 255), 3, 1);
    EXPECT_EQ(street2->get_area(), cached.get());
    EXPECT_EQ(street2->get_collision_world().gravity, database->get_gravity());
    // the cache holds the characters before the paths: the girl finds hers on her first step
    auto* girl = dynamic_cast<kxWorldNpc*>(street2->get_objects().get_object(14));
    ASSERT_NE(nullptr, girl);
    EXPECT_EQ("", kxtest::capture_stdout([&] { street2->update(); }));
    ASSERT_NE(nullptr, girl->get_path());
    EXPECT_EQ(16, girl->get_path()->get_id());

    // Written again from the cache-loaded room: the block pool walks newest first and a read
    // places the blocks in file order, so each pass reverses the blocks' records and nothing
    // else; two passes give the first file byte for byte.
    std::filesystem::remove(dir.file("Bin/room1.bin"));
    EXPECT_TRUE(cached->save_room_cache(street2.get()));
    const std::string second = kxtest::read_file(dir.file("Bin/room1.bin"));
    ASSERT_EQ(second.size(), street_bin.size());
    const size_t blocks_end = 4 + 4 + 6 + 4 + 4 + 135 * 16;  // id, name, tile size, count, records
    EXPECT_EQ(second.substr(blocks_end), street_bin.substr(blocks_end));
    EXPECT_EQ(second.substr(blocks_end - 16, 16), street_bin.substr(18 + 4, 16));  // last is first
    auto street3 = new_room();
    kxtest::capture_stdout([&] {
        EXPECT_TRUE(cached->load_room_cache(1, street3.get()));
        EXPECT_TRUE(cached->save_room_cache(street3.get()));
    });
    EXPECT_EQ(kxtest::read_file(dir.file("Bin/room1.bin")), street_bin);
}

// An area cache that cannot be read whole (missing, cut inside the kinds, the atlas or the
// image, or longer than its data) is not put into play half-read: the area's files are read
// instead, with a line naming the cache.
TEST_F(SampleWorld, AnAreaCacheNotReadWholeGivesWayToTheAreasFiles) {
    const kxWorldAreaData* town = &database->get_area_of_room(1);
    std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
    folders.set_base_folder(dir.file("Data/").c_str());
    std::unique_ptr<kxWorldArea> files(new kxWorldArea());
    kxtest::capture_stdout([&] {
        files->load_xml(town);
        ASSERT_TRUE(files->save_cache());
    });
    ASSERT_GT(files->get_sprites().get_count(), 0);
    ASSERT_GT(files->get_objects().static_count, 0);
    const std::string path = dir.file("Data/Bin/area1.bin");
    const std::string good = kxtest::read_file(path);
    ASSERT_GT(good.size(), 4096u);
    const struct {
        const char* what;
        std::string bytes;
        bool missing;
    } cases[] = {
        {"missing", "", true},
        {"cut inside the kinds", good.substr(0, 64), false},
        {"cut inside the image", good.substr(0, good.size() - 100), false},
        {"bytes after its data", good + "tail", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.missing)
            std::filesystem::remove(path);
        else
            ASSERT_TRUE(kxtest::write_file(path, c.bytes));
        std::unique_ptr<kxWorldArea> area(new kxWorldArea());
        const std::string out = kxtest::capture_stdout([&] { area->load_cache(town); });
        EXPECT_NE(out.find("ERROR kxWorldArea: can't read the area cache " + path + "; loading its files\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(area->get_sprites().get_count(), files->get_sprites().get_count());
        EXPECT_EQ(area->get_texture().get_size(), files->get_texture().get_size());
        EXPECT_EQ(area->get_objects().static_count, files->get_objects().static_count);
        EXPECT_EQ(area->get_objects().pushable_count, files->get_objects().pushable_count);
    }
}

}  // namespace

namespace {

int line_count(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

std::string int_bytes(int v) {
    std::string s(4, '\0');
    memcpy(&s[0], &v, 4);
    return s;
}

// A room takes its blocks from heap chunks as it fills, yet keeps the limit: the 16,193rd block
// of a map or of a room cache gets the pool's line and is left out, and a room filled to the limit
// again (a slot refilled) takes the chunks it made before.
TEST_F(AreaFixture, ARoomPastTheBlockLimitGetsItsLineFromTheMapAndTheCache) {
    const std::string full = "ERROR kxCollisionBlockContainer: Out of blocks!\n";
    // 64 columns x 253 rows fill the pool; one more cube in column 63
    std::string out = load(1, map_file(prop("blocks", "blocks.xml")),
                           blocks_file(64, 253, "<block type=\"cube\" x=\"63\" y=\"253\" z=\"0\"/>"));
    EXPECT_EQ(out, full);
    const auto& pool = room->get_collision_world().container.get_block_pool();
    EXPECT_EQ(pool.get_count(), kxCollisionBlockContainer::MAX_BLOCKS);
    const int chunks = pool.get_chunks_made();
    EXPECT_EQ(chunks, (kxCollisionBlockContainer::MAX_BLOCKS + kxCollisionBlockContainer::BLOCK_CHUNK - 1) /
                          kxCollisionBlockContainer::BLOCK_CHUNK);

    // the cache holds the 16,192; one more record behind them, as a cache past the limit would
    kxtest::capture_stdout([&] { ASSERT_TRUE(area->save_room_cache(room.get())); });
    const std::string good = kxtest::read_file(dir.file("Bin/room1.bin"));
    const size_t tile_size_at = good.find(int_bytes(48) + int_bytes(kxCollisionBlockContainer::MAX_BLOCKS));
    ASSERT_NE(tile_size_at, std::string::npos);
    const size_t count_at = tile_size_at + 4;
    const size_t records_end = count_at + 4 + 16 * static_cast<size_t>(kxCollisionBlockContainer::MAX_BLOCKS);
    ASSERT_LE(records_end, good.size());
    const std::string one_more = int_bytes(63) + int_bytes(253) + int_bytes(0) + good.substr(count_at + 4 + 12, 4);
    kxtest::write_file(dir.file("Bin/room1.bin"), good.substr(0, count_at) +
                                                      int_bytes(kxCollisionBlockContainer::MAX_BLOCKS + 1) +
                                                      good.substr(count_at + 4, records_end - count_at - 4) + one_more +
                                                      good.substr(records_end));
    room->clear();
    out = kxtest::capture_stdout([&] { EXPECT_TRUE(area->load_room_cache(1, room.get())); });
    EXPECT_EQ(out, full);
    EXPECT_EQ(pool.get_count(), kxCollisionBlockContainer::MAX_BLOCKS);
    EXPECT_EQ(pool.get_chunks_made(), chunks);
}

// The blocks' shapes are built for the world's tile size: a cache written for another one takes
// the shapes' size, so a block that lay within reach of a tiny size lies outside the world and
// no level of a slice overflows.
TEST_F(AreaFixture, ARoomCacheOfAnotherTileSizeTakesTheShapesSize) {
    load(1, map_file(prop("blocks", "blocks.xml")));
    bool ok = false;
    kxtest::capture_stdout([&] { ok = area->save_room_cache(room.get()); });
    ASSERT_TRUE(ok);
    std::string bytes = kxtest::read_file(dir.file("Bin/room1.bin"));
    // id, the name "r1", the tile size, the block count, then the first block's x, y, z, kind
    const size_t size_at = 4 + 4 + 2, first_at = size_at + 8;
    ASSERT_EQ(bytes.substr(size_at, 4), int_bytes(48));
    int x = 0, y = 0;
    memcpy(&x, &bytes[first_at], 4);
    memcpy(&y, &bytes[first_at + 4], 4);
    bytes.replace(size_at, 4, int_bytes(1));
    bytes.replace(first_at + 8, 4, int_bytes(1000000));
    kxtest::write_file(dir.file("Bin/room1.bin"), bytes);
    std::unique_ptr<kxWorldRoom> r(new kxWorldRoom());
    r->set_world(&world);
    const std::string out = kxtest::capture_stdout([&] { ok = area->load_room_cache(1, r.get()); });
    // the room's path grid, stored for every block, no longer matches: the cache is refused
    EXPECT_FALSE(ok);
    const std::string path = dir.file("Bin/room1.bin");
    EXPECT_EQ(out, "ERROR kxCollisionBlockContainer: " + path + " has tile size 1 but the block shapes are 48; using 48.\n" +
                       "ERROR kxCollisionBlockContainer: block (" + std::to_string(x) + ", " + std::to_string(y) +
                       ", 1000000) lies outside the world.\n" + "ERROR binary file: bad count 16777216 at byte 383 of " +
                       path + "\n");
    EXPECT_EQ(r->get_collision_world().container.get_tile_size(), 48);
}

TEST_F(AreaFixture, BrokenRoomAndAreaCaches) {
    load(1, map_file(prop("blocks", "blocks.xml") + prop("up_border", "2") + prop("enter_script", "7") +
                     prop("bg_color", "1, 2, 3")));
    kxtest::capture_stdout([&] { ASSERT_TRUE(area->save_room_cache(room.get())); });
    const std::string good = kxtest::read_file(dir.file("Bin/room1.bin"));
    // the last sections: five empty lists, borders, colour, enter script, lighting pack
    const size_t tail = 5 * 4 + 4 * 4 + 4 + 4 + 4;
    ASSERT_GT(good.size(), tail + 4);
    const size_t paths_at = good.size() - tail - 4;
    ASSERT_EQ(good.substr(paths_at, 4), int_bytes(0));

    // 200 paths: the first 96 kept, the rest read and dropped, the later sections in step
    std::string many = good.substr(0, paths_at) + int_bytes(200);
    for (int i = 0; i < 200; ++i) many += int_bytes(i) + int_bytes(0);
    many += good.substr(paths_at + 4);
    kxtest::write_file(dir.file("Bin/room1.bin"), many);
    std::unique_ptr<kxWorldRoom> r(new kxWorldRoom());
    r->set_world(&world);
    std::string out = kxtest::capture_stdout([&] { EXPECT_TRUE(area->load_room_cache(1, r.get())); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(r->get_path_count(), kxWorldRoom::max_paths);
    EXPECT_EQ(r->get_path_at(95).get_id(), 95);
    EXPECT_EQ(r->up_border, kxFixed::from_int(96));
    EXPECT_EQ(r->enter_script, 7);
    EXPECT_EQ(r->background, kxColor(1, 2, 3, 255));

    // cut short anywhere, or a count with no bytes behind it: false and one line
    std::string portals = good.substr(0, paths_at + 4) + int_bytes(3);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"inside the name", good.substr(0, 6)},
        {"inside the blocks", good.substr(0, 40)},
        {"inside the scripts", good.substr(0, paths_at - 10)},
        {"inside the lists", good.substr(0, paths_at + 6)},
        {"inside the colour", good.substr(0, good.size() - 10)},
        {"three portals and nothing after", portals},
        {"bytes after the end", good + "tail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kxtest::write_file(dir.file("Bin/room1.bin"), c.bytes);
        r->clear();
        out = kxtest::capture_stdout([&] { EXPECT_FALSE(area->load_room_cache(1, r.get())); });
        EXPECT_EQ(line_count(out), 1) << out;
    }
    EXPECT_EQ(out, "ERROR binary file: " + dir.file("Bin/room1.bin") + " has 4 bytes after the end of its data\n");

    // an area cache whose first count is negative: its line, then the area's files in its
    // place (this fixture's atlas, with no image and no object kinds)
    kxtest::write_file(dir.file("Bin/area3.bin"), int_bytes(-1) + std::string(64, '\0'));
    std::unique_ptr<kxWorldArea> fresh(new kxWorldArea());
    out = kxtest::capture_stdout([&] { fresh->load_cache(data.get()); });
    EXPECT_EQ(out.rfind("ERROR kxWorldAreaObjects: broken object kinds in the area cache " + dir.file("Bin/area3.bin") +
                            "\nERROR kxWorldArea: can't read the area cache " + dir.file("Bin/area3.bin") +
                            "; loading its files\n",
                        0),
              0u)
        << out;
    EXPECT_EQ(fresh->get_objects().static_count, 0);
    EXPECT_EQ(fresh->get_sprites().get_count(), 3);
}

}  // namespace

namespace {

TEST_F(AreaFixture, DebugSwitchZeroAloneDrawsTheBlocks) {
    load(1, map_file(prop("blocks", "blocks.xml")));
    kxWorldDebugDrawer drawer;
    drawer.bind();
    // the fake engine's definition reserves no vertices: give the lines room
    kxBatcherData lines = *engine.get_resources().find_batcher_data("line_batcher");
    lines.init_count = 4096;
    drawer.get_batcher().set_data(lines);
    drawer.camera_box = kxFixedBox(kxFixedVector2(-2000, -2000), kxFixedVector2(2000, 2000));
    drawer.get_batcher().set_view(drawer.camera_box.get_rect());
    for (int on = -1; on < kxWorldDebugDrawer::SWITCH_COUNT; ++on) {
        SCOPED_TRACE(on);
        drawer.reset();
        drawer.set_switch(on, true);
        drawer.get_batcher().clear();
        room->draw_debug(&drawer);
        // a room of blocks alone: nothing but switch 0 has anything to draw
        if (on == kxWorldDebugDrawer::SWITCH_BLOCKS) EXPECT_GT(drawer.get_batcher().get_count(), 0);
        else EXPECT_EQ(drawer.get_batcher().get_count(), 0);
    }
}

}  // namespace
