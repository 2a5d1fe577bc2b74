// Scripts that belong to no room.

script new_game 1 {
	set_money(20);
	do_fade_in(60);
};

script read_note 3 {
	Object d;
	d.text = "Meet me at the bakery.";
	do_dialogue(d);
};
