// Scripts that belong to no room.

script new_game 1 {
	set_money(20);
	do_fade_in(60);
};
