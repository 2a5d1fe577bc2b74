/*
 * Creates GL 2D textures: create and create_depth choose formats and pass them to upload. upload
 * replaces any earlier texture, sets nearest filtering and puts back the previous 2D binding and
 * unpack alignment. release deletes the GL name, and the destructor calls it, so each object holds
 * at most one texture at a time.
 */
#include <GL/glew.h>

#include "render/kxTextureImplementation.h"

kxTextureImplementationGL::~kxTextureImplementationGL() { release(); }

void kxTextureImplementationGL::release() {
    if (handle) glDeleteTextures(1, &handle);
    handle = 0;
}

void kxTextureImplementationGL::upload(kxPair size, int internal_format, unsigned format, unsigned type,
                                       const void* pixels, int alignment, bool clamp) {
    // Releasing first means a second create on the same object drops the old texture instead of
    // leaving its name allocated.
    release();
    width = size.x;
    height = size.y;
    // creating a texture must not disturb the render device's cached bindings
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    GLint previous_alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous_alignment);
    // The alignment is changed only when it differs, and it is restored right after the upload so
    // later uploads see the old value.
    if (previous_alignment != alignment) glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, format, type, pixels);
    if (previous_alignment != alignment) glPixelStorei(GL_UNPACK_ALIGNMENT, previous_alignment);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (clamp) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void kxTextureImplementationGL::create(kxPair size, int channels, int bits, const void* pixels) {
    const bool wide = bits == 16;
    // A 3-pixel row of 16-bit red is 6 bytes, so alignment 2 reads it without padding; 8-bit rows
    // use alignment 1.
    if (channels == 1)
        // rows of one-byte pixels are not padded to 4 bytes
        upload(size, wide ? GL_R16 : GL_R8, GL_RED, wide ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE, pixels, wide ? 2 : 1,
               pixels == nullptr);
    else
        upload(size, GL_RGBA16, GL_RGBA, wide ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE, pixels, 4, pixels == nullptr);
}

void kxTextureImplementationGL::create_depth(kxPair size, int bits) {
    upload(size, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, bits == 8 ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT, nullptr, 4,
           true);
}
