#include "foundation/kxXmlDocument.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include "foundation/kxAtomicFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFileCheck.h"
#include "foundation/kxTextScan.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

typedef rapidxml::xml_node<char> Node;
typedef rapidxml::xml_document<char> Document;

static const int PARSE_FLAGS = rapidxml::parse_no_data_nodes | rapidxml::parse_declaration_node;

// ---- syntax errors ----

// The file being parsed, for the line that names it; null while parsing text from memory.
static const char* parsing_path = nullptr;

static void print_and_exit(const char* message) {
    if (parsing_path) kxDataReport::print("Parse error in %s\n", parsing_path);
    kxDataReport::print("Parse error: %s\n", message);
    fflush(stdout);
    std::_Exit(EXIT_FAILURE);
}

static kxXmlParseErrorHandler parse_error_hook = nullptr;

void kxXmlDocument::set_parse_error_handler(kxXmlParseErrorHandler handler) { parse_error_hook = handler; }

static void report_parse_error(const char* message) {
    if (parse_error_hook) parse_error_hook(message);
    // the parser cannot go on past an error: a handler that came back still ends here
    print_and_exit(message);
}

void rapidxml::parse_error_handler(const char* what, void*) { report_parse_error(what); }

// ---- nesting guard ----
// The parser recurses once per open element, so a hostile file could run it out of stack.
// This walks the text along the parser's own grammar (the parse flags above) and measures the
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

// ---- document ----

kxXmlDocument::kxXmlDocument() = default;

kxXmlDocument::~kxXmlDocument() { clear(); }

void kxXmlDocument::clear() {
    delete doc;
    doc = nullptr;
    length = 0;
    if (buffer) buffer[0] = 0;
}

void kxXmlDocument::ensure_document() {
    if (!doc) doc = new Document();
}

bool kxXmlDocument::read_file(const char* path) {
    // The old tree points into the buffer the file is read into; its nodes go back too, once
    // the file is open. One byte is kept behind the text for its end mark.
    struct Sink : kxFileCheck::Sink {
        kxXmlDocument& xml;
        bool opened = false;
        explicit Sink(kxXmlDocument& x) : xml(x) {}
        char* room(size_t need, size_t kept) override {
            if (!opened) {
                opened = true;
                xml.ensure_document();
                xml.doc->clear();
                xml.length = 0;
            }
            if (xml.capacity < need + 1) {
                const size_t n = need + 1 < 131072 ? 131072 : need + 1;
                std::unique_ptr<char[]> block(new char[n]);
                if (kept > 0) memcpy(block.get(), xml.buffer.get(), kept);
                xml.buffer = std::move(block);
                xml.capacity = n;
            }
            return xml.buffer.get();
        }
    } sink(*this);
    size_t got = 0;
    const kxFileCheck::Result r = kxFileCheck::read_into(path, kxFileCheck::text_cap, sink, got);
    if (r != kxFileCheck::ok) {
        // counted with the lines of the file that named it; what came before a fault is no
        // whole file: the tree stays empty
        kxDataReport::print("ERROR xml: Can't read file: %s|\n", path ? path : "");
        if (sink.opened) {
            length = 0;
            buffer[0] = 0;
        }
        return false;
    }
    length = kxTextScan::join_lines(buffer.get(), buffer.get(), got);
    // a handler may leave by an exception: the path is put back in any case
    struct NamePath {
        explicit NamePath(const char* p) { parsing_path = p; }
        ~NamePath() { parsing_path = nullptr; }
    } naming(path);
    return parse_buffer(path);
}

bool kx_list_has_room(int count, int capacity, const char* who, const char* element, const char* path) {
    if (count < capacity) return true;
    kxDataReport::print("ERROR %s: no room for more than %d %s elements, the rest of %.256s is not read\n", who,
                        capacity, element, path ? path : "");
    return false;
}

bool kx_record_id_usable(int id, const char* who, const char* kind, const char* path) {
    if (id >= 0) return true;
    kxDataReport::print("ERROR %s: %s id %d in %.256s is below 0, left out\n", who, kind, id, path ? path : "");
    return false;
}

kxXmlNode kxXmlDocument::read_root(const char* path) {
    if (!read_file(path)) return kxXmlNode();
    const kxXmlNode root = get_root();
    if (!root.is_valid()) kxDataReport::print("ERROR xml: no root element in %s\n", path);
    return root;
}

void kxXmlDocument::read_text(const char* text, size_t n) {
    ensure_document();
    doc->clear();
    if (capacity < n + 1) {
        buffer.reset(new char[n + 1]);
        capacity = n + 1;
    }
    length = n > 0 ? kxTextScan::join_lines(buffer.get(), text, n) : 0;
    parse_buffer("the text");
}

// Parses in place the lines joined in buffer[0 .. length-1] (a line break separates nothing).
bool kxXmlDocument::parse_buffer(const char* source) {
    char* text = buffer.get();
    // the last line may end in a carriage return without a line feed
    if (length > 0 && text[length - 1] == '\r') --length;
    text[length] = 0;

    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text += 3;
    }
    const TextShape shape = measure_text(text, buffer.get() + length, MAX_DEPTH, MAX_NODES);
    if (shape.depth > MAX_DEPTH) report_parse_error("elements nested too deeply");
    if (shape.nodes > MAX_NODES) {
        // each node costs the parser a block of its pool: refused before any is made
        kxDataReport::print("ERROR xml: more than %lld nodes in %s, not read\n", MAX_NODES, source);
        length = 0;
        buffer[0] = 0;
        return false;
    }
    doc->parse<PARSE_FLAGS>(text);
    return true;
}

bool kxXmlDocument::write_file(const char* path) const {
    if (!path) return false;
    std::string text;
    print_text(text);
    const bool ok = kxAtomicFile::write(path, text.data(), text.size());
    if (!ok) kxDataReport::print("Error can't write xml %s to file.\n", path);
    return ok;
}

// A character reference to 0 ("&#0;") leaves a NUL inside a parsed name or value. The
// readers end the text there; the printer goes by the stored size, so it is cut to match
// before printing and what is written is what was read.
static void cut_at_nul(Node* top) {
    for (Node* n = top->first_node(); n;) {
        n->name(n->name(), strlen(n->name()));
        n->value(n->value(), strlen(n->value()));
        for (rapidxml::xml_attribute<char>* a = n->first_attribute(); a; a = a->next_attribute()) {
            a->name(a->name(), strlen(a->name()));
            a->value(a->value(), strlen(a->value()));
        }
        if (n->first_node()) {
            n = n->first_node();
            continue;
        }
        while (n != top && !n->next_sibling()) n = n->parent();
        if (n == top) break;
        n = n->next_sibling();
    }
}

void kxXmlDocument::print_text(std::string& out) const {
    out.clear();
    if (!doc) return;
    cut_at_nul(doc);
    rapidxml::print(std::back_inserter(out), *doc, 0);
}

kxXmlNode kxXmlDocument::create(const char* root_name) {
    ensure_document();
    Node* decl = doc->allocate_node(rapidxml::node_declaration);
    decl->append_attribute(doc->allocate_attribute("version", "1.0"));
    decl->append_attribute(doc->allocate_attribute("encoding", "utf-8"));
    doc->append_node(decl);
    Node* root = doc->allocate_node(rapidxml::node_element, doc->allocate_string(root_name ? root_name : ""));
    doc->append_node(root);
    return kxXmlNode(root);
}

kxXmlNode kxXmlDocument::get_root() const {
    if (!doc) return kxXmlNode();
    for (Node* n = doc->first_node(); n; n = n->next_sibling()) {
        if (n->type() == rapidxml::node_element) return kxXmlNode(n);
    }
    return kxXmlNode();
}

kxXmlNode kxXmlDocument::get_root(const char* name) const {
    return kxXmlNode(doc ? doc->first_node(name) : nullptr);
}
