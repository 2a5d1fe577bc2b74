// Steps the rescuee and the merchant share: a falling body of type 4, the fade-out alpha, the
// fall out of the room and the sprite drawn from the body, mirrored around its right edge.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"

class kxBasicBatcher;
class kxHitBody;
class kxHitPhysicsController;
class kxSidescrollRoom;
class kxSprite;

namespace kxSidescrollBystander {

// A body of the box's size and that mass, and its controller falling with that gravity; null
// when the space is full.
kxHitBody* add_body(kxSidescrollRoom& room, const kxFixedBox& box, kxFixed mass, kxFixed gravity,
                    kxHitPhysicsController& controller);
// Detached, its top-left on the placement's plus the box's offset, the controller restarted.
void place(kxHitBody& body, const kxFixedBox& placement, const kxFixedBox& box, kxHitPhysicsController& controller);
// (fade - timer - 1) / fade x 255; 0 for a fade of no length.
int fade_alpha(int fade, int timer);
// Nothing keeps a body inside the room: one a whole view below it has fallen out.
bool has_fallen_out(const kxSidescrollRoom& room, const kxFixedBox& box);
void draw(kxSprite& sprite, const kxHitBody& body, const kxFixedBox& box, const kxFixedBox& view, int pixel_scale,
          kxBasicBatcher& batcher);

}  // namespace kxSidescrollBystander
