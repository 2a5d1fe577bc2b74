#include "gui/kxPageArrow.h"

#include <algorithm>

#include "gui/kxGuiContext.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiLayoutRecords.h"

kxPageArrow::kxPageArrow() = default;

void kxPageArrow::build(const kxGuiPageArrowData& d, const kxGuiContext& context, bool flip) {
    data = &d;
    root.add_child(&arrow);
    arrow.add_child(&glyph);
    root.set_sprite_container(context.sprite_container, true);
    root.set_batcher(context.batcher, true);
    root.set_pixel_snap(context.pixel_snap, true);
    arrow.set_sprite(d.sprite.get_chars());
    glyph.set_sprite(d.sprite.get_chars());
    glyph_name.forget();
    root.set_size(arrow.get_size());
    arrow.set_flip(flip);
    pattern = d.shake;
    place_arrow();
}

void kxPageArrow::set_glyph_sprite(const char* name) {
    glyph_name.show(glyph, name);
    if (edge != -1) place_arrow();  // a wider glyph reaches further past the edge
}

void kxPageArrow::place_at_edge(int anchor) {
    edge = anchor;
    root.place_in_parent_xy(anchor, 0.0f, 0.0f);
    place_arrow();
}

float kxPageArrow::get_edge_shift() const {
    if (edge != 3 && edge != 5) return 0.0f;
    float low = 0.0f, high = 0.0f;
    for (int i = 0; i < pattern.get_count(); ++i) {
        const float x = pattern.get_point(i).x.get_float();
        low = std::min(low, x);
        high = std::max(high, x);
    }
    if (edge == 3) {
        // a glyph wider than the arrow reaches past its left side as far as it sits left of it
        const float overhang = glyph.is_hidden() ? 0.0f : -arrow.get_scaled_size(false).x * 0.5f - glyph.get_box(false).x;
        return -low + std::max(0.0f, overhang);
    }
    // the glyph hangs from the arrow's top-left: a wider one reaches past its right side
    const float overhang = glyph.is_hidden() ? 0.0f : glyph.get_size().x - arrow.get_size().x;
    return -(high + std::max(0.0f, overhang));
}

void kxPageArrow::place_arrow() {
    kxVector2 p = pattern.get_position().get_vector2();
    p.x += get_edge_shift();
    arrow.set_local_position(p);
    arrow.update_transform();
}

void kxPageArrow::update_motion() {
    pattern.update();
    place_arrow();
}

void kxPageArrow::restore_motion(const kxMovePattern& in) {
    pattern = in;
    place_arrow();
}
