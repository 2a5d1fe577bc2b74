"""What the block editor's settings and the rooms' atlas share about blocks.

FADE_RANGE: the levels over which a block's colours fade with height (min_z and max_z of
Data/block_editor.xml). The shade row of a template tile follows it, so the town atlas carries
the template tiles of exactly the rows the editor gives: one range for both, or blocks placed in
the editor name sprites the atlas lacks.
"""

FADE_RANGE = (-5, 10)
