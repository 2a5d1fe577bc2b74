/*
 * Loads a PLY mesh and bakes it into five RGBA maps by software rasterisation, staging them as PNG
 * files with a text file of the scaled bounds through kxAssetOutputs, which writes them only on
 * commit. load reads the mesh and sets bounds and eye through update_bounds, and must come first.
 * A bake then runs a fixed order: set angle and scales, build_triangles (rotate, cull, shade),
 * place_view or place_turn (map size and zero), project (screen corners), then bake_into
 * (rasterise and stage). These steps share the triangles, scales, zero, width, height and
 * depth_buffer members. get_largest_scale repeats the placing step at trial scales to find the
 * largest map that fits.
 */
#include "tools/asset_tools/kxProjectionModel.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/kxEngine.h"
#include "engine/kxImage.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxGeometry.h"
#include "tools/asset_tools/kxAssetFiles.h"

namespace {

// Works on a copy, so the caller's vector keeps its length.
kxVector3 unit(const kxVector3& v) {
    kxVector3 u = v;
    u.normalize();
    return u;
}

// With a folder control the join is left to it; otherwise folder and second are joined with one
// slash, so "models" and "a.png" give "models/a.png" and "models/" is not doubled.
void path_of(kxString& out, const char* folder, const char* second) {
    if (p_folder_control) {
        p_folder_control->get_path(out, folder, second, "");
        return;
    }
    out = folder;
    if (out.get_last_char() != '/' && out.get_last_char() != '\\') out += "/";
    out += second;
}

}  // namespace

bool kxProjectionModel::load(const char* folder, const char* model_name, const char* texture) {
    // An empty second part yields the folder itself; in the fallback join it ends with a slash, so
    // the model name can be appended directly below.
    path_of(folder_path, folder, "");
    name = model_name;
    has_texture = texture != nullptr;
    if (has_texture) path_of(texture_path, folder, texture);
    kxString path = folder_path;
    path += name;
    path += ".ply";
    // Cleared first so a failed read cannot leave an earlier model's vertices behind.
    mesh.clear();
    const kxPlyData::ReadResult read = mesh.read(path.get_chars());
    // Bounds are taken before the read result is checked, so they match whatever the reader left
    // in the mesh, even on failure.
    update_bounds();
    if (read == kxPlyData::read_unopened) {
        kxDataReport::print("ERROR kxProjectionModel: can't read %s\n", path.get_chars());
        return false;
    }
    // the reader has named the fault; a partial model is not baked
    if (read != kxPlyData::read_ok) return false;
    if (mesh.get_vertex_count() == 0) {
        kxDataReport::print("ERROR kxProjectionModel: no vertices in %s\n", path.get_chars());
        return false;
    }
    // the texture is read again by every bake; here it is only checked before anything is written
    if (has_texture && p_engine) {
        kxImage* image = p_engine->new_image();
        if (!image) return false;
        image->load(texture_path.get_chars());
        const bool loaded = image->is_created();
        // Released on both outcomes, before the result is acted on.
        image->release();
        if (!loaded) return false;  // the engine has named the file
    }
    return true;
}

void kxProjectionModel::update_bounds() {
    // A fixed direction of about (0, -0.707, 0.707), used only for culling in add_triangle.
    view_direction = unit(kxVector3(0.0f, -1.0f, 1.0f));
    model_min = mesh.get_min();
    model_max = mesh.get_max();
    const float dy = model_max.y - model_min.y;
    const float dz = model_max.z - model_min.z;
    // e is the larger of the y and z extents; for y 0..4 and z 0..10, e = 10 and the eye is at
    // (centre x, 20, -20). bake_into measures depth as squared distance to this point.
    const float e = dy > dz ? dy : dz;
    eye = kxVector3((model_min.x + model_max.x) / 2.0f, 2.0f * e, -2.0f * e);
}

// Only y is stretched by ratio; x and z share the plain scale.
void kxProjectionModel::set_scale(float scale, float ratio) {
    scale_x = scale;
    scale_y = scale * ratio;
    scale_z = scale;
}

// Turns the point about the z axis by angle radians, leaving z alone; at angle pi/2, (1, 0, z)
// becomes about (0, 1, z).
kxVector3 kxProjectionModel::rotate_point(const kxVector3& p) const {
    const float s = sinf(angle), c = cosf(angle);
    return kxVector3(p.x * c - p.y * s, p.x * s + p.y * c, p.z);
}

void kxProjectionModel::add_triangle(const kxPlyVertex& a, const kxPlyVertex& b, const kxPlyVertex& c) {
    const kxVector3 p[3] = {rotate_point(a.position), rotate_point(b.position), rotate_point(c.position)};
    kxVector3 sheared[3];
    // The shear x - y matches the x term of project, so culling sees the triangle as it lands on
    // screen; the stored positions stay unsheared.
    for (int i = 0; i < 3; ++i) sheared[i] = kxVector3(p[i].x - p[i].y, p[i].y, p[i].z);
    // Kept only when the sheared normal points against view_direction; a NaN dot product also
    // fails the test and drops the triangle.
    if (!(view_direction.get_dot(get_triangle_normal(sheared[0], sheared[1], sheared[2])) < 0.0f)) return;

    // Capacity is fixed by build_triangles; once it is reached, every further triangle is reported
    // and dropped.
    if (triangles.get_count() >= triangles.get_capacity()) {
        kxDataReport::print("ERROR kxDataVector: No room when calling alloc for %s\n",
                            "N17kxProjectionModel15kxModelTriangleE");
        return;
    }
    kxModelTriangle& t = *triangles.alloc();
    // Reset to defaults whatever alloc hands back, so no field carries earlier values.
    t = kxModelTriangle();
    const kxPlyVertex* v[3] = {&a, &b, &c};
    // Rotation keeps z, so the model's z bounds still hold; depth runs from 0 at the top to 1 at
    // the bottom, e.g. z 2.5 in 0..10 gives 0.75.
    const float range = model_max.z - model_min.z;
    for (int i = 0; i < 3; ++i) {
        t.positions[i] = p[i];
        t.normals[i] = v[i]->normal;
        t.texture[i] = v[i]->texture;
        // a flat model is all "lowest"
        t.depths[i] = range > 0.0f ? 1.0f - (p[i].z - model_min.z) / range : 1.0f;
    }
    static const kxVector3 light = unit(kxVector3(1.0f, -2.0f, 1.0f));
    // Lambert term from the unsheared normal against a fixed light, computed once for the
    // triangle.
    float l = get_triangle_normal(p[0], p[1], p[2]).get_dot(-light);
    // Faces turned from the light get a quarter of the magnitude instead of going black, e.g. -0.8
    // becomes 0.2.
    if (l < 0.0f) l *= -0.25f;
    t.shade.set_floats(l, l, l, 1.0f);
    // The whole triangle takes the first vertex's colour as its specular value.
    t.specular = a.color;
}

void kxProjectionModel::build_triangles() {
    // Recreated at the mesh's triangle count on every call, so each rebuild starts from an empty
    // vector.
    triangles.create(mesh.get_triangle_count());
    const int vn = mesh.get_vertex_count();
    int cursor = 0;
    while (const kxPlyFace* f = mesh.next_face(cursor)) {
        // Only triangles and quads are taken; other faces, and any face with an index outside the
        // vertex range, are skipped.
        if (f->count != 3 && f->count != 4) continue;
        bool inside = true;
        for (int i = 0; i < f->count; ++i) inside = inside && f->indices[i] >= 0 && f->indices[i] < vn;
        if (!inside) continue;
        const kxPlyVertex& v0 = mesh.get_vertex(f->indices[0]);
        add_triangle(v0, mesh.get_vertex(f->indices[1]), mesh.get_vertex(f->indices[2]));
        // A quad is split as a fan around its first vertex: (0, 1, 2) and (0, 2, 3).
        if (f->count == 4) add_triangle(v0, mesh.get_vertex(f->indices[2]), mesh.get_vertex(f->indices[3]));
    }
}

void kxProjectionModel::project() {
    for (kxModelTriangle& t : triangles) {
        for (int i = 0; i < 3; ++i) {
            const kxVector3& p = t.positions[i];
            // Oblique mapping: y shifts left and down on screen and z moves down. With scales 2,
            // 2, 2, zero (10, 10) and p (1, 1, 1), the corner lands at (10, 14).
            t.screen[i] = kxVector2(zero.x + scale_x * p.x - scale_y * p.y, zero.y + scale_y * p.y + scale_z * p.z);
        }
    }
}

bool kxProjectionModel::check_size() const {
    if (width >= 1 && height >= 1 && width <= max_size && height <= max_size) return true;
    kxDataReport::print("ERROR kxProjectionModel: map size %d x %d outside 1 .. %d\n", width, height, max_size);
    return false;
}

namespace {

// Cells added to one side while the scaled bound still lies beyond it; stops past the size
// limit, so that any bound ends the loop.
int grow_cells(float low, float high, int cell, int& zero_shift) {
    // Integer halving: a cell of 5 gives h = 2. For cell 10 and low -23, left counts 2 cells (-23,
    // then -13, both below -5), so zero_shift is 20; a high of 7 adds 1 cell, giving (1 + 2 + 1) *
    // 10 = 40.
    const float h = static_cast<float>(cell / 2);
    const float a = static_cast<float>(cell);
    // The cap stops the loops even for infinite bounds; a side that reaches it is beyond max_size
    // and check_size refuses it.
    const int limit = kxProjectionModel::max_size / cell + 1;
    int left = 0, right = 0;
    while (left <= limit && low + static_cast<float>(left) * a < -h) ++left;
    while (right <= limit && high - static_cast<float>(right) * a > h) ++right;
    zero_shift = left * cell;
    return (1 + left + right) * cell;
}

}  // namespace

void kxProjectionModel::place_view(int cell) {
    int shift = 0;
    width = grow_cells(scale_x * model_min.x, scale_x * model_max.x, cell, shift);
    // Puts the origin at the centre of the middle cell after the cells added on the low side, e.g.
    // 5 + 20 = 25.
    zero.x = static_cast<float>(cell / 2 + shift);
    // The vertical range comes from the kept triangles at the present angle, so build_triangles
    // must have run; with none, the bounds stay at the FLT_MAX start and the height is one cell.
    float low = FLT_MAX, high = -FLT_MAX;
    for (const kxModelTriangle& t : triangles) {
        for (const kxVector3& p : t.positions) {
            const float v = scale_y * p.y + scale_z * p.z;
            if (v < low) low = v;
            if (v > high) high = v;
        }
    }
    height = grow_cells(low, high, cell, shift);
    zero.y = static_cast<float>(cell / 2 + shift);
}

void kxProjectionModel::place_turn() {
    // Only the x bounds are used: for a reach of 100 the half side is 150, giving 300 x 300 maps
    // with zero at (150, 150).
    const float reach = fmaxf(fabsf(scale_x * model_max.x), fabsf(scale_x * model_min.x));
    const float half = ceilf(1.5f * reach);
    const bool fits = half >= 0.5f && half <= static_cast<float>(max_size / 2);
    // A side of 0 marks the refusal; zero is still set so bake_turn can print the size it would
    // have needed.
    width = height = fits ? 2 * static_cast<int>(half) : 0;
    zero = kxVector2(half, half);
}

double kxProjectionModel::get_largest_scale(int cell, float view_angle, float ratio, double most) {
    // A positive cell selects the view layout; triangles are built once because neither culling
    // nor positions depend on the scale.
    const bool view = cell > 0;
    if (view) {
        angle = view_angle;
        build_triangles();
    }
    auto fits = [&](double scale) {
        set_scale(static_cast<float>(scale), ratio);
        if (view) place_view(cell);
        else place_turn();
        return width >= 1 && height >= 1 && width <= max_size && height <= max_size;
    };
    if (fits(most)) return most;
    // the least scale, a cell or two pixels, always fits
    double low = 0.0, high = most;
    // Bisection keeps low at the last scale that fitted and high at the last that did not; 64
    // halvings narrow the gap to most / 2^64.
    for (int i = 0; i < 64; ++i) {
        const double middle = (low + high) / 2.0;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

bool kxProjectionModel::bake_view(int cell, float view_angle, float scale, float ratio) {
    if (mesh.get_vertex_count() == 0) {
        kxDataReport::print("ERROR kxProjectionModel: no vertices in %s\n", name.get_chars());
        return false;
    }
    if (cell < 1 || cell > max_size) {
        kxDataReport::print("ERROR kxProjectionModel: cell size %d\n", cell);
        return false;
    }
    // The order matters: place_view reads the triangles and scales, and project reads the zero it
    // sets.
    angle = view_angle;
    set_scale(scale, ratio);
    build_triangles();
    place_view(cell);

    std::ostringstream line;
    line << "zero pos: (" << zero.x << ", " << zero.y << ")\n";
    // Printed before the size check, so a refused view still shows its zero.
    fputs(line.str().c_str(), stdout);
    if (!check_size()) return false;
    project();
    return bake();
}

bool kxProjectionModel::bake_turn(int count, float scale, float ratio) {
    // A count below 1 bakes nothing and counts as success.
    if (count < 1) return true;
    if (mesh.get_vertex_count() == 0) {
        kxDataReport::print("ERROR kxProjectionModel: no vertices in %s\n", name.get_chars());
        return false;
    }
    set_scale(scale, ratio);
    // Placed once, since the square size depends only on the scaled x bounds and not on the angle.
    place_turn();
    if (width == 0) {
        kxDataReport::print("ERROR kxProjectionModel: map size %.0f x %.0f outside 1 .. %d\n", 2.0f * zero.x, 2.0f * zero.y,
                            max_size);
        return false;
    }
    const kxString base = name;
    // every view or none
    kxAssetOutputs outputs("kxProjectionModel");
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        name = base;
        name.append_int(i);
        // Evenly spaced turns over a full circle; a count of 4 gives 0, pi/2, pi and 3pi/2.
        angle = static_cast<float>(i) * 6.2831855f / static_cast<float>(count);
        build_triangles();
        project();
        // All views stage into one output set; the loop stops at the first failure and nothing is
        // committed then.
        ok = bake_into(outputs);
    }
    name = base;
    return ok && outputs.commit();
}

bool kxProjectionModel::bake() {
    kxAssetOutputs outputs("kxProjectionModel");
    // Commits only when every file was staged.
    return bake_into(outputs) && outputs.commit();
}

bool kxProjectionModel::bake_into(kxAssetOutputs& outputs) {
    if (!check_size() || !p_engine) return false;
    kxImage* maps[5] = {};
    bool ok = true;
    // Each failure path releases all engine images before returning, including any made earlier.
    for (kxImage*& m : maps) {
        m = p_engine->new_image();
        if (!m) {
            p_engine->release_images();
            return false;
        }
    }
    kxImage* texture = nullptr;
    if (has_texture) {
        texture = p_engine->new_image();
        if (!texture) {
            p_engine->release_images();
            return false;
        }
        texture->load(texture_path.get_chars());
        if (!texture->is_created()) {
            // the engine has named the file
            p_engine->release_images();
            return false;
        }
    }
    for (kxImage* m : maps) {
        m->create(width, height, 4);
        if (!m->is_created()) {
            p_engine->release_images();
            return false;
        }
    }
    kxImage& diffuse = *maps[0];
    kxImage& normals = *maps[1];
    kxImage& depths = *maps[2];
    kxImage& emissives = *maps[3];
    kxImage& speculars = *maps[4];

    // One float per pixel, starting at FLT_MAX so the first covered sample always wins.
    depth_buffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height), FLT_MAX);
    const unsigned char emissive[4] = {0, 0, 0, 255};
    const int tex_w = texture ? texture->get_width() : 0;
    const int tex_h = texture ? texture->get_height() : 0;

    for (const kxModelTriangle& t : triangles) {
        float corners[6];
        bool finite = true;
        for (int i = 0; i < 3; ++i) {
            corners[i * 2] = t.screen[i].x;
            corners[i * 2 + 1] = t.screen[i].y;
            finite = finite && std::isfinite(t.screen[i].x) && std::isfinite(t.screen[i].y);
        }
        // A triangle with any non-finite corner is skipped rather than cast to int.
        if (!finite) continue;
        const float x_lo = floorf(get_min3(corners[0], corners[2], corners[4]));
        const float x_hi = floorf(get_max3(corners[0], corners[2], corners[4]));
        const float y_lo = floorf(get_min3(corners[1], corners[3], corners[5]));
        const float y_hi = floorf(get_max3(corners[1], corners[3], corners[5]));
        // Clamped to the map: x_lo -3 gives 0 and x_hi width + 5 gives width - 1; a box wholly
        // outside yields x0 > x1, so the loops below do nothing.
        const int x0 = x_lo < 0.0f ? 0 : static_cast<int>(fminf(x_lo, static_cast<float>(width)));
        const int x1 = x_hi > static_cast<float>(width - 1) ? width - 1 : static_cast<int>(fmaxf(x_hi, -1.0f));
        const int y0 = y_lo < 0.0f ? 0 : static_cast<int>(fminf(y_lo, static_cast<float>(height)));
        const int y1 = y_hi > static_cast<float>(height - 1) ? height - 1 : static_cast<int>(fmaxf(y_hi, -1.0f));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                float w[3];
                const kxVector2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // Pixels are sampled at their centres, with weights w from the triangle test
                // reused for every value interpolated below.
                if (!is_point_in_triangle_inclusive(centre, corners, w)) continue;
                const kxVector3 p = t.positions[0] * w[0] + t.positions[1] * w[1] + t.positions[2] * w[2];
                const float d = p.get_distance_squared(eye);
                float& stored = depth_buffer[static_cast<size_t>(y) * width + x];
                // Nearer wins; equal distances keep the earlier triangle, and a NaN distance never
                // writes.
                if (!(d < stored)) continue;
                stored = d;

                unsigned char value[4] = {t.shade.r, t.shade.g, t.shade.b, t.shade.a};
                if (texture) {
                    const float u = t.texture[0].x * w[0] + t.texture[1].x * w[1] + t.texture[2].x * w[2];
                    const float v = t.texture[0].y * w[0] + t.texture[1].y * w[1] + t.texture[2].y * w[2];
                    const float fx = round_float(static_cast<float>(tex_w) * u);
                    const float fy = round_float(static_cast<float>(tex_h) * v);
                    // clamped before the conversion: NaN and huge values land on an edge
                    const int tx = fx >= static_cast<float>(tex_w - 1) ? tex_w - 1 : (fx > 0.0f ? static_cast<int>(fx) : 0);
                    const int ty = fy >= static_cast<float>(tex_h - 1) ? tex_h - 1 : (fy > 0.0f ? static_cast<int>(fy) : 0);
                    texture->get_pixel(value, tx, ty);
                }
                diffuse.set_pixel(value, x, y);

                kxVector3 n = t.normals[0] * w[0] + t.normals[1] * w[1] + t.normals[2] * w[2];
                n.normalize();
                kxColor c;
                // Maps each component from -1..1 to 0..1, e.g. (0, 0, 1) becomes (0.5, 0.5, 1);
                // the normals are as read, not rotated.
                c.set_floats((n.x + 1.0f) * 0.5f, (n.y + 1.0f) * 0.5f, (n.z + 1.0f) * 0.5f, 1.0f);
                const unsigned char normal[4] = {c.r, c.g, c.b, c.a};
                normals.set_pixel(normal, x, y);

                const float g = t.depths[0] * w[0] + t.depths[1] * w[1] + t.depths[2] * w[2];
                c.set_floats(g, g, g, 1.0f);
                const unsigned char depth[4] = {c.r, c.g, c.b, c.a};
                depths.set_pixel(depth, x, y);

                // Every covered pixel gets opaque black emission.
                emissives.set_pixel(emissive, x, y);
                const unsigned char specular[4] = {t.specular.r, t.specular.g, t.specular.b, t.specular.a};
                speculars.set_pixel(specular, x, y);
            }
        }
    }

    static const char* const folders[5] = {"/Diffuse/", "/Normals/", "/Depths/", "/Emissives/", "/Speculars/"};
    static const char* const endings[5] = {".png", "_n.png", "_d.png", "_e.png", "_s.png"};
    for (int i = 0; i < 5 && ok; ++i) {
        kxString folder = folder_path;
        folder += folders[i];
        kxString path = folder;
        path += name;
        path += endings[i];
        // Each map goes to folder_path plus its sub-folder, e.g. "/Normals/" + name + "_n.png";
        // the loop stops at the first failure.
        ok = outputs.make_folder(folder.get_chars()) && outputs.add_png(*maps[i], path.get_chars());
    }

    std::ostringstream text;
    // The bounds are the model's as loaded, scaled but not rotated.
    text << "min: (" << model_min.x * scale_x << ", " << model_min.y * scale_y << ", " << model_min.z * scale_z
         << ")\n";
    text << "max: (" << model_max.x * scale_x << ", " << model_max.y * scale_y << ", " << model_max.z * scale_z
         << ")\n";
    kxString path = folder_path;
    path += name;
    path += ".txt";
    const std::string body = text.str();
    // The text file is staged only if every map was.
    ok = ok && outputs.add_text(path.get_chars(), body.data(), body.size());
    // Runs on success and on failure alike, after all image use.
    p_engine->release_images();
    return ok;
}
