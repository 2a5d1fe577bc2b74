#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "collision/kxCollisionObject.h"
#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxMessageLimit.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldObject.h"
#include "world/kxWorldObjectPool.h"

namespace {

std::vector<std::string> visits;

struct Probe : kxWorldObject {
    std::string tag;
    explicit Probe(const char* t, int id, int type = PLACEMENT_STATIC) : tag(t) {
        placement.id = id;
        placement.type = type;
    }
    void build() override { visits.push_back("build " + tag); }
    void release() override { visits.push_back("release " + tag); }
    void update() override { visits.push_back("update " + tag); }
    void draw(kxWorldRenderer*) override { visits.push_back("draw " + tag); }
    void draw_debug(kxWorldDebugDrawer*) override { visits.push_back("debug " + tag); }
    kxFixedVector3 get_anchor_point(int, int) const override { return placement.position; }
};

TEST(WorldObject, FreshDefaultsAndSlotFour) {
    Probe o("o", 0);
    kxWorldObject& base = o;
    Probe fresh("f", 0);
    fresh.set_placement(nullptr, kxObjectPlacement());
    const kxObjectPlacement p = fresh.get_placement();
    EXPECT_EQ(p.script, -1);
    EXPECT_TRUE(p.visible);
    EXPECT_TRUE(p.active);
    EXPECT_EQ(p.day, DAY_EVERY);
    EXPECT_EQ(p.position, kxFixedVector3(0, 0, 0));
    EXPECT_EQ(fresh.get_room(), nullptr);
    EXPECT_EQ(base.query(&o), 0);
    EXPECT_TRUE(o.is_static_kind());
}

TEST(WorldObjectContainer, IdsStackLowestOnTop) {
    std::unique_ptr<kxWorldObjectContainer> c(new kxWorldObjectContainer());
    EXPECT_EQ(c->new_id(), 0);
    EXPECT_EQ(c->new_id(), 1);
    EXPECT_EQ(c->new_id(), 2);
    c->clear();
    // an object with id 0 listed right after a clear takes 0 out of the stack
    Probe zero("z", 0);
    ASSERT_TRUE(c->list_object(&zero));
    EXPECT_EQ(c->new_id(), 1);
    c->clear();
    for (int i = 0; i < 10; ++i) c->new_id();
    c->free_id(5);
    c->free_id(7);
    EXPECT_EQ(c->new_id(), 5);
    EXPECT_EQ(c->new_id(), 7);
    EXPECT_EQ(c->new_id(), 10);
    c->clear();
    for (int i = 0; i < kxWorldObjectContainer::object_capacity; ++i) c->new_id();
    std::string out = kxtest::capture_stdout([&] { EXPECT_EQ(c->new_id(), -1); });
    EXPECT_EQ(out, "Error kxWorldObjectContainer: Out of ids!\n");
}

// Listed objects take their ids out of the stack wherever they stand; ids the stack does not
// hold (taken already, negative, past the capacity) leave it as it is.
TEST(WorldObjectContainer, ListedIdsLeaveTheStack) {
    std::vector<std::unique_ptr<Probe>> listed;  // outlives the container
    std::unique_ptr<kxWorldObjectContainer> c(new kxWorldObjectContainer());
    const int last = kxWorldObjectContainer::object_capacity - 1;
    for (int id : {7, 3, last, 3, -4, last + 2, 0}) {
        listed.emplace_back(new Probe("p", id));
        ASSERT_TRUE(c->list_object(listed.back().get()));
    }
    EXPECT_EQ(c->get_free_id_count(), last + 1 - 4);
    for (int expected : {1, 2, 4, 5, 6, 8}) EXPECT_EQ(c->new_id(), expected);
    c->free_id(3);
    EXPECT_EQ(c->new_id(), 3);
    EXPECT_EQ(c->new_id(), 9);
    // a clear gives the whole stack back, the entries the removals and frees moved included
    c->free_id(last);
    c->clear();
    EXPECT_EQ(c->get_free_id_count(), last + 1);
    for (int expected = 0; expected < 12; ++expected) EXPECT_EQ(c->new_id(), expected);
}

TEST(WorldObjectContainer, CreateRefusesTypesWithoutPools) {
    std::unique_ptr<kxWorldObjectContainer> c(new kxWorldObjectContainer());
    struct Case {
        int type;
        const char* printed;
    } cases[] = {{7, "type? 7\n"}, {5, "type? 5\n"}, {1, ""}, {2, ""}, {8, ""}};
    for (const Case& k : cases) {
        kxObjectPlacement p;
        p.type = k.type;
        kxWorldObject* made = nullptr;
        EXPECT_EQ(kxtest::capture_stdout([&] { made = c->create_object(p); }), k.printed);
        EXPECT_EQ(made, nullptr);
    }
    EXPECT_EQ(c->get_object_count(), 0);
}

// A kind kept in a pool: entries are made with the pool, so it needs a default constructor.
struct Crate : Probe {
    Crate() : Probe("crate", 0) {}
};

TEST(WorldObjectContainer, KindsComeFromTheirPools) {
    std::unique_ptr<kxWorldObjectContainer> c(new kxWorldObjectContainer());
    auto* pool = new kxWorldObjectPool<Crate, 3>();
    EXPECT_FALSE(c->set_pool(PLACEMENT_HERO, nullptr));
    ASSERT_TRUE(c->set_pool(PLACEMENT_STATIC, std::unique_ptr<kxWorldObjectPoolBase>(pool)));
    EXPECT_EQ(c->get_pool(PLACEMENT_STATIC), pool);
    visits.clear();
    kxObjectPlacement p;
    p.type = PLACEMENT_STATIC;
    kxWorldObject* made[3];
    for (int i = 0; i < 3; ++i) {
        p.id = 5 + i;
        made[i] = c->create_object(p);
        ASSERT_NE(made[i], nullptr);
        EXPECT_EQ(made[i]->get_id(), 5 + i);
        EXPECT_EQ(c->get_object_at(i), made[i]);  // creation order
    }
    EXPECT_EQ(visits, (std::vector<std::string>{"build crate", "build crate", "build crate"}));
    EXPECT_EQ(c->get_free_id_count(), kxWorldObjectContainer::object_capacity - 3);
    // an empty pool gives null without a word
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_EQ(c->create_object(p), nullptr); }), "");
    // removing gives the entry and the id back, the others keep their order
    c->remove_object(made[1]);
    EXPECT_EQ(pool->get_count(), 2);
    EXPECT_EQ(c->get_object_at(1), made[2]);
    EXPECT_EQ(c->new_id(), 0);
    p.id = 42;
    EXPECT_EQ(c->create_object(p), made[1]);  // the entry is reused
    // something that is not an entry of the pool
    Probe stranger("stranger", 77);
    EXPECT_EQ(kxtest::capture_stdout([&] { EXPECT_FALSE(pool->give_back(&stranger)); }),
              "ERROR in kxDataListFixed: Removing from wrong array!\n");
    c->clear();
    EXPECT_EQ(pool->get_count(), 0);
    EXPECT_EQ(c->get_object_count(), 0);
}

TEST(WorldObjectContainer, AFullObjectListBuildsNothing) {
    std::unique_ptr<kxWorldObjectContainer> c(new kxWorldObjectContainer());
    auto* pool = new kxWorldObjectPool<Crate, 2>();
    c->set_pool(PLACEMENT_STATIC, std::unique_ptr<kxWorldObjectPoolBase>(pool));
    Probe filler("filler", 0);
    for (int i = 0; i < kxWorldObjectContainer::object_capacity; ++i) ASSERT_TRUE(c->list_object(&filler));
    visits.clear();
    kxObjectPlacement p;
    p.type = PLACEMENT_STATIC;
    p.id = 9;
    const std::string out = kxtest::capture_stdout([&] { EXPECT_EQ(c->create_object(p), nullptr); });
    EXPECT_EQ(out, "ERROR kxWorldObjectContainer: the object list is full; object 9 not created\n");
    EXPECT_TRUE(visits.empty());  // not built
    EXPECT_EQ(pool->get_count(), 0);  // back in its pool
}

TEST(WorldObjectContainer, OrderOfHeroesAndObjects) {
    std::unique_ptr<kxWorldObjectContainer> c(new kxWorldObjectContainer());
    c->set_room_id(12);
    kxString name;
    c->make_item_name(name, 3);
    EXPECT_EQ(name, "room_12_item_3");

    Probe a("a", 4), b("b", 9), h1("h1", 100, PLACEMENT_HERO), h2("h2", 101, PLACEMENT_HERO);
    Probe h3("h3", 102, PLACEMENT_HERO), h4("h4", 103, PLACEMENT_HERO), h5("h5", 104, PLACEMENT_HERO);
    c->list_object(&a);
    c->list_object(&b);
    visits.clear();
    for (Probe* h : {&h1, &h2, &h3, &h4}) EXPECT_TRUE(c->add_hero(h, kxFixedVector3(5, 6, 0), 3));
    EXPECT_FALSE(c->add_hero(&h5, kxFixedVector3(0, 0, 0), 0));  // not built either
    EXPECT_EQ(visits, (std::vector<std::string>{"build h1", "build h2", "build h3", "build h4"}));
    EXPECT_EQ(h2.get_placement().position, kxFixedVector3(5, 6, 0));
    EXPECT_EQ(h2.get_placement().direction, 3);
    c->remove_hero(&h2);
    c->remove_hero(&h3);
    c->remove_hero(&h4);
    visits.clear();
    c->update();
    c->draw(nullptr);
    c->draw_debug(nullptr);
    EXPECT_EQ(visits, (std::vector<std::string>{"update a", "update b", "update h1", "draw a", "draw b", "draw h1",
                                                "debug h1", "debug a", "debug b"}));
    EXPECT_EQ(c->get_object(9), &b);
    c->remove_object(&a);
    EXPECT_EQ(c->get_object_count(), 1);
    EXPECT_EQ(c->get_object(4), nullptr);
    EXPECT_EQ(c->new_id(), 0);
}

TEST(WorldObjectContainer, SerializeWritesPlacementsAndRefusesBadCounts) {
    std::unique_ptr<kxWorldObjectContainer> c(new kxWorldObjectContainer());
    Probe a("a", 1), b("b", 2), d("d", 3);
    for (Probe* p : {&a, &b, &d}) c->list_object(p);
    kxtest::TempDir dir;
    const std::string path = dir.file("objects.bin");
    kxBinaryFileStd file;
    file.open_write(path.c_str());
    c->serialize(file);
    file.close();
    EXPECT_EQ(kxtest::read_file(path).size(), 4u + 3u * 93u);

    // a count past the bytes left: one line, nothing created
    std::string bytes = kxtest::read_file(path);
    bytes[0] = 100;
    kxtest::write_file(path, bytes);
    file.open_read(path.c_str());
    EXPECT_EQ(kxtest::capture_stdout([&] { c->serialize(file); }),
              "ERROR kxWorldObjectContainer: bad object count 100\n");
    file.close();
    EXPECT_EQ(c->get_object_count(), 0);
}

// A character of its own body: a 16 x 16 x 48 cube standing at the placement's position, in
// collision unless the placement's sub is 1.
struct Walker : kxWorldNpc {
    kxCollisionBody own;
    void build() override {
        own.cube = kxFixedCube(placement.position, placement.position + kxFixedVector3(16, 16, 48));
        own.set_type(placement.sub == 1 ? 0 : COLLISION_TYPE_CHARACTER);
        body = &own;
    }
    void release() override { body = nullptr; }
};

struct Characters : testing::Test {
    std::unique_ptr<kxWorldObjectContainer> c{new kxWorldObjectContainer()};
    Walker heroes[3];
    void SetUp() override {
        c->set_pool(PLACEMENT_NPC, std::make_unique<kxWorldObjectPool<Walker, 16>>());
    }
    kxWorldObject* npc(int id, int x, int sub = 0) {
        kxObjectPlacement p;
        p.type = PLACEMENT_NPC;
        p.id = id;
        p.sub = sub;
        p.position = kxFixedVector3(x, 0, -48);
        return c->create_object(p);
    }
    std::vector<int> ids(const kxWorldCharacterList& list) {
        std::vector<int> out;
        for (int i = 0; i < list.count; ++i) out.push_back(list.characters[i]->get_id());
        return out;
    }
};

TEST_F(Characters, TheNpcOfAnIdComesFromTheNpcPool) {
    kxWorldObject* a = npc(3, 0);
    kxWorldObject* b = npc(8, 40);
    heroes[0].set_placement(nullptr, kxObjectPlacement());
    kxObjectPlacement hero = heroes[0].get_placement();
    hero.type = PLACEMENT_HERO;
    hero.id = 20;
    heroes[0].set_placement(nullptr, hero);
    ASSERT_TRUE(c->add_hero(&heroes[0], kxFixedVector3(0, 0, 0), 0));
    EXPECT_EQ(c->get_npc(3), a);
    EXPECT_EQ(c->get_npc(8), b);
    EXPECT_EQ(c->get_npc(20), nullptr);  // a hero is no NPC of the room
    EXPECT_EQ(c->get_npc(5), nullptr);
}

// Seven NPCs and three heroes stand in the cube: the seven come first (the pool's newest first),
// then the first hero; the list holds 8. An NPC out of collision and one outside are not found.
TEST_F(Characters, FindCharactersInKeepsToEightWithTheNpcsFirst) {
    for (int i = 0; i < 3; ++i) {
        kxObjectPlacement p;
        p.type = PLACEMENT_HERO;
        p.id = 100 + i;
        heroes[i].set_placement(nullptr, p);
        ASSERT_TRUE(c->add_hero(&heroes[i], kxFixedVector3(20 * i, 0, -48), 0));
    }
    for (int i = 0; i < 7; ++i) npc(i, 10 * i);
    npc(7, 20, 1);     // not in collision
    npc(8, 1000);      // far away
    const kxFixedCube room(kxFixedVector3(-10, -10, -100), kxFixedVector3(200, 100, 10));
    kxWorldCharacterList list;
    c->find_characters_in(room, list);
    EXPECT_EQ(ids(list), (std::vector<int>{6, 5, 4, 3, 2, 1, 0, 100}));
    // a full list takes no more
    c->find_characters_in(room, list);
    EXPECT_EQ(list.count, 8);

    // only the heroes in a cube beside the NPCs: the list order
    kxWorldCharacterList heroes_only;
    c->find_characters_in(kxFixedCube(kxFixedVector3(17, 20, -100), kxFixedVector3(60, 30, 10)), heroes_only);
    EXPECT_EQ(ids(heroes_only), std::vector<int>{});
    for (Walker& h : heroes) h.own.cube = h.own.cube + kxFixedVector3(0, 20, 0);
    c->find_characters_in(kxFixedCube(kxFixedVector3(17, 20, -100), kxFixedVector3(60, 30, 10)), heroes_only);
    EXPECT_EQ(ids(heroes_only), (std::vector<int>{101, 102}));

    // a slanted volume meets only what lies between its sides: at row y its x runs from
    // x0 + y0 - y to that plus its width
    kxWorldCharacterList slanted;
    c->find_characters_in(kxFixedIsoCube(kxFixedVector3(40, -10, -100), kxFixedVector3(10, 100, 110)), slanted);
    EXPECT_EQ(ids(slanted), (std::vector<int>{3, 2, 1, 0, 100}));
}

// Each pool lends 5000 render objects; the next one is refused with its line, one given back
// can be taken again, and a stranger is refused when given back.
TEST(WorldObjectContainer, RenderObjectPoolsAtTheirLimits) {
    std::unique_ptr<kxWorldObjectContainer> c(new kxWorldObjectContainer());
    kxWorldRenderObjectIso iso_stranger;
    kxWorldRenderObjectBasic basic_stranger;
    struct Kind {
        const char* line;
        std::function<kxWorldRenderObject*()> take;
        std::function<void(kxWorldRenderObject*)> give_back;
        kxWorldRenderObject* stranger;
        std::function<int()> count;
    } kinds[] = {
        {"ERROR: out of isometric render objects!\n", [&] { return c->new_iso_render_object(); },
         [&](kxWorldRenderObject* o) { c->free_iso_render_object(static_cast<kxWorldRenderObjectIso*>(o)); },
         &iso_stranger, [&] { return c->get_iso_render_object_count(); }},
        {"ERROR: out of basic render objects!\n", [&] { return c->new_basic_render_object(); },
         [&](kxWorldRenderObject* o) { c->free_basic_render_object(static_cast<kxWorldRenderObjectBasic*>(o)); },
         &basic_stranger, [&] { return c->get_basic_render_object_count(); }},
    };
    for (Kind& k : kinds) {
        SCOPED_TRACE(k.line);
        kxWorldRenderObject* last = nullptr;
        const std::string quiet = kxtest::capture_stdout([&] {
            for (int i = 0; i < kxWorldObjectContainer::render_object_capacity; ++i) {
                last = k.take();
                ASSERT_NE(nullptr, last);
            }
        });
        EXPECT_EQ("", quiet);
        EXPECT_EQ(kxWorldObjectContainer::render_object_capacity, k.count());
        kxMessageLimit::forget_all();
        EXPECT_EQ(k.line, kxtest::capture_stdout([&] { EXPECT_EQ(nullptr, k.take()); }));
        k.give_back(last);
        EXPECT_EQ(last, k.take());
        EXPECT_EQ("ERROR in kxDataListFixed: Removing from wrong array!\n",
                  kxtest::capture_stdout([&] { k.give_back(k.stranger); }));
        EXPECT_EQ(kxWorldObjectContainer::render_object_capacity, k.count());
    }
    c->clear();
    EXPECT_EQ(0, c->get_iso_render_object_count());
    EXPECT_EQ(0, c->get_basic_render_object_count());
    EXPECT_NE(nullptr, c->new_iso_render_object());
}

}  // namespace
