/*
 * Runs a start-up check of the fixed-point collision code. init builds two boxes from float
 * rectangles, stores one swept box from the first to the second, tests a segment against it and
 * prints the result. It then moves the segment 2 units left, tests it against a line between two
 * anchor points of the first box, prints that, and fits the view. fit_view unites the bounds of
 * every stored shape, pads them, widens them to the window's aspect ratio and hands the result to
 * the line batcher. In this file only the swept box list is ever filled.
 */
#include "game/kxCollisionTestView.h"

#include <cstdio>
#include <sstream>

#include "foundation/kxFixedVector2.h"
#include "game/kxEngineResources.h"

static void print_box(const kxFixedBox& box) {
    std::ostringstream text;
    text << box << "\n";
    fputs(text.str().c_str(), stdout);
}

void kxCollisionTestView::init(const kxPair& window_size) {
    printf("view size: (%d, %d)\n", window_size.x, window_size.y);

    // If the batcher data is missing, the lookup prints an error and the batcher keeps no data.
    if (const kxBatcherData* data = find_engine_batcher_data("line_batcher", "kxCollisionTestView")) batcher.set_data(*data);

    kxRect a_rect, b_rect;
    a_rect.set_corners(kxVector2(165.0f, 1680.0f), kxVector2(180.0f, 1692.0f));
    b_rect.set_corners(kxVector2(144.5f, 1698.0f), kxVector2(159.5f, 1710.0f));
    const kxFixedBox a = a_rect.get_fixed_box();
    const kxFixedBox b = b_rect.get_fixed_box();
    // The capacity check leaves the list unchanged when full; the test below still reads slot 0.
    if (swept_box_count < max_swept_boxes) swept_boxes[swept_box_count++] = kxFixedSweptBox(a, b);
    print_box(a);
    print_box(b);

    kxFixedLine s(kxFixedVector2(192, 1680), kxFixedVector2(144, 1728));
    const bool collides = swept_boxes[0].collides_segment(s.get_left_point(), s.get_right_point());
    printf("collides? %d\n", collides ? 1 : 0);

    s.move(kxFixedVector2(-2, 0));
    const kxFixedLine t(a.get_anchor_point(6), a.get_anchor_point(8));
    printf("second test: %d\n", s.intersects(t) ? 1 : 0);

    fit_view(window_size);
}

void kxCollisionTestView::fit_view(const kxPair& window_size) {
    bool any = false;
    kxRect bounds;
    // The first shape replaces the default rectangle instead of being united with it, so the
    // default never widens the bounds.
    auto include = [&](const kxRect& r) {
        if (any) {
            bounds.unite(r);
        } else {
            bounds = r;
            any = true;
        }
    };
    for (int i = 0; i < box_count; ++i) include(boxes[i].get_rect());
    for (int i = 0; i < iso_box_count; ++i) include(iso_boxes[i].get_box().get_rect());
    for (int i = 0; i < swept_box_count; ++i) include(swept_boxes[i].get_bounds().get_rect());
    for (int i = 0; i < line_count; ++i) {
        // Each line end counts as a zero-size rectangle, so only its endpoints widen the bounds.
        include(kxRect(lines[i].a.get_vector2(), kxVector2(0.0f, 0.0f)));
        include(kxRect(lines[i].b.get_vector2(), kxVector2(0.0f, 0.0f)));
    }
    // With no shapes the previous view is kept and the batcher is not touched.
    if (!any) return;

    // Anchor 4 is read from the bounds here and used again below to place the view, so the two
    // rectangles share that anchor point.
    const kxVector2 centre = bounds.get_anchor_point(4);
    float w = bounds.w * 1.25f;
    float h = bounds.h * 1.25f;
    // A zero window or flat bounds skips the aspect fit, which would otherwise divide by zero.
    if (window_size.x > 0 && window_size.y > 0 && w > 0.0f && h > 0.0f) {
        const float ratio = static_cast<float>(window_size.x) / static_cast<float>(window_size.y);
        // Bounds of 40 by 12 become 50 by 15. A 640 by 360 window gives a ratio of about 1.778;
        // 50/15 is larger, so h becomes 50/1.778, about 28.1, and the view is 50 by 28.1.
        if (w / h > ratio)
            h = w / ratio;
        else
            w = h * ratio;
    }
    view = kxRect(0.0f, 0.0f, w, h);
    view.set_anchored_position(centre, 4);
    batcher.set_view(view);
}
