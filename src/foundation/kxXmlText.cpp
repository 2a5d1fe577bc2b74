#include "foundation/kxXmlText.h"

#include <cstdint>
#include <cstring>

#include "foundation/kxTextScan.h"

// The parser recurses once per open element, so a hostile file could run it out of stack. The
// walk below follows the text along the parser's own grammar (as kxXmlDocument parses: no data
// nodes, declarations kept) and measures the depth it would reach; where the text breaks the
// grammar it stops, because the parser will stop there too.

namespace {

// Character classes of the parser's grammar, one table look-up per character. BLANK is a space
// that is no line feed: the walk over the unjoined text stops at a feed wherever it matters, as it
// does inside a quoted value (the ENDS classes: its quote, a feed or the NUL).
enum : unsigned char { SPACE = 1, NAME = 2, ATTRIBUTE_NAME = 4, BLANK = 8, DOUBLE_ENDS = 16, SINGLE_ENDS = 32 };

struct CharClasses {
    unsigned char of[256];
    CharClasses() {
        for (int c = 0; c < 256; ++c) {
            const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
            const bool name = c != 0 && !space && c != '/' && c != '>' && c != '?';
            const bool attribute = name && c != '<' && c != '=' && c != '!';
            of[c] = static_cast<unsigned char>((space ? SPACE : 0) | (name ? NAME : 0) |
                                               (attribute ? ATTRIBUTE_NAME : 0) | (space && c != '\n' ? BLANK : 0) |
                                               (c == '"' || c == '\n' || c == 0 ? DOUBLE_ENDS : 0) |
                                               (c == '\'' || c == '\n' || c == 0 ? SINGLE_ENDS : 0));
        }
    }
};
const CharClasses char_classes;

inline bool is(char c, unsigned char cls) { return (char_classes.of[static_cast<unsigned char>(c)] & cls) != 0; }
inline bool is_space(char c) { return is(c, SPACE); }

template <class Ch>
inline Ch* skip(Ch* t, unsigned char cls) {
    // no class holds the NUL, so each byte read follows one that was not the end
    for (;; t += 4) {
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            if (!is(t[i], cls)) return t + i;
        }
    }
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

// A declaration, processing instruction, comment, CDATA section, DOCTYPE or other "<!" markup, t
// just past its '<': the text after it, or null where the grammar breaks. An XML declaration
// adds its node and its attributes to nodes.
const char* skip_markup(const char* t, const char* end, long long& nodes) {
    if (*t == '?') {
        ++t;
        if ((t[0] == 'x' || t[0] == 'X') && (t[1] == 'm' || t[1] == 'M') && (t[2] == 'l' || t[2] == 'L') &&
            is_space(t[3])) {
            ++nodes;
            t = skip_attributes(skip_spaces(t + 4), end, nodes);
            if (!t || t[0] != '?' || t[1] != '>') return nullptr;
            return t + 2;
        }
        t = strstr(t, "?>");
        return t ? t + 2 : nullptr;
    }
    if (starts_with(t, "!--")) {
        t = strstr(t + 3, "-->");
        return t ? t + 3 : nullptr;
    }
    if (starts_with(t, "![CDATA[")) {
        t = strstr(t + 8, "]]>");
        return t ? t + 3 : nullptr;
    }
    if (starts_with(t, "!DOCTYPE") && is_space(t[8])) {
        t += 9;
        while (*t != '>') {
            if (*t == 0) return nullptr;
            if (*t++ != '[') continue;
            for (int brackets = 1; brackets > 0; ++t) {
                if (*t == 0) return nullptr;
                if (*t == '[') ++brackets;
                if (*t == ']') --brackets;
            }
        }
        return t + 1;
    }
    t = strchr(t, '>');
    return t ? t + 1 : nullptr;
}

// What the parser would build from the text: the deepest element nesting and the number of
// nodes (elements, attributes and declarations). The walk stops once either passes its limit,
// so the results are then only known to lie beyond it.
struct TextShape {
    int depth = 0;
    long long nodes = 0;
};

// Walks the joined text from t, a place between two tags at the nesting depth, on from shape.
void measure_text(const char* t, const char* end, int depth_limit, long long node_limit, TextShape& shape, int depth) {
    for (;;) {
        if (shape.depth > depth_limit || shape.nodes > node_limit) return;
        if (depth == 0) {
            t = skip_spaces(t);
            if (*t != '<') return;  // end of text, or text outside any element
        } else {
            t = skip_spaces(t);  // most gaps between tags are blanks
            if (*t != '<') t = kxTextScan::find_before_nul(t, end, '<');
            if (!t) return;
        }
        ++t;
        if (depth > 0 && *t == '/') {  // closing tag
            ++t;
            t = skip_spaces(skip(t, NAME));
            if (*t != '>') return;
            ++t;
            --depth;
            continue;
        }
        if (*t == '?' || *t == '!') {
            t = skip_markup(t, end, shape.nodes);
            if (!t) return;
            continue;
        }
        // start tag
        const char* name = t;
        t = skip(t, NAME);
        if (t == name) return;
        ++shape.nodes;
        t = skip_attributes(skip_spaces(t), end, shape.nodes);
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

bool opens_with_mark(const char* t, size_t n) {
    return n >= 3 && static_cast<unsigned char>(t[0]) == 0xEF && static_cast<unsigned char>(t[1]) == 0xBB &&
           static_cast<unsigned char>(t[2]) == 0xBF;
}

// The first quote, line feed or NUL at or after t, inside a quoted value: most values are short.
inline char* skip_value(char* t, char* end, char quote) {
    const unsigned char ends = quote == '"' ? DOUBLE_ENDS : SINGLE_ENDS;
    // each byte is read only after the one before it proved no NUL
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        if (is(t[i], ends)) return t + i;
    }
    return const_cast<char*>(kxTextScan::find_either_before_nul(t + 16, end, quote, '\n'));
}

// The lines joined in place as the walk goes: what lies before copied is at its place below out.
struct Joiner {
    char* out;
    char* copied;
    char* end;  // of the unjoined text, a NUL there

    // f is a line feed at or after copied: the line before it goes down to out.
    void feed(char* f) {
        size_t k = static_cast<size_t>(f - copied);
        if (k > 0 && f[-1] == '\r') --k;
        if (out + 64 <= copied && copied + 64 <= end) {
            // sixteen bytes a step, the last step spilling past the line: each write lands at least
            // 64 bytes below what it copies, so below the feed and every byte still to read. Lines
            // of up to 64 bytes take four steps without a loop, whose end would be guessed wrong
            // as often as line lengths vary.
            copy16(out, copied);
            copy16(out + 16, copied + 16);
            copy16(out + 32, copied + 32);
            copy16(out + 48, copied + 48);
            if (k > 64 && f + 15 <= end) {
                for (size_t i = 64; i < k; i += 16) copy16(out + i, copied + i);
            } else if (k > 64) {
                memmove(out + 64, copied + 64, k - 64);
            }
        } else if (out != copied) {
            memmove(out, copied, k);
        }
        out += k;
        copied = f + 1;
    }

    static void copy16(char* to, const char* from) {
        char block[16];
        memcpy(block, from, 16);
        memcpy(to, block, 16);
    }

    // The rest of the text joined; its length.
    size_t finish(char* text) {
        const size_t rest = copied < end ? kxTextScan::join_lines(out, copied, static_cast<size_t>(end - copied)) : 0;
        return static_cast<size_t>(out - text) + rest;
    }
};

}  // namespace

// One pass over the unjoined text joins its lines and walks it as the joined text would be walked.
// A construct (tag, comment, declaration) is taken from the unjoined text only when no line feed
// lies in it: then its bytes are those of the joined text. Feeds between tags are dropped as the
// walk passes them. Anything else (a feed inside a construct, the end, a grammar break) hands over
// to the walk of the joined text from the start of that construct: the rest is joined first.
kxXmlTextShape kx_xml_prepare_text(char* text, size_t n, int depth_limit, long long node_limit) {
    char* const end = text + n;
    *end = 0;
    Joiner joiner{text, text, end};
    TextShape shape;
    int depth = 0;
    const bool raw_mark = opens_with_mark(text, n);
    char* t = raw_mark ? text + 3 : text;
    char* resume = nullptr;  // where the walk of the joined text takes over: null when done
    // a limit below 0 is passed before anything is walked
    const bool walk = depth_limit >= 0 && node_limit >= 0;
    while (walk) {
        // the gap before the next tag: blanks and feeds, at depth text too
        t = skip(t, BLANK);
        while (*t != '<') {
            if (*t != '\n') {
                if (depth == 0) break;  // end of text, or text outside any element
                t = const_cast<char*>(kxTextScan::find_either_before_nul(t, end, '<', '\n'));
                if (*t != '\n') break;
            }
            joiner.feed(t);
            t = skip(t + 1, BLANK);
        }
        if (*t != '<') {
            resume = t;
            break;
        }
        char* const open = t++;
        if (is(*t, ATTRIBUTE_NAME)) {  // a start tag, the most common construct
            t = skip(t + 1, NAME);
            long long nodes = shape.nodes + 1;
            t = skip(t, BLANK);
            bool whole = true;
            while (is(*t, ATTRIBUTE_NAME)) {
                t = skip(skip(t + 1, ATTRIBUTE_NAME), BLANK);
                if (*t != '=') {
                    whole = false;
                    break;
                }
                t = skip(t + 1, BLANK);
                const char quote = *t;
                if (quote != '\'' && quote != '"') {
                    whole = false;
                    break;
                }
                t = skip_value(t + 1, end, quote);
                if (*t != quote) {
                    whole = false;
                    break;
                }
                t = skip(t + 1, BLANK);
                ++nodes;
            }
            if (whole && *t == '>') {
                ++t;
                shape.nodes = nodes;
                if (++depth > shape.depth) shape.depth = depth;
                if (depth > depth_limit) break;
            } else if (whole && t[0] == '/' && t[1] == '>') {
                t += 2;
                shape.nodes = nodes;
            } else {
                resume = open;
                break;
            }
            if (nodes > node_limit) break;
            continue;
        }
        if (depth > 0 && *t == '/') {  // closing tag
            t = skip(skip(t + 1, NAME), BLANK);
            if (*t != '>') {
                resume = open;
                break;
            }
            ++t;
            --depth;
            continue;
        }
        if (*t == '?' || *t == '!') {
            long long nodes = shape.nodes;
            const char* past = skip_markup(t, end, nodes);
            if (!past || memchr(open, '\n', static_cast<size_t>(past - open))) {
                resume = open;
                break;
            }
            shape.nodes = nodes;
            t = const_cast<char*>(past);
            if (nodes > node_limit) break;
            continue;
        }
        // a start tag whose name opens with '<' or '=', or a break: the walk of the joined text
        resume = open;
        break;
    }

    kxXmlTextShape result;
    const size_t at = resume ? static_cast<size_t>(joiner.out + (resume - joiner.copied) - text) : 0;
    size_t length = joiner.finish(text);
    // the last line may end in a carriage return without a line feed
    if (length > 0 && text[length - 1] == '\r') --length;
    text[length] = 0;
    result.length = length;
    result.start = opens_with_mark(text, length) ? 3 : 0;
    if (resume) {
        if (result.start == 3 && !raw_mark) {
            // the mark came together from broken lines: nothing before it was walked
            shape = TextShape();
            depth = 0;
            measure_text(text + 3, text + length, depth_limit, node_limit, shape, depth);
        } else {
            measure_text(text + (at < length ? at : length), text + length, depth_limit, node_limit, shape, depth);
        }
    }
    result.depth = shape.depth;
    result.nodes = shape.nodes;
    return result;
}
