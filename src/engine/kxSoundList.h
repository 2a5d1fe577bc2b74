// The songs of a music folder and the sounds of a sound folder. The songs and sounds belong
// to the engine's pools; a list takes them from there and gives them back.
#pragma once

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxSong;
class kxSound;

class kxSongList {
public:
    kxSongList() = default;
    // The songs are not given back here: call release_all.
    ~kxSongList() = default;

    // Registers every ".ogg" and ".mp3" file of the folder (under the data root) as a song,
    // named by its file name; the music is opened when first played.
    void load_folder(const char* folder);
    void release_all();
    // No song and no folder, as a new list.
    void clear() {
        release_all();
        folder_name = "";
    }

    int get_count() const { return songs.get_count(); }
    kxSong* get_song(int i) const { return songs[i]; }
    const kxString& get_folder() const { return folder_name; }

private:
    kxDataListDynamic<kxSong*, 128> songs;
    kxString folder_name;
};

class kxSoundList {
public:
    kxSoundList() = default;
    ~kxSoundList() = default;

    // Loads every ".wav" and ".ogg" file of the folder (under the data root) as a sound.
    void load_folder(const char* folder);
    void release_all();
    // No sound and no folder, as a new list.
    void clear() {
        release_all();
        folder_name = "";
    }
    // The count, then each sound (name and embedded file). Reading gives the held sounds back
    // first; a sound the engine cannot provide is read past.
    void serialize(kxBinaryFile& file);

    int get_count() const { return sounds.get_count(); }
    kxSound* get_sound(int i) const { return sounds[i]; }
    const kxString& get_folder() const { return folder_name; }

private:
    kxDataListDynamic<kxSound*, 128> sounds;
    kxString folder_name;
};
