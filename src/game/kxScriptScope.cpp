/*
 * Stores and looks up the variables of a running script. An Object keeps ordered key / text pairs
 * searched from the front, and a scope keeps integers and Objects and searches outward through its
 * parent links. Values are held as text: set_int writes the number's text, and get_int and
 * get_bool read it back through kx_script_leading_int. A repeated name is treated differently by
 * kind: add_int overwrites the value, set_string replaces the text, and add_object warns and hands
 * back the first Object.
 */
#include "game/kxScriptScope.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/kxDataReport.h"

int kx_script_leading_int(const char* p) {
    if (!p) return 0;
    bool negative = false;
    // Only one sign is taken, so "-5" gives -5 and "--5" gives 0; leading spaces are not skipped,
    // so " 5" gives 0.
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    // The digits build up unsigned, so a long number wraps at 32 bits instead of overflowing a
    // signed int.
    uint32_t v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10u + static_cast<uint32_t>(*p++ - '0');
    // Negating in unsigned keeps the wrap: "-12" gives v = 12, and 0u - 12 converts back to -12.
    return static_cast<int>(negative ? 0u - v : v);
}

// ---- Object ----

int kxScriptObject::find(const char* key) const {
    for (int i = 0; i < pairs.get_count(); ++i)
        if (pairs[i].key == key) return i;
    return -1;
}

int kxScriptObject::get_int(const char* key) const {
    const int i = find(key);
    return i < 0 ? 0 : kx_script_leading_int(pairs[i].value.get_chars());
}

const kxString& kxScriptObject::get_string(const char* key) const {
    static const kxString empty;
    const int i = find(key);
    return i < 0 ? empty : pairs[i].value;
}

bool kxScriptObject::get_bool(const char* key) const {
    const int i = find(key);
    if (i < 0) return false;
    const kxString& v = pairs[i].value;
    if (v.is_int()) return kx_script_leading_int(v.get_chars()) != 0;
    return v == "true" || v == "yes" || v == "y" || v == "on";
}

void kxScriptObject::set_int(const char* key, int value) {
    kxString text(value);
    set_string(key, text.get_chars());
}

void kxScriptObject::set_string(const char* key, const char* text) {
    // An existing key is overwritten in place, so each key is held at most once and keeps its
    // first position.
    const int i = find(key);
    if (i >= 0) {
        pairs[i].value = text;
        return;
    }
    kxScriptPair* p = pairs.alloc();
    p->key = key;
    p->value = text;
}

// ---- scope ----

void kxScriptScope::clear() {
    ints.clear();
    objects.clear();
    parent = nullptr;
    child = nullptr;
    if_taken = false;
    while_pending = false;
    loop_line = -1;
}

void kxScriptScope::add_int(const char* name, int value) {
    // Only this scope is searched, unlike find_int, so assigning in a block adds a variable that
    // hides an outer one of the same name instead of changing it.
    for (kxScriptInt& v : ints) {
        if (v.name == name) {
            v.value = value;
            return;
        }
    }
    kxScriptInt* v = ints.alloc();
    v->name = name;
    v->value = value;
}

kxScriptInt* kxScriptScope::find_int(const char* name) {
    // Inner scopes come first, so a hiding variable wins over the outer one of the same name.
    for (kxScriptScope* s = this; s; s = s->parent)
        for (kxScriptInt& v : s->ints)
            if (v.name == name) return &v;
    return nullptr;
}

kxScriptObject* kxScriptScope::add_object(const char* name) {
    for (kxScriptObject& o : objects) {
        if (o.name == name) {
            kxDataReport::print("Script WARNING, Object with name : %s already created.\n", name);
            return &o;
        }
    }
    kxScriptObject* o = objects.alloc();
    // The slot may hold an earlier Object's pairs, so they are cleared here.
    o->reset(name);
    return o;
}

kxScriptObject* kxScriptScope::find_object(const char* name) {
    for (kxScriptScope* s = this; s; s = s->parent)
        for (kxScriptObject& o : s->objects)
            if (o.name == name) return &o;
    // This message is printed on every miss, and callers get null.
    kxDataReport::print("Error script: can't find object with name: %s\n", name);
    return nullptr;
}
