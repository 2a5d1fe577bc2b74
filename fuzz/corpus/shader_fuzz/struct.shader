shader "lit_vs" "vertex"
{
#version 330 core
struct Light {
  vec3 pos;
};
// dropped comment
in vec2 in_pos;
void main() { gl_Position = vec4(in_pos, 0.0, 1.0); }
};
