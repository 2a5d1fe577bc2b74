script enter 1 {
	int portal_id = get_portal();
	do_fade_in(60);
};

script use_computer 2 {
	do_computer(3);
};
