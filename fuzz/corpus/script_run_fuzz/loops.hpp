script loops 1 {
	int i = 0;
	while(get_variable(n) < 5 && i == 0) {
		add_variable(n);
		Object o;
		o.x = get_variable(n);
		Sprites(o, 1, "a", "b", 6);
		if((get_variable(n)==2) || (i==3) && (i==4)) print("two");
	}
	while(1 == 1) {
		add_variable(spin);
	}
};
script errors 2 {
	return 5
	if(a = 1) {
	}
	}
	if(get_quest(3))
	{
	do_script(4);
	int c = Color(256, 1, 2, 3, 4);
	x = 5 6
	Sprites(d, 9, "a");
	print(get_item(get_item(get_variable("k"))));
	do_teleport(4); do_fade_in(30);
	do_quit();
	{
	{
	{
	{
	{
	{
	{
	{
	{
	{
	};
