/*
 * Clips drawing to this element's box. update_transform stores the world box as the clip box,
 * along with a twin divided by the screen size. Both draw calls put these into the batcher as view
 * and viewport, add their sprites, then restore the batcher's own. For a 640 by 360 screen, a clip
 * box (64, 36, 320, 180) gives the viewport (0.1, 0.1, 0.5, 0.5).
 */
#include "gui/kxGuiCut.h"

#include "render/kxBasicBatcher.h"
#include "render/kxColorSprite.h"
#include "render/kxSprite.h"

kxGuiCut::kxGuiCut() : screen_size(0.0f, 0.0f) {}

kxGuiCut::~kxGuiCut() = default;

void kxGuiCut::update_transform() {
    kxGuiElement::update_transform();
    clip_box = get_box(true);
    // A screen size not yet given leaves the viewport empty rather than dividing by zero.
    const float sw = screen_size.x, sh = screen_size.y;
    if (sw > 0.0f && sh > 0.0f)
        normalized_clip_box = kxRect(clip_box.x / sw, clip_box.y / sh, clip_box.w / sw, clip_box.h / sh);
    else
        normalized_clip_box = kxRect();
}

void kxGuiCut::draw_sprite(const kxSprite& sprite, kxBasicBatcher* b) const {
    if (!b || !sprite.sprite_data || !sprite.intersects(clip_box)) return;
    // Saving and restoring the view and viewport lets elements drawn later into the same batcher
    // keep the unclipped view.
    const kxRect view = b->get_view();
    const kxRect viewport = b->get_viewport();
    b->set_view_and_viewport(clip_box, normalized_clip_box);
    b->add_sprite(sprite);
    b->set_view_and_viewport(view, viewport);
}

void kxGuiCut::draw_sprites_alt(const kxColorSprite* sprites, int count, const kxRect& bounds, kxBasicBatcher* b) const {
    // Only the shared bounds are tested; each sprite is added without its own test and is left to
    // the batcher's clipping.
    if (!b || !sprites || count <= 0 || !overlaps(bounds)) return;
    const kxRect view = b->get_view();
    const kxRect viewport = b->get_viewport();
    b->set_view_and_viewport(clip_box, normalized_clip_box);
    for (int i = 0; i < count; ++i) b->add_color_sprite(sprites[i]);
    b->set_view_and_viewport(view, viewport);
}
