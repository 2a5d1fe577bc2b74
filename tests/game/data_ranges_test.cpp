// Numbers in the game's data beyond what the world can hold, played through the whole game on
// the fake engine: each damaged sample file gives its lines while it is read, the game starts a
// new game and the hero walks on, and no sum or product of the number overflows (the sanitizer
// run would stop at one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/kxDamagedGame.h"

namespace {
using kxtest::DamagedGame;
using kxtest::Edit;
}  // namespace

TEST(DataRanges, ANumberBeyondTheWorldGivesOneLineAtLoadAndTheGamePlaysOn) {
    const std::string max = "2147483647", min = "-2147483648";
    struct Case {
        std::vector<Edit> edits;
        std::vector<std::string> lines;  // after the root
    } cases[] = {
        // the start tile: its corner is tile x 48 away
        {{{"world.xml", "tile_pos_x=\"[0-9]+\"", "tile_pos_x=\"" + max + "\""}},
         {"world.xml: spawn tile_pos_x 2147483647 lies outside -41664 to 41664, 41664 used"}},
        // a portal's bottom is its y plus its height
        {{{"Maps/street/street.tmx", "(<object id=\"5\" x=\"[0-9]+\") y=\"[0-9]+\"( width=\"[0-9]+\") height=\"[0-9]+\"",
           "$1 y=\"" + max + "\"$2 height=\"" + max + "\""}},
         {"Maps/street/street.tmx: object y 2147483647 lies outside -2000000 to 2000000, 2000000 used",
          "Maps/street/street.tmx: object height 2147483647 lies outside -2000000 to 2000000, 2000000 used"}},
        // the room's bounds are its grid times the tile size
        {{{"Maps/street/street_blocks.xml", "tile_size=\"48\"", "tile_size=\"" + max + "\""}},
         {"kxCollisionBlockContainer: ROOTMaps/street/street_blocks.xml has tile size 2147483647 but the block "
          "shapes are 48; using 48."}},
        // the dialogue box's inner picture is the box less both insets
        {{{"Gui/layout_windows.xml", "x_left=\"[0-9]+\" x_right=\"[0-9]+\"", "x_left=\"" + max + "\" x_right=\"" + max + "\""}},
         {"Gui/layout_windows.xml: inner x_left 2147483647 lies outside -16384 to 16384, 16384 used",
          "Gui/layout_windows.xml: inner x_right 2147483647 lies outside -16384 to 16384, 16384 used"}},
        // a yes/no box's margins add up to its inner size
        {{{"Gui/layout_pages.xml", "<margin left=\"[0-9]+\"( top=\"[0-9]+\") right=\"[0-9]+\"",
           "<margin left=\"" + min + "\"$1 right=\"" + min + "\""}},
         {"Gui/layout_pages.xml: margin left -2147483648 lies outside -16384 to 16384, -16384 used",
          "Gui/layout_pages.xml: margin right -2147483648 lies outside -16384 to 16384, -16384 used"}},
        // a particle's friction and drag multiply its speed every frame
        {{{"particles.xml", "<velocity density=\"0.5\" drag=\"0.9\" friction=\"0.9\"/>",
           "<velocity density=\"" + max + "\" drag=\"" + min + "\" friction=\"2\"/>"},
          {"particles.xml", "<body w=\"4\" h=\"4\" d=\"4\" mass=\"1\"/>", "<body w=\"" + max + "\" h=\"4\" d=\"4\" mass=\"-1\"/>"}},
         {"particles.xml: particle 0 body w 2147483 lies outside 0 to 1024, 1024 used",
          "particles.xml: particle 0 mass -1 lies outside 0 to 1000, 0 used",
          "particles.xml: particle 0 density 2147483 lies outside 0 to 32, 32 used",
          "particles.xml: particle 0 drag -2147483 lies outside 0 to 1, 0 used",
          "particles.xml: particle 0 friction 2 lies outside 0 to 1, 1 used"}},
        // the water's force and its sparkles
        {{{"Water/water_data.xml", "<wave_stats x=\"64\" y=\"5\"/>", "<wave_stats x=\"0\" y=\"" + max + "\"/>"},
          {"Water/water_data.xml", "<force density=\"1.0\" drag=\"0.3\"/>", "<force density=\"-1\" drag=\"" + max + "\"/>"},
          {"Water/water_data.xml", "<sparkles frequency=\"30\"", "<sparkles frequency=\"" + max + "\""},
          {"Water/water_data.xml", "alpha=\"220\"", "alpha=\"" + min + "\""}},
         {"Water/water_data.xml: water 0 wave x 0 lies outside 1 to 1024, 1 used",
          "Water/water_data.xml: water 0 wave y 2147483647 lies outside 1 to 1024, 1024 used",
          "Water/water_data.xml: water 0 density -1 lies outside 0 to 32, 0 used",
          "Water/water_data.xml: water 0 drag 2147483 lies outside 0 to 1, 1 used",
          "Water/water_data.xml: water 0 sparkle frequency 2147483647 lies outside 0 to 3600, 3600 used",
          "Water/water_data.xml: water 0 sparkle alpha -2147483648 lies outside 0 to 255, 0 used"}},
        // the intro's clock adds a set's three times
        {{{"Intro/intro_data.xml", "<times in=\"30\" main=\"180\" out=\"30\"/>",
           "<times in=\"" + max + "\" main=\"-1\" out=\"30\"/>"},
          {"Intro/intro_data.xml", "<image sprite=\"studio_screen\" place=\"4\"/>",
           "<image sprite=\"studio_screen\" place=\"9\"><offset x=\"" + min + "\" y=\"0\"/></image>"}},
         {"Intro/intro_data.xml: set 1 in 2147483647 lies outside 0 to 36000, 36000 used",
          "Intro/intro_data.xml: set 1 main -1 lies outside 0 to 36000, 0 used",
          "Intro/intro_data.xml: set 1 image place 9 lies outside 0 to 8, 8 used",
          "Intro/intro_data.xml: set 1 image offset x -2147483648 lies outside -16384 to 16384, -16384 used"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edits[0].file);
        DamagedGame g(c.edits);
        g.play(200);
        std::string expected;
        for (std::string line : c.lines) {
            const size_t at = line.find("ROOT");
            expected += "ERROR " + (at == std::string::npos ? g.root() + line : line.replace(at, 4, g.root())) + "\n";
        }
        // the lines come together, once, while the file is read
        EXPECT_NE(g.game.out.find(expected), std::string::npos) << g.game.out;
        EXPECT_EQ(g.game.out.find(expected, g.game.out.find(expected) + 1), std::string::npos) << g.game.out;
        // the new game runs: the hero stands in a room
        ASSERT_FALSE(g.game.records.empty());
        EXPECT_NE(g.game.records.back().room_id, -1);
    }
}
