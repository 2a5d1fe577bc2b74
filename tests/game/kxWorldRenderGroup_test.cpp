#include "game/kxWorldRenderGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/kxMessageLimit.h"
#include "kxWorldRenderFixture.h"
#include "render/kxBasicBatcher.h"

using namespace kxrender_test;

namespace {

int64_t now_ms = 0;
int64_t fake_clock() { return now_ms; }

struct Groups {
    kxWorldRenderGroup group;
    kxWorldRenderLinkPool pool;
    kxWorldRenderObject* order[kxWorldRenderGroup::MAX_ENTRIES] = {};
    int build() {
        group.build_links(pool);
        return group.build_order(order);
    }
};

int index_in(kxWorldRenderObject** order, int n, const kxWorldRenderObject* o) {
    for (int i = 0; i < n; ++i)
        if (order[i] == o) return i;
    return -1;
}

TEST(WorldRenderGroup, OrdersBehindFirstAndSkipsTouching) {
    auto g = std::make_unique<Groups>();
    RecordingObject single(box(0, 0, 10, 10));
    g->group.add_object(&single, 0);
    ASSERT_EQ(g->build(), 1);
    EXPECT_EQ(g->order[0], &single);
    g->group.clear();

    // front is added first but drawn last; a touching object gets no link
    RecordingObject front(box(0, 0, 10, 10)), back(box(5, 5, 15, 15)), beside(box(10, 0, 20, 5));
    front.behind = {&back, &beside};
    g->group.add_object(&front, 0);
    g->group.add_object(&back, 0);
    g->group.add_object(&beside, 0);
    ASSERT_EQ(g->build(), 3);
    EXPECT_LT(index_in(g->order, 3, &back), index_in(g->order, 3, &front));
    EXPECT_EQ(g->group.get_entry(0).link_count, 1);  // beside only touches
    EXPECT_EQ(g->group.get_entry(2).link_count, 0);

    // the layer is the first key
    g->group.clear();
    RecordingObject low(box(100, 0, 110, 10)), high(box(200, 0, 210, 10));
    g->group.add_object(&high, 5);
    g->group.add_object(&low, -1);
    ASSERT_EQ(g->build(), 2);
    EXPECT_EQ(g->order[0], &low);
}

// X links Y, Y links Z, Z links X. X = [0, a] x [0, 100], Y = [b, 200] x [0, 100] and
// Z = [0, 200] x [100 - h, 200] overlap in xy = 100 (a - b), zx = a h, yz = (200 - b) h.
TEST(WorldRenderGroup, ThreeCyclesLoseTheirWeakestLink) {
    struct Case {
        const char* what;
        int a, b, h;
        int removed;  // 0: X->Y, 1: Y->Z, 2: Z->X, -1: none
    };
    const Case cases[] = {
        {"yz < xy, zx < xy, zx <= yz", 3, 0, 1, 2},      // 300 200 3
        {"yz < xy, zx < xy, zx > yz", 102, 99, 1, 1},    // 300 101 102
        {"yz < xy, zx > xy", 102, 101, 1, 1},            // 100 99 102
        {"yz < xy, zx = xy", 150, 147, 2, -1},           // 300 106 300
        {"xy < yz, zx > yz", 101, 100, 2, 0},            // 100 200 202
        {"xy < yz, zx = yz", 101, 99, 2, -1},            // 200 202 202
        {"xy < yz, zx < yz, xy < zx", 51, 50, 2, 0},     // 100 300 102
        {"xy < yz, zx < yz, xy >= zx", 1, 0, 1, 2},      // 100 200 1
        {"xy = yz, zx > xy", 101, 100, 1, 1},            // 100 100 101
        {"xy = yz, zx <= xy", 2, 0, 1, -1},              // 200 200 2
    };
    for (const Case& c : cases) {
        auto g = std::make_unique<Groups>();
        RecordingObject x(box(0, 0, c.a, 100)), y(box(c.b, 0, 200, 100)), z(box(0, 100 - c.h, 200, 200));
        x.behind = {&y};
        y.behind = {&z};
        z.behind = {&x};
        g->group.add_object(&x, 0);
        g->group.add_object(&y, 0);
        g->group.add_object(&z, 0);
        EXPECT_EQ(g->build(), 3) << c.what;
        const int counts[3] = {g->group.get_entry(0).first.count, g->group.get_entry(1).first.count,
                               g->group.get_entry(2).first.count};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(counts[k], k == c.removed ? 0 : 1) << c.what << " link " << k;
            EXPECT_EQ(g->group.get_entry(k).link_count, 1) << c.what;  // a removed link still counts
        }
    }
}

TEST(WorldRenderGroup, LimitsPrintAndDrop) {
    kxMessageLimit::forget_all();
    auto g = std::make_unique<Groups>();
    std::vector<RecordingObject> objects(514, RecordingObject(box(0, 0, 1, 1)));
    for (int i = 0; i < 514; ++i) objects[i].set_rect(box(i * 10, 0, i * 10 + 5, 5));
    const std::string out = kxtest::capture_stdout([&] {
        for (RecordingObject& o : objects) g->group.add_object(&o, 0);
    });
    // the second object too many comes within the same second: held back
    EXPECT_EQ(out, "Error kxWorldRenderGroup: no room in objects.\n");
    EXPECT_EQ(g->group.get_count(), 512);
    g->group.clear();

    // a front object with nine objects behind it chains a pool record for the ninth link
    RecordingObject front(box(0, 0, 100, 100));
    std::vector<RecordingObject> back(9, RecordingObject(box(0, 0, 100, 100)));
    g->group.add_object(&front, 1);
    for (RecordingObject& b : back) {
        front.behind.push_back(&b);
        g->group.add_object(&b, 0);
    }
    EXPECT_EQ(g->build(), 10);
    EXPECT_EQ(g->order[9], &front);
    EXPECT_EQ(g->pool.count, 1);
    EXPECT_EQ(g->group.get_entry(0).link_count, 9);
    ASSERT_NE(g->group.get_entry(0).first.next, nullptr);
    EXPECT_EQ(g->group.get_entry(0).first.next->count, 1);
    g->group.clear();

    // an empty pool: the ninth link is lost with one line, and not counted
    kxMessageLimit::forget_all();
    g->pool.count = kxWorldRenderLinkPool::CAPACITY;
    g->group.add_object(&front, 1);
    for (RecordingObject& b : back) g->group.add_object(&b, 0);
    const std::string lost = kxtest::capture_stdout([&] { g->group.build_links(g->pool); });
    EXPECT_EQ(lost, "not enough packs\n");
    EXPECT_EQ(g->group.get_entry(0).link_count, 8);
}

// A pile of objects on one spot overflows the link records every frame: the lost links print
// at most once a second, each time with the number held back since.
TEST(WorldRenderGroup, LostLinksPrintOnceASecond) {
    kxMessageLimit::forget_all();
    kxMessageLimit::set_clock(fake_clock);
    now_ms = 0;
    auto g = std::make_unique<Groups>();
    std::vector<RecordingObject> pile(120, RecordingObject(box(0, 0, 100, 100)));
    std::string out;
    int lost = 0;  // a frame's: 120 objects make 7140 links, which the records cannot hold
    for (int frame = 0; frame < 90; ++frame) {
        now_ms = frame * 1000 / 60;
        out += kxtest::capture_stdout([&] {
            for (RecordingObject& o : pile) g->group.add_object(&o, 0);
            g->build();
        });
        lost = 7140;
        for (int i = 0; i < g->group.get_count(); ++i) lost -= g->group.get_entry(i).link_count;
        g->group.clear();
        g->pool.count = 0;
    }
    kxMessageLimit::set_clock(nullptr);
    ASSERT_GT(lost, 0);
    EXPECT_EQ(out, "not enough packs\nnot enough packs\n(repeats of the line above not printed: " +
                       std::to_string(60 * lost - 1) + ")\n");
}

// A slice that hides the hero: its see-through tile groups in the hero's rows reach every slice.
class FakeSlice : public RecordingObject {
public:
    FakeSlice(const kxFixedBox& r, int group_id) : RecordingObject(r), id(group_id) {
        set_kind(KIND_TILE_SLICE);
    }
    void get_see_through_groups(const kxFixedBox&, int* out, int& count, int) const override {
        out[0] = id;
        count = 1;
    }
    void set_see_through_groups(const int* list, int count) override { faded.assign(list, list + count); }
    int id;
    std::vector<int> faded;
};

TEST(WorldRenderGroup, SliceHidingTheHeroFadesItsGroupEverywhere) {
    auto g = std::make_unique<Groups>();
    RecordingObject hero(box(10, 10, 20, 20));
    hero.set_bounds(cube(10, 10, 0, 20, 20, 10));
    hero.set_see_through_viewer();
    FakeSlice wall(box(0, 0, 30, 30), 7), far(box(100, 0, 130, 30), 9);
    wall.set_bounds(cube(0, 0, 0, 30, 30, 30));
    wall.behind = {&hero};
    g->group.add_object(&wall, 0);
    g->group.add_object(&hero, 0);
    g->group.add_object(&far, 0);
    g->build();
    EXPECT_EQ(wall.faded, std::vector<int>({7}));
    EXPECT_EQ(far.faded, std::vector<int>({7}));
    EXPECT_FALSE(wall.is_see_through());  // slices fade tile groups, not themselves

    // any other object in front of the hero turns see-through for the frame
    g->group.clear();
    RecordingObject part(box(0, 0, 30, 30));
    part.set_bounds(cube(0, 0, 0, 30, 30, 30));
    part.set_see_through_part();
    part.behind = {&hero};
    g->group.add_object(&part, 0);
    g->group.add_object(&hero, 0);
    g->build();
    EXPECT_TRUE(part.is_see_through());
}

class DrawnObject : public RecordingObject {
public:
    DrawnObject(const kxFixedBox& r, std::vector<int>& log, int tag) : RecordingObject(r), log(&log), tag(tag) {}
    bool has_draw() const override { return true; }
    void draw(kxWorldRenderContainer&, kxBasicBatcher&) override { log->push_back(tag); }
    std::vector<int>* log;
    int tag;
};

TEST(WorldRenderContainer, DrawsBehindFirstInsideTheCamera) {
    auto c = std::make_unique<kxWorldRenderContainer>();
    kxBasicBatcher batcher;
    c->set_batcher(&batcher);
    c->begin(box(0, 0, 100, 100), kxRect(0, 0, 1, 1));
    std::vector<int> log;
    DrawnObject a(box(0, 0, 20, 20), log, 1), b(box(10, 10, 30, 30), log, 2), outside(box(100, 0, 120, 20), log, 3);
    a.behind = {&b};
    c->add_object(&a);
    c->add_object(&b);
    c->add_object(&outside);  // touches the camera only
    EXPECT_EQ(c->get_count(), 2);
    c->flush();
    EXPECT_EQ(log, std::vector<int>({2, 1}));
    EXPECT_EQ(c->get_count(), 0);

    // every pair overlaps and none lies behind: entry j links the j before it. Seventeen
    // objects fill the 8 spare records exactly; the eighteenth loses 9 links.
    for (int n : {17, 18}) {
        std::vector<DrawnObject> many;
        many.reserve(n);
        for (int i = 0; i < n; ++i) many.emplace_back(box(0, 0, 50, 50), log, 10 + i);
        c->begin(box(0, 0, 100, 100), kxRect(0, 0, 1, 1));
        for (DrawnObject& o : many) c->add_object(&o);
        kxMessageLimit::forget_all();
        const std::string out = kxtest::capture_stdout([&] { c->flush(); });
        // the 9 lost links fail alike: the pair of lines once
        EXPECT_EQ(out, n == 18 ? "not enough packs\nError kxWorldRenderContainer: out of packs.\n" : "") << n;
    }
}

}  // namespace
