#include "render/kxSimpleModel.h"

#include <cstring>

#include "engine/kxEngine.h"
#include "render/kxBatcherData.h"

kxSimpleModel::kxSimpleModel() {
    // identity until the owner sets one
    for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void kxSimpleModel::set_matrix(const float* m16) {
    if (m16) memcpy(matrix, m16, sizeof matrix);
}

void kxSimpleModelGL::set_data(const kxSimpleModelData& data) {
    buffer.release();
    buffer.create(data.max_count, GL_DYNAMIC_DRAW);
    blend_mode = data.blend_mode;
    program = p_engine ? p_engine->get_program(data.program.get_chars()) : nullptr;
    primitive = data.primitive;
    vertex_count = 0;
    sent = 0;
}

void kxSimpleModelGL::release() {
    buffer.release();
    vertex_count = 0;
    sent = 0;
}

void kxSimpleModelGL::clear() {
    vertex_count = 0;
    sent = 0;
    buffer.set_fill(0);
}

// The staging array mirrors the GPU buffer: vertex i of the mesh sits at index i of both, so
// vertices added after a send go behind the sent ones and the mesh never outgrows the buffer.
void kxSimpleModelGL::add_vertices(const kxSimpleVertex3d* vertices, int count) {
    if (count > 0 && buffer.add(vertices, count)) vertex_count += count;
}

void kxSimpleModelGL::send_pending() {
    const int pending = vertex_count - sent;
    if (pending > 0 && buffer.get_handle()) {
        const GLsizeiptr size = static_cast<GLsizeiptr>(sizeof(kxSimpleVertex3d));
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(sent) * size, static_cast<GLsizeiptr>(pending) * size,
                        buffer.get_vertices() + sent);
    }
    sent = vertex_count;
}
