// Entry functions of the asset tool fuzz targets, shared with the test that replays their
// corpus: "sprite_cutter.xml" through the cutter's loader and its binary form and the sprite
// images of its models, and PLY text through the reader and the triangles of one view.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/kxImageSDL.h"
#include "foundation/kxPairBox.h"
#include "kxFuzzEntries.h"
#include "tools/asset_tools/kxPlyData.h"
#include "tools/asset_tools/kxProjectionModel.h"
#include "tools/asset_tools/kxSpriteCutter.h"

namespace kxfuzz {

inline std::string write_cutter(kxSpriteCutter& cutter) {
    kxBinaryFileMemory file;
    file.open_write("cutter.bin");
    cutter.serialize(file);
    file.close();
    return file.get_written();
}

// Back to a new cutter's state as far as any reader or writer can see, heap blocks freed.
inline void reset(kxSpriteCutter& c) {
    c.base_name = "";
    c.image_path = "";
    c.result_path = "";
    c.model_id = 0;
    c.model_count = 0;
    for (kxSpriteCutterModel& m : c.models) {
        m.id = 0;
        m.name = "";
        m.sprite_size = kxPair();
        // rectangles past the count are never read before a reader overwrites them whole
        m.rects.release_heap();
        m.rects.clear();
    }
}

// Cutters are large (16 models of 256 inline rectangles): made once and reset for every input,
// so that the fuzzer spends its time in the readers.
inline kxSpriteCutter& scratch_cutter(int i) {
    static kxSpriteCutter* cutters[3] = {new kxSpriteCutter(), new kxSpriteCutter(), new kxSpriteCutter()};
    reset(*cutters[i]);
    return *cutters[i];
}

// What cut_model builds for a model its limits let through: the output image at the sprite size
// (here at most 64 a side) and every rectangle's area copied into it from a sheet (the first 64).
// A size the limits refuse makes no image, and neither does one past what create takes (1 GiB).
inline void build_cut(const kxSpriteCutterModel& m) {
    static kxImageSDL* sheet = [] {
        kxImageSDL* image = new kxImageSDL();
        image->create(48, 40, 4);
        return image;
    }();
    static kxImageSDL* output = new kxImageSDL();
    const int w = m.sprite_size.x, h = m.sprite_size.y;
    if (!m.check_limits()) {
        if (static_cast<double>(w) * h * 4 > static_cast<double>(1 << 30)) {
            output->create(w, h, 4);
            check(!output->is_created(), "image past 1 GiB");
        }
        return;
    }
    output->create(w < 64 ? w : 64, h < 64 ? h : 64, 4);
    check(output->is_created(), "sprite image");
    for (int i = 0; i < m.rects.get_count() && i < 64; ++i)
        sheet->copy_rect(*output, kxPairBox(m.rects[i].position, m.rects[i].position));
    output->free();
}

// The bytes as a configuration document, then as the cutter's binary form; whatever was read
// writes and reads back unchanged, and each model builds its sprites.
inline int sprite_cutter_entry(const uint8_t* data, size_t size) {
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    kxSpriteCutter* cutter = &scratch_cutter(0);
    {
        kxXmlDocument doc;
        if (parse(doc, reinterpret_cast<const char*>(data), size)) cutter->load_config(doc.get_root());
    }
    check(cutter->model_count >= 0 && cutter->model_count <= kxSpriteCutter::max_models, "model count");

    kxSpriteCutter* binary = &scratch_cutter(1);
    kxBinaryFileMemory file;
    file.set_source(data, size);
    file.open_read("cutter.bin");
    binary->serialize(file);
    check(file.get_position() <= size, "read past the end");
    file.close();
    check(binary->model_count >= 0 && binary->model_count <= kxSpriteCutter::max_models, "binary model count");

    for (kxSpriteCutter* c : {cutter, binary}) {
        const std::string bytes = write_cutter(*c);
        kxSpriteCutter* again = &scratch_cutter(2);
        kxBinaryFileMemory back;
        back.set_source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        back.open_read("again.bin");
        again->serialize(back);
        check(back.is_reading() && !back.has_error() && back.get_bytes_left() == 0, "cutter does not read back");
        back.close();
        check(write_cutter(*again) == bytes, "cutter changed on its way through a file");
        for (int i = 0; i < c->model_count; ++i) build_cut(c->models[i]);
    }
    return 0;
}

// The bytes as PLY text; every face index the reader keeps lies inside the vertices, and one
// view's triangles build from them.
inline int ply_entry(const uint8_t* data, size_t size) {
    std::unique_ptr<kxProjectionModel> model(new kxProjectionModel());
    kxPlyData& mesh = model->get_mesh();
    mesh.read_text(reinterpret_cast<const char*>(data), size, "fuzz.ply");
    int cursor = 0;
    while (const kxPlyFace* f = mesh.next_face(cursor)) {
        check(f->count == 0 || f->count == 3 || f->count == 4, "face count");
        for (int i = 0; i < f->count; ++i)
            check(f->indices[i] >= 0 && f->indices[i] < mesh.get_vertex_count(), "face index");
    }
    model->update_bounds();
    model->set_scale(1.0f, 0.5f);
    model->set_angle(0.7f);
    model->build_triangles();
    check(model->get_triangles().get_count() <= mesh.get_triangle_count(), "triangle count");
    model->set_zero(32.0f, 32.0f);
    model->project();
    return 0;
}

}  // namespace kxfuzz
