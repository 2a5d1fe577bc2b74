// One XML file: its text and the tree parsed in place into it. Loaders make a document for
// one load and drop it afterwards; handles (kxXmlNode) die with the tree.
//
// A syntax error ends the program: "Parse error: " + the parser's message is printed (after
// "Parse error in <path>" when the text came from a file) and the
// process exits with a failure status, so no loader ever sees a half-read file. Tools that
// must survive bad text (the fuzz targets) install their own handler, which must not return.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"

namespace rapidxml {
template <class Ch>
class xml_document;
}  // namespace rapidxml

// A list a file fills that has no room for its next element: one line naming the file ("ERROR
// <who>: no room for more than N <element> elements, the rest of <path> is not read"), and the
// reader reads no more of that list. True while there is room.
bool kx_list_has_room(int count, int capacity, const char* who, const char* element, const char* path);
// Records are found by id, so one below 0 would never be found: one line ("ERROR <who>: <kind>
// id N in <path> is below 0, left out") and false.
bool kx_record_id_usable(int id, const char* who, const char* kind, const char* path);

// Called with the parser's message; must not return (exit, or throw to a caller that
// discards the document).
typedef void (*kxXmlParseErrorHandler)(const char* message);

class kxXmlDocument {
public:
    // Deeper element nesting is refused as a syntax error: the parser recurses per level.
    static const int MAX_DEPTH = 1000;
    // A document of more nodes (elements, attributes, declarations) is refused with one line
    // before it is parsed ("ERROR xml: more than 1048576 nodes in <path>, not read"): each
    // costs the parser a hundred bytes or so, whatever the loader then keeps of it.
    static const long long MAX_NODES = 1LL << 20;

    kxXmlDocument();
    ~kxXmlDocument();
    kxXmlDocument(const kxXmlDocument&) = delete;
    kxXmlDocument& operator=(const kxXmlDocument&) = delete;

    // Releases the tree and its memory; the text buffer's storage is kept.
    void clear();

    // Reads the file as text: line ends ("\n", "\r\n") are dropped and the lines joined with
    // nothing between them; a UTF-8 byte-order mark is skipped. False (with
    // "ERROR xml: Can't read file: <path>|") when the file cannot be opened or is refused by
    // kxFileCheck (text cap); the old tree then stays. An empty file gives an empty tree and
    // true. The previous tree's memory is released first. A syntax error prints
    // "Parse error in <path>" before the parser's line. A document of more than MAX_NODES
    // nodes gives an empty tree, its line and false.
    bool read_file(const char* path);
    // Reads the file and returns its first top-level element. Otherwise an invalid node and one
    // line: the reader's own when the file cannot be read, else "ERROR xml: no root element in
    // <path>" (an empty or zeroed file has no element at all).
    kxXmlNode read_root(const char* path);
    // Parses text held in memory the same way (lines joined, mark skipped); the text is copied.
    // Past MAX_NODES the tree stays empty ("... nodes in the text, not read").
    void read_text(const char* text, size_t length);

    // Writes the tree with tab indentation, declaration first, each top-level node ending with
    // one line end, through kxAtomicFile (the old file stays on failure). False (with "Error
    // can't write xml <path> to file.") on failure.
    bool write_file(const char* path) const;
    // The line of an XML file that could not be written, for writers that store the text
    // themselves: "Error can't write xml <path> to file."
    static void report_write_failure(const char* path);
    // The text write_file stores.
    void print_text(std::string& out) const;

    // Appends a declaration (version 1.0, utf-8) and a root element named root_name.
    kxXmlNode create(const char* root_name);

    // First top-level element (the declaration is skipped).
    kxXmlNode get_root() const;
    // First top-level node with that name; null: the first top-level node of any kind.
    kxXmlNode get_root(const char* name) const;

    // Swaps the handler for syntax errors; null puts back the one that prints and exits.
    static void set_parse_error_handler(kxXmlParseErrorHandler handler);

private:
    void ensure_document();
    // False (with the line naming source) when the text holds too many nodes.
    bool parse_buffer(const char* source);

    std::unique_ptr<char[]> buffer;  // joined text + NUL; the tree points into it
    size_t capacity = 0;
    size_t length = 0;
    rapidxml::xml_document<char>* doc = nullptr;
};

// Reads the file and gives its first top-level node (invalid for an empty file) to read, inside
// a kxDataScope for the file: its lines count apart from those of the file that named it, which
// also counts the line saying it can't be read. False when it can't be read.
template <class Read>
bool kx_read_xml_file(const char* path, Read&& read) {
    kxXmlDocument doc;
    if (!doc.read_file(path)) return false;
    kxDataScope scope(path);
    read(doc.get_root());
    return true;
}

// The same for a file that must hold an element: without one, read_root's line and false.
template <class Read>
bool kx_read_xml_root(const char* path, Read&& read) {
    kxXmlDocument doc;
    const kxXmlNode root = doc.read_root(path);
    if (!root.is_valid()) return false;
    kxDataScope scope(path);
    read(root);
    return true;
}
