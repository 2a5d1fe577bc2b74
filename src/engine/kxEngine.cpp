/*
 * Holds the platform-neutral parts of the engine: the global p_engine, a sound-engine lookup that
 * gives null without an engine, and the sprite data container. The base constructor makes that
 * container and publishes it as kxSprite::p_container. The file also scales the window to a
 * requested height.
 */
#include "engine/kxEngine.h"

#include "render/kxSprite.h"
#include "render/kxSpriteDataContainer.h"

kxEngine* p_engine = nullptr;

kxSoundEngine* kx_sound_engine() { return p_engine ? p_engine->get_sound_engine() : nullptr; }

kxEngine::kxEngine() : desktop_size(0, 0), window_size(0, 0) {
    sprite_container = new kxSpriteDataContainer();
    sprite_container->reserve(sprite_room);
    // Sprites reach their data through this static, so it is set as soon as the container exists.
    kxSprite::p_container = sprite_container;
}

kxEngine::~kxEngine() {
    // Cleared only while it still points at this container, so a pointer set by another engine
    // survives.
    if (kxSprite::p_container == sprite_container) kxSprite::p_container = nullptr;
    delete sprite_container;
    if (p_engine == this) p_engine = nullptr;
}

kxPair kxEngine::get_scaled_size(int& scale, int requested_height) const {
    // the height comes from layout data: never divide by 0
    if (requested_height <= 0) requested_height = 1;
    // For example, a 1280x720 window with height 360 gives scale 2 and 640x360; with height 1000
    // the division gives 0, so the scale becomes 1 and 1280x720 is returned.
    int s = window_size.y / requested_height;
    if (s <= 0) s = 1;
    scale = s;
    return kxPair(window_size.x / s, window_size.y / s);
}
