// Vertex type 8: a spot light's projection. The 3-D position is the point lit, relative to
// the light; the cone is uniform_light.direction with the cosines cos_values (outer, inner).
// Drawn additively: with no light set it adds nothing.
shader "spot_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec3 in_pos_3d;
in vec2 in_uv;
in vec2 in_uv1;
out vec3 v_point;
out vec2 v_uv;
out vec2 v_mask_uv;
void main()
{
    v_point = in_pos_3d;
    v_uv = in_uv;
    v_mask_uv = in_uv1;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, 0.0, 1.0);
}
};

shader "spot_fs" "fragment"
{
#version 330 core
struct kxLight {
    vec3 direction;
    float radius;
    vec4 color;
    vec2 cos_values;
};
uniform kxLight uniform_light;
uniform sampler2D uniform_tex_0;
uniform sampler2D uniform_tex_1;
in vec3 v_point;
in vec2 v_uv;
in vec2 v_mask_uv;
out vec4 out_color;
void main()
{
    float dist = length(v_point);
    vec3 to_point = dist > 0.0001 ? v_point / dist : vec3(0.0, 0.0, 1.0);
    float cone = smoothstep(uniform_light.cos_values.x, uniform_light.cos_values.y, dot(to_point, uniform_light.direction));
    float falloff = uniform_light.radius > 0.0 ? 1.0 - clamp(dist / uniform_light.radius, 0.0, 1.0) : 0.0;
    float shape = texture(uniform_tex_0, v_uv).a * texture(uniform_tex_1, v_mask_uv).a;
    out_color = vec4(uniform_light.color.rgb * (cone * falloff * shape), uniform_light.color.a);
}
};
