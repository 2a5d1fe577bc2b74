// Vertex type 4: position, texture coordinate and colour. Sprites, text and the GUI.
shader "basic_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec2 in_uv;
in vec4 in_col;
out vec2 v_uv;
out vec4 v_color;
void main()
{
    v_uv = in_uv;
    v_color = in_col;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, 0.0, 1.0);
}
};

shader "basic_fs" "fragment"
{
#version 330 core
uniform sampler2D uniform_tex_0;
in vec2 v_uv;
in vec4 v_color;
out vec4 out_color;
void main()
{
    out_color = texture(uniform_tex_0, v_uv) * v_color;
}
};
