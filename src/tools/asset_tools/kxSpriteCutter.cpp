/*
 * Reads a cutter setup from XML and cuts one model's sprites out of a sheet image into separate
 * PNG files. load_config fills up to 16 models, each with a sprite size and rectangles placed at
 * sprite size times a grid cell plus an offset. cut_model then picks the model with model_id,
 * checks its limits and the configured paths, loads the sheet and hands it to the model's cut,
 * which copies each rectangle into one reused output image and stages it. Staged files are
 * committed together only when every step succeeded. The serialize methods write the same fields
 * in a fixed order.
 */
#include "tools/asset_tools/kxSpriteCutter.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/kxEngine.h"
#include "engine/kxImage.h"
#include "engine/kxImageSDL.h"
#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxPairBox.h"
#include "foundation/kxXmlNode.h"
#include "tools/asset_tools/kxAssetFiles.h"

namespace {

// size * cell + offset, in 64 bits and kept within a range no image reaches from either side
int place(int size, int cell, int offset) {
    // E.g. size 32, cell 3, offset 5 gives 101; the clamp keeps any product within an int, so a
    // huge position still reaches cut as one past the sheet edge.
    const long long v = static_cast<long long>(size) * cell + offset;
    const long long limit = 1LL << 30;
    return static_cast<int>(v < -limit ? -limit : (v > limit ? limit : v));
}

// A number the cutter cannot take stops the run before anything is cut.
const char* const cutter_refusal = "nothing cut";

}  // namespace

bool kxSpriteCutterRect::load_xml(const kxPair& sprite_size, const kxXmlNode& node, const kxDataRange& numbers) {
    int cell[2] = {0, 0}, offset[2] = {0, 0};
    const char* const cells[2] = {"gx", "gy"};
    const char* const offsets[2] = {"x", "y"};
    for (int i = 0; i < 2; ++i) {
        // Read in the order gx, x, gy, y; the first number refused ends the load.
        if (!numbers.read_int(node, cells[i], cell[i], INT_MIN, INT_MAX, 0)) return false;
        if (!numbers.read_int(node, offsets[i], offset[i], INT_MIN, INT_MAX, 0)) return false;
    }
    position.x = place(sprite_size.x, cell[0], offset[0]);
    position.y = place(sprite_size.y, cell[1], offset[1]);
    // Taken unchecked here; cut checks the path it forms.
    name = node.get_string("name");
    return true;
}

void kxSpriteCutterRect::serialize(kxBinaryFile& file) {
    // The order x, y, name is the record layout.
    file.serialize_fields(position.x, position.y);
    file.serialize_string(name);
}

bool kxSpriteCutterModel::load_xml(const kxXmlNode& node, const kxDataRange& numbers) {
    // Cleared so a reload does not append to earlier rectangles.
    rects.clear();
    name = node.get_string("name");
    // ids are looked up, so one below 0 would never be found; sizes are checked by check_limits
    if (!numbers.read_int(node, "id", id, 0, INT_MAX, 0)) return false;
    const kxXmlNode size = node.get_child("sprite_size");
    const kxDataRange sides = numbers.part("sprite_size");
    if (!sides.read_int(size, "x", sprite_size.x, INT_MIN, INT_MAX, 0) ||
        !sides.read_int(size, "y", sprite_size.y, INT_MIN, INT_MAX, 0))
        return false;
    int n = 0;
    // Up to max_rects + 1 are read, so check_limits can see that the limit was passed.
    for (kxXmlNode r = node.get_child("rectangle"); r.is_valid() && rects.get_count() <= max_rects;
         r = r.get_next("rectangle")) {
        const std::string place_name = "rectangle #" + std::to_string(++n);
        // Rectangles are numbered from 1 in messages; one that fails to load stays in the list,
        // but the false return stops the run.
        if (!rects.alloc()->load_xml(sprite_size, r, numbers.part(place_name.c_str()))) return false;
    }
    return true;
}

bool kxSpriteCutterModel::check_limits() const {
    const long long side = kxImageSDL::get_max_texture_size(), most = kxImageSDL::max_loaded_bytes;
    const long long w = sprite_size.x, h = sprite_size.y;
    // Tested first, so w and h are positive below.
    if (w < 1 || h < 1 || !kxImageSDL::within_load_limits(w, h)) {
        kxDataReport::print("ERROR kxSpriteCutter: sprite size %d x %d of model %d lies outside the limits (1 to %lld "
                            "pixels a side, %lld bytes)\n",
                            sprite_size.x, sprite_size.y, id, side, most);
        return false;
    }
    if (rects.get_count() > max_rects) {
        kxDataReport::print("ERROR kxSpriteCutter: model %d has more than %d rectangles\n", id, max_rects);
        return false;
    }
    // Counted as four bytes a pixel in 64 bits: 1000 sprites of 64 x 64 take 16,384,000 bytes,
    // well under the limit.
    if (4 * w * h * rects.get_count() > max_total_bytes) {
        kxDataReport::print("ERROR kxSpriteCutter: the %d sprites of model %d, %d x %d pixels each, are more than %lld "
                            "bytes together\n",
                            rects.get_count(), id, sprite_size.x, sprite_size.y, max_total_bytes);
        return false;
    }
    return true;
}

bool kxSpriteCutterModel::cut(kxImage& sheet, kxImage& output, const char* folder, const char* prefix,
                              kxAssetOutputs& outputs) const {
    // Created once and reused for every rectangle, which is why a partly outside area must be
    // cleared first.
    output.create(sprite_size.x, sprite_size.y, 4);
    if (!output.is_created()) return false;
    bool ok = true;
    kxString relative, path;
    const unsigned char clear[4] = {0, 0, 0, 0};
    for (int i = 0; i < rects.get_count() && ok; ++i) {
        const kxSpriteCutterRect& r = rects[i];
        // E.g. folder "out/hero/", prefix "hero" and name "_walk0" give "out/hero/hero_walk0.png".
        relative = folder;
        relative += prefix;
        relative += r.name;
        relative += ".png";
        // Separators are made uniform before the root check, so both kinds are judged alike.
        kxAssetFiles::use_slashes(relative);
        // a sprite name may hold separators of its own
        if (!kxAssetFiles::is_inside_root(relative.get_chars())) {
            kxDataReport::print("ERROR kxSpriteCutter: path leaves the data root: %s\n", relative.get_chars());
            // Files staged by earlier rectangles stay uncommitted, since the caller commits only
            // on success.
            return false;
        }
        // an area reaching past the sheet would keep what the previous sprite left outside it
        const long long x = r.position.x, y = r.position.y;
        // Tested in 64 bits so a clamped position plus the size cannot overflow.
        if (x < 0 || y < 0 || x + sprite_size.x > sheet.get_width() || y + sprite_size.y > sheet.get_height()) {
            kxDataReport::print("ERROR kxSpriteCutter: rectangle %s of model %d, %d x %d at (%d, %d), reaches outside the "
                                "sheet of %d x %d pixels; the part outside is transparent\n",
                                r.name.get_chars(), id, sprite_size.x, sprite_size.y, r.position.x, r.position.y,
                                sheet.get_width(), sheet.get_height());
            output.fill(clear);
        }
        // the copy takes the area's size from the output image
        sheet.copy_rect(output, kxPairBox(r.position, r.position));
        kxFolderControl::get_data_path(path, relative.get_chars());
        // a sprite name may hold folders of its own
        const char* slash = strrchr(path.get_chars(), '/');
        // Makes the folder holding this file, up to the last slash, before the file is staged.
        if (slash) ok = outputs.make_folder(std::string(path.get_chars(), slash).c_str());
        ok = ok && outputs.add_png(output, path.get_chars());
    }
    return ok;
}

void kxSpriteCutterModel::serialize(kxBinaryFile& file) {
    // The base fields come first, then the size, then the rectangles.
    kxIdName::serialize(file);
    file.serialize_fields(sprite_size.x, sprite_size.y);
    // position (8 bytes) and the name's length at least
    file.serialize_list(rects, 12);
}

bool kxSpriteCutter::load_config(const kxXmlNode& root) {
    const kxXmlNode process = root.get_child("process");
    const kxXmlNode list = root.get_child("models");
    if (!process.is_valid()) kxDataReport::print("ERROR kxSpriteCutter: missing element process\n");
    if (!list.is_valid()) kxDataReport::print("ERROR kxSpriteCutter: missing element models\n");
    // Both missing elements are reported before the load fails.
    if (!process.is_valid() || !list.is_valid()) return false;

    base_name = process.get_string("base_name");
    image_path = process.get_string("image_path");
    result_path = process.get_string("result_path");
    // Reset before the loop so a reload starts from the first model.
    model_count = 0;
    const kxDataRange numbers("process", kxDataRange::Mend::refuse, cutter_refusal);
    if (!numbers.read_int(process, "model_id", model_id, 0, INT_MAX, 0)) return false;
    // Models past max_models are ignored without a message.
    for (kxXmlNode m = list.get_child("model"); m.is_valid() && model_count < max_models; m = m.get_next("model")) {
        const std::string place_name = "model #" + std::to_string(model_count + 1);
        const kxDataRange model(place_name, kxDataRange::Mend::refuse, cutter_refusal);
        // The count rises even when this model fails, but the false return stops the run.
        if (!models[model_count++].load_xml(m, model)) return false;
    }
    return true;
}

kxSpriteCutterModel* kxSpriteCutter::find_model(int id) {
    // Linear search; with repeated ids the first loaded model wins.
    for (int i = 0; i < model_count; ++i)
        if (models[i].id == id) return &models[i];
    return nullptr;
}

bool kxSpriteCutter::cut_model() {
    kxSpriteCutterModel* model = find_model(model_id);
    if (!model) {
        kxDataReport::print("ERROR kxSpriteCutter: no model with id %d\n", model_id);
        return false;
    }
    // Limits and all three configured paths are checked before any file is read.
    if (!model->check_limits()) return false;
    const kxString* names[] = {&base_name, &image_path, &result_path};
    for (const kxString* n : names) {
        if (!kxAssetFiles::is_inside_root(n->get_chars())) {
            kxDataReport::print("ERROR kxSpriteCutter: path leaves the data root: %s\n", n->get_chars());
            return false;
        }
    }

    kxString image = image_path, result = result_path;
    kxAssetFiles::use_slashes(image);
    kxAssetFiles::use_slashes(result);

    kxImage* sheet = p_engine ? p_engine->new_image() : nullptr;
    if (!sheet) return false;
    kxString path;
    kxFolderControl::get_data_path(path, image.get_chars());
    sheet->load(path.get_chars());
    if (!sheet->is_created()) {
        sheet->release();
        return false;
    }

    kxString folder = result;
    // result "out" with base "hero" gives folder "out/hero"; the slash added after making it makes
    // cut's paths "out/hero/hero<name>.png".
    if (folder.get_last_char() != '/') folder += "/";
    folder += base_name;
    kxFolderControl::get_data_path(path, folder.get_chars());
    // every sprite or none
    kxAssetOutputs outputs("kxSpriteCutter");
    bool ok = outputs.make_folder(path.get_chars());
    folder += "/";

    kxImage* output = ok ? p_engine->new_image() : nullptr;
    if (output) {
        ok = model->cut(*sheet, *output, folder.get_chars(), base_name.get_chars(), outputs);
        // Both images are released whatever cut returned, before the commit decides.
        output->release();
    } else {
        ok = false;
    }
    sheet->release();
    return ok && outputs.commit();
}

void kxSpriteCutter::serialize(kxBinaryFile& file) {
    // The order base_name, image_path, result_path, model_id, then the models is the record
    // layout.
    file.serialize_string(base_name);
    file.serialize_string(image_path);
    file.serialize_string(result_path);
    file.serialize_int(model_id);
    // id, name length, two sizes and the rectangle count at least
    file.serialize_list(models, model_count, max_models, 20);
}
