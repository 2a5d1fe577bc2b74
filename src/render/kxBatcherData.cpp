/*
 * Reads batcher and simple-model definitions from XML or from a binary file, turning words into
 * codes through small word tables. Every count that sizes a vertex store passes through
 * bound_count, which reports and replaces any value outside 0..bound. For batchers the bound is
 * the render device's capacity for the vertex type, and for models it is four times its quad
 * count. serialize both reads and writes, so its field order is the file layout.
 */
#include "render/kxBatcherData.h"

#include <cstdio>
#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"
#include "render/kxRenderDeviceGL.h"
#include "render/kxVertexTypes.h"

namespace {
// A vertex count from data sizes an allocation: kept within 0 .. bound, with one line.
int bound_count(int value, int bound, const char* who, const char* field, const char* what, const kxString& name) {
    // Example: with bound 1000, −3 becomes 0 and 1200 becomes 1000, each with one report line.
    // Values in range pass without a report.
    if (value >= 0 && value <= bound) return value;
    const int used = value < 0 ? 0 : bound;
    kxDataReport::print("ERROR %s: %s %d of %s %s is outside 0..%d, %d is used\n", who, field, value, what,
                        name.get_chars(), bound, used);
    return used;
}

int find_word(const char* word, const char* const* words, const int* values, int n, int fallback) {
    // A null word gets the fallback, just like an unmatched one; otherwise the search runs in
    // table order.
    if (!word) return fallback;
    for (int i = 0; i < n; ++i)
        if (strcmp(word, words[i]) == 0) return values[i];
    return fallback;
}
}  // namespace

int kxBatcherData::get_vertex_type_from_word(const char* word) {
    static const char* const words[] = {"position", "simple", "lite",    "basic",   "double", "triple",
                                        "short",    "spot",   "special", "wave",    "simple3d", "basic3d"};
    // Each code is the word's position plus one, which leaves 0 for an unknown word.
    static const int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return find_word(word, words, values, 12, 0);
}

int kxBatcherData::get_max_init_count(int vertex_type) {
    // A known type gets its own capacity. Zero, negative or too large types get the largest
    // capacity over types 1..VERTEX_TYPE_COUNT−1.
    if (vertex_type > 0 && vertex_type < VERTEX_TYPE_COUNT) return kxRenderDeviceGL::get_capacity(vertex_type);
    int most = 0;
    for (int t = 1; t < VERTEX_TYPE_COUNT; ++t)
        if (kxRenderDeviceGL::get_capacity(t) > most) most = kxRenderDeviceGL::get_capacity(t);
    return most;
}

// Four vertices per quad of the shared index buffer.
int kxSimpleModelData::get_max_vertex_count() { return 4 * kxRenderDeviceGL::QUAD_COUNT; }

int kxBatcherData::get_primitive_from_word(const char* word) {
    static const char* const words[] = {"quad", "triangle", "line"};
    static const int values[] = {PRIMITIVE_QUAD, PRIMITIVE_TRIANGLE, PRIMITIVE_LINE};
    return find_word(word, words, values, 3, PRIMITIVE_NONE);
}

int kxBatcherData::get_blend_mode_from_word(const char* word) {
    static const char* const words[] = {"none", "premul", "add", "screen", "sub", "mul"};
    static const int values[] = {0, 2, 3, 4, 5, 6};
    // Code 1 appears in no table entry; any word that is not listed gets it.
    return find_word(word, words, values, 6, 1);
}

int kxBatcherData::get_depth_mode_from_word(const char* word) {
    static const char* const words[] = {"equal_less", "greater", "equal_greater", "equal", "not_equal"};
    static const int values[] = {1, 2, 3, 4, 5};
    return find_word(word, words, values, 5, 0);
}

void kxBatcherData::load_xml(const kxXmlNode& node) {
    // a missing child is an invalid handle, which reads as an element without attributes
    name = node.get_string("name");
    const kxXmlNode types = node.get_child("types");
    // vertex_type is read here, before init_count is bounded at the end, because that bound
    // depends on it.
    vertex_type = get_vertex_type_from_word(types.get_string("base"));
    primitive = get_primitive_from_word(types.get_string("pixel"));
    const kxXmlNode stats = node.get_child("stats");
    render_layer = stats.get_int("render_layer");
    init_count = stats.get_int("init_count");
    const kxXmlNode pack = node.get_child("pack");
    program = pack.get_string("program");
    blend_mode = get_blend_mode_from_word(pack.get_string("alpha"));
    depth_test = pack.get_bool("depth");
    cull_face = pack.get_bool("cull_face");
    // An absent color_mask means true. A present one is read as written.
    color_mask = pack.has_attribute("color_mask") ? pack.get_bool("color_mask") : true;
    depth_mode = get_depth_mode_from_word(pack.get_string("depth_mode"));
    // Bounded last, once vertex_type is known.
    init_count = bound_count(init_count, get_max_init_count(vertex_type), "kxBatcherData", "init_count", "batcher", name);
}

void kxBatcherData::serialize(kxBinaryFile& file) {
    file.serialize_string(name);
    // vertex_type comes in the same call as init_count, so the bound below uses the value just
    // read.
    file.serialize_fields(vertex_type, primitive, render_layer, init_count);
    // bounded as soon as it is read (its bound is the vertex type's, read with it): a file cut
    // in the fields behind it leaves it bounded all the same
    if (file.is_reading())
        init_count = bound_count(init_count, get_max_init_count(vertex_type), "kxBatcherData", "init_count", "batcher", name);
    file.serialize_fields(depth_test, cull_face, color_mask);
    file.serialize_string(program);
    file.serialize_fields(blend_mode, depth_mode);
}

void kxSimpleModelData::load_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    const kxXmlNode stats = node.get_child("stats");
    max_count = stats.get_int("max_count");
    primitive = kxBatcherData::get_primitive_from_word(stats.get_string("pixel"));
    const kxXmlNode pack = node.get_child("pack");
    static const char* const words[] = {"none", "sub", "add", "premul", "mul"};
    static const int values[] = {0, 5, 3, 2, 6};
    // The model's alpha words give the same codes as the batcher table, and any other word gives
    // 1.
    blend_mode = find_word(pack.get_string("alpha"), words, values, 5, 1);
    program = pack.get_string("program");
    // primitives to vertices; the product is kept within int range
    static const int per_primitive[] = {1, 4, 3, 2};
    const long long vertices = static_cast<long long>(max_count) * per_primitive[primitive];
    // Clamped to ±0x7fffffff so the cast to int keeps the sign; bound_count then brings it within
    // 0..get_max_vertex_count.
    max_count = vertices > 0x7fffffff ? 0x7fffffff : (vertices < -0x7fffffff ? -0x7fffffff : static_cast<int>(vertices));
    max_count = bound_count(max_count, get_max_vertex_count(), "kxSimpleModelData", "max_count", "model", name);
}

void kxSimpleModelData::serialize(kxBinaryFile& file) {
    file.serialize_string(name);
    file.serialize_fields(primitive, blend_mode);
    file.serialize_string(program);
    // The value stored is already in vertices, so reading it back does not multiply again.
    file.serialize_int(max_count);
    // A count read from the file is bounded again, as load_xml bounds it.
    if (file.is_reading())
        max_count = bound_count(max_count, get_max_vertex_count(), "kxSimpleModelData", "max_count", "model", name);
}
