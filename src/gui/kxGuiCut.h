// Clip element: any element of a tree may draw through it (scroll areas, lists). Its box, as of
// its last update_transform, becomes the batcher's view while a sprite is added, and the same
// box divided by the screen size becomes the viewport: what lies inside lands where it would
// without clipping, and the batcher's clipping to its view cuts away the rest.
#pragma once

#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiElement.h"

class kxBasicBatcher;
class kxColorSprite;
class kxSprite;

class kxGuiCut : public kxGuiElement {
public:
    kxGuiCut();
    ~kxGuiCut() override;

    // The element size and the size of the GUI view (the area the batcher's view covers).
    void set_size_and_screen_size(const kxVector2& s, const kxVector2& screen) {
        size = s;
        screen_size = screen;
    }
    // Owners call it again when the window is resized.
    void set_screen_size(const kxVector2& screen) { screen_size = screen; }
    const kxVector2& get_screen_size() const { return screen_size; }
    const kxRect& get_clip_box() const { return clip_box; }
    const kxRect& get_normalized_clip_box() const { return normalized_clip_box; }

    // The base's world values, then the clip box := the world box and its normalised twin.
    void update_transform() override;

    // One sprite, clipped; nothing when its radius square misses the clip box.
    void draw_sprite(const kxSprite& sprite, kxBasicBatcher* batcher) const;
    // count colour sprites, clipped, when their bounds touch the clip box.
    void draw_sprites_alt(const kxColorSprite* sprites, int count, const kxRect& bounds, kxBasicBatcher* batcher) const;
    // Touching counts.
    bool overlaps(const kxRect& box) const { return box.overlaps(clip_box); }

private:
    kxVector2 screen_size;
    kxRect clip_box;
    kxRect normalized_clip_box;
};
