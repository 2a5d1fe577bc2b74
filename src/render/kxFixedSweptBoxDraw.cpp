// Debug drawing of a swept box: kept with the shape batcher so that the foundation library
// needs no render types.
#include "foundation/kxFixedSweptBox.h"

#include "foundation/kxColor.h"
#include "foundation/kxRect.h"
#include "render/kxSimpleBatcher.h"

void kxFixedSweptBox::draw(kxSimpleBatcher& batcher, const kxColor& color) const {
    batcher.add_rect_outline(bounds.get_rect(), kxColor(127, 127, 127, 255));
    batcher.add_rect_outline(upper_box.get_rect(), color);
    batcher.add_rect_outline(lower_box.get_rect(), color);
    const bool upper_left = upper_box.top_left.x.value < lower_box.top_left.x.value;
    const int first = upper_left ? 6 : 0;
    const int second = upper_left ? 2 : 8;
    batcher.add_line(upper_box.get_anchor_point(first).get_vector2(), lower_box.get_anchor_point(first).get_vector2(), color);
    batcher.add_line(upper_box.get_anchor_point(second).get_vector2(), lower_box.get_anchor_point(second).get_vector2(),
                     color);
}
