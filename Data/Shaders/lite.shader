// Vertex type 3: position and texture coordinate. Textured quads without tint.
shader "lite_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec2 in_uv;
out vec2 v_uv;
void main()
{
    v_uv = in_uv;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, 0.0, 1.0);
}
};

shader "lite_fs" "fragment"
{
#version 330 core
uniform sampler2D uniform_tex_0;
in vec2 v_uv;
out vec4 out_color;
void main()
{
    out_color = texture(uniform_tex_0, v_uv);
}
};
