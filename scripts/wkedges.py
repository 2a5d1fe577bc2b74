"""The edge of a sample room's floor, shared by the world and water scripts: a ring of cubes two
levels high (above a double jump) around the floor, so that a floor ends on every side whatever
its outline walls do, and the map cells that ring needs.

The ring joins the floor in plan, so the outline walls run round its outside; what stops a
walker at the floor's border is the ring's sides. A map may draw the ring behind and beside the
floor as a wall (its cap on top, two rows of front below the cap behind the floor, the side walls
seen from above as caps down to their fronts at the floor's front row); the ring in front of the
floor takes no tile, so it never hides the floor. The side borders keep the side walls out of
the camera's bounds where the room is wider than the view (unless a side wall holds a door); the
wall behind stays in them. Doors
lie on the floor's border cells, inside the ring, and stay open; a map draws them in its wall.

Standard library only.
"""

import re

# A map's cell (0, 0) lies on the top-left cell of its room's tile slices: the ring adds a column
# on each side and three rows on top (the ring behind the floor stands one row back and rises two
# levels, which is two rows higher on screen). In front it ends on the floor's front row.
EDGE_COLUMNS, EDGE_ROWS = 1, 3
EDGE_LEVELS = 2


def edge_blocks(width, height, z=0):
    """The ring around a width x height floor at level z, corners included: (type, x, y, z)."""
    ring = [(x, y) for x in range(-1, width + 1) for y in range(-1, height + 1)
            if x in (-1, width) or y in (-1, height)]
    return [("cube", x, y, z - level) for x, y in ring for level in range(1, EDGE_LEVELS + 1)]


def tile_layer(name, width, height, gid_at):
    """A tile layer in Tiled's XML form: one tile element per cell, row by row."""
    lines = [' <layer name="%s" width="%d" height="%d">' % (name, width, height), '  <data>']
    for y in range(height):
        for x in range(width):
            lines.append('   <tile gid="%d"/>' % gid_at(x, y))
    lines += ['  </data>', ' </layer>']
    return lines


def wall_gid(x, y, width, height, wall, openings):
    """The gid of the ring's cell (x, y) of a map grown from width x height (the floor's rows and
    its front row): wall is the (cap, upper front, lower front) gids, or those and the side walls'
    upper front when it differs from the wall behind the floor's (a front with a shelf on it
    belongs behind the floor alone); openings {(x, y): gid} of the grown map's cells where doors
    cut the wall; 0 for a cell that is not the wall's."""
    if (x, y) in openings:
        return openings[(x, y)]
    top, upper, lower = wall[:3]
    if x in (0, width + 1):
        side_upper = wall[3] if len(wall) > 3 else upper
        return top if y <= height else side_upper if y == height + 1 else lower
    return (top, upper, lower)[y] if y < EDGE_ROWS else 0


def add_edge_cells(text, tile_size, wall=None, openings=None, side_borders=True):
    """A map written for its floor alone, given the ring's cells: empty tiles in every layer (in
    layer_0 the wall's, when the wall's gids are given), the map's size, every object moved
    along with the floor, and the left and right borders (none for a map whose side walls hold
    doors: the camera must reach a door in a view narrower than the room)."""
    def layer(m):
        name, width, height = m.group(1), int(m.group(2)), int(m.group(3))
        gids = [int(g) for g in re.findall(r'<tile gid="(\d+)"/>', m.group(4))]

        def gid_at(x, y):
            fx, fy = x - EDGE_COLUMNS, y - EDGE_ROWS
            if 0 <= fx < width and 0 <= fy < height:
                return gids[fy * width + fx]
            if wall and name == "layer_0":
                return wall_gid(x, y, width, height, wall, openings or {})
            return 0
        return "\n".join(tile_layer(name, width + 2 * EDGE_COLUMNS, height + EDGE_ROWS, gid_at))

    dx, dy = EDGE_COLUMNS * tile_size, EDGE_ROWS * tile_size
    text = re.sub(r' <layer name="([^"]+)" width="(\d+)" height="(\d+)">\n(.*?)\n </layer>', layer, text,
                  flags=re.S)
    text = re.sub(r'(<map [^>]*?width=")(\d+)(" height=")(\d+)"',
                  lambda m: '%s%d%s%d"' % (m.group(1), int(m.group(2)) + 2 * EDGE_COLUMNS, m.group(3),
                                           int(m.group(4)) + EDGE_ROWS), text, count=1)
    text = re.sub(r'(<object [^>]*?\bx=")(\d+)(" y=")(\d+)"',
                  lambda m: '%s%d%s%d"' % (m.group(1), int(m.group(2)) + dx, m.group(3), int(m.group(4)) + dy),
                  text)
    if not side_borders:
        return text
    borders = "".join('  <property name="%s" value="%d"/>\n' % (name, value) for name, value in
                      (("left_border", EDGE_COLUMNS), ("right_border", EDGE_COLUMNS)))
    return text.replace(" </properties>", borders + " </properties>", 1)
