shader
{
};
shader "" ""
};
shader "x" "vertex" extra words
no brace yet
{
  line  
};
};
shader "s0" "fragment"
{
x
};
shader "s1" "fragment"
{
x
};
shader "s2" "fragment"
{
x
};
shader "s3" "fragment"
{
x
};
shader "s4" "fragment"
{
x
};
shader "s5" "fragment"
{
x
};
shader "s6" "fragment"
{
x
};
shader "s7" "fragment"
{
x
};
shader "s8" "fragment"
{
x
};
shader "s9" "fragment"
{
x
};
shader "s10" "fragment"
{
x
};
shader "s11" "fragment"
{
x
};
shader "s12" "fragment"
{
x
};
shader "s13" "fragment"
{
x
};
shader "s14" "fragment"
{
x
};
shader "s15" "fragment"
{
x
};
shader "s16" "fragment"
{
x
};
shader "s17" "fragment"
{
x
};
shader "s18" "fragment"
{
x
};
shader "s19" "fragment"
{
x
};
shader "s20" "fragment"
{
x
};
shader "s21" "fragment"
{
x
};
shader "s22" "fragment"
{
x
};
shader "s23" "fragment"
{
x
};
shader "s24" "fragment"
{
x
};
shader "s25" "fragment"
{
x
};
shader "s26" "fragment"
{
x
};
shader "s27" "fragment"
{
x
};
shader "s28" "fragment"
{
x
};
shader "s29" "fragment"
{
x
};
shader "s30" "fragment"
{
x
};
shader "s31" "fragment"
{
x
};
shader "s32" "fragment"
{
x
};
shader "s33" "fragment"
{
x
};
shader "s34" "fragment"
{
x
};
shader "s35" "fragment"
{
x
};
shader "s36" "fragment"
{
x
};
shader "s37" "fragment"
{
x
};
shader "s38" "fragment"
{
x
};
shader "s39" "fragment"
{
x
};
shader "s40" "fragment"
{
x
};
shader "s41" "fragment"
{
x
};
shader "s42" "fragment"
{
x
};
shader "s43" "fragment"
{
x
};
shader "s44" "fragment"
{
x
};
shader "s45" "fragment"
{
x
};
shader "s46" "fragment"
{
x
};
shader "s47" "fragment"
{
x
};
shader "s48" "fragment"
{
x
};
shader "s49" "fragment"
{
x
};
