/*
 * Fills the engine's fixed-capacity resource lists from one of two sources and then serves name
 * lookups over them. The first source is a parsed resources.xml: load walks five lists of its root
 * element. Shader entries there name text files, which read_shader_file loads and read_shader_text
 * cuts into blocks with a small line-by-line state machine; the other entries parse themselves
 * from their own nodes. The second source is the binary cache, where every list, plus the names
 * list, goes through kxBinaryFile::serialize_list in one fixed order shared by reading and
 * writing. load_startup picks the source and keeps its path in startup_path so fail_startup can
 * name it; has_startup_needs runs after it.
 */
#include "engine/BaseResources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/kxEngine.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFileCheck.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "foundation/kxXmlNode.h"

namespace {

// Smallest stored record of each list, for the count checks.
const int shader_record_bytes = 4 + 1 + 4;
// These minimums are handed to serialize_list for its count checks. The shader minimum above is 4
// + 1 + 4 = 9 bytes, so a stored count of 100 shaders stands for at least 900 bytes of records.
const int program_record_bytes = 3 * 4;
const int batcher_record_bytes = 4 + 4 * 4 + 3 + 4 + 2 * 4;
const int model_record_bytes = 4 + 4 + 4 + 4 + 4;
const int atlas_record_bytes = 4 + 2 * 4 + 4;

// Data root + relative path, with '\' turned into '/'.
void make_data_path(kxString& out, const char* relative) {
    // This fills out with the data root joined to relative. The loop then rewrites the separators
    // in place, so paths written with '\' in the data files come out with '/'.
    kxFolderControl::get_data_path(out, relative);
    char* c = out.get_buffer();
    for (int i = 0; i < out.get_length(); ++i)
        if (c[i] == '\\') c[i] = '/';
}

}  // namespace

// ---- records ----

void kxShaderData::serialize(kxBinaryFile& file) {
    // The same calls both read and write, so this field order is the record's layout in the file:
    // a name, a one-byte type, then the whole source text.
    file.serialize_string(name);
    file.serialize_char(type);
    file.serialize_string(source);
}

// vs and fs hold the names of shader blocks, which match the names taken from the shader files'
// header lines.
void kxProgramData::load_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    vertex_shader = node.get_string("vs");
    fragment_shader = node.get_string("fs");
}

void kxProgramData::serialize(kxBinaryFile& file) {
    file.serialize_string(name);
    file.serialize_string(vertex_shader);
    file.serialize_string(fragment_shader);
}

// ---- XML ----

void BaseResources::load(const kxXmlNode& root) {
    // each list's first entry past its capacity is named in one line, and the rest of that list
    // is not read (a file of a million of them would otherwise print a million lines)
    for (kxXmlNode n = root.get_child("shaders").get_child("data"); n.is_valid(); n = n.get_next("data")) {
        // Each entry here is a file that may hold several blocks, so this check only stops new
        // files once the list is full; read_shader_text checks the capacity again for every block.
        if (shader_count >= max_shaders) {
            printf("No shaders left!\n");
            break;
        }
        // The entry's name is a path relative to the data root, not a shader name.
        kxString path;
        make_data_path(path, n.get_string("name"));
        read_shader_file(path.get_chars());
    }
    for (kxXmlNode n = root.get_child("programs").get_child("program"); n.is_valid(); n = n.get_next("program")) {
        if (program_count >= max_programs) {
            kxDataReport::print("ERROR BaseResources: no room for program %s\n", n.get_string("name"));
            break;
        }
        programs[program_count++].load_xml(n);
    }
    for (kxXmlNode n = root.get_child("batchers").get_child("batcher"); n.is_valid(); n = n.get_next("batcher")) {
        if (batcher_count >= max_batchers) {
            kxDataReport::print("ERROR BaseResources: no room for batcher %s\n", n.get_string("name"));
            break;
        }
        batchers[batcher_count++].load_xml(n);
    }
    for (kxXmlNode n = root.get_child("simple_models").get_child("simple_model"); n.is_valid();
         n = n.get_next("simple_model")) {
        if (simple_model_count >= max_simple_models) {
            kxDataReport::print("ERROR BaseResources: no room for simple model %s\n", n.get_string("name"));
            break;
        }
        simple_models[simple_model_count++].load_xml(n);
    }
    for (kxXmlNode n = root.get_child("sprite_datas").get_child("sprite_data"); n.is_valid();
         n = n.get_next("sprite_data")) {
        if (atlas_count >= max_atlases) {
            kxDataReport::print("ERROR BaseResources: no room for sprite data %s\n", n.get_string("path"));
            break;
        }
        // Atlases load from the XML file that each sprite_data path names, joined to the data root
        // as shader files are.
        kxString path;
        make_data_path(path, n.get_string("path"));
        atlases[atlas_count++].load_xml(path.get_chars());
    }
}

// ---- shader source files ----

void BaseResources::read_shader_file(const char* path) {
    std::string text;
    // A file that cannot be read, or one over kxFileCheck's text cap, adds no shader and is
    // reported by its path.
    if (kxFileCheck::read_all(path, kxFileCheck::text_cap, text) != kxFileCheck::ok) {
        kxDataReport::print("ERROR BaseResources: Can't read shader file: %s\n", path);
        return;
    }
    read_shader_text(text.data(), text.size());
}

void BaseResources::read_shader_text(const char* data, size_t size) {
    // Null data is taken as empty text, and then the loop below does nothing.
    const std::string text(data ? data : "", data ? size : 0);
    // In outside, the parser looks for a "shader" header line. In waiting_for_brace, the header
    // has been seen and lines are skipped until one starts with "{". In in_body, lines go into the
    // source until a "};" that is not inside a struct.
    enum { outside, waiting_for_brace, in_body } state = outside;
    bool in_struct = false;
    kxShaderData* shader = nullptr;
    kxString line;
    kxStringList tokens;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line with no '\n' runs to the end of the text; pos then passes text.size() and
        // the loop ends.
        if (end == std::string::npos) end = text.size();
        // a NUL ends the line's text, as it ends the source the compiler is given
        line.set_chars(text.data() + pos, static_cast<int>(strnlen(text.data() + pos, end - pos)));
        pos = end + 1;
        // Trimming comes first, so headers, braces and comment lines may be indented.
        line.trim(kxString::blanks);

        if (state == outside) {
            // Outside a block, every other line, blank or not, is dropped.
            if (!line.begins_with("shader") && !line.begins_with("Shader")) continue;
            // A full list stops the whole text, not just this block; the blocks read so far are
            // kept.
            if (shader_count >= max_shaders) {
                printf("No shaders left!\n");
                return;
            }
            shader = &shaders[shader_count++];
            tokens.clear();
            // For the line shader "basic_vs" "vertex", token 1 gives basic_vs and token 2 gives
            // vertex once their quotes are trimmed. A missing token gives an empty name, or a
            // fragment type.
            line.split_quoted(tokens, " ,()");
            kxString word = tokens.get_count() > 1 ? tokens[1] : kxString();
            word.trim("\"");
            shader->name = word;
            word = tokens.get_count() > 2 ? tokens[2] : kxString();
            word.trim("\"");
            shader->type = word == "vertex" ? kxShaderData::vertex : kxShaderData::fragment;
            shader->source = "";
            in_struct = false;
            state = waiting_for_brace;
            continue;
        }
        // This check comes before the brace state, so a "};" met while still waiting for "{"
        // closes the block with an empty source.
        if (line.begins_with("};")) {
            // A struct's own "};" is part of the GLSL and stays in the source; only the next "};"
            // ends the shader.
            if (in_struct) {
                shader->source += line;
                shader->source += '\n';
                in_struct = false;
            } else {
                state = outside;
            }
            continue;
        }
        if (state == waiting_for_brace) {
            if (line.begins_with("{")) state = in_body;
            continue;
        }
        // Only whole-line "//" comments are dropped; a comment after code on the same line stays
        // in the source.
        if (line.begins_with("//")) continue;
        // The struct line itself is stored too, and in_struct stays set until that struct's "};".
        if (line.begins_with("struct ")) in_struct = true;
        shader->source += line;
        shader->source += '\n';
    }
}

// ---- binary ----

void BaseResources::serialize(kxBinaryFile& file) {
    // Reading appends through each count, so every count is set to 0 before its list is read; when
    // writing, the count is the number of entries stored.
    if (file.is_reading()) shader_count = 0;
    file.serialize_list(shaders, shader_count, max_shaders, shader_record_bytes);
    if (file.is_reading()) program_count = 0;
    file.serialize_list(programs, program_count, max_programs, program_record_bytes);
    if (file.is_reading()) batcher_count = 0;
    file.serialize_list(batchers, batcher_count, max_batchers, batcher_record_bytes);
    if (file.is_reading()) simple_model_count = 0;
    file.serialize_list(simple_models, simple_model_count, max_simple_models, model_record_bytes);
    if (file.is_reading()) atlas_count = 0;
    file.serialize_list(atlases, atlas_count, max_atlases, atlas_record_bytes);
    if (file.is_reading()) name_count = 0;
    // The names list exists only in the binary file and has no XML source; 4 bytes is its smallest
    // record.
    file.serialize_list(names, name_count, max_names, 4);
}

// ---- start-up ----

bool BaseResources::load_startup(bool binary) {
    if (binary) {
        make_data_path(startup_path, "Bin/resources.bin");
        // Without an engine or its binary file, ok is false and start-up fails the same way as for
        // an unreadable file.
        kxBinaryFile* file = p_engine ? p_engine->get_binary_file() : nullptr;
        // the binary file has reported a file it cannot open, or the fault it met inside
        bool ok = file && file->open_read(startup_path.get_chars());
        if (ok) {
            kxDataScope scope(startup_path.get_chars());
            serialize(*file);
            // check_end runs before has_error, so leftover bytes after the last list, or a fault
            // in any list, make ok false. The file is closed on either outcome once it has been
            // opened.
            file->check_end();
            ok = !file->has_error();
            file->close();
        }
        // fail_startup always returns false, so this line either returns true or prints the
        // failure line and returns false.
        return ok || fail_startup();
    }
    make_data_path(startup_path, "resources.xml");
    kxXmlDocument doc;
    // Only a missing or unparsable resources.xml fails here. Past this point, load reports its own
    // problems and start-up still succeeds.
    if (!doc.read_file(startup_path.get_chars())) return fail_startup();
    kxDataScope scope(startup_path.get_chars());
    load(doc.get_root());
    return true;
}

bool BaseResources::has_startup_needs(const char* const* batcher_names, int count) {
    // With count 0, only a program is required. The loop stops at the first batcher that is not
    // found.
    bool ok = program_count > 0;
    for (int i = 0; ok && i < count; ++i) ok = find_batcher_data(batcher_names[i]) != nullptr;
    return ok || fail_startup();
}

bool BaseResources::fail_startup() const {
    kxDataReport::print("Can't open file: %s. Going to crash.\n", startup_path.get_chars());
    // The line is flushed because the caller ends the program right after a false result.
    fflush(stdout);
    return false;
}

kxBatcherData* BaseResources::find_batcher_data(const char* name) {
    if (!name) return nullptr;
    // This is a linear search comparing the kxString with the C string; when names repeat, the
    // first match wins.
    for (int i = 0; i < batcher_count; ++i)
        if (batchers[i].name == name) return &batchers[i];
    return nullptr;
}

kxSimpleModelData* BaseResources::find_simple_model_data(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < simple_model_count; ++i)
        if (simple_models[i].name == name) return &simple_models[i];
    return nullptr;
}
