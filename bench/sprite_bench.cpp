// Cost per sprite of queuing sprites into a batcher and copying the batcher's vertices into the
// device's staging array, against a plain loop that writes the same four vertices and copies
// them (the memory limit). The rotated and the half-clipped scenes each have a plain loop that
// does the same work by hand: turning the corners, and cutting the rectangles to the view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/kxBasicBatcher.h"
#include "render/kxSprite.h"
#include "render/kxSpriteData.h"

namespace {

const int sprite_count = 4096;

struct Scene {
    kxSpriteData data;
    std::vector<kxSprite> sprites;
    std::vector<kxBasicVertex> staging;
    kxBasicBatcher batcher;

    explicit Scene(float rotation = 0.0f, float spread = 1200.0f) : staging(sprite_count * 12) {
        data.set_whole_image("s", 32, 32, 1.0f);
        sprites.resize(sprite_count);
        for (int i = 0; i < sprite_count; ++i) {
            kxSprite& s = sprites[i];
            s.sprite_data = &data;
            // spread over the view (or beyond it, to make the clipper cut)
            s.transform.position = kxVector2(20.0f + static_cast<float>((i * 37) % 997) * spread / 1000.0f,
                                             20.0f + static_cast<float>((i * 53) % 661) * spread / 1500.0f);
            s.transform.rotation = rotation;
            s.color = kxColor(255, 255, 255, static_cast<uint8_t>(i));
        }
        kxBatcherData d;
        d.name = "bench";
        d.primitive = PRIMITIVE_QUAD;
        d.init_count = sprite_count * 12;  // a cut sprite may give up to three quads
        batcher.set_data(d);
        batcher.set_view(kxRect(0, 0, 1280, 720));
    }
    void copy_to_staging() {
        std::memcpy(static_cast<void*>(staging.data()), batcher.get_vertex_bytes(),
                    sizeof(kxBasicVertex) * static_cast<size_t>(batcher.get_count()));
    }
};

void run_add_sprite(benchmark::State& state, Scene& scene) {
    for (auto _ : state) {
        scene.batcher.clear();
        for (const kxSprite& s : scene.sprites) scene.batcher.add_sprite(s);
        scene.copy_to_staging();
        benchmark::DoNotOptimize(scene.staging.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * sprite_count);
    state.counters["vertices"] = static_cast<double>(scene.batcher.get_count());
}

void BM_AddSprite(benchmark::State& state) {
    Scene scene;
    run_add_sprite(state, scene);
}

void BM_AddSpriteRotated(benchmark::State& state) {
    Scene scene(0.3f);
    run_add_sprite(state, scene);
}

void BM_AddSpriteHalfClipped(benchmark::State& state) {
    Scene scene(0.0f, 2000.0f);  // about half the sprites reach past the view
    run_add_sprite(state, scene);
}

// The same four vertices per sprite written directly, then copied: what memory alone costs.
void BM_PlainQuads(benchmark::State& state) {
    Scene scene;
    std::vector<kxBasicVertex> store(sprite_count * 4);
    const kxTexCoord uv[4] = {scene.data.uvs[0], scene.data.uvs[1], scene.data.uvs[2], scene.data.uvs[3]};
    const kxVector2* offset = scene.data.verts;
    const float inv_w = 1.0f / 1280.0f, inv_h = 1.0f / 720.0f;
    for (auto _ : state) {
        kxBasicVertex* v = store.data();
        for (const kxSprite& s : scene.sprites) {
            const kxVector2 p = s.transform.position;
            for (int k = 0; k < 4; ++k) {
                v[k].position = kxVector2((p.x + offset[k].x) * inv_w, (p.y + offset[k].y) * inv_h);
                v[k].uv = uv[k];
                v[k].color = s.color;
            }
            v += 4;
        }
        benchmark::DoNotOptimize(store.data());
        std::memcpy(static_cast<void*>(scene.staging.data()), store.data(), sizeof(kxBasicVertex) * store.size());
        benchmark::DoNotOptimize(scene.staging.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * sprite_count);
}

// The rotated scene's plain loop: per sprite its scale, the cosine and sine of its own
// rotation, the four corners turned about the position and mapped, then the copy.
void BM_PlainQuadsRotated(benchmark::State& state) {
    Scene scene(0.3f);
    std::vector<kxBasicVertex> store(sprite_count * 4);
    const kxTexCoord uv[4] = {scene.data.uvs[0], scene.data.uvs[1], scene.data.uvs[2], scene.data.uvs[3]};
    const kxVector2* offset = scene.data.verts;
    const float inv_w = 1.0f / 1280.0f, inv_h = 1.0f / 720.0f;
    for (auto _ : state) {
        kxBasicVertex* v = store.data();
        for (const kxSprite& s : scene.sprites) {
            const kxTransform& t = s.transform;
            const float c = std::cos(t.rotation), sn = std::sin(t.rotation);
            for (int k = 0; k < 4; ++k) {
                const float x = offset[k].x * t.scale.x, y = offset[k].y * t.scale.y;
                v[k].position = kxVector2((t.position.x + c * x - sn * y) * inv_w, (t.position.y + sn * x + c * y) * inv_h);
                v[k].uv = uv[k];
                v[k].color = s.color;
            }
            v += 4;
        }
        benchmark::DoNotOptimize(store.data());
        std::memcpy(static_cast<void*>(scene.staging.data()), store.data(), sizeof(kxBasicVertex) * store.size());
        benchmark::DoNotOptimize(scene.staging.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * sprite_count);
}

// The half-clipped scene's plain loop: each upright sprite's rectangle cut to the view, its
// texture coordinates cut in proportion, sprites wholly outside dropped, then the copy.
void BM_PlainQuadsHalfClipped(benchmark::State& state) {
    Scene scene(0.0f, 2000.0f);
    std::vector<kxBasicVertex> store(sprite_count * 4);
    const kxSpriteData& d = scene.data;
    // corners: 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right
    const float left = d.verts[0].x, right = d.verts[3].x, top = d.verts[0].y, bottom = d.verts[1].y;
    const float u0 = d.uvs[0].u, u1 = d.uvs[3].u, v0 = d.uvs[0].v, v1 = d.uvs[1].v;
    const float view_w = 1280.0f, view_h = 720.0f;
    int written = 0;
    for (auto _ : state) {
        kxBasicVertex* v = store.data();
        for (const kxSprite& s : scene.sprites) {
            const kxVector2 p = s.transform.position;
            const float x0 = p.x + left, x1 = p.x + right, y0 = p.y + top, y1 = p.y + bottom;
            const float cx0 = x0 > 0.0f ? x0 : 0.0f, cx1 = x1 < view_w ? x1 : view_w;
            const float cy0 = y0 > 0.0f ? y0 : 0.0f, cy1 = y1 < view_h ? y1 : view_h;
            if (!(cx0 < cx1 && cy0 < cy1)) continue;
            const float fu = (u1 - u0) / (x1 - x0), fv = (v1 - v0) / (y1 - y0);
            const uint16_t cu0 = static_cast<uint16_t>(u0 + (cx0 - x0) * fu), cu1 = static_cast<uint16_t>(u0 + (cx1 - x0) * fu);
            const uint16_t cv0 = static_cast<uint16_t>(v0 + (cy0 - y0) * fv), cv1 = static_cast<uint16_t>(v0 + (cy1 - y0) * fv);
            const float mx0 = cx0 / view_w, mx1 = cx1 / view_w, my0 = cy0 / view_h, my1 = cy1 / view_h;
            v[0].position = kxVector2(mx0, my0);
            v[0].uv = kxTexCoord(cu0, cv0);
            v[1].position = kxVector2(mx0, my1);
            v[1].uv = kxTexCoord(cu0, cv1);
            v[2].position = kxVector2(mx1, my1);
            v[2].uv = kxTexCoord(cu1, cv1);
            v[3].position = kxVector2(mx1, my0);
            v[3].uv = kxTexCoord(cu1, cv0);
            for (int k = 0; k < 4; ++k) v[k].color = s.color;
            v += 4;
        }
        written = static_cast<int>(v - store.data());
        benchmark::DoNotOptimize(store.data());
        std::memcpy(static_cast<void*>(scene.staging.data()), store.data(), sizeof(kxBasicVertex) * static_cast<size_t>(written));
        benchmark::DoNotOptimize(scene.staging.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * sprite_count);
    state.counters["vertices"] = written;
}

}  // namespace

// Each sprite case next to its own plain loop.
BENCHMARK(BM_PlainQuads);
BENCHMARK(BM_AddSprite);
BENCHMARK(BM_PlainQuadsRotated);
BENCHMARK(BM_AddSpriteRotated);
BENCHMARK(BM_PlainQuadsHalfClipped);
BENCHMARK(BM_AddSpriteHalfClipped);

BENCHMARK_MAIN();
