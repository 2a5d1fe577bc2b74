// What every minigame's definition file holds: the atlas and texture it draws with, its font,
// sounds and songs, and its four screen records, read from the menu files the definition names.
// The side-scroller's definition derives from it and its cache begins with this layout. Large
// (a texture, an atlas, a font, four screens): keep it on the heap.
//
// Definition file (root element, any name):
//   <sidescroller id="0">
//     <path name="Minigames/Side/"/>            joined to the names below without a separator
//     <graphics sprite="side_atlas.xml" texture="side.png"/>
//     <audio sound="Sounds" music="Music"/>
//     <font name="side_font" ...> marks </font>
//     <menu_datas><data name="menus.xml"/></menu_datas>   path + "/" + name
//   </sidescroller>
// A menu file's root holds any of main_menu, pause_menu, gameover_menu and ending_menu; the last
// one read wins.
#pragma once

#include "engine/kxSoundList.h"
#include "foundation/kxString.h"
#include "minigames/layer/kxMinigameScreens.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"
#include "render/kxTexture.h"

class kxBinaryFile;
class kxXmlNode;

class kxMinigameData {
public:
    kxTexture texture;
    kxSpriteFont font;  // points into sprites
    kxSpriteDataContainer sprites;
    kxSoundList sounds;
    kxSongList songs;
    kxString music_folder;  // path + the music value
    kxString path;          // the minigame's folder under the data root, ending in "/"
    int id = 0;
    kxMinigameTitleData title_screen;
    kxMinigamePauseData pause_screen;
    kxMinigameGameOverData game_over_screen;
    kxCutsceneData ending;

    kxMinigameData() = default;
    // Gives back the texture, the sounds, the songs and the sprite list.
    virtual ~kxMinigameData();
    kxMinigameData(const kxMinigameData&) = delete;
    kxMinigameData& operator=(const kxMinigameData&) = delete;

    // id and path; atlas, then texture; music folder and its songs, then the sounds; the font;
    // the menu files in order. Missing elements give empty names and the loaders' own lines.
    void load_xml(const kxXmlNode& root);
    // Reads a menu file's root: its screens by name; other names are ignored.
    void read_menus(const kxXmlNode& menu_root);
    // id, texture (its image embedded), atlas, font, sounds, music folder, path, title, pause,
    // game over, ending. Songs are not stored: reading lists them again from the music folder.
    void serialize(kxBinaryFile& file);
};
