#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kxBinaryFileStd.h"
#include "support/kxTestUtil.h"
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

}  // namespace
