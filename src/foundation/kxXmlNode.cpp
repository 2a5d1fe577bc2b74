/*
 * Wraps a rapidxml node pointer so that every reader, writer and structural edit first checks that
 * pointer: a null handle yields defaults and ignores writes. Attribute readers go through
 * find_attribute and then convert the text with atoi, to_float, starts_true or parse_fixed.
 * Writers format into a stack buffer and all funnel into set_string, which copies name and value
 * into the document's pool, so the caller's buffers need not outlive the tree. Composite keys
 * combine several single attributes, and the cube forms map the XML's upward z onto the tree's
 * negated z.
 */
#include "foundation/kxXmlNode.h"

#include <rapidxml/rapidxml.hpp>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"

typedef rapidxml::xml_attribute<char> Attribute;
typedef rapidxml::xml_document<char> Document;

namespace {

// atof narrowed to float; values beyond the float range become infinities
float to_float(const char* text) {
    // Converting a double outside float's range to float is undefined behaviour, hence the
    // explicit clamps. Example: "1e39" parses above FLT_MAX and becomes +infinity.
    const double d = atof(text);
    if (d > FLT_MAX) return INFINITY;
    if (d < -FLT_MAX) return -INFINITY;
    return static_cast<float>(d);
}

// Only the first byte is tested, so "yes", "true" and "t" are true, while "True", "1" and the
// empty string (first byte NUL) are false.
bool starts_true(const char* text) { return text[0] == 'y' || text[0] == 't'; }

// kxFixed::parse_text's reading, held at kxFixed's ends where its 32 bits would wrap into
// another number.
kxFixed parse_fixed(const char* text) {
    kxFixed f;
    f.parse_text(text, true);
    return f;
}

kxFixed whole(int n) { return kxFixed::from_int(n); }

}  // namespace

const char* kxXmlNode::get_name() const { return node ? node->name() : ""; }

const char* kxXmlNode::get_value() const { return node ? node->value() : ""; }

// atoi stops at the first non-digit: "12abc" gives 12, and text with no number gives 0.
int kxXmlNode::get_value_int() const { return atoi(get_value()); }

kxXmlNode kxXmlNode::get_child(const char* name) const {
    return kxXmlNode(node ? node->first_node(name) : nullptr);
}

kxXmlNode kxXmlNode::get_next(const char* name) const {
    // a node outside any tree (the document itself, an unlinked child) has no siblings
    return kxXmlNode(node && node->parent() ? node->next_sibling(name) : nullptr);
}

int kxXmlNode::get_child_count(const char* name) const {
    int n = 0;
    // Each step searches forward for the next sibling with that name, so other siblings between
    // matches are skipped; a null name counts every child.
    for (Node* c = node ? node->first_node(name) : nullptr; c; c = c->next_sibling(name)) ++n;
    return n;
}

// ---- structure ----

kxXmlNode kxXmlNode::add_child(const char* name) const {
    // An invalid handle never passes the parent check, so the new element is appended after the
    // last child.
    return insert_child_before(kxXmlNode(), name);
}

kxXmlNode kxXmlNode::insert_child_before(const kxXmlNode& child, const char* name) const {
    Document* doc = node ? node->document() : nullptr;
    if (!doc || !name) return kxXmlNode();
    // allocate_string copies the name into the document's pool, so the caller's string may be
    // freed afterwards.
    Node* made = doc->allocate_node(rapidxml::node_element, doc->allocate_string(name));
    // The parent check keeps a foreign node from being spliced into this element's child list;
    // such a child falls back to appending.
    Node* where = child.node && child.node->parent() == node ? child.node : nullptr;
    node->insert_node(where, made);
    return kxXmlNode(made);
}

kxXmlNode kxXmlNode::insert_child_after(const kxXmlNode& child, const char* name) const {
    Document* doc = node ? node->document() : nullptr;
    if (!doc || !name) return kxXmlNode();
    Node* made = doc->allocate_node(rapidxml::node_element, doc->allocate_string(name));
    if (child.node && child.node->parent() == node) {
        // For the last child next_sibling() is null, which makes insert_node append, so the new
        // node still lands right after it.
        node->insert_node(child.node->next_sibling(), made);
    } else {
        node->prepend_node(made);
    }
    return kxXmlNode(made);
}

kxXmlNode kxXmlNode::remove_child(const kxXmlNode& child) const {
    if (!node || !child.node || child.node->parent() != node) return kxXmlNode();
    // rapidxml clears the removed node's parent, so the returned handle stays readable but
    // get_next on it yields an invalid handle.
    node->remove_node(child.node);
    return child;
}

// ---- attribute readers ----

Attribute* kxXmlNode::find_attribute(const char* name) const {
    return node ? node->first_attribute(name) : nullptr;
}

bool kxXmlNode::has_attribute(const char* name) const { return find_attribute(name) != nullptr; }

void kxXmlNode::read_int(const char* name, int* out) const {
    if (Attribute* a = find_attribute(name)) {
        // With a null out the lookup still runs but nothing is stored.
        if (out) *out = atoi(a->value());
    }
}

void kxXmlNode::read_float(const char* name, float* out) const {
    if (Attribute* a = find_attribute(name)) {
        if (out) *out = to_float(a->value());
    }
}

void kxXmlNode::read_string(const char* name, kxString* out) const {
    if (Attribute* a = find_attribute(name)) {
        if (out) *out = a->value();
    }
}

void kxXmlNode::read_bool(const char* name, bool* out) const {
    if (Attribute* a = find_attribute(name)) {
        if (out) *out = starts_true(a->value());
    }
}

void kxXmlNode::read_fixed(const char* name, kxFixed* out) const {
    if (Attribute* a = find_attribute(name)) {
        if (out) *out = parse_fixed(a->value());
    }
}

int kxXmlNode::get_int(const char* name) const {
    Attribute* a = find_attribute(name);
    return a ? atoi(a->value()) : 0;
}

float kxXmlNode::get_float(const char* name) const {
    Attribute* a = find_attribute(name);
    return a ? to_float(a->value()) : 0.0f;
}

const char* kxXmlNode::get_string(const char* name) const {
    Attribute* a = find_attribute(name);
    return a ? a->value() : "";
}

bool kxXmlNode::get_bool(const char* name) const {
    Attribute* a = find_attribute(name);
    if (!a) return false;
    const char* t = a->value();
    // The && chain reads t[1] only when t[0] is 'o', and t[2] only when t[1] is 'n', so short
    // texts are never overrun; "one" fails because t[2] must be the terminator.
    return starts_true(t) || (t[0] == 'o' && t[1] == 'n' && t[2] == 0);
}

kxFixed kxXmlNode::get_fixed(const char* name) const {
    Attribute* a = find_attribute(name);
    return a ? parse_fixed(a->value()) : kxFixed::zero;
}

int kxXmlNode::read_int_or(const char* name, int fallback) const {
    Attribute* a = find_attribute(name);
    return a ? atoi(a->value()) : fallback;
}

// ---- attribute writers ----

void kxXmlNode::set_string(const char* name, const char* text) const {
    Document* doc = node ? node->document() : nullptr;
    if (!doc || !name) return;
    // The value is copied before the lookup, so a null text is stored as an empty string in both
    // branches.
    char* value = doc->allocate_string(text ? text : "");
    // Only the first attribute with that name is rewritten.
    if (Attribute* a = node->first_attribute(name)) {
        a->value(value);
        return;
    }
    node->append_attribute(doc->allocate_attribute(doc->allocate_string(name), value));
}

void kxXmlNode::set_int(const char* name, int value) const {
    // 16 bytes hold the longest int text, "-2147483648", plus its terminator.
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    set_string(name, text);
}

void kxXmlNode::set_fixed(const char* name, kxFixed value) const {
    char text[32];
    // The value goes through float and keeps two decimals: 1.5 is written "1.50", and finer
    // fractions are rounded away.
    snprintf(text, sizeof(text), "%4.2f", static_cast<double>(value.get_float()));
    set_string(name, text);
}

void kxXmlNode::set_bool(const char* name, bool value) const { set_string(name, value ? "true" : "false"); }

void kxXmlNode::set_int_pair(const char* name, const kxPair& value) const {
    char text[32];
    snprintf(text, sizeof(text), "%d, %d", value.x, value.y);
    set_string(name, text);
}

// ---- composite keys ----

kxPair kxXmlNode::get_int_point() const {
    kxPair p;
    p.x = get_int("x");
    p.y = get_int("y");
    return p;
}

kxFixedVector2 kxXmlNode::get_fixed_point() const { return kxFixedVector2(get_fixed("x"), get_fixed("y")); }

kxFixedBox kxXmlNode::get_fixed_rect() const {
    const kxFixed x = get_fixed("x"), y = get_fixed("y"), w = get_fixed("w"), h = get_fixed("h");
    // The box holds corners, not a size: x=2 and w=3 span 2 to 5.
    return kxFixedBox(kxFixedVector2(x, y), kxFixedVector2(x + w, y + h));
}

kxColor kxXmlNode::get_color() const {
    kxColor c;
    // The cast keeps the low 8 bits: 256 becomes 0 and -1 becomes 255.
    c.r = static_cast<unsigned char>(read_int_or("r", 255));
    c.g = static_cast<unsigned char>(read_int_or("g", 255));
    c.b = static_cast<unsigned char>(read_int_or("b", 255));
    c.a = static_cast<unsigned char>(read_int_or("a", 255));
    return c;
}

void kxXmlNode::set_color(const kxColor& c) const {
    set_int("r", c.r);
    set_int("g", c.g);
    set_int("b", c.b);
    set_int("a", c.a);
}

kxColor kxXmlNode::get_background_color() const {
    kxColor c;
    c.r = static_cast<unsigned char>(read_int_or("br", 255));
    c.g = static_cast<unsigned char>(read_int_or("bg", 255));
    c.b = static_cast<unsigned char>(read_int_or("bb", 255));
    c.a = static_cast<unsigned char>(read_int_or("ba", 255));
    return c;
}

bool kxXmlNode::has_background_color() const {
    // Any one channel makes this true; the channels still missing then read as 255.
    return has_attribute("br") || has_attribute("bg") || has_attribute("bb") || has_attribute("ba");
}

kxFixedCube kxXmlNode::get_cube() const {
    const kxFixed w = whole(get_int("w")), h = whole(get_int("h")), d = whole(get_int("d"));
    const kxFixed x = whole(get_int("x")), y = whole(get_int("y")), z = whole(get_int("z"));
    // Example: x=1, y=10, z=2, w=4, h=3, d=5 give corners (1, 7, -7) and (5, 10, -2).
    return kxFixedCube(kxFixedVector3(x, y - h, -z - d), kxFixedVector3(x + w, y, -z));
}

void kxXmlNode::set_cube(const kxFixedCube& cube) const {
    const kxFixedVector3& a = cube.top_left;
    const kxFixedVector3& b = cube.bottom_right;
    // This inverts get_cube: the corners (1, 7, -7) and (5, 10, -2) give back x=1, y=10, z=2, w=4,
    // h=3 and d=-2-(-7)=5.
    set_int("x", a.x.get_int());
    set_int("y", b.y.get_int());
    set_int("z", (-b.z).get_int());
    set_int("w", (b.x - a.x).get_int());
    set_int("h", (b.y - a.y).get_int());
    set_int("d", (b.z - a.z).get_int());
}

kxFixedIsoCube kxXmlNode::get_iso_cube() const {
    const kxFixed x = get_fixed("x"), y = get_fixed("y"), z = get_fixed("z");
    const kxFixed w = get_fixed("w"), h = get_fixed("h"), d = get_fixed("d");
    // Example: x=0, y=5, z=1, w=2, h=3, d=4 give top-left (3, 2, -5) and size (2, 3, 4).
    return kxFixedIsoCube(kxFixedVector3(x + h, y - h, -z - d), kxFixedVector3(w, h, d));
}

void kxXmlNode::set_iso_cube(const kxFixedIsoCube& cube) const {
    const kxFixedVector3& p = cube.top_left;
    const kxFixedVector3& s = cube.size;
    // This inverts get_iso_cube: top-left (3, 2, -5) with size (2, 3, 4) gives x=0, y=5 and z=1.
    // Values are written through get_int, although get_iso_cube reads them back as fixed values.
    set_int("x", (p.x - s.y).get_int());
    set_int("y", (p.y + s.y).get_int());
    set_int("z", (-p.z - s.z).get_int());
    set_int("w", s.x.get_int());
    set_int("h", s.y.get_int());
    set_int("d", s.z.get_int());
}
