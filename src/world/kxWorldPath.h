// A named route through a room that a character walks in a loop, with waitings (face a
// direction for some frames) at some of its nodes. Drawn in Tiled as a polyline.
#pragma once

#include "foundation/kxFixedVector3.h"

class kxBinaryFile;
class kxTiledObject;

struct kxWorldPathWait {
    int direction = 0;  // eight-way; -1 keeps the facing
    int frames = 0;
    void serialize(kxBinaryFile& file);
};

class kxWorldPathNode {
public:
    static const int max_waits = 4;

    kxFixedVector3 position;
    kxWorldPathWait waits[max_waits];
    int wait_count = 0;

    bool has_waits() const { return wait_count > 0; }
    void clear_waits() { wait_count = 0; }
    // position, waiting count, waitings (direction, frames)
    void serialize(kxBinaryFile& file);
    void dump() const;
};

class kxWorldPath {
public:
    static const int max_nodes = 128;

    void reset(int path_id);
    // Every node's waitings and the node count to 0; the id stays.
    void clear();
    int get_id() const { return id; }
    int get_node_count() const { return node_count; }
    kxWorldPathNode& get_node(int i) { return nodes[i]; }
    const kxWorldPathNode& get_node(int i) const { return nodes[i]; }

    // Dropped when 128 nodes are held.
    void add_node(const kxFixedVector3& position);
    // A negative index counts as 0; a missing node or a node with four waitings is left alone.
    void add_wait(int node, int direction, int frames);
    // The node at the index; the index moves on, wrapping after the last node.
    kxWorldPathNode* next_node(int& index);
    kxFixedVector3 next_position(int& index);
    // "wait_0" .. "wait_5" ("node, frames, direction"), then every "node_<n>" property
    // ("(direction, frames);(direction, frames)"). The nodes must exist first.
    void load_waits(const kxTiledObject& object);
    // Inserts nodes between neighbours further apart than max; nothing for max <= 0.
    void subdivide(kxFixed max);
    // id, node count, nodes
    void serialize(kxBinaryFile& file);
    void dump() const;

private:
    int id = 0;
    kxWorldPathNode nodes[max_nodes];
    int node_count = 0;
};
