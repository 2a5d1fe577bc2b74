// every header form and the normalisations
script foo 7
{
int a = 1; // one
if(a==1) x = 2;
} else if(x!=0) {
while(n<10)
{
print( "a b // c" );
f(g(x), y);
if((a==1) && (b==2)) {
do_dialogue(d);
} else {
else do_x();
}
};
script("enter_script", 0){
	int portal_id = get_portal();
	do_fade_in(60);
};
script bar 3{
dropped
{
};
script
{
z();
};
Script open "unclosed
