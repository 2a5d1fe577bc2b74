// Shared pieces of the world renderer's tests: the fake engine with Data/resources.xml, sprite
// data of a given size and an object that records what the renderer hands it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/BaseResources.h"
#include "foundation/kxXmlDocument.h"
#include "game/kxWorldRenderObject.h"
#include "game/kxWorldRenderState.h"
#include "render/kxSpriteData.h"
#include "support/kxFakeEngine.h"
#include "support/kxFixedShorthands.h"
#include "support/kxTestUtil.h"
#include "world/kxLightData.h"

namespace kxrender_test {

class EngineFixture : public testing::Test {
protected:
    void SetUp() override {
        engine.init();
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((kxtest::source_dir() + "/Data/resources.xml").c_str()));
        kxtest::capture_stdout([&] { engine.get_resources().load(doc.get_root()); });
    }
    kxFakeEngine engine;
};

inline kxSpriteData sprite_data(int w, int h) {
    kxSpriteData d;
    d.set_whole_image("test", w, h, 1.0f);
    return d;
}

using kxtest::fixed::box;
using kxtest::fixed::cube;

// A point light record centred on p (bounds of 8 around it).
inline kxLightData point_light_data(int radius, kxColor color, kxFixedVector3 p = kxFixedVector3(0, 0, 0)) {
    kxLightData d;
    d.type = kxLightData::TYPE_POINT;
    d.radius = kxFixed::from_int(radius);
    d.bounds = kxFixedCube(p - kxFixedVector3(4, 4, 4), p + kxFixedVector3(4, 4, 4));
    d.color = color;
    return d;
}

// Records the depths and pack of every render call; its order answer can be fixed.
class RecordingObject : public kxWorldRenderObject {
public:
    struct Call {
        float d0, d1, d2;
        kxWorldRenderBatcherPack* pack;
    };
    explicit RecordingObject(const kxFixedBox& r = kxFixedBox(), kxTexture* t = nullptr) {
        set_rect(r);
        set_cover_rect(r);
        set_texture(t);
    }
    void render(kxWorldRenderState& s) override { calls.push_back({s.depth0, s.depth1, s.depth2, s.pack}); }
    bool is_behind(const kxWorldRenderObject& other) const override {
        for (const kxWorldRenderObject* o : behind)
            if (o == &other) return true;
        return false;
    }
    std::vector<const kxWorldRenderObject*> behind;  // objects drawn before this one
    std::vector<Call> calls;
};

}  // namespace kxrender_test
