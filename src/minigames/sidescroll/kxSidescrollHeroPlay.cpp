// The hero's frame: input, controller, state choice and the state handlers, and its drawing.
#include "minigames/sidescroll/kxSidescrollHero.h"

void kxSidescrollHero::update() {}

void kxSidescrollHero::draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher) {
    (void)view;
    (void)pixel_scale;
    (void)batcher;
}

void kxSidescrollHero::draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher) {
    (void)view;
    (void)batcher;
}
