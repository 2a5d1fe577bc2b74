// What a window receives at its initialisation: the batcher its tree draws into, the GUI
// sprite-data container, the font, the GUI size in pixels and the pixel-snap divisor.
#pragma once

#include "foundation/kxVector2.h"

class kxBasicBatcher;
class kxSpriteDataContainer;
class kxSpriteFont;

struct kxGuiContext {
    kxBasicBatcher* batcher = nullptr;
    kxSpriteDataContainer* sprite_container = nullptr;
    const kxSpriteFont* font = nullptr;
    kxVector2 screen_size;
    int pixel_snap = 1;
};
