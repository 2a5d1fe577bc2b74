// The map's list of the blocks its tiles were drawn for: how its entries read, the grid corner
// they give, and what the room load says when the blocks file has moved that corner since.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxBlockSet.h"
#include "support/kxSampleCopy.h"
#include "support/kxTestUtil.h"
#include "support/kxWorldFixture.h"
#include "world/kxDrawnBlocks.h"
#include "world/kxWorldArea.h"
#include "world/kxWorldAreaData.h"
#include "world/kxWorldRoom.h"
#include "world/kxWorldTileContainer.h"

namespace {

// The sample street in a copy of the data, its map's list and its blocks file edited by hand.
struct StreetEditedByHand : kxtest::WorldFixture {
    kxtest::SampleCopy data;
    const std::string map = data.file("Maps/street/street.tmx");
    const std::string blocks = data.file("Maps/street/street_blocks.xml");
    void SetUp() override { load_world(data.root()); }

    // What loading the street prints.
    std::string load() {
        auto room = new_room();
        auto area = std::make_unique<kxWorldArea>();
        return kxtest::capture_stdout([&] {
            area->load_xml(&database->get_area_of_room(1));
            area->load_room(1, room.get());
        });
    }
    std::string line(int x, int y) const { return kxtest::moved_corner_line(map, x, y); }
};

// The street's blocks file as shipped without the lines that hold taken, with added after them.
std::string edited_blocks(const std::string& shipped, const std::string& taken, const std::string& added) {
    std::string out;
    size_t at = 0;
    while (at < shipped.size()) {
        size_t end = shipped.find('\n', at);
        end = end == std::string::npos ? shipped.size() : end + 1;
        const std::string text = shipped.substr(at, end - at);
        at = end;
        if (!taken.empty() && text.find(taken) != std::string::npos) continue;
        if (text.find("</blocks>") != std::string::npos) out += added;
        out += text;
    }
    return out;
}

// A map whose list of drawn blocks is empty, or has no value, was drawn in Tiled as one without
// the list: the load says nothing, even when a block has moved the corner since. Blocks taken out
// of the blocks file move the corner the other way, and the line's mend holds for them too: the
// top of the street's back wall (the blocks of its top row), or its left wall (its first column).
// Before, an empty list read as one of no blocks, whose corner (0, 0) every load reported as
// moved, and the line told to take out blocks that were already gone.
TEST_F(StreetEditedByHand, TheLoadReportsTheCornerTheListedBlocksHadAndHowToMendIt) {
    enum List { as_saved, empty_value, no_value };
    const struct {
        const char* what;
        List list;
        const char* taken;  // the blocks file's lines that hold this go
        std::string added;
        int x, y;  // the corner's shift; none at 0, 0
    } cases[] = {
        {"an empty list", empty_value, "", "", 0, 0},
        {"a list without a value", no_value, "", "", 0, 0},
        {"an empty list, a cube above the top row", empty_value, "", kxtest::SampleCopy::block("cube", 4, -1, -3), 0, 0},
        {"the back wall's top taken out", as_saved, "y=\"-1\" z=\"-2\"", "", 0, 1},
        {"the left wall taken out", as_saved, "x=\"-1\"", "", 1, 0},
    };
    const std::string shipped_map = kxtest::read_file(map), shipped_blocks = kxtest::read_file(blocks);
    const std::string key = "<property name=\"drawn_blocks\" value=\"";
    const size_t at = shipped_map.find(key);
    ASSERT_NE(at, std::string::npos);
    const size_t end = shipped_map.find('"', at + key.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = shipped_map;
        if (c.list == empty_value) text.replace(at + key.size(), end - at - key.size(), "");
        if (c.list == no_value) text.replace(at, end + 1 - at, "<property name=\"drawn_blocks\"");
        ASSERT_TRUE(kxtest::write_file(map, text));
        ASSERT_TRUE(kxtest::write_file(blocks, edited_blocks(shipped_blocks, c.taken, c.added)));
        EXPECT_EQ(load(), c.x == 0 && c.y == 0 ? "" : line(c.x, c.y));
    }
}

// The corner found from a list's entries is the one of the tiles built from the blocks the
// reader places from it: over the sample rooms, random block sets of every shape (cells that
// gain a second half, a whole or another block, cubes under sloped blocks, and entries the
// reader skips: unknown types and cells outside the world) and the reader's limits (a full
// column, all the columns it holds, all the blocks it holds).
struct ListedCorners : testing::Test {
    kxCollisionBlockBases bases;
    void SetUp() override { bases.create_bases(48); }

    // The corner of the tiles built from the list's blocks, as the room builds its own.
    kxPair built_corner(const std::string& list, int tile_size) {
        kxXmlDocument doc;
        int entry = 0;
        std::string bad;
        EXPECT_TRUE(kxDrawnBlocks::read(list.c_str(), tile_size, doc, entry, bad)) << bad;
        auto blocks = std::make_unique<kxCollisionBlockContainer>();
        auto tiles = std::make_unique<kxWorldTileContainer>();
        blocks->set_shapes(&bases);
        kxtest::capture_stdout([&] {
            blocks->load_xml(doc.get_root(), "list");
            tiles->build(blocks.get(), nullptr, false, false);
        });
        return tiles->get_grid_bounds().top_left;
    }
    // "what: (x, y), built (x, y)" where the two differ.
    std::string compare(const std::string& what, const std::string& list, int tile_size = 48) {
        kxPair found(1 << 30, 1 << 30);
        if (!kxDrawnBlocks::grid_corner(list.c_str(), &bases, tile_size, found)) return what + ": unread\n";
        const kxPair built = built_corner(list, tile_size);
        if (found == built) return "";
        return what + ": (" + std::to_string(found.x) + ", " + std::to_string(found.y) + "), built (" +
               std::to_string(built.x) + ", " + std::to_string(built.y) + ")\n";
    }
};

std::string entry(const std::string& type, int x, int y, int z) {
    return type + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + ";";
}

TEST_F(ListedCorners, AreTheCornersOfTheTilesTheListedBlocksBuild) {
    std::string wrong;
    for (const std::string& room : kxtest::sample_block_rooms()) {
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((kxtest::source_dir() + "/Data/Maps/" + room + "_blocks.xml").c_str()));
        wrong += compare(room, kxDrawnBlocks::list_of(doc.get_root()));
    }

    const int outside = kxWorldLimits::max_cell(48) + 1;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // from a crowd of blocks in few cells to a few hundred spread over many
        const int w = pick(1, 8), rows = pick(1, 14), levels = pick(1, 6), count = pick(20, 400);
        std::string list;
        for (int i = 0; i < count; ++i) {
            const int x = pick(0, w - 1), y = pick(-2, rows - 3), z = pick(1 - levels, 0);
            const int skip = pick(0, 39);
            if (skip == 0) list += entry("pillar", x - 9, y - 9, z);
            else if (skip == 1) list += entry("cube", -outside - x, y, z);
            else if (skip == 2) list += entry("slope_up", x, y, z - outside);
            else list += entry(bases.get_base(pick(0, BLOCK_SHAPE_KIND_COUNT - 1))->get_name().c_str(), x, y, z);
        }
        wrong += compare("seed " + std::to_string(seed), list);
    }

    // Full: a column (256 blocks), its slices (256 columns), the container (16192 blocks). The
    // blocks a column holds count a cell's two halves as two, a whole made of two halves as one,
    // and a cube that a slope above turns into a half as a half, which a second half then joins.
    struct Laid {
        const char* type;
        int z;
    };
    const auto column_of = [](int rows, const std::vector<Laid>& each_row) {
        std::string list;
        for (int y = 0; y < rows; ++y)
            for (const Laid& b : each_row) list += entry(b.type, 0, y, b.z);
        return list;
    };
    std::string columns, floor;
    for (int x = 0; x <= kxCollisionBlockContainer::MAX_SLICES; ++x) columns += entry("cube", x, 0, 0);
    for (int x = 0; x < 127; ++x)
        for (int y = 0; y < 128; ++y) floor += entry("cube", x, y, 0);
    const std::string last = entry("cube", 0, -5, 0), row_85 = entry("cube", 0, 85, 0);
    const struct {
        const char* what;
        std::string list;
        int tile_size;
    } limits[] = {
        {"a full column", column_of(300, {{"cube", 0}}) + last, 48},
        {"a column of halves made whole", column_of(200, {{"triangle_0", 0}, {"triangle_2", 0}}) + last, 48},
        {"a column of halves under slopes laid after",
         column_of(85, {{"cube", 0}, {"slope_up_b", -1}, {"left_hill_2", 0}}) + row_85 + last, 48},
        {"a column of halves under slopes laid before",
         column_of(85, {{"slope_up_b", -1}, {"cube", 0}, {"left_hill_2", 0}}) + row_85 + last, 48},
        {"every column", columns + entry("cube", -3, 0, 0), 48},
        {"every block", floor + entry("slope_up", 5, -1, -1), 48},
        // a file the reader refuses for its tile size has no blocks; one of another size than
        // the shapes takes theirs
        {"tile size 0", entry("cube", 3, 4, -2), 0},
        {"tile size 32", entry("cube", 3, 4, -2), 32},
    };
    for (const auto& l : limits) wrong += compare(l.what, l.list, l.tile_size);
    EXPECT_EQ(wrong, "");
}

// An entry is read word by word, in any form: blanks of any kind and number around the words,
// signs and leading zeros, a type's 64th character as the start of the next word; one that is
// not four words, a number past an int, a word that fills its room (31 characters) or an empty
// entry is unreadable, as a blank after the last word is.
TEST(DrawnBlocksList, AnEntryIsReadWordByWordInAnyForm) {
    const std::string a63(63, 'a');
    const struct {
        std::string list;
        std::string read;  // the blocks, or the unreadable entry
    } cases[] = {
        {"cube 1 2 3;slope_up 4 5 6;slope_up -7 8 -9;cube 0 0 0;", "cube 1 2 3|slope_up 4 5 6|slope_up -7 8 -9|cube 0 0 0|"},
        {" \tcube\n1  +2 \v-3;cube\f4\r5 6", "cube 1 2 -3|cube 4 5 6|"},
        {"cube 007 -0 999999999;cube 1000000000 -2147483648 2147483647",
         "cube 7 0 999999999|cube 1000000000 -2147483648 2147483647|"},
        {a63 + "5 1 2", a63 + " 5 1 2|"},
        {a63 + "a 1 2", "entry 1"},
        {"cube 1 2 000000000000000000000000000003", "cube 1 2 3|"},
        {"cube 1 2 0000000000000000000000000000003", "entry 1"},
        {"cube 1 2 2147483648", "entry 1"},
        {"cube 1 2 -2147483649", "entry 1"},
        {"cube 1 2 3 ", "entry 1"},
        {"cube 1 2", "entry 1"},
        {"cube 1 2 3 4", "entry 1"},
        {"cube 1 2 3;;cube 1 1 1", "entry 2"},
        {"cube 1 2 3;cube 1 x 3", "entry 2"},
        {"cube 1 2 3;cube 1 2 3x", "entry 2"},
    };
    for (const auto& c : cases) {
        kxXmlDocument doc;
        int entry = 0;
        std::string bad, read;
        if (kxDrawnBlocks::read(c.list.c_str(), 48, doc, entry, bad)) {
            for (kxXmlNode b = doc.get_root().get_child("block"); b.is_valid(); b = b.get_next("block"))
                read += kxtest::block_line(b.get_string("type"), b.get_int("x"), b.get_int("y"), b.get_int("z")) + "|";
        } else {
            read = "entry " + std::to_string(entry);
        }
        EXPECT_EQ(read, c.read) << c.list;
    }
}

}  // namespace
