// The street's characters as a new game shows them, played through the game driver: the frames
// of a character's walk differ in pose, not in colour, so a walking character keeps its colours
// from one moment to the next.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "foundation/kxConfig.h"
#include "foundation/kxFolderControl.h"
#include "render/kxSpriteData.h"
#include "support/kxGameDriver.h"
#include "support/kxTestUtil.h"
#include "world/kxWorldHero.h"
#include "world/kxWorldNpc.h"
#include "world/kxWorldRoom.h"

namespace {

// The characters' atlas: each sprite's colour in its middle column three pixels below its top
// (on a body frame, the forehead), as a text "r g b".
std::map<std::string, std::string> body_colours(const std::string& folder) {
    std::map<std::string, std::string> colours;
    SDL_Surface* loaded = IMG_Load((folder + "chars.png").c_str());
    if (!loaded) return colours;
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const std::string atlas = kxtest::read_file(folder + "chars.xml");
    const std::regex sprite("n=\"([^\"]+)\" x=\"(\\d+)\" y=\"(\\d+)\" w=\"(\\d+)\" h=\"(\\d+)\"");
    for (std::sregex_iterator i(atlas.begin(), atlas.end(), sprite), end; i != end; ++i) {
        const int x = std::stoi((*i)[2]) + std::stoi((*i)[4]) / 2, top = std::stoi((*i)[3]);
        const auto at = [&](int y) { return static_cast<const unsigned char*>(image->pixels) + y * image->pitch + x * 4; };
        int y = top;
        while (y < top + std::stoi((*i)[5]) - 3 && at(y)[3] == 0) ++y;
        const unsigned char* p = at(y + 3);
        colours[(*i)[1]] = std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    }
    SDL_FreeSurface(image);
    return colours;
}

// The frame of the character's body, the layer its first outfit slot dresses (the other layers
// carry its clothes, hair and such, and may be drawn before it).
std::string body_sprite(kxWorldNpc* c) {
    const kxOutfitData* body = c ? c->get_animations().get_outfit(0) : nullptr;
    if (!body) return "";
    for (int i = 0; i < c->get_body_render().get_layer_count(); ++i) {
        const kxSpriteData* d = c->get_body_render().get_layer(i).sprite_data;
        const std::string name = d ? d->get_name() : "";
        if (name.rfind(body->id_name.name.get_chars(), 0) == 0) return name;
    }
    return "";
}

// A new game in the street: the baker wanders while the kid walks right for a second and back.
// Each character shows more than one frame, and all its frames have one body colour (the
// baker's alternated beige and pink, the kid's two blues).
TEST(StreetCharacters, AWalkChangesThePoseNotTheColour) {
    kxtest::TempDir dir;
    std::filesystem::copy(kxtest::source_dir() + "/Data", dir.file("Data"), std::filesystem::copy_options::recursive);
    kxFolderControl folders;
    folders.set_base_folder((dir.file("Data") + "/").c_str());
    kxConfig config;
    kxtest::GameDriver game;
    for (int f = 2; f <= 8; f += 2) game.tap(f, SDLK_SPACE);  // the intro cut short
    std::map<std::string, std::set<std::string>> shown;       // character -> body sprites shown
    int free_frame = 0;
    game.on_poll = [&](int frame) {
        if (game.new_game_until_running()) return;
        kxWorld* w = game.world();
        kxWorldRunner& r = w->get_runner();
        if (free_frame == 0 && r.is_free_play()) {
            free_frame = frame;
            game.queue_event(kxtest::key_event(SDL_KEYDOWN, SDLK_RIGHT));
        }
        if (free_frame != 0 && frame == free_frame + 60) {
            game.queue_event(kxtest::key_event(SDL_KEYUP, SDLK_RIGHT));
            game.queue_event(kxtest::key_event(SDL_KEYDOWN, SDLK_LEFT));
        }
        if (free_frame != 0 && frame == free_frame + 120) game.queue_event(kxtest::key_event(SDL_KEYUP, SDLK_LEFT));
        if (free_frame == 0 || !r.get_current_room()) return;
        const std::string baker = body_sprite(r.get_current_room()->get_objects().get_npc(12));
        const std::string kid = body_sprite(r.get_first_hero());
        if (!baker.empty()) shown["baker"].insert(baker);
        if (!kid.empty()) shown["kid"].insert(kid);
    };
    ASSERT_TRUE(game.run(500));
    ASSERT_GT(free_frame, 0) << game.out.substr(0, 2000);
    const std::map<std::string, std::string> colours = body_colours(dir.file("Data/Characters/"));
    ASSERT_FALSE(colours.empty());
    for (const char* who : {"baker", "kid"}) {
        SCOPED_TRACE(who);
        const std::set<std::string>& sprites = shown[who];
        ASSERT_GT(sprites.size(), 1u);  // it walked: more than one frame
        std::set<std::string> seen;
        for (const std::string& s : sprites) {
            ASSERT_EQ(colours.count(s), 1u) << s;
            seen.insert(colours.at(s));
        }
        EXPECT_EQ(seen.size(), 1u) << "frames: " << [&] {
            std::string all;
            for (const std::string& s : sprites) all += s + " (" + colours.at(s) + ") ";
            return all;
        }();
    }
}

}  // namespace
