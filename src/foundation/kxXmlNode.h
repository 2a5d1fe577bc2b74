// Copyable handle to one element of a kxXmlDocument's tree. A handle that points nowhere is
// safe to use: it answers every reader with its default (read_X leaves the caller's value,
// get_X returns 0, "" or false), has no children, no siblings and no attributes, and ignores
// writers. Loaders can therefore walk optional parts of a file without testing each step.
//
// Text returned by get_name, get_value and get_string lives as long as the document's tree.
#pragma once

namespace rapidxml {
template <class Ch>
class xml_node;
template <class Ch>
class xml_attribute;
}  // namespace rapidxml

class kxFixed;
class kxString;
class kxPair;
class kxColor;
class kxFixedVector2;
class kxFixedBox;
class kxFixedCube;
class kxFixedIsoCube;

class kxXmlNode {
public:
    typedef rapidxml::xml_node<char> Node;

    kxXmlNode() : node(nullptr) {}
    explicit kxXmlNode(Node* raw) : node(raw) {}

    bool is_valid() const { return node != nullptr; }
    Node* get_raw() const { return node; }
    bool operator==(const kxXmlNode& o) const { return node == o.node; }
    bool operator!=(const kxXmlNode& o) const { return node != o.node; }

    // ---- navigation; names are compared exactly, byte for byte ----
    const char* get_name() const;   // "" when none
    const char* get_value() const;  // the element's text, "" when none
    int get_value_int() const;      // atoi of the text
    // First child with that name; null name: the first child.
    kxXmlNode get_child(const char* name = nullptr) const;
    // Next sibling with that name; null name: the next sibling.
    kxXmlNode get_next(const char* name = nullptr) const;
    // Children with that name (null: all), counted along the run of such siblings.
    int get_child_count(const char* name = nullptr) const;

    // ---- structure; only for a node of a document, else nothing and an invalid handle ----
    kxXmlNode add_child(const char* name) const;
    // Before child; an invalid child (or one that is not ours) appends at the end.
    kxXmlNode insert_child_before(const kxXmlNode& child, const char* name) const;
    // After child; an invalid child (or one that is not ours) inserts as the first child.
    kxXmlNode insert_child_after(const kxXmlNode& child, const char* name) const;
    // Unlinks one of our children and returns it (invalid for anything else).
    kxXmlNode remove_child(const kxXmlNode& child) const;

    // ---- attribute readers; null name: the first attribute ----
    bool has_attribute(const char* name) const;
    // read_X stores the value only when the attribute exists.
    void read_int(const char* name, int* out) const;
    void read_float(const char* name, float* out) const;
    void read_string(const char* name, kxString* out) const;
    // true for a text starting with 'y' or 't'
    void read_bool(const char* name, bool* out) const;
    void read_fixed(const char* name, kxFixed* out) const;
    void read_int(const char* name, int& out) const { read_int(name, &out); }
    void read_float(const char* name, float& out) const { read_float(name, &out); }
    void read_string(const char* name, kxString& out) const { read_string(name, &out); }
    void read_bool(const char* name, bool& out) const { read_bool(name, &out); }
    void read_fixed(const char* name, kxFixed& out) const { read_fixed(name, &out); }
    // get_X returns the value, or 0 / "" / false when the attribute is missing.
    int get_int(const char* name) const;
    float get_float(const char* name) const;
    const char* get_string(const char* name) const;
    // true for a text starting with 'y' or 't', or exactly "on"
    bool get_bool(const char* name) const;
    kxFixed get_fixed(const char* name) const;

    // ---- attribute writers: replace the value in place, or append the attribute ----
    void set_string(const char* name, const char* text) const;
    void set_int(const char* name, int value) const;
    // two decimals
    void set_fixed(const char* name, kxFixed value) const;
    void set_bool(const char* name, bool value) const;
    // "x, y"
    void set_int_pair(const char* name, const kxPair& value) const;

    // ---- composite keys ----
    kxPair get_int_point() const;            // "x", "y"
    kxFixedVector2 get_fixed_point() const;  // "x", "y"
    kxFixedBox get_fixed_rect() const;       // "x", "y", "w", "h": (x, y) to (x + w, y + h)
    // "r", "g", "b", "a", each 255 when missing; each keeps its low 8 bits
    kxColor get_color() const;
    void set_color(const kxColor& c) const;
    // "br", "bg", "bb", "ba"
    kxColor get_background_color() const;
    bool has_background_color() const;
    // Whole numbers "w", "h", "d", "x", "y", "z": (x, y) is the left-bottom corner and the
    // XML z counts upward, so the cube spans x..x+w, y-h..y, -z-d..-z.
    kxFixedCube get_cube() const;
    void set_cube(const kxFixedCube& cube) const;
    // Fixed "x", "y", "z", "w", "h", "d": top-left (x + h, y - h, -z - d), size (w, h, d).
    kxFixedIsoCube get_iso_cube() const;
    void set_iso_cube(const kxFixedIsoCube& cube) const;

private:
    rapidxml::xml_attribute<char>* find_attribute(const char* name) const;
    int read_int_or(const char* name, int fallback) const;

    Node* node;
};
