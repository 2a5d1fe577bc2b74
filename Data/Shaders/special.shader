// Vertex type 9: a point light's sprite. The shorts carry the surface normal and the
// sprite's radius; the texture gives the light's shape, the colour its tint.
shader "special_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec2 in_uv;
in vec4 in_col;
in vec4 in_short;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_surface;
void main()
{
    v_uv = in_uv;
    v_color = in_col;
    v_surface = in_short;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, 0.0, 1.0);
}
};

shader "special_fs" "fragment"
{
#version 330 core
uniform sampler2D uniform_tex_0;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_surface;
out vec4 out_color;
void main()
{
    vec4 c = texture(uniform_tex_0, v_uv) * v_color;
    // a surface turned away from the viewer takes less light; a flat one (0, 0, 0) takes it all
    float len = length(v_surface.xyz);
    float facing = len > 0.0001 ? 0.5 + 0.5 * max(-v_surface.z / len, 0.0) : 1.0;
    float size = 0.75 + 0.25 * clamp(abs(v_surface.w), 0.0, 1.0);
    out_color = vec4(c.rgb * facing * size, c.a);
}
};
