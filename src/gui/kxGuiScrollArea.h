// A scroll bar for one axis: a track with a handle that the pointer drags or steps, moving a
// content element whose size is the visible size. With the at-start flag off, the handle at the
// end of the track shows the content's end (the console's newest lines).
#pragma once

#include "foundation/kxVector2.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"

struct kxGuiContext;

class kxGuiScrollArea {
public:
    kxGuiScrollArea();
    // Axis 0 is x, 1 is y. Content, track, track picture and handle take the context's
    // container, batcher and pixel snap; the pictures show the sprite.
    void init(const char* sprite, int axis, bool at_start, const kxGuiContext& context);
    // Not scrollable afterwards: the content length is 0 and the handle hidden.
    void set_size(const kxVector2& visible, const kxVector2& track_size);
    // Scrollable when longer than the visible size: the handle's length is the visible share
    // of the track; content and handle go back to the content's end.
    void set_content_length(float length);
    // Presses on the handle grab it, presses on the track step it by its length; ignored while
    // the content fits.
    void handle_pointer(bool pressed, bool released, const kxVector2& pointer);
    // The handle kept inside the track along the axis.
    void clamp_handle();
    // The content follows the handle.
    void apply_handle();

    kxGuiElement& get_content() { return content; }
    kxGuiElement& get_track() { return track; }
    kxGuiPicture& get_track_picture() { return track_picture; }
    kxGuiPicture& get_handle() { return handle; }
    bool is_scrollable() const { return scrollable; }
    bool is_grabbed() const { return grabbed; }

private:
    float along(const kxVector2& v) const { return axis == 0 ? v.x : v.y; }
    kxVector2 on_axis(float v) const { return axis == 0 ? kxVector2(v, 0.0f) : kxVector2(0.0f, v); }
    // The handle's top-left in the track's space, measured from the track's top-left.
    kxVector2 get_handle_offset() const;
    void set_handle_offset(const kxVector2& offset);

    kxGuiElement content;
    kxGuiElement track;
    kxGuiPicture track_picture;
    kxGuiPicture handle;
    bool at_start = false;
    bool scrollable = false;
    bool grabbed = false;
    kxVector2 grab_offset;
    kxVector2 content_length;
    int axis = 1;
};
