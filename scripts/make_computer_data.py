#!/usr/bin/env python3
"""Writes the sample computer of the desktop into Data/Computers/:

- theme.xml: the look every computer shares (cursor pc_cursor at speed 4, the toolbar with its
  buttons "Files" and "Help", the icon area's margins, the window frame drawn from pc_white,
  the icons and the font pc_font);
- home.png and home_atlas.xml: every sprite the theme names, the glyphs 33 to 126 (the 5 x 7
  designs of wkimage.py with the GUI's lower case), the icons drawn as pixel art (a folder, a
  photo, a page of text, a bin, a floppy disk, a globe), the wallpaper pc_wallpaper (160 x 90, a
  lake at dusk) and a picture pc_photo (96 x 64);
- home.xml: computer 3 "home", start script 1, a root folder holding "readme" (two lines of
  text), "photo" (pc_photo), "games" (the disks "platformer" script 2 and "tennis" script 3),
  "backup" (a disk, script 4) and "trash"; a white wallpaper tint, pc_wallpaper stretched;
- home_scripts.hpp: welcome 1 (a fade in, then "Welcome home."), 2 and 3 start minigames 0 and
  1, 4 asks "Restore the backup?" with Yes and No and answers each.

Standard library only. Run from anywhere:
    python3 scripts/make_computer_data.py
"""
import os

import math

from make_gui_data import SIZE, Packer, design
from wkimage import OUTLINE, Image, lerp, pixel_sprite, shades

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data", "Computers")

CELL_W, CELL_H = 6, 9

WHITE = (255, 255, 255, 255)
# The wallpaper, stretched over the desktop: 4 screen pixels a pixel at 640 x 360.
WALLPAPER_W, WALLPAPER_H = 160, 90
# Colours the desktop tests look for: the photo's sky at its top and the field at its foot.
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


# materials of the icons (see wkimage.pixel_sprite): lit from the top-left, outlined
ICON_MATERIALS = {
    "F": shades((236, 190, 96), (214, 160, 70), (160, 112, 44)),     # folder, back
    "G": shades((255, 222, 130), (244, 196, 96), (196, 142, 56)),    # folder, front flap
    "W": shades((255, 255, 255), (236, 238, 244), (190, 194, 210)),  # paper
    "f": shades((210, 214, 228), (184, 188, 204), (150, 154, 172)),  # folded corner
    "l": (120, 128, 150, 255),                                       # text line
    "S": shades((150, 206, 255), (112, 176, 240), (80, 140, 210)),   # sky
    "Y": shades((255, 246, 170), (255, 224, 90), (230, 180, 50)),    # sun
    "M": shades((126, 196, 110), (76, 160, 80), (48, 116, 64)),      # hills
    "T": shades((200, 206, 216), (160, 168, 182), (110, 116, 134)),  # bin
    "r": (110, 116, 134, 255),                                       # bin rib
    "D": shades((96, 126, 226), (64, 92, 196), (40, 60, 140)),       # disk
    "K": shades((236, 240, 246), (196, 202, 214), (136, 142, 160)),  # disk shutter
    "h": (40, 48, 80, 255),                                          # shutter hole
    "O": shades((110, 190, 250), (64, 150, 230), (40, 100, 180)),    # ocean
    "C": shades((150, 224, 110), (96, 188, 80), (60, 140, 60)),      # land
}


class Grid:
    """A character map to draw icons on: rect fills with a material's letter."""

    def __init__(self, w, h):
        self.cells = [["."] * w for _ in range(h)]

    def rect(self, x0, y0, x1, y1, ch):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.cells[y][x] = ch

    def set(self, x, y, ch):
        self.cells[y][x] = ch

    def rows(self):
        return ["".join(r) for r in self.cells]


def icon_folder(g):
    g.rect(3, 5, 13, 8, "F")  # the tab
    g.rect(3, 7, 29, 26, "F")
    g.rect(6, 9, 26, 14, "W")  # a sheet inside
    for x in range(3, 29):  # the front flap, its top edge slanting a little
        g.rect(x, 12 + (1 if x < 5 else 0), x + 1, 27, "G")


def icon_image(g):
    g.rect(3, 5, 29, 27, "W")  # the print's white border
    g.rect(5, 7, 27, 25, "S")
    for y in range(-3, 4):
        for x in range(-3, 4):
            if x * x + y * y <= 10:
                g.set(21 + x, 12 + y, "Y")
    for x in range(5, 27):  # two hills
        top = min(16 + abs(x - 11) // 2 * 1, 19 + abs(x - 22) // 2)
        g.rect(x, max(top, 14), x + 1, 25, "M")


def icon_text(g):
    g.rect(6, 3, 26, 29, "W")
    for k in range(6):  # the folded corner
        g.rect(26 - 6 + k, 3, 26, 3 + k + 1, ".")
        g.rect(20, 3 + k, 21 + k, 3 + k + 1, "f")
    for y in (11, 14, 17, 20, 23):
        g.rect(9, y, 23 - (5 if y == 23 else 0), y + 1, "l")
    g.rect(9, 8, 17, 9, "l")


def icon_trash(g):
    g.rect(13, 3, 19, 5, "T")  # the handle
    g.rect(6, 5, 26, 8, "T")   # the lid
    for y in range(9, 29):     # the bin, narrowing to its foot
        inset = (y - 9) // 7
        g.rect(8 + inset, y, 24 - inset, y + 1, "T")
    for x in (12, 16, 20):
        g.rect(x, 11, x + 1, 26, "r")


def icon_disk(g):
    g.rect(4, 4, 28, 28, "D")
    for k in range(3):  # the cut corner
        g.rect(28 - 3 + k, 4 + k, 28, 5 + k, ".")
    g.rect(10, 4, 23, 13, "K")  # the metal shutter with its hole
    g.rect(18, 6, 21, 11, "h")
    g.rect(8, 17, 24, 28, "W")  # the label
    for y in (20, 23):
        g.rect(10, y, 22, y + 1, "l")


def icon_browser(g):
    for y in range(32):
        for x in range(32):
            if (x - 15.5) ** 2 + (y - 15.5) ** 2 <= 12.5 ** 2:
                g.set(x, y, "O")
    land = [(9, 8, 15, 12), (7, 12, 13, 17), (10, 17, 13, 22), (18, 7, 22, 10), (17, 12, 24, 16), (19, 16, 23, 21),
            (21, 21, 23, 24)]
    for x0, y0, x1, y1 in land:
        for y in range(y0, y1):
            for x in range(x0, x1):
                if g.cells[y][x] == "O":
                    g.set(x, y, "C")


ICON_PAINTERS = {"folder": icon_folder, "image": icon_image, "text": icon_text, "trash": icon_trash,
                 "disk": icon_disk, "browser": icon_browser}


def icon(name):
    g = Grid(32, 32)
    ICON_PAINTERS[name](g)
    return pixel_sprite(g.rows(), ICON_MATERIALS)


def photo(img, x0, y0):
    """96 x 64: a summer day, a cottage and a tree on a meadow under the sun."""
    for y in range(40):
        c = PHOTO_SKY if y < 12 else lerp(PHOTO_SKY, (196, 226, 250), (y - 12) / 28.0)
        img.fill(x0, y0 + y, 96, 1, c)
    img.disc(x0 + 70, y0 + 14, 10, (252, 240, 170, 255))
    img.disc(x0 + 70, y0 + 14, 8, (250, 230, 90, 255))
    for cx, cy, r in ((22, 16, 5), (29, 14, 6), (36, 17, 4)):
        img.disc(x0 + cx, y0 + cy, r, (250, 252, 255, 255))
    img.fill(x0 + 17, y0 + 18, 24, 3, (250, 252, 255, 255))
    for x in range(96):
        top = int(34 + 4 * math.sin(x / 11.0) + 2 * math.sin(x / 4.0 + 1))
        for y in range(top, 46):
            img.set(x0 + x, y0 + y, (104, 176, 92, 255) if y < top + 2 else (78, 150, 80, 255))
    img.fill(x0, y0 + 46, 96, 18, PHOTO_GROUND)
    for y in range(46, 58, 3):  # furrows fading into the distance
        img.fill(x0 + 30, y0 + y, 66, 1, (74, 164, 82, 255))
    # the cottage: a red roof over white walls, a door and a window
    img.fill(x0 + 52, y0 + 38, 16, 10, (244, 238, 224, 255))
    for k in range(6):
        img.fill(x0 + 50 + k, y0 + 37 - k, 20 - 2 * k, 1, (200, 60, 50, 255))
    img.fill(x0 + 56, y0 + 42, 3, 6, (120, 74, 44, 255))
    img.fill(x0 + 62, y0 + 40, 3, 3, (90, 150, 210, 255))
    # the tree
    img.fill(x0 + 81, y0 + 38, 2, 9, (110, 70, 40, 255))
    img.disc(x0 + 82, y0 + 34, 6, (50, 120, 60, 255))
    img.disc(x0 + 81, y0 + 33, 4, (70, 150, 70, 255))


def wallpaper(img, x0, y0):
    """A lake at dusk under hills, dark enough for the icons' white names on its left."""
    w, h = WALLPAPER_W, WALLPAPER_H
    horizon = 58
    sun = (116, 34)
    for y in range(horizon):
        for x in range(w):
            c = lerp((30, 66, 112), (116, 150, 168), y / float(horizon))
            d = math.hypot(x - sun[0], (y - sun[1]) * 1.2)
            if d < 10:
                c = (250, 226, 170, 255) if d < 8 else (226, 196, 160, 255)
            elif d < 26:
                c = lerp(c, (196, 170, 150), (26 - d) / 40.0)
            img.set(x0 + x, y0 + y, c)
    for x in range(w):
        far = int(44 + 5 * math.sin(x / 14.0) + 3 * math.sin(x / 5.0 + 1))
        mid = int(52 + 4 * math.sin(x / 22.0 + 2) + 2 * math.sin(x / 7.0))
        for y in range(far, horizon):
            img.set(x0 + x, y0 + y, (76, 104, 136, 255) if y > far else (104, 130, 156, 255))
        for y in range(mid, horizon):
            img.set(x0 + x, y0 + y, (44, 84, 100, 255) if y > mid else (70, 112, 120, 255))
    for y in range(horizon, h):
        for x in range(w):
            c = lerp((48, 92, 120), (24, 48, 74), (y - horizon) / float(h - horizon))
            # the sun's glitter on the water, in broken lines
            if abs(x - sun[0]) < 9 - (y - horizon) // 5 and (x + y * 3) % 7 < 3 and y % 2 == 0:
                c = (214, 196, 160, 255)
            img.set(x0 + x, y0 + y, c)
    for x in range(w):  # the near shore, dark, under the icons' column
        shore = int(72 + 8 * math.cos(x / 18.0) + 2 * math.sin(x / 4.0)) if x < 70 else h
        for y in range(shore, h):
            img.set(x0 + x, y0 + y, (22, 44, 48, 255) if y > shore else (40, 70, 66, 255))
        if x < 60 and x % 5 == 1:  # reeds on it
            for y in range(shore - 4 - (x % 3), shore):
                img.set(x0 + x, y0 + y, (30, 56, 54, 255))


def write(name, lines):
    with open(os.path.join(ROOT, name), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def color(tag, c, indent="\t\t"):
    return '%s<%s r="%d" g="%d" b="%d" a="%d"/>' % (indent, tag, c[0], c[1], c[2], c[3])


def atlas(img):
    pack = Packer(img)
    pack.place("pc_photo", 96, 64, lambda x, y: photo(img, x, y))
    pack.place("pc_wallpaper", WALLPAPER_W, WALLPAPER_H, lambda x, y: wallpaper(img, x, y))
    for name in ICONS:
        pack.place("icon_" + name, 32, 32, lambda x, y, name=name: img.blit(icon(name), x, y))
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
        # an arrow, its tip on the pointer's spot
        for r in range(12):
            img.fill(x, y + r, min(r + 1, 8) if r < 9 else 12 - r, 1, CURSOR)
        for r in range(12):
            img.set(x, y + r, OUTLINE)
            img.set(x + min(r, 7) if r < 9 else x + 12 - r, y + r, OUTLINE)
        img.fill(x + 4, y + 8, 4, 1, OUTLINE)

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
    if max(y + h for _, _, y, _, h in pack.entries) > img.h:
        raise SystemExit("the computer's atlas is full")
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
