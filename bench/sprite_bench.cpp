// Cost per sprite of queuing sprites into a batcher and copying the batcher's vertices into the
// device's staging array, against a plain loop that writes the same four vertices and copies
// them (the memory limit).
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK(BM_PlainQuads);
BENCHMARK(BM_AddSprite);
BENCHMARK(BM_AddSpriteRotated);
BENCHMARK(BM_AddSpriteHalfClipped);

BENCHMARK_MAIN();
