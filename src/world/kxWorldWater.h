// One body of water of a room: a polygon outline at one level, cut into one-tile strips that
// the renderer draws and that put liquid volumes into the room's collision blocks.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedBox.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxFixedVector3.h"
#include "foundation/kxDataListFixed.h"
#include "foundation/kxLazyArray.h"
#include "world/kxWorldWaterLights.h"
#include "world/kxWorldWaterSlice.h"
#include "world/kxWorldWaterSparkle.h"

class kxBinaryFile;
class kxCollisionBlockContainer;
class kxFixedIsoCube;
class kxRandom;
class kxSimpleBatcher;
class kxSpriteDataContainer;
class kxStoreSizes;
class kxWaterData;
class kxWorldDatabase;
class kxWorldRenderer;

// One droplet of a splash, for the room's particle container.
class kxWaterDroplet {
public:
    int particle_id = 0;
    kxFixedVector3 start;
    kxFixedVector3 velocity;
    int anchor = 0;
};

class kxWorldWater {
public:
    static const int max_points = 256;
    static const int max_slices = 256;
    // The cells an outline's box may cover: each is tested against the outline, and a water of
    // 256 column slices needs no more than 256 x 256 of them.
    static const int max_cells = 65536;
    static const int splash_droplets = 20;
    static const int max_sparkles = 128;

    kxWorldWater();
    ~kxWorldWater();
    kxWorldWater(const kxWorldWater&) = delete;
    kxWorldWater& operator=(const kxWorldWater&) = delete;

    // Releases every slice's liquid volume, then empties outline and slices.
    void clear();
    // The slices built (see kxStoreSizes).
    void store_sizes(kxStoreSizes& sizes);
    // Colour, offset, translucency (below 1 becomes 1) and water type; empties the outline and
    // forgets the object id.
    void init(const kxColor& color, kxFixed offset, kxFixed translucency, int water_type);
    // The id of the map object the water comes from, for the lines that name it (-1: none known,
    // as for a water read from a room cache).
    void set_object_id(int id) { object_id = id; }
    // Later points are brought to the first point's z, their drawn position kept. A point on the
    // first one, or past 256, is not added.
    void add_outline_point(const kxFixedVector3& point);
    // Bounds, view box and slices from the outline. blocks (may be null) receive the liquid
    // volumes; a built water releases its volumes first. An outline of fewer than 3 points stays
    // dry with one line naming the current file and the object:
    // "ERROR <file>: water <id> has <n> outline points, too few for a surface; it stays dry"
    // ("a water" when the id is not known).
    void build(kxWorldDatabase& database, kxCollisionBlockContainer* blocks, kxFixed tile_size);
    // Offset, colour, translucency, type, outline; build after reading.
    void serialize(kxBinaryFile& file);
    void set_light_color(const kxColor& frame_color);
    // Sparkles around the view centre: the live ones step, new ones appear on covered cells.
    // sprites: the water atlas; random: the room's generator.
    void update(const kxFixedVector2& view_centre, kxSpriteDataContainer& sprites, kxRandom& random);
    int get_sparkle_count() const { return sparkles.get_count(); }
    const kxDataListFixed<kxWorldWaterSparkle, max_sparkles>& get_sparkles() const { return sparkles; }
    // The outline as a closed polygon of white lines, drawn where the view box meets the view.
    void draw_debug(const kxFixedBox& view, kxSimpleBatcher& lines) const;
    // Every slice in the renderer's view becomes a water surface of the frame, every live
    // sparkle in view a water object.
    void draw(kxWorldRenderer& renderer);

    // Overlaps the bounds in x and y (strict) and some slice's water.
    bool is_over_water(const kxFixedBox& box) const;
    bool contains(const kxFixedCube& cube) const;

    // The droplets of something of that mass falling in; none when the water is too dense for it.
    int splash(const kxFixedCube& box, const kxFixedVector3& velocity, kxFixed mass, kxRandom& random,
               kxWaterDroplet* out) const;
    // The same along the outline of a pushable's iso box.
    int splash_iso(const kxFixedIsoCube& box, const kxFixedVector3& velocity, kxFixed mass, kxRandom& random,
                   kxWaterDroplet* out) const;

    int get_point_count() const { return point_count; }
    const kxFixedVector3& get_point(int i) const { return outline[i]; }
    int get_slice_count() const { return slice_count; }
    // Slice objects made so far: as many as the largest outline built needed.
    int get_built_slices() const { return slices.get_built(); }
    kxWorldWaterSlice& get_slice(int i) { return slices[i]; }
    const kxWorldWaterSlice& get_slice(int i) const { return slices[i]; }
    kxFixed get_level() const { return bounds.top_left.z; }
    kxFixed get_offset() const { return offset; }
    kxFixed get_translucency() const { return translucency; }
    int get_water_type() const { return water_type; }
    const kxColor& get_base_color() const { return base_color; }
    const kxColor& get_lit_color() const { return lit_color; }
    kxFixed get_tile_size() const { return tile_size; }
    const kxFixedCube& get_bounds() const { return bounds; }
    const kxFixedBox& get_view_box() const { return view_box; }
    const kxFixedBox& get_sparkle_box() const { return sparkle_box; }
    const kxWaterData* get_data() const { return data; }
    kxCollisionBlockContainer* get_blocks() const { return blocks; }
    kxWorldWaterLights& get_lights() { return lights; }

private:
    void release_slices();
    void report_no_surface() const;
    bool spawn_sparkle(const kxFixedBox& region, kxSpriteDataContainer& sprites, kxRandom& random);
    // Droplets from the centre c out to the outline of 2 to 4 edges.
    int spray(const kxFixedVector2& centre, kxFixed reach, const kxFixedVector2* corners, int corner_count,
              const kxFixedVector3& velocity, kxFixed mass, kxRandom& random, kxWaterDroplet* out) const;

    kxWorldWaterLights lights;
    kxFixedVector3 outline[max_points];
    int point_count = 0;
    kxFixed offset = kxFixed::one;
    kxFixed translucency = kxFixed::from_int(480);
    kxColor base_color;
    kxColor lit_color;
    kxFixed tile_size;
    int water_type = 0;
    int object_id = -1;
    // built as a room's outline first takes them: a pond uses a few of the 256
    kxLazyArray<kxWorldWaterSlice, max_slices> slices;
    int slice_count = 0;
    kxFixedCube bounds;
    kxFixedBox view_box;
    kxFixedBox sparkle_box;
    const kxWaterData* data = nullptr;
    kxCollisionBlockContainer* blocks = nullptr;
    kxDataListFixed<kxWorldWaterSparkle, max_sparkles> sparkles;
};
