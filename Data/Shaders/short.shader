// Vertex type 7: a lit sprite. The four shorts carry the surface normal (x, y, z) and the
// sprite's radius; the light comes from uniform_light. With no light set (all zero) the
// sprite is drawn as it is.
shader "short_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec2 in_uv;
in vec2 in_uv1;
in vec4 in_col;
in vec4 in_short;
out vec2 v_uv;
out vec2 v_mask_uv;
out vec4 v_color;
out vec3 v_normal;
out float v_radius;
void main()
{
    v_uv = in_uv;
    v_mask_uv = in_uv1;
    v_color = in_col;
    v_normal = in_short.xyz;
    v_radius = in_short.w;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, 0.0, 1.0);
}
};

shader "short_fs" "fragment"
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
in vec2 v_uv;
in vec2 v_mask_uv;
in vec4 v_color;
in vec3 v_normal;
in float v_radius;
out vec4 out_color;
void main()
{
    vec4 c = texture(uniform_tex_0, v_uv) * v_color;
    c.a *= texture(uniform_tex_1, v_mask_uv).a;
    float len = length(v_normal);
    vec3 n = len > 0.0001 ? v_normal / len : vec3(0.0, 0.0, -1.0);
    float facing = max(dot(n, -uniform_light.direction), 0.0);
    float reach = uniform_light.radius > 0.0 ? clamp(v_radius * 32767.0 / uniform_light.radius, 0.0, 1.0) : 1.0;
    // the light's alpha is its strength: 0 leaves the sprite unlit
    vec3 light = mix(vec3(1.0), uniform_light.color.rgb * facing * reach, uniform_light.color.a);
    out_color = vec4(c.rgb * light, c.a);
}
};
