/*
 * Builds and lays out a nine-part frame. init hooks the fill, the eight borders and the arrow
 * under one root, in that child order, then sizes the frame. set_inner_size recomputes every piece
 * from the inner area and the record's margins, and place_arrow clamps and shows the arrow.
 * Nothing is laid out before init sets data.
 */
#include "gui/kxGuiTileBox.h"

#include "gui/kxGuiFrameData.h"

kxGuiTileBox::kxGuiTileBox() = default;

void kxGuiTileBox::init(const kxGuiTileBoxData& d, kxSpriteDataContainer* container) {
    data = &d;
    root.set_size(kxVector2(static_cast<float>(d.size.x), static_cast<float>(d.size.y)));
    root.add_child(&fill);
    fill.set_sprite_container(container, false);
    for (int i = 0; i < 8; ++i) {
        root.add_child(&borders[i]);
        borders[i].set_sprite_container(container, false);
        borders[i].set_sprite(d.borders[i].get_chars());
    }
    arrow.set_sprite_container(container, false);
    // The arrow is optional: a box without one looks nothing up.
    if (!d.arrow.is_empty()) arrow.set_sprite(d.arrow.get_chars());
    root.add_child(&arrow);
    arrow.set_hidden(true);
    // The inner size is the record's size less the margins, so set_inner_size rebuilds the same
    // outer size; e.g. size 100, top_left 8 and bottom_right 8 give 84, and 84 gives back 100.
    set_inner_size(kxVector2(float(d.size.x) - float(d.top_left.x) - float(d.bottom_right.x),
                             float(d.size.y) - float(d.top_left.y) - float(d.bottom_right.y)));
}

void kxGuiTileBox::set_inner_size(const kxVector2& inner) {
    if (!data) return;
    typedef kxGuiTileBoxData D;
    const float left = static_cast<float>(data->top_left.x), top = static_cast<float>(data->top_left.y);
    const kxVector2 outer(inner.x + left + data->bottom_right.x, inner.y + top + data->bottom_right.y);
    root.set_size(outer);
    const int anchors[8] = {0, 1, 2, -1, -1, 6, 7, 8};
    for (int i = 0; i < 8; ++i) {
        // Scale goes back to 1 so the corner sizes read below are unscaled before the edges are
        // stretched.
        borders[i].set_scale(kxVector2(1.0f, 1.0f));
        if (anchors[i] >= 0) borders[i].place_in_parent_xy(anchors[i], 0.0f, 0.0f);
    }
    const kxVector2 tl = borders[D::TOP_LEFT].get_size();
    // The edges span what the corners leave; e.g. an outer width of 100 with 8-wide corners gives
    // 84.
    const float edge_w = outer.x - tl.x - borders[D::TOP_RIGHT].get_size().x;
    const float edge_h = outer.y - tl.y - borders[D::BOTTOM_LEFT].get_size().y;
    borders[D::TOP_MIDDLE].scale_to_width(edge_w);
    borders[D::BOTTOM_MIDDLE].scale_to_width(edge_w);
    borders[D::MIDDLE_LEFT].scale_to_height(edge_h);
    borders[D::MIDDLE_RIGHT].scale_to_height(edge_h);
    borders[D::MIDDLE_LEFT].place_in_parent_xy(0, 0.0f, tl.y);
    borders[D::MIDDLE_RIGHT].place_in_parent_xy(2, 0.0f, tl.y);
    fill.set_sprite(-1, kxRect(left, top, inner.x, inner.y), data->background.get_chars());
    fill.place_in_parent_xy(0, left, top);
    arrow.place_in_parent_xy(7, 0.0f, 0.0f);
    root.update_transform();
}

void kxGuiTileBox::place_arrow(float x) {
    const float r = root.get_size().x;
    const float t = borders[kxGuiTileBoxData::TOP_LEFT].get_size().x;
    const float c = arrow.get_size().x * 0.5f;
    // x is kept between t + c and r - t - c; e.g. width 100, corner 8 and arrow 16 make x 2 into
    // 16 and x 90 into 84.
    if (x < t + c)
        x = t + c;
    else if (x + c > r - t)
        x = r - t - c;
    arrow.place_in_parent_xy(0, x, root.get_size().y - arrow.get_size().y);
    arrow.update_transform();
    arrow.set_hidden(false);
}
