/*
 * Converts a tile shape between its three-digit text form, kind names and binary records. Ranges
 * are checked when reading text or a binary record, and a bad input leaves the shape none and
 * writes one report line.
 */
#include "minigames/physics/kxHitTileShape.h"

#include <cstdio>
#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"

bool kxHitTileShape::read_text(const char* text) {
    const char* t = text ? text : "";
    // All three characters must be digits. "162" gives kind 1, a 6 and b 2, while "16" or "1a2"
    // fail before any range check.
    bool ok = strlen(t) == 3;
    for (int i = 0; ok && i < 3; ++i) ok = t[i] >= '0' && t[i] <= '9';
    if (ok) {
        const kxHitTileShape read(t[0] - '0', t[1] - '0', t[2] - '0');
        // Digits already bound each value to 0..9, so is_valid rejects only kinds 6 to 9 or an
        // anchor of 9.
        ok = read.is_valid();
        if (ok) {
            *this = read;
            return true;
        }
    }
    *this = none();
    kxDataReport::print("ERROR kxHitTileShape: bad shape text \"%s\"\n", t);
    return false;
}

const char* kxHitTileShape::get_text() const {
    static char buffer[48];
    snprintf(buffer, sizeof(buffer), "%d%d%d", kind, a, b);
    return buffer;
}

const char* kxHitTileShape::get_kind_name(int k) {
    static const char* const k_names[KIND_COUNT] = {"none", "top", "bottom", "passable", "cable", "ladder"};
    // Indices outside 0..5 map to "none" rather than reading past the table.
    return k >= 0 && k < KIND_COUNT ? k_names[k] : "none";
}

int kxHitTileShape::get_kind_from_name(const char* name) {
    if (!name) return KIND_NONE;
    // Matching is exact and case-sensitive: "Ladder" gives KIND_NONE.
    if (strcmp(name, "ladder") == 0) return KIND_LADDER;
    if (strcmp(name, "top") == 0) return KIND_TOP;
    if (strcmp(name, "bottom") == 0) return KIND_BOTTOM;
    if (strcmp(name, "cable") == 0) return KIND_CABLE;
    if (strcmp(name, "passable") == 0) return KIND_PASSABLE;
    return KIND_NONE;
}

bool kxHitTileShape::serialize(kxBinaryFile& file) {
    // The field order is a, b, kind. When writing, the shape goes out unchecked and the call
    // succeeds.
    file.serialize_fields(a, b, kind);
    if (!file.is_reading() || is_valid()) return true;
    kxDataReport::print("ERROR kxHitTileShape: bad shape in binary file: kind %d, anchors %d and %d\n", kind, a, b);
    *this = none();
    return false;
}
