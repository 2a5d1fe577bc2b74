// The frame of the game's message boxes: eight border pictures around a tiled background that
// also holds the box's content, and an optional pointer arrow on the bottom edge. The fill is
// drawn first, under the borders; the record's background colour is not applied.
#pragma once

#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiPictureFraction.h"

class kxGuiTileBoxData;
class kxSpriteDataContainer;

class kxGuiTileBox {
public:
    kxGuiTileBox();
    // Ends with set_inner_size (the record's size less the border widths).
    void init(const kxGuiTileBoxData& data, kxSpriteDataContainer* container);
    // Lays the frame out around an inner area of that size.
    void set_inner_size(const kxVector2& inner);
    // x is the arrow's left edge, kept clear of the corners; its bottom touches the frame's.
    void place_arrow(float x);
    void place_arrow_at(float fraction) { place_arrow(fraction * root.get_size().x); }
    void hide_arrow() { arrow.set_hidden(true); }

    kxGuiElement& get_root() { return root; }
    // Owners add the box's content to it.
    kxGuiPictureFraction& get_fill() { return fill; }
    kxGuiPicture& get_border(int i) { return borders[i]; }
    kxGuiPicture& get_arrow() { return arrow; }

private:
    const kxGuiTileBoxData* data = nullptr;
    kxGuiElement root;
    kxGuiPicture borders[8];
    kxGuiPictureFraction fill;
    kxGuiPicture arrow;
};
