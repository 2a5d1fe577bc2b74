/*
 * Exercises kxWorldDatabase end to end: loading world.xml and the record files it names from a
 * folder, writing and reading the binary cache, clearing, and the separate per-file loaders. The
 * fixture points a kxFolderControl at a root before each load_xml call and captures everything
 * printed, so most checks compare counts, fallback look-ups and exact error lines. Cache tests
 * write with serialize after open_write and read back with the same serialize after open_read,
 * then compare the two databases field by field through expect_same_content. Other tests build
 * small XML or byte files in a temporary folder to push lists past their capacities and to feed
 * damaged values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/kxImage.h"
#include "foundation/kxFolderControl.h"
#include "minigames/desktop/kxComputerStore.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"
#include "world/kxTiledMap.h"
#include "world/kxWorldDatabase.h"
#include "foundation/kxWorldLimits.h"

namespace {

// Gives each test an initialised fake engine and a folder control; the helpers return captured
// standard output so tests can assert on the exact lines a load or cache read prints.
class WorldDatabase : public testing::Test {
protected:
    // Runs before each test, so the engine is ready before any helper asks it for a binary file.
    void SetUp() override { engine.init(); }

    // Loads world.xml under the root; returns what it printed.
    std::string load(kxWorldDatabase& db, const std::string& root) {
        // load_xml takes no path, so the root it reads from is whatever base folder is set on this
        // fixture's folder control just before the call.
        folders.set_base_folder(root.c_str());
        return kxtest::capture_stdout([&] { db.load_xml(); });
    }
    // Writes db's cache to path through serialize; the round-trip tests write the same database
    // twice this way and compare the files byte for byte.
    std::string write_cache(kxWorldDatabase& db, const std::string& path) {
        return kxtest::capture_stdout([&] {
            kxBinaryFile* file = p_engine->get_binary_file();
            ASSERT_TRUE(file->open_write(path.c_str()));
            db.serialize(*file);
            ASSERT_TRUE(file->close());
        });
    }
    // Reads a cache back through the same serialize call, its direction set by open_read; an
    // unopenable path returns quietly with nothing loaded, so the test sees only what was printed.
    std::string read_cache(kxWorldDatabase& db, const std::string& path) {
        return kxtest::capture_stdout([&] {
            kxBinaryFile* file = p_engine->get_binary_file();
            if (!file->open_read(path.c_str())) return;
            db.serialize(*file);
            file->close();
        });
    }

    kxFakeEngine engine;
    // Shared by every load in a test; load() resets its base folder each time, so a second load
    // can read a different root.
    kxFolderControl folders;
};

// Creates the folders a nested name needs first, so names such as Quest/a.xml or Faces/one.xml can
// be written into a fresh temporary folder.
void write(const kxtest::TempDir& dir, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    kxtest::write_file(dir.file(name), text);
}

// Builds an items file with ids first to first+count-1, each named item<id> with buy price 1;
// items_file(1001, 200) gives ids 1001 to 1200, so it never collides with items_file(1, 200).
std::string items_file(int first, int count) {
    std::string s = "<items>";
    for (int i = 0; i < count; ++i)
        s += "<item id=\"" + std::to_string(first + i) + "\" name=\"item" + std::to_string(first + i) + "\"><price buy=\"1\"/></item>";
    return s + "</items>";
}

// Compares the fields the cache carries between two databases; each count is checked with ASSERT
// before its loop so the indices stay valid in both, while particles, songs and block bases are
// compared by count only.
void expect_same_content(const kxWorldDatabase& a, kxWorldDatabase& b) {
    EXPECT_EQ(a.get_tile_size(), b.get_tile_size());
    EXPECT_EQ(a.get_gravity(), b.get_gravity());
    EXPECT_EQ(a.get_init_room(), b.get_init_room());
    EXPECT_EQ(a.get_init_script(), b.get_init_script());
    // The tile position is three ints, compared as raw memory.
    EXPECT_EQ(0, memcmp(a.get_tile_pos(), b.get_tile_pos(), 3 * sizeof(int)));
    ASSERT_EQ(a.get_minigames().count, b.get_minigames().count);
    for (int i = 0; i < a.get_minigames().count; ++i) {
        EXPECT_EQ(a.get_minigames().entries[i].id, b.get_minigames().entries[i].id);
        EXPECT_EQ(a.get_minigames().entries[i].name, b.get_minigames().entries[i].name);
        EXPECT_EQ(a.get_minigames().entries[i].path, b.get_minigames().entries[i].path);
    }
    ASSERT_EQ(a.get_shadow_count(), b.get_shadow_count());
    for (int i = 0; i < a.get_shadow_count(); ++i) {
        EXPECT_EQ(a.get_shadows()[i].id, b.get_shadows()[i].id);
        EXPECT_EQ(a.get_shadows()[i].sprite, b.get_shadows()[i].sprite);
    }
    ASSERT_EQ(a.get_item_count(), b.get_item_count());
    for (int i = 0; i < a.get_item_count(); ++i) {
        EXPECT_EQ(a.get_item(i).get_name(), b.get_item(i).get_name());
        EXPECT_EQ(a.get_item(i).buy, b.get_item(i).buy);
        EXPECT_EQ(a.get_item(i).script, b.get_item(i).script);
    }
    ASSERT_EQ(a.get_shop_count(), b.get_shop_count());
    for (int i = 0; i < a.get_shop_count(); ++i) {
        EXPECT_EQ(a.get_shop(i).id_name.name, b.get_shop(i).id_name.name);
        ASSERT_EQ(a.get_shop(i).item_count, b.get_shop(i).item_count);
        for (int k = 0; k < a.get_shop(i).item_count; ++k) EXPECT_EQ(a.get_shop(i).items[k], b.get_shop(i).items[k]);
        EXPECT_EQ(a.get_shop(i).sell_sounds.count, b.get_shop(i).sell_sounds.count);
    }
    ASSERT_EQ(a.get_particle_count(), b.get_particle_count());
    ASSERT_EQ(a.get_area_count(), b.get_area_count());
    for (int i = 0; i < a.get_area_count(); ++i) {
        EXPECT_EQ(a.get_area_at(i).id_name.name, b.get_area_at(i).id_name.name);
        ASSERT_EQ(a.get_area_at(i).room_count, b.get_area_at(i).room_count);
        for (int r = 0; r < a.get_area_at(i).room_count; ++r) EXPECT_EQ(a.get_area_at(i).rooms[r].file, b.get_area_at(i).rooms[r].file);
    }
    // The script, dynamic and sound lists are reached through a non-const reference to a; b is
    // already non-const.
    kxWorldDatabase& ma = const_cast<kxWorldDatabase&>(a);
    ASSERT_EQ(ma.get_scripts().get_count(), b.get_scripts().get_count());
    for (int i = 0; i < ma.get_scripts().get_count(); ++i) {
        EXPECT_EQ(ma.get_scripts()[i].name, b.get_scripts()[i].name);
        EXPECT_EQ(ma.get_scripts()[i].lines.get_count(), b.get_scripts()[i].lines.get_count());
    }
    ASSERT_EQ(ma.get_dynamics().get_count(), b.get_dynamics().get_count());
    for (int i = 0; i < ma.get_dynamics().get_count(); ++i) EXPECT_EQ(ma.get_dynamics()[i].index, b.get_dynamics()[i].index);
    ASSERT_EQ(ma.get_sounds().get_count(), b.get_sounds().get_count());
    for (int i = 0; i < ma.get_sounds().get_count(); ++i)
        EXPECT_STREQ(ma.get_sounds().get_sound(i)->get_name(), b.get_sounds().get_sound(i)->get_name());
    EXPECT_EQ(ma.get_songs().get_count(), b.get_songs().get_count());
    EXPECT_EQ(a.get_music_path(), b.get_music_path());
    EXPECT_EQ(a.get_block_bases().get_count(), b.get_block_bases().get_count());
}

}  // namespace

// Loads the shipped sample world, checks the values it holds, checks that each room map loads and
// finds its block file, then writes the cache twice and reads one copy into a fresh database.
TEST_F(WorldDatabase, TheSampleWorldLoadsAndRoundTripsThroughItsCache) {
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    load(*db, kxtest::source_dir() + "/Data/");
    EXPECT_EQ(db->get_shadow_count(), 1);
    EXPECT_EQ(db->get_item_count(), 5);
    EXPECT_EQ(db->get_scripts().get_count(), 2);
    ASSERT_EQ(db->get_shop_count(), 1);  // the bakery: apples and bread
    EXPECT_EQ(db->get_shop_data(1).id_name.name, "Bakery");
    EXPECT_EQ(db->get_shop_data(1).item_count, 2);
    // Shop sound volume is held in thousandths, as the damaged shop case below shows (a volume of
    // 2 reported as 2000).
    EXPECT_EQ(db->get_shop_data(1).sell_sounds.sounds[0].entry.volume.value, 800);
    EXPECT_EQ(db->get_item_data(5).script, 3);
    EXPECT_EQ(db->get_area_count(), 1);
    EXPECT_EQ(db->get_area_at(0).room_count, 3);  // street, shop, pond
    ASSERT_EQ(db->get_minigames().count, 2);
    EXPECT_EQ(db->get_minigames().get_minigame(1).path, "Minigames/Tennis/tennis.xml");
    EXPECT_EQ(db->get_sounds().get_count(), 4);
    EXPECT_EQ(db->get_songs().get_count(), 0);
    EXPECT_EQ(db->get_tile_size(), 48);
    // Gravity is a fixed-point value in thousandths, as the 0.5 to 500 case in a later test shows.
    EXPECT_EQ(db->get_gravity().value, 400);
    EXPECT_EQ(db->get_init_room(), 1);
    EXPECT_EQ(db->get_init_script(), 1);
    EXPECT_EQ(db->get_tile_pos()[0], 2);
    EXPECT_EQ(db->get_tile_pos()[1], 3);
    EXPECT_EQ(db->get_tile_pos()[2], -1);
    EXPECT_GT(db->get_block_bases().get_count(), 0);
    EXPECT_EQ(db->get_block_bases().get_tile_size(), 48);
    EXPECT_EQ(db->get_item_data(1).description, "A red apple.");
    EXPECT_EQ(db->get_item_data(1).type, ITEM_FOOD);
    EXPECT_EQ(db->get_scripts().get_script_by_name("new_game")->id, 1);
    EXPECT_EQ(*db->get_room_name(2), "shop");
    EXPECT_EQ(db->get_area_of_room(2).id_name.name, "town");
    // every room's map lies in its own folder and names its block file beside it
    const kxWorldAreaData& town = db->get_area_at(0);
    for (int i = 0; i < town.room_count; ++i) {
        // Room files are relative to the area's path, which is itself relative to the data root.
        const std::string map_path = kxtest::source_dir() + "/Data/" + town.path.get_chars() + "/" + town.rooms[i].file.get_chars();
        kxTiledMap map;
        // Loading a well-formed map prints nothing, so any output marks a broken map; the path is
        // streamed into the failure message.
        EXPECT_EQ(kxtest::capture_stdout([&] { map.load(map_path.c_str()); }), "") << map_path;
        kxTiledProperty* blocks = map.get_property("blocks");
        ASSERT_NE(blocks, nullptr) << map_path;
        // Keeps everything up to and including the last slash, so the block file name is resolved
        // beside the map.
        const std::string folder = map_path.substr(0, map_path.rfind('/') + 1);
        EXPECT_TRUE(std::filesystem::exists(folder + blocks->value.get_chars())) << map_path;
    }

    kxtest::TempDir dir;
    const std::string first = dir.file("base.bin"), second = dir.file("again.bin");
    // Two writes of one database must give identical files, so writing the cache is repeatable
    // byte for byte.
    write_cache(*db, first);
    write_cache(*db, second);
    const std::string bytes = kxtest::read_file(first);
    // The file must outgrow the bare records, which holds only if the sound data is written into
    // the cache itself.
    EXPECT_GT(bytes.size(), 4u * 800u);  // the four sounds are inside
    EXPECT_EQ(bytes, kxtest::read_file(second));

    std::unique_ptr<kxWorldDatabase> cached(new kxWorldDatabase());
    // A fresh database fed only from the cache must match the XML-loaded one in every compared
    // field.
    read_cache(*cached, first);
    expect_same_content(*db, *cached);
}

// clear() gives back what a new database holds, whatever was read into it before: its counts,
// spawn and tile size, the first slots that look-ups of unknown ids answer, the pack ids already
// named as missing, and a cache written from it, byte for byte.
TEST_F(WorldDatabase, AClearedDatabaseHoldsWhatANewOneHolds) {
    // fresh is never loaded; it is the reference both for the field comparison and for the
    // byte-for-byte cache check.
    std::unique_ptr<kxWorldDatabase> fresh(new kxWorldDatabase());
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    load(*db, kxtest::source_dir() + "/Data/");
    ASSERT_GT(db->get_item_count(), 0);
    // These preconditions make sure clear() has something to remove in the lists summed below.
    ASSERT_GT(db->get_lighting_pack_count(), 0);
    ASSERT_GT(db->get_characters().get_character_count(), 0);
    ASSERT_GT(db->get_computer_store().get_reference_count(), 0);
    const std::string missing = "ERROR can't find lighting pack with id :77 returning first one.\n";
    // Asking for an unknown pack prints one line and answers with the first pack; the same line
    // must print again after clear(), which shows the record of already reported ids is reset too.
    EXPECT_EQ(kxtest::capture_stdout([&] { db->resolve_lighting_pack(77); }), missing);
    db->clear();

    expect_same_content(*fresh, *db);
    for (const kxWorldDatabase* d : {fresh.get(), db.get()}) {
        // Summing the counts makes any non-empty list fail the check, for the fresh and the
        // cleared database alike.
        EXPECT_EQ(d->get_quest_count() + d->get_lighting_pack_count() + d->get_room_light_count() + d->get_water_count() +
                      d->get_wave_sprite_count() + d->get_relationship_data().entry_count +
                      d->get_characters().get_character_count() + d->get_characters().get_hero_count() +
                      d->get_characters().get_outfit_count() + d->get_characters().get_emotion_count() +
                      d->get_computer_store().get_reference_count(),
                  0);
    }
    // Unknown-id look-ups answer with the first slot, which after clear is an empty default record
    // rather than leftover data.
    EXPECT_EQ(db->get_item_data(1).get_name(), "");
    EXPECT_EQ(db->get_shop_data(1).id_name.name, "");
    EXPECT_EQ(db->get_area_of_room(2).room_count, 0);
    EXPECT_EQ(db->get_characters().get_quest_marker().id_name.id, fresh->get_characters().get_quest_marker().id_name.id);
    EXPECT_EQ(kxtest::capture_stdout([&] { db->resolve_lighting_pack(77); }), missing);

    kxtest::TempDir dir;
    write_cache(*fresh, dir.file("fresh.bin"));
    write_cache(*db, dir.file("cleared.bin"));
    // The cleared database must serialize to exactly the bytes a new one does.
    EXPECT_TRUE(kxtest::read_file(dir.file("fresh.bin")) == kxtest::read_file(dir.file("cleared.bin")));
}

// Writes a world whose lists each exceed their capacity: 10 shadows, 33 particles, 400 items over
// two files, 80 shops over two files and 33 rooms in one area; checks what is kept, each look-up's
// fallback, and how a second load treats each list.
TEST_F(WorldDatabase, ListsKeepTheirCapacitiesOverEveryFile) {
    kxtest::TempDir dir;
    std::string shadows;
    // Ten shadows, ids 0 to 9 with sprites s0 to s9; only the first eight fit.
    for (int i = 0; i < 10; ++i) shadows += "<shadow id=\"" + std::to_string(i) + "\" sprite=\"s" + std::to_string(i) + "\"/>";
    std::string particles = "<particles>";
    // Particle ids start at 1, so get_particle_data(5) finds id 5 and an unknown id falls back to
    // the first particle, id 1.
    for (int i = 0; i < 33; ++i) particles += "<particle id=\"" + std::to_string(i + 1) + "\"/>";
    write(dir, "particles.xml", particles + "</particles>");
    // Items 1 to 200 fill slots 0 to 199; b.xml fills the remaining 56 slots, 200 to 255, so slot
    // 255 holds 1001 + 55 = 1056.
    write(dir, "Quest/a.xml", items_file(1, 200));
    write(dir, "Quest/b.xml", items_file(1001, 200));
    std::string shops[2];
    for (int f = 0; f < 2; ++f) {
        // File f gives ids 100*f to 100*f+39, so slot 45 is the sixth shop of the second file, id
        // 105, and slot 63 is id 100 + 23 = 123.
        for (int i = 0; i < 40; ++i) shops[f] += "<shop id=\"" + std::to_string(100 * f + i) + "\" name=\"s\"/>";
        write(dir, "Quest/shops" + std::to_string(f) + ".xml", "<shops>" + shops[f] + "</shops>");
    }
    // Each child of a dynamics file becomes one entry whatever its tag, named or not: three from
    // one.xml and two from two.xml.
    write(dir, "Faces/one.xml", "<d><a id=\"1\" name=\"kid\"/><b id=\"2\"/><c id=\"3\"/></d>");
    write(dir, "Faces/two.xml", "<d><a id=\"4\"/><b id=\"5\" name=\"cat\"/></d>");
    std::string rooms;
    for (int i = 1; i <= 33; ++i) rooms += "<room id=\"" + std::to_string(i) + "\" name=\"r\"/>";
    // Also lists none.xml, an item file that does not exist, and gives only gravity and
    // tile_pos_y, leaving tile size, init room, init script and the other tile coordinates absent.
    write(dir, "world.xml",
          "<world><base><stats gravity=\"0.5\"/><spawn tile_pos_y=\"4\"/></base><shadows>" + shadows +
              "</shadows><particle data=\"particles.xml\"/>"
              "<dynamics><dynamic path=\"Faces\" name=\"one.xml\"/><dynamic path=\"Faces\" name=\"two.xml\"/></dynamics>"
              "<quest path=\"Quest\"><item_datas><data name=\"a.xml\"/><data name=\"b.xml\"/><data name=\"none.xml\"/></item_datas>"
              "<shop_datas><data name=\"shops0.xml\"/><data name=\"shops1.xml\"/></shop_datas></quest>"
              "<areas><area id=\"4\" name=\"big\"><rooms>" +
              rooms + "</rooms></area><area id=\"5\" name=\"next\"><rooms><room id=\"40\" name=\"forty\"/></rooms></area></areas></world>");

    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    const std::string printed = load(*db, dir.path());
    // The room cap prints its own line; the output is searched for it because other lines may be
    // printed around it.
    EXPECT_NE(printed.find("ERROR kxWorldArea: Maximum number of rooms reached!\n"), std::string::npos);
    EXPECT_EQ(db->get_shadow_count(), 8);
    EXPECT_EQ(db->get_shadows()[7].sprite, "s7");
    EXPECT_EQ(db->get_particle_count(), 32);
    ASSERT_EQ(db->get_item_count(), 256);
    EXPECT_EQ(db->get_item(199).get_id(), 200);
    // Slot 200 is the first item of b.xml, since a.xml filled slots 0 to 199.
    EXPECT_EQ(db->get_item(200).get_id(), 1001);
    EXPECT_EQ(db->get_item(255).get_id(), 1056);
    ASSERT_EQ(db->get_shop_count(), 64);  // over both shop files
    EXPECT_EQ(db->get_shop(63).get_id(), 123);
    // get_shop_data looks up by id and returns a reference into the same array get_shop indexes,
    // so addresses can be compared; the unknown id 777 gives slot 0.
    EXPECT_EQ(&db->get_shop_data(105), &db->get_shop(45));
    EXPECT_EQ(&db->get_shop_data(777), &db->get_shop(0));
    EXPECT_EQ(db->get_dynamics().get_count(), 5);
    // cat is the second child of two.xml, after three from one.xml, so its index is 4.
    EXPECT_EQ(db->get_dynamics().find_by_name("cat")->index, 4);
    EXPECT_EQ(db->get_dynamics()[4].folder, "Faces");
    // absent values: tile size and start kept, tile position 0
    EXPECT_EQ(db->get_tile_size(), 48);
    EXPECT_EQ(db->get_init_room(), 0);
    EXPECT_EQ(db->get_init_script(), -1);
    EXPECT_EQ(db->get_tile_pos()[0], 0);
    EXPECT_EQ(db->get_tile_pos()[1], 4);
    // The gravity string 0.5 is stored as 500, in thousandths.
    EXPECT_EQ(db->get_gravity().value, 500);
    EXPECT_EQ(db->get_area_at(0).room_count, 32);

    // look-ups fall back to the first slot; only the room name gives null
    EXPECT_EQ(&db->get_item_data(77777), &db->get_item(0));
    // item1005 is id 1005, which sits at slot 200 + 4 = 204.
    EXPECT_EQ(&db->get_item_data_by_name("item1005"), &db->get_item(204));
    EXPECT_EQ(&db->get_item_data_by_name("nothing"), &db->get_item(0));
    EXPECT_EQ(db->get_particle_data(5).get_id(), 5);
    EXPECT_EQ(db->get_particle_data(99).get_id(), 1);
    EXPECT_EQ(db->get_area(5).id_name.name, "next");
    // Area 6 does not exist, so the first area, big, answers.
    EXPECT_EQ(db->get_area(6).id_name.name, "big");
    EXPECT_EQ(db->get_area_of_room(40).id_name.name, "next");
    // Room 41 lies in no area, so the first area answers.
    EXPECT_EQ(db->get_area_of_room(41).id_name.name, "big");
    EXPECT_TRUE(db->has_room(32));
    // Room 33 was the one past the 32-room cap, so it was never added.
    EXPECT_FALSE(db->has_room(33));
    const kxString* name = nullptr;
    // The room name look-up is the one that gives null for an unknown id, and it prints a line as
    // it does.
    EXPECT_EQ(kxtest::capture_stdout([&] { name = db->get_room_name(999); }), "Error: cant find room name for:999\n");
    EXPECT_EQ(name, nullptr);

    // a second load appends to the lists it does not empty, and starts items and scripts over
    load(*db, dir.path());
    EXPECT_EQ(db->get_item_count(), 256);
    EXPECT_EQ(db->get_dynamics().get_count(), 10);
    EXPECT_EQ(db->get_dynamics()[9].index, 9);
}

// Loads from a folder without world.xml, then from world.xml files whose tile size is zero,
// negative, non-numeric or large, and checks that the default 48 is kept and still reaches the
// block shapes.
TEST_F(WorldDatabase, EmptyListsAndBadTileSizes) {
    kxtest::TempDir dir;
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    // no world.xml: the shapes are still built, for the default tile size
    const std::string none = load(*db, dir.path());
    EXPECT_EQ(db->get_block_bases().get_tile_size(), 48);
    EXPECT_GT(db->get_block_bases().get_count(), 0);
    EXPECT_EQ(db->get_item_data(1).get_name(), "");
    EXPECT_EQ(db->get_area_of_room(1).room_count, 0);

    // Each bad value prints a tile size error, yet the init_room in the same file is still read,
    // so one bad field does not stop the rest of the file.
    for (const char* size : {"0", "-5", "abc", "4097", "1862270976"}) {
        write(dir, "world.xml", std::string("<world><base><stats tile_size=\"") + size + "\"/><spawn init_room=\"3\"/></base></world>");
        // A new database for each value, so no earlier value carries into the next.
        std::unique_ptr<kxWorldDatabase> bad(new kxWorldDatabase());
        const std::string printed = load(*bad, dir.path());
        EXPECT_NE(printed.find("Error kxWorldDatabase: tile size "), std::string::npos) << size;
        EXPECT_EQ(bad->get_tile_size(), 48) << size;
        EXPECT_EQ(bad->get_init_room(), 3);
        EXPECT_EQ(bad->get_block_bases().get_tile_size(), 48);
    }
}

// Builds a 4 by 2 PNG and an atlas of two 2 by 2 sprites cut from it, names both from a water
// file, and checks that texture and sprites load and come back from the cache with the image
// carried inside it.
TEST_F(WorldDatabase, TheWaterFilesGraphicsLoadAndTravelInTheCache) {
    kxtest::TempDir dir;
    std::filesystem::create_directories(dir.file("Water"));
    kxImage* image = p_engine->new_image();
    ASSERT_NE(image, nullptr);
    image->create(4, 2, 4);
    // The save must report 0 for the water file to find its texture.
    ASSERT_EQ(image->save_png(dir.file("Water/water.png").c_str()), 0);
    image->release();
    write(dir, "Water/water.xml",
          "<TextureAtlas imagePath=\"Water/water.png\" width=\"4\" height=\"2\">"
          "<sprite n=\"wave_0\" x=\"0\" y=\"0\" w=\"2\" h=\"2\"/><sprite n=\"wave_1\" x=\"2\" y=\"0\" w=\"2\" h=\"2\"/></TextureAtlas>");
    // The water file names both the texture and the atlas; these paths are relative to the root
    // set by load.
    write(dir, "Water/waters.xml", "<waters><graphics texture=\"Water/water.png\" sprite=\"Water/water.xml\"/><water id=\"1\"/></waters>");
    write(dir, "world.xml", "<world><water data=\"Water/waters.xml\"/></world>");

    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    load(*db, dir.path());
    // The texture keeps the full path it was loaded from, under the temporary root.
    EXPECT_EQ(std::string(db->get_water_texture().get_name()), dir.file("Water/water.png"));
    EXPECT_EQ(db->get_water_texture().get_size().x, 4);
    EXPECT_EQ(db->get_water_sprites().get_count(), 2);

    const std::string path = dir.file("base.bin");
    write_cache(*db, path);
    std::unique_ptr<kxWorldDatabase> cached(new kxWorldDatabase());
    const std::string printed = read_cache(*cached, path);
    // A cache written with water graphics reads back without any ERROR line.
    EXPECT_EQ(printed.find("ERROR"), std::string::npos) << printed;
    EXPECT_EQ(cached->get_water_sprites().get_count(), 2);
    EXPECT_EQ(cached->get_water_texture().get_size().y, 2);  // made from the embedded image
    EXPECT_EQ(std::string(cached->get_water_sprites().get_sprite_data("wave_1")->get_name()), "wave_1");
}

// A computer file holds the element world.xml holds inline; the store it fills opens the
// sample's home computer. An unreadable file costs the XML layer's line and keeps the store.
TEST_F(WorldDatabase, AComputerFileFillsTheStoreAsWorldXmlDoes) {
    const std::string root = kxtest::source_dir() + "/Data/";
    std::unique_ptr<kxWorldDatabase> sample(new kxWorldDatabase());
    load(*sample, root);
    const std::string world = kxtest::read_file(root + "world.xml");
    // Cuts the first computer element out of the sample world.xml, closing tag included: the
    // length runs from the start of <computer> to the end of </computer>.
    const size_t from = world.find("<computer>"), to = world.find("</computer>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    kxtest::TempDir dir;
    write(dir, "computers.xml", world.substr(from, to + strlen("</computer>") - from));

    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    // A well-formed computer file prints nothing.
    EXPECT_EQ("", kxtest::capture_stdout([&] { db->load_computer_file(dir.file("computers.xml").c_str()); }));
    kxComputerStore& store = db->get_computer_store();
    const kxComputerStore& expected = sample->get_computer_store();
    ASSERT_EQ(expected.get_reference_count(), store.get_reference_count());
    ASSERT_GT(store.get_reference_count(), 0);
    for (int i = 0; i < store.get_reference_count(); ++i) {
        EXPECT_EQ(expected.get_reference(i).id, store.get_reference(i).id);
        EXPECT_EQ(expected.get_reference(i).file, store.get_reference(i).file);
    }
    // A store filled from XML reports is_binary false.
    EXPECT_FALSE(store.is_binary());
    EXPECT_EQ(sample->get_computer_store().get_theme().frame.sprite, store.get_theme().frame.sprite);
    // find_computer's output is captured and dropped; the call also makes computer 3 the store's
    // current data, checked on the next line.
    kxtest::capture_stdout([&] { ASSERT_NE(nullptr, store.find_computer(3)); });
    EXPECT_EQ(3, store.get_data().get_id());

    const std::string missing = dir.file("none.xml");
    // The missing file costs exactly the XML layer's line, with a bar after the path, and nothing
    // printed by the database.
    EXPECT_EQ("ERROR xml: Can't read file: " + missing + "|\n",
              kxtest::capture_stdout([&] { db->load_computer_file(missing.c_str()); }));
    // The failed load leaves the references read earlier in place.
    EXPECT_EQ(expected.get_reference_count(), store.get_reference_count());
}

// The sample water file describes its wave frames; world.xml and base.bin give the same record,
// whose size is that of the frames in the water atlas.
TEST_F(WorldDatabase, TheWaveSpriteComesAlikeFromTheWaterFileAndTheCache) {
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    load(*db, kxtest::source_dir() + "/Data/");
    kxtest::TempDir dir;
    const std::string path = dir.file("base.bin");
    write_cache(*db, path);
    std::unique_ptr<kxWorldDatabase> cached(new kxWorldDatabase());
    EXPECT_EQ(read_cache(*cached, path).find("ERROR"), std::string::npos);
    // The same checks run on the XML-loaded and the cache-loaded database.
    for (kxWorldDatabase* d : {db.get(), cached.get()}) {
        ASSERT_EQ(d->get_wave_sprite_count(), 1);
        const kxWaveSpriteData& w = d->get_wave_sprite(0);
        EXPECT_EQ(w.name, "spring");
        EXPECT_EQ(w.id, 0);
        EXPECT_EQ(w.animation.header.show_time, 6);
        ASSERT_EQ(w.animation.frame_count, 16);
        EXPECT_EQ(w.animation.frames[15], "wave_15");
        EXPECT_EQ(w.sprite_size, kxFixedVector2(64, 5));
        // The record's size must equal the atlas size of its first frame, converted to ints.
        const kxSpriteData* frame = d->get_water_sprites().get_sprite_data(w.animation.frames[0].get_chars());
        EXPECT_EQ(kxFixedVector2(static_cast<int>(frame->size.x), static_cast<int>(frame->size.y)), w.sprite_size);
    }

    // a water file with nine keeps eight; absent children read as zero
    std::string nine = "<waters>";
    // Nine wave sprites without children; only eight fit.
    for (int i = 0; i < 9; ++i) nine += "<wave_sprite name=\"w" + std::to_string(i) + "\" id=\"" + std::to_string(i) + "\"/>";
    write(dir, "waves.xml", nine + "</waters>");
    std::unique_ptr<kxWorldDatabase> many(new kxWorldDatabase());
    kxtest::capture_stdout([&] { many->load_water_file(dir.file("waves.xml").c_str()); });
    ASSERT_EQ(many->get_wave_sprite_count(), 8);
    EXPECT_EQ(many->get_wave_sprite(7).name, "w7");
    EXPECT_EQ(many->get_wave_sprite(7).animation.frame_count, 0);
    EXPECT_EQ(many->get_wave_sprite(7).sprite_size, kxFixedVector2::zero);
}

// Loads a small world with tile size 32, eight shadows, three items and one room, writes its
// cache, then reads back cut, emptied and patched copies; each copy must leave at most eight
// shadows and a positive tile size that the block shapes share.
TEST_F(WorldDatabase, BadCachesCostALineAndNoCrash) {
    kxtest::TempDir dir;
    std::string shadows;
    for (int i = 0; i < 8; ++i) shadows += "<shadow id=\"" + std::to_string(i) + "\" sprite=\"s\"/>";
    write(dir, "Quest/items.xml", items_file(1, 3));
    write(dir, "world.xml", "<world><base><stats tile_size=\"32\"/></base><shadows>" + shadows +
                                "</shadows><quest path=\"Quest\"><item_datas><data name=\"items.xml\"/></item_datas></quest>"
                                "<areas><area id=\"1\" name=\"a\"><rooms><room id=\"1\" name=\"r\"/></rooms></area></areas></world>");
    std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
    load(*db, dir.path());
    const std::string path = dir.file("base.bin");
    write_cache(*db, path);
    const std::string good = kxtest::read_file(path);
    // tile size, gravity, start (4 ints), script count, shadow count at 32
    ASSERT_GT(good.size(), 40u);

    // Returns a copy of the good cache with the four bytes at offset at replaced by v in native
    // layout.
    auto with_int = [&](size_t at, int v) {
        std::string s = good;
        memcpy(&s[at], &v, 4);
        return s;
    };
    // ten shadows where eight were: the two past the capacity are read and dropped
    std::string ten = good;
    {
        const int count = 10;
        memcpy(&ten[32], &count, 4);
        std::string extra;
        for (int id : {8, 9}) {
            const int len = 1;
            extra.append(reinterpret_cast<const char*>(&id), 4);
            extra.append(reinterpret_cast<const char*>(&len), 4);
            extra += "x";
        }
        ten.insert(36 + 8 * 9, extra);
    }
    struct Case {
        std::string bytes;
        // Whether the read must print something other than what a good cache prints.
        bool line;
    } cases[] = {
        {good.substr(0, good.size() / 2), true},
        {good.substr(0, 10), true},
        {with_int(28, -1), true},         // negative script count
        {with_int(32, -7), true},         // negative shadow count
        {with_int(32, 1 << 30), true},    // more shadows than the file holds
        {with_int(0, 0), true},           // tile size 0
        {with_int(0, 1862270976), true},  // a tile size the shapes cannot hold
        {ten, false},
        {"", true},
    };
    // without a water file the empty water atlas and image report themselves on every read
    std::unique_ptr<kxWorldDatabase> plain(new kxWorldDatabase());
    // usual is the output of reading the good cache, so a case's own lines show as any difference
    // from it.
    const std::string usual = read_cache(*plain, path);
    for (const Case& c : cases) {
        kxtest::write_file(path, c.bytes);
        std::unique_ptr<kxWorldDatabase> back(new kxWorldDatabase());
        const std::string printed = read_cache(*back, path);
        EXPECT_EQ(printed != usual, c.line) << printed;
        EXPECT_LE(back->get_shadow_count(), 8);
        // Whatever the damage, the tile size stays positive and the block shapes use that same
        // size.
        EXPECT_GT(back->get_tile_size(), 0);
        EXPECT_EQ(back->get_block_bases().get_tile_size(), back->get_tile_size());
    }
    // the file with ten shadows stays aligned: everything after them reads as written
    kxtest::write_file(path, ten);
    std::unique_ptr<kxWorldDatabase> aligned(new kxWorldDatabase());
    read_cache(*aligned, path);
    // The two extra shadows are read and dropped rather than left to be taken for the next fields,
    // so items, areas and tile size come through as written.
    EXPECT_EQ(aligned->get_shadow_count(), 8);
    EXPECT_EQ(aligned->get_item_count(), 3);
    EXPECT_EQ(aligned->get_area_count(), 1);
    EXPECT_EQ(aligned->get_tile_size(), 32);

    // a spawn tile far out at 32, then a file cut after a larger tile size: the spawn the cut
    // left unread must fit the new size too (a cache written from it read back otherwise)
    kxtest::write_file(path, with_int(16, 1 << 30));
    std::unique_ptr<kxWorldDatabase> far(new kxWorldDatabase());
    read_cache(*far, path);
    ASSERT_GT(far->get_tile_pos()[0], kxWorldLimits::max_cell(56));
    // The character 8 is byte 56, so this file gives tile size 56 and one more zero byte, then
    // ends; far is reused, so the tile position from the previous read is still there and must
    // come down to max_cell(56).
    kxtest::write_file(path, std::string("8\0\0\0\0", 5));
    read_cache(*far, path);
    EXPECT_EQ(far->get_tile_size(), 56);
    EXPECT_EQ(far->get_tile_pos()[0], kxWorldLimits::max_cell(56));
}

// The record files world.xml names, damaged one way each: one line naming the file and what is
// wrong, and what the game can still use (the record left out, or the nearest usable value).
TEST_F(WorldDatabase, DamagedRecordFilesCostOneLineEach) {
    kxtest::TempDir dir;
    // Picks the loader for a case and which entry of counts is checked; its order must match that
    // array.
    enum Kind { ITEMS, QUESTS, SHOPS, RELATIONSHIPS, LIGHTING };
    // Builds n empty elements with ids 0 to n-1, enough to overflow a list.
    auto many = [](const char* element, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "<" + std::string(element) + " id=\"" + std::to_string(i) + "\"/>";
        return s;
    };
    const std::string good_item = "<item id=\"1\" name=\"Apple\"><price buy=\"5\" sell=\"2\"/></item>";
    const std::string entry = "<ambient_color/><sun_color/><shadow_color/>";
    // A minimal pack with one entry at time 0; the duplicate and empty-pack cases reuse it.
    const std::string good_pack = "<lighting_pack id=\"1\"><lighting time=\"0\">" + entry + "</lighting></lighting_pack>";
    struct Case {
        const char* what;
        Kind kind;
        std::string text;
        std::string line;  // after the path has been put in for %s
        int count;         // records kept (relationships: entries)
    } cases[] = {
        {"items empty", ITEMS, "", "ERROR xml: no root element in %s", 0},
        {"items zeroed", ITEMS, std::string(256, '\0'), "ERROR xml: no root element in %s", 0},
        {"items without root", ITEMS, "<!-- items -->", "ERROR xml: no root element in %s", 0},
        {"item id -1", ITEMS, "<items>" + good_item + "<item id=\"-1\"/></items>",
         "ERROR kxWorldDatabase: item id -1 in %s is below 0, left out", 1},
        {"item id INT_MIN", ITEMS, "<items><item id=\"-2147483648\"/>" + good_item + "</items>",
         "ERROR kxWorldDatabase: item id -2147483648 in %s is below 0, left out", 1},
        {"item id twice", ITEMS, "<items>" + good_item + good_item + "</items>",
         "ERROR kxWorldDatabase: item id 1 in %s is used twice, the second is left out", 1},
        {"item buy -1", ITEMS, "<items><item id=\"1\"><price buy=\"-1\"/></item></items>",
         "ERROR kxWorldDatabase: item buy price -1 in %s lies outside 0 to 2147483647, 0 used", 1},
        {"item sell INT_MIN", ITEMS, "<items><item id=\"1\"><price sell=\"-2147483648\"/></item></items>",
         "ERROR kxWorldDatabase: item sell price -2147483648 in %s lies outside 0 to 2147483647, 0 used", 1},
        {"item script -5", ITEMS, "<items><item id=\"1\"><stats script=\"-5\"/></item></items>",
         "ERROR kxWorldDatabase: item script -5 in %s lies outside -1 to 2147483647, -1 used", 1},
        {"300 items", ITEMS, "<items>" + many("item", 300) + "</items>",
         "ERROR kxWorldDatabase: no room for more than 256 item elements, the rest of %s is not read", 256},
        {"quests empty", QUESTS, "", "ERROR xml: no root element in %s", 0},
        {"quest id -1", QUESTS, "<quests><quest id=\"-1\"/></quests>", "ERROR kxWorldDatabase: quest id -1 in %s is below 0, left out",
         0},
        {"quest count 0", QUESTS,
         "<quests><quest id=\"1\"><statuses><status id=\"1\"><stats type=\"item\" id=\"1\" count=\"0\"/></status></statuses></quest></quests>",
         "ERROR kxWorldDatabase: quest status count 0 in %s lies outside 1 to 2147483647, 1 used", 1},
        {"quest count INT_MIN", QUESTS,
         "<quests><quest id=\"1\"><statuses><status id=\"1\"><stats type=\"gather\" id=\"1\" count=\"-2147483648\"/></status>"
         "</statuses></quest></quests>",
         "ERROR kxWorldDatabase: quest status count -2147483648 in %s lies outside 1 to 2147483647, 1 used", 1},
        {"quest reward -1", QUESTS, "<quests><quest id=\"1\"><rewards><item id=\"1\" count=\"-1\"/></rewards></quest></quests>",
         "ERROR kxWorldDatabase: quest 1 in %s rewards -1 of item 1, left out", 1},
        {"200 quests", QUESTS, "<quests>" + many("quest", 200) + "</quests>",
         "ERROR kxWorldDatabase: no room for more than 128 quest elements, the rest of %s is not read", 128},
        {"shops zeroed", SHOPS, std::string(16, '\0'), "ERROR xml: no root element in %s", 0},
        {"shop item unknown", SHOPS, "<shops><shop id=\"1\"><items><item id=\"1\"/><item id=\"99\"/></items></shop></shops>",
         "ERROR kxWorldDatabase: shop 1 in %s sells item 99, which no item file has; left out", 1},
        {"shop volume 2", SHOPS,
         "<shops><shop id=\"1\"><stats price_multiplier=\"1\"/><buy_sounds><sound name=\"a\" volume=\"2\" odds=\"1\"/></buy_sounds>"
         "</shop></shops>",
         "ERROR kxWorldDatabase: shop sound volume (1/1000) 2000 in %s lies outside 0 to 1000, 1000 used", 1},
        {"shop odds -1", SHOPS,
         "<shops><shop id=\"1\"><stats price_multiplier=\"1\"/><sell_sounds><sound name=\"a\" volume=\"1\" odds=\"-1\"/></sell_sounds>"
         "</shop></shops>",
         "ERROR kxWorldDatabase: shop sound odds (1/1000) -1000 in %s lies outside 0 to 1000, 0 used", 1},
        {"100 shops", SHOPS, "<shops>" + many("shop", 100) + "</shops>", "", 0},  // filled in below
        {"relationships empty", RELATIONSHIPS, "", "ERROR xml: no root element in %s", 0},
        {"relationship range empty", RELATIONSHIPS, "<r><stats min_value=\"5\" max_value=\"5\"/><npcs><npc name=\"a\"/></npcs></r>",
         "ERROR kxWorldDatabase: relationship range 5 to 5 in %s is empty, -100 to 100 used", 1},
        {"relationship init INT_MAX", RELATIONSHIPS,
         "<r><stats min_value=\"-10\" max_value=\"10\"/><npcs><npc name=\"a\" init_value=\"2147483647\"/></npcs></r>",
         "ERROR kxWorldDatabase: relationship init_value 2147483647 in %s lies outside -10 to 10, 10 used", 1},
        {"relationship limits crossed", RELATIONSHIPS,
         "<r><stats min_value=\"-10\" max_value=\"10\"/><smiley_limits bad=\"5\" good=\"-5\"/></r>",
         "ERROR kxWorldDatabase: relationship good limit -5 in %s lies outside 5 to 10, 5 used", 0},
        {"relationship without name", RELATIONSHIPS, "<r><stats min_value=\"-1\" max_value=\"1\"/><npcs><npc/></npcs></r>",
         "ERROR kxWorldDatabase: relationship npc without a name in %s, left out", 0},
        {"relationship twice", RELATIONSHIPS,
         "<r><stats min_value=\"-1\" max_value=\"1\"/><npcs><npc name=\"a\"/><npc name=\"a\"/></npcs></r>",
         "ERROR kxWorldDatabase: relationship npc a in %s is listed twice, the second is left out", 1},
        {"lighting empty", LIGHTING, "", "ERROR xml: no root element in %s", 0},
        {"lighting time 10", LIGHTING,
         "<l><lighting_pack id=\"1\"><lighting time=\"10\">" + entry + "</lighting><lighting time=\"9\">" + entry +
             "</lighting></lighting_pack></l>",
         "ERROR %s: lighting_pack 1 lighting #1 time 10 lies outside 0 to 9, left out", 1},
        {"lighting time -1", LIGHTING,
         "<l><lighting_pack id=\"1\"><lighting time=\"0\">" + entry + "</lighting><lighting time=\"-1\">" + entry +
             "</lighting></lighting_pack></l>",
         "ERROR %s: lighting_pack 1 lighting #2 time -1 lies outside 0 to 9, left out", 1},
        {"lighting time twice", LIGHTING,
         "<l><lighting_pack id=\"1\"><lighting time=\"0\">" + entry + "</lighting><lighting time=\"0\">" + entry +
             "</lighting></lighting_pack></l>",
         "ERROR kxWorldDatabase: lighting pack 1 in %s has time 0 twice, the second is left out", 1},
        {"lighting red 300", LIGHTING,
         "<l><lighting_pack id=\"1\"><lighting time=\"0\"><ambient_color r=\"300\"/><sun_color/><shadow_color/></lighting>"
         "</lighting_pack></l>",
         "ERROR %s: lighting_pack 1 lighting #1 ambient_color r 300 lies outside 0 to 255, 255 used", 1},
        {"lighting alpha INT_MIN", LIGHTING,
         "<l><lighting_pack id=\"1\"><lighting time=\"0\"><ambient_color/><sun_color/><shadow_color a=\"-2147483648\"/></lighting>"
         "</lighting_pack></l>",
         "ERROR %s: lighting_pack 1 lighting #1 shadow_color a -2147483648 lies outside 0 to 255, 0 used", 1},
        {"lighting pack id twice", LIGHTING, "<l>" + good_pack + good_pack + "</l>",
         "ERROR kxWorldDatabase: lighting pack id 1 in %s is used twice, the second is left out", 1},
        {"lighting pack without entries", LIGHTING, "<l>" + good_pack + "<lighting_pack id=\"2\"/></l>",
         "ERROR kxWorldDatabase: lighting pack 2 in %s has no lighting entry, left out", 1},
    };
    // Every case writes over the same file, so each expected line names this path.
    const std::string path = dir.file("data.xml");
    std::string shops100;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string line = c.line;
        const size_t at = line.find("%s");
        if (at != std::string::npos) line.replace(at, 2, path);
        // The shop cap case gets its line and count here rather than from the table.
        if (std::string(c.what) == "100 shops") {
            line = "ERROR kxWorldDatabase: no room for more than 64 shop elements, the rest of " + path + " is not read";
            c.count = 64;
        }
        kxtest::write_file(path, c.text);
        std::unique_ptr<kxWorldDatabase> db(new kxWorldDatabase());
        if (c.kind == SHOPS) {  // the item a shop sells comes from the item files, read before
            kxtest::write_file(dir.file("items.xml"), "<items>" + good_item + "</items>");
            // Loaded with output captured and dropped, so out holds only the line from the shop
            // file.
            kxtest::capture_stdout([&] { db->load_item_file(dir.file("items.xml").c_str()); });
        }
        // Only items added by the case's own load count, not the one read beforehand for shops.
        const int items_before = db->get_item_count();
        std::string out = kxtest::capture_stdout([&] {
            switch (c.kind) {
                case ITEMS: db->load_item_file(path.c_str()); break;
                case QUESTS: db->load_quest_file(path.c_str()); break;
                case SHOPS: db->load_shop_file(path.c_str()); break;
                case RELATIONSHIPS: db->load_relationship_file(path.c_str()); break;
                case LIGHTING: db->load_lighting_file(path.c_str()); break;
            }
        });
        EXPECT_EQ(out, line + "\n");
        // Indexed by Kind, ITEMS 0 through LIGHTING 4.
        const int counts[] = {db->get_item_count() - items_before, db->get_quest_count(), db->get_shop_count(),
                              db->get_relationship_data().entry_count, db->get_lighting_pack_count()};
        EXPECT_EQ(counts[c.kind], c.count);
        // what was kept is usable
        for (int i = 0; i < db->get_item_count(); ++i) EXPECT_GE(db->get_item(i).buy, 0);
        const kxRelationshipData& r = db->get_relationship_data();
        EXPECT_LT(r.min_value, r.max_value);
        EXPECT_LE(r.bad_limit, r.good_limit);
        for (int i = 0; i < db->get_lighting_pack_count(); ++i) EXPECT_GT(db->get_lighting_pack_at(i).entry_count, 0);
    }
}
