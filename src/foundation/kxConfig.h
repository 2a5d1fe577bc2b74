// The settings the user may change outside the game, kept in CONFIG.txt (key=value lines).
#pragma once

#include <cstddef>

#include "foundation/kxActionBindings.h"
#include "foundation/kxFixed.h"
#include "foundation/kxString.h"

class kxConfig;
extern kxConfig* p_config;

class kxConfig {
public:
    // The window sizes the file may set; outside them both become 800 x 600.
    static const int min_window_side = 200;
    static const int max_window_side = 4000;

    kxString data_path;  // simplified folder + root: the folder control's base
    bool binary;         // load the caches under Bin instead of the XML files
    int window_w;
    int window_h;
    kxFixed sound;  // 0..1
    kxFixed music;  // 0..1
    bool vsync;
    kxKeyboardBindings key_bindings;
    kxGamepadBindings gamepad_bindings;
    int fullscreen;   // 0 off (windowed), 1 on (exclusive), 2 borderless
    kxString folder;  // folder of CONFIG.txt with its final separator, or empty
    kxString root;    // the data root as written in the file

    kxConfig();
    ~kxConfig();
    kxConfig(const kxConfig&) = delete;
    kxConfig& operator=(const kxConfig&) = delete;

    // Reads folder-of(path) + "CONFIG.txt" (checked by kxFileCheck against the text cap); a
    // missing file keeps the defaults, and so does one that cannot be read, which says so.
    // Hands the data path to the folder control.
    void load(const char* path);
    // Applies one key=value line. A bad line is echoed ("Error in config file line: "), with
    // control bytes shown as '?'; within one parse_text only the first 20 are.
    void parse_line(const char* line);
    // Applies every line of a whole file's text; more than 20 bad lines end with one line
    // counting those not shown.
    void parse_text(const char* text, size_t size);
    // Brings out-of-range values back and falls back to "Data/" when the data folder is missing.
    void validate();
    // Writes CONFIG.txt through a temporary file, so a failed write keeps the old one.
    void save();
    void set_defaults();

    bool is_windowed() const { return fullscreen == 0; }
    bool is_fullscreen() const { return fullscreen == 1; }
    bool is_borderless() const { return fullscreen == 2; }
    void set_windowed() { fullscreen = 0; }
    void set_fullscreen() { fullscreen = 1; }
    void set_borderless() { fullscreen = 2; }

private:
    void parse_line(const char* line, size_t n);
};
