"""Writes the sample water under Data/Water:

- Water/water.png and water.xml: the water atlas: "blank_white" (4 x 4), the wave frames
  "wave_0".."wave_15" (64 x 5, the spring generator's own frames, made by running the built
  wave_frames program into a temporary folder and packing its PNGs) and the sparkle frames
  "sparkle_0".."sparkle_3" (7 x 7, drawn here);
- Water/water_data.xml: the wave sprite "spring" (the wave frames, their show time and size)
  and the water kind 0 "pond";
- the <water data="Water/water_data.xml"/> entry of world.xml (added when missing, so run this
  after make_world_data.py);
- the pond room (room 3 of the town, Maps/pond): a rim of cubes around a basin one tile down,
  a sprite on every cell level, a "water" polygon over the basin (surface z 12, bottom 108), a
  closed "wall" line along the basin's edge (the hero keeps to the rim), a lit lamp standing on the basin floor through the surface, and portal 7 on the last floor row
  back to the street's portal 6; around the floor the edge blocks of wkedges, with their map
  cells and borders.

Standard library only. Run from the repository root or anywhere:
    python3 scripts/make_water_data.py [path to wave_frames, default build/wave_frames]
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from wkblocks import add_drawn_blocks  # noqa: E402
from wkedges import add_edge_cells, edge_blocks  # noqa: E402
from wkimage import Image  # noqa: E402
from make_world_data import ground_gid  # noqa: E402

ROOT = os.path.join(HERE, "..", "Data")
WAVE_FRAMES = 16
WAVE_W, WAVE_H = 64, 5
SPARKLES = 4


def read_png(path):
    """An 8-bit RGBA, non-interlaced PNG as an Image."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 6:
                raise ValueError("%s: not 8-bit RGBA" % path)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(h):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 255
        rows.append(line)
        prev = line
    image = Image(w, h)
    for y, line in enumerate(rows):
        for x in range(w):
            image.set(x, y, tuple(line[x * 4:x * 4 + 4]))
    return image


def sparkle_frame(k):
    """A twinkle that grows and shrinks: a plus of arm length 1, 2, 3, 1 with a white core."""
    img = Image(7, 7)
    arm = [1, 2, 3, 1][k]
    for d in range(-arm, arm + 1):
        shade = 255 - 50 * abs(d)
        img.set(3 + d, 3, (shade, shade, 255, 255))
        img.set(3, 3 + d, (shade, shade, 255, 255))
    img.set(3, 3, (255, 255, 255, 255))
    return img


def make_water(wave_frames):
    folder = os.path.join(ROOT, "Water")
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([wave_frames, tmp + "/", "spring", str(WAVE_FRAMES), str(WAVE_H), str(WAVE_W), "1"], check=True)
        waves = [read_png(os.path.join(tmp, "Water", "Waves", "wave_%d.png" % j)) for j in range(WAVE_FRAMES)]

    # layout: blank_white at (0, 0); waves in a column from x 8; sparkles along the top right
    atlas = Image(128, 8 + WAVE_FRAMES * (WAVE_H + 1))
    atlas.fill(0, 0, 4, 4, (255, 255, 255, 255))
    sprites = [("blank_white", 0, 0, 4, 4)]
    for j, wave in enumerate(waves):
        y = 8 + j * (WAVE_H + 1)
        atlas.paste(wave, 8, y)
        sprites.append(("wave_%d" % j, 8, y, WAVE_W, WAVE_H))
    for k in range(SPARKLES):
        x = 80 + k * 8
        atlas.paste(sparkle_frame(k), x, 0)
        sprites.append(("sparkle_%d" % k, x, 0, 7, 7))
    with open(os.path.join(folder, "water.png"), "wb") as f:
        f.write(atlas.png())
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<TextureAtlas imagePath="water.png" width="%d" height="%d">' % (atlas.w, atlas.h)]
    lines += ['\t<sprite n="%s" x="%d" y="%d" w="%d" h="%d"/>' % s for s in sprites]
    lines.append("</TextureAtlas>")
    with open(os.path.join(folder, "water.xml"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")

    waves_xml = "".join('\t\t\t<frame name="wave_%d"/>\n' % j for j in range(WAVE_FRAMES))
    sparkle_xml = "".join('\t\t\t\t\t<frame name="sparkle_%d"/>\n' % k for k in range(SPARKLES))
    with open(os.path.join(folder, "water_data.xml"), "w", newline="\n") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n'
                '<waters>\n'
                '\t<graphics texture="Water/water.png" sprite="Water/water.xml"/>\n'
                '\t<wave_sprite name="spring" id="0">\n'
                '\t\t<animation show_time="6">\n' + waves_xml +
                '\t\t</animation>\n'
                '\t\t<sprite_size w="%d" h="%d"/>\n'
                '\t</wave_sprite>\n' % (WAVE_W, WAVE_H) +
                '\t<water id="0" name="pond">\n'
                '\t\t<surface sprite="blank_white"/>\n'
                '\t\t<wave_stats x="64" y="5"/>\n'
                '\t\t<wave_animation show_time="6">\n' + waves_xml +
                '\t\t</wave_animation>\n'
                '\t\t<force density="1.0" drag="0.3"/>\n'
                '\t\t<particles min_mass="0.2">\n'
                '\t\t\t<particle id="1" odds="1.0"/>\n'
                '\t\t</particles>\n'
                '\t\t<sparkles frequency="30" dist_x="3" dist_y="2">\n'
                '\t\t\t<sparkle id="0" odds="1.0" alpha="220">\n'
                '\t\t\t\t<animation show_time="5" loop="false">\n' + sparkle_xml +
                '\t\t\t\t</animation>\n'
                '\t\t\t\t<bounds w="7" h="7" d_y="2"/>\n'
                '\t\t\t</sparkle>\n'
                '\t\t</sparkles>\n'
                '\t</water>\n'
                '</waters>\n')

    world = os.path.join(ROOT, "world.xml")
    with open(world) as f:
        text = f.read()
    if "<water " not in text:
        text = text.replace("\t<dynamics>", '\t<water data="Water/water_data.xml"/>\n\t<dynamics>', 1)
        with open(world, "w", newline="\n") as f:
            f.write(text)


POND_SCRIPTS = """script enter 1 {
	int portal_id = get_portal();
	do_fade_in(60);
};
"""


def make_pond():
    """Maps/pond: 8 x 7 tiles for the floor; cubes at z 0 on x 0..7, y 0..5 except the basin
    x 2..5, y 2..3, which lies at z 1 (its floor 48 below the rim), and the edge around them, a
    hedge. layer_0 shows the grass (its earth front on the last row), the back rim's bank and the
    basin's sand, layer_1 the second level, the shore and grass of the rim in front of the basin (the edge
    in front of the floor, a level of its own on the last rows, takes no tile). The water polygon starts on the rim at the basin's top-left corner. The map
    is written for the floor, then given the edge's cells and the blocks it was drawn for."""
    folder = os.path.join(ROOT, "Maps", "pond")
    os.makedirs(folder, exist_ok=True)
    basin = [(x, y) for x in range(2, 6) for y in range(2, 4)]
    blocks = ['<?xml version="1.0" encoding="utf-8"?>', '<blocks tile_size="48">']
    for x in range(8):
        for y in range(6):
            blocks.append('\t<block type="cube" x="%d" y="%d" z="%d"/>' % (x, y, 1 if (x, y) in basin else 0))
    blocks += ['\t<block type="%s" x="%d" y="%d" z="%d"/>' % b for b in edge_blocks(8, 6)]
    blocks.append("</blocks>")
    with open(os.path.join(folder, "pond_blocks.xml"), "w", newline="\n") as f:
        f.write("\n".join(blocks) + "\n")
    with open(os.path.join(folder, "pond_scripts.hpp"), "w", newline="\n") as f:
        f.write(POND_SCRIPTS)

    def layer(name, gid_at):
        rows = [' <layer name="%s" width="8" height="7">' % name, '  <data>']
        rows += ['   <tile gid="%d"/>' % gid_at(x, y) for y in range(7) for x in range(8)]
        return rows + ['  </data>', ' </layer>']

    properties = [("blocks", "pond_blocks.xml"), ("scripts", "pond_scripts.hpp"), ("enter_script", "1"),
                  ("bg_color", "16, 24, 32"), ("lighting", "0")]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<map version="1.0" orientation="orthogonal" renderorder="right-down" width="8" height="7" '
             'tilewidth="48" tileheight="48">', ' <properties>']
    lines += ['  <property name="%s" value="%s"/>' % p for p in properties]
    lines += [' </properties>', ' <tileset firstgid="1" source="../town_tiles.tsx"/>']
    grass, bank, sand = ground_gid("grass"), ground_gid("grass_front"), ground_gid("sand")

    def ground(x, y):
        if y == 6:
            return bank
        if 2 <= x <= 5 and y >= 2:
            return bank if y == 2 else sand  # the back rim's bank, then the basin's sandy floor
        return grass
    lines += layer("layer_0", ground)
    lines += layer("layer_1", lambda x, y: (ground_gid("shore") if y == 4 else grass) if 2 <= x <= 5 and y in (4, 5) else 0)
    lines += [' <objectgroup name="objects">',
              '  <object id="1" x="96" y="96">', '   <properties>',
              '    <property name="type" value="water"/>',
              '    <property name="color" value="40, 90, 160, 150"/>',
              '    <property name="offset" value="12"/>',
              '    <property name="translucency" value="96"/>',
              '    <property name="water_type" value="0"/>',
              '   </properties>', '   <polygon points="0,0 192,0 192,96 0,96"/>', '  </object>',
              # the basin's edge, closed: its floor lies a level down, out of sight behind the rim's
              # front row, so the hero keeps to the rim. A point is placed on what the map shows
              # there: the right side is drawn a unit in, off the corner where the rim meets the
              # front edge's hedge
              '  <object id="3" x="96" y="96">', '   <properties>',
              '    <property name="type" value="wall"/>',
              '    <property name="close" value="true"/>',
              '   </properties>', '   <polyline points="0,0 191,0 191,96 0,96"/>', '  </object>',
              '  <object id="2" gid="7" x="144" y="192" width="48" height="48">', '   <properties>',
              '    <property name="light" value="true"/>',
              '   </properties>', '  </object>',
              '  <object id="7" x="144" y="240" width="96" height="48">', '   <properties>',
              '    <property name="type" value="portal"/>',
              '    <property name="target_room" value="1"/>',
              '    <property name="target_portal" value="6"/>',
              '    <property name="direction" value="up"/>',
              '   </properties>', '  </object>',
              ' </objectgroup>', '</map>']
    with open(os.path.join(folder, "pond.tmx"), "w", newline="\n") as f:
        hedge = (ground_gid("hedge_top"), ground_gid("hedge_upper"), ground_gid("hedge_lower"))
        f.write(add_drawn_blocks(add_edge_cells("\n".join(lines) + "\n", 48, hedge), "\n".join(blocks)))

    world = os.path.join(ROOT, "world.xml")
    with open(world) as f:
        text = f.read()
    if 'name="pond"' not in text:
        shop = '<room id="2" name="shop" file="shop/shop.tmx"/>'
        entry = '\n\t\t\t\t<room id="3" name="pond" file="pond/pond.tmx"/>'
        text = text.replace(shop, shop + entry, 1)
        with open(world, "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    default = os.path.join(HERE, "..", "build", "wave_frames")
    make_water(sys.argv[1] if len(sys.argv) > 1 else default)
    make_pond()
