// A minimal concrete batcher for tests of the batcher base and the render device: a store of
// one vertex type filled with add().
#pragma once

#include "foundation/kxDataVector.h"
#include "render/kxBaseBatcher.h"
#include "render/kxVertexTypes.h"

namespace kxtest {

template <class T, int TYPE>
class TestBatcher : public kxBaseBatcher {
public:
    TestBatcher() { set_vertex_type(TYPE); }
    ~TestBatcher() override { store.destroy(); }

    int get_count() const override { return store.get_count(); }
    bool is_empty() const override { return store.get_count() == 0; }
    void clear() override { store.clear(); }
    const void* get_vertex_bytes() const override { return store.get_data(); }

    void set_data(const kxBatcherData& data) {
        kxBaseBatcher::set_data(data);
        store.create(data.init_count);
    }
    // Reserves room without a definition.
    void reserve(int n) { store.create(n); }
    void add(const T& v) {
        T* slot = store.alloc_resize();
        if (slot) *slot = v;
    }
    void set_primitive(int kind) { primitive = kind; }

    kxDataVector<T> store;
};

typedef TestBatcher<kxBasicVertex, VERTEX_BASIC> BasicTestBatcher;
typedef TestBatcher<kxSimpleVertex, VERTEX_SIMPLE> SimpleTestBatcher;
typedef TestBatcher<kxWaveVertex, VERTEX_WAVE> WaveTestBatcher;

}  // namespace kxtest
