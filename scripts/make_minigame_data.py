#!/usr/bin/env python3
"""Builds the minigames' sample data:

- Data/Minigames/Side/side.png and side_atlas.xml (a "TextureAtlas" like the engine atlas):
  side_font_<code> (the 5 x 7 design of wkimage.py, white) for every character the sample texts
  use, logo_0 .. logo_3 (96 x 32, the logo's four frames), cursor_0 and cursor_1 (8 x 8),
  picture_0 and picture_1 (96 x 64, the ending's pictures) and blank (4 x 4 white);
- Data/Minigames/Side/side.xml: the side-scroller's definition (id 0, its folder, graphics,
  audio folders, the font side_font with one mark per glyph, and the menu file);
- Data/Minigames/Side/menus.xml: the title, pause, game-over and ending screens;
- Data/Minigames/Side/Sounds/*.wav: the six sounds the screens name (short tones), and
  Data/Minigames/Side/Music/README.txt (no song);
- Data/Minigames/Tennis/tennis.xml: the tennis court's file (nothing in it yet).

The outputs are committed; change this script and run it again instead of editing them.
Standard library only. Run from anywhere:
    python3 scripts/make_minigame_data.py
"""

import os

from make_world_data import tone
from wkimage import GLYPHS, Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data", "Minigames")
SIDE = os.path.join(ROOT, "Side")
SIZE = 256

WHITE = (255, 255, 255, 255)
LOGO_BG = (40, 60, 150, 255)
LOGO_FG = (250, 210, 60, 255)
CURSOR = (240, 80, 60, 255)
PICTURE_A = (60, 150, 80, 255)
PICTURE_B = (150, 70, 140, 255)

TITLE_TEXTS = ["KID DASH", "PRESS START"]
PAUSE_TEXT = "PAUSE"
GAME_OVER_TEXTS = ["GAME OVER", "CONTINUE", "END"]
ENDING_TEXTS = ["THE END", "THANKS FOR PLAYING"]
SOUNDS = (("start", 523), ("pause", 392), ("resume", 440), ("cursor", 880), ("continue", 660), ("end", 262))

HEAD = '<?xml version="1.0" encoding="utf-8"?>\n<!-- Made by scripts/make_minigame_data.py; do not edit by hand. -->\n'


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def glyph_codes():
    chars = set("".join(TITLE_TEXTS + [PAUSE_TEXT] + GAME_OVER_TEXTS + ENDING_TEXTS))
    return sorted(ord(c) for c in chars)


class Packer:
    def __init__(self, img):
        self.img, self.x, self.y, self.row_h = img, 0, 0, 0
        self.entries = []

    def place(self, name, w, h, paint):
        if self.x + w > SIZE:
            self.x, self.y, self.row_h = 0, self.y + self.row_h + 1, 0
        if self.y + h > SIZE:
            raise SystemExit("atlas full at " + name)
        paint(self.x, self.y)
        self.entries.append((name, self.x, self.y, w, h))
        self.x += w + 1
        self.row_h = max(self.row_h, h)


def draw_rows(img, x, y, rows, color, size=1):
    for r, line in enumerate(rows):
        for c, ch in enumerate(line):
            if ch == "#":
                img.fill(x + c * size, y + r * size, size, size, color)


def make_atlas():
    img = Image(SIZE, SIZE)
    pack = Packer(img)
    for code in glyph_codes():
        rows = GLYPHS[chr(code)]
        pack.place("side_font_%d" % code, 5, 7, lambda x, y, rows=rows: draw_rows(img, x, y, rows, WHITE))
    for i in range(4):
        # the logo's letters "KD" with a bar that moves across the four frames
        def logo(x, y, i=i):
            img.fill(x, y, 96, 32, LOGO_BG)
            draw_rows(img, x + 30, y + 6, GLYPHS["K"], LOGO_FG, 3)
            draw_rows(img, x + 50, y + 6, GLYPHS["D"], LOGO_FG, 3)
            img.fill(x + 4 + i * 22, y + 28, 20, 2, WHITE)
        pack.place("logo_%d" % i, 96, 32, logo)
    pack.place("cursor_0", 8, 8, lambda x, y: img.fill(x, y, 8, 8, CURSOR))
    pack.place("cursor_1", 8, 8, lambda x, y: img.fill(x + 2, y + 2, 4, 4, CURSOR))
    for i, color in enumerate((PICTURE_A, PICTURE_B)):
        def picture(x, y, color=color):
            img.fill(x, y, 96, 64, color)
            img.disc(x + 48, y + 32, 16, WHITE)
        pack.place("picture_%d" % i, 96, 64, picture)
    pack.place("blank", 4, 4, lambda x, y: img.fill(x, y, 4, 4, WHITE))

    with open(os.path.join(SIDE, "side.png"), "wb") as f:
        f.write(img.png())
    lines = ['<TextureAtlas imagePath="Minigames/Side/side.png" width="%d" height="%d">' % (SIZE, SIZE)]
    for name, x, y, w, h in pack.entries:
        lines.append('\t<sprite n="%s" x="%d" y="%d" w="%d" h="%d"/>' % (name, x, y, w, h))
    lines.append("</TextureAtlas>")
    write(os.path.join(SIDE, "side_atlas.xml"), HEAD + "\n".join(lines) + "\n")


def make_definition():
    lines = ['<sidescroller id="0">',
             '\t<path name="Minigames/Side/"/>',
             '\t<graphics sprite="side_atlas.xml" texture="side.png"/>',
             '\t<audio sound="Sounds" music="Music"/>',
             '\t<font name="side_font" mark_offset="1" unknown_key="blank" cursor="blank">']
    for code in glyph_codes():
        lines.append('\t\t<mark key="%d" sprite="side_font_%d"/>' % (code, code))
    lines += ["\t</font>",
              "\t<menu_datas>",
              '\t\t<data name="menus.xml"/>',
              "\t</menu_datas>",
              "</sidescroller>"]
    write(os.path.join(SIDE, "side.xml"), HEAD + "\n".join(lines) + "\n")


def menu_text(tag, value, align, margin, color, scale=1, extra=""):
    return ['\t\t<%s value="%s" align="%d"%s>' % (tag, value, align, extra),
            '\t\t\t<margin left="%d" right="%d" top="%d" bottom="%d" line="%d"/>' % margin,
            '\t\t\t<color r="%d" g="%d" b="%d" a="255" scale="%d"/>' % (color + (scale,)),
            "\t\t</%s>" % tag]


def layout_text(tag, value, place, offset, box, color, scale="1", extra="", indent="\t\t"):
    return ['%s<%s value="%s" place="%d"%s>' % (indent, tag, value, place, extra),
            '%s\t<color r="%d" g="%d" b="%d" a="255"/>' % ((indent,) + color),
            '%s\t<stats align="1" line_offset="2" scale="%s"/>' % (indent, scale),
            '%s\t<offset x="%d" y="%d"/>' % ((indent,) + offset),
            '%s\t<box_size x="%d" y="%d"/>' % ((indent,) + box),
            "%s</%s>" % (indent, tag)]


def make_menus():
    lines = ["<menus>", "\t<main_menu>",
             '\t\t<default_size x="320" y="180"/>',
             '\t\t<logo_position x="112" y="30"/>',
             '\t\t<logo_animation show_time="8" loop="true">']
    lines += ['\t\t\t<frame name="logo_%d"/>' % i for i in range(4)]
    lines += ["\t\t</logo_animation>",
              '\t\t<background sprite="blank" r="20" g="24" b="40" a="255"/>',
              '\t\t<start total_time="90">',
              '\t\t\t<blink frequency="8" text="1"/>',
              '\t\t\t<sound name="start"/>',
              "\t\t</start>",
              "\t\t<texts>"]
    lines += ["\t" + l for l in menu_text("text", TITLE_TEXTS[0], 1, (0, 0, 80, 0, 2), (255, 220, 80), 2)]
    lines += ["\t" + l for l in menu_text("text", TITLE_TEXTS[1], 1, (0, 0, 130, 0, 2), (255, 255, 255))]
    lines += ["\t\t</texts>", "\t</main_menu>",
              "\t<pause_menu>",
              '\t\t<default_size x="320" y="180"/>',
              '\t\t<sounds pause="pause" resume="resume"/>']
    lines += menu_text("text", PAUSE_TEXT, 4, (0, 0, 0, 0, 2), (255, 255, 255), 2)
    lines += ["\t</pause_menu>", "\t<gameover_menu>",
              '\t\t<cursor_animation show_time="10" loop="true">',
              '\t\t\t<frame name="cursor_0"/>',
              '\t\t\t<frame name="cursor_1"/>',
              "\t\t</cursor_animation>"]
    lines += layout_text("game_over_text", GAME_OVER_TEXTS[0], 1, (0, 40), (200, 20), (255, 80, 60), "2")
    lines += layout_text("continue_text", GAME_OVER_TEXTS[1], 4, (0, 10), (100, 12), (255, 255, 255))
    lines += layout_text("end_text", GAME_OVER_TEXTS[2], 4, (0, 30), (100, 12), (255, 255, 255))
    lines += ['\t\t<cursor_picture sprite="cursor_0" place="4">',
              '\t\t\t<offset x="-40" y="10"/>',
              "\t\t</cursor_picture>",
              '\t\t<sounds end="end" continue="continue" cursor="cursor"/>',
              "\t</gameover_menu>",
              "\t<ending_menu>",
              '\t\t<bg_color r="0" g="0" b="0" a="255" sprite="blank"/>',
              '\t\t<music name=""/>',
              "\t\t<cutscenes>"]
    for i, text in enumerate(ENDING_TEXTS):
        lines += ["\t\t\t<cutscene>",
                  '\t\t\t\t<picture sprite="picture_%d" place="4">' % i,
                  '\t\t\t\t\t<offset x="0" y="-20"/>',
                  "\t\t\t\t</picture>"]
        lines += layout_text("text", text, 7, (0, 8), (200, 12), (255, 255, 255), extra=' attach_picture="true"',
                             indent="\t\t\t\t")
        lines += ['\t\t\t\t<times fade_in="30" show="120" fade_out="30"/>', "\t\t\t</cutscene>"]
    lines += ["\t\t</cutscenes>", "\t</ending_menu>", "</menus>"]
    write(os.path.join(SIDE, "menus.xml"), HEAD + "\n".join(lines) + "\n")


def main():
    os.makedirs(SIDE, exist_ok=True)
    make_atlas()
    make_definition()
    make_menus()
    for name, frequency in SOUNDS:
        tone(os.path.join(SIDE, "Sounds", name + ".wav"), frequency)
    write(os.path.join(SIDE, "Music", "README.txt"),
          "Songs of the side-scroller (.ogg or .mp3) go here; the sample has none yet.\n")
    write(os.path.join(ROOT, "Tennis", "tennis.xml"), HEAD + "<tennis/>\n")


if __name__ == "__main__":
    main()
