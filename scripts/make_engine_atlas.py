#!/usr/bin/env python3
"""Builds the engine's small sprite atlas: Data/Sprites/engine.png and its "TextureAtlas"
description Data/Sprites/engine.xml.

Standard library only (the PNG is written with zlib and struct). Run from anywhere:
    python3 scripts/make_engine_atlas.py

The sprites:
- engine_error_sprite: magenta and black checks, the picture of a missing sprite;
- quad_colors: 32 x 32, quarters red (top-left), green (top-right), blue (bottom-left),
  yellow (bottom-right);
- quad_colors_rotated: the same quarters on a 48 x 24 picture, stored a quarter turn
  clockwise (attribute r);
- trimmed_bar: a 16 x 8 cyan bar trimmed out of a 32 x 32 frame at (4, 20);
- white: 8 x 8 white, for filled boxes;
- the sprite font: font_0 .. font_9, font_A .. font_Z and a few signs (12 x 16 cells, white
  glyphs on transparent), font_unknown (an open box), font_cursor (a bar), and one background
  sprite per glyph (the glyph's name + "_bg", all on one dark cell); font_a .. font_z are the
  capitals at half height in the lower part of the cell, for the object editor's panel labels
  and kind names; font_underscore follows them, then font_space, an empty cell two glyphs wide
  (the font's blank is half its first glyph);
- the object editor's panel: slider_bar and slider_fill (120 x 8, grey and light blue),
  slider_handle and slider_handle_on (8 x 12, white and yellow), check_box (10 x 10, a white
  frame) and check_mark (8 x 8, a green square).
- boltcrane_mini: the editors' logo, a 64 x 24 badge in two colours (navy with an orange rim
  and the letters "BC").
"""

import os

from wkimage import GLYPHS, Image

SIZE = 256

RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
BLUE = (0, 0, 255, 255)
YELLOW = (255, 255, 0, 255)
MAGENTA = (255, 0, 255, 255)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
CYAN = (0, 255, 255, 255)
DARK = (24, 24, 32, 224)
BADGE_RIM = (255, 140, 0, 255)
BADGE_FIELD = (20, 30, 80, 255)

CELL_W, CELL_H = 12, 16

# Signs of the editors' font beyond the shared glyphs: the underscore of names such as lamp_halo.
EXTRA_SIGNS = [("underscore", ["     ", "     ", "     ", "     ", "     ", "     ", "#####"])]


def quarters(w, h):
    """The four-colour picture, as a function of sprite pixel (x, y)."""
    def color(x, y):
        left, top = x < w // 2, y < h // 2
        return RED if left and top else GREEN if top else BLUE if left else YELLOW
    return color


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data", "Sprites")
    os.makedirs(root, exist_ok=True)
    img = Image(SIZE, SIZE)
    entries = []  # (name, x, y, w, h, extra attributes)

    # engine_error_sprite
    for y in range(32):
        for x in range(32):
            img.set(x, y, MAGENTA if (x // 8 + y // 8) % 2 == 0 else BLACK)
    entries.append(("engine_error_sprite", 0, 0, 32, 32, ""))

    # quad_colors
    pic = quarters(32, 32)
    for y in range(32):
        for x in range(32):
            img.set(32 + x, y, pic(x, y))
    entries.append(("quad_colors", 32, 0, 32, 32, ""))

    # quad_colors_rotated: a 48 x 24 picture stored a quarter turn clockwise in a 24 x 48 rectangle.
    # Picture pixel (sx, sy) lands on atlas pixel (x + w - 1 - sy, y + sx).
    pw, ph, ax, ay = 48, 24, 64, 0
    pic = quarters(pw, ph)
    for sy in range(ph):
        for sx in range(pw):
            img.set(ax + ph - 1 - sy, ay + sx, pic(sx, sy))
    entries.append(("quad_colors_rotated", ax, ay, ph, pw, ' r="y"'))

    # trimmed_bar: 16 x 8 of a 32 x 32 frame, at (4, 20) inside it
    img.fill(96, 0, 16, 8, CYAN)
    entries.append(("trimmed_bar", 96, 0, 16, 8, ' oX="4" oY="20" oW="32" oH="32"'))

    # white
    img.fill(112, 0, 8, 8, WHITE)
    entries.append(("white", 112, 0, 8, 8, ""))

    # the sprite font: glyph cells from y = 64, twenty a row
    bg_x, bg_y = 128, 0
    img.fill(bg_x, bg_y, CELL_W, CELL_H, DARK)
    names = [k for k in GLYPHS if k != " "]
    for i, key in enumerate(names):
        cx, cy = (i % 20) * CELL_W, 64 + (i // 20) * CELL_H
        for row, line in enumerate(GLYPHS[key]):
            for col, c in enumerate(line):
                if c == "#":
                    img.fill(cx + 1 + col * 2, cy + 1 + row * 2, 2, 2, WHITE)
        entries.append(("font_" + key, cx, cy, CELL_W, CELL_H, ""))
        entries.append(("font_" + key + "_bg", bg_x, bg_y, CELL_W, CELL_H, ""))
    # lower case: the capital's rows one pixel high, from the cell's middle down
    for j, key in enumerate("abcdefghijklmnopqrstuvwxyz"):
        i = len(names) + j
        cx, cy = (i % 20) * CELL_W, 64 + (i // 20) * CELL_H
        for row, line in enumerate(GLYPHS[key.upper()]):
            for col, c in enumerate(line):
                if c == "#":
                    img.fill(cx + 1 + col * 2, cy + 7 + row, 2, 1, WHITE)
        entries.append(("font_" + key, cx, cy, CELL_W, CELL_H, ""))
        entries.append(("font_" + key + "_bg", bg_x, bg_y, CELL_W, CELL_H, ""))
    # signs after the lower case, so that the cells before them keep their places
    for j, (key, rows) in enumerate(EXTRA_SIGNS):
        i = len(names) + 26 + j
        cx, cy = (i % 20) * CELL_W, 64 + (i // 20) * CELL_H
        for row, line in enumerate(rows):
            for col, c in enumerate(line):
                if c == "#":
                    img.fill(cx + 1 + col * 2, cy + 1 + row * 2, 2, 2, WHITE)
        entries.append(("font_" + key, cx, cy, CELL_W, CELL_H, ""))
        entries.append(("font_" + key + "_bg", bg_x, bg_y, CELL_W, CELL_H, ""))
    # the blank: a font's space is half its first glyph, so this empty cell, two glyphs wide,
    # gives a blank the advance of one glyph cell (half a cell left "0.0 0.4" reading "0.00.4")
    i = len(names) + 26 + len(EXTRA_SIGNS)
    cx, cy = (i % 20) * CELL_W, 64 + (i // 20) * CELL_H
    entries.append(("font_space", cx, cy, 2 * CELL_W, CELL_H, ""))
    entries.append(("font_space_bg", cx, cy, 2 * CELL_W, CELL_H, ""))
    img.fill(144, 0, 2, CELL_H, WHITE)
    entries.append(("font_cursor", 144, 0, 2, CELL_H, ""))

    # the object editor's panel sprites, in the free band under the top row
    img.fill(96, 40, 120, 8, (110, 110, 120, 255))
    entries.append(("slider_bar", 96, 40, 120, 8, ""))
    img.fill(96, 50, 120, 8, (150, 200, 255, 255))
    entries.append(("slider_fill", 96, 50, 120, 8, ""))
    img.fill(224, 28, 8, 12, WHITE)
    entries.append(("slider_handle", 224, 28, 8, 12, ""))
    img.fill(234, 28, 8, 12, YELLOW)
    entries.append(("slider_handle_on", 234, 28, 8, 12, ""))
    img.fill(0, 36, 10, 10, WHITE)
    img.fill(1, 37, 8, 8, (0, 0, 0, 0))
    entries.append(("check_box", 0, 36, 10, 10, ""))
    img.fill(12, 36, 8, 8, GREEN)
    entries.append(("check_mark", 12, 36, 8, 8, ""))

    # boltcrane_mini: the editors' logo
    lx, ly = 160, 0
    img.fill(lx, ly, 64, 24, BADGE_RIM)
    img.fill(lx + 3, ly + 3, 58, 18, BADGE_FIELD)
    for i, key in enumerate("BC"):
        for row, line in enumerate(GLYPHS[key]):
            for col, c in enumerate(line):
                if c == "#":
                    img.fill(lx + 20 + i * 14 + col * 2, ly + 5 + row * 2, 2, 2, BADGE_RIM)
    entries.append(("boltcrane_mini", lx, ly, 64, 24, ""))

    with open(os.path.join(root, "engine.png"), "wb") as f:
        f.write(img.png())
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Made by scripts/make_engine_atlas.py; do not edit by hand. -->',
             '<TextureAtlas imagePath="Sprites/engine.png" width="%d" height="%d">' % (SIZE, SIZE)]
    for name, x, y, w, h, extra in entries:
        lines.append('\t<sprite n="%s" x="%d" y="%d" w="%d" h="%d"%s/>' % (name, x, y, w, h, extra))
    lines.append("</TextureAtlas>")
    with open(os.path.join(root, "engine.xml"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
