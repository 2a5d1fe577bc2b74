/*
 * Checks the text scan of shader sources and what is built from it. scan flags each in_ attribute
 * it finds as a substring and counts samplers. kxAttributeLayout::build turns those flags into
 * byte offsets, a vertex size and bound locations. kxUniformSet keeps named float values, each
 * with a dirty flag. layout_of runs scan and then build on one vertex shader, so every layout
 * expectation depends on both steps in that order.
 */
#include <gtest/gtest.h>

#include "render/kxShaderGL.h"
#include "render/kxUniformSet.h"

namespace {

// Scans source as a vertex shader, tagged 'v' and named vs, then builds the layout from its flags;
// only the layout is returned by value.
kxAttributeLayout layout_of(const char* source) {
    kxShaderGL vs;
    vs.scan('v', "vs", source);
    kxAttributeLayout layout;
    layout.build(vs);
    return layout;
}

}  // namespace

TEST(AttributeScan, StridesOffsetsAndBoundLocations) {
    // pos, uv, col: col1 takes the next number although it is not declared
    kxAttributeLayout a = layout_of("in vec2 in_pos;\nin vec2 in_uv;\nin vec4 in_col;\n");
    // Worked sizes: pos takes 8 bytes at 0, uv 4 bytes at 8 and col 4 bytes at 12, which is 16 in
    // all.
    EXPECT_EQ(a.vertex_size, 16);
    EXPECT_EQ(a.bound_location[ATTR_POS], 0);
    EXPECT_EQ(a.bound_location[ATTR_UV], 1);
    EXPECT_EQ(a.bound_location[ATTR_COL], 2);
    EXPECT_EQ(a.bound_location[ATTR_COL1], 3);
    EXPECT_EQ(a.offset[ATTR_POS], 0);
    EXPECT_EQ(a.offset[ATTR_UV], 8);
    EXPECT_EQ(a.offset[ATTR_COL], 12);
    // col1 is not declared, so it gets a location but no place in the vertex, shown as offset -1.
    EXPECT_EQ(a.offset[ATTR_COL1], -1);

    kxAttributeLayout b = layout_of("in vec2 in_pos;\nin vec3 in_pos_3d;\nin vec2 in_uv;\nin vec2 in_uv1;\n");
    // pos takes 8 bytes, pos_3d 12 bytes (8..20), uv 4 bytes (20..24) and uv1 4 bytes from 24,
    // which gives 28.
    EXPECT_EQ(b.vertex_size, 28);
    EXPECT_EQ(b.offset[ATTR_POS], 0);
    EXPECT_EQ(b.offset[ATTR_POS_3D], 8);
    EXPECT_EQ(b.offset[ATTR_UV], 20);
    EXPECT_EQ(b.offset[ATTR_UV1], 24);

    kxAttributeLayout c = layout_of("in vec2 in_pos;\nin vec2 in_uv;\nin vec4 in_col;\nin vec4 in_short;\n");
    // pos 8, uv 4 and col 4 put short at 16; short takes 8 bytes, which makes 24.
    EXPECT_EQ(c.vertex_size, 24);
    EXPECT_EQ(c.offset[ATTR_SHORT], 16);
    EXPECT_EQ(c.bound_location[ATTR_SHORT], 4);  // after col and col1
}

TEST(AttributeScan, SubstringRules) {
    kxShaderGL vs;
    // in_pos_3d alone does not set pos: the scanned text carries the semicolon
    vs.scan('v', "vs", "in vec3 in_pos_3d;\nin vec4 in_col1;\nin float in_val2;\n");
    EXPECT_FALSE(vs.has_pos());
    EXPECT_TRUE(vs.has_pos_3d());
    // in_col1 also sets col, in_val2 also sets val
    EXPECT_TRUE(vs.has_col());
    EXPECT_TRUE(vs.has_col1());
    EXPECT_TRUE(vs.has_val());
    EXPECT_FALSE(vs.has_val1());
    EXPECT_TRUE(vs.has_val2());
    EXPECT_FALSE(vs.has_uv());
    // The name and the 'v' tag given to scan come back unchanged.
    EXPECT_EQ(vs.get_name(), std::string("vs"));
    EXPECT_TRUE(vs.is_vertex());

    // in_normal counts 8 bytes and takes a location, but no offset
    kxAttributeLayout n = layout_of("in vec2 in_pos;\nin vec2 in_normal;\nin vec4 in_short;\n");
    EXPECT_EQ(n.vertex_size, 24);
    EXPECT_EQ(n.normal_location, 1);
    EXPECT_EQ(n.bound_location[ATTR_SHORT], 2);
    EXPECT_EQ(n.offset[ATTR_SHORT], 8);

    // floats are laid out after the texture coordinates and before the colours
    kxAttributeLayout v = layout_of("in vec2 in_pos;\nin vec4 in_col;\nin float in_val;\nin vec2 in_uv2;\n");
    EXPECT_EQ(v.offset[ATTR_UV], 8);  // in_uv2 sets uv too
    // Trace: pos 0..8, uv 8..12, uv2 12..16, val 16..20 and col 20..24. val comes before col
    // although it is declared after it.
    EXPECT_EQ(v.offset[ATTR_UV2], 12);
    EXPECT_EQ(v.offset[ATTR_VAL], 16);
    EXPECT_EQ(v.offset[ATTR_COL], 20);
    EXPECT_EQ(v.vertex_size, 24);
}

// get_texture_count counts uniform_tex_0, _1 and so on in order, and stops at the first index
// absent from the text. So tex_0 followed by tex_2 gives 1, and a lone tex_1 gives 0.
TEST(AttributeScan, SamplersCountWhileConsecutive) {
    struct Case {
        const char* source;
        int count;
    } cases[] = {{"uniform sampler2D uniform_tex_0; uniform sampler2D uniform_tex_2;", 1},
                 {"uniform_tex_0 uniform_tex_1 uniform_tex_2 uniform_tex_3", 4},
                 {"uniform_tex_1", 0},
                 {"", 0}};
    // A fresh shader for each case, so no count carries over from the previous one.
    for (const Case& c : cases) {
        kxShaderGL fs;
        fs.scan('f', "fs", c.source);
        EXPECT_EQ(fs.get_texture_count(), c.count) << c.source;
        EXPECT_TRUE(fs.is_fragment());
        EXPECT_FALSE(fs.has_pos());
    }
}

// Index 0 gives the bare attribute name and other indices append their digit. Texture uniform
// names carry the digit even at 0.
TEST(AttributeNames, IndexZeroIsTheBaseName) {
    kxAttributeNames names;
    EXPECT_STREQ(names.get_uv_name(0), "in_uv");
    EXPECT_STREQ(names.get_uv_name(2), "in_uv2");
    EXPECT_STREQ(names.get_val_name(1), "in_val1");
    EXPECT_STREQ(names.get_col_name(0), "in_col");
    EXPECT_STREQ(names.get_texture_uniform_name(0), "uniform_tex_0");
    EXPECT_STREQ(names.get_texture_uniform_name(3), "uniform_tex_3");
}

// set_uniform copies only the entry's own count of floats and marks it dirty without comparing, so
// writing zeros over zeros still marks it. Storage starts at zero, which is why the value after
// the fourth stays 0.
TEST(UniformSet, SetUniformAlwaysMarksDirty) {
    kxUniformSet set;
    // Entries keep the order of add: uniform_matrix is index 0 and uniform_color is index 1.
    ASSERT_TRUE(set.add("uniform_matrix", 3, 16));
    ASSERT_TRUE(set.add("uniform_color", 4, 4));
    const float zeros[16] = {};
    set.set_uniform("uniform_color", zeros);  // same values
    EXPECT_TRUE(set.get(1).dirty);
    EXPECT_FALSE(set.get(0).dirty);
    const float values[4] = {1, 2, 3, 4};
    set.set_uniform("missing", values);
    set.set_uniform("uniform_color", values);
    EXPECT_EQ(set.get(1).values[3], 4.0f);
    EXPECT_EQ(set.get(1).values[4], 0.0f);  // only its own count is copied
    EXPECT_EQ(set.find("uniform_matrix"), 0);
    EXPECT_EQ(set.find("missing"), -1);
}

// copy_entries gives the batcher the same names and counts. copy_from then compares value by value
// and marks an entry dirty only where a value differs.
TEST(UniformSet, CopyFromMarksOnlyChanges) {
    kxUniformSet program, batcher;
    program.add("a", 0, 16);
    program.add("b", 1, 4);
    program.add("c", 2, 1);
    batcher.copy_entries(program);
    EXPECT_EQ(batcher.get_count(), 3);
    program.copy_from(batcher);  // nothing changed
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(program.get(i).dirty);

    const float v[4] = {0, 0, 0, 0.5f};
    batcher.set_uniform("b", v);
    program.copy_from(batcher);
    EXPECT_FALSE(program.get(0).dirty);
    EXPECT_TRUE(program.get(1).dirty);
    EXPECT_EQ(program.get(1).values[3], 0.5f);

    // sets of 3 and 5 entries: only the first 3 are touched; a count mismatch is left alone
    kxUniformSet big;
    big.add("a", 0, 16);
    big.add("b", 1, 2);  // different count at index 1
    big.add("c", 2, 1);
    big.add("d", 3, 1);
    big.add("e", 4, 1);
    const float one = 1.0f;
    big.set_uniform("c", &one);
    big.set_uniform("d", &one);
    big.get(1).values[0] = 9.0f;
    program.get(1).dirty = false;
    // Trace: index 1 has count 2 here against 4 in program, so its 9 is not copied and the entry
    // stays clean. Index 2 goes from 0 to 1 and is marked. d and e have no entry 3 or 4 to land
    // in, so the count stays 3.
    program.copy_from(big);
    EXPECT_EQ(program.get(1).values[0], 0.0f);
    EXPECT_FALSE(program.get(1).dirty);
    EXPECT_TRUE(program.get(2).dirty);
    EXPECT_EQ(program.get_count(), 3);
}

// Sixteen entries fit; the seventeenth add returns false and leaves the count at 16, and clear
// empties the set.
TEST(UniformSet, HoldsSixteen) {
    kxUniformSet set;
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(set.add("u", i, 1));
    EXPECT_FALSE(set.add("u17", 16, 1));
    EXPECT_EQ(set.get_count(), 16);
    set.clear();
    EXPECT_EQ(set.get_count(), 0);
}
