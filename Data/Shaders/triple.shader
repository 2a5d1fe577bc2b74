// Vertex type 6: a sprite with two mask coordinates (units 1 and 2).
shader "triple_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec2 in_uv;
in vec2 in_uv1;
in vec2 in_uv2;
in vec4 in_col;
out vec2 v_uv;
out vec2 v_mask_uv;
out vec2 v_cut_uv;
out vec4 v_color;
void main()
{
    v_uv = in_uv;
    v_mask_uv = in_uv1;
    v_cut_uv = in_uv2;
    v_color = in_col;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, 0.0, 1.0);
}
};

shader "triple_fs" "fragment"
{
#version 330 core
uniform sampler2D uniform_tex_0;
uniform sampler2D uniform_tex_1;
uniform sampler2D uniform_tex_2;
in vec2 v_uv;
in vec2 v_mask_uv;
in vec2 v_cut_uv;
in vec4 v_color;
out vec4 out_color;
void main()
{
    vec4 c = texture(uniform_tex_0, v_uv) * v_color;
    c.a *= texture(uniform_tex_1, v_mask_uv).a * texture(uniform_tex_2, v_cut_uv).a;
    out_color = c;
}
};
