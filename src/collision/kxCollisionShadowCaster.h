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
#include "foundation/kxVector2.h"
#include "render/kxTexCoord.h"

class kxCollisionObject;
class kxCollisionShadowPolygon;
class kxCollisionShadowpart;
class kxCollisionWorld;
class kxSimpleBatcher3d;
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
// A polygon as a receiver draws it: view positions (x, y + z), the sprite's texture
// coordinates and each point's z as its depth.
struct kxCollisionShadowVertices {
    int count = 0;
    kxColor color;
    kxVector2 positions[4];
    float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    kxTexCoord uvs[4];
    float depths[4] = {};
};

// The x-y points (at most 4 are kept) at height z on the receiver's surface.
void shadow_polygon_set_from_points(kxCollisionShadowPolygon& p, const kxFixedBox& caster_box, kxFixed z,
                                    const kxFixedVector2* points, int count, kxCollisionObject* receiver,
                                    const kxSpriteData* sprite);
// Without a sprite the texture coordinates stay zero.
void shadow_polygon_get_vertices(const kxCollisionShadowPolygon& p, kxCollisionShadowVertices& out);
kxFixedCube shadow_polygon_get_bounds(const kxCollisionShadowPolygon& p);
kxFixedBox shadow_polygon_get_projected_bounds(const kxCollisionShadowPolygon& p);
// One black quad or triangle, lifted by 1 so that it lies over its surface.
void shadow_polygon_draw_lit(const kxCollisionShadowPolygon& p, kxSimpleBatcher3d& batcher);
