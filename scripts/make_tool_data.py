#!/usr/bin/env python3
"""Writes the asset tools' sample data under Data/ (run from anywhere; outputs are committed):
- Data/sprite_cutter.xml: cuts the hero model (six sprites of 32 x 48) of the hero sheet into
  Sheets/Cut/hero/; a second model "crowd" with two rectangles;
- Data/Sheets/hero_sheet.png: 128 x 96, eight 32 x 48 figures, each its own colour;
- Data/Sheets/figures.png: 160 x 64 on magenta: a 6 x 6 speck and two figures touching only at
  a corner;
- Data/Sheets/tiles.png: 128 x 64 of 32 x 32 tiles, three identical pairs among the eight;
- Data/Models/crate.ply (ASCII, 24 vertices with position, normal and texture coordinate,
  6 quads) and Data/Models/crate.png (64 x 64).
"""

import os

from wkimage import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data")
MAGENTA = (255, 0, 255, 255)


def write(path, data, mode="wb"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)


SPRITE_CUTTER = """<?xml version="1.0" encoding="UTF-8"?>
<!-- Made by scripts/make_tool_data.py. -->
<sprite_cutter>
	<process base_name="hero" image_path="Sheets/hero_sheet.png" result_path="Sheets/Cut" model_id="1"/>
	<models>
		<model id="1" name="hero">
			<sprite_size x="32" y="48"/>
			<rectangle name="walk_0" gx="0" gy="0"/>
			<rectangle name="walk_1" gx="1" gy="0"/>
			<rectangle name="walk_2" gx="2" gy="0"/>
			<rectangle name="walk_3" gx="3" gy="0"/>
			<rectangle name="jump_0" gx="0" gy="1"/>
			<rectangle name="jump_1" gx="1" gy="1"/>
		</model>
		<model id="2" name="crowd">
			<sprite_size x="16" y="16"/>
			<rectangle name="face_0" x="8" y="4"/>
			<rectangle name="face_1" gx="1" x="8" y="4"/>
		</model>
	</models>
</sprite_cutter>
"""

COLOURS = [(220, 60, 60), (60, 200, 80), (70, 90, 230), (230, 200, 50),
           (200, 80, 210), (60, 200, 210), (240, 140, 40), (150, 150, 150)]


def hero_sheet():
    img = Image(128, 96)
    for i, (r, g, b) in enumerate(COLOURS):
        ox, oy = (i % 4) * 32, (i // 4) * 48
        body = (r, g, b, 255)
        dark = (r // 2, g // 2, b // 2, 255)
        img.disc(ox + 16, oy + 10, 6, body)      # head
        img.fill(ox + 10, oy + 17, 12, 16, body)  # body
        img.fill(ox + 10, oy + 33, 5, 13, dark)   # legs
        img.fill(ox + 17, oy + 33, 5, 13, dark)
    return img


def figures():
    img = Image(160, 64, MAGENTA)
    img.fill(10, 40, 6, 6, (40, 40, 40, 255))              # a speck of 6 x 6
    img.fill(40, 10, 20, 30, (200, 120, 40, 255))          # figure, bottom-right corner (59, 39)
    img.fill(60, 40, 24, 20, (40, 160, 200, 255))          # touches it only at (60, 40)
    img.fill(46, 34, 8, 6, (120, 60, 20, 255))             # detail inside the first figure
    return img


def tile(kind):
    t = Image(32, 32, (30 + kind * 20, 80, 120, 255))
    t.fill(4 + kind * 3, 4, 6, 6, (250, 250, 250, 255))
    t.fill(0, 31, 32, 1, (10, 10, 10, 255))
    return t


def tiles():
    img = Image(128, 64)
    # tiles 0..7 in row-major order; kinds 0, 1 and 2 appear twice
    kinds = [0, 1, 2, 3, 0, 1, 2, 4]
    for i, k in enumerate(kinds):
        img.paste(tile(k), (i % 4) * 32, (i // 4) * 32)
    return img


def crate_texture():
    img = Image(64, 64, (150, 100, 50, 255))
    for y in range(0, 64, 8):
        img.fill(0, y, 64, 1, (110, 70, 30, 255))
    img.fill(0, 0, 64, 3, (90, 60, 25, 255))
    img.fill(0, 61, 64, 3, (90, 60, 25, 255))
    img.fill(0, 0, 3, 64, (90, 60, 25, 255))
    img.fill(61, 0, 3, 64, (90, 60, 25, 255))
    return img


def crate_ply():
    s = 8.0
    # each face: normal and four corners, counter-clockwise seen from outside
    faces = [
        ((0, 0, -1), [(-s, -s, -s), (-s, s, -s), (s, s, -s), (s, -s, -s)]),
        ((0, 0, 1), [(-s, -s, s), (s, -s, s), (s, s, s), (-s, s, s)]),
        ((-1, 0, 0), [(-s, -s, -s), (-s, -s, s), (-s, s, s), (-s, s, -s)]),
        ((1, 0, 0), [(s, -s, -s), (s, s, -s), (s, s, s), (s, -s, s)]),
        ((0, -1, 0), [(-s, -s, -s), (s, -s, -s), (s, -s, s), (-s, -s, s)]),
        ((0, 1, 0), [(-s, s, -s), (-s, s, s), (s, s, s), (s, s, -s)]),
    ]
    st = [(0, 0), (1, 0), (1, 1), (0, 1)]
    lines = ["ply", "format ascii 1.0", "comment made by scripts/make_tool_data.py", "element vertex 24",
             "property float x", "property float y", "property float z", "property float nx", "property float ny",
             "property float nz", "property float s", "property float t", "element face 6",
             "property list uchar int vertex_indices", "end_header"]
    for normal, corners in faces:
        for (x, y, z), (u, v) in zip(corners, st):
            lines.append("%g %g %g %g %g %g %g %g" % (x, y, z, normal[0], normal[1], normal[2], u, v))
    for f in range(6):
        lines.append("4 %d %d %d %d" % (f * 4, f * 4 + 1, f * 4 + 2, f * 4 + 3))
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    write(os.path.join(ROOT, "sprite_cutter.xml"), SPRITE_CUTTER, "w")
    write(os.path.join(ROOT, "Sheets", "hero_sheet.png"), hero_sheet().png())
    write(os.path.join(ROOT, "Sheets", "figures.png"), figures().png())
    write(os.path.join(ROOT, "Sheets", "tiles.png"), tiles().png())
    write(os.path.join(ROOT, "Models", "crate.ply"), crate_ply(), "w")
    write(os.path.join(ROOT, "Models", "crate.png"), crate_texture().png())
