// Water ripples (vertex type 10): uv = the object's picture (unit 1), uv1 = the wave frame
// (unit 0, the water atlas), uv2 = (depth 0..1, unused). colour1 tints the wave (the light on
// it); colour's alpha fades the ripple. The ripple shows only where both the wave frame and
// the object's picture are opaque.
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
out vec2 v_wave_uv;
out vec4 v_color;
out vec4 v_tint;
void main()
{
    v_uv = in_uv;
    v_wave_uv = in_uv1;
    v_color = in_col;
    v_tint = in_col1;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, in_uv2.x * 2.0 - 1.0, 1.0);
}
};

shader "wave_fs" "fragment"
{
#version 330 core
uniform sampler2D uniform_tex_0;
uniform sampler2D uniform_tex_1;
in vec2 v_uv;
in vec2 v_wave_uv;
in vec4 v_color;
in vec4 v_tint;
out vec4 out_color;
void main()
{
    vec4 w = texture(uniform_tex_0, v_wave_uv);
    vec4 o = texture(uniform_tex_1, v_uv);
    float a = w.a * o.a * v_color.a;
    if (a <= 0.0) discard;
    out_color = vec4(w.rgb * v_tint.rgb, a);
}
};
