#include "foundation/kxXmlDocument.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include "foundation/kxAtomicFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFileCheck.h"
#include "foundation/kxXmlText.h"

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
    length = got;
    // a handler may leave by an exception: the path is put back in any case
    struct NamePath {
        explicit NamePath(const char* p) { parsing_path = p; }
        ~NamePath() { parsing_path = nullptr; }
    } naming(path);
    return parse_buffer(path);
}

bool kx_list_has_room(int count, int capacity, const char* who, const char* element, const char* path) {
    if (count < capacity) return true;
    kxDataReport::print("ERROR %s: no room for more than %d %s elements, the rest of %s is not read\n", who,
                        capacity, element, path ? path : "");
    return false;
}

bool kx_record_id_usable(int id, const char* who, const char* kind, const char* path) {
    if (id >= 0) return true;
    kxDataReport::print("ERROR %s: %s id %d in %s is below 0, left out\n", who, kind, id, path ? path : "");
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
    if (n > 0) memcpy(buffer.get(), text, n);
    length = n;
    parse_buffer("the text");
}

// Joins the lines of the text read into buffer[0 .. length-1] and parses it in place.
bool kxXmlDocument::parse_buffer(const char* source) {
    const kxXmlTextShape shape = kx_xml_prepare_text(buffer.get(), length, MAX_DEPTH, MAX_NODES);
    length = shape.length;
    if (shape.depth > MAX_DEPTH) report_parse_error("elements nested too deeply");
    if (shape.nodes > MAX_NODES) {
        // each node costs the parser a block of its pool: refused before any is made
        kxDataReport::print("ERROR xml: more than %lld nodes in %s, not read\n", MAX_NODES, source);
        length = 0;
        buffer[0] = 0;
        return false;
    }
    char* text = buffer.get() + shape.start;
    doc->parse<PARSE_FLAGS>(text);
    return true;
}

bool kxXmlDocument::write_file(const char* path) const {
    if (!path) return false;
    std::string text;
    print_text(text);
    const bool ok = kxAtomicFile::write(path, text.data(), text.size());
    if (!ok) report_write_failure(path);
    return ok;
}

void kxXmlDocument::report_write_failure(const char* path) {
    kxDataReport::print("Error can't write xml %s to file.\n", path);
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
    // node by node: the printer ends the document itself with one more line end, an empty line
    // after the root's that files written by hand and by other tools do not have
    for (Node* n = doc->first_node(); n; n = n->next_sibling()) rapidxml::print(std::back_inserter(out), *n, 0);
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
