/*
 * Keeps a ripple image as up to max_sections horizontal runs of pixels, each with a depth, a row
 * and an inclusive column span. load_xml and get_text use the same XML layout, and write_xml saves
 * that text through an atomic file write. build_from_image finds the runs in an RGBA image and
 * sets error_depth from how much depth changes between runs in neighbouring rows. get_boxes picks
 * the runs whose depth is within error_depth of the depth for a position, chained from the first
 * match, and returns them as boxes.
 */
#include "world/kxWorldRippleData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/kxAtomicFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"

namespace {

// Cap on the number of depth differences gathered for the error depth.
const int max_notes = 1024;

// Inclusive spans, so runs sharing one column overlap: 3..5 and 5..9 do.
bool overlaps(const kxRippleSection& a, const kxRippleSection& b) { return a.left <= b.right && b.left <= a.right; }

}  // namespace

void kxWorldRippleData::load_xml(const kxXmlNode& node) {
    name = node.get_string("name");
    kxXmlNode size = node.get_child("image_size");
    width = size.get_int("w");
    height = size.get_int("h");
    error_depth = node.get_child("error_depth").get_value_int();
    section_count = 0;
    // section_count is reset first, so a reload replaces the sections; any beyond max_sections in
    // the XML are ignored.
    for (kxXmlNode s = node.get_child("sections").get_child("section"); s.is_valid() && section_count < max_sections;
         s = s.get_next("section")) {
        kxRippleSection& r = sections[section_count++];
        r.depth = s.get_int("depth");
        r.y = s.get_int("y");
        r.left = s.get_int("left");
        r.right = s.get_int("right");
    }
}

void kxWorldRippleData::get_text(kxString& out) const {
    char line[160];
    out = "\n\n<ripple name=\"";
    out += name.get_chars();
    out += "\">\n";
    snprintf(line, sizeof(line), "\t<image_size w=\"%d\" h=\"%d\"/>\n\t<error_depth>%d</error_depth>\n\t<sections>\n", width,
             height, error_depth);
    out += line;
    for (int i = 0; i < section_count; ++i) {
        const kxRippleSection& s = sections[i];
        snprintf(line, sizeof(line), "\t\t<section depth=\"%d\" y=\"%d\" left=\"%d\" right=\"%d\"/>\n", s.depth, s.y, s.left,
                 s.right);
        out += line;
    }
    out += "\t</sections>\n</ripple>";
}

bool kxWorldRippleData::write_xml(const char* path) const {
    kxString text;
    get_text(text);
    if (kxAtomicFile::write(path, text.get_chars(), static_cast<size_t>(text.get_length()))) return true;
    kxDataReport::print("Error kxWorldRippleData: can't write %s\n", path);
    return false;
}

void kxWorldRippleData::build_from_image(const char* image_name, const unsigned char* px, int w, int h) {
    name = image_name ? image_name : "";
    width = w;
    height = h;
    section_count = 0;
    // Four bytes per pixel, row after row; the index is computed in size_t.
    auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 4; };
    // Row 0 is never scanned because each test compares with the row above, and null pixels give
    // no sections.
    for (int y = 1; y < h && px; ++y) {
        for (int x = 0; x < w;) {
            const unsigned char* p = at(x, y);
            const unsigned char* up = at(x, y - 1);
            // A run starts at an opaque pixel under an opaque pixel whose red is higher than its
            // own.
            if (!(p[3] != 0 && up[3] != 0 && p[0] < up[0])) {
                ++x;
                continue;
            }
            kxRippleSection s;
            s.depth = p[0];
            s.y = y;
            s.left = x;
            int i = x + 1;
            while (i < w) {
                const unsigned char* q = at(i, y);
                const unsigned char* qu = at(i, y - 1);
                const bool same = q[0] == s.depth && q[3] != 0;
                // The run goes on while the pixel above is opaque and redder than the run's depth,
                // and this pixel either has the run's depth and is opaque or has a red exactly one
                // away from it.
                if (!(qu[3] != 0 && s.depth < qu[0] && (same || std::abs(q[0] - s.depth) == 1))) break;
                ++i;
            }
            s.right = i - 1;  // a run reaching the row's end keeps its last pixel too
            if (section_count < max_sections) sections[section_count++] = s;
            // Scanning resumes at the first pixel the run did not take, which may start a new run.
            x = i;
        }
    }
    std::sort(sections, sections + section_count, [](const kxRippleSection& a, const kxRippleSection& b) {
        return a.y != b.y ? a.y < b.y : a.left < b.left;
    });
    std::vector<int> notes;
    // Each overlapping pair in consecutive rows adds one difference, counted once since j must lie
    // in the row below i.
    for (int i = 0; i < section_count; ++i)
        for (int j = 0; j < section_count && static_cast<int>(notes.size()) < max_notes; ++j)
            if (sections[j].y == sections[i].y + 1 && overlaps(sections[i], sections[j]))
                notes.push_back(std::abs(sections[i].depth - sections[j].depth));
    if (notes.size() < 2) {
        // 255 lets every section pass the depth test in get_boxes, since depths lie in 0..255.
        error_depth = 255;
        return;
    }
    std::sort(notes.begin(), notes.end());
    const int n = static_cast<int>(notes.size());
    const int from = n / 4, count = n / 2;
    long sum = 0;
    for (int i = from; i < from + count; ++i) sum += notes[i];
    // Mean of the middle half times 3/4: with n = 10, notes[2..6] are averaged; a sum of 20 over 5
    // gives 4, and error_depth becomes 3. count is at least 1 here since n is at least 2.
    error_depth = count > 0 ? static_cast<int>(static_cast<double>(sum) / count * 3.0 / 4.0) : 0;
}

int kxWorldRippleData::get_boxes(float p, float a, float b, const kxFixedVector2& c, int s, kxFixedBox* out) const {
    const int half = (s + 1) / 2;
    // p must lie strictly inside a..b with half of s kept clear at each end; equal a and b also
    // return 0.
    if (!(a + half < p && p < b - half) || b == a) return 0;
    // Depth runs from 255 at a down to 0 at b: a = 0, b = 100, p = 25 gives 191.
    int depth = static_cast<int>((1.0f - (p - a) / (b - a)) * 255.0f);
    depth = depth < 0 ? 0 : (depth > 255 ? 255 : depth);
    // Top-left of the image when it is centred on c, with odd sizes halved downward.
    const kxFixedVector2 origin(c.x - kxFixed::from_int(width / 2), c.y - kxFixed::from_int(height / 2));
    int taken[max_boxes];
    int n = 0;
    for (int i = 0; i < section_count && n < max_boxes; ++i) {
        const kxRippleSection& r = sections[i];
        if (std::abs(r.depth - depth) > error_depth) continue;
        // The first matching section in row order is always taken; later ones only when they
        // overlap a taken section in an adjacent row.
        bool joins = n == 0;
        for (int k = 0; k < n && !joins; ++k) {
            const kxRippleSection& t = sections[taken[k]];
            joins = std::abs(t.y - r.y) == 1 && overlaps(t, r);
        }
        if (!joins) continue;
        taken[n] = i;
        // Each box is s rows tall around the section's row: s = 5 spans y - 2 to y + 3, s = 4
        // spans y - 1 to y + 3, with the right edge one past the last column.
        out[n++] = kxFixedBox(origin + kxFixedVector2(kxFixed::from_int(r.left), kxFixed::from_int(r.y - (s - s / 2 - 1))),
                              origin + kxFixedVector2(kxFixed::from_int(r.right + 1), kxFixed::from_int(r.y + s / 2 + 1)));
    }
    return n;
}
