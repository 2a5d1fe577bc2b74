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
  - the game's own pieces (game_sprites): cursor (12 x 16), key_<name> for the 12 keys of the
    default bindings and pad_<name> for the 8 default buttons (12 x 12), time_bg (124 x 28),
    time_arrow_0 .. time_arrow_3 (12 x 12, morning to night), credits_bg, credits_logo
    (48 x 24), page_arrow (10 x 12), GUI copies of the item icon apple and of the hero's
    avatar kid_avatar;
- Data/Gui/layout_base.xml, root gui_layout: the font (name gui_font, background ending _bg,
  mark offset 1, one mark per glyph, colours 1 and 2), the console record, hud (the time box),
  cursor, keyboard, gamepad, page_arrow and status_view;
- Data/Gui/layout_windows.xml, layout_menus.xml, layout_pages.xml: the windows' elements with
  every element their readers ask for (write_window_layouts); the windows' own issues tune the
  values.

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

    game_sprites(img, pack)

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

# ---- the game's own pieces ----

# Keys of the default keyboard bindings and buttons of the default pad bindings.
DEFAULT_KEYS = ["up", "down", "left", "right", "z", "v", "enter", "esc", "s", "c", "d", "x"]
DEFAULT_BUTTONS = ["L", "R", "start", "back", "Y", "A", "X", "B"]
CURSOR = (250, 250, 250, 255)
CURSOR_EDGE = (10, 10, 10, 255)
TIME_BG = (40, 50, 90, 255)
TIME_EDGE = (220, 200, 120, 255)
# morning, day, evening, night: the arrow's colour tells the time apart
TIME_ARROWS = [(255, 230, 120, 255), (255, 255, 255, 255), (255, 120, 40, 255), (90, 110, 255, 255)]
LOGO = (60, 200, 90, 255)
LOGO_EDGE = (240, 240, 80, 255)
PAGE_ARROW = (240, 180, 40, 255)
APPLE = (200, 40, 30, 255)
AVATAR_SKIN = (240, 200, 160, 255)
AVATAR_HAIR = (120, 70, 30, 255)


def key_glyph(img, edge, fill):
    def paint(x, y):
        border_box(img, x, y, 12, 12, edge, fill, "tblr")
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
        pack.place("key_" + name, 12, 12, key_glyph(img, OUTLINE, (220, 220, 220, 255)))
    for name in DEFAULT_BUTTONS:
        pack.place("pad_" + name, 12, 12, key_glyph(img, OUTLINE, (120, 200, 120, 255)))
    pack.place("time_bg", 124, 28, lambda x, y: border_box(img, x, y, 124, 28, TIME_EDGE, TIME_BG, "tblr"))
    for i, colour in enumerate(TIME_ARROWS):
        def arrow(x, y, c=colour):
            for py in range(12):
                half = min(py, 11 - py)
                img.fill(x, y + py, half + 1, 1, c)
        pack.place("time_arrow_%d" % i, 12, 12, arrow)
    # white: the credits record's background colour tints it
    pack.place("credits_bg", 16, 16, lambda x, y: img.fill(x, y, 16, 16, WHITE))
    pack.place("credits_logo", 48, 24, lambda x, y: border_box(img, x, y, 48, 24, LOGO_EDGE, LOGO, "tblr"))

    def page_arrow(x, y):
        for py in range(12):
            half = min(py, 11 - py)
            img.fill(x, y + py, (half * 10) // 6 + 1, 1, PAGE_ARROW)

    pack.place("page_arrow", 10, 12, page_arrow)
    pack.place("apple", 16, 16, lambda x, y: img.disc(x + 8, y + 9, 6, APPLE))

    def avatar(x, y):
        img.fill(x, y, 32, 32, (90, 130, 200, 255))
        img.disc(x + 16, y + 18, 10, AVATAR_SKIN)
        img.fill(x + 6, y + 6, 20, 6, AVATAR_HAIR)

    pack.place("kid_avatar", 32, 32, avatar)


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
    """hud (the time box at the top right), cursor, key and pad glyphs, page arrow, status view."""
    out = ["\t<hud>", "\t\t<time>",
           '\t\t\t<position x="-8" y="8" place="2"/>',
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
    out += ['\t\t<key name="%s" sprite="key_%s"/>' % (k, k) for k in DEFAULT_KEYS]
    out += ["\t</keyboard>", "\t<gamepad>"]
    out += ['\t\t<button name="%s" sprite="pad_%s"/>' % (b, b) for b in DEFAULT_BUTTONS]
    out += ["\t</gamepad>",
            '\t<page_arrow sprite="page_arrow">',
            '\t\t<shake velocity="0.5"><step x="0" y="0"/><step x="3" y="0"/></shake>',
            "\t</page_arrow>",
            '\t<status_view><overlay_color r="0" g="0" b="0" a="128"/></status_view>']
    return out


# Elements of the later windows, as their readers ask for them: (name, [children]) or a name.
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
    "layout_pages.xml": [
        ("quest_window", ["box_sprite", "frame_tiles_bottom", "frame_tiles_middle", "frame_tiles_top",
                          "check_mark_sprites", "arrows", "special", "top_frame_color", "box_frame_color",
                          "selection_frame_color", "header_text_color", "complete_text_color",
                          "progress_text_color", "description_text_color", "left_frame_size_in_tiles",
                          "right_frame_size_in_tiles", "quest_margin", "status_margin", "description_margin",
                          "quest_cursor_margin", "status_cursor_margin", "quest_list_element",
                          "status_list_element", "box_header", "main_quest_bounds", "side_quest_bounds",
                          "description_bounds", "status_bounds", "rewards_bounds", "money", "item_count_offset",
                          "rewards_margin", "item_count_text_color", "item_offset"]),
        ("inventory_window", [("inventory_frame", [
            ("grid_box_a", BOX), ("grid_box_b", BOX), ("grid_box_c", BOX), ("grid_box_d", BOX),
            ("money_header", ["sprites", ("text", TEXT)]), ("scroll", ["size", "arrow_up", "arrow_down"]),
            "money_header_position", "scroll_position", ("box", BOX), "food_button", "gear_button",
            "weapons_button", "misc_button", ITEM_FRAME, ("item_box", [("box", BOX)] + ITEM_BOX_TAIL),
            "popup_offset", POPUP, "money", "cursor", "cursor_category_offset", "cursor_item_offset"]),
            ("status_frame", ["header_position", ("header", ["sprites", ("text", TEXT)]), "stat_box_position",
                              ("stat_box", BOX), ("grid_box", BOX), "boxes", "karma_icons", "clothes_position",
                              "tool_position", "accessory_position", "avatar_box_position", "stats_margin",
                              "charisma_text_color", "strength_text_color", "intelligence_text_color",
                              "agility_text_color", "karma_text_color", "karma_negative_color",
                              "karma_neutral_color", "karma_positive_color", "karma_thresholds"])]),
        ("shop_window", [ITEM_FRAME, "frame_size", "frame_tiles_bottom", "frame_tiles_middle", "frame_tiles_top",
                         "boxes", "buy_button", "sell_button", "exit_button",
                         ("item_box", [("box", BOX)] + ITEM_BOX_TAIL), "cursor", "cursor_header_offset",
                         "cursor_item_offset", "popup_offset", POPUP]),
        ("relationship_window", [("relationship_frame", [
            ("frames", ["grid_size", "bottom", "middle", "top"]),
            ("character_frame", ["meter", "sprites", "position", "name", "name_text", "smiley_icons",
                                 "smiley_position"]),
            ("arrows", ["up", "down"]),
            ("header", ["sprites", "header_position", "header_text_position", "header_text"]), "cut"])]),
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


if __name__ == "__main__":
    main()
