#!/usr/bin/env python3
"""Builds the sample world's data under Data/:

- Data/Maps/street/street_blocks.xml: the collision blocks of the first room, a floor of
  10 x 6 cubes at level 0.

Rooms follow the block editor's layout: each room in its own folder under the area's "Maps"
folder, the shared files in "Maps" itself. The outputs are committed; change this script and
run it again instead of editing them. Standard library only. Run from anywhere:
    python3 scripts/make_world_data.py
"""

import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data")
MAPS = os.path.join(ROOT, "Maps")

TILE_SIZE = 48


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)


def blocks_xml(blocks, tile_size=TILE_SIZE):
    """A block file: blocks is a list of (type, x, y, z) in grid units."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>', '<blocks tile_size="%d">' % tile_size]
    for kind, x, y, z in blocks:
        lines.append('\t<block type="%s" x="%d" y="%d" z="%d"/>' % (kind, x, y, z))
    lines.append("</blocks>")
    return "\n".join(lines) + "\n"


def floor(width, height, z=0, kind="cube"):
    return [(kind, x, y, z) for x in range(width) for y in range(height)]


def make_street():
    write(os.path.join(MAPS, "street", "street_blocks.xml"), blocks_xml(floor(10, 6)))


if __name__ == "__main__":
    make_street()
