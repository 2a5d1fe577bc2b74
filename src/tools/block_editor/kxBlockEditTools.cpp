/*
 * Edits the cells of a block container from keyboard and mouse input and keeps undo and redo of
 * those edits. update runs one frame of the current mode. Idle waits for a shape key or a click on
 * a block. Selected highlights the picked block and can delete it or switch to placing. Placing
 * follows the cursor on one level and paints or erases while the left button is down. Recorded
 * edits go through place_block or delete_block into undo_history, step moves records between the
 * two histories, and each change marks its x, y column in the tile model list.
 */
#include "tools/block_editor/kxBlockEditTools.h"

#include <cmath>
#include <utility>

#include "collision/kxCollisionBlockContainer.h"
#include "collision/kxCollisionObject.h"
#include "collision/kxCollisionRay.h"
#include "collision/kxCollisionWorld.h"
#include "engine/kxMouse.h"
#include "engine/kxKeyboard.h"
#include "foundation/kxKeyNames.h"
#include "render/kxCamera3d.h"
#include "world/kxTileModelList.h"

void kxBlockEditTools::attach(kxCollisionBlockContainer* container, kxTileModelList* models,
                              kxCollisionCompound* piece) {
    blocks = container;
    tile_models = models;
    placement_piece = piece;
}

// mark_added and mark_removed pass only x and y to the model list, so the cell's level plays no
// part; with no model list both do nothing.
void kxBlockEditTools::mark_added(const kxIntVector3& cell) {
    if (tile_models) tile_models->add_cell(kxPair(cell.x, cell.y));
}

void kxBlockEditTools::mark_removed(const kxIntVector3& cell) {
    if (tile_models) tile_models->add_pair(kxPair(cell.x, cell.y));
}

// Packs a cell and its kind pairs before and after a change into one history record, first and
// second slot each.
static kxBlockEditRecord make_record(const kxIntVector3& cell, const kxPair& before, const kxPair& after) {
    kxBlockEditRecord r;
    r.x = cell.x;
    r.y = cell.y;
    r.z = cell.z;
    r.before_first = before.x;
    r.before_second = before.y;
    r.after_first = after.x;
    r.after_second = after.y;
    return r;
}

void kxBlockEditTools::place_block(const kxIntVector3& cell, int kind, bool record) {
    if (!blocks) return;
    const kxPair before = blocks->get_block_types(cell);
    // A cell holds up to two kinds; asking for a kind already present changes nothing and records
    // nothing.
    if (kind == before.x || kind == before.y) return;
    blocks->add_block(cell, kind);
    // merges (two triangles into a cube) decide the pair, so it is read back
    const kxPair after = blocks->get_block_types(cell);
    // When the container left the pair as it was, no column is marked and no record is made.
    if (after.x == before.x && after.y == before.y) return;
    mark_added(cell);
    if (!record) return;
    // The undo ring gives up its oldest record so that a new placement is always recorded; any new
    // edit ends the redo chain.
    if (undo_history.is_full()) undo_history.drop_oldest();
    undo_history.push(make_record(cell, before, after));
    redo_history.clear();
}

void kxBlockEditTools::delete_block(const kxIntVector3& cell, int kind, bool record) {
    if (!blocks) return;
    const kxPair before = blocks->get_block_types(cell);
    // Removing a kind the cell does not hold changes nothing.
    if (kind != before.x && kind != before.y) return;
    blocks->remove_block(cell, kind, false);
    mark_removed(cell);
    if (!record) return;
    // a full history keeps its records: the removal goes unrecorded
    if (!undo_history.push(make_record(cell, before, blocks->get_block_types(cell)))) return;
    redo_history.clear();
}

// Sets the cell of from's newest record to its after pair (redo) or its before pair (undo), then
// moves the record onto to. For a record with before (-1,-1) and after (3,-1), undo removes kind 3
// and adds nothing, and redo adds 3 back.
void kxBlockEditTools::step(kxBlockEditHistory& from, kxBlockEditHistory& to, bool forward) {
    if (!blocks || from.is_empty()) return;
    const kxBlockEditRecord r = from.newest();
    const kxIntVector3 cell(r.x, r.y, r.z);
    // A selected block in that cell is about to be removed, so its highlight is dropped, the
    // selection ends, the tools fall back to idle and the placement piece is hidden.
    if (selected_block) {
        const kxIntVector3& at = selected_block->get_grid_position();
        if (at.x == r.x && at.y == r.y && at.z == r.z) {
            if (selected_block->highlighted) {
                selected_block->highlighted = false;
                mark_added(cell);
            }
            selected_block = nullptr;
            mode_frames = 0;
            mode = mode_idle;
            if (placement_piece) placement_piece->set_active(false);
        }
    }
    const kxPair present = blocks->get_block_types(cell);
    const int present_kinds[2] = {present.x, present.y};
    // Every present kind is removed first, so the cell ends holding just the record's pair,
    // whatever was placed there since.
    for (int kind : present_kinds) {
        if (kind == -1) continue;
        blocks->remove_block(cell, kind, false);
        mark_removed(cell);
    }
    const int wanted[2] = {forward ? r.after_first : r.before_first, forward ? r.after_second : r.before_second};
    for (int kind : wanted) {
        if (kind == -1) continue;
        blocks->add_block(cell, kind);
        mark_added(cell);
    }
    // step calls neither place_block nor delete_block, so neither history is cleared by undo or
    // redo.
    to.push(r);
    from.pop_newest();
}

// Undo takes records back to their before pairs and redo forward to their after pairs.
void kxBlockEditTools::undo() { step(undo_history, redo_history, false); }
void kxBlockEditTools::redo() { step(redo_history, undo_history, true); }

void kxBlockEditTools::clear_history() {
    undo_history.clear();
    redo_history.clear();
}

// Keys are scanned from the lowest code up and the first pressed one wins. With thin variants on,
// shape keys 0, 6 and 7 give kinds 10, 11 and 12. For example, with 8 shapes the key at KX_KEY_0 +
// 7 returns 12.
int kxBlockEditTools::get_pressed_kind(const kxKeyboard& keyboard, int shape_count, bool thin_variants) {
    for (int k = 0; k < shape_count; ++k) {
        if (!keyboard.is_key_pressed(KX_KEY_0 + k)) continue;
        if (thin_variants) {
            if (k == 0) return 10;
            if (k == 6) return 11;
            if (k == 7) return 12;
        }
        return k;
    }
    // The plus key is the eraser only when its code lies past the scanned range; inside that range
    // the loop has already returned its shape index.
    if (KX_KEY_PLUS >= KX_KEY_0 + shape_count && keyboard.is_key_pressed(KX_KEY_PLUS)) return eraser_kind;
    return -1;
}

bool kxBlockEditTools::get_cursor_cell(const kxCamera3d& camera, float sx, float sy, int height, int tile_size,
                                       kxIntVector3& out) {
    if (tile_size <= 0) return false;
    const kxVector3 begin = camera.get_position();
    const kxVector3 direction = camera.get_ray(sx, sy);
    // Written as a negated test so that a NaN z is refused, as well as one too near zero to divide
    // by.
    if (!(std::fabs(direction.z) >= 1e-6f)) return false;
    // Example: height 2 and tile size 48 give a plane at z 120, the middle of level 2.
    const float plane_z = (static_cast<float>(height) + 0.5f) * static_cast<float>(tile_size);
    const float t = (plane_z - begin.z) / direction.z;
    // floor rather than a cast gives the right negative cells: a hit at x -10 with tile size 48 is
    // cell -1, where truncation would give 0.
    const double cx = std::floor((begin.x + direction.x * t) / tile_size);
    const double cy = std::floor((begin.y + direction.y * t) / tile_size);
    // a ray nearly along the plane meets it too far away for a cell
    const double limit = 1.0e9;
    if (!std::isfinite(cx) || !std::isfinite(cy) || std::fabs(cx) > limit || std::fabs(cy) > limit) return false;
    out = kxIntVector3(static_cast<int>(cx), static_cast<int>(cy), height);
    return true;
}

kxIntVector3 kxBlockEditTools::get_locked_z_cell(const kxCamera3d& camera, float sy, const kxIntVector3& lock_cell,
                                                 int tile_size) {
    const float ts = static_cast<float>(tile_size);
    float best = 100000.0f;
    int best_z = 0;
    // All 41 levels are tried. A column whose every centre lies 100000 or more from sy gives level
    // 0.
    for (int z = -20; z <= 20; ++z) {
        const kxVector3 centre((lock_cell.x + 0.5f) * ts, (lock_cell.y + 0.5f) * ts, (z + 0.5f) * ts);
        const float d = std::fabs(camera.project_to_screen(centre).y - sy);
        if (d < best) {
            best = d;
            best_z = z;
        }
    }
    return kxIntVector3(lock_cell.x, lock_cell.y, best_z);
}

namespace {

// Narrows [t0, t1] to where o + t d lies within lo..hi on one axis; false when nothing is left.
bool clip_axis(float o, float d, float lo, float hi, float& t0, float& t1) {
    // A ray parallel to the slab keeps its whole interval when the origin lies inside the slab,
    // and none otherwise.
    if (d == 0.0f) return lo <= o && o <= hi;
    // a and b are where the ray crosses the two faces; the swap orders them when d is negative.
    float a = (lo - o) / d, b = (hi - o) / d;
    if (a > b) std::swap(a, b);
    if (a > t0) t0 = a;
    if (b < t1) t1 = b;
    return t0 <= t1;
}

}  // namespace

// The block a full cast with the blocks flag would report (same fixed-point face tests, and on
// equal parameters the one of the lower column, as a walk from low x meets it first), found
// without testing every block: the columns are visited in the ray's order and the walk stops
// once a column starts beyond the nearest hit; in each column only blocks whose bounds the
// segment crosses get the exact test.
kxCollisionBlock* kxBlockEditTools::pick_block(const kxBlockEditView& view) {
    // The screen point is the mouse position divided by the window size, so a zero size is refused
    // before that divide.
    if (!view.camera || !view.mouse || !view.world || view.window_w <= 0 || view.window_h <= 0) return nullptr;
    const kxPair m = view.mouse->get_position();
    const kxVector3 from = view.camera->get_position();
    const kxVector3 ray = view.camera->get_ray(static_cast<float>(m.x) / view.window_w,
                                               static_cast<float>(m.y) / view.window_h);
    // The segment ends at 4000 times the ray vector from the camera; hit parameters run from 0 at
    // the camera to 1 at that end.
    const kxVector3 to = from + ray * 4000.0f;
    kxCollisionRay cast;
    cast.set_flags(COLLISION_FLAG_BLOCKS);
    cast.set_line(kxFixedVector3(kxFixed::from_float(from.x), kxFixed::from_float(from.y), kxFixed::from_float(from.z)),
                  kxFixedVector3(kxFixed::from_float(to.x), kxFixed::from_float(to.y), kxFixed::from_float(to.z)));
    const kxCollisionBlockContainer& blocks = view.world->container;
    const int ts = blocks.get_tile_size();
    if (ts <= 0) return nullptr;

    // the segment as the fixed-point tests see it
    const kxFixedVector3 s = cast.get_point(kxFixed::zero), d = cast.get_direction();
    const float o[3] = {s.x.get_float(), s.y.get_float(), s.z.get_float()};
    const float dir[3] = {d.x.get_float(), d.y.get_float(), d.z.get_float()};
    // The exact tests round the parameter to thousandths, which moves their points by up to a
    // few thousandths of the segment: the bounds are widened by that much (and a unit) and the
    // parameters compared with that slack. The margins only let more blocks through.
    const float slack = 0.003f;
    const float widen[3] = {1.0f + slack * std::fabs(dir[0]), 1.0f + slack * std::fabs(dir[1]),
                            1.0f + slack * std::fabs(dir[2])};

    const kxFixedCube& bounds = cast.get_bounds();
    // Columns are ts wide in x. The extra column on each side covers the widening and the
    // truncating division: a bounds x of -10 with ts 48 divides to 0, and the -1 makes it column
    // -1.
    const int x0 = bounds.top_left.x.get_floor_int() / ts - 1;
    const int x1 = bounds.bottom_right.x.get_floor_int() / ts + 1;
    kxCollisionBlock* hit = nullptr;
    // nearest starts at one, the segment's end. nearest_f is its float copy, used by the bounds
    // tests.
    kxFixed nearest = kxFixed::one;
    float nearest_f = 1.0f;
    int hit_x = 0;
    for (int k = 0; k <= x1 - x0; ++k) {
        // With a negative x direction the walk starts from the high column, so columns are always
        // met in the ray's order.
        const int x = dir[0] < 0.0f ? x1 - k : x0 + k;
        float enter = 0.0f, leave = 1.0f;
        // enter and leave become the parameter span in which the segment lies inside this column's
        // widened x range.
        if (!clip_axis(o[0], dir[0], static_cast<float>(x * ts) - widen[0], static_cast<float>((x + 1) * ts) + widen[0], enter, leave))
            continue;
        // Columns come in ray order, so once one is entered past the nearest hit plus slack, no
        // later column can hold a nearer block.
        if (hit && enter > nearest_f + slack) break;
        const kxCollisionBlockSlice* slice = blocks.get_slice(x);
        if (!slice) continue;
        for (int i = 0; i < slice->get_count(); ++i) {
            kxCollisionBlock* b = slice->get_block(i);
            const kxFixedCube box = b->get_bounds();
            float t0 = enter, t1 = leave;
            // The block's widened y and z bounds narrow the span further; a segment missing them
            // skips the exact test.
            if (!clip_axis(o[1], dir[1], box.top_left.y.get_float() - widen[1], box.bottom_right.y.get_float() + widen[1], t0, t1) ||
                !clip_axis(o[2], dir[2], box.top_left.z.get_float() - widen[2], box.bottom_right.z.get_float() + widen[2], t0, t1))
                continue;
            if (hit && t0 > nearest_f + slack) continue;
            if (!cast.may_hit(b)) continue;
            const kxFixed t = cast.hit_block(*b);
            // Only hits from 0 up to, but not including, 1 lie on the segment.
            if (t.is_negative() || !(t < kxFixed::one)) continue;
            // A farther hit is skipped, and so is an equal one from the same or a higher column:
            // the lower column keeps ties, and within one column the block found first keeps them.
            if (hit && (nearest < t || (t == nearest && x >= hit_x))) continue;
            hit = b;
            nearest = t;
            nearest_f = t.get_float();
            hit_x = x;
        }
    }
    return hit;
}

void kxBlockEditTools::unhighlight(kxCollisionBlock* block) {
    if (!block) return;
    block->highlighted = false;
    mark_added(block->get_grid_position());
}

void kxBlockEditTools::update(const kxBlockEditView& view) {
    // A mode value outside the three runs nothing.
    if (mode == mode_idle) update_idle(view);
    else if (mode == mode_selected) update_selected(view);
    else if (mode == mode_placing) update_placing(view);
}

static int shape_count_of(const kxBlockEditView& view) { return view.bases ? view.bases->get_count() : 0; }

void kxBlockEditTools::update_idle(const kxBlockEditView& view) {
    if (mode_frames == 0) mode_frames = 1;
    if (view.keyboard) {
        const int k = get_pressed_kind(*view.keyboard, shape_count_of(view), thin_variants);
        if (k != -1) {
            current_kind = k;
            mode = mode_placing;
            mode_frames = 0;
        }
    }
    // The click is handled after the keys. If one frame has both a shape key and a click that
    // picks a block, the tools end in selected, with current_kind already set by the key.
    if (view.mouse && view.mouse->is_pressed(0)) {
        kxCollisionBlock* hit = pick_block(view);
        if (hit) {
            selected_block = hit;
            mode_frames = 0;
            mode = mode_selected;
        }
    }
}

void kxBlockEditTools::update_selected(const kxBlockEditView& view) {
    // On the first frame after a block is selected or the selection moves, the block is
    // highlighted and its column marked for redraw.
    if (mode_frames == 0 && selected_block) {
        selected_block->highlighted = true;
        mark_added(selected_block->get_grid_position());
    }
    ++mode_frames;
    if (view.mouse && view.mouse->is_pressed(0)) {
        kxCollisionBlock* hit = pick_block(view);
        // A click on another block moves the selection. A click on the same block 20 or more
        // frames into the selection restarts the counter. A sooner click starts placing with that
        // block's kind on its level. For example, a second click when the counter reads 12 starts
        // placing, and one at 25 resets the counter to 0.
        if (hit && hit != selected_block) {
            unhighlight(selected_block);
            selected_block = hit;
            mode_frames = 0;
        } else if (hit && mode_frames > 19) {
            mode_frames = 0;
        } else if (hit) {
            current_kind = hit->get_shape_kind();
            cursor_height = hit->get_grid_position().z;
            unhighlight(hit);
            selected_block = nullptr;
            mode = mode_placing;
            mode_frames = 0;
        }
    }
    // The cell and kind are read and the selection cleared before delete_block changes the
    // container; the tools then return to idle.
    if (selected_block && view.keyboard && view.keyboard->is_key_pressed(KX_KEY_DELETE)) {
        kxCollisionBlock* block = selected_block;
        block->highlighted = false;
        const kxIntVector3 cell = block->get_grid_position();
        const int kind = block->get_shape_kind();
        selected_block = nullptr;
        delete_block(cell, kind, true);
        mode = mode_idle;
        mode_frames = 0;
    }
    if (selected_block && view.keyboard) {
        // A shape key ends the selection and starts placing that kind from level 0.
        const int k = get_pressed_kind(*view.keyboard, shape_count_of(view), thin_variants);
        if (k != -1) {
            unhighlight(selected_block);
            selected_block = nullptr;
            current_kind = k;
            mode = mode_placing;
            cursor_height = 0;
            mode_frames = 0;
        }
    }
}

// The key of the axis already locked unlocks it; any other axis replaces the lock. Without a cell
// this frame, the lock falls back to column 0, 0 at the cursor's level.
void kxBlockEditTools::toggle_lock(int axis, bool have_cell, const kxIntVector3& cell) {
    if (lock_axis == axis) {
        lock_axis = -1;
        return;
    }
    lock_axis = axis;
    lock_cell = have_cell ? cell : kxIntVector3(0, 0, cursor_height);
}

void kxBlockEditTools::update_placing(const kxBlockEditView& view) {
    const bool left_down = view.mouse && view.mouse->is_down(0);
    // A counter of 0 means placing has just begun or the kind has just changed. The lock is
    // cleared and the placement piece is set to the current shape; the eraser shows shape 0.
    if (mode_frames == 0) {
        lock_axis = -1;
        lock_cell = kxIntVector3(0, 0, 0);
        // armed starts false while the button is still down from the click that started placing.
        armed = !left_down;
        if (placement_piece && view.bases) {
            placement_piece->set_active(true);
            placement_piece->set_cube(kxFixedCube());
            const kxCollisionBlockBase* shape = view.bases->get_base(current_kind == eraser_kind ? 0 : current_kind);
            if (shape) placement_piece->add_part(shape);
        }
        mode_frames = 1;
    }
    if (view.mouse) cursor_height += view.mouse->get_wheel().y;
    // Releasing the button, or pressing it afresh this frame, arms painting.
    if (!armed && (!left_down || (view.mouse && view.mouse->is_pressed(0)))) armed = true;

    kxIntVector3 cell;
    bool have_cell = false;
    if (view.camera && view.mouse && view.window_w > 0 && view.window_h > 0) {
        const kxPair m = view.mouse->get_position();
        have_cell = get_cursor_cell(*view.camera, static_cast<float>(m.x) / view.window_w,
                                    static_cast<float>(m.y) / view.window_h, cursor_height, view.tile_size, cell);
    }
    if (view.keyboard) {
        if (view.keyboard->is_key_pressed(KX_KEY_X)) toggle_lock(0, have_cell, cell);
        if (view.keyboard->is_key_pressed(KX_KEY_Y)) toggle_lock(1, have_cell, cell);
        if (view.keyboard->is_key_pressed(KX_KEY_Z) && !view.keyboard->is_key_held(KX_KEY_LEFT_CTRL))
            toggle_lock(2, have_cell, cell);
    }
    if (have_cell) {
        // Lock 2 keeps the locked column and takes its level from the mouse's screen height. Lock
        // 0 keeps y, so only x follows the cursor. Lock 1 keeps x, so only y follows.
        if (lock_axis == 2 && view.mouse) {
            cell = get_locked_z_cell(*view.camera, static_cast<float>(view.mouse->get_position().y) / view.window_h,
                                     lock_cell, view.tile_size);
        } else if (lock_axis == 0) {
            cell.y = lock_cell.y;
        } else if (lock_axis == 1) {
            cell.x = lock_cell.x;
        }
        if (placement_piece) placement_piece->set_grid_position(cell, view.tile_size);
        // Painting runs on every frame the button is held. place_block ignores a cell that already
        // holds the kind, so dragging over it adds no records.
        if (left_down && armed && blocks) {
            // The eraser removes both kinds of the cell, each as its own undo record.
            if (current_kind == eraser_kind) {
                const kxPair pair = blocks->get_block_types(cell);
                if (pair.x != -1) delete_block(cell, pair.x, true);
                if (pair.y != -1) delete_block(cell, pair.y, true);
            } else {
                place_block(cell, current_kind, true);
            }
        }
    }
    if (view.keyboard) {
        const int k = get_pressed_kind(*view.keyboard, shape_count_of(view), thin_variants);
        // Picking a different kind resets the counter, so the next frame rebuilds the piece,
        // clears the lock and re-arms; the current kind's key changes nothing.
        if (k != -1 && k != current_kind) {
            current_kind = k;
            mode_frames = 0;
        }
    }
    // A right click returns to idle and hides the piece; current_kind and cursor_height are kept.
    if (view.mouse && view.mouse->is_pressed(1)) {
        mode = mode_idle;
        mode_frames = 0;
        if (placement_piece) placement_piece->set_active(false);
    }
}
