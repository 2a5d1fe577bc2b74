#!/usr/bin/env python3
"""Writes the sample computer of the desktop into Data/Computers/:

- theme.xml: the look every computer shares (cursor pc_cursor at speed 4, the toolbar with its
  buttons "Files" and "Help", the icon area's margins, the window frame drawn from pc_white,
  the icons and the font pc_font);
- home.png and home_atlas.xml: every sprite the theme names, the glyphs 33 to 126 (the 5 x 7
  designs of wkimage.py with the GUI's lower case), a one-colour wallpaper pc_wallpaper and a
  picture pc_photo (96 x 64);
- home.xml: computer 3 "home", start script 1, a root folder holding "readme" (two lines of
  text), "photo" (pc_photo), "games" (the disks "platformer" script 2 and "tennis" script 3),
  "backup" (a disk, script 4) and "trash"; a white wallpaper tint, pc_wallpaper stretched;
- home_scripts.hpp: welcome 1 (a fade in, then "Welcome home."), 2 and 3 start minigames 0 and
  1, 4 asks "Restore the backup?" with Yes and No and answers each.

Standard library only. Run from anywhere:
    python3 scripts/make_computer_data.py
"""
import os

from make_gui_data import SIZE, Packer, design
from wkimage import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data", "Computers")

CELL_W, CELL_H = 6, 9

WHITE = (255, 255, 255, 255)
# Colours the desktop tests look for.
WALLPAPER = (40, 110, 140, 255)
PHOTO_SKY = (120, 180, 240, 255)
PHOTO_GROUND = (60, 150, 70, 255)
CURSOR = (250, 60, 60, 255)
TOOLBAR_BG = (200, 204, 214, 255)
TOOLBAR_FG = (150, 156, 176, 255)
TOOLBAR_SHADOW = (20, 30, 40, 128)
FRAME_BG = (30, 50, 110, 255)
FRAME_FG = (90, 120, 200, 255)
FRAME_BAR = (160, 170, 190, 255)
FRAME_PANEL = (245, 240, 225, 255)
FRAME_SHADOW = (0, 0, 0, 96)
ICON_TEXT = (255, 255, 255, 255)

ICONS = ["folder", "image", "text", "trash", "disk", "browser"]
ICON_COLORS = {
    "folder": (230, 190, 80, 255),
    "image": (120, 200, 120, 255),
    "text": (240, 240, 240, 255),
    "trash": (150, 150, 150, 255),
    "disk": (80, 80, 200, 255),
    "browser": (80, 180, 220, 255),
}


def write(name, lines):
    with open(os.path.join(ROOT, name), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def color(tag, c, indent="\t\t"):
    return '%s<%s r="%d" g="%d" b="%d" a="%d"/>' % (indent, tag, c[0], c[1], c[2], c[3])


def atlas(img):
    pack = Packer(img)
    pack.place("pc_photo", 96, 64, lambda x, y: (img.fill(x, y, 96, 40, PHOTO_SKY),
                                                  img.fill(x, y + 40, 96, 24, PHOTO_GROUND),
                                                  img.disc(x + 70, y + 14, 8, (250, 230, 90, 255))))
    pack.place("pc_wallpaper", 16, 16, lambda x, y: img.fill(x, y, 16, 16, WALLPAPER))
    for name in ICONS:
        c = ICON_COLORS[name]
        pack.place("icon_" + name, 32, 32, lambda x, y, c=c: (img.fill(x + 2, y + 2, 28, 28, (0, 0, 0, 255)),
                                                             img.fill(x + 4, y + 4, 24, 24, c)))
    pack.place("pc_white", 4, 4, lambda x, y: img.fill(x, y, 4, 4, WHITE))
    pack.place("pc_bar", 4, 4, lambda x, y: img.fill(x, y, 4, 4, WHITE))

    def os_symbol(x, y):
        img.fill(x, y, 12, 12, (0, 0, 0, 0))
        img.disc(x + 6, y + 6, 5, (230, 80, 40, 255))

    pack.place("pc_os", 12, 12, os_symbol)

    def close(x, y):
        img.fill(x, y, 10, 10, (200, 40, 40, 255))
        for i in range(2, 8):
            img.set(x + i, y + i, WHITE)
            img.set(x + 9 - i, y + i, WHITE)

    pack.place("pc_close", 10, 10, close)

    def cursor(x, y):
        for r in range(12):
            img.fill(x, y + r, min(r + 1, 8), 1, CURSOR)

    pack.place("pc_cursor", 8, 12, cursor)
    for code in range(33, 127):
        rows = design(chr(code))

        def glyph(x, y, rows=rows):
            for r, line in enumerate(rows):
                for c, ch in enumerate(line):
                    if ch == "#":
                        img.set(x + c, y + 1 + r, WHITE)

        pack.place("pc_font_%d" % code, CELL_W, CELL_H, glyph)
    pack.place("pc_font_unknown", CELL_W, CELL_H, lambda x, y: img.fill(x, y + 1, 5, 7, WHITE))
    return pack.entries


def theme_lines():
    margins = ['\t\t<top_margin x="8" y="8"/>', '\t\t<bottom_margin x="8" y="8"/>', '\t\t<icon_offset x="8" y="4"/>']
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- Made by scripts/make_computer_data.py; do not edit by hand. -->",
             "<theme>",
             '\t<cursor sprite="pc_cursor" speed="4"/>',
             "\t<toolbar>",
             '\t\t<sprites base="pc_bar" os="pc_os"/>',
             color("bg_color", TOOLBAR_BG), color("fg_color", TOOLBAR_FG), color("shadow_color", TOOLBAR_SHADOW),
             '\t\t<size border="2" height="20" side_offset="6"/>',
             '\t\t<shadow_offset x="0" y="3"/>',
             '\t\t<buttons><button text="Files"/><button text="Help"/></buttons>',
             "\t</toolbar>",
             "\t<desktop>"] + margins + ["\t</desktop>",
             '\t<frame sprite="pc_white">',
             color("bg_color", FRAME_BG), color("fg_color", FRAME_FG), color("bar_color", FRAME_BAR),
             color("frame_color", FRAME_PANEL), color("shadow_color", FRAME_SHADOW),
             '\t\t<close_button sprite="pc_close" x="-4" y="4" ex="3"/>',
             '\t\t<black size="2" left="4" top="20" right="10" bottom="10"/>',
             '\t\t<bar x="6" y="6"/>',
             '\t\t<frame_size x="320" y="200"/>',
             '\t\t<shadow_offset x="4" y="4"/>',
             "\t\t<icons>"] + ["\t" + m for m in margins] + ["\t\t</icons>",
             '\t\t<text_margin x="6" y="6" line="2"/>',
             "\t</frame>",
             '\t<font name="pc_font" mark_offset="1" unknown_key="pc_font_unknown" cursor="pc_font_unknown">']
    lines += ['\t\t<mark key="%d" sprite="pc_font_%d"/>' % (code, code) for code in range(33, 127)]
    lines += ["\t</font>",
              "\t<icon>",
              '\t\t<element_size x="64" y="56"/>',
              '\t\t<text max_marks="12" y="40"/>',
              '\t\t<picture_position x="16" y="4"/>',
              color("text_color", ICON_TEXT),
              "\t\t<pictures>"]
    lines += ['\t\t\t<%s sprite="icon_%s"/>' % (name, name) for name in ICONS]
    lines += ["\t\t</pictures>", "\t</icon>", "</theme>"]
    return lines


def main():
    os.makedirs(ROOT, exist_ok=True)
    img = Image(SIZE, SIZE)
    entries = atlas(img)
    with open(os.path.join(ROOT, "home.png"), "wb") as f:
        f.write(img.png())
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- Made by scripts/make_computer_data.py; do not edit by hand. -->",
             '<TextureAtlas imagePath="home.png" width="%d" height="%d">' % (SIZE, SIZE)]
    lines += ['\t<sprite n="%s" x="%d" y="%d" w="%d" h="%d"/>' % e for e in entries]
    lines.append("</TextureAtlas>")
    write("home_atlas.xml", lines)
    write("theme.xml", theme_lines())
    write("home.xml", [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- Made by scripts/make_computer_data.py; do not edit by hand. -->",
        '<computer id="3" name="home">',
        '\t<stats enter_script="1"/>',
        '\t<data_files texture="Computers/home.png" sprite="Computers/home_atlas.xml" '
        'script="Computers/home_scripts.hpp"/>',
        '\t<file name="home">',
        '\t\t<file name="readme" type="text" data="Hello from the home computer.\\NThe games are in their folder."/>',
        '\t\t<file name="photo" type="image" data="pc_photo"/>',
        '\t\t<file name="games" type="folder">',
        # the games are disks: opening one only runs its script, so no empty window of its own
        # stays over the folder when the game ends
        '\t\t\t<file name="platformer" type="disk" script="2"/>',
        '\t\t\t<file name="tennis" type="disk" script="3"/>',
        "\t\t</file>",
        '\t\t<file name="backup" type="disk" script="4"/>',
        '\t\t<file name="trash" type="trash"/>',
        "\t</file>",
        "\t<background>",
        '\t\t<color r="255" g="255" b="255" a="255"/>',
        '\t\t<picture sprite="pc_wallpaper" stretch="true" tile="false"/>',
        "\t</background>",
        "</computer>"])
    write("home_scripts.hpp", [
        "script welcome 1 {",
        "\tdo_fade_in(30);",
        "\tObject d;",
        '\td.text = "Welcome home.";',
        "\tdo_dialogue(d);",
        "};",
        "",
        "script platformer 2 {",
        "\tdo_minigame(0);",
        "};",
        "",
        "script tennis 3 {",
        "\tdo_minigame(1);",
        "};",
        "",
        "script backup 4 {",
        "\tObject d;",
        '\td.text = "Restore the backup?";',
        "\tdo_dialogue(d);",
        "\tObject s;",
        '\ts.positive = "Yes";',
        '\ts.negative = "No";',
        "\tint c = do_selection(s);",
        "\tif(c == 0) {",
        '\t\td.text = "The backup is restored.";',
        "\t\tdo_dialogue(d);",
        "\t} else {",
        '\t\td.text = "Nothing was changed.";',
        "\t\tdo_dialogue(d);",
        "\t}",
        "};"])


if __name__ == "__main__":
    main()
