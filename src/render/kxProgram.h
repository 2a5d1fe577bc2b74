// A linked program: its name and the set of its float uniforms. The GL form is kxProgramGL.
#pragma once

#include "foundation/kxResource.h"
#include "render/kxUniformSet.h"

class kxProgram : public kxResource {
public:
    kxProgram() = default;
    ~kxProgram() override = default;
    // Sends every dirty uniform to the graphics API.
    virtual void upload_uniforms() = 0;

    kxUniformSet& get_uniforms() { return uniforms; }
    const kxUniformSet& get_uniforms() const { return uniforms; }

protected:
    kxUniformSet uniforms;
};
