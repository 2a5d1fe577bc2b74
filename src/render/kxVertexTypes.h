// The twelve vertex types. Each one is the GPU vertex format of the programs that draw it:
// its fields follow each other without padding in exactly the order that the attribute scan
// of the vertex shader lays out (position, 3-D position, texture coordinates, colours, shorts).
// Type numbers (what a batcher reports): 1 kxVector2, 2 kxSimpleVertex, 3 kxLiteVertex,
// 4 kxBasicVertex, 5 kxDoubleVertex, 6 kxTripleVertex, 7 kxShortVertex, 8 kxSpotVertex,
// 9 kxSpecialVertex, 10 kxWaveVertex, 11 kxSimpleVertex3d, 12 kxBasicVertex3d.
#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/kxColor.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"
#include "render/kxTexCoord.h"

enum kxVertexTypeNumber {
    VERTEX_NONE = 0,
    VERTEX_POSITION = 1,  // kxVector2
    VERTEX_SIMPLE = 2,
    VERTEX_LITE = 3,
    VERTEX_BASIC = 4,
    VERTEX_DOUBLE = 5,
    VERTEX_TRIPLE = 6,
    VERTEX_SHORT = 7,
    VERTEX_SPOT = 8,
    VERTEX_SPECIAL = 9,
    VERTEX_WAVE = 10,
    VERTEX_SIMPLE_3D = 11,
    VERTEX_BASIC_3D = 12,
    VERTEX_TYPE_COUNT = 13  // one past the last number
};

// A float in -1..1 as a normalised signed 16-bit value: below 0 times 32768, else times 32767,
// rounded halves away from zero; values outside -1..1 are clamped.
inline int16_t to_normalized_short(float v) {
    if (!(v >= -1.0f)) return v < -1.0f ? int16_t(-32768) : int16_t(0);  // NaN gives 0
    if (v > 1.0f) return 32767;
    // round_float within -32768..32767, where truncating the moved value is its floor or ceiling
    return static_cast<int16_t>(v < 0.0f ? static_cast<int>(v * 32768.0f - 0.5f) : static_cast<int>(v * 32767.0f + 0.5f));
}

struct kxSimpleVertex {
    kxVector2 position;
    kxColor color;

    void set_position(const kxVector2& p) { position = p; }
    void set_color(const kxColor& c) { color = c; }
};

struct kxLiteVertex {
    kxVector2 position;
    kxTexCoord uv;

    void set_position(const kxVector2& p) { position = p; }
    void set_uv(const kxTexCoord& t) { uv = t; }
};

struct kxBasicVertex {
    kxVector2 position;
    kxTexCoord uv;
    kxColor color;

    void set_position(const kxVector2& p) { position = p; }
    void set_uv(const kxTexCoord& t) { uv = t; }
    void set_color(const kxColor& c) { color = c; }
    void set(const kxVector2& p, const kxTexCoord& t, const kxColor& c) {
        position = p;
        uv = t;
        color = c;
    }
};

struct kxDoubleVertex {
    kxVector2 position;
    kxTexCoord uv;
    kxTexCoord uv1;
    kxColor color;

    void set_position(const kxVector2& p) { position = p; }
    void set_uv(const kxTexCoord& t) { uv = t; }
    void set_uv1(const kxTexCoord& t) { uv1 = t; }
    void set_color(const kxColor& c) { color = c; }
};

struct kxTripleVertex {
    kxVector2 position;
    kxTexCoord uv;
    kxTexCoord uv1;
    kxTexCoord uv2;
    kxColor color;

    void set_position(const kxVector2& p) { position = p; }
    void set_uv(const kxTexCoord& t) { uv = t; }
    void set_uv1(const kxTexCoord& t) { uv1 = t; }
    void set_uv2(const kxTexCoord& t) { uv2 = t; }
    void set_color(const kxColor& c) { color = c; }
};

struct kxShortVertex {
    kxVector2 position;
    kxTexCoord uv;
    kxTexCoord uv1;
    kxColor color;
    int16_t shorts[4];

    void set_position(const kxVector2& p) { position = p; }
    void set_uv(const kxTexCoord& t) { uv = t; }
    void set_uv1(const kxTexCoord& t) { uv1 = t; }
    void set_color(const kxColor& c) { color = c; }
    // Values 0, 1 and 2 from three floats in -1..1.
    void set_normalized_shorts(const kxVector3& v) {
        shorts[0] = to_normalized_short(v.x);
        shorts[1] = to_normalized_short(v.y);
        shorts[2] = to_normalized_short(v.z);
    }
    // Index 0..3 (3 carries the radius).
    void set_normalized_short(int index, float v) { shorts[index & 3] = to_normalized_short(v); }
};

struct kxSpotVertex {
    kxVector2 position;
    kxVector3 position_3d;
    kxTexCoord uv;
    kxTexCoord uv1;

    void set_position(const kxVector2& p) { position = p; }
    void set_position_3d(const kxVector3& p) { position_3d = p; }
    void set_uv(const kxTexCoord& t) { uv = t; }
    void set_uv1(const kxTexCoord& t) { uv1 = t; }
};

struct kxSpecialVertex {
    kxVector2 position;
    kxTexCoord uv;
    kxColor color;
    int16_t shorts[4];

    void set_position(const kxVector2& p) { position = p; }
    void set_uv(const kxTexCoord& t) { uv = t; }
    void set_color(const kxColor& c) { color = c; }
    void set_normalized_shorts(const kxVector3& v) {
        shorts[0] = to_normalized_short(v.x);
        shorts[1] = to_normalized_short(v.y);
        shorts[2] = to_normalized_short(v.z);
    }
    void set_normalized_short(int index, float v) { shorts[index & 3] = to_normalized_short(v); }
};

struct kxWaveVertex {
    kxVector2 position;
    kxTexCoord uv;
    kxTexCoord uv1;
    kxTexCoord uv2;
    kxColor color;
    kxColor color1;

    void set_position(const kxVector2& p) { position = p; }
    void set_uv(const kxTexCoord& t) { uv = t; }
    void set_uv1(const kxTexCoord& t) { uv1 = t; }
    void set_uv2(const kxTexCoord& t) { uv2 = t; }
    void set_color(const kxColor& c) { color = c; }
    void set_color1(const kxColor& c) { color1 = c; }
};

struct kxSimpleVertex3d {
    kxVector3 position;
    kxColor color;

    void set_position(const kxVector3& p) { position = p; }
    void set_color(const kxColor& c) { color = c; }
};

struct kxBasicVertex3d {
    kxVector3 position;
    kxTexCoord uv;
    kxColor color;

    void set_position(const kxVector3& p) { position = p; }
    void set_uv(const kxTexCoord& t) { uv = t; }
    void set_color(const kxColor& c) { color = c; }
};

// The vertex arrays are moved with block copies.
static_assert(std::is_trivially_copyable<kxVector2>::value, "vertex types are copied bytewise");
static_assert(std::is_trivially_copyable<kxBasicVertex>::value, "vertex types are copied bytewise");
static_assert(std::is_trivially_copyable<kxWaveVertex>::value, "vertex types are copied bytewise");
static_assert(std::is_trivially_copyable<kxSpotVertex>::value, "vertex types are copied bytewise");

// Bytes of one vertex by type number; 0 outside 1..12.
inline int get_vertex_size(int type) {
    static const int sizes[VERTEX_TYPE_COUNT] = {0,
                                                 int(sizeof(kxVector2)),
                                                 int(sizeof(kxSimpleVertex)),
                                                 int(sizeof(kxLiteVertex)),
                                                 int(sizeof(kxBasicVertex)),
                                                 int(sizeof(kxDoubleVertex)),
                                                 int(sizeof(kxTripleVertex)),
                                                 int(sizeof(kxShortVertex)),
                                                 int(sizeof(kxSpotVertex)),
                                                 int(sizeof(kxSpecialVertex)),
                                                 int(sizeof(kxWaveVertex)),
                                                 int(sizeof(kxSimpleVertex3d)),
                                                 int(sizeof(kxBasicVertex3d))};
    return type > 0 && type < VERTEX_TYPE_COUNT ? sizes[type] : 0;
}
