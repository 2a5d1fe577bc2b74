// A staging array of vertices in main memory plus a GL array buffer of the same byte size.
// Writers append at fill; sending moves fill vertices to the start of the GL buffer with one
// glBufferSubData. The capacity is fixed at create: a buffer never grows.
#pragma once

#include <GL/glew.h>

#include <cstring>

class kxVertexBaseBufferGL {
public:
    explicit kxVertexBaseBufferGL(int vertex_bytes) : vertex_size(vertex_bytes) {}
    virtual ~kxVertexBaseBufferGL() { release(); }
    kxVertexBaseBufferGL(const kxVertexBaseBufferGL&) = delete;
    kxVertexBaseBufferGL& operator=(const kxVertexBaseBufferGL&) = delete;

    // Releases what the buffer holds, then allocates n vertices here and on the GPU (no data).
    // Leaves the new GL buffer bound as GL_ARRAY_BUFFER.
    void create(int n, GLenum usage) {
        release();
        if (n < 0) n = 0;
        capacity = n;
        bytes = new unsigned char[static_cast<size_t>(n) * static_cast<size_t>(vertex_size)];
        glGenBuffers(1, &handle);
        glBindBuffer(GL_ARRAY_BUFFER, handle);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n) * vertex_size, nullptr, usage);
    }
    // Safe on an empty buffer.
    void release() {
        if (handle) glDeleteBuffers(1, &handle);
        handle = 0;
        delete[] bytes;
        bytes = nullptr;
        capacity = 0;
        fill = 0;
    }

    // Appends n vertices of this buffer's size when they fit; false (nothing written) otherwise.
    bool add_bytes(const void* vertices, int n) {
        if (n <= 0) return n == 0;
        if (n > capacity - fill) return false;
        memcpy(bytes + static_cast<size_t>(fill) * static_cast<size_t>(vertex_size), vertices,
               static_cast<size_t>(n) * static_cast<size_t>(vertex_size));
        fill += n;
        return true;
    }
    // The buffer must be bound as GL_ARRAY_BUFFER. Sends the staged vertices and empties fill.
    void send() {
        if (fill > 0 && handle)
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(fill) * vertex_size, bytes);
        fill = 0;
    }

    unsigned get_handle() const { return handle; }
    int get_capacity() const { return capacity; }
    int get_fill() const { return fill; }
    void set_fill(int n) { fill = n < 0 ? 0 : (n > capacity ? capacity : n); }
    int get_vertex_size() const { return vertex_size; }
    unsigned char* get_bytes() { return bytes; }

protected:
    unsigned handle = 0;
    int capacity = 0;
    int fill = 0;
    unsigned char* bytes = nullptr;
    int vertex_size;
};

template <class T>
class kxVertexBufferGL : public kxVertexBaseBufferGL {
public:
    kxVertexBufferGL() : kxVertexBaseBufferGL(static_cast<int>(sizeof(T))) {}

    bool add(const T* vertices, int n) { return add_bytes(vertices, n); }
    // The staging array (null before create).
    T* get_vertices() { return reinterpret_cast<T*>(bytes); }
};
