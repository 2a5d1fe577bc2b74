#!/usr/bin/env python3
"""Builds the GUI's sample data:

- Data/Gui/gui.png and Data/Gui/gui_atlas.xml (a "TextureAtlas" like the engine atlas):
  - the font: gui_font_32, an empty 12 x 9 cell (the first glyph, which sets the blank's
    advance to 6), and gui_font_<code> for the characters 33 to 126 in 6 x 9 cells (the 5 x 7 design of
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
  - the game's own pieces (game_sprites): cursor (12 x 16), key_<name> for the 12 keys of the
    default bindings and pad_<name> for the 8 default buttons (12 x 12, each with its label
    drawn in by wkimage.draw_key_label; the glyphs of the other named keys come after every
    other sprite), time_bg (124 x 28), time_arrow_0 .. time_arrow_3
    (12 x 12, morning to night), credits_bg, credits_logo (48 x 24), page_arrow (10 x 12),
    GUI copies of the item icon apple and of the hero's avatar kid_avatar (wkchars.avatar);
- Data/Gui/layout_base.xml, root gui_layout: the font (name gui_font, background ending _bg,
  mark offset 1, one mark per glyph, colours 1 and 2), the console record, hud (the time box),
  cursor, keyboard, gamepad, page_arrow and status_view;
- the script windows' pieces (window_sprites): the dialogue frame (dialogue_tab_l, _l, _m, _r,
  _tab_r: white bands the line's frame colour tints) and its outline (dialogue_outline_...),
  notice_board (160 x 80), popup_l, popup_m, popup_r (the popup strip), bubble_tl .. bubble_br and
  bubble_tail_l, bubble_tail_r (the speech bubble), window_bg (64 x 64, the message boxes'
  background);
- the menu windows' pieces (menu_sprites): menu_title (200 x 48, the game's name), menu_cursor
  (10 x 10, pointing right), menu_link (48 x 16, labelled "Website"), menu_bg (16 x 16, white:
  the records' colours tint it),
  menu_select (120 x 16, an outline) and slot_frame (136 x 76, a save slot);
- Data/Gui/layout_windows.xml, layout_menus.xml, layout_pages.xml: the windows' elements with
  every element their readers ask for (write_window_layouts), with the sizes, offsets and
  colours the windows are drawn with.

Standard library only. Run from anywhere:
    python3 scripts/make_gui_data.py
"""

import os

from wkimage import GLYPHS as BASE, LABEL_INK, Image, draw_key_label, draw_text, text_width

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data", "Gui")

SIZE = 256
# the atlas is SIZE wide and SIZE_H high
SIZE_H = 1024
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
        if y + h > SIZE_H:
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
    img = Image(SIZE, SIZE_H)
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
    # the blank: the font's space is half its first glyph, so this empty cell, two glyphs wide,
    # gives a blank the advance of one glyph cell
    pack.place("gui_font_32", 2 * CELL_W, CELL_H, lambda x, y: None)
    pack.place("gui_font_32_bg", 2 * CELL_W, CELL_H, lambda x, y: None)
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

    game_sprites(img, pack)
    page_sprites(img, pack)
    window_sprites(img, pack)
    menu_sprites(img, pack)
    # last, so that the sprites above keep their places
    for name in OTHER_KEYS:
        pack.place("key_" + name, 12, 12, key_glyph(img, OUTLINE, KEY_FILL, name))

    with open(os.path.join(ROOT, "gui.png"), "wb") as f:
        f.write(img.png())
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Made by scripts/make_gui_data.py; do not edit by hand. -->',
             '<TextureAtlas imagePath="Gui/gui.png" width="%d" height="%d">' % (SIZE, SIZE_H)]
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
    for code in [32] + codes:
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
        # the bottom-left corner, beside the credits' column
        '\t\t<margin left="16" top="216" right="496" bottom="16"/>',
        '\t\t<input height="14"/>',
        '\t\t<scroll width="6"/>',
        '\t\t<input_color r="30" g="36" b="60" a="230"/>',
        '\t\t<scroll_color r="90" g="100" b="140" a="230"/>',
        '\t\t<window_color r="10" g="12" b="24" a="200"/>',
        "\t</console>",
    ]
    layout += base_game_elements()
    layout.append("</gui_layout>")
    with open(os.path.join(ROOT, "layout_base.xml"), "w", newline="\n") as f:
        f.write("\n".join(layout) + "\n")
    write_window_layouts()
    write_page_layouts()

# ---- the game's own pieces ----

# Keys of the default keyboard bindings and buttons of the default pad bindings.
DEFAULT_KEYS = ["up", "down", "left", "right", "z", "v", "enter", "esc", "s", "c", "d", "x"]
# Every other key of the key-names table (foundation/kxKeyNames.cpp), in code order, leaving out
# the codes it names "undefined": every key that can be bound has a glyph.
OTHER_KEYS = [k for k in ["left", "right", "up", "down"] + list("qwertyuiopasdfghjklzxcvbnm0123456789") +
              ["minus", "plus"] + ["num%d" % d for d in range(10)] + ["num_enter", "num_minus", "num_plus",
              "left_shift", "right_shift", "left_ctrl", "right_ctrl", "enter", "backspace", "delete", "end",
              "page_down", "page_up", "insert", "home", "space", "esc", "tab", "alt", "alt_gr", "f1", "f2", "f3",
              "f4"] if k not in DEFAULT_KEYS]
KEY_FILL = (220, 220, 220, 255)
DEFAULT_BUTTONS = ["L", "R", "start", "back", "Y", "A", "X", "B"]
CURSOR = (250, 250, 250, 255)
CURSOR_EDGE = (10, 10, 10, 255)
TIME_BG = (40, 50, 90, 255)
TIME_EDGE = (220, 200, 120, 255)
# morning, day, evening, night: the arrow's colour tells the time apart
TIME_ARROWS = [(255, 230, 120, 255), (255, 255, 255, 255), (255, 120, 40, 255), (90, 110, 255, 255)]
LOGO = (70, 130, 70, 255)
LOGO_EDGE = (240, 190, 70, 255)
LOGO_BG = (24, 28, 56, 255)
PAGE_ARROW = (240, 180, 40, 255)
APPLE = (200, 40, 30, 255)


def key_glyph(img, edge, fill, label):
    def paint(x, y):
        # a one-pixel edge: a 7-row label then keeps a row of fill between it and the dark edge
        img.fill(x, y, 12, 12, edge)
        img.fill(x + 1, y + 1, 10, 10, fill)
        draw_key_label(img, x, y, 12, 12, label)
    return paint


def game_sprites(img, pack):
    def cursor(x, y):
        # an arrow pointing up-left, its tip on the sprite's top-left pixel
        for py in range(16):
            w = min(py + 1, 12) if py < 12 else 12 - 3 * (py - 11)
            if w > 0:
                img.fill(x, y + py, w, 1, CURSOR_EDGE)
                if w > 2:
                    img.fill(x + 1, y + py, w - 2, 1, CURSOR)

    pack.place("cursor", 12, 16, cursor)
    for name in DEFAULT_KEYS:
        pack.place("key_" + name, 12, 12, key_glyph(img, OUTLINE, KEY_FILL, name))
    for name in DEFAULT_BUTTONS:
        pack.place("pad_" + name, 12, 12, key_glyph(img, OUTLINE, (120, 200, 120, 255), name))
    pack.place("time_bg", 124, 28, lambda x, y: border_box(img, x, y, 124, 28, TIME_EDGE, TIME_BG, "tblr"))
    for i, colour in enumerate(TIME_ARROWS):
        def arrow(x, y, c=colour):
            for py in range(12):
                half = min(py, 11 - py)
                img.fill(x, y + py, half + 1, 1, c)
        pack.place("time_arrow_%d" % i, 12, 12, arrow)
    # white: the credits record's background colour tints it
    pack.place("credits_bg", 16, 16, lambda x, y: img.fill(x, y, 16, 16, WHITE))
    def credits_logo(x, y):
        # the studio's mossy stone in its gold ring beside the game's initials, on a night-blue badge
        border_box(img, x, y, 48, 24, LOGO_EDGE, LOGO_BG, "tblr")
        img.disc(x + 12, y + 12, 9, LOGO_EDGE)
        img.disc(x + 12, y + 12, 7, LOGO_BG)
        img.disc(x + 12, y + 12, 5, LOGO)
        img.fill(x + 9, y + 14, 7, 1, LOGO_BG)
        draw_text(img, "WKJ", x + 25, y + 8, 1, LOGO_EDGE)

    pack.place("credits_logo", 48, 24, credits_logo)

    def page_arrow(x, y):
        for py in range(12):
            half = min(py, 11 - py)
            img.fill(x, y + py, (half * 10) // 6 + 1, 1, PAGE_ARROW)

    pack.place("page_arrow", 10, 12, page_arrow)
    pack.place("apple", 16, 16, lambda x, y: img.disc(x + 8, y + 9, 6, APPLE))

    # the same picture as the characters' atlas gives the hero's menu icon
    import wkchars
    face = wkchars.avatar()
    pack.place("kid_avatar", 32, 32, lambda x, y: img.paste(face, x, y))


def text_record(indent, name, box, offset, colour, align, place=0, value=None):
    t = "\t" * indent
    head = '%s<%s place="%d"%s>' % (t, name, place, ' value="%s"' % value if value else "")
    return [head,
            '%s\t<box_size x="%d" y="%d"/>' % (t, box[0], box[1]),
            '%s\t<offset x="%d" y="%d"/>' % (t, offset[0], offset[1]),
            '%s\t<color r="%d" g="%d" b="%d" a="255"/>' % ((t,) + colour),
            '%s\t<stats align="%d" line_offset="0" scale="1"/>' % (t, align),
            "%s</%s>" % (t, name)]


def base_game_elements():
    """hud (the time box at the top left), cursor, key and pad glyphs, page arrow, status view."""
    # at the top left: the quest notices' strip slides in at the top right, and below it the
    # time box would hide the street's shop sign
    out = ["\t<hud>", "\t\t<time>",
           '\t\t\t<position x="8" y="8" place="0"/>',
           '\t\t\t<sprites background="time_bg" arrow_0="time_arrow_0" arrow_1="time_arrow_1" '
           'arrow_2="time_arrow_2" arrow_3="time_arrow_3"/>']
    # the arrow sits at the background's centre, the texts right of it
    out += text_record(3, "day_text", (54, 10), (66, 4), (255, 255, 255), 0)
    out += text_record(3, "time_text", (54, 10), (66, 15), (255, 214, 64), 0)
    out.append('\t\t\t<time_names %s/>' % " ".join('time_%d="%s"' % (i, n) for i, n in
                                                   enumerate(["Morning", "Day", "Evening", "Night"])))
    out.append('\t\t\t<day_names %s/>' % " ".join('day_%d="%s"' % (i, n) for i, n in
                                                 enumerate(["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"])))
    out += ["\t\t</time>", "\t</hud>", '\t<cursor sprite="cursor"/>', "\t<keyboard>"]
    out += ['\t\t<key name="%s" sprite="key_%s"/>' % (k, k) for k in DEFAULT_KEYS + OTHER_KEYS]
    out += ["\t</keyboard>", "\t<gamepad>"]
    out += ['\t\t<button name="%s" sprite="pad_%s"/>' % (b, b) for b in DEFAULT_BUTTONS]
    out += ["\t</gamepad>",
            '\t<page_arrow sprite="page_arrow">',
            '\t\t<shake velocity="0.5"><step x="0" y="0"/><step x="3" y="0"/></shake>',
            "\t</page_arrow>",
            '\t<status_view><overlay_color r="0" g="0" b="0" a="128"/></status_view>']
    return out


# Elements of the windows' layout files, as their readers ask for them: (name, [children]) or a name.
TILE_BOX = ("tile_box", ["size", ("frame", ["top", "middle", "bottom"]),
                         ("background", ["top_left", "bottom_right", "color"])])
TEXT = ["box_size", "offset", "color", "stats"]
BOX = ["size", "top", "middle", "bottom"]
POPUP = ("popup", [TILE_BOX, "text_color", "margin", "button_offset", ("selection", ["positive", "negative"])])
ITEM_FRAME = ("item_frame", ["reveal_grid_size", "item", "item_position", "item_offset", "frame_size",
                             "arrow_down", "arrow_up", "item_count_color", "item_count_offset"])
ITEM_BOX_TAIL = ["money", "money_margin", "title_margin", "description_margin", "stat_margin", "title_color",
                 "description_color", "positive_stat_color", "negative_stat_color", "money_color"]
WINDOWS = {
    "layout_windows.xml": [
        ("dialogue_window", ["outline", "frame", "overlay_color", "inner", "inner_color", "text", "text_color",
                             "name_color", "shake", "hide_button"]),
        ("dialogue_selection_frame", [TILE_BOX, "text_color", "margin", ("selection", ["button", "key"]),
                                      "button_offset"]),
        ("under_construction", ["sprite", "background_color", "sound"]),
        ("overlay_box", ["sprites", "times", "text"]),
        ("speech_bubble", ["top", "bottom", "middle", "pointer", "text", "margin", "npc_offset"]),
        ("info_box", [TILE_BOX, ("frame", ["text_color", "item", "margin"]), "object_offset",
                      ("selection", ["button", "key"])]),
    ],
    "layout_menus.xml": [
        ("main_menu", ["title", "link_button", "cursor", "background_color", "background", "default_size",
                       "selection_size", "selection_text", "save_game", "resume_game", "new_game", "load_game",
                       "options", "credits", "quit", "text_color", "version", "cursor_pattern"]),
        ("options", ["default_size", "background", "selection", "slider", "sound", "sound_slider", "music",
                     "music_slider", "screen", "screen_cycler", "resolution", "resolution_cycler", "controls",
                     "controls_cycler", "edit_controls", "back", "text_color", "cursor_pattern"]),
        "credits",
        ("file_window", ["default_size", "default_text_color", "background",
                         ("exit", ["position", "size", "text"]), "cursor_pattern",
                         ("slot", ["size", "text", "auto_position", "position", "offset", "velocity",
                                   "time_margin", ("time_text", TEXT), ("room_text", TEXT),
                                   ("time", ["position", "sprites", ("day_text", TEXT), ("time_text", TEXT),
                                             "time_names", "day_names"])])]),
        ("keyboard_options", ["text_color", "text_top_left", "text_size", "offset", "key_top_left", "key_size",
                              "background", "selection", "cursor_pattern", "texts"]),
        ("gamepad_options", ["text_color", "text_top_left", "text_size", "offset", "button_top_left",
                             "button_size", "background", "selection", "cursor_pattern", "slider", "texts"]),
    ],
}

# Values every element of a name gets: sizes and places, colours, the message box's borders.
PLACE_ATTRS = {n: 'x="8" y="8"' for n in ["size", "box_size", "offset", "position", "top_left", "default_size",
                                         "selection_size", "item_offset", "item_position", "frame_size",
                                         "object_offset", "npc_offset", "button_offset", "grid_size"]}
COLOUR_ATTRS = 'r="240" g="240" b="240" a="255"'
BORDER_ATTRS = 'left="box_tl" middle="box_tm" right="box_tr"'
SAMPLE_ATTRS = dict(PLACE_ATTRS, bottom_right='x="-8" y="-8"', stats='align="0" line_offset="0" scale="1"',
                    top=BORDER_ATTRS, middle='left="box_ml" middle="box_bg" right="box_mr"',
                    bottom='left="box_bl" middle="box_bm" right="box_br"')


def attrs_for(name):
    if name in SAMPLE_ATTRS:
        return " " + SAMPLE_ATTRS[name]
    if name.endswith("color") or name.endswith("colour"):
        return " " + COLOUR_ATTRS
    return ""


def render_element(node, indent, out):
    name, kids = (node, []) if isinstance(node, str) else node
    t = "\t" * indent
    menu = menu_window_element(name, indent)
    if menu:
        out += menu
        return
    final = script_window_element(name, indent)
    if final:
        out += final
        return
    if name == "credits":
        out += credits_element(indent)
        return
    if name == "background" and kids:
        head = '%s<%s sprite="box_bg"%s>' % (t, name, attrs_for(name))
    else:
        head = "%s<%s%s" % (t, name, attrs_for(name))
    if not kids:
        out.append(head + "/>")
        return
    out.append(head if head.endswith(">") else head + ">")
    for k in kids:
        render_element(k, indent + 1, out)
    out.append("%s</%s>" % (t, name))


def credits_element(indent):
    """Six text items and the logo, on the dark background; rising at one pixel a frame."""
    t = "\t" * indent
    out = ['%s<credits>' % t,
           '%s\t<default_text_color r="255" g="255" b="255" a="255"/>' % t,
           "%s\t<items>" % t]
    texts = [("Wander Kid Journeys", 24, "r=\"255\" g=\"214\" b=\"64\" a=\"255\""), ("Made by", 8, None),
             ("The Team", 24, None), ("Music", 8, None), ("The Band", 24, None), ("Thanks for playing", 16, None)]
    out.append('%s\t\t<item type="sprite"><stats sprite="credits_logo" space_below="16"/></item>' % t)
    for text, space, colour in texts:
        c = '<color %s/>' % colour if colour else ""
        out.append('%s\t\t<item type="text"><stats text="%s" space_below="%d"/>%s</item>' % (t, text, space, c))
    out += ["%s\t</items>" % t,
            '%s\t<default_size x="320" y="360"/>' % t,
            '%s\t<background r="16" g="20" b="40" a="255" sprite="credits_bg"/>' % t,
            '%s\t<stats move_speed="1" press_speed="3"/>' % t,
            "%s</credits>" % t]
    return out


def write_window_layouts():
    for file_name, elements in WINDOWS.items():
        out = ['<?xml version="1.0" encoding="UTF-8"?>',
               '<!-- Made by scripts/make_gui_data.py; do not edit by hand. -->',
               "<gui_layout>"]
        for element in elements:
            render_element(element, 1, out)
        out.append("</gui_layout>")
        with open(os.path.join(ROOT, file_name), "w", newline="\n") as f:
            f.write("\n".join(out) + "\n")




# ---- the in-game menu pages (inventory, stats, quests, relationships) and the shop ----

MONEY = (250, 200, 40, 255)
MONEY_EDGE = (150, 100, 10, 255)
CHECK_ON = (60, 170, 60, 255)
CHECK_OFF = (150, 150, 150, 255)
CATEGORIES = {"food": (220, 120, 60, 255), "gear": (90, 130, 220, 255), "weapons": (170, 170, 180, 255),
              "misc": (170, 110, 200, 255)}
CELL = (120, 90, 50, 255)
CELL_FILL = (245, 235, 210, 255)
SMILEYS = {"good": (80, 200, 90, 255), "neutral": (230, 210, 80, 255), "bad": (220, 70, 60, 255),
           "special": (230, 120, 220, 255)}
METER = (70, 80, 110, 255)
METER_CURSOR = (250, 250, 250, 255)
ROW_A = (225, 215, 190, 255)
ROW_B = (205, 220, 235, 255)
SHOP_BUTTONS = {"buy": (70, 170, 80, 255), "sell": (200, 150, 50, 255), "exit": (180, 60, 60, 255)}
ICONS = {"bread": (200, 150, 80, 255), "hat": (60, 60, 140, 255), "stick": (130, 90, 40, 255),
         "note": (240, 240, 220, 255)}


def page_sprites(img, pack):
    # the pages' frames: nine 32 x 32 tiles (a tile frame holds at most 128), and a second centre
    for name, sides in zip(NINE, NINE_SIDES):
        pack.place("pframe_" + name, 32, 32,
                   lambda x, y, s=sides: border_box(img, x, y, 32, 32, FRAME_EDGE, FRAME_FILL, s))
    pack.place("pframe_mm2", 32, 32, lambda x, y: border_box(img, x, y, 32, 32, FRAME_EDGE, BOX_BG_B, ""))
    pack.place("money", 10, 10, lambda x, y: (img.disc(x + 5, y + 5, 5, MONEY_EDGE), img.disc(x + 5, y + 5, 3, MONEY)))
    pack.place("check_on", 8, 8, lambda x, y: border_box(img, x, y, 8, 8, OUTLINE, CHECK_ON, "tblr"))
    pack.place("check_off", 8, 8, lambda x, y: border_box(img, x, y, 8, 8, OUTLINE, CHECK_OFF, "tblr"))
    for name, colour in CATEGORIES.items():
        pack.place("cat_" + name, 44, 14, lambda x, y, c=colour: border_box(img, x, y, 44, 14, OUTLINE, c, "tlr"))
    pack.place("item_cell", 28, 28, lambda x, y: border_box(img, x, y, 28, 28, CELL, CELL_FILL, "tblr"))
    pack.place("avatar_box", 40, 40, lambda x, y: border_box(img, x, y, 40, 40, CELL, CELL_FILL, "tblr"))
    for name, colour in SMILEYS.items():
        pack.place("smiley_" + name, 12, 12, lambda x, y, c=colour: (img.disc(x + 6, y + 6, 6, OUTLINE),
                                                                     img.disc(x + 6, y + 6, 5, c)))
    pack.place("meter_bg", 100, 8, lambda x, y: border_box(img, x, y, 100, 8, OUTLINE, METER, "tblr"))
    pack.place("meter_cursor", 4, 12, lambda x, y: img.fill(x, y, 4, 12, METER_CURSOR))
    pack.place("rel_row_a", 240, 20, lambda x, y: border_box(img, x, y, 240, 20, CELL, ROW_A, "tb"))
    pack.place("rel_row_b", 240, 20, lambda x, y: border_box(img, x, y, 240, 20, CELL, ROW_B, "tb"))
    for name, colour in SHOP_BUTTONS.items():
        label = name.capitalize()
        pack.place("shop_" + name, 40, 16, lambda x, y, c=colour, t=label: (
            border_box(img, x, y, 40, 16, OUTLINE, c, "tblr"),
            draw_text(img, t, x + (40 - text_width(t)) // 2, y + 4, 1, LABEL_INK, design)))
    # the item icons beside the apple
    pack.place("bread", 16, 16, lambda x, y: (img.fill(x + 2, y + 5, 12, 8, ICONS["bread"]),
                                              img.fill(x + 3, y + 4, 10, 1, ICONS["bread"])))
    pack.place("hat", 16, 16, lambda x, y: (img.fill(x + 4, y + 3, 8, 8, ICONS["hat"]),
                                            img.fill(x + 1, y + 11, 14, 2, ICONS["hat"])))
    pack.place("stick", 16, 16, lambda x, y: [img.fill(x + 2 + i, y + 13 - i, 2, 2, ICONS["stick"]) for i in range(12)])
    pack.place("note", 16, 16, lambda x, y: border_box(img, x, y + 1, 12, 14, OUTLINE, ICONS["note"], "tblr"))


def nine(tag, prefix, indent, extra=""):
    t = "\t" * indent
    return ["%s<%s%s>" % (t, tag, extra)] + [
        '%s\t<%s left="%s_%s" middle="%s_%s" right="%s_%s"/>' % (t, row, prefix, a, prefix, b, prefix, c)
        for row, (a, b, c) in (("top", ("tl", "tm", "tr")), ("middle", ("ml", "mm", "mr")),
                               ("bottom", ("bl", "bm", "br")))] + ["%s</%s>" % (t, tag)]


def tile_frame(tag, indent, w, h, middle="pframe_mm"):
    out = nine(tag, "pframe", indent)
    out.insert(1, '%s\t<size x="%d" y="%d"/>' % ("\t" * indent, w, h))
    out[3] = out[3].replace('middle="pframe_mm"', 'middle="%s"' % middle)
    return out


def nine_slice(tag, indent, w, h):
    out = nine(tag, "panel", indent)
    out.insert(1, '%s\t<size x="%d" y="%d"/>' % ("\t" * indent, w, h))
    return out


def colour(tag, rgba, indent):
    return '%s<%s r="%d" g="%d" b="%d" a="%d"/>' % (("\t" * indent, tag) + tuple(rgba))


def margin(tag, indent, left, top, right, bottom, line=0):
    return '%s<%s left="%d" top="%d" right="%d" bottom="%d" line="%d"/>' % ("\t" * indent, tag, left, top, right,
                                                                          bottom, line)


def item_grid(indent, x, y):
    t = "\t" * indent
    return ['%s<item_frame x="%d" y="%d">' % (t, x, y),
            '%s\t<reveal_grid_size x="4" y="3"/>' % t,
            '%s\t<item sprite="item_cell"/>' % t,
            '%s\t<item_position x="0" y="0"/>' % t,
            '%s\t<item_offset x="4" y="4"/>' % t,
            '%s\t<frame_size x="146" y="92"/>' % t,
            '%s\t<arrow_up sprite="arrow_up" x="132" y="0"/>' % t,
            '%s\t<arrow_down sprite="arrow_down" x="132" y="84"/>' % t,
            colour("item_count_color", (40, 40, 60, 255), indent + 1),
            '%s\t<item_count_offset x="-2" y="-15"/>' % t,
            "%s</item_frame>" % t]


def item_box(indent, x, y, width=252):
    t = "\t" * indent
    return (['%s<item_box x="%d" y="%d">' % (t, x, y)] + nine_slice("box", indent + 1, width, 76) +
            ['%s\t<money sprite="money" x="%d" y="60"/>' % (t, width - 28),
             margin("money_margin", indent + 1, 6, 60, 32, 4),
             margin("title_margin", indent + 1, 6, 6, 6, 4),
             margin("description_margin", indent + 1, 6, 20, 6, 4, 2),
             margin("stat_margin", indent + 1, 6, 60, 6, 4),
             colour("title_color", (40, 40, 60, 255), indent + 1),
             colour("description_color", (60, 60, 80, 255), indent + 1),
             colour("positive_stat_color", (40, 140, 60, 255), indent + 1),
             colour("negative_stat_color", (180, 50, 40, 255), indent + 1),
             colour("money_color", (150, 100, 10, 255), indent + 1),
             "%s</item_box>" % t])


def popup(indent, positive):
    t = "\t" * indent
    return ["%s<popup>" % t, "%s\t<tile_box>" % t, '%s\t\t<size x="80" y="48"/>' % t, "%s\t\t<frame>" % t,
            '%s\t\t\t<top left="box_tl" middle="box_tm" right="box_tr"/>' % t,
            '%s\t\t\t<middle left="box_ml" right="box_mr"/>' % t,
            '%s\t\t\t<bottom left="box_bl" middle="box_bm" right="box_br"/>' % t, "%s\t\t</frame>" % t,
            '%s\t\t<background sprite="box_bg">' % t, '%s\t\t\t<top_left x="12" y="12"/>' % t,
            '%s\t\t\t<bottom_right x="12" y="12"/>' % t, colour("color", (255, 255, 255, 255), indent + 3),
            "%s\t\t</background>" % t, "%s\t</tile_box>" % t,
            colour("text_color", (40, 40, 60, 255), indent + 1),
            margin("margin", indent + 1, 0, 0, 0, 0, 3),
            '%s\t<button_offset x="3" y="0"/>' % t,
            "%s\t<selection>" % t,
            '%s\t\t<positive button_sprite="pad_A" key_sprite="key_c" text="%s"/>' % (t, positive),
            '%s\t\t<negative button_sprite="pad_B" key_sprite="key_x" text="No"/>' % t,
            "%s\t</selection>" % t, "%s</popup>" % t]


def button_text(indent, width, text_w, colour_rgba):
    t = "\t" * indent
    return (['%s\t<sprites left="button_l" middle="button_m" right="button_r"/>' % t,
             '%s\t<text place="3">' % t, '%s\t\t<box_size x="%d" y="9"/>' % (t, text_w),
             '%s\t\t<offset x="8" y="0"/>' % t, colour("color", colour_rgba, indent + 2),
             '%s\t\t<stats align="0" line_offset="0" scale="1"/>' % t, "%s\t</text>" % t])


def inventory_frame():
    out = ["\t\t<inventory_frame>"]
    for tag, middle in (("grid_box_a", "pframe_mm"), ("grid_box_b", "pframe_mm2"), ("grid_box_c", "pframe_mm"),
                        ("grid_box_d", "pframe_mm2")):
        out += tile_frame(tag, 3, 9, 8, middle)
    # the money box under the item panel, flush with its right edge: the widest amount an int
    # holds ("-2147483648", 11 glyphs of 7 pixels less the last mark, 76) fits between the
    # box's left cap and the coin at its right end
    out += ['\t\t\t<money_header width="100">'] + button_text(3, 80, 78, (255, 255, 255, 255)) + ["\t\t\t</money_header>"]
    out += ["\t\t\t<scroll>", '\t\t\t\t<size x="0" y="0" row="0"/>', '\t\t\t\t<arrow_up sprite="arrow_up"/>',
            '\t\t\t\t<arrow_down sprite="arrow_down"/>', "\t\t\t</scroll>",
            '\t\t\t<money_header_position x="162" y="226"/>', '\t\t\t<scroll_position x="0" y="0"/>',
            '\t\t\t<box sprite="item_cell"/>',
            '\t\t\t<food_button sprite="cat_food" x="10" y="10"/>',
            '\t\t\t<gear_button sprite="cat_gear" x="56" y="10"/>',
            '\t\t\t<weapons_button sprite="cat_weapons" x="102" y="10"/>',
            '\t\t\t<misc_button sprite="cat_misc" x="148" y="10"/>']
    out += item_grid(3, 10, 30) + item_box(3, 10, 140)
    # the question's left edge over its cell's (80 wide over 28): the first cell lies at the
    # window's left edge in the narrowest GUI
    out += ['\t\t\t<popup_offset x="26" y="-6"/>'] + popup(3, "Sell")
    out += ['\t\t\t<money sprite="money" x="252" y="229"/>', '\t\t\t<cursor sprite="cursor"/>',
            '\t\t\t<cursor_category_offset x="-8" y="-8"/>', '\t\t\t<cursor_item_offset x="-6" y="-6"/>',
            "\t\t</inventory_frame>"]
    return out


def status_frame():
    out = ["\t\t<status_frame>", '\t\t\t<header_position x="8" y="8"/>',
           '\t\t\t<header width="192">'] + button_text(3, 192, 176, (255, 255, 255, 255)) + ["\t\t\t</header>"]
    out += ['\t\t\t<stat_box_position x="8" y="88"/>'] + nine_slice("stat_box", 3, 192, 136) + tile_frame(
        "grid_box", 3, 7, 8)
    out += ['\t\t\t<boxes item="item_cell" avatar="avatar_box"/>',
            '\t\t\t<karma_icons bad="smiley_bad" neutral="smiley_neutral" good="smiley_good"/>',
            '\t\t\t<clothes_position x="64" y="40"/>', '\t\t\t<tool_position x="100" y="40"/>',
            '\t\t\t<accessory_position x="136" y="40"/>', '\t\t\t<avatar_box_position x="12" y="34"/>',
            margin("stats_margin", 3, 10, 10, 10, 10, 8)]
    for tag, rgba in (("charisma_text_color", (200, 60, 130, 255)), ("strength_text_color", (190, 70, 40, 255)),
                      ("intelligence_text_color", (50, 90, 190, 255)), ("agility_text_color", (40, 140, 70, 255)),
                      ("karma_text_color", (60, 60, 80, 255)), ("karma_negative_color", (200, 40, 40, 255)),
                      ("karma_neutral_color", (90, 90, 90, 255)), ("karma_positive_color", (40, 160, 60, 255))):
        out.append(colour(tag, rgba, 3))
    out += ['\t\t\t<karma_thresholds bad="-5" good="5"/>', "\t\t</status_frame>"]
    return out


def quest_window():
    out = ["\t<quest_window>", '\t\t<box_sprite name="gui_white"/>']
    for row, cells in (("top", ("tl", "tm", "tr")), ("middle", ("ml", "mm", "mr")), ("bottom", ("bl", "bm", "br"))):
        out.append('\t\t<frame_tiles_%s left="pframe_%s" middle="pframe_%s" right="pframe_%s"/>' % ((row,) + cells))
    out += ['\t\t<check_mark_sprites on="check_on" off="check_off"/>',
            '\t\t<arrows up_sprite="arrow_up" down_sprite="arrow_down"/>',
            '\t\t<special exlamation_sprite="smiley_special"/>']
    for tag, rgba in (("top_frame_color", (60, 70, 110, 255)), ("box_frame_color", (235, 228, 205, 255)),
                      ("selection_frame_color", (255, 214, 64, 200)), ("header_text_color", (255, 255, 255, 255)),
                      ("complete_text_color", (60, 150, 70, 255)), ("progress_text_color", (40, 40, 60, 255)),
                      ("description_text_color", (50, 50, 70, 255))):
        out.append(colour(tag, rgba, 2))
    # two frames of 8 tiles (512 pixels in all) fit the narrowest GUI the options give, 533 wide
    out += ['\t\t<left_frame_size_in_tiles w="8" h="10"/>', '\t\t<right_frame_size_in_tiles w="8" h="10"/>',
            margin("quest_margin", 2, 4, 3, 6, 0), margin("status_margin", 2, 4, 3, 6, 0),
            margin("description_margin", 2, 6, 4, 6, 4, 6), margin("quest_cursor_margin", 2, 1, 1, 1, 1),
            margin("status_cursor_margin", 2, 1, 1, 1, 1),
            '\t\t<quest_list_element height="14" margin_y="2"/>', '\t\t<status_list_element height="14" margin_y="2"/>',
            '\t\t<box_header margin_x="4" margin_y="3" height="14"/>',
            '\t\t<main_quest_bounds x="16" y="16" w="212" h="140"/>',
            '\t\t<side_quest_bounds x="16" y="164" w="212" h="140"/>',
            '\t\t<description_bounds x="272" y="16" w="224" h="100"/>',
            '\t\t<status_bounds x="272" y="124" w="224" h="100"/>',
            '\t\t<rewards_bounds x="272" y="232" w="224" h="72"/>',
            '\t\t<money sprite="money"/>', '\t\t<item_count_offset x="26" y="2"/>',
            margin("rewards_margin", 2, 8, 6, 8, 6), colour("item_count_text_color", (40, 40, 60, 255), 2),
            '\t\t<item_offset x="30" y="6"/>', "\t</quest_window>"]
    return out


def shop_window():
    out = ["\t<shop_window>"] + item_grid(2, 10, 30) + ['\t\t<frame_size x="8" y="8"/>']
    for row, cells in (("top", ("tl", "tm", "tr")), ("middle", ("ml", "mm", "mr")), ("bottom", ("bl", "bm", "br"))):
        out.append('\t\t<frame_tiles_%s left="pframe_%s" middle="pframe_%s" right="pframe_%s"/>' % ((row,) + cells))
    out += ['\t\t<boxes blank="item_cell"/>', '\t\t<buy_button sprite="shop_buy" x="10" y="8"/>',
            '\t\t<sell_button sprite="shop_sell" x="56" y="8"/>', '\t\t<exit_button sprite="shop_exit" x="102" y="8"/>']
    out += item_box(2, 8, 128, 240)
    out += ['\t\t<cursor sprite="cursor"/>',
            # beside the chosen button's label, pointing at its lower right
            '\t\t<cursor_header_offset x="18" y="8"/>',
            '\t\t<cursor_item_offset x="6" y="6"/>', '\t\t<popup_offset x="0" y="-6"/>'] + popup(2, "Buy")
    out.append("\t</shop_window>")
    return out


def relationship_window():
    t = "\t\t\t"
    out = ["\t<relationship_window>", "\t\t<relationship_frame>", "\t\t\t<frames>", '\t\t\t\t<grid_size x="10" y="9"/>']
    for row, cells in (("top", ("tl", "tm", "tr")), ("middle", ("ml", "mm", "mr")), ("bottom", ("bl", "bm", "br"))):
        out.append('\t\t\t\t<%s left="pframe_%s" middle="pframe_%s" right="pframe_%s"/>' % ((row,) + cells))
    out += ["\t\t\t</frames>", "\t\t\t<character_frame>",
            '\t\t\t\t<meter background="meter_bg" cursor="meter_cursor" x="120" y="6" left_offset="4" right_offset="4"/>',
            '\t\t\t\t<sprites a="rel_row_a" b="rel_row_b"/>',
            '\t\t\t\t<position x="16" y="2" offset="4"/>',
            '\t\t\t\t<name x="8" y="6"/>',
            '\t\t\t\t<name_text r="40" g="40" b="60" a="255"/>',
            '\t\t\t\t<smiley_icons good="smiley_good" neutral="smiley_neutral" bad="smiley_bad" special="smiley_special"/>',
            '\t\t\t\t<smiley_position x="224" y="4"/>', "\t\t\t</character_frame>",
            "\t\t\t<arrows>", '\t\t\t\t<up sprite="arrow_up" x="296" y="40"/>',
            '\t\t\t\t<down sprite="arrow_down" x="296" y="260"/>', "\t\t\t</arrows>",
            '\t\t\t<header text="Relationships">',
            '\t\t\t\t<sprites left="button_l" right="button_r" middle="button_m"/>',
            '\t\t\t\t<header_position x="16" y="10" total_width="288"/>',
            '\t\t\t\t<header_text_position x="10" y="4"/>',
            '\t\t\t\t<header_text r="255" g="255" b="255" a="255"/>', "\t\t\t</header>",
            '\t\t\t<cut top="36" bottom="16"/>', "\t\t</relationship_frame>", "\t</relationship_window>"]
    return out


def write_page_layouts():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Made by scripts/make_gui_data.py; do not edit by hand. -->',
           "<gui_layout>"]
    out += quest_window()
    out += ["\t<inventory_window>"] + inventory_frame() + status_frame() + ["\t</inventory_window>"]
    out += shop_window() + relationship_window()
    out.append("</gui_layout>")
    with open(os.path.join(ROOT, "layout_pages.xml"), "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


# ---- the script windows: dialogue, choices, notice, popup strip, speech bubble, info box ----

DIALOGUE_EDGE = (255, 255, 255, 255)  # tinted with the line's frame colour
NOTICE = (230, 180, 60, 255)
NOTICE_EDGE = (90, 60, 20, 255)
POPUP = (60, 120, 200, 255)
POPUP_EDGE = (20, 40, 90, 255)
BUBBLE = (255, 255, 255, 255)
BUBBLE_EDGE = (30, 30, 40, 255)
# dialogue pieces: the name tabs are 48 x 72 (a 16-pixel tab over the 56-pixel box), the ends
# 48 x 56 and the middles 32 x 56: inside the bands four rows of text (9 pixels, 2 between) with
# 3 pixels above and below
TAB_W, TAB_H, END_H, MID_W, BAND = 48, 72, 56, 32, 4


def window_sprites(img, pack):
    def frame_piece(w, h, tab, left, right, outline):
        """A band of the box's frame (or its 1-pixel outline) on the sides named; a tab fills its top."""
        t = 1 if outline else BAND
        colour = OUTLINE if outline else DIALOGUE_EDGE

        def paint(x, y):
            top = TAB_H - END_H if tab else 0
            if tab:
                if outline:
                    img.fill(x, y, w, 1, colour)
                    img.fill(x + (w - 1 if left else 0), y + 1, 1, top - 1, colour)
                else:
                    img.fill(x, y, w, top, colour)
            else:
                img.fill(x, y, w, t, colour)
            img.fill(x, y + h - t, w, t, colour)
            if left:
                img.fill(x, y, t, h, colour)
            if right:
                img.fill(x + w - t, y, t, h, colour)
        return paint

    for prefix, outline in (("dialogue_", False), ("dialogue_outline_", True)):
        pack.place(prefix + "tab_l", TAB_W, TAB_H, frame_piece(TAB_W, TAB_H, True, True, False, outline))
        pack.place(prefix + "l", TAB_W, END_H, frame_piece(TAB_W, END_H, False, True, False, outline))
        pack.place(prefix + "m", MID_W, END_H, frame_piece(MID_W, END_H, False, False, False, outline))
        pack.place(prefix + "r", TAB_W, END_H, frame_piece(TAB_W, END_H, False, False, True, outline))
        pack.place(prefix + "tab_r", TAB_W, TAB_H, frame_piece(TAB_W, TAB_H, True, False, True, outline))
    pack.place("notice_board", 160, 80, lambda x, y: border_box(img, x, y, 160, 80, NOTICE_EDGE, NOTICE, "tblr"))
    pack.place("popup_l", 8, 24, lambda x, y: border_box(img, x, y, 8, 24, POPUP_EDGE, POPUP, "tbl"))
    pack.place("popup_m", 24, 24, lambda x, y: border_box(img, x, y, 24, 24, POPUP_EDGE, POPUP, "tb"))
    pack.place("popup_r", 8, 24, lambda x, y: border_box(img, x, y, 8, 24, POPUP_EDGE, POPUP, "tbr"))
    # the bottom row is 8 x 18: the body's lower edge over the room the tail hangs in
    for name, sides in zip(NINE, NINE_SIDES):
        h = 18 if name[0] == "b" else 8
        pack.place("bubble_" + name, 8, h,
                   lambda x, y, s=sides: border_box(img, x, y, 8, 8, BUBBLE_EDGE, BUBBLE, s))
    # a plain background for the message boxes: large tiles keep the fill within its pieces
    pack.place("window_bg", 64, 64, lambda x, y: img.fill(x, y, 64, 64, BOX_BG_A))

    def tail(left):
        def paint(x, y):
            # a triangle hanging below the bubble, its point towards the speaker
            for py in range(10):
                w = 12 - (py * 12) // 10
                img.fill(x + (0 if left else 12 - w), y + py, w, 1, BUBBLE_EDGE)
                if w > 2:
                    img.fill(x + (1 if left else 12 - w + 1), y + py, w - 2, 1, BUBBLE)
        return paint

    pack.place("bubble_tail_l", 12, 10, tail(True))
    pack.place("bubble_tail_r", 12, 10, tail(False))


def tile_box_element(indent, size, arrow):
    t = "\t" * indent
    return ['%s<tile_box>' % t,
            '%s\t<size x="%d" y="%d"/>' % (t, size[0], size[1]),
            '%s\t<frame>' % t,
            '%s\t\t<top %s/>' % (t, BORDER_ATTRS),
            '%s\t\t<middle left="box_ml" right="box_mr"/>' % t,
            '%s\t\t<bottom left="box_bl" middle="box_bm" right="box_br"/>' % t] + \
           (['%s\t\t<arrow sprite="box_arrow"/>' % t] if arrow else []) + \
           ['%s\t</frame>' % t,
            '%s\t<background sprite="window_bg">' % t,
            '%s\t\t<top_left x="12" y="12"/>' % t,
            '%s\t\t<bottom_right x="12" y="12"/>' % t,
            '%s\t\t<color r="255" g="255" b="255" a="255"/>' % t,
            '%s\t</background>' % t,
            '%s</tile_box>' % t]


def script_window_element(name, indent):
    """The final layout of a script window, or None for the other windows."""
    t = "\t" * indent
    pieces = 'left_name="%stab_l" left="%sl" mid="%sm" right="%sr" right_name="%stab_r"'
    dark = 'r="40" g="36" b="60" a="255"'
    if name == "dialogue_window":
        return ['%s<dialogue_window bottom_offset="8" mid_count="8">' % t,
                '%s\t<outline %s/>' % (t, pieces % (("dialogue_outline_",) * 5)),
                '%s\t<frame %s/>' % (t, pieces % (("dialogue_",) * 5)),
                '%s\t<overlay_color r="0" g="0" b="0" a="64"/>' % t,
                '%s\t<inner name="gui_white" x_left="%d" x_right="%d" y_top="%d" y_bottom="%d"/>'
                % (t, BAND, BAND, TAB_H - END_H + BAND, BAND),
                '%s\t<inner_color r="250" g="245" b="230" a="240"/>' % t,
                '%s\t<text scale="1" left_margin="8" right_margin="8" name_y="8" up_y="%d" row_offset="2"/>'
                % (t, TAB_H - END_H + BAND + 3),
                '%s\t<text_color %s/>' % (t, dark),
                '%s\t<name_color r="255" g="255" b="255" a="255"/>' % t,
                '%s\t<shake offset="0.012" velocity="0.004" count="2"/>' % t,
                '%s\t<hide_button x="-8" y="8" place="2"/>' % t,
                '%s</dialogue_window>' % t]
    if name == "dialogue_selection_frame":
        return ['%s<dialogue_selection_frame>' % t] + tile_box_element(indent + 1, (120, 60), False) + \
               ['%s\t<text_color %s/>' % (t, dark),
                '%s\t<margin left="2" top="2" right="2" bottom="2" line="4"/>' % t,
                '%s\t<selection>' % t,
                '%s\t\t<button first="pad_A" second="pad_B" third="pad_Y" fourth="pad_X"/>' % t,
                '%s\t\t<key first="key_s" second="key_c" third="key_x" fourth="key_d"/>' % t,
                '%s\t</selection>' % t,
                '%s\t<button_offset x="4" y="0"/>' % t,
                '%s</dialogue_selection_frame>' % t]
    if name == "under_construction":
        return ['%s<under_construction>' % t,
                '%s\t<sprite main="notice_board" place="4" background="gui_white"/>' % t,
                '%s\t<background_color r="0" g="0" b="0" a="128"/>' % t,
                '%s\t<sound name="door"/>' % t,
                '%s</under_construction>' % t]
    if name == "overlay_box":
        return ['%s<overlay_box>' % t,
                '%s\t<sprites left="popup_l" middle="popup_m" right="popup_r"/>' % t,
                '%s\t<times reveal="12" show="90" hide="12"/>' % t,
                '%s\t<text r="255" g="255" b="255" a="255"/>' % t,
                '%s</overlay_box>' % t]
    if name == "speech_bubble":
        return ['%s<speech_bubble>' % t,
                '%s\t<top left="bubble_tl" middle="bubble_tm" right="bubble_tr"/>' % t,
                '%s\t<bottom left="bubble_bl" middle="bubble_bm" right="bubble_br"/>' % t,
                '%s\t<middle left="bubble_ml" middle="bubble_mm" right="bubble_mr"/>' % t,
                '%s\t<pointer left="bubble_tail_l" right="bubble_tail_r" x_offset="10"/>' % t,
                '%s\t<text %s/>' % (t, dark),
                '%s\t<margin left="4" right="4" top="4" bottom="14"/>' % t,
                '%s\t<npc_offset x="4" y="-24"/>' % t,
                '%s</speech_bubble>' % t]
    if name == "info_box":
        return ['%s<info_box>' % t] + tile_box_element(indent + 1, (64, 48), True) + \
               ['%s\t<frame>' % t,
                '%s\t\t<text_color %s/>' % (t, dark),
                '%s\t\t<item color_id="1"/>' % t,
                '%s\t\t<margin left="2" top="2" right="2" bottom="2"/>' % t,
                '%s\t</frame>' % t,
                '%s\t<object_offset x="0" y="-16"/>' % t,
                '%s\t<selection y_margin="2">' % t,
                '%s\t\t<button first="pad_A" second="pad_B"/>' % t,
                '%s\t\t<key first="key_s" second="key_c"/>' % t,
                '%s\t</selection>' % t,
                '%s</info_box>' % t]
    return None



# ---- the menu windows: main menu, options, file window, keyboard and gamepad controls ----

MENU_TITLE = (240, 200, 60, 255)
MENU_TITLE_EDGE = (120, 60, 20, 255)
MENU_CURSOR = (250, 60, 170, 255)
MENU_LINK = (80, 160, 240, 255)
# what the main menu's link button opens: the game's site in the browser
LINK_LABEL = "Website"
MENU_SELECT = (255, 140, 0, 255)
SLOT_FILL = (150, 110, 60, 255)
SLOT_EDGE = (230, 200, 120, 255)
# What the menu records tint their backgrounds with.
MENU_BG_COLOR = (24, 28, 52)
FILE_BG_COLOR = (30, 34, 60)
MENU_TEXT = (240, 240, 240)


def menu_sprites(img, pack):
    def title(x, y):
        # the game's name in two lines of doubled capitals
        border_box(img, x, y, 200, 48, MENU_TITLE_EDGE, MENU_TITLE, "tblr")
        for line, top in (("WANDER KID", 7), ("JOURNEYS", 27)):
            draw_text(img, line, x + (200 - text_width(line, 2)) // 2, y + top, 2, MENU_TITLE_EDGE)

    def link(x, y):
        border_box(img, x, y, 48, 16, OUTLINE, MENU_LINK, "tblr")
        draw_text(img, LINK_LABEL, x + (48 - text_width(LINK_LABEL)) // 2, y + 4, 1, LABEL_INK, design)

    def cursor(x, y):
        for py in range(10):
            half = min(py, 9 - py)
            img.fill(x, y + py, 2 * half + 2, 1, MENU_CURSOR)

    def select(x, y):
        border_box(img, x, y, 120, 16, MENU_SELECT, (0, 0, 0, 0), "tblr")

    pack.place("menu_title", 200, 48, title)
    pack.place("menu_cursor", 10, 10, cursor)
    pack.place("menu_link", 48, 16, link)
    pack.place("menu_bg", 16, 16, lambda x, y: img.fill(x, y, 16, 16, WHITE))
    pack.place("menu_select", 120, 16, select)
    pack.place("slot_frame", 136, 76, lambda x, y: border_box(img, x, y, 136, 76, SLOT_EDGE, SLOT_FILL, "tblr"))


def colour_attrs(c, a=255):
    return 'r="%d" g="%d" b="%d" a="%d"' % (c[0], c[1], c[2], a)


def step_lines(t, points, velocity):
    return (['%s<cursor_pattern velocity="%s">' % (t, velocity)] +
            ['%s\t<step x="%d" y="%d"/>' % (t, x, y) for x, y in points] + ["%s</cursor_pattern>" % t])


def menu_window_element(name, indent):
    """The final sample values of the menu records, laid out for the 640 x 360 GUI."""
    t = "\t" * indent
    u = t + "\t"
    text_colour = colour_attrs(MENU_TEXT) + ' scale="1"'
    if name == "main_menu":
        entries = [("save_game", "Save game"), ("resume_game", "Resume"), ("new_game", "New game"),
                   ("load_game", "Load game"), ("options", "Options"), ("credits", "Credits"), ("quit", "Quit")]
        out = ["%s<main_menu>" % t,
               '%s<title sprite="menu_title" x="220" y="24"/>' % u,
               '%s<link_button sprite="menu_link" place="8" url="https://example.com/"><offset x="-8" y="-8"/>'
               "</link_button>" % u,
               '%s<cursor sprite="menu_cursor"/>' % u,
               "%s<background_color %s/>" % (u, colour_attrs(MENU_BG_COLOR)),
               '%s<background sprite="menu_bg"/>' % u,
               '%s<default_size w="640" h="360"/>' % u,
               '%s<selection_size w="120" h="16"/>' % u,
               '%s<selection_text scale="1"/>' % u]
        for i, (key, text) in enumerate(entries):
            out.append('%s<%s x="260" y="%d" text="%s"/>' % (u, key, 96 + 20 * i, text))
        # the 640-wide panel is centred: in the narrowest GUI (533 wide) 54 of it lie off each side
        out += ["%s<text_color %s/>" % (u, text_colour),
                '%s<version x="62" y="344" text="v0.1" scale="1"/>' % u]
        out += step_lines(u, [(-70, 0), (-67, -1), (-64, 0), (-67, 1)], "0.5")
        return out + ["%s</main_menu>" % t]
    if name == "options":
        rows = [("sound", "Sound", "sound_slider"), ("music", "Music", "music_slider"),
                ("screen", "Screen", "screen_cycler"), ("resolution", "Resolution", "resolution_cycler"),
                ("controls", "Controls", "controls_cycler")]
        out = ["%s<options>" % t,
               '%s<default_size w="640" h="360"/>' % u,
               '%s<background sprite="menu_bg" %s/>' % (u, colour_attrs(MENU_BG_COLOR)),
               '%s<selection sprite="menu_select" w="120" h="16"/>' % u,
               '%s<slider bg="slider_bar" fg="slider_fill" active="slider_handle_on" inactive="slider_handle"/>' % u]
        for i, (key, text, control) in enumerate(rows):
            y = -100 + 30 * i
            out.append('%s<%s x="-120" y="%d" text="%s"/>' % (u, key, y, text))
            out.append('%s<%s x="80" y="%d"/>' % (u, control, y))
        out += ['%s<edit_controls x="-120" y="60" keyboard_text="Edit keys" gamepad_text="Edit buttons"/>' % u,
                '%s<back x="-120" y="100" text="Back"/>' % u,
                "%s<text_color %s/>" % (u, text_colour)]
        out += step_lines(u, [(0, 0), (0, -1)], "0.1")
        return out + ["%s</options>" % t]
    if name == "file_window":
        def text(tag, box, offset, colour, place=0):
            return text_record(indent + 2, tag, box, offset, colour, 0, place)
        out = ["%s<file_window>" % t,
               '%s<default_size x="600" y="320"/>' % u,
               "%s<default_text_color %s/>" % (u, colour_attrs(MENU_TEXT)),
               '%s<background sprite="menu_bg" %s/>' % (u, colour_attrs(FILE_BG_COLOR)),
               '%s<exit text="Back" selection_sprite="menu_cursor">' % u,
               '%s\t<position x="500" y="280"/>' % u,
               '%s\t<size x="80" y="24"/>' % u,
               "%s\t<text %s/>" % (u, text_colour),
               "%s</exit>" % u]
        out += step_lines(u, [(-48, 0), (-45, 0)], "0.25")
        out += ['%s<slot frame="slot_frame">' % u,
                '%s\t<size x="136" y="76"/>' % u,
                "%s\t<text %s/>" % (u, colour_attrs((200, 200, 200)) + ' scale="1"'),
                '%s\t<auto_position x="20" y="120"/>' % u,
                '%s\t<position x="20" y="20"/>' % u,
                '%s\t<offset x="12" y="0"/>' % u,
                '%s\t<velocity base="8"/>' % u,
                '%s\t<time_margin left="6" top="5" right="6" bottom="5" line="0"/>' % u,
                "%s\t<time_text %s/>" % (u, colour_attrs((255, 255, 255)) + ' scale="1"')]
        out += text("room_text", (124, 10), (6, -5), FONT_COLOR_1, 6)
        out += ["%s\t<time>" % u,
                '%s\t\t<position x="0" y="0" place="4"/>' % u,
                '%s\t\t<sprites background="time_bg" arrow_0="time_arrow_0" arrow_1="time_arrow_1" '
                'arrow_2="time_arrow_2" arrow_3="time_arrow_3"/>' % u]
        out += text_record(indent + 2, "day_text", (54, 10), (66, 4), (255, 255, 255), 0)
        out += text_record(indent + 2, "time_text", (54, 10), (66, 15), (255, 214, 64), 0)
        out += ['%s\t\t<time_names %s/>' % (u, " ".join('time_%d="%s"' % (i, n) for i, n in
                                                        enumerate(["Morning", "Day", "Evening", "Night"]))),
                '%s\t\t<day_names %s/>' % (u, " ".join('day_%d="%s"' % (i, n) for i, n in
                                                      enumerate(["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]))),
                "%s\t</time>" % u,
                "%s</slot>" % u]
        return out + ["%s</file_window>" % t]
    if name in ("keyboard_options", "gamepad_options"):
        pad = name == "gamepad_options"
        box = "button" if pad else "key"
        out = ["%s<%s>" % (t, name),
               "%s<text_color %s/>" % (u, colour_attrs(MENU_TEXT)),
               '%s<text_top_left x="0" y="0" place="0"/>' % u,
               # the longest label, "right page/hide text box", on one line; the content (two
               # labels, two boxes, three offsets: 516) within the narrowest GUI width, 534
               '%s<text_size x="170" y="12"/>' % u,
               '%s<offset x="8" y="4"/>' % u,
               '%s<%s_top_left x="0" y="0" place="0"/>' % (u, box),
               # boxes and the highlight around them wider than "Defaults" and "Press a key"
               '%s<%s_size x="76" y="14"/>' % (u, box),
               '%s<background sprite="menu_bg" %s/>' % (u, colour_attrs(MENU_BG_COLOR)),
               '%s<selection sprite="menu_select" w="80" h="16"/>' % u]
        out += step_lines(u, [(0, 0), (0, -1)], "0.1")
        if pad:
            out += ['%s<slider bg="slider_bar" fg="slider_fill" active="slider_handle_on" inactive="slider_handle"/>' % u,
                    '%s<texts bind="Press a key" error="No gamepad connected" back="Back" deadzone="Dead zone" '
                    'xy="Swap x and y" defaults="Defaults"/>' % u]
        else:
            out.append('%s<texts bind="Press a key" back="Back" defaults="Defaults"/>' % u)
        return out + ["%s</%s>" % (t, name)]
    return None


if __name__ == "__main__":
    main()
