// Vertex type 1: position only. Flat shapes in one colour; the colour comes from the
// batcher's uniforms and starts white.
shader "position_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
void main()
{
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, 0.0, 1.0);
}
};

shader "position_fs" "fragment"
{
#version 330 core
uniform vec4 uniform_tint;
out vec4 out_color;
void main()
{
    // the tint starts at zero: zero means plain white
    out_color = vec4(1.0) - uniform_tint;
}
};
