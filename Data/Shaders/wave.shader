// Vertex type 10: water. The first coordinate reads the water surface, the second a ripple
// texture, the third the reflection; the second colour tints the reflection, its alpha
// says how much of it shows.
shader "wave_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec2 in_uv;
in vec2 in_uv1;
in vec2 in_uv2;
in vec4 in_col;
in vec4 in_col1;
out vec2 v_uv;
out vec2 v_ripple_uv;
out vec2 v_mirror_uv;
out vec4 v_color;
out vec4 v_mirror_color;
void main()
{
    v_uv = in_uv;
    v_ripple_uv = in_uv1;
    v_mirror_uv = in_uv2;
    v_color = in_col;
    v_mirror_color = in_col1;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, 0.0, 1.0);
}
};

shader "wave_fs" "fragment"
{
#version 330 core
uniform sampler2D uniform_tex_0;
uniform sampler2D uniform_tex_1;
uniform sampler2D uniform_tex_2;
uniform float uniform_time;
in vec2 v_uv;
in vec2 v_ripple_uv;
in vec2 v_mirror_uv;
in vec4 v_color;
in vec4 v_mirror_color;
out vec4 out_color;
void main()
{
    vec4 ripple = texture(uniform_tex_1, v_ripple_uv + vec2(uniform_time * 0.01, 0.0));
    vec2 offset = (ripple.rg - 0.5) * 0.01;
    vec4 surface = texture(uniform_tex_0, v_uv) * v_color;
    vec4 mirror = texture(uniform_tex_2, v_mirror_uv + offset) * v_mirror_color;
    out_color = vec4(mix(surface.rgb, mirror.rgb, v_mirror_color.a), surface.a);
}
};
