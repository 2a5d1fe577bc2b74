// The collision shape of one tile: a kind and two of the tile box's nine anchors. Its text form
// is three digits, kind then a then b: "102" a full solid tile, "162" a slope rising right.
#pragma once

class kxBinaryFile;

class kxHitTileShape {
public:
    enum Kind { KIND_NONE = 0, KIND_TOP = 1, KIND_BOTTOM = 2, KIND_PASSABLE = 3, KIND_CABLE = 4, KIND_LADDER = 5 };
    static constexpr int KIND_COUNT = 6;
    static constexpr int ANCHOR_COUNT = 9;

    int a = 0;
    int b = 0;
    int kind = KIND_NONE;

    kxHitTileShape() = default;
    kxHitTileShape(int kind_, int a_, int b_) : a(a_), b(b_), kind(kind_) {}

    static kxHitTileShape none() { return kxHitTileShape(); }
    static kxHitTileShape top(int a_, int b_) { return kxHitTileShape(KIND_TOP, a_, b_); }
    static kxHitTileShape bottom(int a_, int b_) { return kxHitTileShape(KIND_BOTTOM, a_, b_); }
    static kxHitTileShape passable(int a_, int b_) { return kxHitTileShape(KIND_PASSABLE, a_, b_); }
    static kxHitTileShape cable(int a_, int b_) { return kxHitTileShape(KIND_CABLE, a_, b_); }
    static kxHitTileShape ladder() { return kxHitTileShape(KIND_LADDER, 0, 0); }
    // What lies beyond the grid: a full solid tile.
    static kxHitTileShape outside() { return top(0, 2); }

    // Exactly three digits, kind 0..5 and anchors 0..8; anything else leaves the shape none,
    // prints one line with the text and gives false.
    bool read_text(const char* text);
    // The three numbers as text in one shared buffer, valid until the next call.
    const char* get_text() const;
    // "none", "top", "bottom", "passable", "cable", "ladder"
    static const char* get_kind_name(int kind);
    // The kind of a name; anything else gives 0.
    static int get_kind_from_name(const char* name);
    // a, b and kind as ints; a read shape outside the ranges becomes none with one line.
    bool serialize(kxBinaryFile& file);

    bool is_valid() const { return kind >= 0 && kind < KIND_COUNT && a >= 0 && a < ANCHOR_COUNT && b >= 0 && b < ANCHOR_COUNT; }
    bool has_shape() const { return kind != KIND_NONE; }
    bool makes_edges() const { return kind >= KIND_TOP && kind <= KIND_PASSABLE; }
    bool is_ladder() const { return kind == KIND_LADDER; }
    bool is_cable() const { return kind == KIND_CABLE; }
    int get_kind() const { return kind; }
    void set_kind(int k) { kind = k; }

    bool operator==(const kxHitTileShape& o) const { return a == o.a && b == o.b && kind == o.kind; }
    bool operator!=(const kxHitTileShape& o) const { return !(*this == o); }
};
