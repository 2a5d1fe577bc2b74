#!/usr/bin/env python3
"""Builds the minigames' sample data:

- Data/Minigames/Side/side.png and side_atlas.xml (a "TextureAtlas" like the engine atlas):
  side_font_<code> (the 5 x 7 design of wkimage.py, white) for every character the sample texts
  use, logo_0 .. logo_3 (96 x 32, the logo's four frames), cursor_0 and cursor_1 (8 x 8, an
  arrow), picture_0 and picture_1 (96 x 64, the cutscenes' meadow and star) and blank (4 x 4
  white);
  the side-scroller's tiles (tile_*), the frames of every animation of its objects, the HUD's
  pictures (hud_*), the stone meter (stone_*: the hero as a leaning statue) and the parallax
  images sky (192 x 192) and hills (192 x 64), all drawn by wkside_art.py as pixel art, the
  sky and the hills each in a border that repeats its opposite edges;
- Data/Minigames/Side/side.xml: the side-scroller's definition (id 0, its folder, graphics,
  audio folders, the font side_font with one mark per glyph, the menu file, the logical view,
  the water's splash, the object file, the HUD and the stage-clear score table);
- Data/Minigames/Side/objects.xml: one record of every object kind, area 1 (rooms 1, 2 and 3) and
  area 2 (room 4), which has no successor;
- Data/Minigames/Side/Rooms/side_tiles.tsx and side_tiles.png: the tileset of the rooms (ground,
  slope, plank, ladder, rope, water, dirt, one object tile per kind and one per placed
  collectable record, showing its frame, then grass and surf, which the decor layer lays over
  the top row of ground and of water);
- Data/Minigames/Side/Rooms/room1.tmx (48 x 12, "MEADOW"), room2.tmx (24 x 12, "CAVE", portals to
  rooms 1 and 3), room3.tmx (24 x 12, "CAVE", ledges, a portal to room 1) and room4.tmx (16 x 12,
  "TOWER", a clear collectable);
- Data/Minigames/Side/menus.xml: the title, pause, game-over and ending screens;
- Data/Minigames/Side/Sounds/*.wav: every sound the screens and the side-scroller name (short
  tones), and
  Data/Minigames/Side/Music/README.txt (no song);
- Data/Minigames/Tennis/tennis.xml: the tennis court's file (nothing in it yet).

The outputs are committed; change this script and run it again instead of editing them.
Standard library only. Run from anywhere:
    python3 scripts/make_minigame_data.py
"""

import os

from make_world_data import tone
import wkside_art as art
from wkimage import GLYPHS, Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data", "Minigames")
SIDE = os.path.join(ROOT, "Side")
SIZE = 512
HEIGHT = 512
# A background layer draws the tile nearest the view's centre and the eight around it, which
# covers a view up to twice a tile: the sky (fixed on the screen) and the hills are at least half
# the 320 x 180 view wide; the sky is taller than the view, so its gradient shows once without a
# seam; the hills' tile is 192 tall with the 64 px picture centred in it, so one band of hills
# shows, not a stack. Both repeat across their 192 pixels without a seam.
SKY_W, SKY_H = 192, 192
HILLS_W, HILLS_TILE_H = 192, 192

WHITE = (255, 255, 255, 255)

TITLE_TEXTS = ["KID DASH", "PRESS START"]
PAUSE_TEXT = "PAUSE"
GAME_OVER_TEXTS = ["GAME OVER", "CONTINUE", "END"]
ENDING_TEXTS = ["THE END", "THANKS FOR PLAYING"]
SOUNDS = (("start", 523), ("pause", 392), ("resume", 440), ("cursor", 880), ("continue", 660), ("end", 262),
          ("splash", 300), ("tick", 1000), ("coin", 1200), ("jump", 600), ("land", 200), ("hurt", 180),
          ("slash", 700), ("throw", 500), ("stone", 150), ("wake", 350), ("teleport", 900), ("summon", 250),
          ("break", 220), ("rescue", 780), ("enter", 620))
HUD_TEXTS = ["SCORE", "TIME", "STAGE", "LIFE", "X", "0123456789"]
ROOM_NAMES = ["MEADOW", "CAVE", "CAVE", "TOWER"]
AREA_TEXTS = ["THE FIELDS", "CLEARED", "THE TOWER", "ALL CLEAR"]

TILE = 16
# tileset tiles: (name, properties); the first seven are drawn tiles, the rest object tiles
# (grass and surf, laid in the decor layer over the top row of ground and water, came last)
TILES = [("ground", [("sprite", "tile_ground"), ("collision", "102")]),
         ("slope", [("sprite", "tile_slope"), ("collision", "162")]),
         ("plank", [("sprite", "tile_plank"), ("collision", "302")]),
         ("ladder", [("sprite", "tile_ladder"), ("collision", "500")]),
         ("rope", [("sprite", "tile_rope"), ("collision", "435")]),
         ("water", [("sprite", "tile_water"), ("special", "water")]),
         ("dirt", [("sprite", "tile_dirt")]),
         ("hero", [("type", "hero"), ("sub", "0")]),
         ("walker", [("type", "walker"), ("sub", "1")]),
         ("knight", [("type", "knight"), ("sub", "2")]),
         ("thrower", [("type", "thrower"), ("sub", "3")]),
         ("mage", [("type", "mage"), ("sub", "4")]),
         ("flier", [("type", "flier"), ("sub", "5")]),
         ("collectable", [("type", "collectable"), ("sub", "1")]),
         ("clear", [("type", "collectable"), ("sub", "7")]),
         ("breakable", [("type", "breakable"), ("sub", "1")]),
         ("rescuee", [("type", "rescuee"), ("sub", "1")]),
         ("merchant", [("type", "merchant"), ("sub", "1")]),
         ("moving_platform", [("type", "moving_platform"), ("sub", "1")]),
         ("ammo", [("type", "collectable"), ("sub", "3")]),
         ("score", [("type", "collectable"), ("sub", "5")]),
         ("time", [("type", "collectable"), ("sub", "6")]),
         ("grass", [("sprite", "tile_grass")]),
         ("surf", [("sprite", "tile_surf")])]
DRAWN_TILES = ("ground", "slope", "plank", "ladder", "rope", "water", "dirt", "grass", "surf")
# the frame an object tile of the tileset shows in a map editor
TILE_FRAMES = {"hero": "hero_idle_0", "walker": "walker_walk_0", "knight": "knight_walk_0",
               "thrower": "thrower_idle_0", "mage": "mage_idle_0", "flier": "flier_fly_0",
               "collectable": "collectable_hp_0", "clear": "collectable_clear_0", "breakable": "crate_0",
               "rescuee": "friend_idle_0", "merchant": "seller_idle_0", "moving_platform": "lift_0",
               "ammo": "collectable_ammo_0", "score": "collectable_score_0", "time": "collectable_time_0"}

def seq(*runs):
    """Frame names from (name, count) runs: a frame named count times shows count times as long."""
    return [name for name, count in runs for _ in range(count)]


def cycle(prefix, n):
    return ["%s_%d" % (prefix, i) for i in range(n)]


# the frames of every animation the object records name, and the frames each of them shows. An
# animation whose end moves its object on (ONCE) keeps the six frames its single frame had, and
# the attacks and throws show their blow in the frames the blow hurts or leaves the hand
ANIMATIONS = {
    "hero_idle": (cycle("hero_idle", 2), 24),
    "hero_walk": (cycle("hero_walk", 4), 5),
    "hero_crouch": (["hero_crouch_0"], 6),
    "hero_jump": (["hero_jump_0"], 6),
    "hero_fall": (["hero_fall_0"], 6),
    "hero_land": (["hero_land_0"], 6),
    "hero_struck": (cycle("hero_struck", 2), 3),
    "hero_die": (cycle("hero_die", 2), 3),
    "hero_death": (cycle("hero_death", 3), 2),
    # a stab of 20 frames hurting from its 4th to its 10th: wind-up, thrust, recovery
    "hero_attack": (seq(("hero_attack_0", 2), ("hero_attack_1", 3), ("hero_attack_2", 5)), 2),
    # the crouched slash hurts from its 3rd to its 9th frame
    "hero_crouch_attack": (seq(("hero_crouch_attack_0", 1), ("hero_crouch_attack_1", 4),
                               ("hero_crouch_attack_2", 5)), 2),
    # throws of 18 frames letting go in their 6th
    "hero_throw": (seq(("hero_throw_0", 1), ("hero_throw_1", 2)), 6),
    "hero_knife": (cycle("hero_knife", 2), 3),
    "walker_idle": (cycle("walker_idle", 2), 20),
    "walker_wake": (cycle("walker_wake", 3), 2),
    "walker_walk": (cycle("walker_walk", 4), 8),
    "walker_death": (["walker_death_0", "poof_0", "poof_1"], 2),
    "walker_struck": (cycle("walker_struck", 2), 2),
    "walker_spawn": (cycle("walker_spawn", 3), 2),
    "knight_walk": (cycle("knight_walk", 4), 8),
    "knight_death": (["knight_death_0", "poof_0", "poof_1"], 2),
    "knight_struck": (cycle("knight_struck", 2), 2),
    "knight_spawn": (cycle("knight_spawn", 3), 2),
    # the knight's stab ends in its 10th frame and hurts from its 4th
    "knight_attack": (seq(("knight_attack_0", 2), ("knight_attack_1", 4)), 2),
    "thrower_idle": (cycle("thrower_idle", 2), 20),
    "thrower_wake": (cycle("thrower_wake", 3), 2),
    "thrower_walk": (cycle("thrower_walk", 4), 8),
    "thrower_death": (["thrower_death_0", "poof_0", "poof_1"], 2),
    "thrower_struck": (cycle("thrower_struck", 2), 2),
    "thrower_spawn": (cycle("thrower_spawn", 3), 2),
    "thrower_throw": (cycle("thrower_throw", 3), 6),
    "thrower_arrow": (["thrower_arrow_0"], 6),
    "thrower_ring": (cycle("thrower_ring", 2), 3),
    "mage_idle": (cycle("mage_idle", 2), 16),
    "mage_teleport_in": (cycle("mage_teleport_in", 3), 2),
    "mage_teleport_out": (cycle("mage_teleport_out", 3), 2),
    "mage_death": (["mage_death_0", "poof_0", "poof_1"], 2),
    "mage_struck": (cycle("mage_struck", 2), 2),
    "mage_throw": (seq(("mage_throw_0", 1), ("mage_throw_1", 2)), 6),
    "mage_spark": (cycle("mage_spark", 2), 4),
    "mage_summon": (cycle("mage_summon", 2) * 4, 5),
    "flier_fly": (cycle("flier_fly", 4), 5),
    "flier_death": (["flier_death_0", "poof_0", "poof_1"], 2),
    "flier_struck": (cycle("flier_struck", 2), 2),
    "burst": (cycle("burst", 3), 2),
    "drop": (["drop_0"], 6),
    "crate": (["crate_0"], 6),
    "friend_idle": (cycle("friend_idle", 2), 20),
    "friend_rescue": (cycle("friend_rescue", 2), 5),
    "friend_wave": (cycle("friend_wave", 2), 8),
    "seller_idle": (cycle("seller_idle", 2), 24),
    "seller_done": (cycle("seller_done", 2), 10),
    "lift": (["lift_0"], 6),
    "lift_glow": (cycle("lift_glow", 2), 15),
}
for _kind in ("hp", "item", "ammo", "gear", "score", "time", "clear"):
    ANIMATIONS["collectable_" + _kind] = (cycle("collectable_" + _kind, 2), 20)


def gid(name):
    return 1 + [t[0] for t in TILES].index(name)


def anim(tag, key, indent, once=False):
    frames, show_time = ANIMATIONS[key]
    return '%s<%s show_time="%d" loop="%s">%s</%s>' % (
        indent, tag, show_time, "false" if once else "true",
        "".join('<frame name="%s"/>' % f for f in frames), tag)

HEAD = '<?xml version="1.0" encoding="utf-8"?>\n<!-- Made by scripts/make_minigame_data.py; do not edit by hand. -->\n'


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def glyph_codes():
    chars = set("".join(TITLE_TEXTS + [PAUSE_TEXT] + GAME_OVER_TEXTS + ENDING_TEXTS + HUD_TEXTS + ROOM_NAMES + AREA_TEXTS))
    return sorted(ord(c) for c in chars)


class Packer:
    def __init__(self, img):
        self.img, self.x, self.y, self.row_h = img, 0, 0, 0
        self.entries = []

    def place(self, name, w, h, paint):
        if self.x + w > SIZE:
            self.x, self.y, self.row_h = 0, self.y + self.row_h + 1, 0
        if self.y + h > HEIGHT:
            raise SystemExit("atlas full at " + name)
        paint(self.x, self.y)
        self.entries.append((name, self.x, self.y, w, h))
        self.x += w + 1
        self.row_h = max(self.row_h, h)

    def place_tile(self, name, w, h, paint):
        """A picture that the game repeats side by side: placed with a one-pixel border that
        repeats its opposite edges, so a sample that lands a hair outside it, where two copies
        meet at a pixel's centre, still takes the picture's own colour and no seam shows."""
        self.place(name + " border", w + 2, h + 2, lambda x, y: None)
        _, x, y, _, _ = self.entries.pop()
        paint(x + 1, y + 1)
        px = self.img.px
        width = self.img.w
        for r in range(h):
            row = (y + 1 + r) * width
            px[row + x] = px[row + x + w]
            px[row + x + w + 1] = px[row + x + 1]
        top, bottom = y * width, (y + h + 1) * width
        px[top + x:top + x + w + 2] = px[(y + h) * width + x:(y + h) * width + x + w + 2]
        px[bottom + x:bottom + x + w + 2] = px[(y + 1) * width + x:(y + 1) * width + x + w + 2]
        self.entries.append((name, x + 1, y + 1, w, h))


def draw_rows(img, x, y, rows, color, size=1):
    for r, line in enumerate(rows):
        for c, ch in enumerate(line):
            if ch == "#":
                img.fill(x + c * size, y + r * size, size, size, color)


def make_atlas():
    img = Image(SIZE, HEIGHT)
    pack = Packer(img)
    for code in glyph_codes():
        rows = GLYPHS[chr(code)]
        pack.place("side_font_%d" % code, 5, 7, lambda x, y, rows=rows: draw_rows(img, x, y, rows, WHITE))
    for i in range(4):
        pack.place("logo_%d" % i, 96, 32, lambda x, y, i=i: img.blit(art.logo(i, GLYPHS), x, y))
    for i in range(2):
        pack.place("cursor_%d" % i, 8, 8, lambda x, y, i=i: img.blit(art.cursor(i), x, y))
    for i in range(2):
        pack.place("picture_%d" % i, 96, 64, lambda x, y, i=i: img.blit(art.picture(i), x, y))
    pack.place("blank", 4, 4, lambda x, y: img.fill(x, y, 4, 4, WHITE))
    pack.place_tile("sky", SKY_W, SKY_H, lambda x, y: art.sky(img, x, y, SKY_W, SKY_H))
    pack.place_tile("hills", HILLS_W, 64, lambda x, y: art.hills(img, x, y, HILLS_W, 64))
    for name in DRAWN_TILES:
        pack.place("tile_" + name, TILE, TILE, lambda x, y, name=name: art.TILE_PAINTERS[name](img, x, y))
    pictures = art.all_frames()
    named = set(f for frames, _ in ANIMATIONS.values() for f in frames)
    named |= {"hud_heart", "hud_collectable", "hud_weapon", "hud_lives", "stone_left", "stone_middle",
              "stone_right"}
    if named != set(pictures):
        raise SystemExit("frames drawn but not named, or named but not drawn: %s" %
                         sorted(named.symmetric_difference(pictures)))
    # tallest first, so the rows of the atlas waste little
    for name in sorted(pictures, key=lambda n: (-pictures[n].h, n)):
        pic = pictures[name]
        pack.place(name, pic.w, pic.h, lambda x, y, pic=pic: img.blit(pic, x, y))

    with open(os.path.join(SIDE, "side.png"), "wb") as f:
        f.write(img.png())
    lines = ['<TextureAtlas imagePath="Minigames/Side/side.png" width="%d" height="%d">' % (SIZE, HEIGHT)]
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
              '\t<logic_view x="320" y="180"/>',
              "\t<water>",
              "\t\t<particle>",
              '\t\t\t<body w="4" h="4" mass="1"/>',
              '\t\t\t<sprite_offset x="0" y="0"/>',
              '\t\t\t<stats collides_walls="true" absorb_water="true" bounce_threshold="0.5"/>',
              # air friction multiplies the sideways speed every frame in the air: near 1, so
              # the drops fly apart rather than straight up
              '\t\t\t<friction ground="0.5" air="0.98" bounce="0.3" gravity="0.2"/>',
              '\t\t\t<times max="60" fade="20"/>',
              anim("animation", "drop", "\t\t\t"),
              "\t\t</particle>",
              '\t\t<splash_sound name="splash"/>',
              "\t</water>",
              "\t<datas>",
              '\t\t<data name="objects.xml"/>',
              "\t</datas>"]
    lines += hud_lines()
    lines += ["\t<score_count>",
              '\t\t<stats category_delay="30"/>',
              '\t\t<time score="10" frequency="5" sound="tick"/>',
              '\t\t<weapon score="50" frequency="10" sound="coin"/>',
              '\t\t<heart score="100" frequency="15" sound="coin"/>',
              "\t</score_count>",
              "</sidescroller>"]
    write(os.path.join(SIDE, "side.xml"), HEAD + "\n".join(lines) + "\n")


def placed_text(tag, value, place, x, y, w=40, h=8, color=(255, 255, 255)):
    return ['\t\t<%s value="%s" align="0">' % (tag, value),
            '\t\t\t<position x="%d" y="%d" w="%d" h="%d" place="%d"/>' % (x, y, w, h, place),
            '\t\t\t<color r="%d" g="%d" b="%d" a="255"/>' % color,
            "\t\t</%s>" % tag]


def counter(tag, sprite, place, x, y):
    lines = ["\t\t<%s>" % tag,
             '\t\t\t<picture sprite="%s" place="%d">' % (sprite, place),
             '\t\t\t\t<offset x="%d" y="%d"/>' % (x, y),
             "\t\t\t</picture>"]
    lines += layout_text("cross_text", "X", place, (x + 10, y), (8, 8), (255, 255, 255), indent="\t\t\t")
    lines += layout_text("number_text", "0", place, (x + 28, y), (24, 8), (255, 255, 255), indent="\t\t\t")
    return lines + ["\t\t</%s>" % tag]


def hud_lines():
    lines = ["\t<hud>",
             '\t\t<background sprite="blank" place="0">',
             '\t\t\t<size x="320" y="22"/>',
             '\t\t\t<color r="10" g="10" b="30" a="255"/>',
             "\t\t</background>"]
    lines += placed_text("score_text", "SCORE", 0, 4, 3)
    lines += placed_text("score_value_text", "0", 0, 40, 3, 48)
    lines += placed_text("time_text", "TIME", 1, -24, 3)
    lines += placed_text("time_value_text", "0", 1, 4, 3)
    lines += placed_text("stage_text", "STAGE", 2, -110, 3)
    lines += placed_text("stage_value_text", "", 2, -74, 3, 70)
    lines += placed_text("heart_text", "LIFE", 0, 4, 12)
    lines += ['\t\t<heart_picture sprite="hud_heart">',
              '\t\t\t<position x="30" y="12" o_x="2" place="0"/>',
              "\t\t</heart_picture>",
              '\t\t<collectable_picture sprite="hud_collectable">',
              '\t\t\t<position x="4" y="-12" o_x="4" place="6"/>',
              "\t\t</collectable_picture>"]
    lines += counter("weapon", "hud_weapon", 8, -60, -12)
    lines += counter("lives", "hud_lives", 2, -60, 12)
    return lines + ["\t</hud>"]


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
              '\t\t\t<offset x="-40" y="0"/>',  # on the option's line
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


# ---- the side-scroller's object records ----

def projectile(prefix, boomerang=False, indent="\t\t"):
    i = indent
    lines = ['%s<projectile mass="0.5">' % i,
             '%s\t<stats damage="1" collide_walls="true" destructible="true" stone_touch="false"/>' % i,
             '%s\t<body w="6" h="4"/>' % i,
             '%s\t<hit_bounds w="6" h="4"/>' % i,
             '%s\t<direction x="1" y="0"/>' % i,
             '%s\t<forces speed="3" gravity="0.1" friction="1"/>' % i,
             anim("animation", prefix, i + "\t"),
             '%s\t<sprite_offset x="0" y="0"/>' % i]
    if boomerang:
        lines.append('%s\t<boomerang fly_time="30" offset="2"/>' % i)
    lines += ['%s\t<destroy_sprite_offset x="0" y="-2"/>' % i,
              # the burst's end takes the projectile out of play
              anim("destroy_animation", "burst", i + "\t", once=True),
              "%s</projectile>" % i]
    return lines


def throw(prefix):
    return ["\t\t<throw>",
            '\t\t\t<position x="8" y="-14"/>',
            '\t\t\t<sound name="throw"/>',
            '\t\t\t<times total="18" throw="6"/>',
            anim("animation", prefix + "_throw", "\t\t\t"),
            "\t\t</throw>"]


def melee(tag, kind, indent):
    i = indent
    if kind == "slash":
        return ['%s<%s type="slash">' % (i, tag),
                '%s\t<stats damage="1"/>' % i,
                '%s\t<times begin="3" end="9"/>' % i,
                '%s\t<slash direction="1" radius="6"/>' % i,
                '%s\t<slash_begin x="8" y="-8" d="0" s="1"/>' % i,
                '%s\t<slash_end x="14" y="-8" d="1" s="1"/>' % i,
                "%s</%s>" % (i, tag)]
    return ['%s<%s type="stab">' % (i, tag),
            '%s\t<stats damage="1"/>' % i,
            '%s\t<times begin="4" end="10"/>' % i,
            '%s\t<stab_begin x="6" y="-16" w="10" h="6"/>' % i,
            '%s\t<stab_end x="12" y="-16" w="12" h="6"/>' % i,
            "%s</%s>" % (i, tag)]


def hero():
    lines = ['\t<hero id="0" name="KID">',
             '\t\t<body><stats w="12" h="24" mass="1"/><collision type="5" flags="9"/></body>',
             "\t\t<controller>",
             '\t\t\t<stats crouch_height="16" stand_height="24" jump_power="-5" walk_speed="2" acceleration="0.25"/>',
             '\t\t\t<forces ground_friction="0.3" air_friction="0.05" gravity="0.25" land_threshold="4" land_time="6"'
             ' struck_jump_power="-3" struck_move_speed="2"/>',
             '\t\t\t<abilities has_double_jump="false" has_dash="false" has_crouch="true" has_slide="false"'
             ' has_grab="true" has_ceil="false"/>',
             "\t\t</controller>",
             "\t\t<attack>",
             '\t\t\t<stats total_time="20" modify_time="10"/>',
             '\t\t\t<sound name="slash"/>',
             "\t\t\t<main>", anim("animation", "hero_attack", "\t\t\t\t")]
    lines += melee("melee", "stab", "\t\t\t\t")
    lines += ["\t\t\t</main>", "\t\t\t<crouch>", anim("animation", "hero_crouch_attack", "\t\t\t\t")]
    lines += melee("melee", "slash", "\t\t\t\t")
    lines += ["\t\t\t</crouch>", "\t\t</attack>"]
    lines += throw("hero")
    lines += projectile("hero_knife")
    lines += ["\t\t<stoned>",
              '\t\t\t<sprites left="stone_left" middle="stone_middle" right="stone_right"/>',
              '\t\t\t<stats move_time="8" range="12"/>',
              '\t\t\t<sound name="stone" delay="10"/>',
              "\t\t</stoned>",
              '\t\t<combat hp="4"/>',
              "\t\t<graphics>",
              '\t\t\t<sprite_offset x="0" y="0"/>']
    for a in ("idle", "walk", "crouch", "jump", "fall", "land", "struck", "die", "death"):
        # the death runs once: its end takes the hero out of play
        lines.append(anim(a + "_animation", "hero_" + a, "\t\t\t", once=a == "death"))
    lines += ["\t\t</graphics>",
              '\t\t<sounds><jump name="jump"/><land name="land"/><struck name="hurt"/><die name="hurt"/></sounds>',
              "\t</hero>"]
    return lines


# enemy animations whose end moves the enemy on: they run once
ONCE = ("wake", "death", "spawn", "teleport_in", "teleport_out")


def enemy_anim(kind, prefix):
    return anim(kind + "_animation", "%s_%s" % (prefix, kind), "\t\t", once=kind in ONCE)


def enemy_head(tag, ident, name, extra_stats="", loot='<item id="1" odds="0.25"/><item id="3" odds="0.25"/>'):
    return ['\t<%s id="%d" name="%s">' % (tag, ident, name),
            '\t\t<stats damage="1" hp="2" spawn_range="12" gravity="0.25" struck_time="10" score="100"'
            ' stone_touch="false"%s/>' % extra_stats,
            '\t\t<loot>%s</loot>' % loot,
            '\t\t<sprite_offset x="0" y="0"/>',
            '\t\t<body w="12" h="14" mass="1"/>',
            '\t\t<hit_bounds w="12" h="14" o_x="0" o_y="0"/>']


def walker_body(tag, prefix, with_idle):
    lines = ['\t\t<sounds><die name="hurt"/><struck name="hurt"/><wake name="wake"/></sounds>']
    names = (["idle", "wake"] if with_idle else []) + ["walk", "death", "struck", "spawn"]
    for a in names:
        lines.append(enemy_anim(a, prefix))
    return lines


def enemies():
    walk = ' walk_speed="0.5" wake_range="6"'
    # the walker drops the score gem half of the time
    lines = enemy_head("walker", 1, "SLIME", walk, '<item id="5" odds="0.5"/>') + walker_body("walker", "walker", True)
    lines += ["\t</walker>"]
    lines += enemy_head("knight", 2, "KNIGHT", walk) + walker_body("knight", "knight", False)
    lines += ["\t\t<attack>", anim("attack_animation", "knight_attack", "\t\t\t")]
    lines += melee("melee", "stab", "\t\t\t")
    lines += ['\t\t\t<sound name="slash"/>', "\t\t</attack>", '\t\t<follow range="8"/>', "\t</knight>"]
    lines += enemy_head("thrower", 3, "ARCHER", walk) + walker_body("thrower", "thrower", True) + throw("thrower")
    lines += projectile("thrower_arrow") + projectile("thrower_ring", True)
    lines += ['\t\t<throw_stats throw_range="10" target_range="6" move_range="2" visibility="true" cooldown="90"'
              ' throw_count="2" throw_delay="12"/>', "\t</thrower>"]
    lines += enemy_head("mage", 4, "MAGE", ' walk_speed="0.5" teleport_range="8" teleport_target_range="4"')
    lines += ['\t\t<sounds><die name="hurt"/><struck name="hurt"/><teleport in_name="teleport" out_name="teleport"/></sounds>']
    for a in ("idle", "teleport_in", "teleport_out", "death", "struck"):
        lines.append(enemy_anim(a, "mage"))
    lines += throw("mage") + projectile("mage_spark")
    lines += ["\t\t<summon>", anim("animation", "mage_summon", "\t\t\t"),
              '\t\t\t<times total="40" spawn="20" max_summons="2" range="4"/>',
              '\t\t\t<sound name="summon"/>',
              '\t\t\t<enemies><enemy id="1"/></enemies>',
              "\t\t</summon>",
              '\t\t<throw_stats throw_range="10" visibility="true" cooldown="120"/>',
              "\t</mage>"]
    lines += enemy_head("flier", 5, "BAT", ' fly_speed="1"')
    lines += ['\t\t<sounds><die name="hurt"/><struck name="hurt"/></sounds>']
    for a in ("fly", "death", "struck"):
        lines.append(enemy_anim(a, "flier"))
    lines += ['\t\t<fly radius="1.5" cycle_time="60"/>', "\t</flier>"]
    return lines


COLLECTABLES = [(1, "HEART", "hp", "1"), (2, "KEY", "item", "1"), (3, "KNIVES", "ammo", "3"), (4, "BOOTS", "gear", "1"),
                (5, "GEM", "score", "500"), (6, "CLOCK", "time", "30"), (7, "STAR", "clear", "1")]


def passive_objects():
    lines = []
    for ident, name, kind, amount in COLLECTABLES:
        lines += ['\t<collectable id="%d" name="%s">' % (ident, name),
                  anim("animation", "collectable_" + kind, "\t\t"),
                  '\t\t<bounds x="2" y="2" w="8" h="8"/>',
                  '\t\t<stats gravity="0.2" mass="0.5"/>',
                  '\t\t<data type="%s" sub="0" amount="%s"/>' % (kind, amount),
                  '\t\t<sounds collect="coin"/>',
                  "\t</collectable>"]
    lines += ['\t<breakable id="1" name="CRATE">', anim("animation", "crate", "\t\t"),
              '\t\t<bounds x="0" y="0" w="16" h="16"/>', '\t\t<stats hp="2" solid="true"/>',
              '\t\t<sounds struck="hurt" destroy="break"/>', "\t</breakable>",
              '\t<rescuee id="1" name="FRIEND">']
    for a in ("idle", "rescue", "wave"):
        lines.append(anim(a + "_animation", "friend_" + a, "\t\t"))
    lines += ['\t\t<bounds x="2" y="0" w="12" h="16"/>', '\t\t<stats gravity="0.25" mass="1" view="64"/>',
              '\t\t<times rescue="40" fade="30" wave_cooldown="120" wave="40"/>', '\t\t<sounds rescue="rescue"/>',
              "\t</rescuee>",
              '\t<merchant id="1" name="SELLER">', anim("idle_animation", "seller_idle", "\t\t"),
              anim("done_animation", "seller_done", "\t\t"),
              '\t\t<bounds x="2" y="0" w="12" h="16"/>', '\t\t<stats gravity="0.25" mass="1"/>',
              '\t\t<times fade="30" done="60"/>', '\t\t<sounds enter="enter" done="coin"/>', "\t</merchant>",
              '\t<moving_platform id="1" name="LIFT">', '\t\t<bounds x="0" y="0" w="32" h="8"/>',
              '\t\t<stats speed="1"/>', "\t\t<animations>",
              anim("animation", "lift", "\t\t\t"), anim("animation", "lift_glow", "\t\t\t"),
              "\t\t</animations>", '\t\t<edges top="true"/>', "\t</moving_platform>"]
    return lines


def cutscene(tag, text, picture):
    lines = ["\t\t<%s>" % tag,
             '\t\t\t<bg_color r="0" g="0" b="0" a="255" sprite="blank"/>',
             '\t\t\t<music name=""/>',
             "\t\t\t<cutscenes>",
             "\t\t\t\t<cutscene>",
             '\t\t\t\t\t<picture sprite="%s" place="4">' % picture,
             '\t\t\t\t\t\t<offset x="0" y="-20"/>',
             "\t\t\t\t\t</picture>"]
    lines += layout_text("text", text, 7, (0, 8), (200, 12), (255, 255, 255), extra=' attach_picture="true"',
                         indent="\t\t\t\t\t")
    return lines + ['\t\t\t\t\t<times fade_in="30" show="90" fade_out="30"/>', "\t\t\t\t</cutscene>",
                    "\t\t\t</cutscenes>", "\t\t</%s>" % tag]


def make_objects():
    lines = ["<objects>"] + hero() + enemies() + passive_objects()
    lines += ['\t<area id="1" name="%s">' % AREA_TEXTS[0]] + cutscene("begin", AREA_TEXTS[0], "picture_0")
    lines += ['\t\t<stats time="120" next_area="2"/>'] + cutscene("end", AREA_TEXTS[1], "picture_1")
    lines += ["\t\t<rooms>", '\t\t\t<room id="1" file="Rooms/room1.tmx"/>', '\t\t\t<room id="2" file="Rooms/room2.tmx"/>',
              '\t\t\t<room id="3" file="Rooms/room3.tmx"/>', "\t\t</rooms>", "\t</area>"]
    # the last area: no successor, so the ending follows its end
    lines += ['\t<area id="2" name="%s">' % AREA_TEXTS[2]] + cutscene("begin", AREA_TEXTS[2], "picture_0")
    lines += ['\t\t<stats time="60"/>'] + cutscene("end", AREA_TEXTS[3], "picture_1")
    lines += ["\t\t<rooms>", '\t\t\t<room id="4" file="Rooms/room4.tmx"/>', "\t\t</rooms>", "\t</area>", "</objects>"]
    write(os.path.join(SIDE, "objects.xml"), HEAD + "\n".join(lines) + "\n")


# ---- rooms ----

def make_tileset():
    columns = 8
    rows = (len(TILES) + columns - 1) // columns
    img = Image(columns * TILE, rows * TILE)
    lines = ['<tileset version="1.10" name="side_tiles" tilewidth="%d" tileheight="%d" tilecount="%d" columns="%d">'
             % (TILE, TILE, len(TILES), columns),
             '\t<image source="side_tiles.png" width="%d" height="%d"/>' % (columns * TILE, rows * TILE)]
    pictures = art.all_frames()
    for i, (name, props) in enumerate(TILES):
        x, y = (i % columns) * TILE, (i // columns) * TILE
        if name in art.TILE_PAINTERS:
            art.TILE_PAINTERS[name](img, x, y)
        else:
            # the object's frame cut to the tile around its bottom-centre
            pic = pictures[TILE_FRAMES[name]]
            tile = Image(TILE, TILE)
            tile.blit(pic, (TILE - pic.w) // 2, TILE - pic.h)
            img.blit(tile, x, y)
        lines.append('\t<tile id="%d">' % i)
        lines.append("\t\t<properties>")
        lines += ['\t\t\t<property name="%s" value="%s"/>' % p for p in props]
        lines += ["\t\t</properties>", "\t</tile>"]
    lines.append("</tileset>")
    rooms = os.path.join(SIDE, "Rooms")
    write(os.path.join(rooms, "side_tiles.tsx"), '<?xml version="1.0" encoding="UTF-8"?>\n' + "\n".join(lines) + "\n")
    os.makedirs(rooms, exist_ok=True)
    with open(os.path.join(rooms, "side_tiles.png"), "wb") as f:
        f.write(img.png())
    sky = Image(SKY_W, SKY_H)
    art.sky(sky, 0, 0, SKY_W, SKY_H)
    hills = Image(HILLS_W, HILLS_TILE_H)
    art.hills(hills, 0, (HILLS_TILE_H - 64) // 2, HILLS_W, 64)
    for name, pic in (("sky", sky), ("hills", hills)):
        with open(os.path.join(rooms, name + ".png"), "wb") as f:
            f.write(pic.png())


def dress(ground, decor):
    """Grass over every ground tile with open air above it, and the surface over every water tile
    with none above it (the top row of the room counts as covered)."""
    for (x, y), g in ground.items():
        above = ground.get((x, y - 1), 0)
        if y > 0 and g == gid("ground") and above not in (gid("ground"), gid("slope"), gid("water")):
            decor.setdefault((x, y), gid("grass"))
        if g == gid("water") and above != gid("water"):
            decor.setdefault((x, y), gid("surf"))
    return decor


def tile_layer(name, w, h, cells):
    lines = ['\t<layer name="%s" width="%d" height="%d">' % (name, w, h), "\t\t<data>"]
    for y in range(h):
        lines.append("\t\t\t" + "".join('<tile gid="%d"/>' % cells.get((x, y), 0) for x in range(w)))
    return lines + ["\t\t</data>", "\t</layer>"]


def tile_object(ident, kind, x, y, props=()):
    head = '\t\t<object id="%d" gid="%d" x="%d" y="%d" width="16" height="16"' % (ident, gid(kind), x, y)
    if not props:
        return [head + "/>"]
    return [head + ">", "\t\t\t<properties>"] + ['\t\t\t\t<property name="%s" value="%s"/>' % p for p in props] + \
        ["\t\t\t</properties>", "\t\t</object>"]


def shape_object(ident, x, y, w, h, props, inner=""):
    return ['\t\t<object id="%d" x="%d" y="%d" width="%d" height="%d">' % (ident, x, y, w, h), "\t\t\t<properties>"] + \
        ['\t\t\t\t<property name="%s" value="%s"/>' % p for p in props] + ["\t\t\t</properties>"] + \
        (["\t\t\t" + inner] if inner else []) + ["\t\t</object>"]


def room(path, ident, name, w, h, ground, decor, objects):
    lines = ['<map version="1.10" orientation="orthogonal" renderorder="right-down" width="%d" height="%d"'
             ' tilewidth="%d" tileheight="%d" infinite="0">' % (w, h, TILE, TILE),
             "\t<properties>",
             '\t\t<property name="id" type="int" value="%d"/>' % ident,
             '\t\t<property name="name" value="%s"/>' % name,
             "\t</properties>",
             '\t<tileset firstgid="1" source="side_tiles.tsx"/>',
             '\t<imagelayer name="sky" offsetx="0" offsety="0">',
             '\t\t<image source="sky.png" width="%d" height="%d"/>' % (SKY_W, SKY_H),
             '\t\t<properties><property name="sprite" value="sky"/><property name="speed_x" value="1"/>'
             '<property name="speed_y" value="1"/></properties>',
             "\t</imagelayer>",
             '\t<imagelayer name="hills" offsetx="0" offsety="64">',
             '\t\t<image source="hills.png" width="%d" height="%d"/>' % (HILLS_W, HILLS_TILE_H),
             '\t\t<properties><property name="sprite" value="hills"/><property name="speed_x" value="0.5"/>'
             '<property name="speed_y" value="0.5"/></properties>',
             "\t</imagelayer>"]
    lines += tile_layer("ground", w, h, ground) + tile_layer("decor", w, h, dress(ground, dict(decor)))
    lines += ['\t<objectgroup name="objects">'] + objects + ["\t</objectgroup>", "</map>"]
    write(os.path.join(SIDE, "Rooms", path), '<?xml version="1.0" encoding="UTF-8"?>\n' + "\n".join(lines) + "\n")


def make_rooms():
    make_tileset()
    w, h = 48, 12
    ground = {(x, 11): gid("ground") for x in range(w)}
    ground.update({(x, 10): gid("ground") for x in range(w) if not 20 <= x <= 23})
    ground.update({(x, 10): gid("water") for x in range(20, 24)})
    ground.update({(x, 11): gid("water") for x in range(21, 23)})
    ground[(12, 9)] = gid("slope")
    ground.update({(x, 6): gid("plank") for x in range(30, 34)})
    ground.update({(40, y): gid("ladder") for y in range(6, 10)})
    ground.update({(x, 4): gid("rope") for x in range(26, 29)})
    decor = {(x, 11): gid("dirt") for x in range(0, 6)}
    # the walker paces the planks and turns at their ends; the platform carries the hero over the
    # pit (x 320 to 384) between its beacons, a tile above the ground
    objects = (tile_object(1, "hero", 32, 160) + tile_object(2, "walker", 496, 96) +
               tile_object(3, "breakable", 240, 160, [("collectable", "1")]) + tile_object(4, "collectable", 280, 144) +
               tile_object(5, "moving_platform", 288, 160, [("beacons", "(30, 31)")]) +
               tile_object(8, "ammo", 400, 160) + tile_object(9, "score", 432, 160) + tile_object(10, "time", 600, 160) +
               ['\t\t<object id="30" x="288" y="144"><point/></object>',
                '\t\t<object id="31" x="384" y="144"><point/></object>'] +
               shape_object(6, 100, 100, 0, 0, [("type", "path")], '<polyline points="0,0 40,-20 80,0"/>') +
               shape_object(7, 752, 128, 16, 32, [("type", "portal"), ("target_room", "2"), ("direction", "right")]))
    room("room1.tmx", 1, ROOM_NAMES[0], w, h, ground, decor, objects)

    w = 24
    ground = {(x, y): gid("ground") for x in range(w) for y in (10, 11)}
    ground.update({(0, y): gid("ground") for y in range(0, 8)})
    # a slope joins the hero's floor to the knight's ledge; the rescuee waits behind a wall
    # corner; the mage has the wide floor between the ledge and that wall
    ground[(4, 9)] = gid("slope")
    ground.update({(x, 9): gid("ground") for x in range(5, 9)})
    ground.update({(18, y): gid("ground") for y in (8, 9)})
    objects = (tile_object(10, "hero", 32, 160) + tile_object(1, "knight", 96, 144) + tile_object(2, "thrower", 176, 160) +
               tile_object(3, "flier", 200, 80) + tile_object(4, "mage", 224, 160) + tile_object(5, "rescuee", 304, 160) +
               tile_object(6, "merchant", 256, 160) +
               # up in the air before the clear: a jump enters it, walking under it does not
               shape_object(9, 336, 80, 16, 48, [("type", "portal"), ("target_room", "3"), ("direction", "right")]) +
               tile_object(7, "clear", 360, 144) +
               shape_object(8, 0, 128, 16, 32, [("type", "portal"), ("target_room", "1"), ("direction", "left")]))
    room("room2.tmx", 2, ROOM_NAMES[1], w, h, ground, {}, objects)

    ground = {(x, y): gid("ground") for x in range(w) for y in (10, 11)}
    ground.update({(x, 7): gid("plank") for x in range(6, 10)})
    ground.update({(x, 5): gid("plank") for x in range(12, 16)})
    ground.update({(x, 9): gid("ground") for x in range(18, 21)})
    objects = (tile_object(1, "hero", 32, 160) +
               shape_object(2, 368, 128, 16, 32, [("type", "portal"), ("target_room", "1"), ("direction", "right")]))
    room("room3.tmx", 3, ROOM_NAMES[2], w, h, ground, {}, objects)

    w = 16
    ground = {(x, y): gid("ground") for x in range(w) for y in (10, 11)}
    ground.update({(0, y): gid("ground") for y in range(0, 10)})
    ground.update({(w - 1, y): gid("ground") for y in range(0, 10)})
    ground.update({(x, 6): gid("plank") for x in range(5, 9)})
    objects = tile_object(1, "hero", 32, 160) + tile_object(2, "clear", 192, 144)
    room("room4.tmx", 4, ROOM_NAMES[3], w, h, ground, {}, objects)


def main():
    os.makedirs(SIDE, exist_ok=True)
    # the records name the animation frames that the atlas paints
    make_definition()
    make_objects()
    make_rooms()
    make_atlas()
    make_menus()
    for name, frequency in SOUNDS:
        tone(os.path.join(SIDE, "Sounds", name + ".wav"), frequency)
    write(os.path.join(SIDE, "Music", "README.txt"),
          "Songs of the side-scroller (.ogg or .mp3) go here; the sample has none yet.\n")
    write(os.path.join(ROOT, "Tennis", "tennis.xml"), HEAD + "<tennis/>\n")


if __name__ == "__main__":
    main()
