// Lights on a water surface (vertex type 9, added): uv.x = depth 0..1. Point light: shorts
// 0..2 the vector from the light, short 3 the scale; e = 1 - |v| / scale. Spot light: shorts
// 0..1 the footprint vector, short 2 the width w, short 3 s; e = (s - |u|) / w, a hard edge
// when w is not above 0. Both clamp e to 0..1 and square it; rgb = colour x e.
shader "water_light_vs" "vertex"
{
#version 330 core
in vec2 in_pos;
in vec2 in_uv;
in vec4 in_col;
in vec4 in_short;
out vec4 v_color;
out vec4 v_light;
void main()
{
    v_color = in_col;
    v_light = in_short;
    gl_Position = vec4(in_pos.x * 2.0 - 1.0, 1.0 - in_pos.y * 2.0, in_uv.x * 2.0 - 1.0, 1.0);
}
};

shader "water_point_light_fs" "fragment"
{
#version 330 core
in vec4 v_color;
in vec4 v_light;
out vec4 out_color;
void main()
{
    float e = v_light.w > 0.0 ? 1.0 - length(v_light.xyz) / v_light.w : 0.0;
    e = clamp(e, 0.0, 1.0);
    e = e * e;
    out_color = vec4(v_color.rgb * e, v_color.a);
}
};

shader "water_spot_light_fs" "fragment"
{
#version 330 core
in vec4 v_color;
in vec4 v_light;
out vec4 out_color;
void main()
{
    float d = length(v_light.xy);
    float e = v_light.z > 0.0 ? (v_light.w - d) / v_light.z : (d <= v_light.w ? 1.0 : 0.0);
    e = clamp(e, 0.0, 1.0);
    e = e * e;
    out_color = vec4(v_color.rgb * e, v_color.a);
}
};
