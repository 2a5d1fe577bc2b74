// A ripple image as horizontal sections tagged by depth (the red channel), read from and written
// to its XML form, derived from an image, and turned into boxes around a point.
#pragma once

#include "foundation/kxFixedBox.h"
#include "foundation/kxResource.h"
#include "foundation/kxString.h"

class kxXmlNode;

struct kxRippleSection {
    int depth = 0;  // 0 .. 255
    int y = 0;
    int left = 0;   // first and last column, inclusive
    int right = 0;
};

class kxWorldRippleData : public kxResource {
public:
    static const int max_sections = 128;
    static const int max_boxes = 8;

    kxString name;
    int width = 0;
    int height = 0;
    int error_depth = 0;
    kxRippleSection sections[max_sections];
    int section_count = 0;

    // Element "ripple": "name", children "image_size" (w, h), "error_depth" (text), "sections".
    void load_xml(const kxXmlNode& node);
    bool write_xml(const char* path) const;
    // The exact text write_xml stores.
    void get_text(kxString& out) const;
    // RGBA pixels, w x h.
    void build_from_image(const char* image_name, const unsigned char* pixels, int w, int h);
    // The sections within the error depth of the depth at p (between a and b), chained by
    // neighbouring rows, as boxes around the image centred on c; returns the count.
    int get_boxes(float p, float a, float b, const kxFixedVector2& c, int s, kxFixedBox* out) const;
};
