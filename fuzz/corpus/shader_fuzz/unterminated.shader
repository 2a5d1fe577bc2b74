Shader (a, "fragment")
{
void main() {}
shader "b" "vertex"
