/*
 * Moves a point at a set velocity around a closed loop of fixed-point corners, wrapping from the
 * last corner to the first. The corners come from add_point, an XML layout node or a binary file.
 * update and advance move the position toward the target corner. restart puts the position on
 * corner 0; otherwise target and position persist, so loading new corners leaves the position
 * where it was.
 */
#include "gui/kxMovePattern.h"

#include <cstdint>
#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"

void kxMovePattern::add_point(kxFixed x, kxFixed y) {
    if (point_count >= max_points) return;
    points[point_count++] = kxFixedVector2(x, y);
}

void kxMovePattern::set_index(int i) {
    // With 5 points, 9 gives 4 and -1 gives 0; with none held the index is 0.
    if (i < 0 || point_count <= 0)
        target = 0;
    else
        target = i >= point_count ? point_count - 1 : i;
}

void kxMovePattern::load_xml(const kxXmlNode& node) {
    // Only the count is reset here; target and position keep their values until restart or
    // advance.
    point_count = 0;
    velocity = node.get_fixed("velocity");
    for (kxXmlNode step = node.get_child("step"); step.is_valid(); step = step.get_next("step"))
        add_point(step.get_fixed("x"), step.get_fixed("y"));
}

void kxMovePattern::serialize(kxBinaryFile& file) {
    file.serialize_fixed(velocity);
    if (file.is_writing()) {
        int n = point_count;
        file.serialize_int(n);
        for (int i = 0; i < n; ++i) {
            file.serialize_fields(points[i].x, points[i].y);
        }
        return;
    }
    if (!file.is_reading()) return;
    int n = 0;
    file.serialize_int(n);
    if (n < 0) n = 0;
    // The count is checked against the bytes left at 8 bytes a point, in 64 bits so a huge count
    // cannot overflow. For example, 100 points with 400 bytes left fail and leave the pattern
    // empty.
    if (static_cast<uint64_t>(n) * 8u > file.get_bytes_left()) {
        kxDataReport::print("ERROR kxMovePattern: %d points are more than %s holds\n", n, file.get_path());
        point_count = 0;
        return;
    }
    point_count = 0;
    // Every stored point is read, even past 32, so the file position ends after the record.
    for (int i = 0; i < n; ++i) {
        kxFixedVector2 p;
        file.serialize_fields(p.x, p.y);
        if (i < max_points) points[point_count++] = p;
    }
    if (target >= point_count) target = 0;
}

void kxMovePattern::restart() {
    target = 0;
    position = point_count > 0 ? points[0] : kxFixedVector2();
}

void kxMovePattern::update() {
    if (point_count >= 2) advance(velocity);
}

void kxMovePattern::advance(kxFixed d) {
    if (point_count <= 0) return;
    if (target < 0 || target >= point_count) target = 0;
    // Whole loops change nothing: take them off first, so that a huge distance costs no more
    // than one loop. A loop of length 0 never gets anywhere.
    kxFixed total;
    // The loop length includes the closing segment from the last corner to the first: corners
    // (0,0), (4,0), (4,3) give 4 + 3 + 5 = 12.
    for (int i = 0; i < point_count; ++i) total += (points[(i + 1) % point_count] - points[i]).get_length();
    if (!total.is_positive()) {
        position = points[target];
        return;
    }
    // Only a distance above the loop length is reduced. 25 on a loop of 12 becomes 1, while
    // exactly 12 is kept and runs the whole loop.
    if (d > total) d = kxFixed::from_raw(d.value % total.value);
    // Each pass ends a segment; one loop and its start are the most a distance below the loop's
    // length can need.
    for (int guard = 2 * point_count + 2; guard > 0; --guard) {
        // Reaching a corner moves the target on. Trace on the loop above from (0,0) with target 0
        // and distance 6: target becomes 1, 6 is not below 4 so the point lands on (4,0) with 2
        // left, then target becomes 2 and 2 is below 3, ending at (4,2).
        if (position.x == points[target].x && position.y == points[target].y) target = (target + 1) % point_count;
        kxFixedVector2 v = points[target] - position;
        const kxFixed length = v.get_length();
        if (d < length) {
            v.normalize();
            position.x += v.x * d;
            position.y += v.y * d;
            return;
        }
        position = points[target];
        d -= length;
        if (!d.is_positive()) return;
    }
}
