// What every concrete batcher shares: a growable store of its one vertex type, the virtual
// operations the render device calls, and the loop that appends one vertex per index of the
// clipper's list.
#pragma once

#include <cstring>

#include "foundation/kxDataVector.h"
#include "render/kxBaseBatcher.h"
#include "render/kxBatcherData.h"

template <class T>
class kxVertexBatcher : public kxBaseBatcher {
public:
    typedef T Vertex;

    explicit kxVertexBatcher(int type) { set_vertex_type(type); }
    ~kxVertexBatcher() override { vertices.destroy(); }

    int get_count() const override { return vertices.get_count(); }
    bool is_empty() const override { return vertices.get_count() == 0; }
    // The store keeps its room for the next frame.
    void clear() override { vertices.clear(); }
    const void* get_vertex_bytes() const override { return vertices.get_data(); }
    void restore_count(int n) override { vertices.set_count(n); }

    T* get_vertices() { return vertices.get_data(); }
    const T* get_vertices() const { return vertices.get_data(); }
    int get_capacity() const { return vertices.get_capacity(); }

    // The definition's settings, and a store of exactly its init count (kept within what the
    // device takes of this batcher's vertex type in a frame; definitions read from files say so).
    void set_data(const kxBatcherData& data) {
        kxBaseBatcher::set_data(data);
        const int most = kxBatcherData::get_max_init_count(get_vertex_type());
        vertices.create(data.init_count > most ? most : data.init_count);
    }
    void free_vertices() { vertices.destroy(); }
    // One primitive of zeroed vertices: it covers no pixel, but drawing it has the driver set
    // the program up for the batcher's state.
    void add_empty_primitive() {
        for (int k = get_primitive_size(); k > 0; --k)
            if (T* v = alloc_vertex()) *v = T();
    }

    // Appends n vertices copied from bytes (kept earlier from a store of this type); a store
    // without room grows (or reports) one vertex at a time as emit does. The number appended.
    int append_bytes(const void* bytes, int n) {
        if (n <= 0) return 0;
        if (T* run = take_run(n)) {
            memcpy(static_cast<void*>(run), bytes, sizeof(T) * static_cast<size_t>(n));
            return n;
        }
        int added = 0;
        for (int k = 0; k < n; ++k)
            if (T* v = vertices.alloc_resize()) {
                memcpy(static_cast<void*>(v), static_cast<const unsigned char*>(bytes) + sizeof(T) * k, sizeof(T));
                ++added;
            }
        return added;
    }

protected:
    // Vertices per primitive of the batcher's kind: 4 quad, 3 triangle, 2 line, else 0.
    int get_primitive_size() const {
        return primitive == PRIMITIVE_QUAD ? 4 : (primitive == PRIMITIVE_TRIANGLE ? 3 : (primitive == PRIMITIVE_LINE ? 2 : 0));
    }

    // n slots in a row when the store has the room (no message, no growth), else null.
    T* take_run(int n) {
        const int c = vertices.get_count();
        if (n > vertices.get_capacity() - c) return nullptr;
        vertices.set_count(c + n);
        return vertices.get_data() + c;
    }

    // Appends one vertex per index of the clipper's last list: write(vertex, output index).
    // A store without room grows (or reports) one vertex at a time.
    template <class F>
    void emit(int primitives, F write) {
        const int n = primitives * clipper.get_vertices_per_primitive();
        if (n <= 0) return;
        const int* index = clipper.get_indices();
        if (T* run = take_run(n)) {
            for (int k = 0; k < n; ++k) write(run[k], index[k]);
            return;
        }
        for (int k = 0; k < n; ++k)
            if (T* v = vertices.alloc_resize()) write(*v, index[k]);
    }

    // The usual polygon of 3 or 4 points inside the view, written as clip would hand it over
    // uncut and mapped, without its copies: write(vertex, input index, mapped position). False
    // (nothing written) for a polygon to cut or any other case, which goes through the clipper.
    template <class F>
    bool emit_inside(const kxVector2* positions, int n, F write) {
        static const int quad4[4] = {0, 1, 2, 3}, quad3[4] = {0, 1, 2, 2};
        static const int triangles4[6] = {0, 1, 2, 0, 2, 3}, triangle3[3] = {0, 1, 2};
        const int t = clipper.get_vertices_per_primitive();
        if ((n != 3 && n != 4) || (t != 3 && t != 4) || !clipper.get_map() || !clipper.is_inside(positions, n))
            return false;
        // three points on quads repeat the third; four on triangles make two
        const int* index = t == 4 ? (n == 4 ? quad4 : quad3) : (n == 4 ? triangles4 : triangle3);
        const int m = t == 4 ? 4 : (n == 4 ? 6 : 3);
        if (T* run = take_run(m)) {
            for (int k = 0; k < m; ++k) write(run[k], index[k], clipper.map_point(positions[index[k]]));
            return true;
        }
        for (int k = 0; k < m; ++k)
            if (T* v = vertices.alloc_resize()) write(*v, index[k], clipper.map_point(positions[index[k]]));
        return true;
    }

    // One vertex slot, growing or reporting like the store does.
    T* alloc_vertex() { return vertices.alloc_resize(); }

    // A polygon's point count for the clipper: at most the 4 points its arrays hold.
    static int polygon_count(int count) { return count > 4 ? 4 : count; }

    kxDataVector<T> vertices;
};
