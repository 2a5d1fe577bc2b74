// Entry functions of the fuzz targets for the start-up text files, shared with the test that
// replays their corpus: the bytes are a whole CONFIG.txt or shader file, read by the same code
// the file readers hand their text to.
#pragma once

#include <memory>
#include <string>

#include "engine/BaseResources.h"
#include "foundation/kxConfig.h"
#include "kxFuzzEntries.h"

namespace kxfuzz {

// ---------------------------------------------------------------- CONFIG.txt

// The binding lines a configuration writes (the part of CONFIG.txt that is read back by name).
inline std::string binding_lines(const kxConfig& config) {
    kxStringList lines;
    config.key_bindings.write_config(lines);
    config.gamepad_bindings.write_config(lines);
    std::string text;
    for (int i = 0; i < lines.get_count(); ++i) {
        text += lines[i].c_str();
        text += '\n';
    }
    return text;
}

inline int config_entry(const uint8_t* data, size_t size) {
    kxConfig config;
    config.parse_text(reinterpret_cast<const char*>(data), size);
    // what validation leaves is always in range
    kxConfig checked;
    checked.parse_text(reinterpret_cast<const char*>(data), size);
    checked.data_path = "";  // no folder test against the file system
    checked.validate();
    check(checked.window_w >= 200 && checked.window_w <= 4000 && checked.window_h >= 200 && checked.window_h <= 4000,
          "window size out of range");
    check(checked.fullscreen >= 0 && checked.fullscreen <= 2, "screen mode out of range");
    check(checked.music.value >= 0 && checked.music.value <= 1000 && checked.sound.value >= 0 &&
              checked.sound.value <= 1000,
          "volume out of range");
    // the bindings write lines that read back to themselves
    const std::string written = binding_lines(config);
    kxConfig again;
    again.parse_text(written.data(), written.size());
    check(binding_lines(again) == written, "binding lines do not read back");
    return 0;
}

// ---------------------------------------------------------------- shader files

inline int shader_entry(const uint8_t* data, size_t size) {
    auto resources = std::make_unique<BaseResources>();
    resources->read_shader_text(reinterpret_cast<const char*>(data), size);
    const int count = resources->get_shader_count();
    check(count >= 0 && count <= BaseResources::max_shaders, "shader count out of range");
    for (int i = 0; i < count; ++i) {
        const kxShaderData& shader = resources->get_shader(i);
        check(shader.type == kxShaderData::vertex || shader.type == kxShaderData::fragment, "shader type");
        // every stored line ends in a line feed
        const int n = shader.source.get_length();
        check(n == 0 || shader.source.get_chars()[n - 1] == '\n', "source line without its end");
    }
    // the blocks read go through the binary cache unchanged
    kxBinaryFileMemory file;
    file.open_write("resources.bin");
    resources->serialize(file);
    file.close();
    auto back = std::make_unique<BaseResources>();
    kxBinaryFileMemory in;
    in.set_source(reinterpret_cast<const uint8_t*>(file.get_written().data()), file.get_written().size());
    in.open_read("resources.bin");
    back->serialize(in);
    check(in.is_reading() && !in.has_error() && in.get_bytes_left() == 0, "shaders do not read back");
    in.close();
    check(back->get_shader_count() == count, "shader count changed");
    for (int i = 0; i < count; ++i) {
        const kxShaderData& a = resources->get_shader(i);
        const kxShaderData& b = back->get_shader(i);
        check(a.type == b.type && a.name == b.name && a.source == b.source, "shader changed");
    }
    return 0;
}

}  // namespace kxfuzz
