// Named definitions that configure batchers and simple models, read from "resources.xml" or
// from the binary cache of the resource container.
#pragma once

#include "foundation/kxResource.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxXmlNode;

// Primitive kinds of batchers and models.
enum kxPrimitiveKind { PRIMITIVE_NONE = 0, PRIMITIVE_QUAD = 1, PRIMITIVE_TRIANGLE = 2, PRIMITIVE_LINE = 3 };

class kxBatcherData {
public:
    kxString name;
    int vertex_type = 0;  // 1..12, 0 for an unknown word
    int primitive = 0;    // kxPrimitiveKind
    int render_layer = 0;
    int init_count = 0;   // vertices the batcher's store is reserved for, 0 .. get_max_init_count
    bool depth_test = false;
    bool cull_face = false;
    bool color_mask = true;
    kxString program;
    int blend_mode = 1;
    int depth_mode = 0;

    // One "batcher" element: attribute name, children types (base, pixel), stats
    // (render_layer, init_count) and pack (program, alpha, depth, cull_face, color_mask,
    // depth_mode). A missing child reads as one without attributes.
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);

    const char* get_name() const { return name.get_chars(); }

    // Most vertices a batcher of that vertex type can hand the render device in one frame (an
    // unknown type: the most of any type). init_count is kept within 0 .. this.
    static int get_max_init_count(int vertex_type);

    // Word tables shared with the models.
    static int get_vertex_type_from_word(const char* word);   // "position" 1 .. "basic3d" 12, else 0
    static int get_primitive_from_word(const char* word);     // "quad" 1, "triangle" 2, "line" 3, else 0
    static int get_blend_mode_from_word(const char* word);    // "none" 0 .. "mul" 6, else 1
    static int get_depth_mode_from_word(const char* word);    // "equal_less" 1 .. "not_equal" 5, else 0
};

class kxSimpleModelData {
public:
    kxString name;
    int primitive = 0;
    int blend_mode = 1;
    kxString program;
    int max_count = 0;  // vertices (the XML gives primitives)

    // One "simple_model" element: attribute name, children stats (max_count, pixel) and
    // pack (alpha, program). The alpha words know no "screen".
    void load_xml(const kxXmlNode& node);
    void serialize(kxBinaryFile& file);

    const char* get_name() const { return name.get_chars(); }

    // Vertices a model's buffer can hold and draw: the quads of the shared index buffer.
    static int get_max_vertex_count();
};
