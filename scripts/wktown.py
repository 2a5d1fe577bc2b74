"""Pixel art of the town's rooms and objects, drawn by make_world_data.py into Data/Maps/town.png.

Ground tiles are 48 x 48 and repeat without a seam. A block's top is lit from above and its
front stands in shade, so every front is drawn darker than the top it belongs to, with a light
lip along its top row where the top's edge catches the light.

Standard library only (wkimage, and the pixel noise of wkside_art).
"""

import math

from wkimage import Image, draw_text, lerp, pixel_sprite, shades
from wkside_art import noise

T = 48


def mul(c, k, a=255):
    """The RGB colour c scaled by k, opaque (or alpha a)."""
    return tuple(max(0, min(255, int(round(v * k)))) for v in c[:3]) + (a,)


def jitter(c, n, amount):
    """c lightened or darkened by up to amount/2 from the noise value n (0..255)."""
    return mul(c, 1 + (n / 255.0 - 0.5) * amount)


def course_blocks(img, x0, y0, w, h, block_w, block_h, colours, seed, offset=None, gap=(0, 0, 0),
                  round_corners=True, grain=0.18, light=1.2, dark=0.72):
    """Rows of blocks (cobbles, bricks, slabs) across w x h: each row shifted by offset(row),
    mortar gap lines, lit top-left edges and shaded bottom-right ones, the face mottled by the
    noise. The pattern repeats every w and h when they are multiples of the block sizes."""
    offset = offset or (lambda r: (r % 2) * block_w // 2)
    for y in range(h):
        row, sy = y // block_h, y % block_h
        for x in range(w):
            sx_all = (x + offset(row)) % w
            col, sx = sx_all // block_w, sx_all % block_w
            corner = round_corners and sx in (1, block_w - 1) and sy in (1, block_h - 1)
            if sx == 0 or sy == 0 or corner:
                img.set(x0 + x, y0 + y, tuple(gap) + (255,))
                continue
            base = colours[noise(col, row, seed) % len(colours)]
            c = jitter(base, noise(x, y, seed + 1), grain)
            if sy == 1 or sx == 1:
                c = mul(c, light)
            elif sy == block_h - 1 or sx == block_w - 1:
                c = mul(c, dark)
            img.set(x0 + x, y0 + y, c)


def lip(img, x0, y0, w, colour, rows=2):
    """The lit edge of a top along a front's first rows."""
    for x in range(w):
        img.set(x0 + x, y0, mul(colour, 1.25))
        for k in range(1, rows):
            img.set(x0 + x, y0 + k, mul(colour, 1.05))


def boards(img, x0, y0, w, h, board, colours, seed, vertical=False, gap=(50, 30, 20), nails=True):
    """Wooden boards across (or down) the area, each board its own shade, with grain streaks,
    staggered butt joints and nail heads at the joints."""
    for y in range(h):
        for x in range(w):
            u, v = (y, x) if vertical else (x, y)
            b, k = v // board, v % board
            joint = (u + noise(b, 0, seed) % w) % w
            base = colours[noise(b, 1, seed) % len(colours)]
            if k == 0:
                c = tuple(gap) + (255,)
            elif joint in (0,) and w >= 32:
                c = mul(gap, 1.3)
            else:
                streak = noise(u // 6, b * 7 + k, seed + 2) / 255.0
                c = mul(base, 0.9 + 0.2 * streak)
                if k == 1:
                    c = mul(c, 1.15)
                elif k == board - 1:
                    c = mul(c, 0.8)
                if noise(u, v, seed + 3) > 250:
                    c = mul(base, 0.7)  # a knot
            img.set(x0 + x, y0 + y, c)
            if nails and k == board // 2 and joint in (2, w - 3 if w > 8 else 2):
                img.set(x0 + x, y0 + y, (70, 60, 56, 255))


# ---- street ----

COBBLES = [(156, 148, 134), (142, 136, 126), (166, 154, 132), (136, 128, 118), (150, 140, 120)]
MORTAR = (84, 78, 70)


def street_floor(img, x0, y0):
    course_blocks(img, x0, y0, T, T, 12, 12, COBBLES, 21, offset=lambda r: (r % 2) * 6 + (r // 2) * 3,
                  gap=MORTAR)


def street_front(img, x0, y0):
    """The street's edge: the cobbles' kerb on top, then big dark foundation stones."""
    course_blocks(img, x0, y0, T, T, 24, 16, [mul(c, 0.62) for c in COBBLES], 23, gap=(46, 42, 38),
                  round_corners=False, light=1.15, dark=0.8)
    lip(img, x0, y0, T, COBBLES[0], 3)


WALL_CAP = [(176, 172, 166), (166, 162, 158), (184, 178, 170)]
BRICKS = [(170, 86, 62), (156, 78, 58), (182, 98, 70), (146, 72, 56)]


def wall_top(img, x0, y0):
    """The wall's cap seen from above: wide stone slabs with moss in the joints."""
    course_blocks(img, x0, y0, T, T, 24, 24, WALL_CAP, 31, gap=(110, 106, 100), round_corners=False)
    for i in range(10):
        x, y = noise(i, 1, 32) % T, noise(i, 2, 32) % T
        if (x % 24 in (0, 1, 23) or y % 24 in (0, 1, 23)):
            img.set(x0 + x, y0 + y, (96, 130, 70, 255))


def wall_bricks(img, x0, y0, upper):
    course_blocks(img, x0, y0, T, T, 12, 6, [mul(c, 0.8) for c in BRICKS], 33 + upper, gap=(96, 84, 74),
                  round_corners=False, grain=0.25)
    if upper:
        # the cap's overhang throws a shadow on the first rows
        for x in range(T):
            img.set(x0 + x, y0, mul(WALL_CAP[0], 0.9))
            img.set(x0 + x, y0 + 1, mul(WALL_CAP[0], 0.7))
            for k in range(2, 5):
                img.set(x0 + x, y0 + k, mul(img.px[(y0 + k) * img.w + x0 + x], 0.7))
    else:
        # a plinth of dark stone along the ground
        course_blocks(img, x0, y0 + 38, T, 10, 16, 10, [(96, 92, 88)], 35, gap=(60, 56, 52), round_corners=False)


def wall_upper(img, x0, y0):
    wall_bricks(img, x0, y0, 1)


def wall_lower(img, x0, y0):
    wall_bricks(img, x0, y0, 0)


DOOR_WOOD = [(150, 96, 52), (138, 88, 48), (160, 104, 58)]


def door_top(img, x0, y0, sign=False):
    """A doorway in a side wall seen from above: the wall's cap cut by a wooden door frame, the
    door's boards between its posts; with sign, a board naming the shop hangs over it."""
    wall_top(img, x0, y0)
    boards(img, x0 + 8, y0, 32, T, 8, DOOR_WOOD, 41, vertical=True, nails=False)
    for y in range(T):
        for x in (6, 7, 40, 41):
            img.set(x0 + x, y0 + y, (92, 58, 34, 255) if x in (7, 40) else (70, 44, 28, 255))
    if sign:
        img.fill(x0 + 10, y0 + 14, 28, 13, (70, 44, 28, 255))
        img.fill(x0 + 11, y0 + 15, 26, 11, (230, 200, 120, 255))
        draw_text(img, "SHOP", x0 + 12, y0 + 17, 1, (120, 40, 30, 255))
        img.fill(x0 + 13, y0 + 10, 1, 4, (60, 60, 60, 255))
        img.fill(x0 + 34, y0 + 10, 1, 4, (60, 60, 60, 255))


def shop_door_top(img, x0, y0):
    door_top(img, x0, y0, True)


def gate(width=96, height=96):
    """The arch through the back wall toward the pond, two tiles wide and two tall: bricks round
    a round-topped opening that shows grass and a path beyond."""
    img = Image(width, height)
    for i in range(2):
        wall_upper(img, i * T, 0)
        wall_lower(img, i * T, T)
    cx, top, r = width / 2.0, 10, 32
    for y in range(height):
        for x in range(width):
            inside = abs(x + 0.5 - cx) <= r and (y >= top + r or (x + 0.5 - cx) ** 2 + (y + 0.5 - top - r) ** 2 <= r * r)
            if not inside:
                # the arch's stones
                d = math.hypot(x + 0.5 - cx, y + 0.5 - top - r) if y < top + r else abs(x + 0.5 - cx)
                if d <= r + 4:
                    img.set(x, y, mul((190, 180, 168), 0.85 + 0.15 * (noise(int(math.atan2(y - top - r, x - cx) * 8), 0, 5) & 1)))
                continue
            # the pond's garden beyond, a path running up to it
            half = 6 + (y - top) * 0.35
            if y > 50 and abs(x + 0.5 - cx) < half:
                c = jitter((150, 140, 120), noise(x // 4, y // 3, 45), 0.3)
            else:
                c = lerp((128, 182, 96), (84, 140, 70), (y - top) / 70.0)
                if noise(x, y, 44) > 200:
                    c = mul(c, 1.15)
            if abs(x + 0.5 - cx) > r - 3:
                c = mul(c, 0.6)  # the arch's shaded reveal
            img.set(x, y, c)
    return img


# ---- shop ----

SHOP_BOARDS = [(178, 122, 78), (166, 112, 70), (188, 132, 84), (158, 104, 66)]


def shop_floor(img, x0, y0):
    boards(img, x0, y0, T, T, 8, SHOP_BOARDS, 51)


def shop_front(img, x0, y0):
    boards(img, x0, y0, T, T, 12, [mul(c, 0.6) for c in SHOP_BOARDS], 53, nails=False)
    lip(img, x0, y0, T, SHOP_BOARDS[0])


def inner_wall_top(img, x0, y0):
    """The top of the shop's walls: a dark beam."""
    boards(img, x0, y0, T, T, 16, [(110, 70, 44), (102, 64, 40)], 55, nails=False)


PLASTER = (226, 210, 178)


def inner_wall_upper(img, x0, y0):
    """Plaster with a beam along the top and a shelf of loaves and jars."""
    for y in range(T):
        for x in range(T):
            img.set(x0 + x, y0 + y, jitter(PLASTER, noise(x, y, 57), 0.08))
    img.fill(x0, y0, T, 6, (96, 60, 38, 255))
    img.fill(x0, y0 + 6, T, 2, (70, 44, 28, 255))
    for y in range(8, 14):
        for x in range(T):
            img.set(x0 + x, y0 + y, mul(img.px[(y0 + y) * img.w + x0 + x], 0.85))
    # the shelf
    img.fill(x0, y0 + 34, T, 3, (140, 92, 56, 255))
    img.fill(x0, y0 + 37, T, 2, (90, 58, 36, 255))
    loaf = pixel_sprite(["..bbbb..", ".bBBBBb.", "bBBbBBBb", "bbbbbbbb"],
                        {"b": shades((214, 150, 80), (180, 116, 58), (130, 80, 40)),
                         "B": shades((236, 184, 110), (210, 150, 80), (170, 110, 56))})
    jar = pixel_sprite([".cc.", "gggg", "grrg", "grrg", "gggg"],
                       {"c": (200, 190, 170, 255), "g": shades((210, 230, 230), (170, 200, 206), (120, 150, 160)),
                        "r": shades((230, 80, 70), (200, 50, 50), (140, 30, 40))})
    for x in (2, 24):
        img.blit(loaf, x0 + x, y0 + 28)
    img.blit(jar, x0 + 14, y0 + 27)
    img.blit(jar, x0 + 38, y0 + 27)


def inner_wall_lower(img, x0, y0):
    """Wood panelling down to the floor."""
    boards(img, x0, y0, T, T, 12, [(130, 86, 54), (122, 80, 50), (138, 92, 58)], 59, vertical=True, nails=False)
    img.fill(x0, y0, T, 3, (156, 104, 64, 255))
    img.fill(x0, y0 + 3, T, 1, (80, 50, 32, 255))
    img.fill(x0, y0 + 42, T, 6, (80, 50, 32, 255))


def inner_door_top(img, x0, y0):
    """The shop's way out in its west wall, seen from above: beam, posts and a mat."""
    inner_wall_top(img, x0, y0)
    for y in range(T):
        for x in range(8, 40):
            c = (150, 60, 50) if (x // 4 + y // 4) % 2 else (170, 80, 60)
            img.set(x0 + x, y0 + y, c + (255,))
    for y in range(T):
        for x in (6, 7, 40, 41):
            img.set(x0 + x, y0 + y, (70, 44, 28, 255))


# ---- pond ----

GRASS = [(96, 160, 70), (88, 150, 64), (104, 168, 76), (82, 142, 60)]


def grass(img, x0, y0):
    for y in range(T):
        for x in range(T):
            n = noise(x, y, 61)
            c = GRASS[noise(x // 3, y // 2, 62) % len(GRASS)]
            if n > 200:
                c = mul(c, 1.2)  # a lit blade
            elif n < 40:
                c = mul(c, 0.8)
            img.set(x0 + x, y0 + y, c[:3] + (255,))
    for i in range(5):
        x, y = noise(i, 3, 63) % (T - 2), noise(i, 4, 63) % (T - 2)
        petal = [(250, 240, 130), (250, 250, 250), (230, 150, 200)][i % 3] + (255,)
        for dx, dy in ((1, 0), (0, 1), (2, 1), (1, 2)):
            img.set(x0 + x + dx, y0 + y + dy, petal)
        img.set(x0 + x + 1, y0 + y + 1, (240, 180, 40, 255))


EARTH = [(128, 92, 60), (118, 84, 56), (138, 100, 66)]


def grass_front(img, x0, y0):
    """A bank of earth under the grass: roots and stones, a fringe of grass hanging over it."""
    for y in range(T):
        for x in range(T):
            c = mul(EARTH[noise(x // 4, y // 3, 65) % 3], 0.8 - 0.25 * y / T)
            if noise(x, y, 66) > 246:
                c = (150, 140, 130, 255)
            img.set(x0 + x, y0 + y, c)
    for x in range(T):
        depth = 3 + noise(x, 0, 67) % 4
        for k in range(depth):
            img.set(x0 + x, y0 + k, mul(GRASS[0], 1.15 - 0.1 * k))


SAND = [(206, 186, 140), (196, 176, 132), (214, 196, 150)]


def sand(img, x0, y0):
    """The pond's shallow floor: sand with pebbles."""
    for y in range(T):
        for x in range(T):
            c = jitter(SAND[noise(x // 2, y // 2, 71) % 3], noise(x, y, 72), 0.1)
            img.set(x0 + x, y0 + y, c)
    for i in range(9):
        x, y = noise(i, 5, 73) % (T - 3), noise(i, 6, 73) % (T - 3)
        stone = mul((150, 146, 140), 0.8 + (i % 3) * 0.15)
        img.fill(x0 + x, y0 + y, 3, 2, stone)
        img.set(x0 + x, y0 + y, mul(stone, 1.25))


def shore(img, x0, y0):
    """The near side of the pond: wet sand and pebbles along the water, grass behind."""
    sand(img, x0, y0)
    for y in range(T):
        for x in range(T):
            edge = 26 + noise(x // 3, 0, 74) % 6
            if y >= edge:
                img.set(x0 + x, y0 + y, mul(GRASS[noise(x // 3, y // 2, 62) % len(GRASS)], 1.0 if y > edge else 0.8))
            elif y < 6:
                img.set(x0 + x, y0 + y, mul(img.px[(y0 + y) * img.w + x0 + x], 0.7 + 0.05 * y))


LEAVES = [(60, 128, 58), (52, 116, 52), (70, 140, 64), (46, 104, 48)]


def leaves(img, x0, y0, w, h, seed, shade=1.0):
    """Dense leaves: clumps of light and dark leaf shapes."""
    for y in range(h):
        for x in range(w):
            c = LEAVES[noise(x // 3, y // 3, seed) % len(LEAVES)]
            n = noise(x, y, seed + 1)
            if (x + y // 2) % 5 == 0 and n > 90:
                c = mul(c, 1.3)  # a leaf's lit edge
            elif n < 50:
                c = mul(c, 0.7)
            img.set(x0 + x, y0 + y, mul(c, shade))


def hedge_top(img, x0, y0):
    leaves(img, x0, y0, T, T, 75, 1.1)


def hedge_upper(img, x0, y0):
    leaves(img, x0, y0, T, T, 77, 0.85)
    lip(img, x0, y0, T, LEAVES[2])


def hedge_lower(img, x0, y0):
    leaves(img, x0, y0, T, T, 79, 0.7)
    for y in range(36, T):
        for x in range(T):
            if y > 40 or noise(x, y, 80) > 120:
                img.set(x0 + x, y0 + y, mul(EARTH[0], 0.55 if x % 12 else 0.45))


# ---- crate ----

CRATE = [(196, 144, 84), (186, 134, 78), (204, 152, 92)]


def crate_top(img, x0, y0):
    """The lid: boards inside a frame, nailed at the corners."""
    boards(img, x0, y0, T, T, 8, CRATE, 81)
    frame(img, x0, y0, T, T, (150, 100, 54), 4)


def crate_front(img, x0, y0):
    """The side in shade: boards behind a frame and a diagonal brace."""
    boards(img, x0, y0, T, T, 12, [mul(c, 0.68) for c in CRATE], 83, vertical=True, nails=False)
    frame(img, x0, y0, T, T, (112, 74, 40), 5)
    for i in range(5, T - 5):
        for k in range(-2, 3):
            y = T - 1 - i + k
            if 4 <= y < T - 4:
                img.set(x0 + i, y0 + y, mul((130, 88, 48), 1.15 if k == -2 else 0.85 if k == 2 else 1.0))
    lip(img, x0, y0, T, CRATE[0])


def frame(img, x0, y0, w, h, colour, width):
    for y in range(h):
        for x in range(w):
            if x < width or y < width or x >= w - width or y >= h - width:
                edge = x == 0 or y == 0
                dark = x == w - 1 or y == h - 1 or x == width - 1 or y == width - 1
                img.set(x0 + x, y0 + y, mul(colour, 1.2 if edge else 0.75 if dark else 1.0))
    for x, y in ((2, 2), (w - 3, 2), (2, h - 3), (w - 3, h - 3)):
        img.set(x0 + x, y0 + y, (70, 64, 60, 255))


# ---- objects ----

IRON = shades((96, 104, 112), (56, 62, 70), (30, 34, 40))


def lamp():
    """A street lamp, 16 x 64: a lantern of warm glass on an iron post with a foot."""
    rows = ([".....iiiiii.....", "....iiiiiiii....", "...iiiiiiiiii...", "....iggiiggi....",
             "....iggiiggi....", "....iggiiggi....", "....iggiiggi....", "....iggiiggi....",
             "....iggiiggi....", "...iiiiiiiiii...", ".....iiiiii.....", "......iiii......"]
            + ["......iiii......"] * 2 + [".....iiiiii....."] + ["......iiii......"] * 38
            + [".....iiiiii....."] + ["......iiii......"] * 4
            + [".....iiiiii.....", "....iiiiiiii....", "...iiiiiiiiii...", "...iiiiiiiiii...",
               "..iiiiiiiiiiii..", "..iiiiiiiiiiii.."])
    img = pixel_sprite(rows, {"i": IRON, "g": ((255, 250, 200, 255), (255, 226, 130, 255), (236, 180, 80, 255))})
    img.set(5, 4, (255, 255, 240, 255))
    return img


def apple():
    return pixel_sprite(["................", ".......s........", "......s.ll......", ".......sll......",
                         "....rrrsrrr.....", "...rRRrrrrrr....", "..rRRrrrrrrrr...", "..rRrrrrrrrrr...",
                         "..rrrrrrrrrrr...", "..rrrrrrrrrrr...", "..rrrrrrrrrrr...", "...rrrrrrrrr....",
                         "....rrrrrrr.....", ".....rr.rr......", "................", "................"],
                        {"r": shades((236, 70, 56), (204, 38, 40), (140, 24, 34)),
                         "R": (255, 200, 190, 255),
                         "s": (96, 62, 34, 255),
                         "l": shades((120, 200, 80), (80, 160, 60), (50, 110, 44))})


def bush():
    """A round bush, 32 x 32: clumps of leaves, lit from the top-left, with a few berries."""
    img = Image(32, 32)
    clumps = [(16, 12, 10), (9, 17, 8), (23, 17, 8), (12, 23, 8), (21, 23, 8), (16, 19, 9)]
    for y in range(32):
        for x in range(32):
            best = None
            for cx, cy, r in clumps:
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= r:
                    best = (cx, cy, r, d) if best is None or cy > best[1] else best
            if best is None:
                continue
            cx, cy, r, d = best
            lit = ((cx - x) + (cy - y)) / (2.0 * r)  # toward the top-left
            n = noise(x // 2, y // 2, 91)
            c = LEAVES[n % len(LEAVES)]
            k = 0.85 + 0.35 * lit + (0.15 if noise(x, y, 92) > 200 else 0)
            if d > r - 1.2:
                k *= 0.65
            img.set(x, y, mul(c, k))
    for x, y in ((11, 13), (20, 10), (24, 20), (14, 24)):
        img.set(x, y, (220, 50, 60, 255))
        img.set(x + 1, y, (250, 140, 140, 255))
    # the outline round the leaves, and the ground's shade under them
    out = Image(32, 32)
    for y in range(32):
        for x in range(32):
            c = img.px[y * 32 + x]
            if c[3] == 0 and any(0 <= x + dx < 32 and 0 <= y + dy < 32 and img.px[(y + dy) * 32 + x + dx][3]
                                 for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                c = (28, 52, 30, 255)
            out.set(x, y, c)
    return out


def leaf():
    img = Image(4, 4)
    for x, y, c in ((1, 0, (110, 190, 80)), (0, 1, (90, 170, 64)), (1, 1, (110, 190, 80)), (2, 1, (70, 140, 56)),
                    (1, 2, (70, 140, 56)), (2, 2, (60, 120, 50)), (3, 3, (80, 70, 40))):
        img.set(x, y, c + (255,))
    return img


def droplet():
    img = Image(4, 4)
    for x, y, c in ((1, 0, (200, 230, 255, 200)), (1, 1, (150, 200, 250, 230)), (2, 1, (170, 210, 250, 230)),
                    (0, 2, (120, 170, 240, 230)), (1, 2, (220, 240, 255, 255)), (2, 2, (120, 170, 240, 230)),
                    (1, 3, (90, 140, 220, 230)), (2, 3, (90, 140, 220, 230))):
        img.set(x, y, c)
    return img


def shadow():
    """A soft oval shadow, 32 x 16."""
    img = Image(32, 16)
    for y in range(16):
        for x in range(32):
            d = math.hypot((x + 0.5 - 16) / 16.0, (y + 0.5 - 8) / 8.0)
            if d < 1:
                img.set(x, y, (0, 0, 0, int(round(130 * min(1.0, (1 - d) * 2.5)))))
    return img


def halo():
    """The lamp's glow, 32 x 32: warm light fading to nothing at the rim."""
    img = Image(32, 32)
    for y in range(32):
        for x in range(32):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 16.0
            if d < 1:
                img.set(x, y, (255, 230, 150, int(round(150 * (1 - d) ** 1.6))))
    return img


def terminal():
    """The shop's computer on its little desk, 32 x 48: a screen with lines of text, a keyboard."""
    rows = [
        "................................",
        "....mmmmmmmmmmmmmmmmmmmmmmmm....",
        "....mssssssssssssssssssssssm....",
        "....mssssssssssssssssssssssm....",
        "....mssssssssssssssssssssssm....",
        "....mssssssssssssssssssssssm....",
        "....mssssssssssssssssssssssm....",
        "....mssssssssssssssssssssssm....",
        "....mssssssssssssssssssssssm....",
        "....mssssssssssssssssssssssm....",
        "....mssssssssssssssssssssssm....",
        "....mssssssssssssssssssssssm....",
        "....mssssssssssssssssssssssm....",
        "....mmmmmmmmmmmmmmmmmmmmmmmm....",
        "....mmmmmmmmmmmmmmmmmmmmmmmm....",
        "..............mmmm..............",
        "...........mmmmmmmmmm...........",
        "....kkkkkkkkkkkkkkkkkkkkkkkk....",
        "...kkkkkkkkkkkkkkkkkkkkkkkkkk...",
        "dddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddddd",
        "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
        "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
        "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
        "DD.DDDDDDDDDDDDDDDDDDDDDDDDDD.DD",
    ] + ["DD.........................DD"[:2] + "." * 28 + "DD"] * 21
    rows = rows[:48]
    img = pixel_sprite(rows, {"m": shades((200, 200, 190), (160, 160, 150), (100, 100, 96)),
                              "s": (30, 60, 70, 255),
                              "k": shades((90, 90, 96), (64, 64, 70), (40, 40, 46)),
                              "d": shades((190, 140, 90), (170, 122, 76), (130, 90, 56)),
                              "D": shades((140, 96, 60), (120, 80, 50), (86, 56, 36))})
    for i, (y, length) in enumerate(((4, 14), (6, 10), (8, 16), (10, 6))):
        for x in range(7, 7 + length):
            if noise(x, y, 93 + i) > 40:
                img.set(x, y, (120, 240, 170, 255))
    img.set(7 + 6, 10, (220, 255, 230, 255))  # the cursor
    for y in (18, 19):
        for x in range(6, 27, 2):
            img.set(x, y, (150, 150, 156, 255))
    return img


def mirror_cabinet(w=96, h=96):
    """The wall mirror's wooden frame, its top face the first 16 rows, a carved crest above the
    glass; the glass itself is the overlay's picture."""
    img = Image(w, h)
    wood = (140, 92, 56)
    for y in range(16):
        for x in range(w):
            img.set(x, y, jitter(mul(wood, 1.3), noise(x // 5, y, 95), 0.15))
    for y in range(16, h):
        for x in range(w):
            c = jitter(wood, noise(x // 2, y // 6, 96), 0.2)
            img.set(x, y, c)
    frame(img, 0, 16, w, h - 16, (120, 78, 46), 5)
    frame(img, 6, 22, w - 12, 60, (196, 158, 84), 2)  # a gilt moulding round the glass
    for x in range(w):
        img.set(x, 15, mul(wood, 0.6))
    for x in range(28, 68):
        y = 18 + int(3 * math.sin((x - 28) / 40.0 * math.pi))
        img.set(x, 40 - y, (214, 176, 96, 255))
    return img


def mirror_glass(w=80, h=56):
    """The glass: pale blue-grey with two sheen streaks."""
    img = Image(w, h)
    for y in range(h):
        for x in range(w):
            c = lerp((196, 212, 222), (160, 182, 198), y / float(h))
            s = (x + y) % 64
            if s in (10, 11, 12, 13) or s in (20, 21):
                c = mul(c, 1.12)
            img.set(x, y, c)
    return img


def counter(w=96, h=72):
    """The shop's counter: a worktop 32 rows deep with a loaf, a scale and coins on it, and
    a panelled front 40 tall."""
    img = Image(w, h)
    boards(img, 0, 0, w, 32, 8, [(196, 146, 96), (186, 138, 90), (204, 156, 102)], 97, nails=False)
    for x in range(w):
        img.set(x, 0, (120, 80, 50, 255))
        img.set(x, 31, (230, 190, 130, 255))
    for y in range(32):
        img.set(0, y, (120, 80, 50, 255))
        img.set(w - 1, y, (120, 80, 50, 255))
    boards(img, 0, 32, w, 40, 16, [(136, 88, 52), (128, 82, 48)], 98, vertical=True, nails=False)
    for px in range(4, w - 4, 30):
        frame(img, px, 36, 26, 32, (150, 100, 60), 2)
    loaf = pixel_sprite(["...bbbbbb...", ".bbBBbBBbbb.", "bBBBbBBBbBBb", "bbbbbbbbbbbb", ".bbbbbbbbbb."],
                        {"b": shades((214, 150, 80), (180, 116, 58), (130, 80, 40)),
                         "B": shades((236, 184, 110), (210, 150, 80), (170, 110, 56))})
    img.blit(loaf, 8, 10)
    img.blit(loaf, 20, 16)
    scale = pixel_sprite(["..yyyyyy..", "...yyyy...", "....pp....", "....pp....", ".yyyyyyyy.", "yyyyyyyyyy"],
                         {"y": shades((250, 220, 120), (220, 180, 70), (160, 120, 40)),
                          "p": shades((180, 180, 190), (130, 130, 140), (80, 80, 90))})
    img.blit(scale, 60, 10)
    for x, y in ((44, 20), (48, 22), (46, 17)):
        img.fill(x, y, 3, 2, (240, 200, 60, 255))
        img.set(x, y, (255, 240, 160, 255))
    return img


# The ground tiles by sprite name (the first six keep the names the maps have always used).
GROUND = [
    ("floor", street_floor), ("floor_front", street_front), ("crate_top", crate_top), ("crate_front", crate_front),
    ("shop_floor", shop_floor), ("shop_floor_front", shop_front),
    ("wall_top", wall_top), ("wall_upper", wall_upper), ("wall_lower", wall_lower),
    ("shop_door_sign", shop_door_top), ("shop_door", door_top),
    ("gate_upper_left", None), ("gate_upper_right", None), ("gate_lower_left", None), ("gate_lower_right", None),
    ("inner_wall_top", inner_wall_top), ("inner_wall_upper", inner_wall_upper), ("inner_wall_lower", inner_wall_lower),
    ("inner_door", inner_door_top),
    ("grass", grass), ("grass_front", grass_front), ("sand", sand),
    ("hedge_top", hedge_top), ("hedge_upper", hedge_upper), ("hedge_lower", hedge_lower), ("shore", shore),
]


def ground_tile(name):
    """The 48 x 48 picture of a ground tile."""
    img = Image(T, T)
    if name.startswith("gate_"):
        whole = gate()
        ox = T if name.endswith("right") else 0
        oy = T if "lower" in name else 0
        for y in range(T):
            img.px[y * T:(y + 1) * T] = whole.px[(oy + y) * whole.w + ox:(oy + y) * whole.w + ox + T]
        return img
    dict(GROUND)[name](img, 0, 0)
    return img
