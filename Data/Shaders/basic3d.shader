// Vertex type 12: textured, tinted 3-D quads placed by uniform_matrix.
shader "basic3d_vs" "vertex"
{
#version 330 core
uniform mat4 uniform_matrix;
in vec3 in_pos_3d;
in vec2 in_uv;
in vec4 in_col;
out vec2 v_uv;
out vec4 v_color;
void main()
{
    v_uv = in_uv;
    v_color = in_col;
    gl_Position = uniform_matrix * vec4(in_pos_3d, 1.0);
}
};

shader "basic3d_fs" "fragment"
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
