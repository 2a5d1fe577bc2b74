// Offline tool: cuts the equally sized sprites of one model out of a sheet image and writes
// each as its own PNG file, named after the model's sprite names. "sprite_cutter.xml" in the
// data root says which sheet, which output folder and which model; nothing in the game starts
// it (kxMainMenuState::run_sprite_cutter and the asset_tool program do).
#pragma once

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxIdName.h"
#include "foundation/kxPair.h"
#include "foundation/kxString.h"

class kxAssetOutputs;
class kxBinaryFile;
class kxDataRange;
class kxImage;
class kxXmlNode;

class kxSpriteCutterRect {
public:
    kxPair position;  // top-left pixel in the sheet
    kxString name;    // end of the file name

    // Position = sprite size times the grid cell ("gx", "gy") plus the offset ("x", "y"), each
    // a whole number of the int range read by numbers (a refusing record); false, with its
    // line, at the first that is not.
    bool load_xml(const kxPair& sprite_size, const kxXmlNode& node, const kxDataRange& numbers);
    void serialize(kxBinaryFile& file);
};

class kxSpriteCutterModel : public kxIdName {
public:
    static const int inline_rects = 256;
    // A model's sprites: at most this many, and this many bytes of R, G, B, A pixels together
    // (eight sheets as large as the image loader takes).
    static const int max_rects = 65536;
    static constexpr long long max_total_bytes = 256LL << 20;

    kxPair sprite_size;
    kxDataListDynamic<kxSpriteCutterRect, inline_rects> rects;

    // Reads at most max_rects + 1 rectangles: one past the limit tells that there were more.
    // Numbers through numbers (a refusing record, the rectangles its parts "rectangle #<n>"):
    // false, with the line of the first one the cutter cannot take.
    bool load_xml(const kxXmlNode& node, const kxDataRange& numbers);
    // True when the sprites are ones the image loader takes (each side 1 to its longest side,
    // at most its bytes) and within max_rects and max_total_bytes; otherwise false and one line.
    bool check_limits() const;
    // Every rectangle copied into the output image (created once at the sprite size) and staged
    // as data root + folder + prefix + name + ".png". An area reaching past the sheet is named
    // in one line and the sprite is transparent outside the sheet. False, at the first failure
    // (which has printed its line), when the output could not be made or a file could not be
    // staged.
    bool cut(kxImage& sheet, kxImage& output, const char* folder, const char* prefix,
             kxAssetOutputs& outputs) const;
    void serialize(kxBinaryFile& file);
};

class kxSpriteCutter {
public:
    static const int max_models = 16;

    kxString base_name;
    kxString image_path;
    kxString result_path;
    int model_id = 0;
    kxSpriteCutterModel models[max_models];
    int model_count = 0;

    // Reads "process" and "models" below the root; models past the 16th are dropped. False,
    // with one line for each missing element, when "process" or "models" is absent, and with
    // one line ("..., nothing cut") at the first number that is not a whole number in range:
    // ids 0 or more, sizes, cells and offsets within an int.
    bool load_config(const kxXmlNode& root);
    // Cuts the model with model_id; true when the sheet was read and every file written,
    // otherwise none is.
    bool cut_model();
    // The first held model with that id, or null.
    kxSpriteCutterModel* find_model(int id);
    void serialize(kxBinaryFile& file);
};
