#!/usr/bin/env python3
"""Writes the developer editors' sample data under Data/ (run from anywhere; outputs are
committed, change this script and run it again instead of editing them):

- Data/block_editor.xml: the block editor's settings: the workshop room (an 8 x 6 plane of 48
  pixel tiles) under Maps/, its surface picture, tilesets and the town's tileset, and the fade
  range the town atlas carries template tiles for (wkblocks.FADE_RANGE);
- Data/Maps/workshop/workshop_blocks.xml: the 8 x 6 floor at level 0 and, one level up
  (z -1), one block of each of the 13 shapes: kinds 0-7 on row 1, kinds 8-12 on row 3;
- Data/Maps/workshop_surface.png (384 x 288, a grid over the plane) and its one-sprite atlas
  workshop_surface.xml ("workshop_surface");
- Data/Maps/workshop_tiles.png: 192 x 96, 4 x 2 tiles of 48, two of them identical (the main
  tileset the editor cuts with Shift+T);
- Data/Maps/transparent_tiles.png and .tsx: 6 tiles of 48 at alpha 150. Nothing in the editor
  writes this set, and the map writer needs every tileset it names.

- Data/object_editor.xml: the object editor's settings: the town's area objects, atlas and
  texture under Maps/, the result file "town_objects_edited.xml" (editor output, never
  committed), a lighting pack of day, dusk and night, the plane colour and the light panel's
  style over the editors' atlas (slider, check-box and box sprites of the engine atlas). The
  panel's sizes fit the editors' font (12 x 16 glyphs, 14 pixels a character, 12 a blank):
  labels up to "Direction" (124 pixels) in 128, the direction value up to "-1.0 -1.0 -1.0"
  (186) in 188, and the Set and Reset buttons (48 and 82 wide) 84 apart between them, so that
  the rows are 128 + 312 + 44 = 484 pixels wide (text, slider and number widths).

The workshop is an editor room, not part of world.xml. Its map, the tilesets the editor cuts,
the template tiles and the flares are editor output and are not committed.
Standard library only (and scripts/wkimage.py).
"""

import os

from wkblocks import FADE_RANGE
from wkimage import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data")
MAPS = os.path.join(ROOT, "Maps")

TILE = 48
PLANE_W, PLANE_H = 8, 6

# Block shape names by kind, as the collision blocks know them.
SHAPES = ["cube", "slope_up_a", "slope_up", "slope_up_b", "slope_right", "slope_left", "triangle_2",
          "triangle_0", "left_hill_2", "left_hill_0", "thin_cube", "thin_triangle_2", "thin_triangle_0"]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode, **({} if mode == "wb" else {"newline": "\n"})) as f:
        f.write(data)


BLOCK_EDITOR = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Made by scripts/make_editor_data.py. -->
<block_editor>
	<surface image="Maps/workshop_surface.png" sprite="Maps/workshop_surface.xml" picture="workshop_surface"/>
	<plane w="%d" h="%d"/>
	<stats mouse_speed="-3.0" move_speed="25.0" tile_size="%d" min_z="%d" max_z="%d"/>
	<file path="Maps" name="workshop"/>
	<main_set image="workshop_tiles.png" set="workshop_tiles.tsx"/>
	<object_set set="basic_objects.tsx"/>
	<template_set set="template_tiles.tsx"/>
	<transparent_set set="transparent_tiles.tsx"/>
	<sets>
		<set name="town_tiles.tsx"/>
	</sets>
</block_editor>
""" % ((PLANE_W, PLANE_H, TILE) + FADE_RANGE)


def make_block_editor():
    write(os.path.join(ROOT, "block_editor.xml"), BLOCK_EDITOR)

    blocks = [("cube", x, y, 0) for x in range(PLANE_W) for y in range(PLANE_H)]
    blocks += [(SHAPES[k], k, 1, -1) for k in range(8)]
    blocks += [(SHAPES[k], k - 8, 3, -1) for k in range(8, len(SHAPES))]
    lines = ['<?xml version="1.0" encoding="utf-8"?>', '<blocks tile_size="%d">' % TILE]
    lines += ['\t<block type="%s" x="%d" y="%d" z="%d"/>' % b for b in blocks]
    lines.append("</blocks>")
    write(os.path.join(MAPS, "workshop", "workshop_blocks.xml"), "\n".join(lines) + "\n")

    # the surface: light cells with darker lines on every tile border
    w, h = PLANE_W * TILE, PLANE_H * TILE
    img = Image(w, h, (200, 190, 160, 255))
    for x in range(0, w + 1, TILE):
        img.fill(min(x, w - 2), 0, 2, h, (90, 70, 50, 255))
    for y in range(0, h + 1, TILE):
        img.fill(0, min(y, h - 2), w, 2, (90, 70, 50, 255))
    write(os.path.join(MAPS, "workshop_surface.png"), img.png())
    write(os.path.join(MAPS, "workshop_surface.xml"),
          '<?xml version="1.0" encoding="UTF-8"?>\n'
          '<!-- Made by scripts/make_editor_data.py. -->\n'
          '<TextureAtlas imagePath="Maps/workshop_surface.png" width="%d" height="%d">\n'
          '\t<sprite n="workshop_surface" x="0" y="0" w="%d" h="%d"/>\n'
          '</TextureAtlas>\n' % (w, h, w, h))

    # the main tiles: eight plain tiles with a border; tiles 2 and 5 alike
    colours = [(180, 60, 40), (60, 140, 70), (70, 90, 170), (200, 170, 60), (140, 80, 160), (70, 90, 170),
               (90, 160, 170), (120, 120, 120)]
    img = Image(4 * TILE, 2 * TILE)
    for i, c in enumerate(colours):
        x, y = (i % 4) * TILE, (i // 4) * TILE
        img.fill(x, y, TILE, TILE, (c[0] // 2, c[1] // 2, c[2] // 2, 255))
        img.fill(x + 3, y + 3, TILE - 6, TILE - 6, c + (255,))
    write(os.path.join(MAPS, "workshop_tiles.png"), img.png())

    # the transparent set: six see-through tiles in a row
    tints = [(255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 0, 0)]
    img = Image(len(tints) * TILE, TILE)
    for i, c in enumerate(tints):
        img.fill(i * TILE, 0, TILE, TILE, c + (150,))
    write(os.path.join(MAPS, "transparent_tiles.png"), img.png())
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<tileset version="1.0" name="transparent_tiles" tilewidth="%d" tileheight="%d" tilecount="%d" '
             'columns="%d">' % (TILE, TILE, len(tints), len(tints)),
             ' <image source="transparent_tiles.png" width="%d" height="%d"/>' % (len(tints) * TILE, TILE)]
    for i in range(len(tints)):
        lines += [' <tile id="%d">' % i, '  <properties>',
                  '   <property name="sprite" value="transparent_tiles_%d"/>' % i, '  </properties>', ' </tile>']
    lines.append("</tileset>")
    write(os.path.join(MAPS, "transparent_tiles.tsx"), "\n".join(lines) + "\n")


OBJECT_EDITOR = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Made by scripts/make_editor_data.py. -->
<object_editor>
	<path name="Maps"/>
	<objects xml_file="town_objects.xml" texture="town.png" sprite="town.xml"/>
	<result name="town_objects_edited.xml"/>
	<lighting_pack id="0" name="editor">
		<lighting time="0">
			<sun_color r="120" g="120" b="110" a="255"/>
			<ambient_color r="110" g="110" b="110" a="255"/>
			<shadow_color r="0" g="0" b="0" a="60"/>
		</lighting>
		<lighting time="1">
			<sun_color r="110" g="70" b="40" a="255"/>
			<ambient_color r="70" g="60" b="70" a="255"/>
			<shadow_color r="20" g="0" b="20" a="90"/>
		</lighting>
		<lighting time="2">
			<sun_color r="10" g="10" b="30" a="255"/>
			<ambient_color r="30" g="30" b="60" a="255"/>
			<shadow_color r="0" g="0" b="0" a="140"/>
		</lighting>
	</lighting_pack>
	<plane_color r="120" g="160" b="110"/>
	<light_window>
		<slider bg="slider_bar" fg="slider_fill" active="slider_handle_on" inactive="slider_handle"/>
		<size text="128" slider="312" number="44" direction="188" height="20"/>
		<sprites checkbox_on="check_mark" box="white" checkbox_bg="check_box"/>
		<header_color r="40" g="70" b="130" a="255"/>
		<background_color r="30" g="30" b="40" a="230"/>
		<text_color r="240" g="240" b="240" a="255"/>
		<checkbox_background_color r="60" g="60" b="70" a="255"/>
		<radius_range min_value="10" max_value="410" exp="2"/>
	</light_window>
</object_editor>
"""


def make_object_editor():
    write(os.path.join(ROOT, "object_editor.xml"), OBJECT_EDITOR)


def main():
    make_block_editor()
    make_object_editor()


if __name__ == "__main__":
    main()
