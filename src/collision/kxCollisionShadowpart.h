// A shadow part: a piece of a flat surface in plan, the whole of an axis-aligned box or one
// right-angled half of a square box cut by a diagonal, lying at height z on one receiving
// object. Shadow casting gathers the tops under a caster as parts, sorts them by height and
// cuts away what higher parts hide; the same record clips isometric footprints against block
// footprints.
//
// Types: -1 the whole box; 0..3 the half that lacks corner t (the triangle directions of the
// block shapes): 0 bottom-right, 1 bottom-left, 2 top-left, 3 top-right; -2 marks a removed part.
// Half parts assume a square box.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedVector2.h"

class kxCollisionObject;
class kxFixedIsoBox;
class kxCollisionShadowpartList;

class kxCollisionShadowpart {
public:
    kxCollisionObject* receiver = nullptr;  // not owned
    kxFixedBox box;
    kxFixed z;
    int type = -1;

    kxCollisionShadowpart() = default;
    kxCollisionShadowpart(const kxFixedBox& b, kxFixed height, int part_type, kxCollisionObject* on = nullptr)
        : receiver(on), box(b), z(height), type(part_type) {}

    bool is_whole() const { return type < 0 || type > 3; }

    // ---- edges of the solid region, at a row y or a column x ----
    kxFixed get_edge_position(kxFixed y) const;        // left edge x
    kxFixed get_right_edge_position(kxFixed y) const;  // right edge x
    kxFixed get_top_edge_position(kxFixed x) const;    // top edge y
    kxFixed get_bottom_edge_position(kxFixed x) const; // bottom edge y
    // The diagonal's x at y and y at x; a whole box prints and gives 0.
    kxFixed get_slope_x(kxFixed y) const;
    kxFixed get_slope_y(kxFixed x) const;

    // ---- measures and order ----
    kxFixed get_area() const;
    // higher surfaces (smaller z) first
    bool operator<(const kxCollisionShadowpart& o) const { return z < o.z; }
    // Half parts must be square; a glitched one is reported (and still used by the crops).
    bool is_valid() const;

    // ---- tests ----
    // The solid regions overlap with positive area.
    bool overlaps(const kxCollisionShadowpart& o) const;
    bool collides_box(const kxFixedBox& b) const;
    bool collides_iso_box(const kxFixedIsoBox& f) const;
    // Against a screen box: the part drawn at (x, y + z).
    bool collides_area(const kxFixedBox& area) const;
    bool collides_area_iso(const kxFixedBox& area, kxFixed depth) const;
    // Area of the solid region inside the box.
    kxFixed get_overlap_area(const kxFixedBox& b) const;

    // ---- cropping; pieces take this part's receiver and z, appended in a fixed order ----
    // Where the diagonal meets the box's border, at most 2 points; returns the count.
    int get_crossings(const kxFixedBox& b, kxFixedVector2* out) const;
    // The pieces of this part inside b (at most 3).
    void crop_to_box(const kxFixedBox& b, kxCollisionShadowpartList& out) const;
    // On a part of type 0 or 2: the pieces of x (inside this box) that this half leaves uncovered.
    void crop_by_triangle(const kxCollisionShadowpart& x, kxCollisionShadowpartList& out) const;
    // The pieces of x that this part does not cover. Boxes apart are the common case of a
    // cast's hiding pass and stay inline.
    inline void subtract(const kxCollisionShadowpart& x, kxCollisionShadowpartList& out) const;

    // ---- isometric footprints ----
    // The footprint of an iso box (x, y, w, h) as parts of types -1, 0 and 2; receiver and z
    // are the caller's to fill. A footprint of no width or height gives no parts.
    static void split_iso_box(const kxFixedIsoBox& f, kxCollisionShadowpartList& out);
    // Shortens a movement of the iso box along x or y so that it does not enter the part;
    // true when shortened. No tolerance.
    bool clip_iso_move_x(const kxFixedIsoBox& f, kxFixed& d) const;
    bool clip_iso_move_y(const kxFixedIsoBox& f, kxFixed& d) const;

private:
    void subtract_touching(const kxCollisionShadowpart& x, kxCollisionShadowpartList& out) const;
    kxCollisionShadowpart make_piece(const kxFixedBox& b, int piece_type) const {
        return kxCollisionShadowpart(b, z, piece_type, receiver);
    }
};

// A list of parts over storage its owner provides; a full list drops further parts silently.
class kxCollisionShadowpartList {
public:
    kxCollisionShadowpartList(kxCollisionShadowpart* storage, int storage_capacity)
        : parts(storage), count(0), capacity(storage_capacity) {}
    kxCollisionShadowpartList(const kxCollisionShadowpartList&) = delete;
    kxCollisionShadowpartList& operator=(const kxCollisionShadowpartList&) = delete;

    // false when full (the part is dropped)
    bool add(const kxCollisionShadowpart& p) {
        if (count >= capacity) return false;
        parts[count++] = p;
        return true;
    }
    void clear() { count = 0; }
    bool is_full() const { return count >= capacity; }
    int get_count() const { return count; }
    int get_capacity() const { return capacity; }
    kxCollisionShadowpart& operator[](int i) { return parts[i]; }
    const kxCollisionShadowpart& operator[](int i) const { return parts[i]; }
    kxCollisionShadowpart* begin() { return parts; }
    kxCollisionShadowpart* end() { return parts + count; }
    const kxCollisionShadowpart* begin() const { return parts; }
    const kxCollisionShadowpart* end() const { return parts + count; }
    // Keeps the first n parts (n within 0..count).
    void set_count(int n) { count = n < 0 ? 0 : (n > count ? count : n); }

private:
    kxCollisionShadowpart* parts;
    int count;
    int capacity;
};

// A part list with its own inline storage: 3 (one crop), 64 (an object's iso footprints) or
// 256 (one cast).
template <int N>
class kxCollisionShadowpartArray : public kxCollisionShadowpartList {
public:
    kxCollisionShadowpartArray() : kxCollisionShadowpartList(storage, N) {}

private:
    kxCollisionShadowpart storage[N];
};

inline void kxCollisionShadowpart::subtract(const kxCollisionShadowpart& x, kxCollisionShadowpartList& out) const {
    if (!box.collides(x.box)) {
        out.add(x);
        return;
    }
    subtract_touching(x, out);
}
