/*
 * Holds the user settings and one global pointer to the config made last. load takes the folder
 * from the given path, reads CONFIG.txt from it and splits the text into lines, and each line sets
 * one setting by its key. It then builds the data path from folder and root, checks it and hands
 * it to the folder control. save writes every setting back as key=value lines through an atomic
 * file, so a failed write keeps the old file.
 */
#include "foundation/kxConfig.h"

#include "foundation/kxAtomicFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFileCheck.h"
#include "foundation/kxFolderControl.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Set by each constructor; a destructor clears it only while it still points at that object.
kxConfig* p_config = nullptr;

namespace {

// Case-sensitive exact matches only: "Yes" or "ON" read as false.
bool is_yes(const char* v) {
    return std::strcmp(v, "on") == 0 || std::strcmp(v, "yes") == 0 || std::strcmp(v, "true") == 0 ||
           std::strcmp(v, "1") == 0;
}

// The leading decimal integer, held within int range; text without digits gives 0.
int leading_int(const char* v) {
    errno = 0;
    const long n = std::strtol(v, nullptr, 10);
    // On overflow strtol gives LONG_MAX or LONG_MIN; where long is wider than int these clamp it,
    // so "99999999999" gives INT_MAX.
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

// Integer part, '.', exactly three fraction digits: 0.5 is "0.500".
void append_fixed3(std::string& out, kxFixed f) {
    const long long raw = f.value;
    const long long whole = raw / 1000;
    // kxFixed holds thousandths: raw -1500 gives whole -1 and frac 1500 - 1000 = 500.
    const long long frac = (raw < 0 ? -raw : raw) - (whole < 0 ? -whole : whole) * 1000;
    char text[32];
    // Truncation loses the sign when the whole part is 0, so it is added back: raw -500 prints
    // "-0.500", not "0.500".
    snprintf(text, sizeof text, "%s%lld.%03lld", (whole == 0 && raw < 0) ? "-" : "", whole, frac);
    out += text;
}

void append_line(std::string& out, const char* key, const char* value) {
    out += key;
    out += '=';
    out += value;
    out += '\n';
}

}  // namespace

// Defaults first, so a config is usable before load; then it becomes the global one.
kxConfig::kxConfig() {
    set_defaults();
    p_config = this;
}

kxConfig::~kxConfig() {
    if (p_config == this) p_config = nullptr;
}

void kxConfig::set_defaults() {
    root = "../../../../Data/";
    binary = false;
    window_w = 640;
    window_h = 360;
    vsync = true;
    fullscreen = 0;
    music = kxFixed::from_raw(500);
    sound = kxFixed::from_raw(500);
    key_bindings.set_defaults();
    gamepad_bindings.set_defaults();
}

void kxConfig::parse_line(const char* line) {
    // A null line is treated as an empty one.
    if (!line) line = "";
    parse_line(line, strlen(line));
}

void kxConfig::parse_line(const char* line, size_t n) {
    // the settings are read up to a NUL; the echo shows the whole line
    kxString text = line;
    text.trim(kxString::blanks);
    kxStringList tokens;
    text.split(tokens, "=");
    // Only a split into exactly two parts is applied; any other line is echoed and changes
    // nothing.
    if (tokens.get_count() != 2) {
        // echoed with its control bytes as '?' and cut; within parse_text's scope only the
        // first 20 print, then their count
        static const char head[] = "Error in config file line: ";
        kxDataReport::print_line(head, nullptr, head + kxDataReport::shown(line, n) + "\n");
        return;
    }
    kxString key = tokens[0];
    kxString value = tokens[1];
    key.trim(kxString::blanks);
    value.trim(kxString::blanks);
    const char* k = key.c_str();
    const char* v = value.c_str();

    // Prefixed keys go to the bindings before the exact keys are compared; a key matching nothing
    // is ignored without a message.
    if (key.begins_with("key_")) {
        key_bindings.read_config(k, v);
    } else if (key.begins_with("button_")) {
        gamepad_bindings.read_config(k, v);
    } else if (key.begins_with("axis_")) {
        gamepad_bindings.read_axis_config(k, v);
    } else if (key == "root") {
        root = value;
    } else if (key == "binary") {
        binary = is_yes(v);
    } else if (key == "window_w") {
        // Text without digits gives 0, which validate replaces with 800 x 600 when the file is
        // loaded.
        window_w = leading_int(v);
    } else if (key == "window_h") {
        window_h = leading_int(v);
    } else if (key == "fullscreen") {
        // "1" is caught by is_yes here, so "2" is the only digit meaning borderless.
        if (is_yes(v)) {
            fullscreen = 1;
        } else if (value == "borderless" || value == "b" || value == "2") {
            fullscreen = 2;
        } else {
            fullscreen = 0;
        }
    } else if (key == "vsync") {
        vsync = is_yes(v);
    } else if (key == "music") {
        // Range is not checked here; validate resets values outside 0..1 to 0.5.
        music.parse_text(v);
    } else if (key == "sound") {
        sound.parse_text(v);
    }
}

void kxConfig::load(const char* path) {
    // folder: the path up to and including its last separator
    const char* p = path ? path : "";
    int end = 0;
    for (int i = 0; p[i]; ++i) {
        // The end index stays just past the last separator: "game/bin/app" gives 9 and folder
        // "game/bin/"; no separator gives an empty folder.
        if (p[i] == '/' || p[i] == '\\') end = i + 1;
    }
    folder = std::string(p, static_cast<size_t>(end)).c_str();
    folder.trim(kxString::blanks);

    kxString file_path = folder;
    file_path += "CONFIG.txt";
    const std::string os_file_path = kxFolderControl::get_os_path(file_path.c_str());
    std::string content;
    const kxFileCheck::Result read = kxFileCheck::read_all(os_file_path.c_str(), kxFileCheck::text_cap, content);
    if (read == kxFileCheck::ok) {
        // Example: folder "bin/" and a file root "Data/" give "bin/Data/" before simplifying.
        parse_text(content.data(), content.size());
        data_path = folder;
        data_path += root;
        kxFolderControl::simplify_path(data_path);
        // Runs after data_path is built, since its folder check needs it.
        validate();
    } else {
        if (read == kxFileCheck::missing)
            printf("Can't find CONFIG.txt. Creating defaults.\n");
        else
            printf("Can't read CONFIG.txt: %s. Using defaults.\n", os_file_path.c_str());
        // Undoes anything set before this load; this path skips validate, so the default root is
        // not checked for existence.
        set_defaults();
        data_path = folder;
        data_path += root;
        kxFolderControl::simplify_path(data_path);
    }
    // The base folder is set only when a folder control exists.
    if (p_folder_control) p_folder_control->set_base_folder(data_path.c_str());
}

void kxConfig::parse_text(const char* text, size_t size) {
    // The scope limits the echoed bad lines of parse_line and prints the count of those not shown
    // when it ends.
    kxDataScope scope("CONFIG.txt", "Error in config file: %d more bad lines not shown\n");
    size_t start = 0;
    std::string line;
    while (start < size) {
        const char* from = text + start;
        // Bounded by size, so the text needs no terminating NUL.
        const char* stop = static_cast<const char*>(memchr(from, '\n', size - start));
        const size_t n = stop ? static_cast<size_t>(stop - from) : size - start;
        line.assign(from, n);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a file saved on Windows
        parse_line(line.c_str(), line.size());
        // Skips the '\n'; "a\n" of size 2 ends the loop after one line, with no empty line parsed
        // after it.
        start += n + 1;
    }
}

void kxConfig::validate() {
    // Either side out of range resets both, keeping the pair consistent.
    if (window_w < min_window_side || window_w > max_window_side || window_h < min_window_side ||
        window_h > max_window_side) {
        window_w = 800;
        window_h = 600;
    }
    if (fullscreen < 0 || fullscreen > 2) fullscreen = 0;
    if (music.value < 0 || music.value > 1000) music = kxFixed::from_raw(500);
    if (sound.value < 0 || sound.value > 1000) sound = kxFixed::from_raw(500);
    // The fallback root "Data/" is not checked again, so a missing folder is still used.
    if (!kxFolderControl::folder_exists(data_path.c_str())) {
        root = "Data/";
        data_path = folder;
        data_path += root;
        kxFolderControl::simplify_path(data_path);
    }
}

void kxConfig::save() {
    static const char* const screen_modes[3] = {"off", "on", "borderless"};
    std::string text;
    append_line(text, "root", root.c_str());
    append_line(text, "binary", binary ? "true" : "false");
    // An out-of-range mode is written as "off" instead of indexing past the table.
    append_line(text, "fullscreen", screen_modes[fullscreen >= 0 && fullscreen <= 2 ? fullscreen : 0]);
    append_line(text, "window_w", std::to_string(window_w).c_str());
    append_line(text, "window_h", std::to_string(window_h).c_str());
    append_line(text, "vsync", vsync ? "on" : "off");
    // Volumes are written with three decimals, matching the thousandths kxFixed keeps.
    text += "music=";
    append_fixed3(text, music);
    text += "\nsound=";
    append_fixed3(text, sound);
    text += '\n';
    kxStringList lines;
    // Binding lines follow the fixed keys, each on its own line.
    key_bindings.write_config(lines);
    gamepad_bindings.write_config(lines);
    for (int i = 0; i < lines.get_count(); ++i) {
        text += lines[i].c_str();
        text += '\n';
    }

    // Written beside the old file and renamed over it: a failed write keeps the old settings.
    kxString target = folder;
    target += "CONFIG.txt";
    const std::string path = kxFolderControl::get_os_path(target.c_str());
    bool opened = false;
    // opened tells a failure to create the file apart from one while writing or committing it.
    if (kxAtomicFile::write(path.c_str(), text.data(), text.size(), &opened)) return;
    if (!opened) {
        // This message has no newline, so stdout is flushed for it to show at once.
        printf("Unable to open config file.");
        fflush(stdout);
        return;
    }
    printf("Unable to write config file: %s\n", path.c_str());
}
