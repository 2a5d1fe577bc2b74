/*
 * Sets coordinates from integer ratios, such as a pixel inside a texture size, and prints them as
 * floats.
 */
#include "render/kxTexCoord.h"

#include <ostream>

#include "foundation/kxPair.h"

// Example: (32, 0, 64, 0) gives u 0.5, stored as 32768, and v 0.
void kxTexCoord::set_ratio(int a, int b, int c, int d) {
    set_floats(c != 0 ? static_cast<float>(a) / static_cast<float>(c) : 0.0f,
               d != 0 ? static_cast<float>(b) / static_cast<float>(d) : 0.0f);
}

void kxTexCoord::set_point_in_size(const kxPair& point, const kxPair& size) { set_ratio(point.x, point.y, size.x, size.y); }

std::ostream& operator<<(std::ostream& out, const kxTexCoord& t) {
    return out << "uv(" << t.u / 65535.0f << ", " << t.v / 65535.0f << ")";
}
