/*
 * Reads and writes the engine's binary cache files through SDL and embeds media in them. open_read
 * loads the whole file into the base class's memory buffer, and fields are then decoded from
 * there. Writing fills that buffer, and close writes it out in one call to a temporary file that
 * kxAtomicFile then commits. An embedded file is a 4-byte size followed by its bytes, while images
 * are bare PNG data whose length is found by walking the PNG chunks. A freshly encoded PNG goes
 * through an SDL_RWops whose callbacks append to the same buffer.
 */
#include "engine/kxBinaryFileSDL.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "engine/kxEngine.h"
#include "engine/kxImageSDL.h"
#include "engine/kxSongSDL.h"
#include "engine/kxSoundSDL.h"
#include "foundation/kxAtomicFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFileCheck.h"
#include "foundation/kxString.h"
#include "render/kxTexture.h"

kxBinaryFileSDL::~kxBinaryFileSDL() { close(); }

bool kxBinaryFileSDL::open_read(const char* path) {
    // Any open file or pending write is closed first, so one object can serve many files in turn.
    close();
    // one read for the whole file; fields are then decoded from memory
    if (load_file(path)) return true;
    kxDataReport::print("error, cant read : %s\n", path ? path : "");
    return false;
}

bool kxBinaryFileSDL::open_write(const char* path) {
    close();
    if (!path) return false;
    FILE* out = kxAtomicFile::open_temp(path);
    // With SDL_TRUE the RWops closes the FILE when the RWops is closed. If SDL_RWFromFP fails, the
    // FILE is still open, hence the fclose below.
    stream = out ? SDL_RWFromFP(out, SDL_TRUE) : nullptr;
    if (!stream) {
        if (out) fclose(out);
        kxAtomicFile::commit(path, false);  // removes the temporary file
        printf("error, cant write : %s\n", path);
        finish();
        return false;
    }
    // close later commits to get_path(), so the path is handed over here.
    start_writing(path);
    return true;
}

bool kxBinaryFileSDL::close() {
    // Without a stream there is nothing to flush, as after reading.
    if (!stream) {
        finish();
        return true;
    }
    SDL_RWops* out = stream;
    // The stream is cleared before anything is written, so a second close, such as the
    // destructor's, takes the branch above.
    stream = nullptr;
    const size_t n = get_written_size();
    // An empty buffer skips the write. The close is attempted even after a failed write, and ok
    // needs both steps to succeed.
    bool ok = n == 0 || SDL_RWwrite(out, get_written_data(), 1, n) == n;
    ok = SDL_RWclose(out) == 0 && ok;
    // commit is told whether every byte made it. When commit fails, fail_store handles it and
    // close answers false without calling finish.
    if (!kxAtomicFile::commit(get_path(), ok)) {
        fail_store();
        return false;
    }
    finish();
    return true;
}

// ---- embedded files ----

bool kxBinaryFileSDL::read_embedded_file(const unsigned char*& data, int& size) {
    data = nullptr;
    size = 0;
    int n = 0;
    // the byte count may not run past the end of the file
    if (!serialize_count(n, 1)) return false;
    // The bytes are handed back in place in the read buffer and then passed over.
    data = get_read_cursor();
    size = n;
    return skip_bytes(static_cast<size_t>(n));
}

void kxBinaryFileSDL::write_embedded_file(const char* path) {
    if (!is_writing()) return;
    std::string bytes;
    // A file over kxFileCheck's binary cap counts here as one that cannot be read.
    if (kxFileCheck::read_all(path, kxFileCheck::binary_cap, bytes) == kxFileCheck::ok) {
        int size = static_cast<int>(bytes.size());
        // The size goes in as the int's 4 bytes as they lie in memory, followed by the file's
        // bytes.
        write_bytes(&size, 4);
        write_bytes(bytes.data(), bytes.size());
        return;
    }
    // the record stays readable: an empty file in its place
    kxDataReport::print("error, cant read : %s\n", path ? path : "");
    int zero = 0;
    write_bytes(&zero, 4);
}

kxImage* kxBinaryFileSDL::read_embedded_image() {
    if (!is_reading()) return nullptr;
    // The image is taken before reading, so the caller gets it back even when the record is bad;
    // it is null without an engine.
    kxImage* image = p_engine ? p_engine->new_image() : nullptr;
    const unsigned char* data = nullptr;
    int n = 0;
    if (!read_embedded_file(data, n)) return image;
    kxImageSDL* sdl_image = dynamic_cast<kxImageSDL*>(image);
    // An image that is not an SDL one is returned undecoded, with its bytes already passed over.
    if (!sdl_image) return image;
    sdl_image->free();
    // The cursor is already past the file, so the file starts n bytes back. For example, at
    // position 5000 with n 1200, the image is named "at byte 3800 of <path>".
    const size_t at = get_position() - static_cast<size_t>(n);
    if (kxImageSDL::check_image_size(data, static_cast<size_t>(n), image_place(at).c_str()))
        sdl_image->load_from_memory(data, n);
    return image;
}

// ---- images ----

size_t kxBinaryFileSDL::find_png_length(const unsigned char* data, size_t available) {
    static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (available < 8 || memcmp(data, signature, 8) != 0) return 0;
    // Chunks begin after the 8-byte signature.
    size_t at = 8;
    for (;;) {
        // length (big-endian), type, data, CRC
        if (available - at < 12) return 0;
        const unsigned char* c = data + at;
        const size_t length = (size_t(c[0]) << 24) | (size_t(c[1]) << 16) | (size_t(c[2]) << 8) | size_t(c[3]);
        // PNG limits a chunk length to 2^31−1. Worked example: an IHDR chunk of length 13 moves at
        // from 8 to 33, and an IEND chunk of length 0 adds 12 and ends the walk.
        if (length > 0x7fffffffu || available - at - 12 < length) return 0;
        at += 12 + length;
        // Only the chunk types are checked; the CRCs are not.
        if (memcmp(c + 4, "IEND", 4) == 0) return at;
    }
}

std::string kxBinaryFileSDL::image_place(size_t at) const {
    if (at == static_cast<size_t>(-1)) at = get_position();
    return std::string("at byte ") + std::to_string(at) + " of " + get_path();
}

bool kxBinaryFileSDL::write_source_png(const kxImage& image) {
    const char* source = image.get_source_file();
    // An empty source name means the image was not decoded from a file.
    if (!*source) return false;
    std::string bytes;
    if (kxFileCheck::read_all(source, kxFileCheck::binary_cap, bytes) != kxFileCheck::ok) return false;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // the whole PNG up to its end chunk, and still the picture that was decoded
    const size_t n = find_png_length(data, bytes.size());
    unsigned w = 0, h = 0;
    if (n == 0 || !kxImageSDL::read_png_size(data, n, w, h)) return false;
    // A source file that now holds a picture of another size falls back to encoding the pixels.
    if (static_cast<int>(w) != image.get_width() || static_cast<int>(h) != image.get_height()) return false;
    write_bytes(data, n);
    return true;
}

// Appends what a stream writer produces to the file's buffer.
static size_t SDLCALL append_write(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    // data1 is the binary file, and data2 counts the bytes written through this stream so that
    // seek and size can answer. Every item is taken, so num is returned.
    static_cast<kxBinaryFile*>(rw->hidden.unknown.data1)->write_bytes(ptr, size * num);
    rw->hidden.unknown.data2 = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(rw->hidden.unknown.data2) + size * num);
    return num;
}
static Sint64 SDLCALL append_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    // only the position can be asked for: the data already written stays as it is
    const Sint64 written = static_cast<Sint64>(reinterpret_cast<uintptr_t>(rw->hidden.unknown.data2));
    // Asking for the current position or the end gives the count written, and seeking to that same
    // offset is allowed. Anything else fails with SDL_SetError's -1.
    if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return written;
    if (whence == RW_SEEK_SET && offset == written) return written;
    return SDL_SetError("append-only stream");
}
static Sint64 SDLCALL append_size(SDL_RWops* rw) {
    return static_cast<Sint64>(reinterpret_cast<uintptr_t>(rw->hidden.unknown.data2));
}
// Reading from this stream gives no items.
static size_t SDLCALL append_read(SDL_RWops*, void*, size_t, size_t) { return 0; }
static int SDLCALL append_close(SDL_RWops* rw) {
    // Closing only frees the RWops; the written bytes already live in the file's buffer.
    SDL_FreeRW(rw);
    return 0;
}

void kxBinaryFileSDL::serialize_image(kxImage& image) {
    kxImageSDL* sdl_image = dynamic_cast<kxImageSDL*>(&image);
    if (is_reading()) {
        const size_t n = find_png_length(get_read_cursor(), get_bytes_left());
        if (n == 0) {
            kxDataReport::print("ERROR binary file: no whole PNG image at byte %zu of %s\n", get_position(),
                                get_path());
            // Without a length, the next field's start cannot be found, so reading stops here.
            finish();
            return;
        }
        if (sdl_image) {
            sdl_image->free();
            if (kxImageSDL::check_image_size(get_read_cursor(), n, image_place().c_str()))
                sdl_image->load_from_memory(get_read_cursor(), static_cast<int>(n));
        }
        // The PNG is passed over even when it was not decoded.
        skip_bytes(n);
    } else if (is_writing()) {
        if (!sdl_image || !sdl_image->is_created()) {
            kxDataReport::print("ERROR binary file: no image to write into %s\n", get_path());
            return;
        }
        // an image decoded from a PNG file goes in as that file: it decodes as fast as it
        // was authored, where a fresh encoding may not
        if (write_source_png(*sdl_image)) return;
        // If the allocation fails, nothing is written for this image.
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) return;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->size = append_size;
        rw->seek = append_seek;
        rw->read = append_read;
        rw->write = append_write;
        rw->close = append_close;
        rw->hidden.unknown.data1 = this;
        rw->hidden.unknown.data2 = nullptr;
        // save_png_to_stream writes through append_write straight into this file's buffer.
        if (sdl_image->save_png_to_stream(rw) != 0)
            kxDataReport::print("ERROR binary file: can't write image into %s: %s\n", get_path(), SDL_GetError());
        // This call reaches append_close, which frees rw.
        SDL_RWclose(rw);
    }
}

// ---- sounds and songs ----

bool kxBinaryFileSDL::serialize_named_file(kxString& name, const char* path, const unsigned char*& data,
                                           int& size) {
    serialize_string(name);
    if (is_writing()) {
        // Writing answers false, so callers do not try to load what they have just written.
        write_embedded_file(path);
        return false;
    }
    // When neither reading nor writing, the answer is false.
    return is_reading() && read_embedded_file(data, size);
}

void kxBinaryFileSDL::serialize_sound(kxSound& sound) {
    kxString name(sound.get_name());
    const unsigned char* data = nullptr;
    int n = 0;
    if (!serialize_named_file(name, sound.get_path(), data, n)) return;
    sound.set_name(name.get_chars());
    // a sound is decoded whole: the bytes are not needed afterwards
    kxSoundSDL* sdl_sound = dynamic_cast<kxSoundSDL*>(&sound);
    // A size of 0 gives a null stream.
    if (sdl_sound) sdl_sound->load_from_stream(n > 0 ? SDL_RWFromConstMem(data, n) : nullptr);
}

void kxBinaryFileSDL::serialize_song(kxSong& song) {
    kxString name(song.get_name());
    const unsigned char* data = nullptr;
    int n = 0;
    if (!serialize_named_file(name, song.get_path(), data, n)) return;
    song.set_name(name.get_chars());
    kxSongSDL* sdl_song = dynamic_cast<kxSongSDL*>(&song);
    if (!sdl_song) return;
    // the mixer streams from these bytes while the song is loaded: the song keeps a copy
    unsigned char* block = new unsigned char[static_cast<size_t>(n) + 1];
    if (n > 0) memcpy(block, data, static_cast<size_t>(n));
    sdl_song->load_from_stream(n > 0 ? SDL_RWFromConstMem(block, n) : nullptr, block);
}

// ---- textures ----

void kxBinaryFileSDL::serialize_texture(kxTexture& texture) {
    if (is_writing()) {
        // kxDataReport::shown formats the name for the log line.
        printf("writing file: %s\n", kxDataReport::shown(texture.get_name()).c_str());
        write_embedded_file(texture.get_name());
        return;
    }
    if (!is_reading()) return;
    kxImage* image = read_embedded_image();
    if (!image) return;
    // An image that failed to decode makes no texture; the image is released in either case.
    if (image->is_created()) texture.create_from_image(*image);
    image->release();
}
