// The engine's list of everything the GPU side is built from: shaders, programs, batcher and
// simple-model definitions, and texture atlases. Filled once at start-up from "resources.xml"
// (shader sources from the text files it names) or from Bin/resources.bin, which carries the
// shader sources itself; the engine then creates the GPU objects from it and game code looks
// batcher and model definitions up by name.
//
// resources.xml:
//   <resources>
//     <shaders><data name="Shaders/basic.shader"/></shaders>
//     <programs><program name="basic" vs="basic_vs" fs="basic_fs"/></programs>
//     <batchers><batcher name="gui_batcher">...</batcher></batchers>
//     <simple_models><simple_model name="block_model">...</simple_model></simple_models>
//     <sprite_datas><sprite_data path="Atlases/engine.xml"/></sprite_datas>
//   </resources>
//
// A shader file holds blocks of the form
//   shader "basic_vs" "vertex"
//   {
//   ...GLSL lines...
//   };
// where "//" lines are dropped, a "struct " line lets its own "};" through, and every line is
// stored trimmed. A type other than "vertex" makes a fragment shader.
#pragma once

#include <cstddef>

#include "engine/kxProgramData.h"
#include "engine/kxShaderData.h"
#include "foundation/kxString.h"
#include "render/kxBatcherData.h"
#include "render/kxTextureAtlas.h"

class kxBinaryFile;
class kxXmlNode;

class BaseResources {
public:
    static const int max_shaders = 48;
    static const int max_programs = 32;
    static const int max_batchers = 48;
    static const int max_simple_models = 16;
    static const int max_atlases = 4;
    static const int max_names = 4;

    BaseResources() = default;
    BaseResources(const BaseResources&) = delete;
    BaseResources& operator=(const BaseResources&) = delete;

    // Reads the five lists of the root element of a parsed "resources.xml", appending. The first
    // entry past a list's capacity gets one line, and the rest of that list is not read.
    void load(const kxXmlNode& root);
    // Appends the shader blocks of one source file (checked by kxFileCheck, text cap).
    void read_shader_file(const char* path);
    // The same for a source file's text held in memory.
    void read_shader_text(const char* text, size_t size);
    // Reads or writes the whole container. Reading empties each list before refilling it; stored
    // entries past a list's capacity are read and dropped, so the file stays aligned.
    void serialize(kxBinaryFile& file);

    // Start-up loading: Bin/resources.bin through the engine's binary file when binary is set,
    // otherwise "resources.xml" under the data root. A file that cannot be read, or a cache
    // that reports a fault while being read, leaves nothing to draw with:
    // "Can't open file: <path>. Going to crash." and false; the caller ends the program.
    bool load_startup(bool binary);
    // After load_startup: true when the container defines a program and every named batcher.
    // Otherwise the start-up file is as good as missing: the same line and false.
    bool has_startup_needs(const char* const* batcher_names, int count);

    // First definition of that name, or null.
    kxBatcherData* find_batcher_data(const char* name);
    kxSimpleModelData* find_simple_model_data(const char* name);

    int get_shader_count() const { return shader_count; }
    const kxShaderData& get_shader(int i) const { return shaders[i]; }
    int get_program_count() const { return program_count; }
    const kxProgramData& get_program(int i) const { return programs[i]; }
    int get_batcher_count() const { return batcher_count; }
    const kxBatcherData& get_batcher_data(int i) const { return batchers[i]; }
    int get_simple_model_count() const { return simple_model_count; }
    const kxSimpleModelData& get_simple_model_data(int i) const { return simple_models[i]; }
    int get_atlas_count() const { return atlas_count; }
    const kxTextureAtlas& get_atlas(int i) const { return atlases[i]; }
    int get_name_count() const { return name_count; }
    const kxString& get_name(int i) const { return names[i]; }

private:
    kxShaderData shaders[max_shaders];
    int shader_count = 0;
    kxProgramData programs[max_programs];
    int program_count = 0;
    kxBatcherData batchers[max_batchers];
    int batcher_count = 0;
    kxSimpleModelData simple_models[max_simple_models];
    int simple_model_count = 0;
    kxTextureAtlas atlases[max_atlases];
    int atlas_count = 0;
    kxString names[max_names];
    int name_count = 0;

    // The start-up file's path, for its failure line; gives false.
    bool fail_startup() const;
    kxString startup_path;
};
