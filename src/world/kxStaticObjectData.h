// The parts of a static object kind: its bodies (visible and colliding parts), the overlays
// drawn over a body, ground projections, and the pools the shared records come from.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxDataListFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxIdName.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"
#include "render/kxAnimationData.h"
#include "world/kxLightData.h"
#include "world/kxParticleEmitter.h"
#include "world/kxSoundEmitter.h"

class kxBinaryFile;
class kxDataRange;
class kxSpriteDataContainer;
class kxXmlNode;

class kxStaticObjectOverlayData {
public:
    kxString sprite;
    bool animation = false;
    bool emissive = false;
    bool reflective = false;
    kxColor color = kxColor(255, 255, 255, 255);

    void load_xml(const kxXmlNode& node);
    void save_xml(const kxXmlNode& node) const;
    void serialize(kxBinaryFile& file);
};

class kxStaticObjectProjectionData {
public:
    kxString sprite;
    kxColor color = kxColor(255, 255, 255, 255);
    bool light = false;  // a light projection; else a shadow

    // The element's name tells a light projection from a shadow.
    void load_xml(const kxXmlNode& node);
    // Shadows lose their colour on the way out.
    void save_xml(const kxXmlNode& parent) const;
    void serialize(kxBinaryFile& file);
};

// Records several kinds share; emptied before an area objects file is read.
class kxStaticObjectDataPools {
public:
    static constexpr int capacity = 128;
    kxDataListFixed<kxAnimationData, capacity> animations;
    kxDataListFixed<kxStaticObjectOverlayData, capacity> overlays;
    kxDataListFixed<kxLightData, capacity> lights;
    // where records past a full pool are read, so the stream stays in step
    kxStaticObjectOverlayData overlay_scratch;

    void clear() {
        animations.clear();
        overlays.clear();
        lights.clear();
    }
};

class kxStaticObjectBodyData {
public:
    enum { TYPE_ISOMETRIC = 0, TYPE_CUBE = 1, TYPE_CYLINDER = 2 };
    static constexpr int overlay_capacity = 4;

    kxString sprite;
    bool tile = false;
    bool animation = false;
    bool emissive = false;
    kxFixedCube bounds;
    bool collision = false;
    bool step = false;
    bool big = false;
    bool transparent = false;
    bool halo = false;
    kxColor color = kxColor(255, 255, 255, 255);
    int o_t = 0;
    int o_b = 0;
    int type = TYPE_ISOMETRIC;
    int shadow = -1;  // 1 show, 0 hide, -1 absorb
    int light = -1;   // 1 show, 0 hide, -1 default
    int particle = 0;
    kxStaticObjectOverlayData* overlays[overlay_capacity] = {};
    int overlay_count = 0;

    void load_xml(const kxXmlNode& node, kxStaticObjectDataPools& pools);
    void save_xml(const kxXmlNode& node) const;
    // False when the file is cut short or a count cannot fit the bytes left. The bounds' corners
    // are held as they are read, named after body ("<object> body x"; "body" when unnamed).
    bool serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools, const kxDataRange& body);
    bool serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools);
};

// One static object kind, placed in rooms by id.
class kxStaticObjectData {
public:
    enum { ACTIVATION_ISOMETRIC = 0, ACTIVATION_CUBE = 1, ACTIVATION_NONE = 4 };
    static constexpr int body_capacity = 8;
    static constexpr int projection_capacity = 2;
    static constexpr int area_capacity = 2;
    static constexpr int light_capacity = 4;
    static constexpr int animation_capacity = 8;

    kxIdName id_name;
    int activation = ACTIVATION_NONE;
    kxFixedCube activation_bounds;
    kxStaticObjectBodyData bodies[body_capacity];
    int body_count = 0;
    kxStaticObjectProjectionData projections[projection_capacity];
    int projection_count = 0;
    kxLightAreaData areas[area_capacity];
    int area_count = 0;
    kxLightData* lights[light_capacity] = {};
    int light_count = 0;
    kxAnimationData* animations[animation_capacity] = {};
    int animation_count = 0;
    kxSoundEmitterData sound;
    kxParticleEmitterData particle_emitter;  // not set when the kind emits nothing

    // Both readers hold the bodies, the activation bounds, the lights, the light and dark areas
    // and the sound within what play computes with as they read them, one line ("object <id>
    // ...") and the nearest bound for each number outside.
    void load_xml(const kxXmlNode& node, kxStaticObjectDataPools& pools);
    void save_xml(const kxXmlNode& node) const;
    // False when the file is cut short or a count cannot fit the bytes left.
    bool serialize(kxBinaryFile& file, kxStaticObjectDataPools& pools);
    const kxAnimationData* find_animation(int id) const;
    // Whole-pixel offsets the room loader adds to a Tiled object's point, from the first
    // colliding body (none: (0, 0)); the second one for objects placed against walls.
    kxPair get_placement_offset(kxSpriteDataContainer& sprites) const;
    kxPair get_placement_offset_iso(kxSpriteDataContainer& sprites) const;
    // How far a placed object's position lies north of its placement: the height of the picture
    // of its first body that is no halo (without bodies, of its first ground projection). A
    // picture the atlas lacks is named, and its fallback's height used; quiet, it is 0 unnamed.
    kxFixed get_position_lift(kxSpriteDataContainer& sprites, bool quiet = false) const;
    // The box its bodies (halos aside) cover in x and y around its position; false without one.
    bool get_footprint(kxFixedBox& out) const;
};
