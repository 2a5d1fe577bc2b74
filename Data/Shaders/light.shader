// Point lights (vertex type 7, drawn additively). in_short.xyz = the vector from the light
// (y doubled), divided by the polygon's scale so it fits -1..1; in_short.w = radius / scale.
// uv1 = (depth, sub).
shader "point_light_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec2 in_uv;
in vec2 in_uv1;
in vec4 in_col;
in vec4 in_short;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_vector;
out float v_radius;
out float v_sub;
void main()
{
    v_uv = in_uv;
    v_color = in_col;
    v_vector = in_short.xyz;
    v_radius = in_short.w;
    v_sub = in_uv1.y;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, in_uv1.x * 2.0 - 1.0, 1.0);
}
};

shader "point_light_fs" "fragment"
{
#version 330 core
uniform sampler2D uniform_tex_0;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_vector;
in float v_radius;
in float v_sub;
out vec4 out_color;
void main()
{
    vec4 t = texture(uniform_tex_0, v_uv);
    if (t.a <= 0.0) discard;
    float c = v_radius > 0.0 ? 1.0 - length(v_vector) / v_radius : 0.0;
    float strength = c > 0.0 ? c * c : 0.0;
    out_color = vec4(t.rgb * v_color.rgb * strength * v_sub, t.a);
}
};

// Spot lights (vertex type 8, drawn additively). in_pos_3d = the unscaled vector from the light
// (y doubled); the cone and reach come from uniform_light. uv1 = (depth, sub).
shader "spot_light_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec3 in_pos_3d;
in vec2 in_uv;
in vec2 in_uv1;
out vec3 v_vector;
out vec2 v_uv;
out float v_sub;
void main()
{
    v_vector = in_pos_3d;
    v_uv = in_uv;
    v_sub = in_uv1.y;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, in_uv1.x * 2.0 - 1.0, 1.0);
}
};

shader "spot_light_fs" "fragment"
{
#version 330 core
struct kxSpotLight {
    vec3 direction;
    float radius;
    vec3 color;
    vec2 cos_values;
};
uniform kxSpotLight uniform_light;
uniform sampler2D uniform_tex_0;
in vec3 v_vector;
in vec2 v_uv;
in float v_sub;
out vec4 out_color;
void main()
{
    vec4 t = texture(uniform_tex_0, v_uv);
    if (t.a <= 0.0) discard;
    float len = length(v_vector);
    float c = uniform_light.radius > 0.0 ? 1.0 - len / uniform_light.radius : 0.0;
    float reach = c > 0.0 ? c * c : 0.0;
    // at the light itself the point lies on the axis
    float cos_a = len > 0.0 ? dot(uniform_light.direction, v_vector / len) : 1.0;
    float f;
    if (uniform_light.cos_values.y <= 0.0) {
        // equal angles (or inner above outer): a hard edge
        f = cos_a >= uniform_light.cos_values.x ? 1.0 : 0.0;
    } else {
        f = (cos_a - uniform_light.cos_values.x) / uniform_light.cos_values.y;
        f = f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f * f);
    }
    out_color = vec4(t.rgb * uniform_light.color * (f * reach) * v_sub, t.a);
}
};
