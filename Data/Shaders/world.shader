// World sprites (vertex type 5). uv1 = (depth 0..1, smaller nearer; sub). Texels of alpha 0 are
// discarded: world batchers write depth and draw by layer, so a clear texel must hide nothing.
// sub darkens (fades under water).
shader "world_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec2 in_uv;
in vec2 in_uv1;
in vec4 in_col;
out vec2 v_uv;
out vec4 v_color;
out float v_sub;
void main()
{
    v_uv = in_uv;
    v_color = in_col;
    v_sub = in_uv1.y;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, in_uv1.x * 2.0 - 1.0, 1.0);
}
};

shader "world_fs" "fragment"
{
#version 330 core
uniform sampler2D uniform_tex_0;
in vec2 v_uv;
in vec4 v_color;
in float v_sub;
out vec4 out_color;
void main()
{
    vec4 c = texture(uniform_tex_0, v_uv) * v_color;
    if (c.a <= 0.0) discard;
    out_color = vec4(c.rgb * v_sub, c.a);
}
};

// Shadows and light projections (vertex type 6): uv = the caster's shape, uv1 = the
// receiver's texel (its mask and colour, same texture on unit 0), uv2 = (depth, sub).
shader "world_overlay_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec2 in_uv;
in vec2 in_uv1;
in vec2 in_uv2;
in vec4 in_col;
out vec2 v_uv;
out vec2 v_mask_uv;
out vec4 v_color;
void main()
{
    v_uv = in_uv;
    v_mask_uv = in_uv1;
    v_color = in_col;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, in_uv2.x * 2.0 - 1.0, 1.0);
}
};

shader "world_overlay_fs" "fragment"
{
#version 330 core
uniform sampler2D uniform_tex_0;
in vec2 v_uv;
in vec2 v_mask_uv;
in vec4 v_color;
out vec4 out_color;
void main()
{
    vec4 receiver = texture(uniform_tex_0, v_mask_uv);
    float a = v_color.a * texture(uniform_tex_0, v_uv).a * receiver.a;
    if (a <= 0.0) discard;
    out_color = vec4(v_color.rgb * receiver.rgb, a);
}
};

// Reflections (vertex type 6): the reflected sprite on unit 1 at uv, masked by the receiver's
// alpha on unit 0 at uv1; uv2 = (depth, sub).
shader "world_reflect_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec2 in_uv;
in vec2 in_uv1;
in vec2 in_uv2;
in vec4 in_col;
out vec2 v_uv;
out vec2 v_mask_uv;
out vec4 v_color;
void main()
{
    v_uv = in_uv;
    v_mask_uv = in_uv1;
    v_color = in_col;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, in_uv2.x * 2.0 - 1.0, 1.0);
}
};

shader "world_reflect_fs" "fragment"
{
#version 330 core
uniform sampler2D uniform_tex_0;
uniform sampler2D uniform_tex_1;
in vec2 v_uv;
in vec2 v_mask_uv;
in vec4 v_color;
out vec4 out_color;
void main()
{
    vec4 c = texture(uniform_tex_1, v_uv) * v_color;
    c.a *= texture(uniform_tex_0, v_mask_uv).a;
    if (c.a <= 0.0) discard;
    out_color = c;
}
};
