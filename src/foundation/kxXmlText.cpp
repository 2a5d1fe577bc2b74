#include "foundation/kxXmlText.h"

#include <cstring>

#include "foundation/kxTextScan.h"

// The parser recurses once per open element, so a hostile file could run it out of stack.
// This walks the text along the parser's own grammar (as kxXmlDocument parses: no data nodes,
// declarations kept) and measures the
// depth it would reach; where the text breaks the grammar it stops, because the parser will
// stop there too.

namespace {

// Character classes of the parser's grammar, one table look-up per character.
enum : unsigned char { SPACE = 1, NAME = 2, ATTRIBUTE_NAME = 4 };

struct CharClasses {
    unsigned char of[256];
    CharClasses() {
        for (int c = 0; c < 256; ++c) {
            const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
            const bool name = c != 0 && !space && c != '/' && c != '>' && c != '?';
            const bool attribute = name && c != '<' && c != '=' && c != '!';
            of[c] = static_cast<unsigned char>((space ? SPACE : 0) | (name ? NAME : 0) | (attribute ? ATTRIBUTE_NAME : 0));
        }
    }
};
const CharClasses char_classes;

inline bool is(char c, unsigned char cls) { return (char_classes.of[static_cast<unsigned char>(c)] & cls) != 0; }
inline bool is_space(char c) { return is(c, SPACE); }

inline const char* skip(const char* t, unsigned char cls) {
    while (is(*t, cls)) ++t;
    return t;
}
inline const char* skip_spaces(const char* t) { return skip(t, SPACE); }

// Attributes of a start tag or declaration; null where the grammar breaks. Each one found adds
// to nodes. The text ends at end.
inline const char* skip_attributes(const char* t, const char* end, long long& nodes) {
    while (is(*t, ATTRIBUTE_NAME)) {
        t = skip_spaces(skip(t, ATTRIBUTE_NAME));
        if (*t != '=') return nullptr;
        t = skip_spaces(t + 1);
        const char quote = *t;
        if (quote != '\'' && quote != '"') return nullptr;
        t = kxTextScan::find_before_nul(t + 1, end, quote);
        if (!t) return nullptr;
        t = skip_spaces(t + 1);
        ++nodes;
    }
    return t;
}

bool starts_with(const char* t, const char* prefix) { return strncmp(t, prefix, strlen(prefix)) == 0; }

// What the parser would build from the text: the deepest element nesting and the number of
// nodes (elements, attributes and declarations). The walk stops once either passes its limit,
// so the results are then only known to lie beyond it.
struct TextShape {
    int depth = 0;
    long long nodes = 0;
};

TextShape measure_text(const char* t, const char* end, int depth_limit, long long node_limit) {
    TextShape shape;
    int depth = 0;
    for (;;) {
        if (shape.depth > depth_limit || shape.nodes > node_limit) return shape;
        if (depth == 0) {
            t = skip_spaces(t);
            if (*t != '<') return shape;  // end of text, or text outside any element
        } else {
            t = skip_spaces(t);  // most gaps between tags are blanks
            if (*t != '<') t = kxTextScan::find_before_nul(t, end, '<');
            if (!t) return shape;
        }
        ++t;
        if (depth > 0 && *t == '/') {  // closing tag
            ++t;
            t = skip_spaces(skip(t, NAME));
            if (*t != '>') return shape;
            ++t;
            --depth;
            continue;
        }
        if (*t == '?') {
            ++t;
            if ((t[0] == 'x' || t[0] == 'X') && (t[1] == 'm' || t[1] == 'M') && (t[2] == 'l' || t[2] == 'L') &&
                is_space(t[3])) {
                ++shape.nodes;
                t = skip_attributes(skip_spaces(t + 4), end, shape.nodes);
                if (!t || t[0] != '?' || t[1] != '>') return shape;
                t += 2;
            } else {
                t = strstr(t, "?>");
                if (!t) return shape;
                t += 2;
            }
            continue;
        }
        if (*t == '!') {
            if (starts_with(t, "!--")) {
                t = strstr(t + 3, "-->");
                if (!t) return shape;
                t += 3;
            } else if (starts_with(t, "![CDATA[")) {
                t = strstr(t + 8, "]]>");
                if (!t) return shape;
                t += 3;
            } else if (starts_with(t, "!DOCTYPE") && is_space(t[8])) {
                t += 9;
                while (*t != '>') {
                    if (*t == 0) return shape;
                    if (*t++ != '[') continue;
                    for (int brackets = 1; brackets > 0; ++t) {
                        if (*t == 0) return shape;
                        if (*t == '[') ++brackets;
                        if (*t == ']') --brackets;
                    }
                }
                ++t;
            } else {
                t = strchr(t, '>');
                if (!t) return shape;
                ++t;
            }
            continue;
        }
        // start tag
        const char* name = t;
        t = skip(t, NAME);
        if (t == name) return shape;
        ++shape.nodes;
        t = skip_attributes(skip_spaces(t), end, shape.nodes);
        if (!t) return shape;
        if (*t == '>') {
            ++t;
            if (++depth > shape.depth) shape.depth = depth;
        } else if (t[0] == '/' && t[1] == '>') {
            t += 2;
        } else {
            return shape;
        }
    }
}

}  // namespace

kxXmlTextShape kx_xml_prepare_text(char* text, size_t n, int depth_limit, long long node_limit) {
    kxXmlTextShape shape;
    size_t length = n > 0 ? kxTextScan::join_lines(text, text, n) : 0;
    // the last line may end in a carriage return without a line feed
    if (length > 0 && text[length - 1] == '\r') --length;
    text[length] = 0;
    shape.length = length;
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        shape.start = 3;
    const TextShape measured = measure_text(text + shape.start, text + length, depth_limit, node_limit);
    shape.depth = measured.depth;
    shape.nodes = measured.nodes;
    return shape;
}
