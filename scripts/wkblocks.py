"""What the block editor's settings and the rooms' atlas share about blocks.

FADE_RANGE: the levels over which a block's colours fade with height (min_z and max_z of
Data/block_editor.xml). The shade row of a template tile follows it, so the town atlas carries
the template tiles of exactly the rows the editor gives: one range for both, or blocks placed in
the editor name sprites the atlas lacks.

add_drawn_blocks: a room map's "drawn_blocks" property, the blocks its tile layers were drawn
for, which the block editor keeps in every map it writes. Its Shift+S compares the blocks it
saves with these to tell which tiles to keep: without them it would take the blocks file, which
Shift+B may have moved on since.
"""

import re

FADE_RANGE = (-5, 10)


def add_drawn_blocks(map_text, blocks_text):
    """The map text with its "drawn_blocks" property set to the blocks of the blocks file's text,
    "type x y z" entries joined by ";" in the file's order."""
    blocks = re.findall(r'<block type="([^"]+)" x="(-?\d+)" y="(-?\d+)" z="(-?\d+)"/>', blocks_text)
    entry = '  <property name="drawn_blocks" value="%s"/>\n' % ";".join(" ".join(b) for b in blocks)
    text = re.sub(r'  <property name="drawn_blocks" value="[^"]*"/>\n', "", map_text)
    return text.replace(" </properties>", entry + " </properties>", 1)
