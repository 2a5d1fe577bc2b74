/*
 * Fills a body's size, mass and collision masks. set_defaults zeroes them. read_xml needs a
 * "stats" child and treats the "collision" child as optional. serialize passes the fields through
 * a binary file in this order: w/h pair, mass, type, flags.
 */
#include "minigames/physics/kxHitBodyStats.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"

void kxHitBodyStats::set_defaults() {
    w.set_zero();
    h.set_zero();
    mass.set_zero();
    type = 0;
    flags = 0;
}

void kxHitBodyStats::read_xml(const kxXmlNode& node) {
    // An invalid node becomes an empty node, so a missing node and a missing "stats" child share
    // the one error path.
    const kxXmlNode stats = node.is_valid() ? node.get_child("stats") : kxXmlNode();
    if (!stats.is_valid()) {
        kxDataReport::print("ERROR kxHitBodyStats: missing element stats\n");
        return;
    }
    w = stats.get_fixed("w");
    h = stats.get_fixed("h");
    mass = stats.get_fixed("mass");
    // "collision" is looked up on node itself, beside "stats", not inside it.
    const kxXmlNode collision = node.get_child("collision");
    if (!collision.is_valid()) return;
    type = collision.get_int("type");
    flags = collision.get_int("flags");
}

void kxHitBodyStats::serialize(kxBinaryFile& file) {
    // w and h go through a temporary pair and are copied back, so whatever the file call leaves in
    // the array becomes the new size.
    kxFixed size[2] = {w, h};
    file.serialize_fixed2(size);
    w = size[0];
    h = size[1];
    file.serialize_fields(mass, type, flags);
}
