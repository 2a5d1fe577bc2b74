// The XML text's preparation as two passes, kept for the tests that compare the one-pass
// preparation with it: the lines joined first, then a walk of the joined text along the parser's
// grammar that measures the nesting depth and the node count.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace kxtest {

// The joined text, the deepest element nesting reached and the nodes counted: each element, each
// XML declaration and each attribute.
struct XmlTextShape {
    std::string text;  // joined, without a byte-order mark
    int depth = 0;
    long long nodes = 0;
};

namespace xml_reference {

inline bool space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool name(char c) { return c != 0 && !space(c) && c != '/' && c != '>' && c != '?'; }
// Unlike element names, attribute names stop at '<', '=' and '!' as well.
inline bool attribute_name(char c) { return name(c) && c != '<' && c != '=' && c != '!'; }
inline const char* spaces(const char* t) {
    while (space(*t)) ++t;
    return t;
}

// Counts each name="value" or name='value' pair as a node and returns the first byte after the
// last pair's trailing spaces; null when '=', an opening quote or the closing quote is missing.
// Example: `a = "x" b='y'>` adds 2 and returns at '>'.
inline const char* attributes(const char* t, long long& nodes) {
    while (attribute_name(*t)) {
        while (attribute_name(*t)) ++t;
        t = spaces(t);
        if (*t != '=') return nullptr;
        t = spaces(t + 1);
        const char quote = *t;
        if (quote != '\'' && quote != '"') return nullptr;
        t = strchr(t + 1, quote);
        if (!t) return nullptr;
        t = spaces(t + 1);
        ++nodes;
    }
    return t;
}

inline bool starts_with(const char* t, const char* prefix) { return strncmp(t, prefix, strlen(prefix)) == 0; }

// Stops silently at the first byte the grammar rejects. The limits are checked only at the loop's
// top, so one tag's attributes can carry nodes past node_limit before it stops.
inline void measure(const char* t, int depth_limit, long long node_limit, XmlTextShape& shape) {
    int depth = 0;
    for (;;) {
        if (shape.depth > depth_limit || shape.nodes > node_limit) return;
        t = spaces(t);
        // Outside any element only spaces may come before '<'; inside one, text up to the next '<'
        // is skipped.
        if (depth == 0) {
            if (*t != '<') return;
        } else {
            t = strchr(t, '<');
            if (!t) return;
        }
        ++t;
        // A closing tag is taken only inside an element, and its name is not matched against the
        // open one.
        if (depth > 0 && *t == '/') {
            ++t;
            while (name(*t)) ++t;
            t = spaces(t);
            if (*t != '>') return;
            ++t;
            --depth;
            continue;
        }
        if (*t == '?') {
            ++t;
            // "xml" in any case, then a space, marks the declaration; any other processing
            // instruction is skipped to "?>" uncounted.
            if ((t[0] == 'x' || t[0] == 'X') && (t[1] == 'm' || t[1] == 'M') && (t[2] == 'l' || t[2] == 'L') &&
                space(t[3])) {
                ++shape.nodes;
                t = attributes(spaces(t + 4), shape.nodes);
                if (!t || t[0] != '?' || t[1] != '>') return;
                t += 2;
            } else {
                t = strstr(t, "?>");
                if (!t) return;
                t += 2;
            }
            continue;
        }
        if (*t == '!') {
            if (starts_with(t, "!--")) {
                t = strstr(t + 3, "-->");
                if (!t) return;
                t += 3;
            } else if (starts_with(t, "![CDATA[")) {
                t = strstr(t + 8, "]]>");
                if (!t) return;
                t += 3;
            } else if (starts_with(t, "!DOCTYPE") && space(t[8])) {
                t += 9;
                while (*t != '>') {
                    if (*t == 0) return;
                    if (*t++ != '[') continue;
                    for (int brackets = 1; brackets > 0; ++t) {
                        if (*t == 0) return;
                        if (*t == '[') ++brackets;
                        if (*t == ']') --brackets;
                    }
                }
                ++t;
            } else {
                t = strchr(t, '>');
                if (!t) return;
                ++t;
            }
            continue;
        }
        // An element needs a non-empty name; '>' opens a level and raises the recorded maximum,
        // while "/>" leaves depth unchanged.
        const char* start = t;
        while (name(*t)) ++t;
        if (t == start) return;
        ++shape.nodes;
        t = attributes(spaces(t), shape.nodes);
        if (!t) return;
        if (*t == '>') {
            ++t;
            if (++depth > shape.depth) shape.depth = depth;
        } else if (t[0] == '/' && t[1] == '>') {
            t += 2;
        } else {
            return;
        }
    }
}

}  // namespace xml_reference

// raw's lines joined byte by byte (each '\n' and a '\r' before it dropped, then one '\r' at the
// very end), a leading byte-order mark set apart, and the joined text measured.
inline XmlTextShape reference_xml_text(const std::string& raw, int depth_limit, long long node_limit) {
    XmlTextShape shape;
    std::string& joined = shape.text;
    for (size_t i = 0; i < raw.size(); ++i) {
        // Example: "a\r\nb\nc\r" joins to "abc\r", then the last '\r' is dropped; a '\r' not
        // before '\n' and not last is kept.
        if (raw[i] == '\n') continue;
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        joined += raw[i];
    }
    if (!joined.empty() && joined.back() == '\r') joined.pop_back();
    // The mark is looked for only after joining; compare on a text shorter than three bytes just
    // fails.
    if (joined.compare(0, 3, "\xEF\xBB\xBF") == 0) joined.erase(0, 3);
    xml_reference::measure(joined.c_str(), depth_limit, node_limit, shape);
    return shape;
}

}  // namespace kxtest
