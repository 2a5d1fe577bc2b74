// Vertex type 11: coloured 3-D triangles, lines and models placed by uniform_matrix.
shader "simple3d_vs" "vertex"
{
#version 330 core
uniform mat4 uniform_matrix;
in vec3 in_pos_3d;
in vec4 in_col;
out vec4 v_color;
void main()
{
    v_color = in_col;
    gl_Position = uniform_matrix * vec4(in_pos_3d, 1.0);
}
};

shader "simple3d_fs" "fragment"
{
#version 330 core
in vec4 v_color;
out vec4 out_color;
void main()
{
    out_color = v_color;
}
};
