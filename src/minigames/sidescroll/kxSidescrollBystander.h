// Steps the rescuee and the merchant share: a falling body of type 4, the fade-out alpha, the
// fall out of the room and the sprite drawn from the body, mirrored around its right edge.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"

class kxAnimation;
class kxBasicBatcher;
class kxHitBody;
class kxHitPhysicsController;
class kxSidescrollObject;
class kxSidescrollRoom;
class kxSprite;

namespace kxSidescrollBystander {

// A body of the box's size and that mass, and its controller falling with that gravity; null
// when the space is full.
kxHitBody* add_body(kxSidescrollRoom& room, const kxFixedBox& box, kxFixed mass, kxFixed gravity,
                    kxHitPhysicsController& controller);
// The body back to the room's space; nothing without one.
void release(kxSidescrollRoom& room, kxHitBody*& body);
// Opaque, facing as placed, the idle animation from its start; the body detached with its
// top-left on the placement's plus the box's offset, the controller restarted.
void restore(kxSprite& sprite, kxAnimation& idle, bool flip, kxHitBody& body, const kxFixedBox& placement,
             const kxFixedBox& box, kxHitPhysicsController& controller);
// The fall of a frame and the object's box from the body; false, and lost set, once it is a
// whole view below the room: nothing keeps a body inside it.
bool fall(kxSidescrollRoom& room, kxHitBody& body, kxHitPhysicsController& controller, kxFixedBox& bounds,
          bool& lost);
// One frame of the thanks before the fade (the merchant's done, the rescuee's rescue): the
// animation from its start on the first frame, the timer on, the sprite turned to the hero that
// met it; true when the timer reaches length.
bool thank_step(kxSprite& sprite, kxAnimation& animation, const kxSidescrollObject* hero, const kxFixedBox& bounds,
                int length, int& timer);
// One frame of the fade: alpha (fade - timer - 1) / fade x 255 with the timer before it (0 for
// a fade of no length), then the timer on; true when the fade is over.
bool fade_step(kxSprite& sprite, int fade, int& timer);
void draw(kxSprite& sprite, const kxHitBody& body, const kxFixedBox& box, const kxFixedBox& view, int pixel_scale,
          kxBasicBatcher& batcher);

}  // namespace kxSidescrollBystander
