// Vertex type 2: position and colour. Untextured shapes, lines and outlines.
shader "simple_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec4 in_col;
out vec4 v_color;
void main()
{
    v_color = in_col;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, 0.0, 1.0);
}
};

shader "simple_fs" "fragment"
{
#version 330 core
in vec4 v_color;
out vec4 out_color;
void main()
{
    out_color = v_color;
}
};
