script enter 1 {
	int portal_id = get_portal();
	do_fade_in(60);
	if(portal_id == 5) {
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
			begin_quest(1);
			add_relationship("Baker", 5);
			Object m;
			m.npc_id = 12;
			m.type = "turn";
			m.direction = "down";
			do_movement(m);
			set_emotion(12, 1);
		} else {
			d.dynamic[0].sprite[0].name = "baker_sad";
			d.text = "Maybe another time.";
			do_dialogue(d);
		}
	} else if(get_quest_status(1, 2) == 1) {
		d.dynamic[0].sprite[0].name = "baker_happy";
		d.text = "An apple! Thank you so much.";
		do_dialogue(d);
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
			do_shop(1);
		}
	}
};
