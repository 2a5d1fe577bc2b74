// The arrow at a screen edge of the in-game menu pages: a picture shaking along the page-arrow
// record's looping path, carrying the glyph of the key that turns the page. The pager hands the
// motion from one page's arrow to the next so the shake runs on without a jump.
#pragma once

#include "gui/kxGuiElement.h"
#include "gui/kxGuiGlyphs.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxMovePattern.h"

class kxGuiPageArrowData;
struct kxGuiContext;

class kxPageArrow {
public:
    kxPageArrow();
    kxPageArrow(const kxPageArrow&) = delete;
    kxPageArrow& operator=(const kxPageArrow&) = delete;

    // flip mirrors the arrow picture (the left arrow of the inventory window).
    void build(const kxGuiPageArrowData& data, const kxGuiContext& context, bool flip);
    // Null or "" hides the glyph. The window asks every update: the sprite is looked up only
    // when the name changes.
    void set_glyph_sprite(const char* name);
    // The root on its parent's middle-left (anchor 3) or middle-right (anchor 5) edge; there the
    // shake and the glyph are kept inside the edge, the path moved inward by what would cross it.
    void place_at_edge(int anchor);
    void update_motion();
    kxGuiElement& get_root() { return root; }
    kxGuiPicture& get_arrow() { return arrow; }
    kxGuiPicture& get_glyph() { return glyph; }
    // The point lies in the arrow picture's world box.
    bool contains(const kxVector2& point) const { return arrow.get_box().contains(point); }
    void save_motion(kxMovePattern& out) const { out = pattern; }
    // Takes the motion over and moves the arrow to its point at once.
    void restore_motion(const kxMovePattern& in);
    const kxMovePattern& get_pattern() const { return pattern; }

private:
    void place_arrow();
    // How far the path is moved along x so that the arrow and its glyph stay inside the edge.
    float get_edge_shift() const;

    const kxGuiPageArrowData* data = nullptr;
    kxGuiElement root;
    kxGuiPicture arrow;
    kxGuiPicture glyph;
    kxGuiKeyGlyph glyph_name;
    kxMovePattern pattern;
    int edge = -1;  // the anchor given to place_at_edge; -1 for none
};
