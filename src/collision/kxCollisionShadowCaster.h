// A shadow or light spot thrown onto the surfaces below a box: the tops of blocks, static
// bodies and isometric objects. Casting cuts the caster's sprite, stretched over its x-y box,
// into polygons on those surfaces, collects them in the collision world's list and hands each
// to the receiver that draws its surface. The owners fill a caster every frame.
//
//   kxCollisionShadowCaster c;
//   c.init();
//   c.cube = box;  c.area = view;  c.world = world;  c.sprite = shadow;
//   c.cast();
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"

class kxCollisionShadowPolygon;
class kxCollisionShadowpart;
class kxCollisionWorld;
class kxSpriteData;

class kxCollisionShadowCaster {
public:
    enum { MAX_PARTS = 256, MAX_POLYGONS = 256 };

    void init();
    void cast();
    void cast_box();
    void cast_iso();

    kxFixedCube cube;
    const kxSpriteData* sprite = nullptr;
    kxCollisionWorld* world = nullptr;
    kxFixedBox area;
    unsigned char first = 0;
    unsigned char kind = 0;
    unsigned char join = 1;
    kxColor color = kxColor::white;
    unsigned char isometric = 0;
};

// The polygon operations of a cast.
void shadow_polygon_set_from_part(kxCollisionShadowPolygon& p, const kxFixedBox& caster_box,
                                  const kxCollisionShadowpart& part, const kxSpriteData* sprite);
// True when b was joined into a (b is then emptied).
bool shadow_polygon_join(kxCollisionShadowPolygon& a, kxCollisionShadowPolygon& b, bool join_flag);
