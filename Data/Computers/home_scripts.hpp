// Four numbered scripts: a welcome shown after a fade-in, two that start minigames 0 and 1, and a
// backup question whose selection result picks the closing line.
script welcome 1 {
	do_fade_in(30);
	Object d;
	d.text = "Welcome home.";
	do_dialogue(d);
};

script platformer 2 {
	do_minigame(0);
};

script tennis 3 {
	do_minigame(1);
};

script backup 4 {
	Object d;
	d.text = "Restore the backup?";
	do_dialogue(d);
	Object s;
	s.positive = "Yes";
	s.negative = "No";
	int c = do_selection(s);
	if(c == 0) {
		// A selection result of 0 takes this branch, and any other value takes the else branch.
		d.text = "The backup is restored.";
		do_dialogue(d);
	} else {
		d.text = "Nothing was changed.";
		do_dialogue(d);
	}
};
