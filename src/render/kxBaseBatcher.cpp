/*
 * Sets up the state every batcher shares. The constructor starts the view and the viewport as the
 * unit rectangle and gives both to the clipper. set_data copies a definition into the draw state
 * and sets the clipper's primitive size from the kind. draw hands the batcher to the engine.
 */
#include "render/kxBaseBatcher.h"

#include "engine/kxEngine.h"
#include "render/kxProgramGL.h"

kxBaseBatcher::kxBaseBatcher() : viewport(0.0f, 0.0f, 1.0f, 1.0f), view(0.0f, 0.0f, 1.0f, 1.0f) {
    clipper.reset();
    clipper.set_clip_rect(view);
    clipper.set_target_rect(viewport);
}

void kxBaseBatcher::set_data(const kxBatcherData& data) {
    render_layer = data.render_layer;
    primitive = data.primitive;
    name = data.name;
    // A program is looked up only when the definition names one, so an empty name keeps the
    // current program. Without an engine the lookup gives null.
    if (!data.program.is_empty()) program = p_engine ? p_engine->get_program(data.program.get_chars()) : nullptr;
    blend_mode = data.blend_mode;
    depth_test = data.depth_test;
    depth_mode = data.depth_mode;
    cull_face = data.cull_face;
    color_mask = data.color_mask;
    // Vertices per primitive for the clipper are 4 for a quad, 3 for a triangle and 2 for a line.
    // PRIMITIVE_NONE or any other value leaves 0.
    int per_primitive = 0;
    if (primitive == PRIMITIVE_QUAD) per_primitive = 4;
    else if (primitive == PRIMITIVE_TRIANGLE) per_primitive = 3;
    else if (primitive == PRIMITIVE_LINE) per_primitive = 2;
    clipper.set_vertices_per_primitive(per_primitive);
    // This runs after the lookup, so the uniforms copied are those of the program just chosen. A
    // null program leaves the uniform set as it was.
    if (program) uniforms.copy_entries(program->get_uniforms());
}

void kxBaseBatcher::set_program(kxProgramGL* p) {
    program = p;
    if (program) uniforms.copy_entries(program->get_uniforms());
}

void kxBaseBatcher::draw() {
    // Without an engine this does nothing, and the batcher is not drawn this frame.
    if (p_engine) p_engine->add_batcher(this);
}

void kxBaseBatcher::map_to_viewport(kxVector2* points, int n) const {
    for (int i = 0; i < n; ++i) {
        kxVector2& p = points[i];
        // Example: view (0,0,100,50) and viewport (0.5,0,0.5,1). x 50 becomes 50/100*0.5+0.5 =
        // 0.75, and y 25 becomes 25/50*1+0 = 0.5.
        p.x = (p.x - view.x) / view.w * viewport.w + viewport.x;
        p.y = (p.y - view.y) / view.h * viewport.h + viewport.y;
    }
}
