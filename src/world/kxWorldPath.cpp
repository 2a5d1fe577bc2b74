/*
 * Holds a room's walking routes as a fixed array of up to 128 nodes, each with up to four
 * waitings. A route is built with reset, then add_node for every point, then load_waits, because
 * waitings go only onto nodes that already exist. subdivide can then insert evenly spaced nodes
 * into long legs. A walker keeps its own index and calls next_node or next_position, which loop
 * back to the first node after the last. serialize reads and writes the id and the nodes, and dump
 * prints them.
 */
#include "world/kxWorldPath.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxString.h"
#include "world/kxObjectPlacement.h"
#include "world/kxTiledMap.h"

namespace {

// -1 keeps the facing; any other value outside 0..7 faces right.
int checked_wait_direction(int direction) {
    // An in-range direction is returned as it is, so a value read from a file and one given to
    // add_wait are checked the same way.
    if (direction == -1 || (direction >= 0 && direction < 8)) return direction;
    kxDataReport::print("Error kxWorldPath: waiting direction %d is not 0..7, taking 0\n", direction);
    return 0;
}

std::ostream& print_position(std::ostream& out, const kxFixedVector3& p) {
    return out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

}  // namespace

void kxWorldPathWait::serialize(kxBinaryFile& file) {
    // checked as soon as it is read, whether the frames follow or not
    file.serialize_int(direction);
    // Only a read is checked; a write stores whatever the field holds.
    if (file.is_reading()) direction = checked_wait_direction(direction);
    file.serialize_int(frames);
}

void kxWorldPathNode::serialize(kxBinaryFile& file) {
    file.serialize_fixed3(&position.x);
    file.serialize_list(waits, wait_count, max_waits, 8);
}

void kxWorldPathNode::dump() const {
    std::cout << "Path node: ";
    print_position(std::cout, position) << ". Waitings: ";
    for (int i = 0; i < wait_count; ++i) std::cout << "(" << waits[i].direction << ", " << waits[i].frames << ")" << " ";
    std::cout << "\n";
}

// Waitings of the old nodes are not cleared here; add_node zeroes them one node at a time as the
// path is rebuilt.
void kxWorldPath::reset(int path_id) {
    id = path_id;
    node_count = 0;
}

void kxWorldPath::clear() {
    for (int i = 0; i < node_count; ++i) nodes[i].clear_waits();
    node_count = 0;
}

void kxWorldPath::add_node(const kxFixedVector3& position) {
    if (node_count >= max_nodes) return;
    kxWorldPathNode& node = nodes[node_count++];
    node.position = position;
    // The slot may still hold waitings from an earlier use after reset, so they are dropped here.
    node.wait_count = 0;
}

void kxWorldPath::add_wait(int node, int direction, int frames) {
    // A node index beyond the last node is ignored, so waitings for nodes that are not yet added
    // are lost.
    if (node < 0) node = 0;
    if (node >= node_count || nodes[node].wait_count >= kxWorldPathNode::max_waits) return;
    kxWorldPathWait& w = nodes[node].waits[nodes[node].wait_count++];
    w.direction = checked_wait_direction(direction);
    w.frames = frames;
}

// With three nodes and index 2, this returns node 2 and sets index to 0. An index of 7 or -1 is
// first set to 0, then node 0 is returned and index becomes 1. An empty path leaves the index as
// it is.
kxWorldPathNode* kxWorldPath::next_node(int& index) {
    if (node_count == 0) return nullptr;
    if (index < 0 || index >= node_count) index = 0;
    kxWorldPathNode* node = &nodes[index];
    index = index + 1 >= node_count ? 0 : index + 1;
    return node;
}

kxFixedVector3 kxWorldPath::next_position(int& index) {
    kxWorldPathNode* node = next_node(index);
    // An empty path gives a default vector and leaves the index unchanged.
    return node ? node->position : kxFixedVector3();
}

void kxWorldPath::load_waits(const kxTiledObject& object) {
    const kxTiledObject& o = object;
    kxStringList parts;
    // This covers six keys, wait_0 through wait_5. For a value of "2, 30, x", node is 2, frames is
    // 30 and the direction is parsed from x. Fields the value lacks are read from an empty string.
    for (int i = 0; i <= 5; ++i) {
        kxString key("wait_");
        key.append_int(i);
        const kxTiledProperty* p = o.get_property(key.get_chars());
        if (!p) continue;
        parts.clear();
        p->value.split(parts, ", ");
        const kxString none;
        const kxString& node = parts.get_count() > 0 ? parts[0] : none;
        const kxString& frames = parts.get_count() > 1 ? parts[1] : none;
        const kxString& direction = parts.get_count() > 2 ? parts[2] : none;
        add_wait(node.get_int(), parse_direction8(direction.get_chars()), frames.get_int());
    }
    kxStringList entries;
    for (const kxTiledProperty& p : o.properties) {
        if (!p.name.begins_with("node_")) continue;
        // The node number comes from the text after "node_", so "node_3" gives node 3. Unlike the
        // wait_ form, each entry here lists the direction first and the frames second.
        const int node = kxString(p.name.get_chars_from(5)).get_int();
        entries.clear();
        p.value.split(entries, ";");
        for (const kxString& entry : entries) {
            parts.clear();
            entry.split(parts, ",");
            // Entries without exactly two fields are skipped. The parentheses and spaces around
            // each field are trimmed before it is parsed.
            if (parts.get_count() != 2) continue;
            parts[0].trim(" ()");
            parts[1].trim(" ()");
            add_wait(node, parse_direction8(parts[0].get_chars()), parts[1].get_int());
        }
    }
}

// The distance is measured in floating point and then turned back to fixed point. Only legs longer
// than max are split.
void kxWorldPath::subdivide(kxFixed max) {
    if (node_count < 2 || !max.is_positive()) return;
    const int start_count = node_count;
    int i = 0;
    while (i + 1 < node_count) {
        const kxFixedVector3 a = nodes[i].position, b = nodes[i + 1].position;
        const double dx = b.x.get_float() - a.x.get_float();
        const double dy = b.y.get_float() - a.y.get_float();
        const double dz = b.z.get_float() - a.z.get_float();
        const kxFixed d = kxFixed::from_float(static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz)));
        std::cout << "max width: " << max << " our dist: " << d << "\n";
        if (d <= max) {
            ++i;
            continue;
        }
        std::cout << "too long between ";
        print_position(std::cout, a) << " and ";
        print_position(std::cout, b) << "\n";
        // Dividing the raw values gives floor(distance / max). For a leg of 10 with max 4, g is 2,
        // so two nodes are inserted at 1/3 and 2/3 of the way, making three parts of about 3.3.
        const int g = static_cast<int>(static_cast<int64_t>(d.value) / max.value);
        std::cout << "diveide: " << g << "\n";
        int inserted = 0;
        // Insertion stops once 128 nodes are held, so the leg may get fewer nodes than g.
        for (int k = 1; k <= g && node_count < max_nodes; ++k) {
            // move the later nodes up, with their waitings
            for (int j = node_count; j > i + k; --j) nodes[j] = nodes[j - 1];
            ++node_count;
            kxWorldPathNode& node = nodes[i + k];
            const int64_t parts = g + 1;
            // The products are done in 64 bits so that the difference times k cannot overflow 32
            // bits. Inserted nodes start with no waitings.
            node.position.x = kxFixed::from_raw(static_cast<int32_t>(a.x.value + (static_cast<int64_t>(b.x.value) - a.x.value) * k / parts));
            node.position.y = kxFixed::from_raw(static_cast<int32_t>(a.y.value + (static_cast<int64_t>(b.y.value) - a.y.value) * k / parts));
            node.position.z = kxFixed::from_raw(static_cast<int32_t>(a.z.value + (static_cast<int64_t>(b.z.value) - a.z.value) * k / parts));
            node.wait_count = 0;
            std::cout << "pos is: ";
            print_position(std::cout, node.position) << "\n";
            ++inserted;
        }
        // This skips past the inserted nodes to the leg's far end, so new legs are not measured
        // again.
        i += inserted + 1;
    }
    if (node_count != start_count) std::cout << "node count :" << node_count << "\n";
}

// position, waiting count
static const int min_stored_node = 16;

void kxWorldPath::serialize(kxBinaryFile& file) {
    file.serialize_int(id);
    file.serialize_list(nodes, node_count, max_nodes, min_stored_node);
}

void kxWorldPath::dump() const {
    std::cout << "path id: " << id << "\n";
    for (int i = 0; i < node_count; ++i) nodes[i].dump();
}
