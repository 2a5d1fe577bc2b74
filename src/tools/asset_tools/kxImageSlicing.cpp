/*
 * Cuts artwork sheets into separate images. A 4-connected flood fill over pixels that differ from
 * a background colour gives the box of one figure. build_pair_boxes scans a sheet row by row,
 * takes such a box for each figure not yet met, and copies each large enough figure onto its own
 * canvas. slice_tiles cuts a sheet into a grid of fixed-size tiles, drops earlier duplicates and
 * writes the rest. Both take images from the engine's pool, release them, and succeed only when
 * kxAssetOutputs commits every added file.
 */
#include "tools/asset_tools/kxImageSlicing.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/kxEngine.h"
#include "engine/kxImage.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxString.h"
#include "tools/asset_tools/kxAssetFiles.h"

// ---- tiles ----

bool kxPixelTile::equals(const kxPixelTile& other) const {
    // Tiles of different pixel counts are never equal; two empty tiles are, since the loop then
    // has nothing to compare.
    const size_t n = pixels.get_count();
    if (n != other.pixels.get_count()) return false;
    for (size_t i = 0; i < n; ++i)
        if (pixels[i] != other.pixels[i]) return false;
    return true;
}

// Counts exactly equal 32-bit pixels: with 64 pixels of which 48 match, the share is 0.75, so a
// threshold of 0.75 passes and 0.8 fails.
bool kxPixelTile::is_similar(const kxPixelTile& other, float threshold) const {
    const size_t n = pixels.get_count();
    if (n != other.pixels.get_count()) return false;
    if (n == 0) return true;
    size_t same = 0;
    for (size_t i = 0; i < n; ++i) same += pixels[i] == other.pixels[i];
    return static_cast<float>(same) / static_cast<float>(n) >= threshold;
}

// Tiles of different size are left untouched; otherwise every position where both hold the same
// value is zeroed, leaving only this tile's own pixels.
void kxPixelTile::erase_common(const kxPixelTile& other) {
    const size_t n = pixels.get_count();
    if (n != other.pixels.get_count()) return;
    for (size_t i = 0; i < n; ++i)
        if (pixels[i] == other.pixels[i]) pixels[i] = 0;
}

// ---- region bounds ----

namespace {

// Flood fill with a visited bitmap: a point is marked when pushed, so it is neither pushed
// twice nor visited twice, and the box is the one of every visited point.
template <class Differs>
kxPairBox fill_bounds(int w, int h, kxPair start, Differs differs) {
    // The box starts as the start point alone, so the start is in the result even when it matches
    // the background, and that single-point box is what an empty image or an outside start
    // returns.
    kxPairBox box(start, start);
    if (w <= 0 || h <= 0 || start.x < 0 || start.y < 0 || start.x >= w || start.y >= h) return box;
    // One byte per pixel of the whole image, sized in size_t so the product of large dimensions
    // does not overflow int.
    std::vector<uint8_t> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    std::vector<kxPair> stack;
    stack.reserve(512);
    stack.push_back(start);
    seen[static_cast<size_t>(start.y) * w + start.x] = 1;
    // Up, left, right and down only, so figures touching at a corner stay separate.
    static const int dx[4] = {0, -1, 1, 0};
    static const int dy[4] = {-1, 0, 0, 1};
    while (!stack.empty()) {
        const kxPair p = stack.back();
        stack.pop_back();
        box.include_point(p);
        for (int k = 0; k < 4; ++k) {
            const int nx = p.x + dx[k], ny = p.y + dy[k];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            uint8_t& s = seen[static_cast<size_t>(ny) * w + nx];
            // Queued points and background points are skipped; a background neighbour is never
            // marked, so it may be tested again from another side.
            if (s || !differs(nx, ny)) continue;
            s = 1;
            stack.push_back(kxPair(nx, ny));
        }
    }
    return box;
}

}  // namespace

kxPairBox get_region_bounds(const unsigned char* background, const unsigned char* pixels, kxPair size,
                            int bytes_per_pixel, kxPair start) {
    // A null buffer or a pixel width outside 1 .. 4 gives the start box without reading anything.
    if (!pixels || bytes_per_pixel < 1 || bytes_per_pixel > 4) return kxPairBox(start, start);
    // A negative width gives a pitch of 0, and fill_bounds then refuses the size before any read.
    const size_t pitch = static_cast<size_t>(size.x > 0 ? size.x : 0) * bytes_per_pixel;
    if (bytes_per_pixel == 4) {
        return fill_bounds(size.x, size.y, start, [&](int x, int y) {
            return memcmp(pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4, background, 4) != 0;
        });
    }
    return fill_bounds(size.x, size.y, start, [&](int x, int y) {
        // Narrower pixels are copied over 255s: a 3-byte pixel (10, 20, 30) compares as (10, 20,
        // 30, 255), so such pixels match only a background whose fourth byte is 255.
        unsigned char value[4] = {255, 255, 255, 255};
        memcpy(value, pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytes_per_pixel,
               bytes_per_pixel);
        return memcmp(value, background, 4) != 0;
    });
}

kxPairBox get_region_bounds(const unsigned char* background, const kxImage& image, kxPair start) {
    return fill_bounds(image.get_width(), image.get_height(), start, [&](int x, int y) {
        unsigned char value[4];
        image.get_pixel(value, x, y);
        return memcmp(value, background, 4) != 0;
    });
}

// ---- figures on canvases ----

namespace {

// The file name without its extension; refused (one line) when nothing would remain.
bool get_base_name(const char* tool, const char* file, std::string& base) {
    // The last four characters are dropped unchecked: "hero.png" gives "hero", and a name of four
    // characters or fewer is refused.
    const size_t n = strlen(file);
    if (n <= 4) {
        kxDataReport::print("ERROR %s: file name too short for a base name: %s\n", tool, file);
        return false;
    }
    base.assign(file, n - 4);
    return true;
}

bool differs_at(const kxImage& image, const unsigned char* background, int x, int y) {
    unsigned char value[4];
    image.get_pixel(value, x, y);
    return memcmp(value, background, 4) != 0;
}

// A pool image loaded from path, or null (the engine has printed why).
kxImage* load_sheet(const char* path) {
    // Without an engine there is no pool, and the caller fails as on a failed load.
    kxImage* sheet = p_engine ? p_engine->new_image() : nullptr;
    if (!sheet) return nullptr;
    sheet->load(path);
    if (!sheet->is_created()) {
        // A failed load still hands the image back to the pool before returning null.
        sheet->release();
        return nullptr;
    }
    return sheet;
}

}  // namespace

bool build_pair_boxes(const char* folder, const char* file, const unsigned char* background, kxPair canvas,
                      kxPair minimum) {
    std::string base;
    if (!get_base_name("build_pair_boxes", file, base)) return false;
    if (canvas.x <= 0 || canvas.y <= 0) {
        kxDataReport::print("ERROR build_pair_boxes: canvas size %d x %d\n", canvas.x, canvas.y);
        return false;
    }
    // Folder and file are joined as given, with no separator added between them.
    const std::string sheet_path = std::string(folder) + file;
    kxImage* sheet = load_sheet(sheet_path.c_str());
    if (!sheet) return false;
    const int w = sheet->get_width(), h = sheet->get_height();

    // figures whose box reaches the current row; their pixels start nothing new
    static const int max_active = 128;
    std::vector<kxPairBox> boxes;
    boxes.reserve(1024);
    // At most max_active boxes are tracked; a figure found while the list is full is still
    // recorded in boxes but is not consulted when later pixels are tested.
    kxPairBox active[max_active];
    int active_count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!differs_at(*sheet, background, x, y)) continue;
            const kxPair p(x, y);
            bool known = false;
            // A differing pixel inside any active box counts as part of a figure already found, so
            // the flood fill runs once per figure rather than once per pixel.
            for (int i = 0; i < active_count && !known; ++i) known = active[i].contains(p);
            if (known) continue;
            const kxPairBox box = get_region_bounds(background, *sheet, p);
            boxes.push_back(box);
            if (active_count < max_active) active[active_count++] = box;
        }
        // After each row, boxes ending on it are dropped, since no later row falls inside them;
        // boxes reaching lower stay.
        int kept = 0;
        for (int i = 0; i < active_count; ++i)
            if (active[i].bottom_right.y > y) active[kept++] = active[i];
        active_count = kept;
    }

    size_t large = 0;
    for (const kxPairBox& box : boxes) large += box.get_size().x >= minimum.x && box.get_size().y >= minimum.y;
    if (large == 0) {
        // nothing made of what was asked for: a failed run, as one that could not write
        printf("build_pair_boxes: no figure of %s is at least %d x %d pixels; nothing written\n",
               kxDataReport::shown(sheet_path.c_str()).c_str(), minimum.x, minimum.y);
        sheet->release();
        return false;
    }

    // The loop runs only while ok holds, so the first failed folder, image or write stops it.
    const std::string out_folder = std::string(folder) + "Diffuse/";
    kxAssetOutputs outputs("build_pair_boxes");
    bool ok = outputs.make_folder(out_folder.c_str());
    int n = 0;
    unsigned char value[4];
    for (size_t b = 0; b < boxes.size() && ok; ++b) {
        const kxPairBox& box = boxes[b];
        const kxPair size = box.get_size();
        // Figures below the minimum take no number, so files are numbered 0, 1, 2 over written
        // figures only.
        if (size.x < minimum.x || size.y < minimum.y) continue;
        kxImage* image = p_engine->new_image();
        if (!image) {
            ok = false;
            break;
        }
        image->create(canvas.x, canvas.y, 4);
        if (!image->is_created()) {
            image->release();
            ok = false;
            break;
        }
        // the foot: the mean x of the figure's pixels on its bottom row (the first 256)
        long long sum = 0;
        int count = 0;
        for (int x = box.top_left.x; x <= box.bottom_right.x && count < 256; ++x) {
            if (!differs_at(*sheet, background, x, box.bottom_right.y)) continue;
            sum += x;
            ++count;
        }
        // Integer mean: differing bottom-row pixels at x 12, 14 and 16 give 14; with none counted
        // the box's left edge is used.
        const long long mean = count ? sum / count : box.top_left.x;
        // With a 64-wide canvas and mean 14, ox is 32 - 1 - 14 = 17, so column 14 of the sheet
        // lands on column 31.
        const long long ox = canvas.x / 2 - 1 - mean;
        // The box's top row maps to canvas.y - size.y; long long keeps these sums clear of int
        // overflow.
        const long long oy = static_cast<long long>(canvas.y) - size.y - box.top_left.y;
        for (int y = box.top_left.y; y <= box.bottom_right.y; ++y) {
            const long long ty = y + oy;
            // Figures larger than the canvas are clipped row by row and column by column rather
            // than refused.
            if (ty < 0 || ty >= canvas.y) continue;
            for (int x = box.top_left.x; x <= box.bottom_right.x; ++x) {
                const long long tx = x + ox;
                if (tx < 0 || tx >= canvas.x) continue;
                sheet->get_pixel(value, x, y);
                // Only differing pixels are copied, so the rest of the canvas keeps what create
                // gave it.
                if (memcmp(value, background, 4) == 0) continue;
                image->set_pixel(value, static_cast<int>(tx), static_cast<int>(ty));
            }
        }
        const std::string path = out_folder + base + "_" + std::to_string(n) + ".png";
        ok = outputs.add_png(*image, path.c_str());
        image->release();
        ++n;
    }
    // Reached after the figure loop, including its failure breaks, so the sheet always goes back
    // to the pool.
    sheet->release();
    return ok && outputs.commit();
}

// ---- tiles ----

bool slice_tiles(const char* folder, const char* file, kxPair tile_size) {
    std::string base;
    if (!get_base_name("slice_tiles", file, base)) return false;
    if (tile_size.x <= 0 || tile_size.y <= 0) {
        kxDataReport::print("ERROR slice_tiles: tile size %d x %d\n", tile_size.x, tile_size.y);
        return false;
    }
    // With a folder service the sheet path comes from it; otherwise folder and file are joined
    // with one "/".
    kxString sheet_path;
    if (p_folder_control)
        p_folder_control->get_path(sheet_path, folder, file);
    else
        sheet_path = (std::string(folder) + "/" + file).c_str();
    kxImage* sheet = load_sheet(sheet_path.get_chars());
    if (!sheet) return false;

    // Integer division drops partial tiles at the right and bottom: a 100 x 70 sheet with 32 x 32
    // tiles gives 3 columns and 2 rows.
    const int columns = sheet->get_width() / tile_size.x;
    const int rows = sheet->get_height() / tile_size.y;
    if (columns == 0 || rows == 0) {
        kxDataReport::print("ERROR slice_tiles: tile %d x %d larger than the sheet %d x %d: %s\n", tile_size.x,
                            tile_size.y, sheet->get_width(), sheet->get_height(), sheet_path.get_chars());
        sheet->release();
        return false;
    }
    // every tile is compared with every later one
    static const long long max_tiles = 65536;
    // The product is taken in long long so a huge grid cannot overflow before the check.
    if (static_cast<long long>(columns) * rows > max_tiles) {
        kxDataReport::print("ERROR slice_tiles: %d x %d tiles, more than %lld\n", columns, rows, max_tiles);
        sheet->release();
        return false;
    }
    kxArray2d<kxPixelTile> tiles;
    tiles.create(columns, rows);
    unsigned char value[4];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            kxPixelTile& tile = tiles.get(c, r);
            // Every tile starts kept; only the duplicate pass below clears keep.
            tile.keep = 1;
            tile.pixels.create(tile_size.x, tile_size.y);
            for (int y = 0; y < tile_size.y; ++y) {
                for (int x = 0; x < tile_size.x; ++x) {
                    sheet->get_pixel(value, c * tile_size.x + x, r * tile_size.y + y);
                    // The four bytes fill the uint32_t in memory order, so two values are equal
                    // only when all four channels are.
                    memcpy(&tile.pixels.get(x, y), value, 4);
                }
            }
        }
    }
    sheet->release();

    // of identical tiles only the last in row-major order stays
    const size_t count = tiles.get_count();
    // A tile is dropped as soon as any later tile equals it: with tiles A B A in row-major order,
    // the first A goes and B and the second A are written.
    for (size_t i = 0; i < count; ++i) {
        for (size_t j = i + 1; j < count; ++j) {
            if (tiles[i].equals(tiles[j])) {
                tiles[i].keep = 0;
                break;
            }
        }
    }

    // a folder given without its separator gets one: "Sheets" writes to Sheets/<base>/
    std::string out_folder = folder;
    // An empty folder gets no separator, so output then goes to base/ under the working folder.
    if (!out_folder.empty() && out_folder.back() != '/' && out_folder.back() != '\\') out_folder += "/";
    out_folder += base + "/";
    kxAssetOutputs outputs("slice_tiles");
    bool ok = outputs.make_folder(out_folder.c_str());
    int n = 0;
    // n counts written tiles only, so the kept tiles are numbered without gaps, and the loop ends
    // at the first failure.
    for (size_t i = 0; i < count && ok; ++i) {
        const kxPixelTile& tile = tiles[i];
        if (!tile.keep) continue;
        kxImage* image = p_engine->new_image();
        if (!image) {
            ok = false;
            break;
        }
        image->create(tile_size.x, tile_size.y, 4);
        if (!image->is_created()) {
            image->release();
            ok = false;
            break;
        }
        for (int y = 0; y < tile_size.y; ++y) {
            for (int x = 0; x < tile_size.x; ++x) {
                memcpy(value, &tile.pixels.get(x, y), 4);
                image->set_pixel(value, x, y);
            }
        }
        const std::string path = out_folder + base + "_" + std::to_string(n) + ".png";
        ok = outputs.add_png(*image, path.c_str());
        image->release();
        ++n;
    }
    tiles.clear();
    return ok && outputs.commit();
}
