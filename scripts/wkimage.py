"""Small RGBA image, 5 x 7 bitmap font and key/button labels shared by the sample-data scripts.

Standard library only: the PNG is written with zlib and struct.
"""

import struct
import zlib

# 5 x 7 glyphs, rows top to bottom, '#' set
GLYPHS = {
    "0": [" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "],
    "1": ["  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "2": [" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"],
    "3": ["#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "],
    "4": ["   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "],
    "5": ["#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "],
    "6": ["  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "],
    "7": ["#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "],
    "8": [" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "],
    "9": [" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "],
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "B": ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "C": [" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "G": [" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"],
    "H": ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "I": [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "J": ["  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "],
    "K": ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "Q": [" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "W": ["#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "],
    "X": ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    "Y": ["#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "],
    "Z": ["#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"],
    " ": ["     "] * 7,
    "period": ["     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "],
    "comma": ["     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "],
    "colon": ["     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "],
    "exclamation": ["  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "],
    "question": [" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "],
    "minus": ["     ", "     ", "     ", "#####", "     ", "     ", "     "],
    "unknown": ["#####", "#   #", "#   #", "#   #", "#   #", "#   #", "#####"],
}

# Key and button labels that need no letter: arrows, the return hook, minus and plus in a 5 x 7
# cell; the longer names as two letters of a 3 x 5 font, which fit the inside of a 12 x 12 glyph.
LABEL_SHAPES = {
    "up": ["  #  ", " ### ", "# # #", "  #  ", "  #  ", "  #  ", "  #  "],
    "down": ["  #  ", "  #  ", "  #  ", "  #  ", "# # #", " ### ", "  #  "],
    "left": ["       ", "  #    ", " #     ", "#######", " #     ", "  #    ", "       "],
    "right": ["       ", "    #  ", "     # ", "#######", "     # ", "    #  ", "       "],
    "enter": ["      #", "      #", "  #   #", " #    #", "#######", " #     ", "  #    "],
    # a round-topped S with a slanting spine, unlike the 5's flat top and square corner
    "s": [" ### ", "#   #", " #   ", "  #  ", "   # ", "#   #", " ### "],
    "minus": GLYPHS["minus"],
    "plus": ["     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "],
}
LABEL_SHORT = {"esc": "ES", "start": "ST", "back": "BK", "space": "SP", "tab": "TB", "alt": "AL", "alt_gr": "AG",
               "left_shift": "LS", "right_shift": "RS", "left_ctrl": "LC", "right_ctrl": "RC", "backspace": "BS",
               "delete": "DL", "end": "EN", "home": "HM", "insert": "IN", "page_up": "PU", "page_down": "PD",
               "num_enter": "NE", "num_minus": "N-", "num_plus": "N+", "f1": "F1", "f2": "F2", "f3": "F3",
               "f4": "F4"}
LABEL_SHORT.update({"num%d" % d: "N%d" % d for d in range(10)})
SMALL_LETTERS = {
    "A": [" # ", "# #", "###", "# #", "# #"],
    "B": ["## ", "# #", "## ", "# #", "## "],
    "C": [" ##", "#  ", "#  ", "#  ", " ##"],
    "D": ["## ", "# #", "# #", "# #", "## "],
    "E": ["###", "#  ", "## ", "#  ", "###"],
    "F": ["###", "#  ", "## ", "#  ", "#  "],
    "G": [" ##", "#  ", "# #", "# #", " ##"],
    "H": ["# #", "# #", "###", "# #", "# #"],
    "I": ["###", " # ", " # ", " # ", "###"],
    "K": ["# #", "# #", "## ", "# #", "# #"],
    "L": ["#  ", "#  ", "#  ", "#  ", "###"],
    "M": ["# #", "###", "# #", "# #", "# #"],
    "N": ["## ", "# #", "# #", "# #", "# #"],
    "P": ["## ", "# #", "## ", "#  ", "#  "],
    "R": ["## ", "# #", "## ", "# #", "# #"],
    "S": [" ##", "#  ", " # ", "  #", "## "],
    "T": ["###", " # ", " # ", " # ", " # "],
    "U": ["# #", "# #", "# #", "# #", "###"],
    "0": ["###", "# #", "# #", "# #", "###"],
    "1": [" # ", "## ", " # ", " # ", "###"],
    "2": ["## ", "  #", " # ", "#  ", "###"],
    "3": ["## ", "  #", " # ", "  #", "## "],
    "4": ["# #", "# #", "###", "  #", "  #"],
    "5": ["###", "#  ", "## ", "  #", "## "],
    "6": [" ##", "#  ", "###", "# #", "###"],
    "7": ["###", "  #", " # ", " # ", " # "],
    "8": ["###", "# #", "###", "# #", "###"],
    "9": ["###", "# #", "###", "  #", "## "],
    "-": ["   ", "   ", "###", "   ", "   "],
    "+": ["   ", " # ", "###", " # ", "   "],
}
LABEL_INK = (20, 20, 20, 255)


def text_width(text, scale=1):
    """Width of a line of 5 x 7 glyphs with one empty column between them, each pixel scale wide."""
    return (len(text) * 6 - 1) * scale


def draw_text(image, text, x, y, scale, c, font=None):
    """Draws a line of glyphs from its top-left at x, y, each glyph pixel a scale x scale square;
    font(ch) gives a character's rows (the capitals and digits of GLYPHS by default)."""
    for i, ch in enumerate(text):
        rows = font(ch) if font else GLYPHS[ch]
        for ry, row in enumerate(rows):
            for rx, bit in enumerate(row):
                if bit == "#":
                    image.rect(x + (i * 6 + rx) * scale, y + ry * scale, x + (i * 6 + rx + 1) * scale,
                               y + (ry + 1) * scale, c)


def draw_key_label(image, x, y, w, h, label):
    """Draws a key's or button's label (its name as in key_<name> or pad_<name>), dark and
    centred in the glyph box at x, y, so a key or button glyph shows which one to press."""
    if label in LABEL_SHAPES:
        rows = LABEL_SHAPES[label]
    elif label in LABEL_SHORT:
        letters = [SMALL_LETTERS[c] for c in LABEL_SHORT[label]]
        rows = [" ".join(letter[r] for letter in letters) for r in range(5)]
    else:
        rows = GLYPHS[label.upper()]
    ox = x + (w - len(rows[0])) // 2
    oy = y + (h - len(rows)) // 2
    for r, line in enumerate(rows):
        for c, ch in enumerate(line):
            if ch == "#":
                image.set(ox + c, oy + r, LABEL_INK)


class Image:
    """RGBA pixels, row by row; drawing outside the image is ignored."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [tuple(fill)] * (w * h)

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = tuple(c)

    def rect(self, x0, y0, x1, y1, c):
        """Fills x0 <= x < x1, y0 <= y < y1."""
        c = tuple(c)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y * self.w + x] = c

    def fill(self, x0, y0, w, h, c):
        self.rect(x0, y0, x0 + w, y0 + h, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def paste(self, other, ox, oy):
        for y in range(other.h):
            row = other.px[y * other.w:(y + 1) * other.w]
            self.px[(oy + y) * self.w + ox:(oy + y) * self.w + ox + other.w] = row

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)  # filter: none
            for p in self.px[y * self.w:(y + 1) * self.w]:
                raw.extend(p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)  # 8-bit RGBA
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))

    def blit(self, other, ox, oy):
        """Draws other over this image at ox, oy: its clear pixels leave these as they are, its
        half-clear ones are blended over them."""
        for y in range(other.h):
            for x in range(other.w):
                c = other.px[y * other.w + x]
                if c[3] == 0 or not (0 <= ox + x < self.w and 0 <= oy + y < self.h):
                    continue
                if c[3] < 255:
                    c = blend(self.px[(oy + y) * self.w + ox + x], c)
                self.px[(oy + y) * self.w + ox + x] = c

    def flipped(self):
        """The image mirrored left to right."""
        out = Image(self.w, self.h)
        for y in range(self.h):
            out.px[y * self.w:(y + 1) * self.w] = self.px[y * self.w:(y + 1) * self.w][::-1]
        return out


def blend(under, over):
    """over drawn on under by its alpha."""
    a = over[3] / 255.0
    out_a = a + under[3] / 255.0 * (1 - a)
    if out_a <= 0:
        return (0, 0, 0, 0)
    mix = [int(round((over[i] * a + under[i] * under[3] / 255.0 * (1 - a)) / out_a)) for i in range(3)]
    return (mix[0], mix[1], mix[2], int(round(out_a * 255)))


OUTLINE = (30, 22, 38, 255)


def shades(light, mid, dark, a=255):
    """A material of pixel_sprite from three RGB colours."""
    return (tuple(light) + (a,), tuple(mid) + (a,), tuple(dark) + (a,))


def lerp(a, b, t):
    """The opaque colour t (0..1, held there) of the way from RGB a to RGB b."""
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (255,)


def pixel_sprite(rows, materials, outline=OUTLINE, bare=""):
    """Pixel art from a character map: '.' and ' ' are empty, any other character names a
    material. A material of one colour is drawn as it is; one of three colours (light, middle,
    dark) or four (highlight, light, middle, dark) is lit from the top-left: a pixel whose top or
    left neighbour is another material takes a lighter shade and one whose bottom or right
    neighbour is another takes the dark one, so each part gets its lit and its shaded side. Empty
    pixels beside a drawn one (not diagonally) take the outline colour, except beside the
    materials listed in bare (glows, sparks and swishes have no outline); None draws none."""
    h = len(rows)
    w = max(len(r) for r in rows)
    grid = [list(r.ljust(w, ".")) for r in rows]

    def at(x, y):
        if 0 <= x < w and 0 <= y < h and grid[y][x] not in ". ":
            return grid[y][x]
        return None

    img = Image(w, h)
    for y in range(h):
        for x in range(w):
            m = at(x, y)
            if m is None:
                continue
            shades = materials[m]
            if isinstance(shades[0], int):
                img.set(x, y, shades)
                continue
            score = (at(x, y - 1) != m) + (at(x - 1, y) != m) - (at(x, y + 1) != m) - (at(x + 1, y) != m)
            if len(shades) == 4:
                shade = shades[0] if score >= 2 else shades[1] if score == 1 else shades[2] if score == 0 else shades[3]
            else:
                shade = shades[0] if score > 0 else shades[1] if score == 0 else shades[2]
            img.set(x, y, shade)
    if outline is not None:
        for y in range(h):
            for x in range(w):
                if at(x, y) is not None:
                    continue
                near = [at(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
                if any(n is not None and n not in bare for n in near):
                    img.set(x, y, outline)
    return img
