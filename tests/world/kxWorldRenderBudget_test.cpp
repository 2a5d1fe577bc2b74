// A room refuses at load the static objects whose parts would overlap more of the room's than a
// frame's render group can order, with one line, from its map and from its cache alike; what it
// keeps is drawn without losing a link.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/BaseResources.h"
#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxWorldRenderer.h"
#include "support/kxFixedShorthands.h"
#include "support/kxWorldFixture.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldRenderBudget.h"
#include "world/kxWorldStaticObject.h"

using namespace kxtest::fixed;

namespace {

kxFixedBox square(int x, int y, int side) { return kxFixedBox(kxFixedVector2(x, y), kxFixedVector2(x + side, y + side)); }

// ---- the budget alone ----

// Parts that each meet a few neighbours fill no record however many the room holds: a big room
// of close-set objects loses nothing.
TEST(WorldRenderBudget, CloseSetPartsOfABigRoomAllFit) {
    auto budget = std::make_unique<kxWorldRenderBudget>();
    // 50 x 50 squares of 48 set 40 apart: each meets its 8 neighbours
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            const kxFixedBox r = square(x * 40, y * 40, 48);
            ASSERT_TRUE(budget->add(&r, 1)) << x << "," << y;
        }
    EXPECT_EQ(budget->get_records(), 0);
}

// A pile on one spot fills records until the budget is spent; a refused object, whole with all
// its parts, leaves the count as it was, and parts elsewhere still fit.
TEST(WorldRenderBudget, APileStopsAtTheBudgetAndARefusalLeavesNoTrace) {
    auto budget = std::make_unique<kxWorldRenderBudget>();
    const kxFixedBox one = square(0, 0, 32);
    int kept = 0;
    while (budget->add(&one, 1)) ++kept;
    EXPECT_GT(kept, kxWorldRenderLink::CAPACITY);
    const int records = budget->get_records();
    EXPECT_LE(records, kxWorldRenderBudget::record_budget);

    // two parts, the first far off and the second on the pile: neither is counted
    const kxFixedBox two[2] = {square(1000, 0, 32), square(8, 8, 16)};
    EXPECT_FALSE(budget->add(two, 2));
    EXPECT_EQ(budget->get_records(), records);
    EXPECT_TRUE(budget->add(&two[0], 1));
    // a room cleared starts again
    budget->clear();
    EXPECT_EQ(budget->get_records(), 0);
    for (int n = 0; n < kept; ++n) ASSERT_TRUE(budget->add(&one, 1)) << n;
}


// A full pile refuses what meets it as the render group sees pairs (strictly overlapping
// rectangles), wherever the pile lies among the buckets, and nothing else.
TEST(WorldRenderBudget, AFullPileRefusesWhatMeetsItAnywhere) {
    const struct Case {
        const char* what;
        kxFixedBox pile, other;
        bool fits;
    } cases[] = {
        {"on the pile, left of and above the origin", box(-200, -200, -168, -168), box(-190, -190, -180, -180), false},
        {"sharing the pile's edge", box(-200, -200, -168, -168), box(-168, -200, -136, -168), true},
        {"across a bucket edge", box(120, 0, 152, 32), box(150, 10, 160, 20), false},
        {"a corner apart", box(120, 0, 152, 32), box(152, 32, 170, 40), true},
        {"wide, over the pile", box(300, 300, 332, 332), box(-5000, -5000, 5000, 5000), false},
        {"wide, beside the pile", box(300, 300, 332, 332), box(-5000, 332, 5000, 5000), true},
        {"small, in a wide pile", box(-5000, -5000, 5000, 5000), box(0, 0, 1, 1), false},
        {"empty, on the pile", box(0, 0, 32, 32), box(10, 10, 10, 20), true},
    };
    for (const Case& c : cases) {
        auto budget = std::make_unique<kxWorldRenderBudget>();
        int kept = 0;
        while (budget->add(&c.pile, 1)) ++kept;
        ASSERT_GT(kept, kxWorldRenderLink::CAPACITY) << c.what;
        EXPECT_EQ(budget->add(&c.other, 1), c.fits) << c.what;
    }
}

// ---- the street with one bush repeated 300 times on its spot ----

const int pile_first_id = 100, pile_size = 300;

int64_t frame_clock_ms = 0;
int64_t frame_clock() { return frame_clock_ms; }

struct PiledStreet : kxtest::WorldFixture {
    std::unique_ptr<kxWorldArea> area{new kxWorldArea()};
    std::unique_ptr<kxWorldRenderer> renderer{new kxWorldRenderer()};
    std::string root;
    int most_in_frame = 0;  // of the main group, before it is drawn

    void SetUp() override {
        root = dir.file("Data") + "/";
        std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
        // the bush (object 13) 299 times more where it stands, after the street's other statics
        const std::string map = root + "Maps/street/street.tmx";
        std::string text = kxtest::read_file(map);
        const std::string bush = "<object id=\"13\" gid=\"10\" x=\"384\" y=\"240\" width=\"48\" height=\"48\"/>";
        ASSERT_NE(text.find(bush), std::string::npos);
        std::string pile;
        for (int id = pile_first_id; id < pile_first_id + pile_size - 1; ++id)
            pile += "<object id=\"" + std::to_string(id) + "\" gid=\"10\" x=\"384\" y=\"240\" width=\"48\" height=\"48\"/>\n";
        const size_t after_lamp = text.find("</object>", text.find("<object id=\"18\""));
        ASSERT_NE(after_lamp, std::string::npos);
        text.insert(after_lamp + 9, "\n" + pile);
        kxtest::write_file(map, text);

        load_world(root);
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((root + "resources.xml").c_str()));
        kxtest::capture_stdout([&] { engine.get_resources().load(doc.get_root()); });
        renderer->init(nullptr, kxVector2(640, 360));
        kxtest::capture_stdout([&] { area->load_xml(&database->get_area_of_room(1)); });
    }

    // The bushes of the pile the room holds, and the ids of the others.
    static std::vector<int> missing_bushes(kxWorldRoom& room) {
        std::vector<int> missing;
        for (int id = pile_first_id; id < pile_first_id + pile_size - 1; ++id)
            if (!room.get_objects().get_object(id)) missing.push_back(id);
        return missing;
    }

    // The line a load gives for the bushes left out, read from the room.
    static std::string refusal_line(const std::string& file, const std::vector<int>& missing) {
        return "ERROR " + file + ": " + std::to_string(missing.size()) +
               " objects overlap more of the room's than a frame can order; not placed (the first: object " +
               std::to_string(missing.empty() ? -1 : missing[0]) + ")\n";
    }

    // Frames of the whole street, its characters walking: what they print.
    std::string draw_frames(kxWorldRoom& room, int frames) {
        kxMessageLimit::forget_all();
        kxMessageLimit::set_clock(frame_clock);
        const kxFixedBox camera(kxFixedVector2(0, -144), kxFixedVector2(640, 360));
        std::string out;
        for (int f = 0; f < frames; ++f) {
            frame_clock_ms = f * 1000 / 60;
            out += kxtest::capture_stdout([&] {
                room.update();
                room.begin_draw(camera);
                room.draw(*renderer, kxRect(0, 0, 640, 360));
                most_in_frame = std::max(most_in_frame, renderer->get_main_group().get_count());
                renderer->draw();
            });
        }
        kxMessageLimit::set_clock(nullptr);
        return out;
    }

    // Every object of the room but the refused bushes is placed, the bushes kept are a good
    // pile, and frames of drawing lose no link.
    void expect_kept_and_drawn(kxWorldRoom& room, const std::vector<int>& missing) {
        for (int id : {10, 11, 12, 13, 14, 15, 18}) EXPECT_NE(room.get_objects().get_object(id), nullptr) << id;
        const int kept = pile_size - static_cast<int>(missing.size());
        EXPECT_GE(kept, 40);
        EXPECT_LT(kept, pile_size);
        // the refused are the pile's last: it was full from the first of them on
        for (size_t i = 0; i < missing.size(); ++i) EXPECT_EQ(missing[i], pile_first_id + kept - 1 + static_cast<int>(i));
        const std::string out = draw_frames(room, 30);
        EXPECT_EQ(out.find("not enough packs"), std::string::npos) << out;
        EXPECT_GT(most_in_frame, kept);  // the pile is in the frame
        EXPECT_LT(renderer->get_links_in_use_peak(), kxWorldRenderLinkPool::CAPACITY);
    }
};

TEST_F(PiledStreet, TheMapPlacesWhatAFrameCanOrderWithOneLine) {
    auto street = new_room();
    const std::string out = kxtest::capture_stdout([&] { area->load_room(1, street.get()); });
    const std::vector<int> missing = missing_bushes(*street);
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(out, refusal_line(root + "Maps/street/street.tmx", missing));
    expect_kept_and_drawn(*street, missing);
}

// The cache of the room holds every bush, as one written before the budget would: it keeps the
// same bushes with the same line, naming the cache.
TEST_F(PiledStreet, TheRoomCachePlacesWhatAFrameCanOrderWithOneLine) {
    auto street = new_room();
    kxtest::capture_stdout([&] { area->load_room(1, street.get()); });
    const std::vector<int> from_map = missing_bushes(*street);
    ASSERT_FALSE(from_map.empty());
    kxtest::capture_stdout([&] { ASSERT_TRUE(area->save_room_cache(street.get())); });

    // the objects' part of the cache again, with the refused bushes after the rest
    kxWorldObjectContainer& objects = street->get_objects();
    const std::string part_path = dir.file("objects.bin");
    auto write_part = [&](bool with_pile) {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(part_path.c_str()));
        int count = objects.get_object_count() + (with_pile ? static_cast<int>(from_map.size()) : 0);
        file.serialize_int(count);
        for (int i = 0; i < objects.get_object_count(); ++i) {
            kxObjectPlacement p = objects.get_object_at(i)->get_placement();
            p.serialize(file);
        }
        kxObjectPlacement bush = objects.get_object(13)->get_placement();
        for (size_t i = 0; with_pile && i < from_map.size(); ++i) {
            bush.id = from_map[i];
            bush.serialize(file);
        }
        ASSERT_TRUE(file.close());
    };
    write_part(false);
    const std::string part = kxtest::read_file(part_path);
    write_part(true);
    const std::string full = kxtest::read_file(part_path);
    const std::string cache_path = root + "Bin/room1.bin";
    std::string cache = kxtest::read_file(cache_path);
    const size_t at = cache.find(part);
    ASSERT_NE(at, std::string::npos);
    cache.replace(at, part.size(), full);
    kxtest::write_file(cache_path, cache);

    auto cached = new_room();
    bool ok = false;
    const std::string out = kxtest::capture_stdout([&] { ok = area->load_room_cache(1, cached.get()); });
    EXPECT_TRUE(ok);
    const std::vector<int> missing = missing_bushes(*cached);
    EXPECT_EQ(missing, from_map);
    EXPECT_EQ(out, refusal_line(cache_path, missing));
    expect_kept_and_drawn(*cached, missing);
}

// The sample rooms keep every object their maps place.
TEST_F(PiledStreet, SampleRoomsLoseNothing) {
    for (int id : {2, 3}) {
        auto room = new_room();
        const std::string out = kxtest::capture_stdout([&] {
            area->load_xml(&database->get_area_of_room(id));
            area->load_room(id, room.get());
        });
        EXPECT_EQ(out.find("not placed"), std::string::npos) << out;
        EXPECT_GT(room->get_objects().get_object_count(), 0) << id;
    }
}

}  // namespace
