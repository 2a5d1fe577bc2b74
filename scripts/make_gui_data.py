#!/usr/bin/env python3
"""Builds the GUI's sample data:

- Data/Gui/gui.png and Data/Gui/gui_atlas.xml (a "TextureAtlas" like the engine atlas):
  - the font: gui_font_<code> for the characters 33 to 126 in 6 x 9 cells (the 5 x 7 design of
    wkimage.py plus lower case and punctuation, white), each with an outline gui_font_<code>_bg
    (the glyph grown by one pixel, dark), gui_font_unknown (an open box) and gui_font_cursor
    (1 x 9);
  - gui_white (4 x 4);
  - slider_bar, slider_fill (100 x 8), slider_handle, slider_handle_on (10 x 14);
  - frame_tl .. frame_br: a tile frame's nine cells (corners 8 x 8, top and bottom edges 16 x 8,
    sides 8 x 16, centre 16 x 16);
  - panel_tl .. panel_br: a nine-slice panel (10 x 10 each);
  - button_l, button_m, button_r (8 x 16);
  - box_tl .. box_br: a message box's eight borders (12 x 12), box_bg (16 x 16) and box_arrow
    (16 x 12, its point at the bottom);
  - arrow_up, arrow_down (12 x 8);
- Data/Gui/layout_base.xml, root gui_layout: the font (name gui_font, background ending _bg,
  mark offset 1, one mark per glyph, colours 1 and 2) and the console record.

Standard library only. Run from anywhere:
    python3 scripts/make_gui_data.py
"""

import os

from wkimage import GLYPHS as BASE, Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data", "Gui")

SIZE = 256
CELL_W, CELL_H = 6, 9

WHITE = (255, 255, 255, 255)
OUTLINE = (20, 24, 40, 255)

# Colours the GUI tests look for.
FONT_COLOR_1 = (255, 214, 64)
FONT_COLOR_2 = (120, 200, 255)
SLIDER_BAR = (60, 64, 80, 255)
SLIDER_FILL = (90, 200, 120, 255)
HANDLE = (230, 230, 240, 255)
HANDLE_ON = (255, 200, 80, 255)
FRAME_EDGE = (150, 110, 60, 255)
FRAME_FILL = (240, 220, 170, 255)
PANEL_EDGE = (70, 90, 140, 255)
PANEL_FILL = (200, 215, 240, 255)
BUTTON = (170, 60, 60, 255)
BUTTON_EDGE = (90, 20, 20, 255)
BOX_EDGE = (40, 40, 60, 255)
BOX_BG_A = (250, 245, 230, 255)
BOX_BG_B = (235, 228, 205, 255)
ARROW = (200, 40, 160, 255)

# Glyph designs beyond the shared capitals and digits: five columns, seven rows drawn from the
# cell's second row; letters with descenders have an eighth row.
EXTRA = {
    "a": ["     ", "     ", " ### ", "    #", " ####", "#   #", " ####"],
    "b": ["#    ", "#    ", "#### ", "#   #", "#   #", "#   #", "#### "],
    "c": ["     ", "     ", " ### ", "#    ", "#    ", "#   #", " ### "],
    "d": ["    #", "    #", " ####", "#   #", "#   #", "#   #", " ####"],
    "e": ["     ", "     ", " ### ", "#   #", "#####", "#    ", " ### "],
    "f": ["  ## ", " #   ", "#### ", " #   ", " #   ", " #   ", " #   "],
    "g": ["     ", "     ", " ####", "#   #", "#   #", " ####", "    #", " ### "],
    "h": ["#    ", "#    ", "#### ", "#   #", "#   #", "#   #", "#   #"],
    "i": ["  #  ", "     ", " ##  ", "  #  ", "  #  ", "  #  ", " ### "],
    "j": ["   # ", "     ", "  ## ", "   # ", "   # ", "   # ", "#  # ", " ##  "],
    "k": ["#    ", "#    ", "#  # ", "# #  ", "##   ", "# #  ", "#  # "],
    "l": [" ##  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "m": ["     ", "     ", "## # ", "# # #", "# # #", "# # #", "#   #"],
    "n": ["     ", "     ", "#### ", "#   #", "#   #", "#   #", "#   #"],
    "o": ["     ", "     ", " ### ", "#   #", "#   #", "#   #", " ### "],
    "p": ["     ", "     ", "#### ", "#   #", "#   #", "#### ", "#    ", "#    "],
    "q": ["     ", "     ", " ####", "#   #", "#   #", " ####", "    #", "    #"],
    "r": ["     ", "     ", "# ## ", "##  #", "#    ", "#    ", "#    "],
    "s": ["     ", "     ", " ####", "#    ", " ### ", "    #", "#### "],
    "t": [" #   ", " #   ", "#### ", " #   ", " #   ", " #  #", "  ## "],
    "u": ["     ", "     ", "#   #", "#   #", "#   #", "#  ##", " ## #"],
    "v": ["     ", "     ", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "w": ["     ", "     ", "#   #", "#   #", "# # #", "# # #", " # # "],
    "x": ["     ", "     ", "#   #", " # # ", "  #  ", " # # ", "#   #"],
    "y": ["     ", "     ", "#   #", "#   #", "#   #", " ####", "    #", " ### "],
    "z": ["     ", "     ", "#####", "   # ", "  #  ", " #   ", "#####"],
    '"': [" # # ", " # # ", "     ", "     ", "     ", "     ", "     "],
    "#": [" # # ", "#####", " # # ", " # # ", "#####", " # # ", "     "],
    "$": ["  #  ", " ####", "# #  ", " ### ", "  # #", "#### ", "  #  "],
    "%": ["##  #", "##  #", "   # ", "  #  ", " #   ", "#  ##", "#  ##"],
    "&": [" ##  ", "#  # ", "# #  ", " #   ", "# # #", "#  # ", " ## #"],
    "'": ["  #  ", "  #  ", "     ", "     ", "     ", "     ", "     "],
    "(": ["   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "],
    ")": [" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "],
    "*": ["     ", "  #  ", "# # #", " ### ", "# # #", "  #  ", "     "],
    "+": ["     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "],
    "/": ["    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "],
    ";": ["     ", " ##  ", " ##  ", "     ", " ##  ", "  #  ", " #   "],
    "<": ["   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "],
    "=": ["     ", "     ", "#####", "     ", "#####", "     ", "     "],
    ">": [" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "],
    "@": [" ### ", "#   #", "# ###", "# # #", "# ###", "#    ", " ####"],
    "[": [" ### ", " #   ", " #   ", " #   ", " #   ", " #   ", " ### "],
    "\\": ["#    ", "#    ", " #   ", "  #  ", "   # ", "    #", "    #"],
    "]": [" ### ", "   # ", "   # ", "   # ", "   # ", "   # ", " ### "],
    "^": ["  #  ", " # # ", "#   #", "     ", "     ", "     ", "     "],
    "_": ["     ", "     ", "     ", "     ", "     ", "     ", "#####"],
    "`": [" #   ", "  #  ", "     ", "     ", "     ", "     ", "     "],
    "{": ["   ##", "  #  ", "  #  ", " #   ", "  #  ", "  #  ", "   ##"],
    "|": ["  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "}": ["##   ", "  #  ", "  #  ", "   # ", "  #  ", "  #  ", "##   "],
    "~": ["     ", "     ", " #   ", "# # #", "   # ", "     ", "     "],
}

NAMED = {".": "period", ",": "comma", ":": "colon", "!": "exclamation", "?": "question", "-": "minus"}


def design(ch):
    if ch in EXTRA:
        return EXTRA[ch]
    if ch in NAMED:
        return BASE[NAMED[ch]]
    return BASE[ch]


class Packer:
    """Places sprites row by row into the atlas."""

    def __init__(self, img):
        self.img, self.x, self.y, self.row_h = img, 0, 0, 0
        self.entries = []

    def place(self, name, w, h, paint):
        if self.x + w > SIZE:
            self.x, self.y, self.row_h = 0, self.y + self.row_h + 1, 0
        x, y = self.x, self.y
        if y + h > SIZE:
            raise SystemExit("atlas full at " + name)
        paint(x, y)
        self.entries.append((name, x, y, w, h))
        self.x += w + 1
        self.row_h = max(self.row_h, h)


def border_box(img, x, y, w, h, edge, fill, sides):
    """Fills the box and draws a 2-pixel edge on the named sides (t, b, l, r)."""
    img.fill(x, y, w, h, fill)
    if "t" in sides:
        img.fill(x, y, w, 2, edge)
    if "b" in sides:
        img.fill(x, y + h - 2, w, 2, edge)
    if "l" in sides:
        img.fill(x, y, 2, h, edge)
    if "r" in sides:
        img.fill(x + w - 2, y, 2, h, edge)


NINE = ["tl", "tm", "tr", "ml", "mm", "mr", "bl", "bm", "br"]
NINE_SIDES = ["tl", "t", "tr", "l", "", "r", "bl", "b", "br"]


def main():
    os.makedirs(ROOT, exist_ok=True)
    img = Image(SIZE, SIZE)
    pack = Packer(img)

    # the font
    codes = list(range(33, 127))
    for code in codes:
        rows = design(chr(code))

        def glyph(x, y, rows=rows):
            for r, line in enumerate(rows):
                for c, ch in enumerate(line):
                    if ch == "#":
                        img.set(x + c, y + 1 + r, WHITE)

        def outline(x, y, rows=rows):
            for r, line in enumerate(rows):
                for c, ch in enumerate(line):
                    if ch == "#":
                        for dy in (-1, 0, 1):
                            for dx in (-1, 0, 1):
                                px, py = c + dx, 1 + r + dy
                                if 0 <= px < CELL_W and 0 <= py < CELL_H:
                                    img.set(x + px, y + py, OUTLINE)

        pack.place("gui_font_%d" % code, CELL_W, CELL_H, glyph)
        pack.place("gui_font_%d_bg" % code, CELL_W, CELL_H, outline)

    def unknown(x, y):
        for r, line in enumerate(BASE["unknown"]):
            for c, ch in enumerate(line):
                if ch == "#":
                    img.set(x + c, y + 1 + r, WHITE)

    pack.place("gui_font_unknown", CELL_W, CELL_H, unknown)
    pack.place("gui_font_cursor", 1, CELL_H, lambda x, y: img.fill(x, y, 1, CELL_H, WHITE))
    pack.place("gui_white", 4, 4, lambda x, y: img.fill(x, y, 4, 4, WHITE))

    # slider
    pack.place("slider_bar", 100, 8, lambda x, y: (img.fill(x, y, 100, 8, SLIDER_BAR)))
    pack.place("slider_fill", 100, 8, lambda x, y: img.fill(x, y, 100, 8, SLIDER_FILL))
    pack.place("slider_handle", 10, 14, lambda x, y: border_box(img, x, y, 10, 14, SLIDER_BAR, HANDLE, "tblr"))
    pack.place("slider_handle_on", 10, 14, lambda x, y: border_box(img, x, y, 10, 14, SLIDER_BAR, HANDLE_ON, "tblr"))

    # tile frame: corners 8 x 8, edges 16 x 8 and 8 x 16, centre 16 x 16
    frame_sizes = [(8, 8), (16, 8), (8, 8), (8, 16), (16, 16), (8, 16), (8, 8), (16, 8), (8, 8)]
    for name, (w, h), sides in zip(NINE, frame_sizes, NINE_SIDES):
        pack.place("frame_" + name, w, h,
                   lambda x, y, w=w, h=h, s=sides: border_box(img, x, y, w, h, FRAME_EDGE, FRAME_FILL, s))

    # nine-slice panel
    for name, sides in zip(NINE, NINE_SIDES):
        pack.place("panel_" + name, 10, 10, lambda x, y, s=sides: border_box(img, x, y, 10, 10, PANEL_EDGE, PANEL_FILL, s))

    # button caps and middle
    for name, sides in (("l", "tbl"), ("m", "tb"), ("r", "tbr")):
        pack.place("button_" + name, 8, 16, lambda x, y, s=sides: border_box(img, x, y, 8, 16, BUTTON_EDGE, BUTTON, s))

    # message box: eight borders, a checked background and the pointer arrow
    for name, sides in zip(["tl", "tm", "tr", "ml", "mr", "bl", "bm", "br"], ["tl", "t", "tr", "l", "r", "bl", "b", "br"]):
        def paint(x, y, s=sides):
            img.fill(x, y, 12, 12, BOX_BG_A)
            for side, (ax, ay, aw, ah) in (("t", (0, 0, 12, 4)), ("b", (0, 8, 12, 4)), ("l", (0, 0, 4, 12)),
                                           ("r", (8, 0, 4, 12))):
                if side in s:
                    img.fill(x + ax, y + ay, aw, ah, BOX_EDGE)
        pack.place("box_" + name, 12, 12, paint)

    def box_bg(x, y):
        for py in range(16):
            for px in range(16):
                img.set(x + px, y + py, BOX_BG_A if (px // 8 + py // 8) % 2 == 0 else BOX_BG_B)

    pack.place("box_bg", 16, 16, box_bg)

    def box_arrow(x, y):
        # a downward triangle filling the bottom row
        for py in range(12):
            half = (py * 8) // 11
            img.fill(x + 8 - half - 1, y + py, 2 * half + 2, 1, ARROW)

    pack.place("box_arrow", 16, 12, box_arrow)

    def arrow(up):
        def paint(x, y):
            for py in range(8):
                row = py if up else 7 - py
                half = (row * 6) // 8
                img.fill(x + 6 - half - 1, y + py, 2 * half + 2, 1, WHITE)
        return paint

    pack.place("arrow_up", 12, 8, arrow(True))
    pack.place("arrow_down", 12, 8, arrow(False))

    with open(os.path.join(ROOT, "gui.png"), "wb") as f:
        f.write(img.png())
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Made by scripts/make_gui_data.py; do not edit by hand. -->',
             '<TextureAtlas imagePath="Gui/gui.png" width="%d" height="%d">' % (SIZE, SIZE)]
    for name, x, y, w, h in pack.entries:
        lines.append('\t<sprite n="%s" x="%d" y="%d" w="%d" h="%d"/>' % (name, x, y, w, h))
    lines.append("</TextureAtlas>")
    with open(os.path.join(ROOT, "gui_atlas.xml"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")

    layout = ['<?xml version="1.0" encoding="UTF-8"?>',
              '<!-- Made by scripts/make_gui_data.py; do not edit by hand. -->',
              "<gui_layout>",
              '\t<font name="gui_font" bg_ending="_bg" mark_offset="1" unknown_key="gui_font_unknown" '
              'cursor="gui_font_cursor">']
    for code in codes:
        layout.append('\t\t<mark key="%d" sprite="gui_font_%d"/>' % (code, code))
    layout.append("\t\t<colors>")
    layout.append('\t\t\t<color id="1" r="%d" g="%d" b="%d" br="60" bg="40" bb="0"/>' % FONT_COLOR_1)
    layout.append('\t\t\t<color id="2" r="%d" g="%d" b="%d" br="10" bg="40" bb="80"/>' % FONT_COLOR_2)
    layout.append("\t\t</colors>")
    layout.append("\t</font>")
    layout += [
        "\t<console>",
        '\t\t<sprite name="gui_white"/>',
        '\t\t<text r="230" g="235" b="240" scale="1" margin="4"/>',
        '\t\t<margin left="16" top="16" right="16" bottom="16"/>',
        '\t\t<input height="14"/>',
        '\t\t<scroll width="6"/>',
        '\t\t<input_color r="30" g="36" b="60" a="230"/>',
        '\t\t<scroll_color r="90" g="100" b="140" a="230"/>',
        '\t\t<window_color r="10" g="12" b="24" a="200"/>',
        "\t</console>",
        "</gui_layout>",
    ]
    with open(os.path.join(ROOT, "layout_base.xml"), "w", newline="\n") as f:
        f.write("\n".join(layout) + "\n")


if __name__ == "__main__":
    main()
