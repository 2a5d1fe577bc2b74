// Base of everything that acts in a side-scroller room. The room keeps fixed pools of each
// concrete class and drives them through these operations; a body is borrowed from the room's
// hit space and given back through release.
#pragma once

#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "minigames/sidescroll/kxSidescrollRoomData.h"

class kxBasicBatcher;
class kxHitBody;
class kxSidescrollRoom;
class kxSimpleBatcher;
class kxSprite;

class kxSidescrollObject {
public:
    kxSidescrollRoom* room = nullptr;
    kxSidescrollPlacement placement;
    kxFixed hp;
    kxHitBody* body = nullptr;
    kxFixedBox bounds;

    kxSidescrollObject() = default;
    kxSidescrollObject(const kxSidescrollObject&) = delete;
    kxSidescrollObject& operator=(const kxSidescrollObject&) = delete;
    virtual ~kxSidescrollObject() = default;

    virtual void release() {}
    virtual void reset() {}
    virtual void spawn() {}
    virtual kxFixedBox get_bounds() const { return bounds; }
    virtual void take_damage(kxFixed& amount, int direction);
    virtual bool can_be_hit() const { return hp.value > 0; }
    virtual bool is_active() const { return hp.value > 0; }
    virtual int get_score() const { return 0; }
    virtual void update() {}
    virtual void draw(const kxFixedBox& view, int pixel_scale, kxBasicBatcher& batcher);
    virtual void draw_debug(const kxFixedBox& view, kxSimpleBatcher& batcher);

    kxFixed get_hp() const { return hp; }
    bool get_flip() const { return placement.flip; }
    // The bottom-centre of the placement's bounds: where a hero arrives at a spawn position.
    kxFixedVector2 get_foot_point() const { return placement.bounds.get_anchor_point(7); }
    // The room's pools copy the placement in before spawn.
    void place(kxSidescrollRoom* owner, const kxSidescrollPlacement& where);
    // The sprite's top-left on the point snapped to 1/pixel scale, queued when it meets the view.
    static void queue_sprite(kxSprite& sprite, const kxFixedVector2& top_left, const kxFixedBox& view,
                             int pixel_scale, kxBasicBatcher& batcher);
};

// Where a hero arrives in a room: a placement of type "hero" and nothing more.
class kxSidescrollSpawnPosition : public kxSidescrollObject {
public:
    kxSidescrollSpawnPosition();
};
