/*
 * Reads ASCII PLY meshes into two growable arrays, one of vertices and one of faces, and also
 * builds meshes in code. read passes the file through a size-capped file check to read_text, which
 * copies the text, splits it line by line into space-separated words, reads the header's counts
 * and flags, then fills exactly the declared numbers of vertices and faces by position on each
 * line. Faults are collected in flags and reported once per kind at the end, while parsing carries
 * on with zeros or empty faces. The add_ methods append to the same arrays; add_quad and add_box
 * are built on add_vertex and add_face.
 */
#include "tools/asset_tools/kxPlyData.h"

#include <cfloat>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/kxDataReport.h"
#include "foundation/kxFileCheck.h"
#include "foundation/kxGeometry.h"
#include "foundation/kxHitcube.h"

namespace {

// Splits the line [p, end) in place at every single space: each word ends in a NUL, so the
// standard conversions see it alone. Returns the number of words (at most max).
int split_words(char* p, char* end, char** words, int max) {
    if (end > p && end[-1] == '\r') --end;  // a file saved with CR LF
    *end = 0;
    // Each call yields at least one word, an empty one for an empty line; two spaces in a row give
    // an empty word between them.
    int n = 0;
    words[n++] = p;
    for (; p < end; ++p) {
        if (*p != ' ') continue;
        *p = 0;
        // At the max-th space the line is cut and the rest ignored: with max 16, a line of 20
        // words keeps the first 16.
        if (n == max) break;
        words[n++] = p + 1;
    }
    return n;
}

// The word as a float; a value that is not finite reads as 0 and sets bad.
float to_float(char** words, int n, int i, bool& bad) {
    // A missing word reads as 0 without setting bad; text that is not a number also yields 0 from
    // strtof.
    if (i >= n) return 0.0f;
    const float v = strtof(words[i], nullptr);
    if (std::isfinite(v)) return v;
    bad = true;
    return 0.0f;
}

int to_int(char** words, int n, int i) {
    if (i >= n) return 0;
    const long long v = strtoll(words[i], nullptr, 10);
    // Parsed as long long and clamped, so "99999999999" gives INT_MAX instead of a wrapped value.
    return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : static_cast<int>(v));
}

}  // namespace

kxPlyData::ReadResult kxPlyData::read(const char* path) {
    // A null path counts as unopened, leaving the mesh as it was.
    if (!path) return read_unopened;
    // the shared gate: regular files only, within the cap (it prints the refusal line)
    std::string text;
    const kxFileCheck::Result r = kxFileCheck::read_all(path, max_file_size, text);
    // A refusal by the file check is a fault of the file; any other failure is unopened.
    if (r == kxFileCheck::refused) return read_faulty;
    if (r != kxFileCheck::ok) return read_unopened;
    return read_text(text.data(), text.size(), path);
}

kxPlyData::ReadResult kxPlyData::read_text(const char* source, size_t length, const char* name) {
    if (!name) name = "";
    // a private copy, split in place; one byte more for the last line's end
    std::unique_ptr<char[]> text(new char[length + 1]);
    if (length) memcpy(text.get(), source, length);
    char* const end = text.get() + length;
    *end = 0;
    char* cursor = text.get();
    char* words[max_words];
    // the next line's words; false at the end of the text
    auto next_line = [&](int& n) {
        if (cursor >= end) return false;
        char* stop = static_cast<char*>(memchr(cursor, '\n', static_cast<size_t>(end - cursor)));
        if (!stop) stop = end;
        n = split_words(cursor, stop, words, max_words);
        // After the last line cursor may stand one past end; the next call then returns false.
        cursor = stop + 1;
        return true;
    };

    // Both arrays are emptied before the header is read, so a header fault leaves an empty mesh.
    faces.clear();
    vertices.clear();

    int vertex_count = 0, face_count = 0;
    bool has_color = false, has_texture = false, ascii = false;
    int n = 0;
    while (next_line(n)) {
        // end_header must stand alone on its line; without it the whole text is read as header and
        // no data lines remain.
        if (n == 1 && strcmp(words[0], "end_header") == 0) break;
        if (n >= 3 && strcmp(words[0], "element") == 0) {
            if (strcmp(words[1], "vertex") == 0) vertex_count = to_int(words, n, 2);
            if (strcmp(words[1], "face") == 0) face_count = to_int(words, n, 2);
        } else if (n >= 2 && strcmp(words[0], "property") == 0) {
            // Any uchar property turns colour on, and only a float property named s turns texture
            // on; value positions then follow a fixed order, not the property order.
            if (strcmp(words[1], "uchar") == 0) has_color = true;
            if (n >= 3 && strcmp(words[1], "float") == 0 && strcmp(words[2], "s") == 0) has_texture = true;
        } else if (strcmp(words[0], "format") == 0) {
            // Each format line overrides any earlier one, and only the three words "format ascii
            // 1.0" pass.
            ascii = n == 3 && strcmp(words[1], "ascii") == 0 && strcmp(words[2], "1.0") == 0;
        }
    }
    if (!ascii) {
        kxDataReport::print("ERROR kxPlyData: not an ASCII 1.0 file: %s\n", name);
        return read_faulty;
    }
    if (vertex_count < 0 || face_count < 0) {
        kxDataReport::print("ERROR kxPlyData: negative counts %d and %d: %s\n", vertex_count, face_count, name);
        return read_faulty;
    }
    // every data line takes at least its line end
    const long long left = static_cast<long long>(end - cursor) + 1;
    const long long declared = static_cast<long long>(vertex_count) + face_count;
    if (declared > left || vertex_count > max_count || face_count > max_count) {
        kxDataReport::print("ERROR kxPlyData: counts %d and %d larger than the file: %s\n", vertex_count, face_count,
                            name);
        return read_faulty;
    }

    bool short_file = false, short_line = false, not_finite = false;
    // values a vertex line holds: position and normal, then s t, then r g b
    const int vertex_words = 6 + (has_texture ? 2 : 0) + (has_color ? 3 : 0);
    if (vertex_count >= 1) {
        vertices.create(vertex_count);
        vertices.set_count(vertex_count);
        for (int i = 0; i < vertex_count; ++i) {
            kxPlyVertex& v = vertices[i];
            v = kxPlyVertex();
            // Vertices that were read default to opaque black; a vertex past the end of the file
            // gets alpha 0 instead.
            v.color = kxColor(0, 0, 0, 255);
            if (!next_line(n)) {
                short_file = true;
                v.color = kxColor(0, 0, 0, 0);
                continue;
            }
            // A short line is flagged but still read: its missing values become 0.
            if (n < vertex_words) short_line = true;
            bool& bad = not_finite;
            v.position = kxVector3(to_float(words, n, 0, bad), to_float(words, n, 1, bad), to_float(words, n, 2, bad));
            v.normal = kxVector3(to_float(words, n, 3, bad), to_float(words, n, 4, bad), to_float(words, n, 5, bad));
            int at = 6;
            if (has_texture) {
                v.texture = kxVector2(to_float(words, n, 6, bad), to_float(words, n, 7, bad));
                at = 8;
            }
            if (has_color) {
                v.color = kxColor(static_cast<unsigned char>(to_int(words, n, at)),
                                  static_cast<unsigned char>(to_int(words, n, at + 1)),
                                  static_cast<unsigned char>(to_int(words, n, at + 2)), 255);
            }
        }
    }
    bool bad_face = false, bad_count = false;
    if (face_count >= 1) {
        faces.create(face_count);
        faces.set_count(face_count);
        // Indices are checked against the vertices actually held, 0 when the file declared none.
        const int vn = vertices.get_count();
        for (int i = 0; i < face_count; ++i) {
            kxPlyFace& f = faces[i];
            f = kxPlyFace();
            if (!next_line(n)) {
                short_file = true;
                continue;
            }
            const int k = to_int(words, n, 0);
            // A count outside 1 .. max_face_indices leaves the face empty and reads none of its
            // indices.
            if (k < 1 || k > max_face_indices) {
                bad_count = true;
                continue;
            }
            // a line keeps max_words words: the indices past them are not looked at
            if (n < 1 + (k < max_words - 1 ? k : max_words - 1)) short_line = true;
            // Faces with more than four indices keep only the first four.
            f.count = k < 4 ? k : 4;
            for (int j = 0; j < f.count; ++j) {
                f.indices[j] = to_int(words, n, 1 + j);
                // An index outside 0 .. vn - 1 sets count to 0, which also ends this loop.
                if (f.indices[j] < 0 || f.indices[j] >= vn) f.count = 0;
            }
            // Counts of 1 or 2, and faces emptied by a bad index, end here as empty faces.
            if (f.count < 3) {
                f.count = 0;
                bad_face = true;
            }
        }
    }
    if (not_finite) kxDataReport::print("ERROR kxPlyData: values that are not finite numbers read as 0: %s\n", name);
    if (bad_count)
        kxDataReport::print("ERROR kxPlyData: faces with an index count outside 1 .. %d left empty: %s\n",
                            max_face_indices, name);
    if (bad_face) kxDataReport::print("ERROR kxPlyData: faces with bad indices left empty: %s\n", name);
    if (short_line)
        kxDataReport::print("ERROR kxPlyData: lines with fewer values than the header declares: %s\n", name);
    if (short_file) kxDataReport::print("ERROR kxPlyData: file ends before its counts: %s\n", name);
    // Any flag makes the result read_faulty, while the mesh keeps everything parsed.
    return not_finite || bad_count || bad_face || short_line || short_file ? read_faulty : read_ok;
}

void kxPlyData::clear() {
    faces.clear();
    vertices.clear();
}

void kxPlyData::destroy() {
    faces.destroy();
    vertices.destroy();
}

const kxPlyFace* kxPlyData::next_face(int& cursor) const {
    // A negative or past-end cursor gives null without moving; each valid call returns that face
    // and advances by one.
    if (cursor < 0 || cursor >= faces.get_count()) return nullptr;
    return &faces[cursor++];
}

int kxPlyData::get_triangle_count() const {
    int n = 0;
    // A face of four counts as two triangles, any other count as one.
    for (const kxPlyFace& f : faces) n += f.count == 4 ? 2 : 1;
    return n;
}

kxVector3 kxPlyData::get_min() const {
    // Starting at FLT_MAX lets the first vertex set every component; with no vertices FLT_MAX
    // comes back.
    kxVector3 m(FLT_MAX, FLT_MAX, FLT_MAX);
    for (const kxPlyVertex& v : vertices) {
        if (v.position.x < m.x) m.x = v.position.x;
        if (v.position.y < m.y) m.y = v.position.y;
        if (v.position.z < m.z) m.z = v.position.z;
    }
    return m;
}

kxVector3 kxPlyData::get_max() const {
    // Mirrors get_min from -FLT_MAX, which an empty mesh returns.
    kxVector3 m(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const kxPlyVertex& v : vertices) {
        if (v.position.x > m.x) m.x = v.position.x;
        if (v.position.y > m.y) m.y = v.position.y;
        if (v.position.z > m.z) m.z = v.position.z;
    }
    return m;
}

void kxPlyData::print() const {
    printf("PlyData\n");
    printf("  vertexes: %d\n", vertices.get_count());
    printf("  faces: %d\n", faces.get_count());
}

void kxPlyData::reserve(int face_count, int vertex_count) {
    faces.create(face_count);
    vertices.create(vertex_count);
}

void kxPlyData::add_vertex(const kxVector3& position, const kxVector3& normal, const kxVector2& texture,
                           const kxColor& color) {
    // alloc_resize appends one element; when it yields null the vertex is not added.
    kxPlyVertex* v = vertices.alloc_resize();
    if (!v) return;
    v->position = position;
    v->normal = normal;
    v->texture = texture;
    v->color = color;
}

void kxPlyData::add_vertex(const kxVector3& position, const kxVector3& normal, const kxColor& color) {
    add_vertex(position, normal, kxVector2(0.0f, 0.0f), color);
}

void kxPlyData::add_vertex(const kxVector3& position, const kxVector3& normal) {
    add_vertex(position, normal, kxVector2(0.0f, 0.0f), kxColor(255, 255, 255, 255));
}

void kxPlyData::add_face(const kxPlyFace& face) {
    kxPlyFace* f = faces.alloc_resize();
    if (f) *f = face;
}

void kxPlyData::add_quad(const kxVector3& p0, const kxVector3& p1, const kxVector3& p2, const kxVector3& p3) {
    // The quad is split along p0 to p2 into two triangles, and the average of their normals is
    // given to all four vertices.
    const kxVector3 a = get_triangle_normal(p0, p1, p2);
    const kxVector3 b = get_triangle_normal(p0, p2, p3);
    const kxVector3 normal = (a + b) * 0.5f;
    // Read before appending, this is the index the first new vertex takes, so the face points at
    // the four vertices added next.
    const int first = vertices.get_count();
    const kxVector3* points[4] = {&p0, &p1, &p2, &p3};
    for (const kxVector3* p : points) add_vertex(*p, normal);
    kxPlyFace face;
    face.count = 4;
    for (int i = 0; i < 4; ++i) face.indices[i] = first + i;
    add_face(face);
}

void kxPlyData::add_box(const kxHitcube& cube) {
    kxVector3 corners[24];
    // get_face_corners fills four consecutive corners per face, so face f uses corners 4f .. 4f +
    // 3.
    cube.get_face_corners(corners);
    for (int f = 0; f < 6; ++f) add_quad(corners[f * 4], corners[f * 4 + 1], corners[f * 4 + 2], corners[f * 4 + 3]);
}
