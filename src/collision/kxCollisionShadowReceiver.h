// What draws a surface that shadows fall on: the shadow polygons cast onto it this frame,
// pointers into the collision world's list, which is emptied every frame.
#pragma once

class kxCollisionShadowPolygon;

class kxCollisionShadowReceiver {
public:
    enum { MAX_POLYGONS = 48 };

    // A full receiver drops the polygon without a word.
    void add_polygon(const kxCollisionShadowPolygon* polygon) {
        if (polygon_count < MAX_POLYGONS) polygons[polygon_count++] = polygon;
    }
    void clear_polygons() { polygon_count = 0; }
    int get_polygon_count() const { return polygon_count; }
    const kxCollisionShadowPolygon* get_polygon(int i) const { return polygons[i]; }

private:
    const kxCollisionShadowPolygon* polygons[MAX_POLYGONS] = {};
    int polygon_count = 0;
};
