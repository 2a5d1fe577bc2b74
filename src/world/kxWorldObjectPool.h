// A pool of one kind of world object for the room's object container: every entry is
// constructed once with the pool and reused (taking and returning neither constructs nor
// destroys). The container drives the pools through the base; the kinds make their own:
//
//   objects.set_pool(PLACEMENT_STATIC, std::make_unique<kxWorldObjectPool<kxWorldStaticObject, 2048>>());
//
// Walks over a pool's used entries meet the most recently taken first. Large pools belong on
// the heap, which set_pool's unique_ptr ensures.
#pragma once

#include <cstdio>

#include "foundation/kxDataListFixed.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxStoreSizes.h"
#include "world/kxWorldObject.h"

class kxWorldObjectPoolBase {
public:
    virtual ~kxWorldObjectPoolBase() = default;
    // A free entry, or null when every entry is taken.
    virtual kxWorldObject* take() = 0;
    // "ERROR in kxDataListFixed: Removing from wrong array!" and false for an object that is not
    // an entry of this pool.
    virtual bool give_back(kxWorldObject* object) = 0;
    // Every entry free again; no object operation is called.
    virtual void reset() = 0;
    virtual kxWorldObject* get_first() = 0;
    virtual kxWorldObject* get_next(kxWorldObject* object) = 0;
    virtual int get_count() const = 0;
    virtual int get_capacity() const = 0;
    // The entries built (see kxStoreSizes).
    virtual void store_sizes(kxStoreSizes& sizes) = 0;
};

template <class T, int N>
class kxWorldObjectPool : public kxWorldObjectPoolBase {
public:
    // Provided, so that make_unique does not zero the whole pool: entries are built on use.
    kxWorldObjectPool() {}
    kxWorldObject* take() override { return list.alloc(); }
    bool give_back(kxWorldObject* object) override {
        T* entry = find_entry(object);
        if (!entry) {
            kxDataReport::print("ERROR in kxDataListFixed: Removing from wrong array!\n");
            return false;
        }
        list.remove(entry);
        return true;
    }
    void reset() override { list.clear(); }
    kxWorldObject* get_first() override { return list.get_first(); }
    kxWorldObject* get_next(kxWorldObject* object) override {
        T* entry = find_entry(object);
        return entry ? list.get_next(entry) : nullptr;
    }
    int get_count() const override { return list.get_count(); }
    int get_capacity() const override { return N; }
    void store_sizes(kxStoreSizes& sizes) override { sizes.pool(list); }

    // The typed entries, for the kind's own look-ups.
    kxDataListFixed<T, N>& get_list() { return list; }

private:
    // The entry of this pool that is the object; null for anything else.
    T* find_entry(kxWorldObject* object) {
        T* entry = dynamic_cast<T*>(object);
        return entry && list.get_index(entry) >= 0 ? entry : nullptr;
    }

    kxDataListFixed<T, N> list;
};
