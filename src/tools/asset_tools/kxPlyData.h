// A triangle and quad mesh read from an ASCII PLY file ("format ascii 1.0"): vertices with
// position and normal, optionally a texture coordinate and a colour, and faces of three or
// four vertices. Vertex values are taken by their position on the line, not by the declared
// property names. The mesh can also be built in code.
#pragma once

#include <cstddef>

#include "foundation/kxColor.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxVector2.h"
#include "foundation/kxVector3.h"

class kxHitcube;

class kxPlyVertex {
public:
    kxVector3 position;
    kxVector3 normal;
    kxVector2 texture;  // s, t
    kxColor color;
};

class kxPlyFace {
public:
    int indices[4] = {0, 0, 0, 0};
    int count = 0;  // 3 triangle, 4 quad, 0 empty
};

class kxPlyData {
public:
    // Files above this size are refused.
    static const size_t max_file_size = 256u * 1024u * 1024u;
    // Most vertices, and most faces, a file may declare.
    static const int max_count = 4 * 1024 * 1024;
    // Words kept of one line.
    static const int max_words = 16;
    // Most indices a face may declare (its count is one byte in the binary form).
    static const int max_face_indices = 255;

    kxPlyData() = default;

    enum ReadResult {
        read_ok,
        // the file could not be opened: the mesh is unchanged and nothing is printed (unless
        // the file gate refused it: then its line, and the result is read_faulty)
        read_unopened,
        // something in the file is wrong: one line each kind of fault, naming the file
        read_faulty,
    };

    // Replaces the mesh with the file's.
    ReadResult read(const char* path);
    // The same on text in memory; name only labels the lines. Each fault prints one line and
    // takes the neutral path: a file that is not "format ascii 1.0", or whose counts are
    // negative or cannot fit in it, gives an empty mesh; a value that is not a finite number
    // reads as 0; a face whose index count is outside 1 .. 255, that has fewer than 3 indices
    // or an index outside the vertices, becomes an empty face; a line with fewer values than
    // it needs, or a file that ends early, keeps what it read, the rest zero.
    ReadResult read_text(const char* text, size_t length, const char* name);

    // Forgets both arrays' elements, keeping their storage.
    void clear();
    void destroy();

    const kxPlyVertex& get_vertex(int i) const { return vertices[i]; }
    int get_vertex_count() const { return vertices.get_count(); }
    int get_face_count() const { return faces.get_count(); }
    const kxPlyFace& get_face(int i) const { return faces[i]; }
    // The face at the cursor, which then advances; null past the end.
    const kxPlyFace* next_face(int& cursor) const;
    // 2 for each face of 4, else 1.
    int get_triangle_count() const;
    // Component-wise bounds; an empty mesh gives +-3.4028235e38.
    kxVector3 get_min() const;
    kxVector3 get_max() const;
    // "PlyData", the vertex count and the face count, three lines.
    void print() const;

    // Exactly that many of each (the old elements go).
    void reserve(int face_count, int vertex_count);
    void add_vertex(const kxVector3& position, const kxVector3& normal, const kxVector2& texture,
                    const kxColor& color);
    void add_vertex(const kxVector3& position, const kxVector3& normal, const kxColor& color);
    void add_vertex(const kxVector3& position, const kxVector3& normal);
    void add_face(const kxPlyFace& face);
    // Four white vertices sharing the mean of the two triangles' normals, and one quad.
    void add_quad(const kxVector3& p0, const kxVector3& p1, const kxVector3& p2, const kxVector3& p3);
    // The cube's six faces as quads.
    void add_box(const kxHitcube& cube);

private:
    kxDataVector<kxPlyFace> faces;
    kxDataVector<kxPlyVertex> vertices;
};
