// Street room scripts: an entry fade-in with a greeting bubble when arriving through portal 5, and
// talks with the baker, the girl and the gardener that branch on quest values and a two-choice
// selection. The girl begins quest 2, the gardener completes its status 1 when that status reads
// 1, and the girl completes status 2 when that status reads 1. Any other talk with the gardener
// runs script 5, which swaps the time of day between 0 and 3 behind a fade.
script enter 1 {
	int portal_id = get_portal();
	do_fade_in(60);
	if(portal_id == 5) {
		// Id 12 is also the npc_id that talk_baker turns and moves.
		Object b;
		b.id = 12;
		b.text = "Welcome back!";
		do_speech_bubble(b);
	}
};

script talk_baker 2 {
	Object d;
	d.name = "Baker";
	d.name_position = "left";
	d.dynamic[0].name = "baker";
	d.dynamic[0].sprite[0].name = "baker_normal";
	d.dynamic[0].sprite[0].place = 6;
	d.dynamic[0].sprite[0].x = 48;
	if(get_quest(1) == 0) {
		d.text = "Could you bring me an apple?";
		do_dialogue(d);
		Object s;
		s.positive = "Yes";
		s.negative = "No";
		int c = do_selection(s);
		if(c == 0) {
			// Only a selection of 0 begins quest 1 and adds 5 to the baker relationship; the else
			// branch changes only the sprite and the text.
			begin_quest(1);
			add_relationship("Baker", 5);
			Object m;
			m.npc_id = 12;
			m.type = "turn";
			m.direction = "down";
			// The turn runs before set_emotion and set_base_movement, so npc 12 faces down when
			// those two calls act on it.
			do_movement(m);
			set_emotion(12, 1);
			set_base_movement(12);
		} else {
			// Only the sprite name and the text change; d keeps the name and sprite placement set
			// above.
			d.dynamic[0].sprite[0].name = "baker_sad";
			d.text = "Maybe another time.";
			do_dialogue(d);
		}
	} else if(get_quest_status(1, 2) == 1) {
		d.dynamic[0].sprite[0].name = "baker_happy";
		d.text = "An apple! Thank you so much.";
		do_dialogue(d);
		// The item is set before the quest status completes, both in the same talk.
		set_item(1, 0);
		complete_quest_status(1, 2);
		add_relationship("Baker", 10);
	} else {
		d.text = "Some bread?";
		do_dialogue(d);
		Object b;
		b.positive = "Yes";
		b.negative = "No";
		int buy = do_selection(b);
		if(buy == 0) {
			// This branch covers every case where quest 1 is not 0 and status 2 of quest 1 is not
			// 1; the shop opens only on a selection of 0.
			do_shop(1);
		}
	}
};

script talk_girl 3 {
	Object d;
	d.name = "Girl";
	d.name_position = "left";
	d.dynamic[0].name = "girl";
	d.dynamic[0].sprite[0].name = "girl_normal";
	d.dynamic[0].sprite[0].place = 6;
	d.dynamic[0].sprite[0].x = 48;
	if(get_quest(2) == 0) {
		d.text = "Hi! Will you say hello to the gardener for me?";
		do_dialogue(d);
		Object s;
		s.positive = "Yes";
		s.negative = "No";
		int c = do_selection(s);
		if(c == 0) {
			begin_quest(2);
			add_relationship("Girl", 5);
		} else {
			d.dynamic[0].sprite[0].name = "girl_sad";
			d.text = "Oh. Never mind.";
			do_dialogue(d);
		}
	} else if(get_quest_status(2, 2) == 1) {
		d.dynamic[0].sprite[0].name = "girl_happy";
		d.text = "He said hello back? Thank you!";
		do_dialogue(d);
		complete_quest_status(2, 2);
		add_relationship("Girl", 10);
	} else if(get_quest(2) == 1) {
		d.text = "He walks up and down by the crate.";
		do_dialogue(d);
	} else {
		d.text = "The street is lovely when the lamps are lit.";
		do_dialogue(d);
	}
};

script talk_gardener 4 {
	Object d;
	d.name = "Gardener";
	d.name_position = "left";
	d.dynamic[0].name = "gardener";
	d.dynamic[0].sprite[0].name = "gardener_normal";
	d.dynamic[0].sprite[0].place = 6;
	d.dynamic[0].sprite[0].x = 48;
	if(get_quest_status(2, 1) == 1) {
		// Checked first, so a talk while status 1 of quest 2 reads 1 never reaches script 5.
		d.dynamic[0].sprite[0].name = "gardener_surprised";
		d.text = "Hello from the girl? Tell her I said hello back.";
		do_dialogue(d);
		complete_quest_status(2, 1);
		add_relationship("Gardener", 5);
	} else {
		// Every other talk with the gardener goes to script 5.
		do_script(5);
	}
};

// The gardener's offer to wait for the night (or, at night, for the morning): the hour is the
// progress's time of day, which the lighting pack turns into the day's colours.
script wait_for_hour 5 {
	Object d;
	d.name = "Gardener";
	d.name_position = "left";
	d.dynamic[0].name = "gardener";
	d.dynamic[0].sprite[0].name = "gardener_happy";
	d.dynamic[0].sprite[0].place = 6;
	d.dynamic[0].sprite[0].x = 48;
	int night = 0;
	if(get_time() >= 3) {
		// A time of 3 or later counts as night; the flag keeps that reading for the later branch
		// instead of calling get_time again.
		night = 1;
		d.text = "The lamps are lit. Shall we wait for the morning?";
	} else {
		d.text = "The lamps are lovely at night. Shall we wait for the night?";
	}
	do_dialogue(d);
	Object s;
	s.positive = "Yes";
	s.negative = "No";
	int c = do_selection(s);
	if(c == 0) {
		// The time is changed between a fade-out and a fade-in of 30 each, so the jump happens
		// while the screen is faded.
		do_fade_out(30);
		if(night == 1) {
			// From night the time goes back to 0; from day it goes to 3, the lowest value the
			// check above treats as night.
			set_time(0);
		} else {
			set_time(3);
		}
		do_fade_in(30);
	}
};
