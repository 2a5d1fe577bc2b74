"""Pixel art of the side-scroller sample, drawn by make_minigame_data.py: every picture is a
character map of materials (see wkimage.pixel_sprite), lit from the top-left and outlined.

Frames face right (the game mirrors them for the left) and stand on their bottom row: the game
puts a character's frame by its bottom-centre on the body's feet, so the body's middle is the
frame's middle column whatever its width.
"""

import math

from wkimage import OUTLINE, Image, lerp, pixel_sprite, shades


MATERIALS = {
    # the hero
    "r": shades((240, 96, 84), (204, 50, 54), (132, 28, 44)),       # cap
    "h": shades((160, 98, 54), (118, 66, 38), (78, 42, 30)),        # hair
    "s": shades((255, 220, 178), (242, 182, 138), (200, 130, 98)),  # skin
    "e": (30, 22, 38, 255),                                         # eye
    "f": shades((255, 230, 110), (240, 188, 52), (184, 122, 32)),   # scarf
    "t": shades((104, 160, 236), (60, 108, 204), (38, 66, 144)),    # shirt
    "a": shades((92, 146, 226), (54, 98, 190), (34, 58, 130)),      # near sleeve
    "z": shades((50, 88, 170), (40, 70, 146), (28, 46, 104)),       # far sleeve
    "b": (112, 70, 40, 255),                                        # belt
    "p": shades((120, 104, 84), (92, 76, 62), (60, 48, 44)),        # near trouser leg
    "q": shades((84, 70, 58), (70, 56, 48), (48, 38, 36)),          # far trouser leg
    "o": shades((168, 90, 56), (126, 62, 40), (84, 38, 30)),        # near boot
    "u": shades((116, 58, 40), (96, 46, 34), (66, 30, 26)),         # far boot
    "w": shades((240, 244, 250), (196, 204, 218), (128, 138, 160)), # blade
    "g": shades((255, 222, 92), (222, 170, 52), (150, 100, 32)),    # hilt
    "k": (255, 236, 120, 255),                                      # spark
    "K": (255, 255, 240, 255),
    "~": ((255, 255, 255, 220), (226, 226, 240, 200), (180, 180, 204, 170)),  # smoke
    "x": ((255, 255, 255, 230), (255, 250, 220, 170), (255, 240, 200, 110)),  # swish
}
BARE = "xkKc~"


def compose(w, h, parts):
    """A w x h map with each (rows, x, y) part laid over the earlier ones."""
    grid = [["."] * w for _ in range(h)]
    for rows, x0, y0 in parts:
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch not in ". " and 0 <= x0 + x < w and 0 <= y0 + y < h:
                    grid[y0 + y][x0 + x] = ch
    return ["".join(r) for r in grid]


def draw(rows, overrides=None):
    mats = dict(MATERIALS)
    mats.update(overrides or {})
    return pixel_sprite(rows, mats, bare=BARE)


def tinted(img, color, amount):
    """The image moved amount (0..1) toward color, its outline and clear pixels kept: a hit's
    flash, a fade to stone."""
    out = clone(img)
    for i, c in enumerate(out.px):
        if c[3] == 0 or c[:3] == OUTLINE[:3]:
            continue
        out.px[i] = tuple(int(round(c[k] + (color[k] - c[k]) * amount)) for k in range(3)) + (c[3],)
    return out


def faded(img, alpha):
    out = clone(img)
    out.px = [c[:3] + (int(c[3] * alpha),) for c in out.px]
    return out


def clone(img):
    out = Image(img.w, img.h)
    out.px = list(img.px)
    return out


# ---- the hero: 16 x 24 (wider when the sword or a swing reaches out) ----

HEAD = [
    "...rrrr...",
    "..rrrrrr..",
    ".rrrrrrrrr",
    ".hhssssss.",
    ".hhsssses.",
    ".hhssssss.",
    "..hsssss..",
    "....ss....",
]
T_STAND = [
    "..ffff..",
    ".tttttt.",
    ".tttttaa",
    ".tttttaa",
    ".tttttss",
    ".bbbbbb.",
]
L_STAND = [
    ".pppppp.",
    ".qq..pp.",
    ".qq..pp.",
    ".qq..pp.",
    ".qq..pp.",
    ".uuu.ooo",
    ".uuu.ooo",
]
L_RUN = [
    ["...pppppp...",
     "..qqq..ppp..",
     "..qq....pp..",
     ".qq.....ppp.",
     ".qq......pp.",
     "uuu......ooo",
     "uu.......ooo"],
    ["...pppppp...",
     "...qq.pppp..",
     "...qq..ppp..",
     "...qq..pp...",
     "...qq.ooo...",
     "...uuu......",
     "...uuu......"],
    ["...pppppp...",
     "..ppp..qqq..",
     "..pp....qq..",
     ".pp.....qqq.",
     ".pp......qq.",
     "ooo......uuu",
     "oo.......uuu"],
    ["...pppppp...",
     "...ppqqqq...",
     "...pp..qqq..",
     "...pp..qq...",
     "...pp.uuu...",
     "...ooo......",
     "...ooo......"],
]
T_RUN = [
    ["..ffff...",
     ".tttttt..",
     "zttttaa..",
     "zzttttaa.",
     ".ztttt.ss",
     ".bbbbbb.."],
    ["..ffff..",
     ".tttttt.",
     ".tttaatt",
     ".tttaatt",
     ".tttsstt",
     ".bbbbbb."],
    ["..ffff...",
     ".tttttt..",
     "aatttttz.",
     "aatttttzz",
     "ss.tttt.s",
     ".bbbbbb.."],
    ["..ffff..",
     ".tttttt.",
     ".tttaatt",
     ".tttaatt",
     ".tttsstt",
     ".bbbbbb."],
]


def hero(torso, legs, dy=0, w=16, lx=4, extra=()):
    cx = (w - 16) // 2
    return compose(w, 24, [(legs, lx + cx, 17), (torso, 4 + cx, 11 + dy), (HEAD, 3 + cx, 3 + dy)] +
                   [(rows, x + cx, y) for rows, x, y in extra])


T_UP = [
    ".a......",
    ".aaffff.",
    ".stttttt",
    "..tttttt",
    "..tttttt",
    "..bbbbbb",
]
T_ARMS_UP = [
    "a.....aa",
    "aaffffa.",
    ".tttttt.",
    ".tttttt.",
    ".tttttt.",
    ".bbbbbb.",
]
L_JUMP = [
    "...pppppp...",
    "...qq.pppp..",
    "..qq....ppp.",
    "..uu....oo..",
    "..uuu...ooo.",
]
L_FALL = [
    "...pppppp...",
    "..qqq..ppp..",
    "..qq....pp..",
    "..qq....pp..",
    ".uuu....ooo.",
    ".uu......oo.",
]
L_SQUAT = [
    "...pppppp...",
    "..qqpppppp..",
    "..qq....ppp.",
    ".uuu....ooo.",
    ".uuu....ooo.",
]
T_CROUCH = [
    "..ffff..",
    ".tttttt.",
    ".tttttaa",
    ".tttttss",
    ".bbbbbb.",
]
# the sword held out, the blade along the thrust
SWORD_OUT = ["g..........",
             "gwwwwwwwwww.",
             "gwwwwwwwwwww",
             "g.........."]
SWORD_UP = ["....w", "...w.", "..w..", ".w...", "g...."]
SWORD_DOWN = ["g....", ".w...", "..w..", "...w.", "....w"]
T_THRUST = [
    "..ffff.....",
    ".ttttttt...",
    ".ttttttaaaa",
    ".ttttttaass",
    ".tttttt....",
    ".bbbbbb....",
]
T_WIND = [
    "a.ffff..",
    "aatttt..",
    ".stttt..",
    ".tttttt.",
    ".tttttt.",
    ".bbbbbb.",
]
SWISH_STAB = [
    "xxxxxxxxx....",
    ".............",
    ".............",
    ".............",
    ".............",
    "..xxxxxxxxx..",
]
SPARK = [
    "..k..",
    ".kKk.",
    "kKKKk",
    ".kKk.",
    "..k..",
]
SWISH_ARC = [
    "xxxx.........",
    "xxxxxxx......",
    "...xxxxxx....",
    "......xxxxx..",
    "........xxxx.",
    ".........xxxx",
    "..........xxx",
    "..........xxx",
    ".........xxxx",
    "........xxxx.",
]
T_THROW_BACK = [
    "ss.ffff.",
    "aattttt.",
    ".atttttt",
    ".tttttt.",
    ".tttttt.",
    ".bbbbbb.",
]
T_THROW_FWD = [
    "..ffff....",
    ".tttttt...",
    ".tttttaaass",
    ".tttttt...",
    ".tttttt...",
    ".bbbbbb...",
]
KNIFE = ["gww"]


def hero_frames():
    f = {"hero_idle_0": hero(T_STAND, L_STAND), "hero_idle_1": hero(T_STAND, L_STAND, 1)}
    for i in range(4):
        f["hero_walk_%d" % i] = hero(T_RUN[i], L_RUN[i], -(i % 2), lx=2)
    f["hero_jump_0"] = hero(T_UP, L_JUMP, -1, lx=2)
    f["hero_fall_0"] = hero(T_ARMS_UP, L_FALL, 0, lx=2)
    f["hero_land_0"] = hero(T_CROUCH, L_SQUAT, 4, lx=2)
    f["hero_crouch_0"] = hero(T_CROUCH, L_SQUAT, 5, lx=2)
    w = 48
    f["hero_attack_0"] = hero(T_WIND, L_STAND, 0, w, extra=[(SWORD_UP, -1, 4)])
    f["hero_attack_1"] = hero(T_THRUST, L_RUN[0], 0, w, lx=2, extra=[(SWISH_STAB, 14, 11), (SWORD_OUT, 15, 12), (SPARK, 25, 11)])
    f["hero_attack_2"] = hero(T_THRUST, L_STAND, 0, w, extra=[(SWORD_DOWN, 15, 14)])
    f["hero_crouch_attack_0"] = hero(T_WIND, L_SQUAT, 5, w, lx=2, extra=[(SWORD_UP, -1, 9)])
    f["hero_crouch_attack_1"] = hero(T_THRUST, L_SQUAT, 5, w, lx=2, extra=[(SWISH_ARC, 15, 8), (SWORD_OUT, 15, 16)])
    f["hero_crouch_attack_2"] = hero(T_THRUST, L_SQUAT, 5, w, lx=2, extra=[(SWORD_DOWN, 15, 19)])
    f["hero_throw_0"] = hero(T_THROW_BACK, L_STAND, 0, 24, extra=[(KNIFE, 1, 11)])
    f["hero_throw_1"] = hero(T_THROW_FWD, L_RUN[0], 0, 24, lx=2)
    hurt = [row.replace("e", "h") if i == 4 else row for i, row in enumerate(HEAD)]
    hurt[4] = ".hhsssshs."
    f["hero_struck_0"] = compose(16, 24, [(L_RUN[1], 2, 17), (T_ARMS_UP, 3, 11), (hurt, 1, 4)])
    f["hero_die_0"] = compose(16, 24, [(L_FALL, 2, 17), (T_ARMS_UP, 3, 12), (hurt, 1, 5)])
    f["hero_death_0"] = lying(hero(T_STAND, L_STAND))
    return f


def lying(rows):
    """A standing map turned a quarter to the left (head to the left, face up), its lowest drawn
    row moved to the bottom."""
    h, w = len(rows), len(rows[0])
    turned = ["".join(rows[x][w - 1 - y] for x in range(h)) for y in range(w)]
    while not turned[-1].strip("."):
        turned = ["." * h] + turned[:-1]
    return turned


def blob(w, h, fw=16, fh=12, eyes="open", dy=0):
    """The slime: a dome w wide and h tall on the frame's bottom row, a shine at its top-left
    and its eyes (open, shut, cross or angry)."""
    rows = [["."] * fw for _ in range(fh)]
    cx = fw / 2.0
    for y in range(h):
        t = (h - y - 0.5) / h  # 1 at the top, 0 at the base
        half = (w / 2.0) * (1 - t ** 2.2) ** 0.5
        for x in range(fw):
            if abs(x + 0.5 - cx) <= half:
                rows[fh - h + y - dy][x] = "G"
    top = fh - h - dy
    if h >= 5:
        rows[top + 1][int(cx - w / 4.0)] = "H"
        rows[top + 2][int(cx - w / 4.0) - 1] = "H"
    ey = top + max(2, (h - 2) // 2)
    ex = int(cx)
    for x in (ex - 1, ex + 3):
        if eyes in ("open", "angry"):
            rows[ey][x] = rows[ey][x + 1] = rows[ey + 1][x] = "W"
            rows[ey + 1][x + 1] = "e"
            if eyes == "angry":
                rows[ey - 1][x + (1 if x < ex else 0)] = "e"
        elif eyes == "shut":
            rows[ey + 1][x] = rows[ey + 1][x + 1] = "e"
        elif eyes == "cross":
            rows[ey][x] = rows[ey + 1][x + 1] = "e"
            rows[ey][x + 1] = rows[ey + 1][x] = "W"
    return ["".join(r) for r in rows]


SLIME = {"G": ((156, 232, 108, 255), (84, 190, 72, 255), (42, 124, 56, 255)),
         "H": (236, 255, 220, 255), "W": (255, 255, 255, 255)}

POOF = [
    ["................",
     "................",
     "................",
     "......~~........",
     "....~~~~~~......",
     "...~~~~~~~~.....",
     "...~~~~~~~~~....",
     "..~~~~~~~~~~~...",
     "...~~~~~~~~~....",
     "....~~~~~~~.....",
     "................",
     "................"],
    ["..~.........~...",
     "........~~......",
     "..~~...~~~~..~..",
     ".~~~~...~~......",
     ".~~~~.......~~..",
     "..~~.......~~~~.",
     "...........~~~~.",
     "....~~......~~..",
     "...~~~~.........",
     "...~~~~....~....",
     "....~~..........",
     "................"],
]


def poof(w=16, h=12):
    """Two frames of a puff of smoke, centred at the bottom of a w x h frame."""
    out = []
    for rows in POOF:
        out.append(compose(w, h, [(rows, (w - 16) // 2, h - 12)]))
    return out


def slime_frames():
    f = {}
    f["walker_idle_0"] = blob(14, 8, eyes="shut")
    f["walker_idle_1"] = blob(14, 7, eyes="shut")
    f["walker_wake_0"] = blob(14, 8, eyes="open")
    f["walker_wake_1"] = blob(10, 11, eyes="open")
    f["walker_wake_2"] = blob(14, 9, eyes="angry")
    for i, (w, h) in enumerate(((14, 9), (12, 11), (14, 9), (16, 7))):
        f["walker_walk_%d" % i] = blob(w, h, eyes="angry")
    f["walker_struck_0"] = blob(16, 6, eyes="cross")
    f["walker_death_0"] = blob(16, 4, eyes="cross")
    f["walker_spawn_0"] = blob(16, 3, eyes="none")
    f["walker_spawn_1"] = blob(14, 6, eyes="shut")
    f["walker_spawn_2"] = blob(12, 10, eyes="open")
    f = {k: (v, SLIME) for k, v in f.items()}
    f["poof_0"], f["poof_1"] = ((rows, None) for rows in poof())
    return f


# ---- the walking enemies: short legs under a head and a torso ----

LEGS = [
    ["..pppppp..",
     "..qq..pp..",
     "..qq..pp..",
     "..uu..oo..",
     "..uuu.ooo."],
    ["..pppppp..",
     ".qqq...ppp",
     ".qq.....pp",
     "uu......oo",
     "uuu.....ooo"],
    ["..pppppp..",
     "..qq.ppp..",
     "..qq.pp...",
     "..uu.ooo..",
     "..uuu.....",],
    ["..pppppp..",
     ".ppp...qqq",
     ".pp.....qq",
     "oo......uu",
     "ooo.....uuu"],
]


def figure(w, h, parts, legs=0, dy=0, lx=None):
    """A w x h frame: the legs on its bottom rows, the parts (rows, x, y from the leg top) over them,
    centred on the middle column."""
    cx = w // 2 - 5
    top = h - 5
    out = [(LEGS[legs], cx if lx is None else lx, top)]
    out += [(rows, cx + x, top + y + dy) for rows, x, y in parts]
    return compose(w, h, out)


KNIGHT = {"M": ((226, 232, 240, 255), (168, 178, 196, 255), (104, 112, 136, 255)),
          "R": ((250, 104, 92, 255), (214, 54, 60, 255), (140, 30, 46, 255)),
          "T": ((92, 120, 214, 255), (58, 82, 176, 255), (36, 50, 120, 255)),
          "S": ((196, 138, 76, 255), (156, 100, 54, 255), (104, 64, 40, 255)),
          "Z": ((255, 222, 92, 255), (222, 170, 52, 255), (150, 100, 32, 255)),
          "P": ((184, 134, 84, 255), (140, 96, 60, 255), (96, 62, 42, 255)),
          "p": ((196, 204, 220, 255), (150, 160, 180, 255), (96, 104, 128, 255)),
          "q": ((130, 138, 160, 255), (110, 118, 140, 255), (80, 86, 108, 255)),
          "o": ((120, 124, 140, 255), (90, 94, 112, 255), (60, 62, 80, 255)),
          "u": ((90, 94, 112, 255), (74, 76, 94, 255), (52, 52, 68, 255)),
          "e": (20, 16, 28, 255)}
K_HEAD = [
    "RRR......",
    ".RRRMMM..",
    "..MMMMMM.",
    "..MMMMMMM",
    "..MMMMeeM",
    "..MMMMMMM",
    "...MMMMM.",
]
K_BODY = [
    "ZSSMMMMM.",
    "SSSTTTTMM",
    "SSSTZTTMM",
    "SSSTTTTss",
    "ZSSTTTT..",
    "..bbbbbb.",
]
K_BODY_THRUST = [
    ".ZSMMMM....",
    "SSSTTTTMMMM",
    "SSSTZTTMMss",
    "SSSTTTT....",
    "ZSSTTTT....",
    "..bbbbbb...",
]
SPEAR_UP = ["w", "w", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P", "P"]
SPEAR_FLAT = ["PPPPPPPPPPPPPPPww", "PPPPPPPPPPPPPPPwww"]
SPEAR_BACK = ["PPPPPPPPPPPPPww"]


def knight_frames():
    f = {}
    w, h = 24, 22
    for i in range(4):
        f["knight_walk_%d" % i] = figure(w, h, [(SPEAR_UP, 8, -18 - (i % 2)), (K_BODY, 0, -6 - (i % 2)),
                                                (K_HEAD, 0, -13 - (i % 2))], legs=i)
    f["knight_struck_0"] = figure(w, h, [(SPEAR_UP, 7, -17), (K_BODY, -1, -5), (K_HEAD, -2, -12)], legs=1)
    f["knight_death_0"] = figure(w, h, [(K_BODY, -1, -4), (K_HEAD, -3, -10)], legs=1)
    ww = 52
    f["knight_attack_0"] = figure(ww, h, [(SPEAR_BACK, 6, -3), (K_BODY, -1, -6), (K_HEAD, -1, -13)], legs=0)
    f["knight_attack_1"] = figure(ww, h, [(SPEAR_FLAT, 6, -4), (K_BODY_THRUST, 0, -6), (K_HEAD, 1, -13),
                                          (SWISH_STAB, 8, -7)], legs=1)
    return f


ARCHER = {"V": ((132, 200, 96, 255), (76, 156, 70, 255), (40, 100, 52, 255)),
          "T": ((176, 138, 92, 255), (138, 102, 66, 255), (92, 66, 46, 255)),
          "Q": ((170, 104, 60, 255), (132, 76, 44, 255), (88, 50, 34, 255)),
          "B": ((214, 160, 90, 255), (170, 118, 60, 255), (112, 74, 40, 255)),
          "y": (240, 236, 220, 255),
          "A": ((255, 255, 255, 255), (220, 220, 230, 255), (150, 150, 170, 255)),
          "R": ((250, 110, 90, 255), (214, 64, 60, 255), (140, 36, 44, 255)),
          "p": ((112, 136, 84, 255), (84, 106, 62, 255), (56, 72, 46, 255)),
          "q": ((76, 96, 58, 255), (64, 80, 50, 255), (46, 58, 38, 255)),
          "o": ((150, 96, 60, 255), (114, 70, 44, 255), (76, 46, 32, 255)),
          "u": ((104, 66, 42, 255), (86, 54, 36, 255), (60, 38, 28, 255))}
A_HEAD = [
    "..VVVV...",
    ".VVVVVV..",
    "VVVVVVVV.",
    "VVVVssss.",
    "VVVssses.",
    ".VVsssss.",
    "..VVVss..",
]
A_BODY = [
    "QQVVVVVV.",
    "QQTTTTTs.",
    "QTTTTTTs.",
    ".TTTTTT..",
    ".TTTTTT..",
    "..bbbbbb.",
]
A_BOW = [
    "..B.",
    ".B.y",
    "B..y",
    "B..y",
    "B..y",
    ".B.y",
    "..B.",
]
A_BOW_DRAWN = [
    "...B..",
    "..yB..",
    ".y..B.",
    "yAAAAAA",
    ".y..B.",
    "..yB..",
    "...B..",
]
A_BODY_AIM = [
    "QQVVVVVV..",
    "QQTTTTTsss",
    "QTTTTTT...",
    ".TTTTTT...",
    ".TTTTTT...",
    "..bbbbbb..",
]
QUIVER_ARROWS = ["R.R", "RR."]  # red fletchings over the quiver


def archer_frames():
    f = {}
    w, h = 20, 20

    def pose(legs=0, dy=0, dx=0, aim=0, head=A_HEAD):
        body = A_BODY if not aim else A_BODY_AIM
        parts = [(QUIVER_ARROWS, -1 + dx, -14 + dy), (body, 0 + dx, -6 + dy), (head, 0 + dx, -13 + dy)]
        if aim == 0:
            parts.append((A_BOW, 7 + dx, -8 + dy))
        elif aim == 1:
            parts.append((A_BOW_DRAWN, 8 + dx, -8 + dy))
        return figure(w, h, parts, legs=legs)

    f["thrower_idle_0"] = pose()
    f["thrower_idle_1"] = pose(dy=1)
    f["thrower_wake_0"] = pose(dy=1)
    f["thrower_wake_1"] = pose(dy=-1)
    f["thrower_wake_2"] = pose(aim=1)
    for i in range(4):
        f["thrower_walk_%d" % i] = pose(legs=i, dy=-(i % 2))
    f["thrower_struck_0"] = pose(legs=1, dx=-1, dy=1)
    f["thrower_death_0"] = pose(legs=1, dx=-2, dy=2)
    f["thrower_throw_0"] = pose(aim=1)
    f["thrower_throw_1"] = pose(aim=2)
    f["thrower_throw_2"] = pose()
    return f


MAGE = {"Y": ((178, 110, 226, 255), (128, 66, 190, 255), (76, 36, 128, 255)),
        "B": ((255, 255, 255, 255), (226, 226, 236, 255), (168, 168, 190, 255)),
        "P": ((184, 134, 84, 255), (140, 96, 60, 255), (96, 62, 42, 255)),
        "O": ((200, 255, 255, 255), (110, 226, 250, 255), (50, 150, 220, 255)),
        "Z": (255, 230, 110, 255),
        "c": ((180, 255, 255, 230), (120, 230, 255, 180), (80, 180, 255, 130))}
M_HAT = [
    "YYY......",
    ".YYYY....",
    "..YYYY...",
    "..YYZYY..",
    ".YYYYYYY.",
    "YYYYYYYYY",
]
M_FACE = [
    "..ssss..",
    "..sses..",
    ".BBBBB..",
    ".BBBBBB.",
    "..BBBB..",
]
M_ROBE = [
    "..YYYYYs",
    ".YYYYYYs",
    ".YYYZYY.",
    ".YYYYYY.",
    "YYYYYYYY",
    "YYYYYYYY",
    "YYYYYYYYY",
    "YYYYYYYYY",
]
STAFF = ["OO", "OO", ".P", ".P", ".P", ".P", ".P", ".P", ".P", ".P", ".P", ".P", ".P", ".P", ".P", ".P"]
STAFF_OUT = ["...OO", "..POO", ".P...", "P...."]


def mage_frames():
    f = {}
    w, h = 20, 24

    def pose(dy=0, staff=0, glow=False):
        parts = [(M_ROBE, 5, 16 + dy), (M_HAT, 5, 5 + dy), (M_FACE, 6, 11 + dy)]
        if staff == 0:
            parts.insert(0, (STAFF, 12, 8 + dy))
        else:
            parts.append((STAFF_OUT, 12, 13 + dy))
        if glow:
            parts.append((["c.c.c", ".ccc.", "cc.cc", ".ccc.", "c.c.c"], 14, 10 + dy))
        return compose(w, h, [(r, x, y) for r, x, y in parts])

    f["mage_idle_0"] = pose()
    f["mage_idle_1"] = pose(dy=-1)
    f["mage_struck_0"] = pose(dy=1)
    f["mage_death_0"] = pose(dy=2)
    f["mage_throw_0"] = pose(staff=0, glow=True)
    f["mage_throw_1"] = pose(staff=1, glow=True)
    f["mage_summon_0"] = pose(dy=-1, glow=True)
    f["mage_summon_1"] = pose(dy=-2, glow=True)
    return f


BAT = {"D": ((120, 90, 150, 255), (84, 60, 112, 255), (52, 36, 76, 255)),
       "E": ((166, 120, 190, 255), (132, 92, 160, 255), (96, 64, 124, 255)),
       "i": (255, 70, 60, 255), "W": (255, 255, 255, 255)}
BAT_FLY = [
    ["DD............DD",
     "DEDD........DDED",
     ".DEEDD.DD.DDEED.",
     ".DEEEDDDDDDEEED.",
     "..DEEDDiDiDEED..",
     "...DDDDDDDDDD...",
     "......DWWD......",
     "................"],
    ["................",
     "................",
     "DDDD...DD...DDDD",
     "DEEEDDDDDDDDEEED",
     ".DEEDDDiDiDDEED.",
     "..DDDDDDDDDDDD..",
     "......DWWD......",
     "................"],
    ["................",
     "................",
     ".......DD.......",
     "...DDDDDDDDDD...",
     "..DEEDDiDiDEED..",
     ".DEEEDDDDDDEEED.",
     "DEEDD.DWWD.DDEED",
     "DDD..........DDD"],
]


def bat_frames():
    f = {}
    for i, k in enumerate((0, 1, 2, 1)):
        f["flier_fly_%d" % i] = compose(16, 12, [(BAT_FLY[k], 0, 2)])
    f["flier_struck_0"] = compose(16, 12, [(BAT_FLY[1], 0, 3)])
    f["flier_death_0"] = compose(16, 12, [(BAT_FLY[2], 0, 4)])
    return f


# ---- the friend to rescue and the seller: 16 x 16, standing on the frame's bottom ----

FRIEND = {"k": ((255, 150, 190, 255), (232, 96, 150, 255), (160, 52, 104, 255)),
          "h": ((255, 214, 100, 255), (230, 170, 60, 255), (170, 110, 40, 255)),
          "K": (255, 255, 255, 255)}
F_HEAD = [
    "..hhhh...",
    ".hhhhhh..",
    "hhhhhhhh.",
    "hhhssssh.",
    "hhsssesh.",
    ".hsssss..",
    "...sss...",
]
F_DRESS = [
    "..kkkk..",
    ".kkkkkk.",
    ".kkKkkk.",
    "kkkkkkkk",
    "kkkkkkkk",
]


def friend_frames():
    f = {}

    def pose(dy=0, wave=0, legs=True):
        parts = [(F_DRESS, 4, 8 + dy), (F_HEAD, 3, 1 + dy)]
        if legs:
            parts.insert(0, ([".s..s.", ".o..o."], 5, 14))
        if wave == 1:
            parts.append((["s.", "s.", "kk"], 12, 5 + dy))
        elif wave == 2:
            parts.append(([".s", "s.", "k."], 12, 5 + dy))
        return compose(16, 16, parts)

    f["friend_idle_0"] = pose()
    f["friend_idle_1"] = pose(dy=1)
    f["friend_wave_0"] = pose(wave=1)
    f["friend_wave_1"] = pose(wave=2)
    f["friend_rescue_0"] = pose(dy=-1, wave=1)
    f["friend_rescue_1"] = pose(dy=0, wave=2)
    return f


SELLER = {"C": ((176, 122, 80, 255), (138, 90, 58, 255), (92, 58, 40, 255)),
          "L": ((226, 196, 130, 255), (196, 160, 96, 255), (140, 108, 64, 255)),
          "Z": ((255, 230, 100, 255), (236, 186, 50, 255), (170, 120, 30, 255)),
          "B": ((250, 250, 250, 255), (220, 220, 230, 255), (170, 170, 190, 255))}
S_BODY = [
    "LLL..CCCC....",
    "LLLLCCCCCC...",
    "LLLLCCsssC...",
    "LLLLCCssesC..",
    "LLLLCBBBBs...",
    "LLLL.BBBB....",
    "LLLLCCCCCC...",
    "LLLLCCCCCCss.",
    "LLLLCCCCCC...",
    ".LLLCCCCCCC..",
    "....CCCCCCC..",
    "....oo..oo...",
]


def seller_frames():
    f = {}
    f["seller_idle_0"] = compose(16, 16, [(S_BODY, 1, 4)])
    f["seller_idle_1"] = compose(16, 16, [(S_BODY[:-1], 1, 5), (S_BODY[-1:], 1, 15)])
    f["seller_done_0"] = compose(16, 16, [(S_BODY, 1, 4), (["ZZ", "ZZ"], 12, 8)])
    f["seller_done_1"] = compose(16, 16, [(S_BODY, 1, 4), (["ZZ", "ZZ"], 12, 7), (["k"], 14, 5)])
    return f


# ---- things: collectables (12 x 12, their body the middle 8 x 8), the crate, the lift, shots ----

ITEMS = {"R": ((255, 120, 120, 255), (232, 40, 60, 255), (150, 20, 44, 255)),
         "Z": ((255, 236, 120, 255), (236, 186, 50, 255), (168, 112, 28, 255)),
         "w": ((240, 244, 250, 255), (196, 204, 218, 255), (128, 138, 160, 255)),
         "o": ((190, 110, 66, 255), (150, 80, 48, 255), (100, 52, 36, 255)),
         "C": ((140, 240, 255, 255), (60, 190, 240, 255), (30, 110, 190, 255)),
         "F": (255, 255, 255, 255),
         "n": (30, 22, 38, 255),
         "D": ((220, 168, 100, 255), (186, 128, 70, 255), (128, 82, 46, 255)),
         "N": ((150, 100, 60, 255), (120, 78, 48, 255), (84, 52, 36, 255))}
HEART = [
    "............",
    "............",
    "..RRR..RRR..",
    ".RRRRRRRRRR.",
    ".RFRRRRRRRR.",
    ".RRRRRRRRRR.",
    "..RRRRRRRR..",
    "...RRRRRR...",
    "....RRRR....",
    ".....RR.....",
    "............",
    "............",
]
KEY = [
    "............",
    "............",
    "..ZZZ.......",
    ".ZZ.ZZ......",
    ".ZZ.ZZZZZZZ.",
    ".ZZ.ZZZZZZZ.",
    "..ZZZ...Z.Z.",
    "........Z.Z.",
    "............",
    "............",
    "............",
    "............",
]
KNIVES = [
    "............",
    "..........w.",
    ".........ww.",
    "........www.",
    ".......www..",
    "......www...",
    ".....www....",
    "..Z.www.....",
    "...ZZ.......",
    "...oZZ......",
    "..oo..Z.....",
    ".oo.........",
]
BOOTS = [
    "............",
    "............",
    "...oooo.....",
    "...oooo.....",
    "...oooo.....",
    "...ooooo....",
    "...oooooooo.",
    "..ooooooooo.",
    "..NNNNNNNNN.",
    "............",
    "............",
    "............",
]
GEM = [
    "............",
    "............",
    "...CCCCCC...",
    "..CFCCCCCC..",
    ".CCCCCCCCCC.",
    "..CCCCCCCC..",
    "...CCCCCC...",
    "....CCCC....",
    ".....CC.....",
    "............",
    "............",
    "............",
]
CLOCK = [
    "............",
    ".....Z......",
    "...ZZZZZ....",
    "..ZFFFFFZ...",
    ".ZFFFnFFFZ..",
    ".ZFFFnFFFZ..",
    ".ZFFFnnnFZ..",
    ".ZFFFFFFFZ..",
    "..ZFFFFFZ...",
    "...ZZZZZ....",
    "............",
    "............",
]
STAR = [
    "............",
    "......Z.....",
    ".....ZZZ....",
    ".....ZZZ....",
    ".ZZZZZZZZZZZ",
    "..ZZZZZZZZZ.",
    "...ZZnZnZZ..",
    "...ZZZZZZZ..",
    "..ZZZZZZZZZ.",
    "..ZZZ...ZZZ.",
    "..ZZ.....ZZ.",
    "............",
]
GLINT = ["..k..", ".kKk.", "..k.."]


def item_frames():
    f = {}
    for kind, rows in (("hp", HEART), ("item", KEY), ("ammo", KNIVES), ("gear", BOOTS), ("score", GEM),
                       ("time", CLOCK), ("clear", STAR)):
        f["collectable_%s_0" % kind] = compose(12, 12, [(rows, 0, 0)])
        shine = [(GLINT, 8, 0)] if kind in ("score", "clear", "item") else []
        f["collectable_%s_1" % kind] = compose(12, 12, [(rows[1:], 0, 0)] + shine)
    return f


CRATE = {"D": ((220, 168, 100, 255), (186, 128, 70, 255), (128, 82, 46, 255)),
         "N": ((150, 100, 60, 255), (120, 78, 48, 255), (84, 52, 36, 255)),
         "n": (64, 40, 30, 255)}
CRATE_ROWS = [
    "NNNNNNNNNNNNNNNN",
    "NnDDDDDDDDDDDDnN",
    "NDNNDDDDDDDDNNDN",
    "NDNNNDDDDDDNNNDN",
    "NDDNNNDDDDNNNDDN",
    "NDDDNNNDDNNNDDDN",
    "NDDDDNNNNNNDDDDN",
    "NDDDDDNNNNDDDDDN",
    "NDDDDDNNNNDDDDDN",
    "NDDDDNNNNNNDDDDN",
    "NDDDNNNDDNNNDDDN",
    "NDDNNNDDDDNNNDDN",
    "NDNNNDDDDDDNNNDN",
    "NDNNDDDDDDDDNNDN",
    "NnDDDDDDDDDDDDnN",
    "NNNNNNNNNNNNNNNN",
]


LIFT = {"M": ((200, 206, 220, 255), (150, 158, 178, 255), (96, 102, 126, 255)),
        "Z": ((255, 236, 120, 255), (236, 186, 50, 255), (168, 112, 28, 255)),
        "N": ((110, 100, 120, 255), (82, 74, 94, 255), (56, 50, 68, 255)),
        "l": (120, 255, 200, 255), "L": (40, 130, 100, 255)}
LIFT_ROWS = [
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MZMMMMMMMMMMMMMMMMMMMMMMMMMMMMZM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",
    "NNLLLNNNNNLLLNNNNNLLLNNNNNLLLNNN",
    ".NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN.",
    "..NNNNNNNNNNNNNNNNNNNNNNNNNNNN..",
    "................................",
]
LIFT_GLOW = [
    "................................",
    "................................",
    "................................",
    "................................",
    "..lll.....lll.....lll.....lll...",
    "................................",
    "................................",
    "................................",
]

SHOTS = {"w": ((240, 244, 250, 255), (196, 204, 218, 255), (128, 138, 160, 255)),
         "F": ((255, 255, 255, 255), (220, 220, 230, 255), (160, 160, 180, 255)),
         "P": ((184, 134, 84, 255), (140, 96, 60, 255), (96, 62, 42, 255)),
         "R": ((255, 140, 120, 255), (230, 70, 60, 255), (150, 30, 40, 255)),
         "Z": ((255, 236, 120, 255), (236, 186, 50, 255), (168, 112, 28, 255)),
         "O": ((230, 255, 255, 255), (130, 230, 255, 255), (60, 160, 230, 255)),
         "c": ((180, 255, 255, 230), (120, 230, 255, 180), (80, 180, 255, 130)),
         "d": ((200, 236, 255, 220), (130, 190, 250, 200), (70, 130, 220, 180))}
KNIFE_FLY = [["gwwwww.", "gwwwwww"], ["gwwwww.", "gwwwwww"]]
ARROW = ["F........", "FFPPPPPPww", "F........"]
RING = [
    ["..ZZZZ..", ".ZZ..ZZ.", "ZZ....ZZ", "ZZ....ZZ", ".ZZ..ZZ.", "..ZZZZ.."],
    ["...ZZ...", "..ZZZZ..", ".ZZ..ZZ.", ".ZZ..ZZ.", "..ZZZZ..", "...ZZ..."],
]
SPARK_SHOT = [
    ["..c..", ".cOc.", "cOOOc", ".cOc.", "..c.."],
    ["c.c.c", ".cOc.", "cOOOc", ".cOc.", "c.c.c"],
]
BURST = [
    ["........", "...kk...", "..kKKk..", ".kKKKKk.", ".kKKKKk.", "..kKKk..", "...kk...", "........"],
    ["k..kk..k", ".k....k.", "...kk...", "k.k..k.k", "k.k..k.k", "...kk...", ".k....k.", "k..kk..k"],
    ["k......k", "........", "........", "...kk...", "...kk...", "........", "........", "k......k"],
]


def thing_frames():
    f = {}
    f["lift_0"] = (LIFT_ROWS, LIFT)
    f["lift_glow_0"] = (LIFT_GLOW, LIFT)
    f["lift_glow_1"] = (["." * 32] * 8, LIFT)
    f["hero_knife_0"] = (compose(8, 4, [(KNIFE_FLY[0], 0, 1)]), SHOTS)
    f["hero_knife_1"] = (compose(8, 4, [(["gwwwww", ".wwwww"], 1, 1)]), SHOTS)
    f["thrower_arrow_0"] = (compose(12, 5, [(ARROW, 1, 1)]), SHOTS)
    for i in range(2):
        f["thrower_ring_%d" % i] = (compose(10, 8, [(RING[i], 1, 1)]), SHOTS)
        f["mage_spark_%d" % i] = (compose(8, 8, [(SPARK_SHOT[i], 1, 1)]), SHOTS)
    for i in range(3):
        f["burst_%d" % i] = (BURST[i], SHOTS)
    f["drop_0"] = ([".d.", "ddd", ".d."], SHOTS)
    return f


# ---- the HUD's pictures (8 x 8) and the stone meter (the hero turned to stone) ----

def hud_frames():
    f = {}
    f["hud_heart"] = (["........", ".RR.RR..", "RFRRRRR.", "RRRRRRR.", ".RRRRR..", "..RRR...", "...R....",
                       "........"], ITEMS)
    f["hud_collectable"] = (["...Z....", "..ZZZ...", "ZZZZZZZ.", ".ZZZZZ..", ".ZZZZZ..", "ZZ...ZZ.", "........",
                             "........"], ITEMS)
    f["hud_weapon"] = (["......w.", ".....ww.", "....ww..", "...ww...", ".Zww....", "..Z.....", ".o.Z....",
                        "o......."], ITEMS)
    f["hud_lives"] = (["..rrrr..", ".rrrrrrr", ".hsssss.", ".hssess.", ".hsssss.", "..ssss..", "........",
                       "........"], None)
    return f


STONE = {k: ((206, 204, 196, 255), (160, 158, 152, 255), (108, 106, 104, 255)) for k in "rhsfbpo"}
STONE.update({k: ((176, 174, 168, 255), (138, 136, 132, 255), (92, 90, 90, 255)) for k in "taqzu"})
STONE["e"] = (80, 78, 80, 255)


def stone_frames():
    f = {}
    base = hero(T_STAND, L_STAND)
    for name, lean in (("stone_left", -1), ("stone_middle", 0), ("stone_right", 1)):
        rows = []
        for y, row in enumerate(base):
            shift = lean * ((23 - y) // 8)
            rows.append(("...." + row + "....")[4 - shift:4 - shift + 16])
        f[name] = (rows, STONE)
    return f


# ---- tiles (16 x 16, each repeating without a seam) and the parallax pictures ----

def noise(x, y, seed):
    """A fixed pseudo-random number 0..255 for a pixel."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n ^ (n >> 16)) & 0xFF


EARTH = [(150, 100, 60, 255), (126, 82, 50, 255), (102, 64, 42, 255), (78, 48, 34, 255)]
DEEP = [(112, 72, 46, 255), (94, 60, 40, 255), (76, 48, 34, 255), (58, 36, 28, 255)]
PEBBLE = [(196, 176, 150, 255), (156, 136, 116, 255), (104, 90, 80, 255)]
GRASS = [(150, 226, 96, 255), (96, 190, 72, 255), (60, 146, 60, 255), (40, 104, 50, 255)]


def earth(img, x0, y0, colors, seed, inside=lambda x, y: True):
    """Packed earth with pebbles, repeating every 16 pixels both ways."""
    for y in range(16):
        for x in range(16):
            if not inside(x, y):
                continue
            n = noise(x, y, seed)
            band = (y + (noise(x // 4, 0, seed) & 3)) % 8
            c = colors[1] if n > 60 else colors[2]
            if band == 0 and n > 120:
                c = colors[2]
            if n > 238:
                c = colors[0]
            if n < 14:
                c = colors[3]
            img.set(x0 + x, y0 + y, c)
    for px, py in ((3, 3), (11, 6), (6, 11), (13, 13)):
        for dx, dy, k in ((0, 0, 0), (1, 0, 1), (0, 1, 1), (1, 1, 2)):
            if inside((px + dx) % 16, (py + dy) % 16):
                img.set(x0 + (px + dx) % 16, y0 + (py + dy) % 16, PEBBLE[k])


def grass_top(img, x0, y0, top=lambda x: 0):
    """A band of grass along a surface whose top row at column x is top(x), with blades above it
    and tufts hanging over the earth below."""
    for x in range(16):
        t = top(x)
        blade = noise(x, 1, 7) % 3 == 0
        depth = 3 + (1 if noise(x, 2, 7) % 4 == 0 else 0) + (1 if x % 5 == 2 else 0)
        for k in range(depth + 1):
            c = GRASS[0] if k == 0 else GRASS[1] if k < depth - 1 else GRASS[2]
            img.set(x0 + x, y0 + t + k, c)
        img.set(x0 + x, y0 + t + depth + 1, GRASS[3])
        if blade and t > 0:
            img.set(x0 + x, y0 + t - 1, GRASS[1])


def tile_ground(img, x, y):
    earth(img, x, y, EARTH, 3)


def tile_dirt(img, x, y):
    earth(img, x, y, DEEP, 11)


def tile_grass(img, x, y):
    grass_top(img, x, y, lambda c: 1)


def tile_slope(img, x, y):
    # the surface runs from the bottom-left corner to the top-right one
    earth(img, x, y, EARTH, 3, lambda cx, cy: cy >= 15 - cx)
    grass_top(img, x, y, lambda c: max(0, 15 - c))


WOOD = [(226, 170, 100, 255), (192, 134, 72, 255), (150, 98, 54, 255), (96, 60, 38, 255)]


def tile_plank(img, x0, y0):
    # a board on the tile's top, where the platform's edge lies, with a bracket under it
    for x in range(16):
        for y in range(6):
            c = WOOD[0] if y == 0 else WOOD[3] if y == 5 else WOOD[1]
            if y in (2, 3) and noise(x // 3, y, 5) % 3 == 0:
                c = WOOD[2]
            if x == 15 and 0 < y < 5:
                c = WOOD[3]
            img.set(x0 + x, y0 + y, c)
    for y in range(6, 10):
        img.set(x0 + 7, y0 + y, WOOD[2])
        img.set(x0 + 8, y0 + y, WOOD[3])
    img.set(x0 + 3, y0 + 2, WOOD[3])
    img.set(x0 + 12, y0 + 2, WOOD[3])


def tile_ladder(img, x0, y0):
    for y in range(16):
        for rx in (2, 12):
            img.set(x0 + rx, y0 + y, WOOD[3])
            img.set(x0 + rx + 1, y0 + y, WOOD[0])
            img.set(x0 + rx + 2, y0 + y, WOOD[2])
        if y % 4 == 1:
            for x in range(5, 12):
                img.set(x0 + x, y0 + y, WOOD[1])
                img.set(x0 + x, y0 + y + 1, WOOD[3])


ROPE = [(236, 214, 160, 255), (200, 170, 112, 255), (140, 110, 70, 255)]


def tile_rope(img, x0, y0):
    for x in range(16):
        for k, y in enumerate((7, 8, 9)):
            twist = (x + y) % 4
            c = ROPE[0] if twist == 0 else ROPE[2] if twist == 3 or k == 2 else ROPE[1]
            img.set(x0 + x, y0 + y, c)


WATER = [(60, 120, 232, 168), (44, 100, 220, 168), (90, 160, 240, 168)]


def tile_water(img, x0, y0):
    for y in range(16):
        for x in range(16):
            wave = (x + 2 * (y // 4) + (y % 8 > 3) * 4) % 8
            c = WATER[2] if wave == 0 and y % 4 == 1 else WATER[1] if (x + y) % 8 < 4 else WATER[0]
            img.set(x0 + x, y0 + y, c)


def tile_surf(img, x0, y0):
    # the water's surface: a light ripple along the top of the topmost water tiles
    for x in range(16):
        img.set(x0 + x, y0, (220, 240, 255, 220))
        if x % 8 in (1, 2, 5):
            img.set(x0 + x, y0 + 1, (200, 230, 255, 160))


TILE_PAINTERS = {"ground": tile_ground, "slope": tile_slope, "plank": tile_plank, "ladder": tile_ladder,
                 "rope": tile_rope, "water": tile_water, "dirt": tile_dirt, "grass": tile_grass, "surf": tile_surf}


def sky(img, x0, y0, w, h):
    """The sky, fixed on the screen: a gradient, clouds and far blue mountains, repeating across
    every w pixels (the layer shows one tile high)."""
    top, horizon = (70, 136, 224), (184, 222, 248)
    for y in range(h):
        c = lerp(top, horizon, min(1.0, y / (h * 0.72)))
        for x in range(w):
            img.set(x0 + x, y0 + y, c)
    for cx, cy, r in ((40, 52, 9), (52, 48, 11), (64, 54, 8), (132, 66, 7), (142, 62, 9), (152, 67, 6)):
        for y in range(-r, r + 1):
            for x in range(-2 * r, 2 * r + 1):
                if (x / 2.0) ** 2 + y ** 2 <= r * r and y <= r // 2:
                    shade = (255, 255, 255, 255) if y < -r // 3 else (236, 242, 252, 255) if y < r // 4 else                         (206, 220, 240, 255)
                    img.set(x0 + (cx + x) % w, y0 + cy + y, shade)
    for x in range(w):
        ridge = 100 + 10 * math.sin(2 * math.pi * x / 96.0) + 6 * math.sin(2 * math.pi * x / 48.0 + 1.0) + \
            4 * math.sin(2 * math.pi * x / 32.0)
        # > 0 where the ridge falls to the right: that face looks away from the light
        slope = math.cos(2 * math.pi * x / 96.0) + math.cos(2 * math.pi * x / 48.0 + 1.0)
        for y in range(int(ridge), h):
            far = (150, 176, 222) if slope < 0 else (132, 156, 206)
            if y < ridge + 3 and slope < -0.6:
                far = (196, 214, 240)
            img.set(x0 + x, y0 + y, far + (255,))


def hills(img, x0, y0, w, h):
    """Green hills with trees over a flat meadow, repeating across every w pixels: each hill's rim
    is light where it faces the top-left and dark where it faces away."""

    def ridge(x, parts):
        return sum(amp * math.sin(2 * math.pi * x * k / w + phase) for amp, k, phase in parts)

    back = ((86, 172, 112), (62, 146, 98), (44, 116, 84))
    front = ((132, 212, 100), (94, 182, 80), (64, 148, 66))
    layers = ((back, 14, ((7, 2, 0.5), (4, 5, 0.0))), (front, 30, ((6, 3, 2.0), (3, 4, 1.0))))
    for colors, base, parts in layers:
        for x in range(w):
            top = base + ridge(x, parts)
            rise = ridge(x - 1, parts) - ridge(x + 1, parts)  # > 0: the ground climbs to the right
            for y in range(int(top), h):
                depth = y - top
                c = colors[1]
                if depth < 3 and rise > 0.15:
                    c = colors[0]
                elif depth < 3 and rise < -0.15:
                    c = colors[2]
                img.set(x0 + x, y0 + y, c + (255,))
    for x in range(w):
        for y in range(48, h):
            img.set(x0 + x, y0 + y, MEADOW)
        img.set(x0 + x, y0 + 48, (104, 190, 84, 255))
    for tx in range(8, w, 24):
        ty = int(30 + ridge(tx, ((6, 3, 2.0), (3, 4, 1.0))))
        for y in range(-4, 4):
            for x in range(-3, 4):
                if x * x + y * y * 1.4 <= 11:
                    c = (80, 150, 66) if x + y < -1 else (50, 114, 58)
                    img.set(x0 + (tx + x) % w, y0 + ty - 3 + y, c + (255,))
        img.set(x0 + tx, y0 + ty + 1, (96, 64, 44, 255))
        img.set(x0 + tx, y0 + ty + 2, (96, 64, 44, 255))


MEADOW = (84, 170, 72, 255)


SPARKLES = ["c.......", "........", "...c....", "........", "......c.", ".c......", "........", "....c..."]
WHITE = (255, 255, 255)


def derived(pics):
    """Frames made from others: a hit's white flash, a fade in for a spawn, a vanishing mage and
    the hero's last blink."""
    out = {}
    spark = draw(SPARK)
    for name in list(pics):
        if name.endswith("_struck_0"):
            # the blow's spark on the front, at the chest
            pic = pics[name]
            pic.blit(spark, pic.w // 2 + 2, pic.h - (pic.h * 2) // 3)
        if name.endswith("_struck_0") or name == "hero_die_0":
            out[name[:-1] + "1"] = tinted(pics[name], WHITE, 0.75)
    for kind, stand in (("knight", "knight_walk_0"), ("thrower", "thrower_idle_0")):
        out[kind + "_spawn_0"] = faded(tinted(pics[stand], WHITE, 0.8), 0.35)
        out[kind + "_spawn_1"] = faded(tinted(pics[stand], WHITE, 0.4), 0.7)
        out[kind + "_spawn_2"] = pics[stand]
    sparkle = draw(compose(20, 24, [(SPARKLES, 6, 4), (SPARKLES, 2, 14)]), MAGE)
    for i, (tint, alpha) in enumerate(((0.0, 1.0), (0.5, 0.6), (0.9, 0.25))):
        frame = faded(tinted(pics["mage_idle_0"], (180, 240, 255), tint), alpha)
        if i:
            frame.blit(sparkle, 0, 0)
        out["mage_teleport_out_%d" % i] = frame
        out["mage_teleport_in_%d" % (2 - i)] = frame
    out["hero_death_1"] = faded(pics["hero_death_0"], 0.6)
    out["hero_death_2"] = faded(pics["hero_death_0"], 0.25)
    return out


def all_frames():
    """Every frame of the side-scroller's characters and things, by name."""
    frames = {}
    frames.update({k: (v, None) for k, v in hero_frames().items()})
    frames.update(slime_frames())
    frames.update({k: (v, KNIGHT) for k, v in knight_frames().items()})
    frames.update({k: (v, ARCHER) for k, v in archer_frames().items()})
    frames.update({k: (v, MAGE) for k, v in mage_frames().items()})
    frames.update({k: (v, BAT) for k, v in bat_frames().items()})
    frames.update({k: (v, FRIEND) for k, v in friend_frames().items()})
    frames.update({k: (v, SELLER) for k, v in seller_frames().items()})
    frames.update({k: (v, ITEMS) for k, v in item_frames().items()})
    frames["crate_0"] = (CRATE_ROWS, CRATE)
    frames.update(thing_frames())
    frames.update(hud_frames())
    frames.update(stone_frames())
    pics = {name: draw(rows, over) for name, (rows, over) in frames.items()}
    pics.update(derived(pics))
    return pics


# ---- the title's logo, the game-over cursor and the cutscenes' pictures ----

def scaled(rows, k):
    return ["".join(ch * k for ch in row) for row in rows for _ in range(k)]


LOGO_PANEL = (40, 60, 150, 255)
TITLE = {"Z": ((255, 240, 140, 255), (250, 206, 60, 255), (196, 130, 30, 255)),
         "P": ((76, 100, 196, 255), (40, 60, 150, 255), (26, 36, 96, 255))}


def logo(i, glyphs):
    """96 x 32: "KD" in gold on the blue panel, the hero's head before them and a glint that runs
    across the letters over the four frames."""
    img = Image(96, 32)
    panel = ["P" * 96] * 32
    img.blit(pixel_sprite(panel, TITLE, outline=None), 0, 0)
    gold = {ch: scaled([row.replace("#", "Z") for row in glyphs[ch]], 3) for ch in "KD"}
    letters = compose(46, 25, [(gold["K"], 1, 2), (gold["D"], 26, 2)])
    img.blit(pixel_sprite(letters, TITLE), 36, 3)
    img.blit(draw(compose(22, 18, [(scaled(HEAD, 2), 1, 1)])), 8, 7)
    glint = draw(SPARK)
    img.blit(glint, 36 + i * 13, 3 + (i % 2) * 14)
    return img


def cursor(i):
    """8 x 8: an arrow pointing right, the second frame a step nearer its option."""
    rows = ["C.....", "CCC...", "CCCCC.", "CCCCCC", "CCCCC.", "CCC...", "C....."]
    mats = {"C": ((255, 150, 120, 255), (240, 80, 60, 255), (170, 40, 40, 255))}
    return pixel_sprite(compose(8, 8, [(rows, i, 0)]), mats)


def picture(i):
    """96 x 64 cutscene pictures: the meadow with the hero and the friend, and the star of a
    cleared stage shining on the night."""
    img = Image(96, 64)
    if i == 0:
        sky(img, 0, -40, 96, 192)
        band = Image(96, 64)
        hills(band, 0, 0, 96, 64)
        img.blit(band, 0, 4)
        for x in range(0, 96, 16):
            tile_ground(img, x, 52)
            tile_grass(img, x, 52)
        pics = {"hero": draw(hero(T_STAND, L_STAND)), "friend": draw(friend_frames()["friend_wave_0"], FRIEND)}
        img.blit(pics["hero"], 28, 53 - 24 + 1)
        img.blit(pics["friend"].flipped(), 52, 53 - 16 + 1)
        return img
    for y in range(64):
        for x in range(96):
            img.set(x, y, lerp((20, 24, 70), (70, 50, 130), y / 63.0))
    for k in range(16):
        a = 2 * math.pi * k / 16
        for r in range(14, 60):
            img.set(48 + int(round(r * math.cos(a))), 32 + int(round(r * math.sin(a) * 0.8)), (90, 80, 170, 255))
    for sx, sy in ((8, 6), (20, 50), (80, 10), (88, 44), (12, 28), (70, 56)):
        img.set(sx, sy, (255, 255, 230, 255))
    star = pixel_sprite(scaled(STAR, 3), ITEMS)
    img.blit(star, 48 - star.w // 2 - 1, 32 - star.h // 2)
    return img
