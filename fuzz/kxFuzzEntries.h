// Entry functions of the fuzz targets, shared with the test that replays their corpus.
//
// XML: a syntax error normally ends the program (no loader may see a half-read file). Under
// the fuzzer, a malformed document is an expected input, not a crash, so the entry installs a
// parse-error handler that throws; the document that was being read is discarded. Everything
// a syntax error leaves behind lives in that document, so nothing leaks past it.
//
// Binary: the bytes are served by an in-memory back end of kxBinaryFile, so the same checked
// decoding runs without touching the disk.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxBinaryFileMemory.h"
#include "foundation/kxColor.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxIdName.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "foundation/kxXmlDocument.h"

namespace kxfuzz {

// A finding: abort so that the fuzzer (or the replay test) stops here.
inline void check(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "fuzz check failed: %s\n", what);
    abort();
}

// ---------------------------------------------------------------- XML

struct ParseError {};
[[noreturn]] inline void throw_parse_error(const char*) { throw ParseError(); }

inline bool parse(kxXmlDocument& doc, const char* text, size_t n) {
    try {
        doc.read_text(text, n);
        return true;
    } catch (const ParseError&) {
        doc.clear();
        return false;
    }
}

// Every reader on every node; returns the number of elements visited (a declaration without
// attributes prints as "<?xml?>", which reads back as no node, so declarations do not count).
inline int visit(kxXmlNode node) {
    static const char* const keys[] = {nullptr, "x", "y", "z", "w", "h", "d", "r", "g", "b", "a", "id", "name"};
    int nodes = 0;
    for (; node.is_valid(); node = node.get_next()) {
        nodes += node.get_raw()->type() == rapidxml::node_element;
        volatile size_t sink = strlen(node.get_name()) + strlen(node.get_value());
        sink = sink + static_cast<size_t>(node.get_value_int());
        for (const char* key : keys) {
            int i = 0;
            float f = 0;
            bool b = false;
            kxFixed x;
            kxString s;
            node.read_int(key, &i);
            node.read_float(key, &f);
            node.read_bool(key, &b);
            node.read_fixed(key, &x);
            node.read_string(key, &s);
            sink = sink + static_cast<size_t>(node.get_int(key)) + static_cast<size_t>(node.get_fixed(key).value) +
                   node.get_bool(key) + strlen(node.get_string(key)) + static_cast<size_t>(node.get_float(key) > 0) +
                   static_cast<size_t>(i) + static_cast<size_t>(x.value) + b + static_cast<size_t>(f > 0) +
                   static_cast<size_t>(s.get_length());
        }
        kxIdName id_name;
        id_name.load_xml(node);
        sink = sink + static_cast<size_t>(node.get_int_point().x) + static_cast<size_t>(id_name.id) + static_cast<size_t>(node.get_fixed_point().y.value) +
               static_cast<size_t>(node.get_fixed_rect().bottom_right.x.value) + node.get_color().r +
               node.get_background_color().a + node.has_background_color() +
               static_cast<size_t>(node.get_cube().top_left.z.value) +
               static_cast<size_t>(node.get_iso_cube().top_left.x.value);
        const int count = node.get_child_count();
        check(count == node.get_child_count(nullptr), "child count");
        nodes += visit(node.get_child());
    }
    return nodes;
}

inline int xml_entry(const uint8_t* data, size_t size) {
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    kxXmlDocument doc;
    if (!parse(doc, reinterpret_cast<const char*>(data), size)) return 0;
    const int nodes = visit(doc.get_root(nullptr));

    // What the printer writes must read back, with the same nodes.
    std::string text;
    doc.print_text(text);
    kxXmlDocument again;
    check(parse(again, text.data(), text.size()), "printed document does not parse");
    check(visit(again.get_root(nullptr)) == nodes, "printed document has other elements");

    // Edits on the parsed tree.
    kxXmlNode root = doc.get_root();
    if (root.is_valid()) {
        kxXmlNode first = root.get_child();
        kxXmlNode added = root.insert_child_after(first, "added");
        added.set_int("x", -1);
        added.set_fixed("y", kxFixed::from_raw(1234));
        added.set_color(kxColor(1, 2, 3, 4));
        root.set_string("name", "renamed");
        root.insert_child_before(first, "before");
        root.remove_child(first);
        doc.print_text(text);
        check(parse(again, text.data(), text.size()), "edited document does not parse");
    }
    return 0;
}

// ---------------------------------------------------------------- binary

enum class Weather { SUN, RAIN, SNOW };

struct Inner {
    int a = 0;
    kxString s;
    int nums[3] = {};
    int num_count = 0;
    unsigned char b = 0;
    void serialize(kxBinaryFile& f) {
        f.serialize_int(a);
        f.serialize_string(s);
        f.serialize_list(nums, num_count, 3);
        f.serialize_uchar(b);
    }
};

struct Record {
    int head = 0;
    bool flags[3] = {};
    kxIdName items[4];
    int item_count = 0;
    kxString text;
    kxDataVector<kxString> names;
    kxDataListDynamic<int, 4> values;
    Weather weather = Weather::SUN;
    kxFixed pos[3];
    kxColor colour;
    float f[2] = {};
    unsigned short tex[2] = {};
    Inner inner[2];
    int inner_count = 0;
    int tail = 0;

    void serialize(kxBinaryFile& file) {
        file.serialize_int(head);
        file.serialize_bool_array(flags, 3);
        file.serialize_list(items, item_count, 4, 8);
        file.serialize_string(text);
        file.serialize_list(names);
        file.serialize_list(values);
        file.serialize_enum(weather, 3);
        file.serialize_fixed3(pos);
        file.serialize_color(colour);
        file.serialize_float2(f);
        file.serialize_ushort2(tex);
        file.serialize_list(inner, inner_count, 2);
        file.serialize_int(tail);
    }
};

inline std::string write_record(Record& r) {
    kxBinaryFileMemory file;
    file.open_write("fuzz.bin");
    r.serialize(file);
    file.close();
    return file.get_written();
}

inline int binary_entry(const uint8_t* data, size_t size) {
    kxBinaryFileMemory file;
    file.set_source(data, size);
    Record first;
    file.open_read("fuzz.bin");
    first.serialize(file);
    check(file.get_position() <= size, "read past the end");
    file.close();

    // Whatever was read (in full or until a fault), the record writes and reads back exactly.
    const std::string bytes = write_record(first);
    Record second;
    kxBinaryFileMemory again;
    again.set_source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    again.open_read("again.bin");
    second.serialize(again);
    check(again.is_reading() && !again.has_error() && again.get_bytes_left() == 0, "written record does not read back");
    again.close();
    check(write_record(second) == bytes, "record changed on its way through a file");
    return 0;
}

}  // namespace kxfuzz
