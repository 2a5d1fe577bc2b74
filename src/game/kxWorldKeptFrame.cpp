#include "game/kxWorldKeptFrame.h"

#include <cstring>

#include "render/kxBaseBatcher.h"
#include "render/kxVertexTypes.h"

void kxWorldKeptFrame::init(int bytes) {
    store.create(bytes);
    kept = false;
}

void kxWorldKeptFrame::begin() {
    batcher_count = 0;
    overflow = false;
    kept = false;
}

void kxWorldKeptFrame::flush(kxBaseBatcher& batcher) {
    if (batcher.is_empty()) return;
    batcher.draw();
    if (batcher_count < MAX_BATCHERS)
        batchers[batcher_count++] = &batcher;
    else
        overflow = true;
}

bool kxWorldKeptFrame::keep() {
    kept = false;
    if (overflow || store.get_capacity() == 0) return false;
    store.clear();
    for (int i = 0; i < batcher_count; ++i) {
        const kxBaseBatcher& b = *batchers[i];
        const int size = get_vertex_size(b.get_vertex_type());
        const long long n = static_cast<long long>(b.get_count()) * size;
        const int top = store.get_count();
        if (size == 0 || n > store.get_capacity() - top) return false;
        memcpy(store.get_data() + top, b.get_vertex_bytes(), static_cast<size_t>(n));
        store.set_count(top + static_cast<int>(n));
        counts[i] = b.get_count();
    }
    kept = true;
    return true;
}

bool kxWorldKeptFrame::replay() {
    if (!kept) return false;
    const unsigned char* bytes = store.get_data();
    for (int i = 0; i < batcher_count; ++i) {
        kxBaseBatcher& b = *batchers[i];
        // exactly what it held when kept, whether or not the engine emptied it since
        b.clear();
        b.append_vertex_bytes(bytes, counts[i]);
        bytes += static_cast<size_t>(counts[i]) * get_vertex_size(b.get_vertex_type());
        b.draw();
    }
    ++replays;
    return true;
}
