#include "gui/kxPageArrow.h"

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
    root.set_size(arrow.get_size());
    arrow.set_flip(flip);
    pattern = d.shake;
    place_arrow();
}

void kxPageArrow::set_glyph_sprite(const char* name) { kx_gui_show_glyph(glyph, name); }

void kxPageArrow::place_arrow() {
    arrow.set_local_position(pattern.get_position().get_vector2());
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
