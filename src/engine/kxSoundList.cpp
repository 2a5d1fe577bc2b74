#include "engine/kxSoundList.h"

#include <cstdio>

#include "engine/kxBinaryFileSDL.h"
#include "engine/kxEngine.h"
#include "engine/kxSong.h"
#include "engine/kxSound.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxFolderControl.h"

// Calls found(folder, name, extension) for each file of the folder whose name has at least
// 5 characters and whose extension is one of the two (compared exactly).
template <class Found>
static void scan_folder(const char* folder, const char* ext_a, const char* ext_b, Found found) {
    kxString path;
    if (p_folder_control) p_folder_control->get_path(path, folder);
    else path = folder;
    kxDataVector<kxString> names;
    kxFolderControl::list_files(path.get_chars(), names);
    kxString dir, name, extension;
    for (int i = 0; i < names.get_count(); ++i) {
        if (names[i].get_length() < 5) continue;
        kxFolderControl::split_path(names[i].get_chars(), dir, name, extension);
        if (extension == ext_a || extension == ext_b) found(folder, name.get_chars(), extension.get_chars());
    }
}

void kxSongList::load_folder(const char* folder) {
    release_all();
    folder_name = folder;
    if (!p_engine) return;
    scan_folder(folder, ".ogg", ".mp3", [this](const char* f, const char* n, const char* e) {
        kxSong* song = p_engine->load_song(f, n, e);
        if (song) songs.push_back(song);
    });
}

void kxSongList::release_all() {
    if (p_engine)
        for (kxSong* song : songs) p_engine->delete_song(song);
    songs.clear();
}

void kxSoundList::load_folder(const char* folder) {
    release_all();
    folder_name = folder;
    if (!p_engine) return;
    scan_folder(folder, ".wav", ".ogg", [this](const char* f, const char* n, const char* e) {
        kxSound* sound = p_engine->load_sound(f, n, e);
        if (sound) sounds.push_back(sound);
    });
}

void kxSoundList::release_all() {
    if (p_engine)
        for (kxSound* sound : sounds) p_engine->delete_sound(sound);
    sounds.clear();
}

// A stored sound is at least its name's length and its file's size.
static const int min_stored_sound = 8;

void kxSoundList::serialize(kxBinaryFile& file) {
    if (file.is_writing()) {
        int n = sounds.get_count();
        file.serialize_count(n, min_stored_sound);
        for (kxSound* sound : sounds) file.serialize_sound(*sound);
        return;
    }
    if (!file.is_reading()) return;
    release_all();
    int n = 0;
    if (!file.serialize_count(n, min_stored_sound)) return;
    for (int i = 0; i < n && file.is_reading(); ++i) {
        kxSound* sound = p_engine ? p_engine->new_sound() : nullptr;
        if (!sound) {
            // no room: pass over its name and file so that the rest of the file stays aligned
            kxString name;
            file.serialize_string(name);
            kxBinaryFileSDL* sdl_file = dynamic_cast<kxBinaryFileSDL*>(&file);
            const unsigned char* data = nullptr;
            int size = 0;
            if (sdl_file) sdl_file->read_embedded_file(data, size);
            // the sound is dropped either way; a file cut in it has said so itself
            if (file.is_reading()) kxDataReport::print("ERROR kxSoundList: no free sound for %s\n", name.get_chars());
            continue;
        }
        file.serialize_sound(*sound);
        if (file.is_reading()) sounds.push_back(sound);
        else p_engine->delete_sound(sound);
    }
}
