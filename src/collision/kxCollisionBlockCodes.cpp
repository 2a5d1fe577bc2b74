/*
 * Derives the tile pictures a block shows from the shapes in the cells around it.
 * kx_get_neighbour_shapes fills a kxCollisionBlockNeighbours record with up to two shapes for each
 * of seven cells of the block's column. kxCollisionShapePair answers questions about one cell's
 * shapes by thinness and slope direction. derive_codes then picks code, upper_code and lower_code
 * and their heights from that record alone, so the record must be filled first. Codes 0 to 22 have
 * names in a table that get_block_code searches, and get_shade_row_offset turns a grid level into
 * the first tile of a shade row.
 */
#include "collision/kxCollisionBlockCodes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "collision/kxCollisionBlock.h"
#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxDataReport.h"

namespace {

// A name's code is its index here: "gfull" is 0, "wfull" 1, "w268" 5, "w068" 6, and the last of
// the 23 entries is 22. derive_codes also sets codes from 24 to 32, which have no name in this
// list.
const char* const code_names[] = {
    "gfull", "wfull", "hfull", "sfull", "zfull", "w268", "w068", "g062", "g268", "g062s268", "g268s062", "s062",
    "h0672s278", "g268h061s162", "h1682", "h278", "h1682s061", "g068h278s267", "h278s0672", "h061s1682",
    "w068h082", "h268", "g062h268"};

// A direction of -1 is treated below as matching every direction: it counts as both front and back
// facing, and it matches any requested direction.
int direction_of(const kxCollisionBlockBase* s) { return s->get_slope_direction(); }

}  // namespace

// ---- kxCollisionShapePair ----

bool kxCollisionShapePair::contains_name(const char* name) const {
    // An empty pair answers false here and in every has_ query below.
    for (int i = 0; i < count; ++i)
        if (shapes[i]->get_name() == name) return true;
    return false;
}

bool kxCollisionShapePair::has_thin() const {
    for (int i = 0; i < count; ++i)
        if (shapes[i]->is_thin()) return true;
    return false;
}

bool kxCollisionShapePair::has_thin_front_facing() const {
    for (int i = 0; i < count; ++i) {
        const int d = direction_of(shapes[i]);
        // Front facing means direction 0 or 1 and back facing means 2 or 3; a thin shape with
        // direction -1 counts as both.
        if (shapes[i]->is_thin() && (d == -1 || d == 0 || d == 1)) return true;
    }
    return false;
}

bool kxCollisionShapePair::has_thin_back_facing() const {
    for (int i = 0; i < count; ++i) {
        const int d = direction_of(shapes[i]);
        if (shapes[i]->is_thin() && (d == -1 || d == 2 || d == 3)) return true;
    }
    return false;
}

bool kxCollisionShapePair::has_thin_matching(int direction) const {
    for (int i = 0; i < count; ++i) {
        const int d = direction_of(shapes[i]);
        if (shapes[i]->is_thin() && (d == -1 || d == direction)) return true;
    }
    return false;
}

bool kxCollisionShapePair::has_rising() const {
    for (int i = 0; i < count; ++i)
        if (shapes[i]->get_box().top_left.z < kxFixed::zero) return true;
    return false;
}

int kxCollisionShapePair::get_common_direction() const {
    // An empty pair and a pair of two different directions both give -1, the same value as a shape
    // without a direction.
    if (count == 0) return -1;
    if (count == 1) return direction_of(shapes[0]);
    const int a = direction_of(shapes[0]);
    return a == direction_of(shapes[1]) ? a : -1;
}

int kxCollisionShapePair::get_single_thin_direction() const {
    int found = 0, d = -1;
    for (int i = 0; i < count; ++i)
        if (shapes[i]->is_thin()) {
            ++found;
            d = direction_of(shapes[i]);
        }
    // The result is -1 when no shape matches and also when both do.
    return found == 1 ? d : -1;
}

int kxCollisionShapePair::get_single_solid_direction() const {
    int found = 0, d = -1;
    for (int i = 0; i < count; ++i)
        if (!shapes[i]->is_thin()) {
            ++found;
            d = direction_of(shapes[i]);
        }
    return found == 1 ? d : -1;
}

void kxCollisionShapePair::print_names() const {
    for (int i = 0; i < count; ++i) printf("%s ", shapes[i]->get_name().c_str());
}

// ---- kxCollisionBlockNeighbours ----

void kxCollisionBlockNeighbours::reset() {
    block = nullptr;
    middle.clear();
    behind.clear();
    front.clear();
    above.clear();
    below.clear();
    behind_above.clear();
    front_below.clear();
    // -1 marks a code no rule chose. derive_codes leaves a code at -1 when its branch sets
    // nothing, and reset returns the heights to zero.
    upper_code = code = lower_code = -1;
    upper_height = height = lower_height = kxFixed::zero;
    // Re-enabled so that a reused record shows lower faces again.
    enabled = 1;
}

void kxCollisionBlockNeighbours::print() const {
    printf("middle:\n");
    middle.print_names();
    printf("\nbehind:\n");
    behind.print_names();
    printf("\nfront:\n");
    front.print_names();
    printf("\nabove:\n");
    above.print_names();
    printf("\nbelow:\n");
    below.print_names();
    printf("\nbehind_above:\n");
    behind_above.print_names();
    printf("\nfront_below:\n");
    front_below.print_names();
}

bool kxCollisionBlockNeighbours::is_block_named(const char* name) const {
    // False when there is no block or the block has no shape.
    return block && block->get_shape() && block->get_shape()->get_name() == name;
}

bool kxCollisionBlockNeighbours::lower_face_visible() const {
    if (!enabled) return false;
    if (front.is_not_empty()) {
        const int d = front.get_common_direction();
        // A front cell whose shapes share direction 2 or 3, or have no common direction, hides the
        // lower face. The exception is a front cell that holds a thin shape while the middle holds
        // no thin front-facing shape.
        if ((middle.has_thin_front_facing() || !front.has_thin()) && (d == 2 || d == 3 || d == -1)) return false;
    }
    if (front_below.is_empty()) return true;
    // Without a hiding front cell, the face is visible unless the cell in front and below holds a
    // rising shape.
    return !front_below.has_rising();
}

bool kxCollisionBlockNeighbours::matches_above() const {
    if (above.is_empty() || above.has_thin()) return false;
    const int d = above.get_common_direction();
    // An empty or thin above never matches. Otherwise above matches when its shapes have no common
    // direction or share the direction of middle's first shape, which is the block's own shape.
    return d == -1 || (middle.is_not_empty() && d == direction_of(middle.get(0)));
}

// ---- filling ----

void kx_get_neighbour_shapes(const kxCollisionBlockContainer& container, const kxCollisionBlock* block,
                             kxCollisionBlockNeighbours& out) {
    // Reset comes first, so a null block leaves an empty record with every code at -1.
    out.reset();
    if (!block) return;
    out.block = block;
    // The own shape is added first, so middle.get(0) is always the block's shape; a second block
    // in the same cell takes middle's second place.
    out.middle.add(block->get_shape());
    const kxIntVector3& g = block->get_grid_position();
    const kxCollisionBlockSlice* slice = container.get_slice(g.x);
    if (!slice) {
        kxDataReport::print("Error: no slice in blockcontainer\n");
        return;
    }
    // only rows y - 1 to y + 1 hold neighbours, and the slice keeps its rows together in order
    int begin = 0, end = 0;
    // get_rows limits the walk to rows y - 1 to y + 1, but the levels still have to be checked
    // below.
    slice->get_rows(g.y - 1, g.y + 1, begin, end);
    for (int i = begin; i < end; ++i) {
        const kxCollisionBlock* b = slice->get_block(i);
        if (!b) break;
        if (b == block) continue;
        const kxIntVector3& h = b->get_grid_position();
        const int dy = h.y - g.y, dz = h.z - g.z;
        kxCollisionShapePair* pair = nullptr;
        // Cells outside these seven are skipped, for example behind and below (dy -1, dz 1) or in
        // front and above (dy 1, dz -1). A third shape in one cell is dropped by add.
        if (dy == 0 && dz == 0) pair = &out.middle;
        else if (dy == -1 && dz == 0) pair = &out.behind;
        else if (dy == 1 && dz == 0) pair = &out.front;
        else if (dy == 0 && dz == -1) pair = &out.above;
        else if (dy == 0 && dz == 1) pair = &out.below;
        else if (dy == -1 && dz == -1) pair = &out.behind_above;
        else if (dy == 1 && dz == 1) pair = &out.front_below;
        if (pair) pair->add(b->get_shape());
    }
}

// ---- the shape table's part ----

int kxCollisionBlockBases::get_block_code(const char* name) {
    if (name)
        for (int i = 0; i < static_cast<int>(sizeof(code_names) / sizeof(code_names[0])); ++i)
            if (strcmp(code_names[i], name) == 0) return i;
    // Both a null name and an unknown name report a line and give -1.
    kxDataReport::print("Error in get block code static for %s\n", name ? name : "");
    return -1;
}

int kxCollisionBlockBases::get_shade_row_offset(int level) const {
    int row = 47;  // an empty fade range shows the brightest row
    if (fade_to != fade_from) {
        // Example with the default fade pair -5 and 10 at level 0: t = 5 / 15 = 0.333 and r =
        // 0.667 * 48 = 32, so the result is row 32 and offset 1536. Level -5 gives r = 48, clamped
        // to row 47; level 10 gives row 0.
        const float t = static_cast<float>(level - fade_from) / static_cast<float>(fade_to - fade_from);
        float r = (1.0f - t) * 48.0f;
        if (r < 0.0f) r = 0.0f;
        if (r > 47.0f) r = 47.0f;
        row = static_cast<int>(std::lround(r));
        if (row > 47) row = 47;
    }
    // Each shade row spans 48 tiles, one per picture, so the row number is scaled to the index of
    // the row's first tile.
    return row * 48;
}

void kxCollisionBlockBases::derive_codes(kxCollisionBlockNeighbours& n) {
    const kxCollisionBlock* b = n.block;
    // The record must come from kx_get_neighbour_shapes. Without a block or a shape, the codes
    // stay as reset left them.
    if (!b || !b->get_shape()) return;
    const kxCollisionShapePair& mid = n.middle;
    const int z = b->get_grid_position().z;
    const kxFixedCube bounds = b->get_bounds();
    // s is the block's width in raw kxFixed units, so zs is the raw z of the block's level and
    // zs_up the level above. With a width of 48000 raw and z = 3, zs is 144000, zs_up is 96000 and
    // half is 24000.
    const int32_t s = (bounds.bottom_right.x - bounds.top_left.x).value;
    // 64 bits: a level far from the origin wraps like kxFixed instead of overflowing
    const kxFixed zs = kxFixed::from_raw(kxFixed::wrap64(static_cast<int64_t>(z) * s));
    const kxFixed zs_up = kxFixed::from_raw(kxFixed::wrap64((static_cast<int64_t>(z) - 1) * s));
    const kxFixed half = kxFixed::from_raw(s / 2);
    const kxFixed top = bounds.top_left.z;
    const kxFixed c0 = b->get_edge_point(0).z;
    const kxFixed c3 = b->get_edge_point(3).z;
    // Above counts as free when it is empty or holds a thin shape; several branches set the own
    // code only then.
    const bool a_free = n.above.is_empty() || n.above.has_thin();
    const bool lower = n.lower_face_visible();
    auto set_code = [&](int c, kxFixed h) {
        n.code = c;
        n.height = h;
    };
    auto set_upper = [&](int c, kxFixed h) {
        n.upper_code = c;
        n.upper_height = h;
    };
    auto set_lower = [&](int c, kxFixed h) {
        n.lower_code = c;
        n.lower_height = h;
    };
    // Used for thin_cube and for a thin_triangle_0 block that shares its cell. The lower code 29
    // is past the named list.
    auto thin_cube_rule = [&]() {
        if (a_free) set_code(0, top);
        if (lower) set_lower(29, c3);
    };

    // The branches test middle's names in this fixed order, so in a pair the shape named first in
    // this chain picks the branch.
    if (mid.contains_name("cube")) {
        if (a_free) set_code(0, top);
        if (lower) set_lower(1, c3);
    } else if (mid.contains_name("slope_up")) {
        set_upper(2, c0);
        // the middle of two heights always fits; their sum may not
        set_code(2, kxFixed::from_raw(static_cast<int32_t>((static_cast<int64_t>(c3.value) + c0.value) / 2)));
        if (lower) set_lower(1, c3);
    } else if (mid.contains_name("slope_up_a")) {
        // With something above, slope_up_a takes code 16 at the level above. Otherwise it takes 14
        // at its own level and an upper 15 half a tile higher: 144000 - 24000 = 120000 raw in the
        // example.
        if (n.above.is_not_empty()) {
            set_code(16, zs_up);
        } else {
            set_code(14, zs);
            set_upper(15, zs - half);
        }
        if (lower) set_lower(1, zs);
    } else if (mid.contains_name("slope_up_b")) {
        // When slope_up_b is paired, code 13 can show a lower face; alone it takes 19 and never
        // sets a lower code.
        if (mid.has_two()) {
            set_code(13, zs);
            if (lower) set_lower(1, zs);
        } else {
            set_code(19, zs);
        }
        set_upper(12, zs_up);
    } else if (mid.contains_name("thin_triangle_0")) {
        if (mid.has_one()) {
            if (a_free) set_code(8, top);
            if (lower) set_lower(29, c3);
        } else if (n.is_block_named("thin_triangle_0")) {
            thin_cube_rule();
        } else {
            set_code(32, top);
        }
    } else if (mid.contains_name("thin_triangle_2")) {
        if (mid.has_two()) {
            // A paired thin_triangle_2 gets codes only when its partner is triangle_0; any other
            // partner leaves every code at -1.
            if (mid.contains_name("triangle_0")) {
                if (a_free) set_code(0, top);
                if (lower) set_lower(1, zs);
            }
        } else {
            if (a_free) set_code(31, top);
            if (lower) set_lower(30, c3);
        }
    } else if (mid.contains_name("triangle_2")) {
        // triangle_2 paired with a solid partner leaves all codes at -1. The below checks come
        // before the above checks.
        if (mid.has_two() && !mid.has_thin()) return;
        if (n.below.contains_name("left_hill_0")) {
            set_code(22, zs);
        } else if (n.below.contains_name("slope_up_a")) {
            set_code(n.above.is_not_empty() ? 18 : 17, zs);
        } else {
            const int common = n.above.get_common_direction();
            // Something above with no thin shape matching direction 2, whose shapes share
            // direction 2 or have no common direction, gives code 3.
            if (n.above.is_not_empty() && !n.above.has_thin_matching(2) && (common == -1 || common == 2)) {
                set_code(3, zs);
            } else if (n.above.has_one() || n.above.has_thin()) {
                // One shape above, or a thin one, gives 7 when the single solid shape above faces
                // 0; every other case gives 9.
                set_code(n.above.get_single_solid_direction() == 0 ? 7 : 9, zs);
            } else {
                set_code(9, zs);
                // The lower code 11 sits at the top of the level below and is set only when
                // nothing is below.
                if (lower && n.below.is_empty()) set_lower(11, kxFixed::from_raw((z + 1) * s));
            }
        }
    } else if (mid.contains_name("triangle_0")) {
        // When above matches, triangle_0 gets no own code, and only the lower face can be set.
        if (!n.matches_above()) {
            if (n.above.has_one() || n.above.has_thin()) {
                set_code(n.above.get_single_solid_direction() == 2 ? 10 : 8, zs);
            } else if (mid.contains_name("left_hill_2")) {
                set_code(26, zs);
                if (n.behind.contains_name("left_hill_0")) set_upper(28, zs_up);
                else if (n.behind_above.is_not_empty()) set_upper(25, zs_up);
                else n.upper_code = 24;
            } else {
                set_code(8, zs);
            }
        }
        if (lower) set_lower(get_block_code("wfull"), zs);
    } else if (mid.contains_name("slope_left") || mid.contains_name("slope_right")) {
        // slope_left takes "w068" (code 6) and slope_right takes "w268" (code 5), both at the
        // level above.
        set_code(get_block_code(mid.contains_name("slope_left") ? "w068" : "w268"), zs_up);
        if (lower) set_lower(1, zs);
    } else if (mid.contains_name("left_hill_0")) {
        set_code(n.behind.is_not_empty() ? 20 : 28, zs_up);
        if (n.above.contains_name("left_hill_2")) set_upper(28, zs_up - half);
        // Only the code is set; lower_height stays zero from reset.
        if (lower) n.lower_code = 1;
    } else if (mid.contains_name("left_hill_2")) {
        // A paired left_hill_2, or one standing on a left_hill_0, takes 28 half a tile below the
        // level above: 96000 + 24000 = 120000 raw in the example.
        if (mid.has_two() || n.below.contains_name("left_hill_0")) set_code(28, zs_up + half);
        else n.code = 27;
        if (n.behind.contains_name("left_hill_0")) set_upper(28, zs_up - half);
        else if (n.behind_above.is_not_empty()) set_upper(25, zs_up);
        else n.upper_code = 24;
    } else if (mid.contains_name("thin_cube")) {
        thin_cube_rule();
    }
}
