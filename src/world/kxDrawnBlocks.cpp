#include "world/kxDrawnBlocks.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "collision/kxCollisionBlockBases.h"
#include "collision/kxCollisionBlockContainer.h"
#include "foundation/kxNumberText.h"
#include "foundation/kxPair.h"
#include "foundation/kxWorldLimits.h"
#include "foundation/kxXmlDocument.h"

namespace kxDrawnBlocks {

const char* const property_name = "drawn_blocks";

namespace {

// One entry, as the list writes it.
void append_entry(std::string& out, const kxXmlNode& b) {
    out += b.get_string("type");
    for (const char* axis : {"x", "y", "z"}) {
        out += ' ';
        out += std::to_string(b.get_int(axis));
    }
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A word of an entry, read where it lies.
struct Word {
    const char* text = nullptr;
    size_t length = 0;
};

// A coordinate: a number past an int is none, not a wrapped one. The plain form a list is
// written in is read here, any other by kxNumberText.
bool read_coordinate(const Word& w, int& out) {
    const bool sign = w.text[0] == '-' || w.text[0] == '+';
    const size_t first = sign ? 1 : 0;
    bool plain = w.length > first && w.length - first <= 9;
    int v = 0;
    for (size_t i = first; plain && i < w.length; ++i) {
        plain = w.text[i] >= '0' && w.text[i] <= '9';
        v = v * 10 + (w.text[i] - '0');
    }
    if (plain) {
        out = w.text[0] == '-' ? -v : v;
        return true;
    }
    char text[32];
    memcpy(text, w.text, w.length);
    text[w.length] = 0;
    long long whole = 0;
    if (!kxNumberText::parse_whole(text, whole) || whole < INT_MIN || whole > INT_MAX) return false;
    out = static_cast<int>(whole);
    return true;
}

// One entry's text, [at, end): "type x y z" split at blanks, each word begun after blanks and
// cut at its room, as the list was first read (the type's 64th character begins the next word),
// and a coordinate that fills its room may have been cut short.
bool read_entry(const char* at, const char* end, Word& type, int (&g)[3]) {
    const auto word = [&at, end](size_t room) {
        while (at < end && is_blank(*at)) ++at;
        Word w;
        w.text = at;
        while (at < end && !is_blank(*at) && w.length < room) {
            ++at;
            ++w.length;
        }
        return w;
    };
    type = word(63);
    if (type.length == 0) return false;
    Word coordinates[3];
    for (Word& w : coordinates)
        if ((w = word(31)).length == 0) return false;
    if (at != end) return false;
    for (int i = 0; i < 3; ++i)
        if (coordinates[i].length == 31 || !read_coordinate(coordinates[i], g[i])) return false;
    return true;
}

// An entry in the form lists are written in ("type x y z", one space apart, numbers of at most
// nine digits) read in one pass from at, in a list that ends at a 0; the end of its text, or null
// for another form, which read_entry reads as it is. same: its type is previous.
const char* read_written_entry(const char* at, const Word& previous, Word& type, bool& same, int (&g)[3]) {
    const char* p = at;
    size_t n = 0;
    while (n < previous.length && at[n] == previous.text[n]) ++n;
    same = n > 0 && n == previous.length && at[n] == ' ';
    if (same) p += n;
    else
        while (static_cast<unsigned char>(*p) > ' ' && *p != ';') ++p;
    type.text = at;
    type.length = static_cast<size_t>(p - at);
    if (type.length == 0 || type.length > 63) return nullptr;
    for (int& v : g) {
        if (*p++ != ' ') return nullptr;
        const bool negative = *p == '-';
        if (negative) ++p;
        const char* const digits = p;
        // unsigned: a longer number may wrap before it is turned away
        unsigned u = 0;
        while (static_cast<unsigned>(*p - '0') <= 9) u = u * 10 + static_cast<unsigned>(*p++ - '0');
        if (p == digits || p - digits > 9) return nullptr;
        v = negative ? -static_cast<int>(u) : static_cast<int>(u);
    }
    return *p == 0 || *p == ';' ? p : nullptr;
}

// Calls take(type, same, g) for each entry of the list in order (same: its type is the one of
// the entry before); false at the first entry that cannot be read (entry its number, from 1, and
// bad its text).
template <class Take>
bool each_entry(const char* list, int& entry, std::string& bad, Take&& take) {
    const char* at = list ? list : "";
    const char* const end = at + strlen(at);
    Word previous;
    for (entry = 1; at < end; ++entry) {
        Word type;
        bool same = false;
        int g[3];
        const char* stop = read_written_entry(at, previous, type, same, g);
        if (!stop) {
            stop = static_cast<const char*>(memchr(at, ';', static_cast<size_t>(end - at)));
            if (!stop) stop = end;
            if (!read_entry(at, stop, type, g)) {
                bad.assign(at, stop);
                return false;
            }
            same = type.length == previous.length && memcmp(type.text, previous.text, type.length) == 0;
        }
        take(type, same, g);
        previous = type;
        if (stop == end) break;
        at = stop + 1;
    }
    return true;
}

// The listed blocks as the block reader leaves them (kxCollisionBlockContainer::load_xml and
// place_block), by cell: its refusals, the halves one cell holds, two halves that make a whole,
// and a cube under a sloped block or a half turned into a half. That last cell has a block above
// it for good (no placement leaves a cell empty), whose row lies above its own whatever it
// shows: its shape counts only for the blocks the cell holds, which the reader's limits count.
class PlacedShapes {
public:
    PlacedShapes(const kxCollisionBlockBases* bases, int ts) : shapes(bases), max_cell(kxWorldLimits::max_cell(ts)) {
        columns.reserve(kxCollisionBlockContainer::MAX_SLICES);
        const int n = shapes ? shapes->get_count() : 0;
        for (int i = 0; i < n && i < kxCollisionBlockBases::CAPACITY; ++i) {
            const kxCollisionBlockBase* b = shapes->get_base_at(i);
            kind[i] = b->get_kind();
            direction[i] = b->get_slope_direction();
            thin[i] = b->is_thin();
        }
        cube = index_of("cube");
        thin_cube = index_of("thin_cube");
        triangle_0 = index_of("triangle_0");
        triangle_2 = index_of("triangle_2");
    }

    // The shape's place in the table, or -1 for a name it lacks.
    int index_of(const char* name) const {
        const kxCollisionBlockBase* b = shapes ? shapes->get_base_by_name(name) : nullptr;
        for (int i = 0; b && i < shapes->get_count() && i < kxCollisionBlockBases::CAPACITY; ++i)
            if (shapes->get_base_at(i) == b) return i;
        return -1;
    }

    void place(int x, int y, int z, int s) {
        if (s < 0 || !holds_cell(x) || !holds_cell(y) || !holds_cell(z)) return;
        int c = find_column(x);
        if (c < 0 && static_cast<int>(columns.size()) >= kxCollisionBlockContainer::MAX_SLICES) return;
        if (count >= kxCollisionBlockContainer::MAX_BLOCKS) return;
        if (c >= 0 && columns[c].count >= kxCollisionBlockSlice::MAX_BLOCKS) return;
        if (c < 0) {
            c = static_cast<int>(columns.size());
            columns.emplace_back(x);
        }
        Column& column = columns[c];
        Cell* cell = &column.find_or_add(y, z);
        // the cell keeps a half facing the new one, which joins it or makes a whole with it
        const int sd = direction[s];
        int kept = 0;
        for (int i = 0; i < cell->count; ++i) {
            if (sd != -1 && direction[cell->shapes[i]] == ((sd + 2) & 3)) cell->shapes[kept++] = cell->shapes[i];
            else take_one(column);
        }
        cell->count = static_cast<unsigned char>(kept);
        if (kept == 1 && is_whole_pair(kind[cell->shapes[0]], kind[s])) {
            const int whole = kind[s] == BLOCK_SHAPE_TRIANGLE_0 || kind[s] == BLOCK_SHAPE_TRIANGLE_2 ? cube : thin_cube;
            cell->count = 0;
            take_one(column);
            if (whole >= 0) s = whole;
        }
        const Cell* up = kind[s] == BLOCK_SHAPE_CUBE ? column.find(y, z - 1) : nullptr;
        if (up && up->count == 1 && !thin[up->shapes[0]]) {
            const int ud = direction[up->shapes[0]];
            const int half = ud == 2 ? triangle_0 : ud == 0 ? triangle_2 : -1;
            if (half >= 0) s = half;
        }
        const int d = direction[s];
        Cell* down = d != -1 && !thin[s] ? column.find(y, z + 1) : nullptr;
        if (down && down->count == 1 && kind[down->shapes[0]] == BLOCK_SHAPE_CUBE) {
            down->count = 0;
            take_one(column);
            place(x, y, z + 1, d == 2 ? triangle_0 : d == 0 ? triangle_2 : -1);
            cell = &column.find_or_add(y, z);
        }
        if (cell->count < 2) cell->shapes[cell->count++] = static_cast<signed char>(s);
        ++count;
        ++column.count;
    }

    // The tile grid's corner. A tile slice begins at the row (y + z) of its first block, one row
    // higher where that block's picture shows a top above it; a slice's rows grow from its first
    // block on, the two halves of a cell show the same, and a block hidden in front and above
    // has a block above it: the smallest over the blocks is the smallest over the slices. (Tiles
    // that outgrow the tile container's slices, which it reports at every load, lose the slices
    // of their last columns, which count here.)
    kxPair corner() const {
        bool any = false;
        kxPair corner(0, 0);
        for (const Column& column : columns)
            for (const Cell& cell : column.cells) {
                if (cell.count == 0) continue;
                const int row = cell.y + cell.z - (shows_top_above(cell) ? 1 : 0);
                if (!any || column.x < corner.x) corner.x = column.x;
                if (!any || row < corner.y) corner.y = row;
                any = true;
            }
        return corner;
    }

private:
    // A cell's shapes by their place in the table.
    struct Cell {
        int y = 0, z = 0;
        signed char shapes[2] = {};
        unsigned char count = 0;
        bool used = false;
    };
    // One grid x: its blocks counted, its cells in a table of their own, which a room's column
    // by column order keeps close at hand.
    struct Column {
        explicit Column(int at) : x(at), cells(256) {}
        int x;
        int count = 0;
        std::vector<Cell> cells;
        size_t used = 0;

        static size_t hash(int y, int z) {
            uint32_t h = static_cast<uint32_t>(y) * 0x9E3779B1u ^ static_cast<uint32_t>(z) * 0x85EBCA77u;
            return h ^ (h >> 16);
        }
        Cell* find(int y, int z) {
            const size_t mask = cells.size() - 1;
            for (size_t i = hash(y, z) & mask;; i = (i + 1) & mask) {
                Cell& c = cells[i];
                if (!c.used) return nullptr;
                if (c.y == y && c.z == z) return &c;
            }
        }
        Cell& find_or_add(int y, int z) {
            // at most two thirds full, so that a look-up meets a free place soon
            if (3 * (used + 1) > 2 * cells.size()) {
                std::vector<Cell> old(cells.size() * 2);
                old.swap(cells);
                for (const Cell& c : old)
                    if (c.used) place_of(c.y, c.z) = c;
            }
            Cell& c = place_of(y, z);
            if (!c.used) {
                c.y = y;
                c.z = z;
                c.used = true;
                ++used;
            }
            return c;
        }
        // The cell's place, or the free one where it would go.
        Cell& place_of(int y, int z) {
            const size_t mask = cells.size() - 1;
            size_t i = hash(y, z) & mask;
            while (cells[i].used && !(cells[i].y == y && cells[i].z == z)) i = (i + 1) & mask;
            return cells[i];
        }
    };

    static bool is_whole_pair(int a, int b) {
        const auto pair = [a, b](int p, int q) { return (a == p && b == q) || (a == q && b == p); };
        return pair(BLOCK_SHAPE_TRIANGLE_0, BLOCK_SHAPE_TRIANGLE_2) ||
               pair(BLOCK_SHAPE_THIN_TRIANGLE_0, BLOCK_SHAPE_THIN_TRIANGLE_2);
    }
    bool holds(const Cell& cell, int k) const {
        for (int i = 0; i < cell.count; ++i)
            if (kind[cell.shapes[i]] == k) return true;
        return false;
    }
    // Whether the cell's picture shows a top on the row above it (the upper code of
    // kxCollisionBlockBases::derive_codes, by the cell's shapes in the order it tries them) when
    // nothing lies above. The rules that ask for a block above need not be told apart: that block
    // has the row above for its own.
    bool shows_top_above(const Cell& c) const {
        if (holds(c, BLOCK_SHAPE_CUBE)) return false;
        if (holds(c, BLOCK_SHAPE_SLOPE_UP) || holds(c, BLOCK_SHAPE_SLOPE_UP_A) || holds(c, BLOCK_SHAPE_SLOPE_UP_B))
            return true;
        if (holds(c, BLOCK_SHAPE_THIN_TRIANGLE_0) || holds(c, BLOCK_SHAPE_THIN_TRIANGLE_2) ||
            holds(c, BLOCK_SHAPE_TRIANGLE_2))
            return false;
        if (holds(c, BLOCK_SHAPE_TRIANGLE_0)) return holds(c, BLOCK_SHAPE_LEFT_HILL_2);
        if (holds(c, BLOCK_SHAPE_SLOPE_LEFT) || holds(c, BLOCK_SHAPE_SLOPE_RIGHT) || holds(c, BLOCK_SHAPE_LEFT_HILL_0))
            return false;
        return holds(c, BLOCK_SHAPE_LEFT_HILL_2);
    }

    // kxWorldLimits::holds_cell, its bound worked out once
    bool holds_cell(int v) const { return v >= -max_cell && v <= max_cell; }
    void take_one(Column& column) {
        --count;
        --column.count;
    }
    // The room's blocks come column by column: the last column found is tried first.
    int find_column(int x) {
        if (last_column >= 0 && columns[last_column].x == x) return last_column;
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].x == x) return last_column = static_cast<int>(i);
        return -1;
    }

    const kxCollisionBlockBases* shapes;
    int max_cell;
    int kind[kxCollisionBlockBases::CAPACITY] = {};
    int direction[kxCollisionBlockBases::CAPACITY] = {};
    bool thin[kxCollisionBlockBases::CAPACITY] = {};
    int cube = -1, thin_cube = -1, triangle_0 = -1, triangle_2 = -1;
    std::vector<Column> columns;
    int last_column = -1;
    int count = 0;
};

// The tile size the block reader takes from a file (kxCollisionBlockContainer's
// take_file_tile_size): the shapes' own, or the file's when they have none; 0 when it refuses
// the file.
int reader_tile_size(int ts, const kxCollisionBlockBases* shapes) {
    if (ts <= 0) return 0;
    const int shape_size = shapes ? shapes->get_tile_size() : 0;
    if (shape_size > 0) return shape_size;
    return ts > kxWorldLimits::max_tile_size ? 0 : ts;
}

}  // namespace

bool is_list(const char* value) { return value && *value; }

std::string list_of(const kxXmlNode& blocks) {
    std::string value;
    for (kxXmlNode b = blocks.get_child("block"); b.is_valid(); b = b.get_next("block")) {
        if (!value.empty()) value += ';';
        append_entry(value, b);
    }
    return value;
}

bool is_list_of(const char* list, const kxXmlNode& blocks) {
    if (!list) return false;
    // entry by entry against the blocks' own text: nothing is built or converted
    const char* at = list;
    const auto skip = [&at](const char* text) {
        const size_t n = strlen(text);
        if (strncmp(at, text, n) != 0) return false;
        at += n;
        return true;
    };
    bool first = true;
    for (kxXmlNode b = blocks.get_child("block"); b.is_valid(); b = b.get_next("block")) {
        if (!first && !skip(";")) return false;
        first = false;
        if (!skip(b.get_string("type"))) return false;
        for (const char* axis : {"x", "y", "z"})
            if (!skip(" ") || !skip(b.get_string(axis))) return false;
    }
    return *at == 0;
}

bool read(const char* list, int tile_size, kxXmlDocument& out, int& entry, std::string& bad) {
    kxXmlNode root = out.create("blocks");
    root.set_int("tile_size", tile_size);
    return each_entry(list, entry, bad, [&root](const Word& type, bool, const int (&g)[3]) {
        kxXmlNode b = root.add_child("block");
        b.set_string("type", std::string(type.text, type.length).c_str());
        b.set_int("x", g[0]);
        b.set_int("y", g[1]);
        b.set_int("z", g[2]);
    });
}

bool grid_corner(const char* list, const kxCollisionBlockBases* shapes, int tile_size, kxPair& out) {
    out = kxPair(0, 0);
    const int ts = reader_tile_size(tile_size, shapes);
    PlacedShapes placed(shapes, ts);
    int shape = -1;
    int entry = 0;
    std::string bad;
    const bool read_all = each_entry(list, entry, bad, [&](const Word& type, bool same, const int (&g)[3]) {
        if (ts <= 0 || !shapes) return;
        // a room's list names few types, mostly the one of the entry before
        if (!same) {
            char name[64];
            memcpy(name, type.text, type.length);
            name[type.length] = 0;
            shape = placed.index_of(name);
        }
        placed.place(g[0], g[1], g[2], shape);
    });
    if (!read_all) return false;
    out = placed.corner();
    return true;
}

}  // namespace kxDrawnBlocks
