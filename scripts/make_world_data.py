#!/usr/bin/env python3
"""Builds the sample world's data under Data/:

- Data/Maps/street/street_blocks.xml: the collision blocks of the first room, a floor of
  10 x 6 cubes at level 0 with a crate on cell (5, 1) and the edge blocks around it
  (make_collision_samples; the maps get the edge cells last, add_edge_cells).
- Data/world.xml: the world's base stats, start, audio folders, shadows, quest files, the GUI
  (the atlas of Data/Gui and its four layout files, made by make_gui_data.py) and the
  town area with its two rooms; Data/Quest/items.xml, Data/Quest/shops.xml, Data/Quest/global_scripts.hpp,
  Data/Quest/quests.xml (the apple for the baker), Data/Quest/relationships.xml and
  Data/Quest/lighting.xml (the town's day-time colours, the indoor light and a red alarm light). No
  Savedata folder: the first save creates it.
- Data/Maps/street/street.tmx, Data/Maps/shop/shop.tmx and Data/Maps/shop/shop_blocks.xml:
  the two rooms' maps (properties, the town tileset, tile layers and the street's empty object
  group) and their scripts files street_scripts.hpp and shop_scripts.hpp.
- Data/Sounds/*.wav: four short tones; Data/Music/README.txt keeps the empty music folder.
- Data/Maps/town.png, town.xml (the area atlas of the town's sprites, drawn by wktown: textured
  ground, walls, doors and objects; around and below them the block editor's template tiles in
  the shades a room's levels give them, packed so that the atlas has no empty rows) and town_tiles.tsx with town_tiles.png (the tile art for the map
  editor; tiles 0-5 and 15-34 name their sprite, 6-12, 14, 35 and 36 are object tiles, 13 marks
  see-through cells) (make_town_tiles).
- Data/Portraits: the dialogue portrait sets of the baker (baker.png, its atlas baker.xml with
  the sprites baker_normal, baker_happy, baker_sad and baker_surprised), the kid, the
  shopkeeper, the girl and the gardener, listed in portraits.xml and named by world.xml's
  dynamics (make_portraits, drawn by wkchars).
- Data/Characters: the characters' atlas chars.png/chars.xml of layered frames (body, clothes,
  hair, the kid's backpack; wkchars), outfits.xml, characters.xml and emotions.xml
  (make_characters).

Rooms follow the block editor's layout: each room in its own folder under the area's "Maps"
folder, the shared files in "Maps" itself. The outputs are committed; change this script and
run it again instead of editing them. Standard library only. Run from anywhere:
    python3 scripts/make_world_data.py
"""

import math
import os
import re
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wkblocks  # noqa: E402
import wkedges  # noqa: E402
from wkedges import edge_blocks, tile_layer  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data")
MAPS = os.path.join(ROOT, "Maps")

TILE_SIZE = 48


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def blocks_xml(blocks, tile_size=TILE_SIZE):
    """A block file: blocks is a list of (type, x, y, z) in grid units."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>', '<blocks tile_size="%d">' % tile_size]
    for kind, x, y, z in blocks:
        lines.append('\t<block type="%s" x="%d" y="%d" z="%d"/>' % (kind, x, y, z))
    lines.append("</blocks>")
    return "\n".join(lines) + "\n"


def floor(width, height, z=0, kind="cube"):
    return [(kind, x, y, z) for x in range(width) for y in range(height)]


def make_street():
    write(os.path.join(MAPS, "street", "street_blocks.xml"), blocks_xml(floor(10, 6)))


WORLD_XML = """<?xml version="1.0" encoding="utf-8"?>
<world>
	<base>
		<stats tile_size="48" gravity="0.4"/>
		<spawn init_room="1" init_script="1" tile_pos_x="2" tile_pos_y="3" tile_pos_z="-1"/>
	</base>
	<audio>
		<sound path="Sounds"/>
		<music path="Music"/>
	</audio>
	<shadows>
		<shadow id="0" sprite="shadow"/>
	</shadows>
	<quest path="Quest">
		<quest_datas>
			<data name="quests.xml"/>
		</quest_datas>
		<relationship_data name="relationships.xml"/>
		<item_datas>
			<data name="items.xml"/>
		</item_datas>
		<shop_datas>
			<data name="shops.xml"/>
		</shop_datas>
		<script_datas>
			<data name="global_scripts.hpp"/>
		</script_datas>
		<lighting_datas>
			<data name="lighting.xml"/>
		</lighting_datas>
	</quest>
	<gui>
		<graphics batcher="gui_batcher" sprite="Gui/gui_atlas.xml" texture="Gui/gui.png"/>
		<gui_datas>
			<data name="Gui/layout_base.xml"/>
			<data name="Gui/layout_windows.xml"/>
			<data name="Gui/layout_menus.xml"/>
			<data name="Gui/layout_pages.xml"/>
		</gui_datas>
	</gui>
	<areas>
		<area id="1" name="town">
			<file path="Maps"/>
			<graphics diffuse="town.png" sprite="town.xml"/>
			<objects data="town_objects.xml"/>
			<rooms>
				<room id="1" name="street" file="street/street.tmx"/>
				<room id="2" name="shop" file="shop/shop.tmx"/>
			</rooms>
		</area>
	</areas>
</world>
"""

ITEMS_XML = """<?xml version="1.0" encoding="utf-8"?>
<items>
	<item id="1" name="Apple">
		<description text="A red apple."/>
		<sprite name="apple"/>
		<price buy="5" sell="2"/>
		<stats type="Food"/>
	</item>
	<item id="2" name="Bread">
		<description text="Fresh from the bakery."/>
		<sprite name="bread"/>
		<price buy="3" sell="1"/>
		<stats type="Food"/>
	</item>
	<item id="3" name="Hat">
		<description text="A hat against the sun."/>
		<sprite name="hat"/>
		<price buy="12" sell="5"/>
		<stats type="Gear"/>
	</item>
	<item id="4" name="Stick">
		<description text="A good stick."/>
		<sprite name="stick"/>
		<price buy="4" sell="1"/>
		<stats type="Weapons"/>
	</item>
	<item id="5" name="Note">
		<description text="A folded note."/>
		<sprite name="note"/>
		<stats type="Misc" script="3"/>
	</item>
</items>
"""

# The baker's shop: apples and bread.
SHOPS_XML = """<?xml version="1.0" encoding="utf-8"?>
<shops>
	<shop id="1" name="Bakery">
		<stats not_enough_money_text="You need more money." price_multiplier="1.0"/>
		<items>
			<item id="1"/>
			<item id="2"/>
		</items>
		<buy_sounds>
			<sound name="pick" volume="1.0" odds="1.0"/>
		</buy_sounds>
		<sell_sounds>
			<sound name="pick" volume="0.8" odds="1.0"/>
		</sell_sounds>
		<not_enough_sounds>
			<sound name="door" volume="1.0" odds="1.0"/>
		</not_enough_sounds>
	</shop>
</shops>
"""

# The baker's script completes quest 1's status 2; the gardener's and the girl's scripts
# complete quest 2's statuses.
QUESTS_XML = """<?xml version="1.0" encoding="utf-8"?>
<quests>
	<quest id="1" name="Apple for the Baker">
		<description text="The baker wants an apple."/>
		<open_list>
			<status id="1"/>
		</open_list>
		<statuses>
			<status id="1">
				<description text="Find an apple."/>
				<stats type="item" id="1" count="1"/>
				<open_list>
					<status id="2"/>
				</open_list>
			</status>
			<status id="2">
				<description text="Bring the apple to the baker."/>
				<stats type="manual"/>
			</status>
		</statuses>
		<rewards>
			<basic money="10"/>
		</rewards>
	</quest>
	<quest id="2" name="Hello from the Girl">
		<description text="The girl wants to say hello to the gardener."/>
		<open_list>
			<status id="1"/>
		</open_list>
		<statuses>
			<status id="1">
				<description text="Say hello to the gardener."/>
				<stats type="manual"/>
				<open_list>
					<status id="2"/>
				</open_list>
			</status>
			<status id="2">
				<description text="Tell the girl what the gardener said."/>
				<stats type="manual"/>
			</status>
		</statuses>
		<rewards>
			<basic money="5"/>
		</rewards>
	</quest>
</quests>
"""

RELATIONSHIPS_XML = """<?xml version="1.0" encoding="utf-8"?>
<relationships>
	<stats min_value="-100" max_value="100"/>
	<smiley_limits bad="-20" good="20"/>
	<npcs>
		<npc name="Baker" init_value="0"/>
		<npc name="Girl" init_value="0"/>
		<npc name="Gardener" init_value="0"/>
	</npcs>
</relationships>
"""

GLOBAL_SCRIPTS = """// Scripts that belong to no room.

script new_game 1 {
	set_money(20);
	do_fade_in(60);
};

script read_note 3 {
	Object d;
	d.text = "Meet me at the bakery.";
	do_dialogue(d);
};
"""


def make_world():
    write(os.path.join(ROOT, "world.xml"), WORLD_XML)
    write(os.path.join(ROOT, "Quest", "items.xml"), ITEMS_XML)
    write(os.path.join(ROOT, "Quest", "shops.xml"), SHOPS_XML)
    write(os.path.join(ROOT, "Quest", "global_scripts.hpp"), GLOBAL_SCRIPTS)
    write(os.path.join(ROOT, "Quest", "quests.xml"), QUESTS_XML)
    write(os.path.join(ROOT, "Quest", "relationships.xml"), RELATIONSHIPS_XML)


# (ambient, sun, shadow) per time of day; the time box shows any time above 3 as night.
DAY_LIGHTING = [
    ("morning", (80, 80, 96, 255), (110, 100, 80, 255), (20, 20, 40, 90)),
    ("day", (100, 100, 100, 255), (130, 130, 120, 255), (0, 0, 0, 100)),
    ("evening", (90, 64, 64, 255), (120, 80, 50, 255), (30, 10, 10, 90)),
    ("night", (24, 24, 48, 255), (8, 8, 24, 255), (0, 0, 0, 60)),
]


def lighting_colors(indent, ambient, sun, shadow):
    out = []
    for name, c in (("ambient_color", ambient), ("sun_color", sun), ("shadow_color", shadow)):
        out.append('%s<%s r="%d" g="%d" b="%d" a="%d"/>' % ((indent, name) + tuple(c)))
    return "\n".join(out)


# Rooms indoors keep their lamps' warm light at every time of day: the street's night stays outside.
INDOOR_LIGHTING = ((96, 90, 84, 255), (110, 100, 86, 255), (0, 0, 0, 90))


def make_lighting():
    """Data/Quest/lighting.xml: the town's day-time pack and the indoor pack (times 0-9 each),
    and the alarm room light."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<lighting>"]
    for pack_id, name, colors in ((0, "town", lambda t: DAY_LIGHTING[min(t, 3)][1:]),
                                  (1, "indoor", lambda t: INDOOR_LIGHTING)):
        lines.append('\t<lighting_pack id="%d" name="%s">' % (pack_id, name))
        for time in range(10):
            lines.append('\t\t<lighting time="%d">' % time)
            lines.append(lighting_colors("\t\t\t", *colors(time)))
            lines.append("\t\t</lighting>")
        lines.append("\t</lighting_pack>")
    lines.append('\t<room_light id="1" name="alarm">')
    lines.append(lighting_colors("\t\t", (90, 0, 0, 0), (0, 0, 0, 0), (0, 0, 0, 0)))
    lines.append("\t</room_light>")
    lines.append("</lighting>")
    write(os.path.join(ROOT, "Quest", "lighting.xml"), "\n".join(lines) + "\n")


def room_map(width, height, properties, layers=()):
    """A Tiled map: its properties, the town tileset, then its layers in order (each a list of
    lines; the object groups among them)."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<map version="1.0" orientation="orthogonal" renderorder="right-down" width="%d" height="%d" '
             'tilewidth="%d" tileheight="%d">' % (width, height, TILE_SIZE, TILE_SIZE),
             ' <properties>']
    for name, value in properties:
        lines.append('  <property name="%s" value="%s"/>' % (name, value))
    lines += [' </properties>', ' <tileset firstgid="1" source="../town_tiles.tsx"/>']
    for layer in layers:
        lines += layer
    lines.append('</map>')
    return "\n".join(lines) + "\n"


ROOM_SCRIPTS = """script enter 1 {
	int portal_id = get_portal();
	do_fade_in(60);
};
"""


def talk_lines(text):
    """A scripts file's text with its talk shorthands written out: "@speaker Name portrait mood"
    declares the dialogue object d with the speaker's name on the left and its portrait set's
    picture of that mood, "@ask s answer" asks a yes or no question and keeps the answer (0 for
    yes) in answer; each keeps its line's indent."""
    def speaker(m):
        tab, name, portrait, mood = m.group(1), m.group(2), m.group(3), m.group(4)
        lines = ['Object d;', 'd.name = "%s";' % name, 'd.name_position = "left";',
                 'd.dynamic[0].name = "%s";' % portrait, 'd.dynamic[0].sprite[0].name = "%s_%s";' % (portrait, mood),
                 'd.dynamic[0].sprite[0].place = 6;', 'd.dynamic[0].sprite[0].x = 48;']
        return "".join(tab + line + "\n" for line in lines)

    def ask(m):
        tab, box, answer = m.group(1), m.group(2), m.group(3)
        lines = ['Object %s;' % box, '%s.positive = "Yes";' % box, '%s.negative = "No";' % box,
                 'int %s = do_selection(%s);' % (answer, box)]
        return "".join(tab + line + "\n" for line in lines)
    text = re.sub(r"(\t*)@speaker (\w+) (\w+) (\w+)\n", speaker, text)
    return re.sub(r"(\t*)@ask (\w+) (\w+)\n", ask, text)


# The shop's scripts: the enter script, the terminal's, which opens computer 3, and the
# shopkeeper's greeting.
SHOP_SCRIPTS = ROOM_SCRIPTS + talk_lines("""
script use_computer 2 {
	do_computer(3);
};

script talk_keeper 3 {
	@speaker Shopkeeper shopkeeper happy
	d.text = "Welcome! Have a look around.";
	do_dialogue(d);
};
""")

# The street's scripts: the enter script greets a hero coming back through portal 5, and the
# baker offers his quest (his portrait sad when the hero says no; on a yes he turns to the
# street, glad, and goes back to his round), thanks for the apple (his portrait happy), or
# thanks again.
STREET_SCRIPTS = talk_lines("""script enter 1 {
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
	@speaker Baker baker normal
	if(get_quest(1) == 0) {
		d.text = "Could you bring me an apple?";
		do_dialogue(d);
		@ask s c
		if(c == 0) {
			begin_quest(1);
			add_relationship("Baker", 5);
			Object m;
			m.npc_id = 12;
			m.type = "turn";
			m.direction = "down";
			do_movement(m);
			set_emotion(12, 1);
			set_base_movement(12);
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
		@ask b buy
		if(buy == 0) {
			do_shop(1);
		}
	}
};

script talk_girl 3 {
	@speaker Girl girl normal
	if(get_quest(2) == 0) {
		d.text = "Hi! Will you say hello to the gardener for me?";
		do_dialogue(d);
		@ask s c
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
	@speaker Gardener gardener normal
	if(get_quest_status(2, 1) == 1) {
		d.dynamic[0].sprite[0].name = "gardener_surprised";
		d.text = "Hello from the girl? Tell her I said hello back.";
		do_dialogue(d);
		complete_quest_status(2, 1);
		add_relationship("Gardener", 5);
	} else {
		do_script(5);
	}
};

// The gardener's offer to wait for the night (or, at night, for the morning): the hour is the
// progress's time of day, which the lighting pack turns into the day's colours.
script wait_for_hour 5 {
	@speaker Gardener gardener happy
	int night = 0;
	if(get_time() >= 3) {
		night = 1;
		d.text = "The lamps are lit. Shall we wait for the morning?";
	} else {
		d.text = "The lamps are lovely at night. Shall we wait for the night?";
	}
	do_dialogue(d);
	@ask s c
	if(c == 0) {
		do_fade_out(30);
		if(night == 1) {
			set_time(0);
		} else {
			set_time(3);
		}
		do_fade_in(30);
	}
};
""")


def make_room_maps():
    """The street (10 x 7 tiles): floor on rows 0-5 with the crate's front on (5, 1), the floor's
    front on row 6, an empty object group on level 0 and the crate's top on (5, 0) of layer_1; the
    low wall's tiles like the crate's, and its cells on the transparent layers, so that it fades
    while it hides the hero.
    The shop (6 x 6): its floor on rows 0-4 and the floor's front on row 5. Each room has its
    scripts file beside its map."""
    wall_fronts = [(x, y + 1) for x, y in STREET_WALL]
    fronts = [(5, 1)] + wall_fronts

    def street_ground(x, y):
        if y == 6:
            return 2
        if (x, y) in wall_fronts:
            return ground_gid("wall_lower")
        return 4 if (x, y) == (5, 1) else 1
    street_floor = tile_layer("layer_0", 10, 7, street_ground)
    street_top = tile_layer("layer_1", 10, 7, lambda x, y: 0 if (x, y + 1) not in fronts else
                            3 if (x, y + 1) == (5, 1) else ground_gid("wall_top"))
    # the low wall's front (level 0) and top (level 1) cells fade while it hides the hero
    wall_front = tile_layer("transparent_0", 10, 7, lambda x, y: SEE_THROUGH_GID if (x, y - 1) in STREET_WALL else 0)
    wall_top = tile_layer("transparent_1", 10, 7, lambda x, y: SEE_THROUGH_GID if (x, y) in STREET_WALL else 0)
    objects = [' <objectgroup name="objects"/>']
    write(os.path.join(MAPS, "street", "street.tmx"),
          room_map(10, 7, [("blocks", "street_blocks.xml"), ("scripts", "street_scripts.hpp"),
                           ("enter_script", "enter"), ("bg_color", "24, 24, 32"), ("lighting", "0")],
                   [street_floor, objects, street_top, wall_front, wall_top]))
    write(os.path.join(MAPS, "street", "street_scripts.hpp"), STREET_SCRIPTS)
    shop_floor = tile_layer("layer_0", 6, 6, lambda x, y: 6 if y == 5 else 5)
    write(os.path.join(MAPS, "shop", "shop.tmx"),
          room_map(6, 6, [("blocks", "shop_blocks.xml"), ("scripts", "shop_scripts.hpp"),
                          ("enter_script", "1"), ("bg_color", "16, 12, 8"), ("lighting", "1")],
                   [shop_floor]))
    write(os.path.join(MAPS, "shop", "shop_scripts.hpp"), SHOP_SCRIPTS)
    write(os.path.join(MAPS, "shop", "shop_blocks.xml"), blocks_xml(floor(6, 4)))


# The street's low wall: a cube on each of (7, 4) and (8, 4), whose tops lie in the rows (7, 3)
# and (8, 3) of the map; the hero can stand behind it on row 3.
STREET_WALL = [(7, 3), (8, 3)]


def make_collision_samples():
    """The rooms' collision blocks as the collision tests read them: the street's floor with a
    crate standing on cell (5, 1) and the low wall, and the shop's floor of 6 x 5 cubes, each
    with its edge."""
    street = floor(10, 6) + [("cube", 5, 1, -1)] + [("cube", x, y + 1, -1) for x, y in STREET_WALL] + edge_blocks(10, 6)
    write(os.path.join(MAPS, "street", "street_blocks.xml"), blocks_xml(street))
    write(os.path.join(MAPS, "shop", "shop_blocks.xml"), blocks_xml(floor(6, 5) + edge_blocks(6, 5)))


def add_edge_cells():
    """The street's and the shop's maps are written for their floors alone; this last step gives
    them the cells of the edge around their floors (wkedges), drawn as walls: the street's of
    brick, with the arch to the pond behind portal 6 and the shop's door beside portal 5 (its
    sign on the upper cell), the shop's of plaster and panels with the door out beside portal 3.
    Cells are the grown map's: the side walls' caps lie two rows above the floor they border.
    Each map then lists the blocks it was drawn for (wkblocks.add_drawn_blocks)."""
    street = {(5, 1): "gate_upper_left", (6, 1): "gate_upper_right", (5, 2): "gate_lower_left",
              (6, 2): "gate_lower_right", (11, 3): "shop_door_sign", (11, 4): "shop_door"}
    shop = {(0, 3): "inner_door", (0, 4): "inner_door"}
    for room, wall, openings in (("street", "wall", street), ("shop", "inner_wall", shop)):
        path = os.path.join(MAPS, room, room + ".tmx")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        gids = tuple(ground_gid(wall + part) for part in ("_top", "_upper", "_lower"))
        if room == "shop":
            gids += (ground_gid(wall + "_top"),)  # the side walls' caps reach down to their panels
        cells = {cell: ground_gid(name) for cell, name in openings.items()}
        # both rooms have a door in a side wall: no side borders
        text = wkedges.add_edge_cells(text, TILE_SIZE, gids, cells, side_borders=False)
        with open(os.path.join(MAPS, room, room + "_blocks.xml"), encoding="utf-8") as f:
            write(path, wkblocks.add_drawn_blocks(text, f.read()))


def tone(path, frequency, seconds=0.1, rate=8000):
    """A short 8-bit mono sine tone that fades out."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    n = int(rate * seconds)
    frames = bytes(128 + int(100 * (1 - i / n) * math.sin(2 * math.pi * frequency * i / rate)) for i in range(n))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        w.writeframes(frames)


def make_audio():
    for name, frequency in (("pick", 880), ("step", 220), ("door", 330), ("jump", 660)):
        tone(os.path.join(ROOT, "Sounds", name + ".wav"), frequency)
    write(os.path.join(ROOT, "Music", "README.txt"),
          "Songs of the game (.ogg or .mp3) go here; the sample world has none yet.\n")


def make_portraits():
    """Data/Portraits: a dialogue portrait set per speaker (the baker's first), each an image of
    its 64 x 64 busts, one per emotion (wkchars.EMOTIONS), its atlas naming them
    <set>_<emotion> (baker_normal, baker_happy, ...), all listed in portraits.xml; and the
    dynamics entry of world.xml that names it."""
    import wkchars
    from wkimage import Image

    folder = os.path.join(ROOT, "Portraits")
    os.makedirs(folder, exist_ok=True)
    sets = []
    for name, look in wkchars.portrait_sets():
        size = 64
        image = Image(size * len(wkchars.EMOTIONS), size, (0, 0, 0, 0))
        atlas = ['<?xml version="1.0" encoding="UTF-8"?>',
                 '<TextureAtlas imagePath="%s.png" width="%d" height="%d">' % (name, image.w, size)]
        for i, emotion in enumerate(wkchars.EMOTIONS):
            image.paste(wkchars.portrait(look, emotion, size), i * size, 0)
            atlas.append('\t<sprite n="%s_%s" x="%d" y="0" w="%d" h="%d"/>' % (name, emotion, i * size, size, size))
        atlas.append("</TextureAtlas>")
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(image.png())
        write(os.path.join(folder, name + ".xml"), "\n".join(atlas) + "\n")
        sets.append('\t<set id="%d" name="%s">\n\t\t<graphics texture="%s.png" sprite="%s.xml"/>\n\t</set>\n'
                    % (len(sets), name, name, name))
    write(os.path.join(folder, "portraits.xml"),
          '<?xml version="1.0" encoding="utf-8"?>\n<portraits>\n' + "".join(sets) + '</portraits>\n')
    world = os.path.join(ROOT, "world.xml")
    with open(world) as f:
        text = f.read()
    if "<dynamics>" not in text:
        entry = '\t<dynamics>\n\t\t<dynamic path="Portraits" name="portraits.xml"/>\n\t</dynamics>\n'
        text = text.replace("\t<areas>", entry + "\t<areas>", 1)
        write(world, text)


def add_street_baker():
    """The baker on the street, wandering within 2 tiles; his script talk_baker comes with the
    quest scripts."""
    street = os.path.join(ROOT, "Maps", "street", "street.tmx")
    with open(street, encoding="utf-8") as f:
        text = f.read()
    if 'object id="12"' not in text:
        baker = ('  <object id="12" gid="9" x="144" y="240" width="48" height="48">\n'
                 '   <properties>\n'
                 '    <property name="script" value="talk_baker"/>\n'
                 '    <property name="direction" value="down"/>\n'
                 '    <property name="movement" value="wander"/>\n'
                 '    <property name="radius" value="2"/>\n'
                 '    <property name="wait_time" value="240"/>\n'
                 '   </properties>\n'
                 '  </object>\n')
        text = text.replace('  <object id="13"', baker + '  <object id="13"', 1)
        write(street, text)


# The town's art in the atlas (drawn by wktown): the ground tiles of wktown.GROUND in rows of
# 21 from the top-left (two rows), then the objects: (name, atlas x, y, picture). A sprite keeps
# its name and size whatever its place.
TOWN_OBJECTS = [
    ("mirror", 0, 96, "mirror_cabinet"), ("counter", 96, 96, "counter"),
    ("lamp", 272, 96, "lamp"), ("apple", 288, 96, "apple"), ("bush", 304, 96, "bush"),
    ("leaf", 288, 112, "leaf"), ("droplet", 292, 112, "droplet"),
    ("shadow", 336, 96, "shadow"), ("terminal", 400, 96, "terminal"),
]
# The sizes the object kinds' bodies are laid out for.
TOWN_OBJECT_SIZES = {"mirror": (96, 96), "counter": (96, 72), "lamp": (16, 64), "apple": (16, 16), "bush": (32, 32),
                     "leaf": (4, 4), "droplet": (4, 4), "shadow": (32, 16), "terminal": (32, 48)}
# Plain sprites: the object editor's ground plane ("blank_white", tinted by the editor) and the
# lamp's halo, a soft glow.
TOWN_PLAIN = [("blank_white", 296, 112, 8, 8), ("lamp_halo", 368, 96, 32, 32)]
# Trimmed sprites: (name, atlas x, y, w, h, place x, y in the frame, frame w, h). The lamp's
# shadow lies at the bottom of a frame the lamp's size, so its projection falls under the lamp's
# body (a projection is laid from the object's position, the top-left of the lamp's picture);
# the mirror's glass, laid over the cabinet's front as its reflective overlay, is trimmed to the
# glass so that the mirror's volume is the glass's.
TOWN_TRIMMED = [
    ("lamp_shadow", 336, 96, 32, 16, 0, 48, 32, 64),
    ("mirror_glass", 192, 96, 80, 56, 8, 24, 96, 96),
]
# The town atlas, 1024 wide: its art at the top, the template tiles in the 48 x 48 cells of a
# grid of 21 columns that the art leaves free, then in rows below it; the atlas ends with its last
# row of tiles (every row of pixels costs its decoding at each area load).
ATLAS_WIDTH = 1024
# Tiles of town_tiles.tsx: id -> properties (at most 4 each). Ground tiles name their sprite;
# tiles 0-5 and 15 on are ground, 6-12 and 14 are objects, 13 marks see-through cells.
GROUND_TILE_IDS = list(range(6)) + list(range(15, 15 + 20))
TOWN_TILES = [
    [("sprite", "floor")], [("sprite", "floor_front")], [("sprite", "crate_top")], [("sprite", "crate_front")],
    [("sprite", "shop_floor")], [("sprite", "shop_floor_front")],
    [("type", "static"), ("sub", "1")], [("type", "collectable"), ("sub", "2")], [("type", "npc"), ("sub", "10")],
    [("type", "static"), ("sub", "3")], [("type", "static"), ("sub", "4")],
    [("type", "static"), ("sub", "6")], [("type", "npc"), ("sub", "11")],
    [("type", "1")], [("type", "static"), ("sub", "7")],
]
# The see-through marker (tile 13): on a "transparent_" layer it joins its cell to a group that
# fades while it hides the hero.
SEE_THROUGH_GID = 14
# The map editor's marks of the object tiles: a disc of the tile's colour.
OBJECT_TILE_MARKS = {6: (90, 90, 200), 7: (200, 40, 30), 8: (230, 200, 60), 9: (90, 160, 200), 10: (70, 80, 100),
                     11: (180, 200, 215), 12: (200, 120, 60), 13: (255, 255, 255), 14: (150, 100, 60),
                     35: (240, 130, 180), 36: (110, 170, 80)}


# The block editor's template tiles, as Shift+X draws them into Maps/template_tiles.png: one
# picture per block code (33 codes; columns 33-47 stay empty) in 48 shades, row k scaling each
# paint by k / 47. Its tileset names tile i's sprite "template_tiles_" + the index of the first
# tile with the same pixels, and the maps the editor writes give blocks these tiles, so the town
# atlas carries them: the rows of the levels a room can have (the shade row of a level runs over
# the block editor's fade range, wkblocks.FADE_RANGE, and stops at its ends), every code of each,
# under every name those tiles can have. The pixels follow the editor's drawing exactly (a
# collision test compares them), so that tiles it finds identical are identical here too.
TEMPLATE_SIZE = 48
TEMPLATE_FADE = wkblocks.FADE_RANGE
NONE, GROUND, WALL, HILL, SIDE, MARK = range(6)
TEMPLATE_PAINTS = [(0, 0, 0, 0), (0, 255, 0, 255), (131, 41, 53, 255), (0, 127, 0, 255), (98, 30, 39, 255),
                   (0, 0, 127, 255)]
# Per code: the paint of the whole tile, then polygons (paint, corners numbered as a box's anchors:
# 0-2 along the top, 3-5 across the middle, 6-8 along the bottom); 29-31 are drawn per pixel.
TEMPLATE_PICTURES = [
    (GROUND, []), (WALL, []), (HILL, []), (SIDE, []), (NONE, []),
    (NONE, [(WALL, (2, 6, 8))]), (NONE, [(WALL, (0, 6, 8))]), (NONE, [(GROUND, (0, 6, 2))]),
    (NONE, [(GROUND, (2, 6, 8))]), (NONE, [(GROUND, (0, 6, 2)), (SIDE, (2, 6, 8))]),
    (NONE, [(GROUND, (2, 6, 8)), (SIDE, (0, 6, 2))]), (NONE, [(SIDE, (0, 6, 2))]),
    (NONE, [(HILL, (0, 6, 7, 2)), (SIDE, (2, 7, 8))]),
    (NONE, [(GROUND, (2, 6, 8)), (HILL, (0, 6, 1)), (SIDE, (1, 6, 2))]),
    (NONE, [(HILL, (1, 6, 8, 2))]), (NONE, [(HILL, (2, 7, 8))]), (NONE, [(HILL, (1, 6, 8, 2)), (SIDE, (0, 6, 1))]),
    (NONE, [(GROUND, (0, 6, 2)), (HILL, (2, 7, 8)), (SIDE, (2, 6, 7))]),
    (NONE, [(HILL, (2, 7, 8)), (SIDE, (0, 6, 7, 2))]), (NONE, [(HILL, (0, 6, 1)), (SIDE, (1, 6, 8, 2))]),
    (NONE, [(MARK, (0, 2, 8))]), (NONE, [(MARK, (2, 6, 8))]), (GROUND, [(MARK, (2, 6, 8))]),
    (GROUND, [(MARK, (2, 6, 8))]), (NONE, [(MARK, (0, 8, 6))]), (WALL, [(MARK, (0, 8, 6))]),
    (WALL, [(MARK, (0, 2, 6))]), (SIDE, [(MARK, (0, 2, 6))]), (SIDE, []),
    (NONE, []), (NONE, []), (NONE, []), (NONE, [(SIDE, (2, 6, 8))]),
]


def f32(x):
    """x rounded to a 32-bit float, as the editor computes."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def template_mask(code, s=TEMPLATE_SIZE):
    """The paint of every pixel of a code's picture, row by row. A pixel belongs to a polygon when
    its centre lies inside or on an edge (the signed areas never have opposite signs)."""
    full, polygons = TEMPLATE_PICTURES[code]
    mask = bytearray([full]) * (s * s)

    def corner(a):
        return (0.0 if a % 3 == 0 else float(s) if a % 3 == 2 else s * 0.5,
                0.0 if a < 3 else float(s) if a > 5 else s * 0.5)

    def cross(a, b, c):
        return (a[0] - c[0]) * (b[1] - c[1]) - (b[0] - c[0]) * (a[1] - c[1])

    for paint, anchors in polygons:
        q = [corner(a) for a in anchors]
        for y in range(s):
            for x in range(s):
                p = (x + 0.5, y + 0.5)
                if len(q) == 3:
                    c = (cross(p, q[1], q[2]), cross(p, q[2], q[0]), cross(p, q[0], q[1]))
                else:
                    c = [cross(q[i], q[(i + 1) % 4], p) for i in range(4)]
                if not (min(c) < 0 < max(c)):
                    mask[y * s + x] = paint
    e = s // 8
    for r in range(s):
        if code == 29 and r < e:
            mask[r * s:r * s + s] = bytes([WALL]) * s
        elif code == 30 and r < e:
            mask[r * s:r * s + e - r] = bytes([SIDE]) * (e - r)
        elif code == 31:
            mask[r * s:r * s + s - r] = bytes([GROUND]) * (s - r)
            end = min(s, e + s - r)
            mask[r * s + s - r:r * s + end] = bytes([SIDE]) * (end - (s - r))
    return bytes(mask)


def template_shade_row(level):
    """The shade row of a grid level: brightest (47) at the fade range's start, 0 at its end."""
    f0, f1 = TEMPLATE_FADE
    t = f32(f32(float(level - f0)) / f32(float(f1 - f0)))
    r = min(max(f32(f32(1.0 - t) * 48.0), 0.0), 47.0)
    return min(47, int(math.floor(r + 0.5)))


def template_tiles():
    """The pixels (RGBA bytes) of all 48 x 48 template tiles, tile i at column i % 48 of row i // 48."""
    s = TEMPLATE_SIZE
    masks = [template_mask(code) for code in range(len(TEMPLATE_PICTURES))]
    empty = bytes(s * s * 4)
    tiles = []
    for k in range(48):
        t = f32(k / 47.0)
        colours = [tuple(int(f32(c * t)) for c in paint[:3]) + (paint[3],) for paint in TEMPLATE_PAINTS]
        for code in range(48):
            if code >= len(masks):
                tiles.append(empty)
                continue
            pixels = bytearray(s * s * 4)
            for ch in range(4):
                table = bytes(colours[p][ch] if p < len(colours) else 0 for p in range(256))
                pixels[ch::4] = masks[code].translate(table)
            tiles.append(bytes(pixels))
    return tiles


# Clear pixels kept between the art and the template tiles: drawing samples a sprite's
# neighbours at its edges (a reflection in water reaches a texel or two past them).
TEMPLATE_MARGIN = 4


def template_cells(taken, columns, count):
    """The top-left corners of count template cells: the grid's cells that come no nearer than
    the margin to any of the taken rectangles (x, y, w, h), row by row, then whole rows from the
    margin below the lowest of them."""
    s, m = TEMPLATE_SIZE, TEMPLATE_MARGIN
    bottom = max(y + h for _, y, _, h in taken)

    def near(x, y, tx, ty, tw, th):
        return x < tx + tw + m and tx < x + s + m and y < ty + th + m and ty < y + s + m

    cells = []
    for y in range(0, bottom, s):
        for x in range(0, columns * s, s):
            if not any(near(x, y, *t) for t in taken):
                cells.append((x, y))
    top = bottom + m
    n = 0
    while len(cells) < count:
        cells.append(((n % columns) * s, top + (n // columns) * s))
        n += 1
    return cells[:count]


def add_template_sprites(taken, columns):
    """The template tiles of the levels' shade rows, each picture once, in the cells that
    template_cells gives: (the atlas lines that name them, [(picture, x, y)])."""
    s = TEMPLATE_SIZE
    tiles = template_tiles()
    first = {}
    for i, pixels in enumerate(tiles):
        first.setdefault(pixels, i)
    f0, f1 = TEMPLATE_FADE
    rows = sorted({template_shade_row(level) for level in range(f0 - 1, f1 + 2)})
    used = [row * 48 + code for row in rows for code in range(len(TEMPLATE_PICTURES))]
    distinct = list(dict.fromkeys(tiles[i] for i in used))
    places = dict(zip(distinct, template_cells(taken, columns, len(distinct))))
    names = sorted(set(used) | {first[tiles[i]] for i in used})
    lines = ['\t<sprite n="template_tiles_%d" x="%d" y="%d" w="%d" h="%d"/>' % ((i,) + places[tiles[i]] + (s, s))
             for i in names]
    return lines, [(pixels,) + places[pixels] for pixels in distinct]


def paste_template(atlas, pixels, x, y):
    s = TEMPLATE_SIZE
    for py in range(s):
        row = pixels[py * s * 4:(py + 1) * s * 4]
        atlas.px[(y + py) * atlas.w + x:(y + py) * atlas.w + x + s] = [tuple(row[j:j + 4]) for j in range(0, s * 4, 4)]


def ground_gid(name):
    """The map gid of the ground tile that names sprite `name`."""
    import wktown
    return GROUND_TILE_IDS[[n for n, _ in wktown.GROUND].index(name)] + 1


# Object tiles after the ground tiles: the girl and the gardener (tiles 35 and 36).
LATE_TILES = [[("type", "npc"), ("sub", "12")], [("type", "npc"), ("sub", "13")]]
GIRL_GID, GARDENER_GID = 36, 37


def town_tiles():
    """TOWN_TILES, the ground tiles past the first six (wktown.GROUND's order), LATE_TILES."""
    import wktown
    tiles = list(TOWN_TILES)
    for name, _ in wktown.GROUND[6:]:
        tiles.append([("sprite", name)])
    return tiles + LATE_TILES


def make_town_tiles():
    """Data/Maps/town.png and town.xml (the area atlas) and town_tiles.tsx with town_tiles.png
    (the map editor's tiles, 48 x 48: the ground tiles' own pictures and a mark per object)."""
    from wkimage import Image
    import wktown

    # the town's art at the top, the template tiles in the cells it leaves free and below it
    pictures = []
    for i, (name, _) in enumerate(wktown.GROUND):
        x, y = (i % 21) * 48, (i // 21) * 48
        pictures.append((name, x, y, wktown.ground_tile(name)))
    for name, x, y, painter in TOWN_OBJECTS:
        picture = getattr(wktown, painter)()
        assert (picture.w, picture.h) == TOWN_OBJECT_SIZES[name], name
        pictures.append((name, x, y, picture))
    taken = [(x, y, p.w, p.h) for _, x, y, p in pictures]
    taken += [(x, y, w, h) for _, x, y, w, h in TOWN_PLAIN]
    taken += [entry[1:5] for entry in TOWN_TRIMMED]
    templates, cells = add_template_sprites(taken, ATLAS_WIDTH // TEMPLATE_SIZE)
    height = max(y + TEMPLATE_SIZE for _, _, y in cells)
    atlas = Image(ATLAS_WIDTH, height, (0, 0, 0, 0))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<TextureAtlas imagePath="town.png" width="%d" height="%d">' % (ATLAS_WIDTH, height)]
    ground = {}
    for name, x, y, picture in pictures:
        atlas.paste(picture, x, y)
        lines.append('\t<sprite n="%s" x="%d" y="%d" w="%d" h="%d"/>' % (name, x, y, picture.w, picture.h))
        if name in dict(wktown.GROUND):
            ground[name] = picture
    plain = dict((name, (x, y)) for name, x, y, _, _ in TOWN_PLAIN)
    atlas.fill(*plain["blank_white"], 8, 8, (255, 255, 255, 255))
    atlas.paste(wktown.halo(), *plain["lamp_halo"])
    atlas.paste(wktown.mirror_glass(), *TOWN_TRIMMED[1][1:3])
    for pixels, x, y in cells:
        paste_template(atlas, pixels, x, y)
    for name, x, y, w, h in TOWN_PLAIN:
        lines.append('\t<sprite n="%s" x="%d" y="%d" w="%d" h="%d"/>' % (name, x, y, w, h))
    for entry in TOWN_TRIMMED:
        lines.append('\t<sprite n="%s" x="%d" y="%d" w="%d" h="%d" oX="%d" oY="%d" oW="%d" oH="%d"/>' % entry)
    lines += templates
    lines.append('</TextureAtlas>')
    os.makedirs(MAPS, exist_ok=True)
    with open(os.path.join(MAPS, "town.png"), "wb") as f:
        f.write(atlas.png())
    write(os.path.join(MAPS, "town.xml"), "\n".join(lines) + "\n")

    tiles = town_tiles()
    strip = Image(48 * len(tiles), 48, (0, 0, 0, 0))
    for tile_id, props in enumerate(tiles):
        if props[0][0] == "sprite":
            strip.paste(ground[props[0][1]], tile_id * 48, 0)
        else:
            strip.disc(tile_id * 48 + 24, 24, 12, OBJECT_TILE_MARKS[tile_id] + (255,))
    with open(os.path.join(MAPS, "town_tiles.png"), "wb") as f:
        f.write(strip.png())
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<tileset version="1.0" name="town_tiles" tilewidth="48" tileheight="48" tilecount="%d" columns="%d">'
             % (len(tiles), len(tiles)),
             ' <image source="town_tiles.png" width="%d" height="48"/>' % (48 * len(tiles))]
    for tile_id, props in enumerate(tiles):
        lines.append(' <tile id="%d">' % tile_id)
        lines.append('  <properties>')
        for name, value in props:
            lines.append('   <property name="%s" value="%s"/>' % (name, value))
        lines.append('  </properties>')
        lines.append(' </tile>')
    lines.append('</tileset>')
    write(os.path.join(MAPS, "town_tiles.tsx"), "\n".join(lines) + "\n")


def make_area_objects():
    """The town's object kinds: a lamp with its light and the halo round its lantern (centred
    on the lantern, 58 above the foot), and a collectable apple. A cube's XML z is
    the height of its bottom face above the object's foot, counted upward (the world's z grows
    downward), so z="0" stands a body on the floor. The object's position is its sprite's top-left
    corner (the foot point moved back by the sprite's height) and a cube's XML y is its front edge,
    so y = the sprite's height puts a body's front edge on the picture's bottom line; lights and
    areas are laid out from there too, centred on the picture (x 8 for the 16 wide lamp). An
    activation box reaches 8 past its body on every side, front edge 8 below the body's, so a
    hero flush in front facing up meets it as well as one behind facing down. The apple's box
    spans the rows in front of and behind the apple on which the hero's picture overlaps the
    apple's: a hero beside it on any of those rows, facing it, may collect it."""
    write(os.path.join(MAPS, "town_objects.xml"), """<?xml version="1.0" encoding="utf-8"?>
<area_objects>
	<static id="1" name="lamp">
		<body type="isometric" sprite="lamp" x="0" y="64" z="0" w="16" h="16" d="48"/>
		<body type="cube" sprite="lamp_halo" halo="true" x="-8" y="64" z="34" w="32" h="16" d="32"/>
		<shadow_projection sprite="lamp_shadow"/>
		<light type="point">
			<intensity radius="200"/>
			<color r="255" g="220" b="160" a="255"/>
			<bounds type="cube" x="4" y="68" z="52" w="8" h="8" d="8"/>
			<angle inner="0" outer="0"/>
		</light>
	</static>
	<collectable id="2" name="apple">
		<body type="cube" collision="true" sprite="apple" x="0" y="16" z="0" w="16" h="16" d="16"/>
		<activation_bounds type="cube" x="-8" y="48" z="-8" w="32" h="72" d="32"/>
		<stats data_id="1" collect_sound="pick"/>
	</collectable>
</area_objects>
""")


def add_town_lights():
    """The lamp's spot light and warm cone of light, and a bush whose shade darkens what stands in it."""
    path = os.path.join(MAPS, "town_objects.xml")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lamp_end = text.index("\t</static>")
    lamp_extra = """\t\t<light type="spot">
\t\t\t<intensity radius="150"/>
\t\t\t<color r="180" g="200" b="255" a="255"/>
\t\t\t<bounds type="cube" x="4" y="68" z="52" w="8" h="8" d="8"/>
\t\t\t<direction x="0" y="1" z="2"/>
\t\t\t<angle inner="30" outer="60"/>
\t\t</light>
\t\t<light_area type="cone" x="-40" y="24" z="0" w="96" h="96" d="60">
\t\t\t<color r="40" g="30" b="10" a="255"/>
\t\t\t<ambient radius="200" r="30" g="20" b="0" a="255"/>
\t\t</light_area>
"""
    bush = """\t<static id="3" name="bush">
\t\t<body type="isometric" sprite="bush" x="0" y="32" z="0" w="32" h="32" d="32"/>
\t\t<dark_area type="cylinder" x="-8" y="24" z="0" w="48" h="32" d="40"/>
\t</static>
"""
    text = text[:lamp_end] + lamp_extra + text[lamp_end:]
    end = text.index("</area_objects>")
    text = text[:end] + bush + text[end:]
    write(path, text)


def add_showcase_lamp():
    """An unplaced kind for the object editor's sample: static 5 "street_lamp", on which every edit
    kind has a box: a solid isometric post, a halo body, a shadow projection, a dark area, the
    activation bounds, a spot light (with its direction and cone) and a point light, the sound
    "step" and an emitter of particle kind 0. No room places it."""
    path = os.path.join(MAPS, "town_objects.xml")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lamp = """\t<static id="5" name="street_lamp">
\t\t<body type="isometric" collision="true" sprite="lamp" x="0" y="64" z="0" w="16" h="16" d="48"/>
\t\t<body type="cube" sprite="lamp_halo" halo="true" x="-8" y="24" z="40" w="32" h="16" d="32"/>
\t\t<shadow_projection sprite="lamp_shadow"/>
\t\t<dark_area type="cube" x="-24" y="96" z="0" w="64" h="48" d="24"/>
\t\t<activation_bounds type="cube" x="-8" y="80" z="0" w="32" h="32" d="32"/>
\t\t<light type="spot">
\t\t\t<intensity radius="300"/>
\t\t\t<color r="255" g="230" b="170" a="255"/>
\t\t\t<bounds type="cube" x="4" y="68" z="52" w="8" h="8" d="8"/>
\t\t\t<direction x="0" y="1" z="2"/>
\t\t\t<angle inner="20" outer="45"/>
\t\t</light>
\t\t<light type="point">
\t\t\t<intensity radius="200"/>
\t\t\t<color r="255" g="200" b="120" a="255"/>
\t\t\t<bounds type="cube" x="4" y="68" z="40" w="8" h="8" d="8"/>
\t\t\t<angle inner="0" outer="0"/>
\t\t</light>
\t\t<sound name="step" max_dist="120" exp="2" priority="4">
\t\t\t<bounds type="cube" x="0" y="72" z="0" w="16" h="16" d="16"/>
\t\t</sound>
\t\t<particle_emitter>
\t\t\t<bounds type="cube" x="4" y="20" z="56" w="8" h="8" d="8"/>
\t\t\t<types><particle id="0" odds="1"/></types>
\t\t\t<stats frequency="0"/>
\t\t</particle_emitter>
\t</static>
"""
    end = text.index("</area_objects>")
    write(path, text[:end] + lamp + text[end:])


# The street's second lamp (object 18, beside the shop's door), and the girl (object 14) and the
# gardener (object 15), who walk the paths 16 (across the street between the crate and the low
# wall) and 17 (up and down past the crate's right side): the paths cross at (312, 120), so the
# planner's reservations make one wait for the other there. Each waits at the ends of the path.
STREET_WALKERS = """  <object id="18" gid="7" x="384" y="96" width="48" height="48">
   <properties>
    <property name="light" value="true"/>
   </properties>
  </object>
  <object id="14" gid="%d" x="216" y="144" width="48" height="48">
   <properties>
    <property name="script" value="talk_girl"/>
    <property name="direction" value="right"/>
    <property name="movement" value="path"/>
    <property name="path_id" value="16"/>
   </properties>
  </object>
  <object id="15" gid="%d" x="288" y="96" width="48" height="48">
   <properties>
    <property name="script" value="talk_gardener"/>
    <property name="direction" value="down"/>
    <property name="movement" value="path"/>
    <property name="path_id" value="17"/>
   </properties>
  </object>
  <object id="16" x="216" y="120">
   <properties>
    <property name="type" value="path"/>
    <property name="wait_0" value="1, 150, 0"/>
    <property name="wait_1" value="0, 150, 4"/>
   </properties>
   <polyline points="0,0 192,0"/>
  </object>
  <object id="17" x="312" y="72">
   <properties>
    <property name="type" value="path"/>
    <property name="wait_0" value="1, 150, 2"/>
   </properties>
   <polyline points="0,0 0,112"/>
  </object>
""" % (GIRL_GID, GARDENER_GID)


def add_room_objects():
    """The rooms' objects and the world's particles: in the street a lamp that is lit, an apple,
    a bush, the door to the shop (on the last floor column) and portal 6 down to the pond (on the
    first row); in the shop the door back. The bush becomes a soft part that sways and throws
    leaves (particle kind 0, Data/particles.xml); splashes throw droplets (kind 1)."""
    street = os.path.join(MAPS, "street", "street.tmx")
    with open(street, encoding="utf-8") as f:
        text = f.read()
    group = """ <objectgroup name="objects">
  <object id="10" gid="7" x="96" y="96" width="48" height="48">
   <properties>
    <property name="light" value="true"/>
   </properties>
  </object>
  <object id="11" gid="8" x="288" y="240" width="48" height="48"/>
  <object id="13" gid="10" x="336" y="96" width="48" height="48"/>
  <object id="5" x="432" y="96" width="48" height="96">
   <properties>
    <property name="type" value="portal"/>
    <property name="target_room" value="2"/>
    <property name="target_portal" value="3"/>
    <property name="direction" value="left"/>
    <property name="sound" value="door"/>
   </properties>
  </object>
  <object id="6" x="192" y="0" width="96" height="48">
   <properties>
    <property name="type" value="portal"/>
    <property name="target_room" value="3"/>
    <property name="target_portal" value="7"/>
    <property name="direction" value="down"/>
   </properties>
  </object>
""" + STREET_WALKERS + """ </objectgroup>"""
    write(street, text.replace(' <objectgroup name="objects"/>', group))

    # The shop's way out is the red mat on its west wall, beside the floor's rows 0 to 96: the
    # door covers the rows 0 to 144, so it takes a hero against that wall on every row where his
    # picture (48 high, standing on the middle of his body) overlaps the mat, and none below. It
    # is the strip of floor at the mat, 12 wide: 60 % of a 16 wide hero is in it only within 2.4
    # of the wall, and who comes in stands just beside it, 12 from the wall and a body's width
    # left of the shopkeeper (a door a column wide took him 38 out on the floor, and put him on
    # the shopkeeper's head).
    shop = os.path.join(MAPS, "shop", "shop.tmx")
    with open(shop, encoding="utf-8") as f:
        text = f.read()
    group = """ <objectgroup name="objects">
  <object id="3" x="0" y="0" width="12" height="144">
   <properties>
    <property name="type" value="portal"/>
    <property name="target_room" value="1"/>
    <property name="target_portal" value="5"/>
    <property name="direction" value="right"/>
   </properties>
  </object>
 </objectgroup>
</map>"""
    write(shop, text.replace("</map>", group))

    kinds = os.path.join(MAPS, "town_objects.xml")
    with open(kinds, encoding="utf-8") as f:
        text = f.read()
    start = text.index('<static id="3" name="bush">')
    body_start = text.index("<body", start)
    body_end = text.index("/>", body_start) + 2
    soft = '<body type="cube" sprite="bush" x="0" y="32" z="0" w="32" h="16" d="32" particle="0"/>'
    write(kinds, text[:body_start] + soft + text[body_end:])

    write(os.path.join(ROOT, "particles.xml"), """<?xml version="1.0" encoding="utf-8"?>
<particles>
	<particle id="0" name="leaf">
		<sprite name="leaf" x="0" y="0"/>
		<body w="4" h="4" d="4" mass="1"/>
		<velocity density="0.5" drag="0.9" friction="0.9"/>
		<stats liquify="false"/>
	</particle>
	<particle id="1" name="droplet">
		<sprite name="droplet" x="0" y="0"/>
		<body w="4" h="4" d="4" mass="0.1"/>
		<velocity density="1.0" drag="0.9" friction="0.9"/>
		<stats liquify="true"/>
	</particle>
</particles>
""")
    world = os.path.join(ROOT, "world.xml")
    with open(world, encoding="utf-8") as f:
        text = f.read()
    if "<particle " not in text:
        text = text.replace("\t</shadows>\n", "\t</shadows>\n\t<particle data=\"particles.xml\"/>\n")
    write(world, text)


# The characters' atlas: every outfit frame (16 x 48, wkchars) in rows of 64, a picture that
# several frames share once (their sprites name the same place), then the menu icon, the bubbles
# and the prompt's glyphs in a row below them.
ATLAS_W = 1024
FRAME_COLUMNS = ATLAS_W // 16


def prompt_glyphs():
    """The activation prompt looks its key or button glyph up in the characters' atlas, so the
    GUI's key_<name> and pad_<name> glyphs (12 x 12) are repeated here, each with its key's or
    button's label drawn in: (name, colour)."""
    from make_gui_data import DEFAULT_BUTTONS, DEFAULT_KEYS
    names = ["key_" + k for k in DEFAULT_KEYS] + ["pad_" + b for b in DEFAULT_BUTTONS]
    return [(name, (220, 220, 220) if name.startswith("key_") else (120, 200, 120)) for name in names]


SHADOWS = ('\t\t<shadows><shadow id="0" w="20" h="10"/><shadow id="0" w="16" h="8"/></shadows>\n'
           '\t\t<graphics><sprite_offset x="0" y="0"/></graphics>\n')
SOUND = '<%s name="%s" max_dist="300" exp="2"><bounds w="1" h="1" d="1"/></%s>'
# The townspeople's records: id, name, speed, body (mass, w, h, d), whether their steps sound.
TOWNSPEOPLE = [
    (10, "Baker", "0.6", (80, 14, 14, 40), True),
    (11, "Shopkeeper", "0.6", (80, 14, 14, 40), False),
    (12, "Girl", "0.7", (40, 12, 12, 32), True),
    (13, "Gardener", "0.6", (80, 14, 14, 40), True),
]


def npc_record(npc_id, name, speed, body, steps):
    """A townsperson's element of characters.xml, dressed in its outfits (wkchars.WEARS)."""
    import wkchars
    return ('\t<npc id="%d" name="%s">\n' % (npc_id, name)
            + '\t\t<movement><stats speed="%s"/></movement>\n' % speed
            + '\t\t<talk_bounds w="72" h="72" d="48"/>\n'
            + '\t\t<body><stats mass="%d" w="%d" h="%d" d="%d" step_threshold="8"/></body>\n' % body + SHADOWS
            + ('\t\t<sounds>' + SOUND % ("walk_step", "step", "walk_step") + '</sounds>\n' if steps else "")
            + '\t\t' + wkchars.wears_xml(name) + '\n'
            + '\t</npc>\n')


def make_characters():
    """Data/Characters: the atlas of every character's layered frames (wkchars), their outfits
    (body, clothes, hair and the kid's backpack), the hero's record and the townspeople's (the
    baker and the shopkeeper, and a girl and a gardener that no room places yet),
    the quest marker, the prompt and one emotion, and the characters entry of world.xml."""
    from wkimage import Image, draw_key_label
    import wkchars

    folder = os.path.join(ROOT, "Characters")
    os.makedirs(folder, exist_ok=True)
    frames = wkchars.frames_of(wkchars.OUTFITS + wkchars.HERO_OUTFITS)
    cells = {}
    for _, picture in frames:
        cells.setdefault(tuple(picture.px), len(cells))
    rows = (len(cells) + FRAME_COLUMNS - 1) // FRAME_COLUMNS
    extras_y = rows * 48
    extras = wkchars.extras()
    glyphs = prompt_glyphs()
    height = extras_y + max(h for _, _, h, _ in extras) + 12
    height = (height + 63) // 64 * 64
    image = Image(ATLAS_W, height, (0, 0, 0, 0))
    atlas = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<TextureAtlas imagePath="chars.png" width="%d" height="%d">' % (ATLAS_W, height)]
    for name, picture in frames:
        i = cells[tuple(picture.px)]
        x, y = (i % FRAME_COLUMNS) * 16, (i // FRAME_COLUMNS) * 48
        image.paste(picture, x, y)
        atlas.append('\t<sprite n="%s" x="%d" y="%d" w="16" h="48"/>' % (name, x, y))
    x = 0
    for name, w, h, picture in extras:
        image.paste(picture, x, extras_y)
        atlas.append('\t<sprite n="%s" x="%d" y="%d" w="%d" h="%d"/>' % (name, x, extras_y, w, h))
        x += w
    glyph_y = extras_y + max(h for _, _, h, _ in extras)
    for i, (name, colour) in enumerate(glyphs):
        gx = i * 12
        image.fill(gx, glyph_y, 12, 12, colour + (255,))
        image.fill(gx + 1, glyph_y + 1, 10, 10, tuple(c * 3 // 4 for c in colour) + (255,))
        draw_key_label(image, gx, glyph_y, 12, 12, name.split("_", 1)[1])
        atlas.append('\t<sprite n="%s" x="%d" y="%d" w="12" h="12"/>' % (name, gx, glyph_y))
    atlas.append("</TextureAtlas>")
    with open(os.path.join(folder, "chars.png"), "wb") as f:
        f.write(image.png())
    write(os.path.join(folder, "chars.xml"), "\n".join(atlas) + "\n")
    write(os.path.join(folder, "outfits.xml"), wkchars.outfits_xml())

    write(os.path.join(folder, "characters.xml"),
          '<?xml version="1.0" encoding="utf-8"?>\n<characters>\n'
          '\t<hero id="1" name="Kid">\n'
          '\t\t<movement><stats speed="1.5"/></movement>\n'
          '\t\t<talk_bounds w="48" h="48" d="48"/>\n'
          '\t\t<body><stats mass="80" w="16" h="16" d="48" step_threshold="8"/></body>\n' + SHADOWS +
          '\t\t<sounds>' + SOUND % ("walk_step", "step", "walk_step") + SOUND % ("run_step", "step", "run_step")
          + SOUND % ("jump", "jump", "jump") + '</sounds>\n'
          '\t\t' + wkchars.wears_xml("Kid") + '\n'
          '\t\t<control>\n'
          '\t\t\t<speed walk="1.5" run="3" acceleration="0.5"/>\n'
          '\t\t\t<frictions ground="0.5" air="0.9"/>\n'
          '\t\t\t<jump gravity="0.4" base_power="-5" double_power="-4"/>\n'
          '\t\t\t<dash begin_speed="4" exp="2" end_speed="0.25" time="15"/>\n'
          '\t\t\t<stats has_dash="true" has_double_jump="true"/>\n'
          '\t\t</control>\n'
          # a light name: it stands on the stats page's dark red header
          '\t\t<menu_icon name="Kid"><text_color r="250" g="240" b="210"/>'
          '<main_sprite name="kid_avatar" scale="1.0"/><animation><frame name="kid_avatar"/></animation></menu_icon>\n'
          '\t</hero>\n'
          + "".join(npc_record(*r) for r in TOWNSPEOPLE) + '</characters>\n')
    write(os.path.join(folder, "emotions.xml"),
          '<?xml version="1.0" encoding="utf-8"?>\n<emotions>\n'
          '\t<quest main_time="0"><main_animation><frame name="quest_mark"/></main_animation></quest>\n'
          '\t<active main_time="0"><main_animation><frame name="prompt"/></main_animation></active>\n'
          '\t<emotion id="1" name="happy" main_time="120"><main_animation><frame name="emote_happy"/>'
          '</main_animation></emotion>\n</emotions>\n')

    world = os.path.join(ROOT, "world.xml")
    with open(world, encoding="utf-8") as f:
        text = f.read()
    if "<characters>" not in text:
        entry = ('\t<characters>\n'
                 '\t\t<graphics texture="Characters/chars.png" sprite="Characters/chars.xml"/>\n'
                 '\t\t<outfit_datas><data name="Characters/outfits.xml"/></outfit_datas>\n'
                 '\t\t<object_datas><data name="Characters/characters.xml"/></object_datas>\n'
                 '\t\t<emotion_data name="Characters/emotions.xml"/>\n'
                 '\t</characters>\n')
        text = text.replace("\t<areas>", entry + "\t<areas>", 1)
        write(world, text)
    add_street_baker()


def add_minigames():
    """world.xml's list of minigames: the side-scroller and the tennis court made by
    make_minigame_data.py, started by id from scripts."""
    world = os.path.join(ROOT, "world.xml")
    with open(world) as f:
        text = f.read()
    if "<minigames>" not in text:
        entry = ('\t<minigames>\n'
                 '\t\t<minigame id="0" name="Kid Dash" path="Minigames/Side/side.xml"/>\n'
                 '\t\t<minigame id="1" name="Tennis" path="Minigames/Tennis/tennis.xml"/>\n'
                 '\t</minigames>\n')
        text = text.replace("\t<areas>", entry + "\t<areas>", 1)
        with open(world, "w", newline="\n") as f:
            f.write(text)


def add_computer():
    """The shop's terminal (static kind 4, tile 10, object 20 at tile (4, 1)) runs use_computer,
    which opens computer 3 of world.xml's computer list (the files of make_computer_data.py).
    Like the apple's, its activation box covers every row where the hero's picture (48 high,
    standing on the middle of his body) overlaps the desk's, from 40 behind the desk's front
    edge to 40 in front, and 8 past the desk on either side: a hero beside the desk on any of
    those rows facing it, in front facing up or behind facing down meets it."""
    world = os.path.join(ROOT, "world.xml")
    with open(world) as f:
        text = f.read()
    if "<computer>" not in text:
        entry = ('\t<computer>\n'
                 '\t\t<common data="Computers/theme.xml"/>\n'
                 '\t\t<users>\n'
                 '\t\t\t<user name="home" id="3" file="Computers/home.xml"/>\n'
                 '\t\t</users>\n'
                 '\t</computer>\n')
        text = text.replace("\t<areas>", entry + "\t<areas>", 1)
        with open(world, "w", newline="\n") as f:
            f.write(text)

    insert_once(os.path.join(MAPS, "town_objects.xml"), 'name="terminal"', "</area_objects>",
                '\t<static id="4" name="terminal">\n'
                '\t\t<body type="cube" collision="true" sprite="terminal" x="0" y="48" z="0" w="32" h="16" d="32"/>\n'
                '\t\t<activation_bounds type="cube" x="-8" y="88" z="0" w="48" h="80" d="40"/>\n'
                '\t</static>\n')
    insert_once(os.path.join(MAPS, "shop", "shop.tmx"), 'object id="20"', " </objectgroup>",
                '  <object id="20" gid="11" x="192" y="96" width="48" height="48">\n'
                '   <properties>\n'
                '    <property name="script" value="use_computer"/>\n'
                '   </properties>\n'
                '  </object>\n')


def insert_once(path, marker, before, entry):
    """Puts the entry in front of the first `before` of the file, unless the file holds the marker."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if marker not in text:
        end = text.index(before)
        write(path, text[:end] + entry + text[end:])


def add_shop_mirror():
    """The shop's wall mirror (static kind 6, tile 11, object 21) on the back row, its glass a
    reflective overlay, and the shopkeeper (character 11, tile 12, object 22) standing in front
    of it, so that he and a hero beside him show in the glass."""
    insert_once(os.path.join(MAPS, "town_objects.xml"), 'name="mirror"', "</area_objects>",
                '\t<static id="6" name="mirror">\n'
                '\t\t<body type="isometric" sprite="mirror" x="0" y="96" z="0" w="96" h="16" d="80">\n'
                '\t\t\t<overlay sprite="mirror_glass" reflective="true"/>\n'
                '\t\t</body>\n'
                '\t</static>\n')
    insert_once(os.path.join(MAPS, "shop", "shop.tmx"), 'object id="21"', " </objectgroup>",
                '  <object id="21" gid="12" x="%d" y="%d" width="96" height="96"/>\n' % SHOP_MIRROR
                + '  <object id="22" gid="13" x="%d" y="%d" width="48" height="48">\n' % SHOP_KEEPER
                + '   <properties>\n'
                '    <property name="script" value="talk_keeper"/>\n'
                '    <property name="direction" value="down"/>\n'
                '   </properties>\n'
                '  </object>\n')


def add_shop_counter():
    """The shop's counter (static kind 7, tile 14, object 23): a solid worktop two tiles wide on
    the third row, right of the way in from the door, with loaves and a scale on it."""
    insert_once(os.path.join(MAPS, "town_objects.xml"), 'name="counter"', "</area_objects>",
                '\t<static id="7" name="counter">\n'
                '\t\t<body type="cube" collision="true" sprite="counter" x="0" y="72" z="0" w="96" h="32" d="40"/>\n'
                '\t</static>\n')
    insert_once(os.path.join(MAPS, "shop", "shop.tmx"), 'object id="23"', " </objectgroup>",
                '  <object id="23" gid="15" x="%d" y="%d" width="96" height="72"/>\n' % SHOP_COUNTER)


# Where the shop's mirror, its keeper and its counter stand (Tiled object points).
SHOP_COUNTER = (96, 192)
SHOP_MIRROR = (48, 48)
SHOP_KEEPER = (32, 96)


def keep_water_entries():
    """make_water_data.py adds world.xml's water entry and the pond room; once their files exist,
    a fresh world.xml keeps naming them, so this script can run on its own again."""
    world = os.path.join(ROOT, "world.xml")
    with open(world) as f:
        text = f.read()
    if os.path.exists(os.path.join(ROOT, "Water", "water_data.xml")) and "<water " not in text:
        text = text.replace("\t<dynamics>", '\t<water data="Water/water_data.xml"/>\n\t<dynamics>', 1)
    if os.path.exists(os.path.join(ROOT, "Maps", "pond", "pond.tmx")) and 'name="pond"' not in text:
        shop = '<room id="2" name="shop" file="shop/shop.tmx"/>'
        text = text.replace(shop, shop + '\n\t\t\t\t<room id="3" name="pond" file="pond/pond.tmx"/>', 1)
    with open(world, "w", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    make_street()
    make_world()
    make_room_maps()
    make_collision_samples()
    make_audio()
    make_lighting()
    make_portraits()
    make_town_tiles()
    make_area_objects()
    add_town_lights()
    add_room_objects()
    make_characters()
    add_minigames()
    add_computer()
    keep_water_entries()
    add_showcase_lamp()
    add_shop_mirror()
    add_shop_counter()
    add_edge_cells()
