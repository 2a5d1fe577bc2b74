// The engine's binary file: every cache goes through it. Files are moved whole (the base class
// decodes and encodes in memory); media are embedded: images as PNG
// data, sounds and songs as their name and their whole file.
#pragma once

#include <SDL.h>

#include <string>

#include "foundation/kxBinaryFile.h"

class kxImage;

class kxBinaryFileSDL : public kxBinaryFile {
public:
    kxBinaryFileSDL() = default;
    ~kxBinaryFileSDL() override;

    // Loads the whole file (a regular file within the binary cap, see kxFileCheck). Failure
    // prints "error, cant read : <path>".
    bool open_read(const char* path) override;
    // Writes to "<path>.tmp" (kxAtomicFile), synced and renamed over the file at close. Failure
    // prints "error, cant write : <path>".
    bool open_write(const char* path) override;
    bool close() override;

    // PNG data with no length before it. Reading finds the image's end by walking its chunks
    // up to IEND and decodes exactly those bytes, so whatever follows stays aligned; a PNG
    // whose header is over the image limits is passed over with one line, undecoded. Writing
    // stores the PNG file the image was decoded from as it is, or else encodes the pixels.
    void serialize_image(kxImage& image) override;
    // The name, then the file embedded: its size as an int, then its bytes.
    void serialize_sound(kxSound& sound) override;
    void serialize_song(kxSong& song) override;
    // The texture's image file embedded whole (no name before it). Reading decodes it through
    // one of the engine's images; without a free image the file is passed over.
    void serialize_texture(kxTexture& texture) override;

    // An embedded file: the size n, then n bytes. Reading checks 0 <= n <= bytes left (else one
    // line and the file stops) and hands back the bytes in place, already passed over (valid
    // until the next open or close).
    bool read_embedded_file(const unsigned char*& data, int& size);
    // Stores a file whole; a file that cannot be read is stored with size 0 and reported.
    void write_embedded_file(const char* path);
    // A name, then an embedded file (sounds and songs). Writing stores the file at path; reading
    // fills name and answers true with the file's bytes.
    bool serialize_named_file(kxString& name, const char* path, const unsigned char*& data, int& size);
    // Reading a texture's embedded image file: an image taken from the engine, with the file
    // decoded into it (null when the engine has none free). The file is passed over in any case.
    kxImage* read_embedded_image();

    // Length of the PNG data at the start of data (signature to IEND chunk included);
    // 0 when it is not a whole PNG.
    static size_t find_png_length(const unsigned char* data, size_t available);

private:
    // "at byte <at> of <path>" (at: the read position when left out), naming an embedded image.
    std::string image_place(size_t at = static_cast<size_t>(-1)) const;
    // Writes the image's source PNG file whole; false when it has none or it changed.
    bool write_source_png(const kxImage& image);

    // The stream of the temporary file while writing; null otherwise.
    SDL_RWops* stream = nullptr;
};
