#include "world/kxDrawnBlocks.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "foundation/kxNumberText.h"
#include "foundation/kxXmlDocument.h"

namespace kxDrawnBlocks {

const char* const property_name = "drawn_blocks";

namespace {

// One entry, as the list writes it.
void append_entry(std::string& out, const kxXmlNode& b) {
    out += b.get_string("type");
    for (const char* axis : {"x", "y", "z"}) {
        out += ' ';
        out += std::to_string(b.get_int(axis));
    }
}

}  // namespace

std::string list_of(const kxXmlNode& blocks) {
    std::string value;
    for (kxXmlNode b = blocks.get_child("block"); b.is_valid(); b = b.get_next("block")) {
        if (!value.empty()) value += ';';
        append_entry(value, b);
    }
    return value;
}

bool is_list_of(const char* list, const kxXmlNode& blocks) {
    if (!list) return false;
    // entry by entry against the blocks' own text: nothing is built or converted
    const char* at = list;
    const auto skip = [&at](const char* text) {
        const size_t n = strlen(text);
        if (strncmp(at, text, n) != 0) return false;
        at += n;
        return true;
    };
    bool first = true;
    for (kxXmlNode b = blocks.get_child("block"); b.is_valid(); b = b.get_next("block")) {
        if (!first && !skip(";")) return false;
        first = false;
        if (!skip(b.get_string("type"))) return false;
        for (const char* axis : {"x", "y", "z"})
            if (!skip(" ") || !skip(b.get_string(axis))) return false;
    }
    return *at == 0;
}

bool read(const char* list, int tile_size, kxXmlDocument& out, int& entry, std::string& bad) {
    const std::string value = list ? list : "";
    kxXmlNode root = out.create("blocks");
    root.set_int("tile_size", tile_size);
    entry = 1;
    for (size_t at = 0; at < value.size(); ++entry) {
        size_t end = value.find(';', at);
        if (end == std::string::npos) end = value.size();
        const std::string text = value.substr(at, end - at);
        at = end + 1;
        // the numbers as words first: a number past an int is no coordinate, not a wrapped one
        char type[64], words[3][32];
        int g[3];
        int used = 0;
        bool whole = sscanf(text.c_str(), "%63s %31s %31s %31s%n", type, words[0], words[1], words[2], &used) == 4 &&
                     text[used] == 0;
        for (int i = 0; i < 3 && whole; ++i) {
            long long v = 0;
            // a word that fills its room may be cut short
            whole = strlen(words[i]) < sizeof words[i] - 1 && kxNumberText::parse_whole(words[i], v) && v >= INT_MIN &&
                    v <= INT_MAX;
            g[i] = static_cast<int>(v);
        }
        if (!whole) {
            bad = text;
            return false;
        }
        kxXmlNode b = root.add_child("block");
        b.set_string("type", type);
        b.set_int("x", g[0]);
        b.set_int("y", g[1]);
        b.set_int("z", g[2]);
    }
    return true;
}

}  // namespace kxDrawnBlocks
