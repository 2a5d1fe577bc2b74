#!/usr/bin/env python3
"""Builds the intro's sample data and the editors' resource file:

- Data/Intro/intro.png and Data/Intro/intro_atlas.xml: one atlas holding the studio screen
  (640 x 360), the title background (640 x 360) and the title lettering "WANDER KID JOURNEYS";
- Data/Intro/intro_data.xml: two picture sets, the studio screen, then the title;
- Data/editor.xml: the editors' atlas and sprite font, over the engine atlas of
  Data/Sprites/engine.xml (its font_* sprites become the font's marks).

Standard library only (the PNG is written with zlib and struct). Run from anywhere:
    python3 scripts/make_intro_data.py
"""

import math
import os
import re

from wkimage import Image, draw_text, text_width

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data")

SCREEN_W, SCREEN_H = 640, 360

# Colours the start-up test looks for in the studio screen.
STUDIO_BACKGROUND = (18, 24, 48, 255)
STUDIO_EMBLEM = (240, 190, 80, 255)
STUDIO_EMBLEM_CORE = (60, 110, 70, 255)
STUDIO_TEXT = (235, 235, 240, 255)
STUDIO_SUBTEXT = (140, 150, 175, 255)

SKY_TOP = (80, 150, 225)
SKY_BOTTOM = (175, 215, 250)
SUN = (255, 240, 170, 255)
HILL_FAR = (110, 180, 110, 255)
HILL_NEAR = (60, 150, 70, 255)
PATH = (205, 170, 110, 255)
TITLE_TEXT = (255, 214, 64, 255)
TITLE_SHADOW = (90, 45, 20, 255)

def draw_text_centred(img, text, cy, scale, c):
    draw_text(img, text, (img.w - text_width(text, scale)) // 2, cy - 7 * scale // 2, scale, c)


def studio_screen():
    img = Image(SCREEN_W, SCREEN_H, STUDIO_BACKGROUND)
    # the emblem: a sun-coloured ring around a mossy stone
    img.disc(320, 130, 64, STUDIO_EMBLEM)
    img.disc(320, 130, 50, STUDIO_BACKGROUND)
    img.disc(320, 136, 34, STUDIO_EMBLEM_CORE)
    img.rect(296, 150, 344, 158, STUDIO_BACKGROUND)
    draw_text_centred(img, "MOSSY STONE GAMES", 240, 4, STUDIO_TEXT)
    draw_text_centred(img, "PRESENTS", 290, 2, STUDIO_SUBTEXT)
    return img


def title_background():
    img = Image(SCREEN_W, SCREEN_H)
    for y in range(SCREEN_H):
        t = y / (SCREEN_H - 1)
        c = tuple(int(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM)) + (255,)
        img.rect(0, y, SCREEN_W, y + 1, c)
    img.disc(560, 175, 30, SUN)
    for x in range(SCREEN_W):
        far = int(250 - 30 * math.sin(x / 90.0) - 12 * math.sin(x / 37.0 + 1.0))
        near = int(300 - 22 * math.sin(x / 120.0 + 2.0))
        img.rect(x, far, x + 1, SCREEN_H, HILL_FAR)
        img.rect(x, near, x + 1, SCREEN_H, HILL_NEAR)
    # a path winding towards the hills
    for y in range(300, SCREEN_H):
        t = (y - 300) / 60.0
        half = int(6 + 40 * t)
        cx = int(320 + 30 * math.sin(t * 2.5))
        img.rect(cx - half, y, cx + half, y + 1, PATH)
    return img


def title_text():
    text, scale = "WANDER KID JOURNEYS", 4
    img = Image(text_width(text, scale) + 8, 7 * scale + 8)
    draw_text(img, text, 6, 6, scale, TITLE_SHADOW)
    draw_text(img, text, 2, 2, scale, TITLE_TEXT)
    return img


def write(path, data, mode="wb"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)


def make_intro():
    pictures = [("studio_screen", studio_screen()), ("title_background", title_background()),
                ("title_text", title_text())]
    width = max(p.w for _, p in pictures)
    height = sum(p.h for _, p in pictures)
    atlas = Image(width, height)
    entries = []
    y = 0
    for name, p in pictures:
        atlas.paste(p, 0, y)
        entries.append('\t<sprite n="%s" x="0" y="%d" w="%d" h="%d"/>' % (name, y, p.w, p.h))
        y += p.h
    write(os.path.join(ROOT, "Intro", "intro.png"), atlas.png())
    write(os.path.join(ROOT, "Intro", "intro_atlas.xml"),
          '<?xml version="1.0" encoding="UTF-8"?>\n'
          '<!-- Made by scripts/make_intro_data.py; do not edit by hand. -->\n'
          '<TextureAtlas imagePath="Intro/intro.png" width="%d" height="%d">\n%s\n</TextureAtlas>\n'
          % (width, height, "\n".join(entries)), "w")
    write(os.path.join(ROOT, "Intro", "intro_data.xml"), """<?xml version="1.0" encoding="UTF-8"?>
<!-- Made by scripts/make_intro_data.py. Times are in frames (about 62 a second); place is the
     anchor (0 top-left .. 4 centre .. 8 bottom-right) in the 640 x 360 screen. -->
<intro_data>
	<graphics texture="Intro/intro.png" sprite="Intro/intro_atlas.xml"/>
	<set>
		<times in="30" main="180" out="30"/>
		<image sprite="studio_screen" place="4"/>
	</set>
	<set>
		<times in="45" main="600" out="45"/>
		<image sprite="title_background" place="4"/>
		<image sprite="title_text" place="1">
			<offset x="0" y="60"/>
		</image>
	</set>
</intro_data>
""", "w")


SIGNS = {"period": ".", "comma": ",", "colon": ":", "exclamation": "!", "question": "?", "minus": "-",
         "underscore": "_", "space": " "}


def make_editor():
    with open(os.path.join(ROOT, "Sprites", "engine.xml")) as f:
        names = re.findall(r'n="(font_[A-Za-z0-9_]+)"', f.read())
    marks = []
    for name in names:
        if name.endswith("_bg") or name in ("font_unknown", "font_cursor"):
            continue
        key = name[len("font_"):]
        key = SIGNS.get(key, key)
        if len(key) != 1:
            continue
        if key == '"':
            key = "&quot;"
        marks.append('\t\t<mark key="%s" sprite="%s"/>' % (key, name))
    write(os.path.join(ROOT, "editor.xml"), """<?xml version="1.0" encoding="UTF-8"?>
<!-- Made by scripts/make_intro_data.py: the editors' atlas is the engine atlas, and their font
     its font_* sprites. -->
<editor>
	<graphics texture="Sprites/engine.png" sprite="Sprites/engine.xml"/>
	<font name="editor_font" unknown_key="font_unknown" cursor="font_cursor" bg_ending="_bg" mark_offset="2">
%s
		<colors>
			<color id="0" r="255" g="255" b="255" br="24" bg="24" bb="32" ba="224"/>
			<color id="1" r="255" g="220" b="80" br="24" bg="24" bb="32" ba="224"/>
		</colors>
	</font>
</editor>
""" % "\n".join(marks), "w")


if __name__ == "__main__":
    make_intro()
    make_editor()
