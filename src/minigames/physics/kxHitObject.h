// Base of everything the minigame physics knows: moving bodies and the static edges, ladders and
// cables built from a room's tiles. No virtual dispatch beyond the destructor: code asks the type.
#pragma once

class kxHitObject {
public:
    enum Type {
        TYPE_NONE = 0,  // a ladder merged into another
        TYPE_EDGE = 1,
        TYPE_BODY = 2,
        TYPE_LADDER = 3,
        TYPE_CABLE = 4,
        TYPE_AREA = 5,
        TYPE_SHADOW = 6
    };

    int type;
    int id = -1;

    explicit kxHitObject(int object_type = TYPE_NONE) : type(object_type) {}
    virtual ~kxHitObject() = default;
    kxHitObject(const kxHitObject&) = default;
    kxHitObject& operator=(const kxHitObject&) = default;

    int get_type() const { return type; }
    bool is_edge() const { return type == TYPE_EDGE; }
    bool is_body() const { return type == TYPE_BODY; }
    bool is_ladder() const { return type == TYPE_LADDER; }
    bool is_cable() const { return type == TYPE_CABLE; }
    bool is_area() const { return type == TYPE_AREA; }
    bool is_shadow() const { return type == TYPE_SHADOW; }

    void set_id(int new_id) { id = new_id; }
    int get_id() const { return id; }
    bool is_id_less(const kxHitObject& other) const { return id < other.id; }
    bool is_id_less(int other_id) const { return id < other_id; }
    bool is_id(int other_id) const { return id == other_id; }
};
