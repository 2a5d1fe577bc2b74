/*
 * Loads a minigame's shared assets and menu screens from its definition XML, and moves the same
 * record through a binary file in either direction. load_xml goes from the definition's folder to
 * the atlas, the texture, the songs, the sounds and the font, then to each named menu file, whose
 * root read_menus sorts into the four screen records. serialize uses one fixed field order for
 * both reading and writing, so the two directions must stay in step.
 */
#include "minigames/layer/kxMinigameData.h"

#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"

namespace {

// The data root's path of the minigame's folder joined to a name, without a separator.
void joined_path(kxString& out, const kxString& folder, const char* name) {
    // Example: folder "Minigames/Side/" and name "side.png" give "Minigames/Side/side.png", which
    // the folder control then maps; without a folder control that relative string is the result.
    kxString relative = folder;
    relative += name;
    if (p_folder_control) p_folder_control->get_path(out, relative.get_chars());
    else out = relative;
}

}  // namespace

kxMinigameData::~kxMinigameData() {
    texture.release();
    sounds.release_all();
    songs.release_all();
    font.clear_glyphs();
    sprites.clear();
}

void kxMinigameData::load_xml(const kxXmlNode& root) {
    id = root.get_int("id");
    path = root.get_child("path").get_string("name");

    const kxXmlNode graphics = root.get_child("graphics");
    kxString file;
    joined_path(file, path, graphics.get_string("sprite"));
    font.clear_glyphs();  // the old glyphs point into the list refilled here
    sprites.load(file.get_chars());
    joined_path(file, path, graphics.get_string("texture"));
    texture.load(file.get_chars());
    // The atlas is checked against the texture, so the texture has to be loaded between the two.
    sprites.check_image(texture);

    const kxXmlNode audio = root.get_child("audio");
    // music_folder is kept as a member because serialize stores it and a read lists the songs from
    // it again; the sound folder is only needed here.
    music_folder = path;
    music_folder += audio.get_string("music");
    songs.load_folder(music_folder.get_chars());
    kxString sound_folder = path;
    sound_folder += audio.get_string("sound");
    sounds.load_folder(sound_folder.get_chars());

    // The font comes after the atlas because it is built from the sprites just loaded.
    font.load_xml(root.get_child("font"), sprites);

    const kxXmlNode datas = root.get_child("menu_datas");
    for (kxXmlNode d = datas.get_child("data"); d.is_valid(); d = d.get_next("data")) {
        if (p_folder_control) p_folder_control->get_path(file, path.get_chars(), d.get_string("name"));
        else file = d.get_string("name");
        kxXmlDocument doc;
        // A menu file that cannot be read is skipped and the rest still load; a later file naming
        // the same screen overwrites it.
        if (!doc.read_file(file.get_chars())) continue;
        kxDataScope scope(file.get_chars());
        read_menus(doc.get_root());
    }
}

void kxMinigameData::read_menus(const kxXmlNode& menu_root) {
    for (kxXmlNode n = menu_root.get_child(); n.is_valid(); n = n.get_next()) {
        const char* name = n.get_name();
        if (strcmp(name, "main_menu") == 0) title_screen.read_xml(n);
        else if (strcmp(name, "pause_menu") == 0) pause_screen.read_xml(n);
        else if (strcmp(name, "gameover_menu") == 0) game_over_screen.read_xml(n);
        else if (strcmp(name, "ending_menu") == 0) ending.read_xml(n);
    }
}

void kxMinigameData::serialize(kxBinaryFile& file) {
    const bool reading = file.is_reading();
    file.serialize_int(id);
    file.serialize_texture(texture);
    sprites.serialize(file);
    font.serialize(file, sprites);
    sounds.serialize(file);
    file.serialize_string(music_folder);
    file.serialize_string(path);
    title_screen.serialize(file);
    pause_screen.serialize(file);
    game_over_screen.serialize(file);
    ending.serialize(file);
    // Songs are listed again only after a read; a write stores nothing for them beyond
    // music_folder.
    if (reading) songs.load_folder(music_folder.get_chars());
}
