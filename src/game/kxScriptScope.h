// The variables of a running script: Objects (a name with ordered key / text pairs, the
// arguments of the blocking commands) and the scopes that hold integers and Objects, one per
// open block or sub-script, linked to the scope they were opened in.
#pragma once

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxString.h"

struct kxScriptPair {
    kxString key;
    kxString value;
};

class kxScriptObject {
public:
    kxString name;

    // Name and pairs gone; the storage stays.
    void reset(const char* new_name) {
        name = new_name;
        pairs.clear();
    }

    bool has(const char* key) const { return find(key) >= 0; }
    // The leading decimal number of the value; 0 for other text or an absent key.
    int get_int(const char* key) const;
    // Empty text when absent.
    const kxString& get_string(const char* key) const;
    // False when absent; a number is true when not 0, text exactly for "true", "yes", "y", "on".
    bool get_bool(const char* key) const;
    void set_int(const char* key, int value);
    void set_string(const char* key, const char* text);
    // The other Object's pairs in place of these.
    void copy_pairs(const kxScriptObject& other) {
        if (&other != this) pairs = other.pairs;
    }

    int get_pair_count() const { return pairs.get_count(); }
    const kxScriptPair& get_pair(int i) const { return pairs[i]; }

private:
    int find(const char* key) const;

    // a few inline, more on the heap: a scope holds several Objects, a runner ten scopes
    kxDataListDynamic<kxScriptPair, 8> pairs;
};

struct kxScriptInt {
    kxString name;
    int value = 0;
};

class kxScriptScope {
public:
    kxScriptScope* parent = nullptr;
    kxScriptScope* child = nullptr;
    bool if_taken = false;
    bool while_pending = false;
    // The while line this block returns to when it closes; -1 for none.
    int loop_line = -1;

    void clear();

    // Sets the variable of this scope, or appends it.
    void add_int(const char* name, int value);
    // Searched in this scope, then outward to the root.
    kxScriptInt* find_int(const char* name);
    int get_int_value(const char* name) {
        const kxScriptInt* v = find_int(name);
        return v ? v->value : 0;
    }

    // A second Object of one name in this scope: a warning, and the first stays as it was.
    kxScriptObject* add_object(const char* name);
    // Searched outward; a message when no scope holds it.
    kxScriptObject* find_object(const char* name);

    int get_int_count() const { return ints.get_count(); }
    int get_object_count() const { return objects.get_count(); }

private:
    kxDataListDynamic<kxScriptInt, 32> ints;
    // Objects move when the list grows: hold no pointer to one across an add_object
    kxDataListDynamic<kxScriptObject, 4> objects;
};

// Decimal number at the start of the text (optional sign), wrapping at 32 bits; 0 for none.
int kx_script_leading_int(const char* text);
