// Offline tool: renders a PLY model in software with a fixed oblique projection into five
// maps of one size (diffuse, normals, depths, emissives, speculars), saved as PNG files in
// sub-folders of the model's folder with a text file of the model's scaled bounds. One view at
// a chosen angle grows in whole cells until the model fits; a turn bakes n views in square
// images.
#pragma once

#include <vector>

#include "foundation/kxColor.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxString.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"
#include "tools/asset_tools/kxPlyData.h"

class kxAssetOutputs;

class kxProjectionModel {
public:
    // Largest map side; a view that would need more is refused.
    static const int max_size = 8192;

    class kxModelTriangle {
    public:
        kxVector3 positions[3];  // rotated
        kxVector3 normals[3];    // as read
        kxVector2 texture[3];
        float depths[3] = {0, 0, 0};
        kxVector2 screen[3];
        kxColor shade;
        kxColor specular;
    };

    kxProjectionModel() = default;
    kxProjectionModel(const kxProjectionModel&) = delete;
    kxProjectionModel& operator=(const kxProjectionModel&) = delete;

    // Reads data root + folder + "/" + name + ".ply"; texture (or null) is relative to the
    // same folder. False, with one line, when the model cannot be read, is faulty or has no
    // vertices, or the texture cannot be read.
    bool load(const char* folder, const char* name, const char* texture);
    // Bounds and eye from the mesh as it is now (load does this).
    void update_bounds();

    // One view; prints "zero pos: (x, y)". True when every map and the text file were written;
    // otherwise none of them is.
    bool bake_view(int cell, float angle, float scale, float ratio);
    // count views at angles i * 2 pi / count, named name + i. True when all were written;
    // otherwise none is.
    bool bake_turn(int count, float scale, float ratio);

    // The largest scale up to most whose maps fit max_size a side: of bake_view with the cell,
    // angle and ratio, or of bake_turn for a cell of 0. Leaves the model set up
    // as for a bake at that scale (angle, scales, triangles, size).
    double get_largest_scale(int cell, float angle, float ratio, double most);

    kxVector3 rotate_point(const kxVector3& p) const;
    // Culls, shades and appends one triangle.
    void add_triangle(const kxPlyVertex& a, const kxPlyVertex& b, const kxPlyVertex& c);
    // The triangle vector rebuilt from the faces at the present angle.
    void build_triangles();
    // Screen positions of every triangle.
    void project();
    // Rasterises the triangles into the maps and writes them (all or none).
    bool bake();
    // The same, the files staged into outputs for the caller to commit.
    bool bake_into(kxAssetOutputs& outputs);

    void set_angle(float a) { angle = a; }
    // scale x = scale z = scale, scale y = scale * ratio
    void set_scale(float scale, float ratio);
    void set_size(int w, int h) { width = w; height = h; }
    void set_zero(float x, float y) { zero = kxVector2(x, y); }

    kxPlyData& get_mesh() { return mesh; }
    const kxDataVector<kxModelTriangle>& get_triangles() const { return triangles; }
    const kxVector3& get_eye() const { return eye; }
    const kxVector3& get_model_min() const { return model_min; }
    const kxVector3& get_model_max() const { return model_max; }
    int get_width() const { return width; }
    int get_height() const { return height; }
    const kxVector2& get_zero() const { return zero; }
    const kxString& get_name() const { return name; }
    const kxString& get_folder_path() const { return folder_path; }

private:
    // Refuses (one line) a map side outside 1 .. max_size.
    bool check_size() const;
    // Size and zero of a view at the present scales and triangles, its cells growing until the
    // model fits.
    void place_view(int cell);
    // Size and zero of a turn's square maps at the present scale; 0 x 0 past max_size.
    void place_turn();

    kxPlyData mesh;
    kxDataVector<kxModelTriangle> triangles;
    kxVector3 model_min;
    kxVector3 model_max;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    float scale_z = 1.0f;
    float angle = 0.0f;
    kxVector3 view_direction;
    kxVector3 eye;
    kxString name;
    kxString folder_path;
    int width = 0;
    int height = 0;
    kxVector2 zero;
    bool has_texture = false;
    kxString texture_path;
    std::vector<float> depth_buffer;
};
