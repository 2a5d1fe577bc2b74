// The side-scroller's definition file: its records from XML, its areas and object files, and its
// cache with the order and capacities of its lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "minigames/sidescroll/kxSidescrollData.h"
#include "support/kxSidescrollFixture.h"

#include "kxSidescrollDataTest.h"

using namespace kxtest::fixed;
using namespace kxsidescroll_data_test;

namespace {

// Reads an object file's text into the definition's lists; returns what it printed.
std::string load_objects_text(kxSidescrollData& data, const std::string& text) {
    // The text is parsed and its root handed to load_object_root; the records land in data and
    // only the printed text comes back.
    kxXmlDocument doc;
    doc.read_text(text.c_str(), text.size());
    return kxtest::capture_stdout([&] { data.load_object_root(doc.get_root()); });
}

// An animation element holding a single frame named f.
std::string anim_xml(const char* tag) { return std::string("<") + tag + "><frame name=\"f\"/></" + tag + ">"; }

// Each enemy gets stats, a body whose own attributes differ from its nested stats and collision,
// hit bounds with an offset, and the sounds die and struck; extra and sounds add type-specific
// elements.
std::string enemy_xml(const std::string& tag, int id, const std::string& extra, const std::string& sounds = "") {
    return "<" + tag + " id=\"" + std::to_string(id) + "\"><stats hp=\"2\"/><sprite_offset/>"
           "<body w=\"12\" h=\"14\" mass=\"3\"><stats w=\"99\"/><collision type=\"7\" flags=\"7\"/></body>"
           "<hit_bounds w=\"1\" h=\"2\" o_x=\"3\" o_y=\"4\"/><sounds><die name=\"d\"/><struck name=\"s\"/>" + sounds +
           "</sounds>" + extra + "</" + tag + ">";
}

// The four animations every enemy type here is given.
std::string walker_anims() {
    return anim_xml("walk_animation") + anim_xml("death_animation") + anim_xml("struck_animation") + anim_xml("spawn_animation");
}

// A projectile whose body mass is 5 and whose sprite_offset is (3, 4); inner adds its direction.
std::string projectile_xml(const std::string& inner) {
    return "<projectile><stats/><body w=\"1\" h=\"1\" mass=\"5\"/><hit_bounds/><forces/>" + anim_xml("animation") +
           "<sprite_offset x=\"3\" y=\"4\"/>" + inner + "</projectile>";
}

std::string throw_xml() { return "<throw><position/><times/>" + anim_xml("animation") + "</throw>"; }

}  // namespace

TEST_F(SidescrollTest, DefinitionRecordsFromXml) {
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    std::string text = "<o>";
    // Twenty walkers with ids 0 to 19, then one more with id 40 and an idle animation.
    for (int i = 0; i < 20; ++i) text += enemy_xml("walker", i, walker_anims());
    text += enemy_xml("walker", 40, walker_anims() + anim_xml("idle_animation"));
    // An unknown element among the records is passed over without a line.
    text += "<unknown/>" + enemy_xml("thrower", 3, walker_anims() + anim_xml("wake_animation") + throw_xml() +
                                                        "<throw_stats/>" + projectile_xml("<direction x=\"3\" y=\"4\"/>") +
                                                        projectile_xml("<direction/>"));
    // The mage's summon has two times elements and two enemies; teleport comes through the extra
    // argument.
    text += enemy_xml("mage", 4, "<stats/>" + anim_xml("idle_animation") + anim_xml("teleport_in_animation") +
                                     anim_xml("teleport_out_animation") + anim_xml("death_animation") +
                                     anim_xml("struck_animation") +
                                     throw_xml() + projectile_xml("<direction/>") + "<throw_stats/>" +
                                     "<summon>" + anim_xml("animation") +
                                     "<times total=\"40\" spawn=\"20\" max_summons=\"2\" range=\"4\"/><times total=\"1\" spawn=\"1\"/>"
                                     "<sound name=\"x\"/><enemies><enemy id=\"1\"/><enemy id=\"2\"/></enemies></summon>",
                         "<teleport in_name=\"i\"/>");
    // Collectable types "clear", "Clear" and "ammo" show that the type must match exactly.
    text += "<collectable id=\"1\"><animation/><bounds x=\"1\" y=\"2\" w=\"3\" h=\"4\"/><stats/><data type=\"clear\"/><sounds/></collectable>"
            "<collectable id=\"2\"><animation/><bounds/><stats/><data type=\"Clear\"/><sounds/></collectable>"
            "<collectable id=\"3\"><animation/><bounds/><stats/><data type=\"ammo\"/><sounds/></collectable>";
    // A platform with five animations, and edges written as "on", "yes" and "no".
    text += "<moving_platform id=\"1\"><bounds/><stats speed=\"1\"/><animations>";
    for (int i = 0; i < 5; ++i) text += anim_xml("animation");
    text += "</animations><edges top=\"on\" left=\"yes\" right=\"no\"/></moving_platform></o>";
    // None of this prints anything: not the unknown element, the walkers past the limit nor the
    // fifth platform animation.
    EXPECT_EQ(load_objects_text(*d, text), "");

    EXPECT_EQ(d->walkers.count, 16);  // the 17th and later are skipped
    EXPECT_EQ(d->walkers[15].id, 15);
    const kxSidescrollWalkerData& w = d->walkers[0];
    // The first walker has neither idle nor wake animations.
    EXPECT_FALSE(w.has_idle);
    EXPECT_FALSE(w.has_wake);
    // w and mass come from the body element's own attributes, 12 and 3, not from its nested stats
    // w 99.
    EXPECT_EQ(w.body.w, kxFixed::from_int(12));  // attributes of the element itself
    EXPECT_EQ(w.body.mass, kxFixed::from_int(3));
    // The collision element's type 7 and flags 7 are replaced; the walker body gets type 2 and
    // flags 1.
    EXPECT_EQ(w.body.type, 2);
    EXPECT_EQ(w.body.flags, 1);
    // The hit offset comes from hit_bounds' o_x and o_y.
    EXPECT_EQ(w.hit_offset, kxFixedVector2(3, 4));

    kxSidescrollThrowerData* t = nullptr;
    // find_thrower prints the thrower count and then the id of each thrower it visits.
    EXPECT_EQ(kxtest::capture_stdout([&] { t = d->find_thrower(3); }), "thrower data count: 1\nthrower id: 3\n");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->has_wake);
    EXPECT_FALSE(t->has_idle);
    EXPECT_EQ(t->throw_count, 1);
    ASSERT_EQ(t->projectile_count, 2);
    // The written direction (3, 4) has length 5, so it is stored as (3 / 5, 4 / 5).
    EXPECT_EQ(t->projectiles[0].direction, kxFixedVector2(kxFixed("0.6"), kxFixed("0.8")));
    // A direction with no attributes stays the zero vector.
    EXPECT_EQ(t->projectiles[1].direction, kxFixedVector2());
    EXPECT_EQ(t->projectiles[0].mass, kxFixed());  // on "body", not on the element
    // The projectile's sprite_offset becomes its destroy_sprite_offset.
    EXPECT_EQ(t->projectiles[0].destroy_sprite_offset, kxFixedVector2(3, 4));
    EXPECT_EQ(t->projectiles[0].fly_time, 0);
    // An id that is not found still prints the count and every id visited.
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_EQ(d->find_thrower(9), nullptr); }), "thrower data count: 1\nthrower id: 3\n");
    // the count stands on its own line, also with no thrower to visit
    std::unique_ptr<kxSidescrollData> none(new kxSidescrollData());
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_EQ(none->find_thrower(3), nullptr); }), "thrower data count: 0\n");

    const kxSidescrollMageData* m = d->find_mage(4);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->has_summon);
    EXPECT_EQ(m->summon.total_time, 40);  // the first "times" gives every value
    EXPECT_EQ(m->summon.spawn_time, 20);
    // enemy_count counts the two enemy elements.
    EXPECT_EQ(m->summon.enemy_count, 2);
    EXPECT_EQ(m->teleport_in_sound, "i");

    EXPECT_EQ(d->find_collectable(1)->kind, kxSidescrollCollectableData::KIND_CLEAR);
    EXPECT_EQ(d->find_collectable(2)->kind, kxSidescrollCollectableData::KIND_HP);  // unknown name keeps the kind
    EXPECT_EQ(d->find_collectable(3)->kind, kxSidescrollCollectableData::KIND_AMMO);
    // bounds x 1, y 2, w 3, h 4 give the box from (1, 2) to (1 + 3, 2 + 4).
    expect_box(d->find_collectable(1)->bounds, 1, 2, 4, 6);
    const kxSidescrollMovingPlatformData* p = d->find_moving_platform(1);
    // Only four of the five animations are kept.
    EXPECT_EQ(p->animation_count, 4);
    // "on" and "yes" set edges 3 and 2; "no" and the edge not written stay false.
    EXPECT_TRUE(p->edges[3] && p->edges[2] && !p->edges[0] && !p->edges[1]);
    EXPECT_EQ(d->find_walker(99), nullptr);

    // hero: collision forced as for enemies; a missing element is one line naming it
    std::unique_ptr<kxSidescrollData> h(new kxSidescrollData());
    // The hero record has no controller element; loading prints a line naming it and still adds
    // the hero.
    const std::string lines = load_objects_text(*h, "<o><hero id=\"7\"><body><stats w=\"1\" h=\"2\"/><collision type=\"5\" flags=\"9\"/></body></hero></o>");
    EXPECT_NE(lines.find("ERROR kxSidescrollHeroData: missing element controller in hero\n"), std::string::npos) << lines;
    ASSERT_EQ(h->heroes.count, 1);
    // As for walkers, the hero's collision type 5 and flags 9 become 2 and 1.
    EXPECT_EQ(h->heroes[0].body.type, 2);
    EXPECT_EQ(h->heroes[0].body.flags, 1);
    // Here the body's height is taken from its nested stats, h 2.
    EXPECT_EQ(h->heroes[0].body.h, kxFixed::from_int(2));
}

// A projectile's direction is normalised through its squared length: a part past what that can
// take brings both parts down by one factor, so that the heading stays, with one line for each
// part past it naming the file, the record, the text as written and the value kept; text that is
// no number gives 0.
TEST_F(SidescrollTest, ProjectileDirectionHeldBeforeItIsNormalised) {
    // For (2048, 1024) x is held at 1024, a factor of 0.5 that takes y to 512 without a line, and
    // (1024, 512) normalises to about (0.894, 0.447); for (3000, 2000.5) the factor 1024 / 3000
    // brings y, itself out of range, to 682.837, so both parts get a line; for (1000, -3000) the
    // factor 1024 / 3000 takes x to about 341, giving (0.316, -0.948).
    const struct {
        const char *x, *y;
        std::vector<std::string> lines;
        kxFixedVector2 direction;
    } cases[] = {
        {"99999999999", "1", {"direction x 99999999999 lies outside -1024 to 1024, 1024 used"}, pt(1, 0)},
        {"4294967328", "0", {"direction x 4294967328 lies outside -1024 to 1024, 1024 used"}, pt(1, 0)},
        {"-99999999999",
         "99999999999",
         {"direction x -99999999999 lies outside -1024 to 1024, -1024 used",
          "direction y 99999999999 lies outside -1024 to 1024, 1024 used"},
         ptf("-0.707", "0.707")},
        // the heading of the part past the range is kept
        {"2048", "1024", {"direction x 2048 lies outside -1024 to 1024, 1024 used"}, ptf("0.894", "0.447")},
        {"1000", "-3000", {"direction y -3000 lies outside -1024 to 1024, -1024 used"}, ptf("0.316", "-0.948")},
        {"99999999999",
         "-50000000000",
         {"direction x 99999999999 lies outside -1024 to 1024, 1024 used",
          "direction y -50000000000 lies outside -1024 to 1024, -512 used"},
         ptf("0.894", "-0.447")},
        {"3000", "2000.5", {"direction x 3000 lies outside -1024 to 1024, 1024 used",
                            "direction y 2000.5 lies outside -1024 to 1024, 682.837 used"}, ptf("0.831", "0.554")},
        {"1024", "-1024", {}, ptf("0.707", "-0.707")},
        {"3", "-4", {}, ptf("0.6", "-0.8")},
        {"east", "2", {"direction x \"east\" is not a number, 0 used"}, pt(0, 1)},
        {"east", "-2048", {"direction x \"east\" is not a number, 0 used",
                           "direction y -2048 lies outside -1024 to 1024, -1024 used"}, pt(0, -1)},
    };
    const std::string path = dir.file("objects.xml");
    // Each case writes a one-thrower file and loads it through load_objects, so the lines carry
    // the file's path.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + ", " + c.y);
        const std::string direction = std::string("<direction x=\"") + c.x + "\" y=\"" + c.y + "\"/>";
        kxtest::write_file(path, "<o>" +
                                     enemy_xml("thrower", 3,
                                               walker_anims() + anim_xml("wake_animation") + throw_xml() +
                                                   "<throw_stats/>" + projectile_xml(direction)) +
                                     "</o>");
        std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
        std::string expected;
        // Each expected line starts with ERROR, the path and the record "thrower 3 projectile #1".
        for (const std::string& line : c.lines) expected += "ERROR " + path + ": thrower 3 projectile #1 " + line + "\n";
        EXPECT_EQ(kxtest::capture_stdout([&] { d->load_objects(path.c_str()); }), expected);
        // A direction out of range drops neither the thrower nor its projectile.
        ASSERT_EQ(d->throwers.count, 1);
        ASSERT_EQ(d->throwers[0].projectile_count, 1);
        EXPECT_EQ(d->throwers[0].projectiles[0].direction, c.direction);
    }

    // the sample's four projectiles given one direction past the range: each line names its own
    std::string sample = kxtest::read_file(kxtest::source_dir() + "/Data/Minigames/Side/objects.xml");
    const std::string written = "<direction x=\"1\" y=\"0\"/>";
    int replaced = 0;
    // The search resumes at the replaced spot; the new element does not contain the old text, so
    // each replacement is counted once.
    for (size_t at = sample.find(written); at != std::string::npos; at = sample.find(written, at), ++replaced)
        sample.replace(at, written.size(), "<direction x=\"2048\" y=\"-1024\"/>");
    // The sample holds exactly four such directions.
    ASSERT_EQ(replaced, 4);
    kxtest::write_file(path, sample);
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    std::string expected;
    // The lines follow the order of the records in the sample, each with its own label; the hero
    // and mage labels carry no projectile number.
    for (const char* record : {"hero 0 projectile", "thrower 3 projectile #1", "thrower 3 projectile #2", "mage 4 projectile"})
        expected += "ERROR " + path + ": " + record + " direction x 2048 lies outside -1024 to 1024, 1024 used\n";
    EXPECT_EQ(kxtest::capture_stdout([&] { d->load_objects(path.c_str()); }), expected);
    ASSERT_EQ(d->throwers.count, 1);
    ASSERT_EQ(d->throwers[0].projectile_count, 2);
    // (2048, -1024) is held to (1024, -512), which normalises to about (0.894, -0.447).
    EXPECT_EQ(d->heroes[0].projectile.direction, ptf("0.894", "-0.447"));
    EXPECT_EQ(d->throwers[0].projectiles[1].direction, ptf("0.894", "-0.447"));
    EXPECT_EQ(d->mages[0].projectile.direction, ptf("0.894", "-0.447"));
}

TEST_F(SidescrollTest, DefinitionAreasAndObjectFiles) {
    kxFolderControl folders;
    folders.set_base_folder((dir.path() + "/").c_str());
    // Builds an area whose stats name next_area only when next is not negative.
    auto area = [](int id, int next) {
        return "<area id=\"" + std::to_string(id) + "\"><begin/><stats" +
               (next >= 0 ? " next_area=\"" + std::to_string(next) + "\"" : std::string()) + "/><end/><rooms/></area>";
    };
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    // Areas 2, 3 and 1, in that order, chained 1 to 2 to 3; area 1, which no area names as next,
    // comes first though it is written last.
    load_objects_text(*d, "<o>" + area(2, 3) + area(3, -1) + area(1, 2) + "</o>");
    ASSERT_NE(d->get_first_area(), nullptr);
    EXPECT_EQ(d->get_first_area()->id, 1);
    std::unique_ptr<kxSidescrollData> loop(new kxSidescrollData());
    // Two areas naming each other leave no first area.
    load_objects_text(*loop, "<o>" + area(1, 2) + area(2, 1) + "</o>");
    EXPECT_EQ(loop->get_first_area(), nullptr);
    std::unique_ptr<kxSidescrollData> none(new kxSidescrollData());
    // A definition with no areas has none.
    EXPECT_EQ(none->get_first_area(), nullptr);

    // two data files fill the heroes in the order of the entries
    auto hero = [](int id) { return "<hero id=\"" + std::to_string(id) + "\"/>"; };
    kxtest::write_file(dir.file("a.xml"), "<o>" + hero(5) + hero(6) + "</o>");
    kxtest::write_file(dir.file("b.xml"), "<o>" + hero(7) + "</o>");
    // The datas list names b.xml, then a.xml, then c.xml, which is never written; with an empty
    // path the names are looked up in the base folder.
    const std::string root = "<s><path name=\"\"/><datas><data name=\"b.xml\"/><data name=\"a.xml\"/><data name=\"c.xml\"/></datas></s>";
    kxXmlDocument doc;
    doc.read_text(root.c_str(), root.size());
    std::unique_ptr<kxSidescrollData> heroes(new kxSidescrollData());
    // load_xml reads each data file in turn; the unreadable file and the absent hud element each
    // print a line, and loading goes on.
    const std::string lines = kxtest::capture_stdout([&] { heroes->load_xml(doc.get_root()); });
    EXPECT_NE(lines.find("ERROR xml: Can't read file: " + dir.path() + "/c.xml"), std::string::npos) << lines;
    EXPECT_NE(lines.find("ERROR kxSidescrollData: missing element hud in s\n"), std::string::npos) << lines;
    ASSERT_EQ(heroes->heroes.count, 3);
    // Heroes follow the order of the entries: b.xml's 7 first, then a.xml's 5 and 6.
    EXPECT_EQ(heroes->heroes[0].id, 7);
    EXPECT_EQ(heroes->heroes[1].id, 5);
    EXPECT_EQ(heroes->heroes[2].id, 6);
}

TEST_F(SidescrollTest, DefinitionCacheOrderAndCapacities) {
    // a rescuee with distinct times and forces: rescue, wave, fade, wave_cooldown, mass, gravity, view
    kxSidescrollRescueeData r;
    // Distinct values so their place in the bytes can be found.
    r.rescue = 11;
    r.wave = 22;
    r.fade = 33;
    r.wave_cooldown = 44;
    // The fixed values are written as their raw integers 55, 66 and 77.
    r.mass = kxFixed::from_raw(55);
    r.gravity = kxFixed::from_raw(66);
    r.view = kxFixed::from_raw(77);
    r.wave_sound = "waving";
    std::string bytes = kxtest::written_by([&](kxBinaryFile& f) { r.serialize(f); });
    // The block starts at the first 11 in the bytes.
    const size_t at = bytes.find(le_int(11));
    ASSERT_NE(at, std::string::npos);
    // The seven fields take 28 bytes in one run, in the order set above.
    EXPECT_EQ(bytes.substr(at, 28), le_int(11) + le_int(22) + le_int(33) + le_int(44) + le_int(55) + le_int(66) + le_int(77));
    kxSidescrollRescueeData back;
    kxtest::round_trip_by([&](kxBinaryFile& f) { r.serialize(f); }, [&](kxBinaryFile& f) { back.serialize(f); });
    EXPECT_EQ(back.wave_sound, "waving");  // only a cache sets it

    // the HUD: the weapon's texts before its picture, the lives picture before its texts
    kxSidescrollHudData hud;
    hud.weapon.cross_text.value = "wc";
    hud.weapon.number_text.value = "wn";
    hud.weapon.picture.sprite = "wp";
    hud.lives.picture.sprite = "lp";
    hud.lives.cross_text.value = "lc";
    hud.lives.number_text.value = "ln";
    // Each string occurs once in the bytes, so comparing their positions shows the write order.
    bytes = kxtest::written_by([&](kxBinaryFile& f) { hud.serialize(f); });
    EXPECT_LT(bytes.find("wc"), bytes.find("wn"));
    EXPECT_LT(bytes.find("wn"), bytes.find("wp"));
    EXPECT_LT(bytes.find("wp"), bytes.find("lp"));
    EXPECT_LT(bytes.find("lp"), bytes.find("lc"));
    EXPECT_LT(bytes.find("lc"), bytes.find("ln"));

    // the definition: breakables before collectables, areas before the single records
    std::unique_ptr<kxSidescrollData> d(new kxSidescrollData());
    // One named entry in each list so their place in the bytes can be found.
    d->collectables.add()->name = "COLLECTABLE";
    d->breakables.add()->name = "BREAKABLE";
    d->areas.add()->name = "AREA";
    d->water_particle.animation.frames[0] = "PARTICLE";
    d->water_particle.animation.frame_count = 1;
    d->splash_sound = "SPLASH";
    // its shared part's texture goes through the engine's file
    kxBinaryFile& engine_file = *p_engine->get_binary_file();
    // Whatever serialize prints is captured and dropped.
    kxtest::capture_stdout([&] { bytes = kxtest::written_through(engine_file, [&](kxBinaryFile& f) { d->serialize(f); }); });
    EXPECT_LT(bytes.find("BREAKABLE"), bytes.find("COLLECTABLE"));
    EXPECT_LT(bytes.find("COLLECTABLE"), bytes.find("AREA"));
    EXPECT_LT(bytes.find("AREA"), bytes.find("PARTICLE"));
    EXPECT_LT(bytes.find("PARTICLE"), bytes.find("SPLASH"));

    // counts past a list's room: the first N kept, the rest read and dropped, the next field right
    kxSidescrollWalkerData walker;
    const std::string one_walker = kxtest::written_by([&](kxBinaryFile& f) { walker.serialize(f); });
    // Twenty walkers under a count of 20, for a list with room for 16.
    std::string walkers = le_int(20);
    for (int i = 0; i < 20; ++i) walkers += one_walker;
    kxSidescrollRecordList<kxSidescrollWalkerData, 16> list;
    kxSidescrollThrowerData thrower;
    thrower.projectile_count = 1;
    const std::string thrower_bytes = kxtest::written_by([&](kxBinaryFile& f) { thrower.serialize(f); });
    kxSidescrollProjectileData projectile;
    const std::string one_projectile = kxtest::written_by([&](kxBinaryFile& f) { projectile.serialize(f); });
    const std::string throw_part = kxtest::written_by([&](kxBinaryFile& f) {
        // The thrower's walker part and throw data, written alone, measure where the projectile
        // count sits in the thrower's bytes.
        kxSidescrollWalkerData& base = thrower;
        base.serialize(f);
        thrower.throw_data.serialize(f);
    });
    // The thrower bytes up to the projectile count, then a count of 6 and six projectiles, then
    // the rest after its one original projectile.
    std::string six = thrower_bytes.substr(0, throw_part.size()) + le_int(6);
    for (int i = 0; i < 6; ++i) six += one_projectile;
    six += thrower_bytes.substr(throw_part.size() + 4 + one_projectile.size());
    kxSidescrollSummonData summon;
    // The summon's fields that come before its enemy ids, in the order the reader takes them.
    const std::string summon_head = kxtest::written_by([&](kxBinaryFile& f) {
        summon.animation.serialize(f);
        f.serialize_string(summon.sound);
        f.serialize_fields(summon.spawn_time, summon.total_time, summon.range, summon.max_summons);
    });
    // Ten enemy ids, 0 to 9.
    std::string ten = summon_head + le_int(10);
    for (int i = 0; i < 10; ++i) ten += le_int(i);
    // The three records back to back, then the marker 4242.
    kxtest::write_file(dir.file("lists.bin"), walkers + six + ten + le_int(4242));
    kxBinaryFile* f = p_engine->get_binary_file();
    ASSERT_TRUE(f->open_read(dir.file("lists.bin").c_str()));
    // The first 16 walkers are kept and the other 4 read past.
    f->serialize_list(list.items, list.count, 16, 8);
    kxSidescrollThrowerData thrower_back;
    thrower_back.serialize(*f);
    kxSidescrollSummonData summon_back;
    summon_back.serialize(*f);
    int next = 0;
    f->serialize_int(next);
    EXPECT_FALSE(f->has_error());
    f->close();
    EXPECT_EQ(list.count, 16);
    // Of six projectiles four are kept, and the throw count read after them is still right.
    EXPECT_EQ(thrower_back.projectile_count, 4);
    EXPECT_EQ(thrower_back.throw_count, 1);
    // Of ten enemy ids eight are kept, ids 0 to 7.
    EXPECT_EQ(summon_back.enemy_count, 8);
    EXPECT_EQ(summon_back.enemy_ids[7], 7);
    // The marker reads right, so every dropped entry was consumed in full.
    EXPECT_EQ(next, 4242);

    // a loot count of -1 stops the file with one line
    kxSidescrollEnemyData enemy;
    enemy.name = "E";
    bytes = kxtest::written_by([&](kxBinaryFile& file) { enemy.serialize(file); });
    // The name takes a 4-byte length and its one character.
    bytes.replace(4 + 4 + 1, 4, le_int(-1));  // id, name "E", then the loot count
    kxtest::write_file(dir.file("loot.bin"), bytes);
    f->open_read(dir.file("loot.bin").c_str());
    // Reading the negative loot count prints one line with the count and sets the file's error.
    const std::string line = kxtest::capture_stdout([&] { enemy.serialize(*f); });
    EXPECT_TRUE(f->has_error());
    f->close();
    EXPECT_NE(line.find("count -1"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}
