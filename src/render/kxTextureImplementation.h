// The GPU side of a texture, taken from the engine's pool of 128. kxTextureImplementationGL
// is its GL form.
#pragma once

#include "foundation/kxPair.h"

class kxTextureImplementation {
public:
    kxTextureImplementation() = default;
    virtual ~kxTextureImplementation() = default;
    // channels 1 or 4 (any value but 1 counts as 4); bits 8 or 16 (any value but 16 counts as 8);
    // pixels may be null for an empty texture.
    virtual void create(kxPair size, int channels, int bits, const void* pixels) = 0;
    virtual void create_depth(kxPair size, int bits) = 0;
    virtual void release() = 0;
};

class kxTextureImplementationGL : public kxTextureImplementation {
public:
    kxTextureImplementationGL() = default;
    ~kxTextureImplementationGL() override;
    kxTextureImplementationGL(const kxTextureImplementationGL&) = delete;
    kxTextureImplementationGL& operator=(const kxTextureImplementationGL&) = delete;

    void create(kxPair size, int channels, int bits, const void* pixels) override;
    void create_depth(kxPair size, int bits) override;
    void release() override;

    unsigned get_handle() const { return handle; }
    kxPair get_size() const { return kxPair(width, height); }

private:
    void upload(kxPair size, int internal_format, unsigned format, unsigned type, const void* pixels, int alignment,
                bool clamp);

    int width = 0;
    int height = 0;
    unsigned handle = 0;
};
