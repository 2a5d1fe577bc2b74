// Three room scripts: a fade-in on entry, a use of the computer that passes 3 to do_computer, and
// a one-line shopkeeper greeting.
script enter 1 {
	int portal_id = get_portal();
	do_fade_in(60);
};

script use_computer 2 {
	do_computer(3);
};

script talk_keeper 3 {
	Object d;
	d.name = "Shopkeeper";
	d.name_position = "left";
	d.dynamic[0].name = "shopkeeper";
	d.dynamic[0].sprite[0].name = "shopkeeper_happy";
	d.dynamic[0].sprite[0].place = 6;
	d.dynamic[0].sprite[0].x = 48;
	d.text = "Welcome! Have a look around.";
	do_dialogue(d);
};
