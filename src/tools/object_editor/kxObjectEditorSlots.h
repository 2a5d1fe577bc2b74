// The rows of the object editor's light panel: a header, a row of push buttons, a row of
// exclusive check boxes and a slider row, each a small widget tree with one pointer handler,
// and the list that stacks them in a frame, hides rows without gaps and drags the column by its
// top row. Rows live by value in their owner and are built once.
#pragma once

#include "foundation/kxColor.h"
#include "foundation/kxString.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiSlider.h"
#include "gui/kxGuiText.h"

class kxBasicBatcher;
class kxSpriteDataContainer;
class kxSpriteFont;

struct kxObjectEditorGuiContext {
    kxBasicBatcher* batcher = nullptr;
    kxSpriteDataContainer* sprite_container = nullptr;
    const kxSpriteFont* font = nullptr;
    int screen_w = 0;
    int screen_h = 0;
    int pixel_snap = 1;
};

// Up to four labels; a fifth is dropped.
class kxObjectEditorLabelList {
public:
    static const int capacity = 4;
    kxString labels[capacity];
    int count = 0;

    void add(const char* text) {
        if (count < capacity) labels[count++] = text;
    }
};

struct kxObjectEditorHeaderRowStyle {
    int width = 0, height = 0;
    kxString title;
    kxString box_sprite;
    kxColor header_color;
    kxColor text_color;
};

struct kxObjectEditorButtonRowStyle {
    int width = 0, height = 0;
    int label_width = 0;
    int value_width = 0;
    kxColor background_color;
    kxColor text_color;
    kxColor button_color;
    kxString label;
    kxString box_sprite;
    kxObjectEditorLabelList buttons;
};

struct kxObjectEditorCheckboxRowStyle {
    int width = 0, height = 0;
    int label_width = 0;
    kxColor background_color;
    kxColor text_color;
    kxString label;
    kxString check_sprite;
    kxString option_sprite;
    kxString box_sprite;
    kxObjectEditorLabelList options;
};

struct kxObjectEditorSliderRowStyle {
    int width = 0, height = 0;
    int label_width = 0;
    int slider_width = 0;
    int number_width = 0;
    kxString box_sprite;
    kxString label;
    kxColor background_color;
    kxColor text_color;
    kxString pressed_handle_sprite, handle_sprite, bar_sprite, fill_sprite;
};

class kxObjectEditorSlot {
public:
    kxObjectEditorSlot() = default;
    virtual ~kxObjectEditorSlot() = default;
    kxObjectEditorSlot(const kxObjectEditorSlot&) = delete;
    kxObjectEditorSlot& operator=(const kxObjectEditorSlot&) = delete;

    // Pointer in screen pixels, the left button's press and release of this frame.
    virtual void handle_pointer(const kxVector2&, bool, bool) {}

    kxGuiElement root;

protected:
    // Attaches the background first, then the children; context settings on the whole tree;
    // the root takes the row size and the background is stretched over it and tinted.
    void begin_build(kxGuiPicture& background, kxGuiElement* const* children, int n, const kxObjectEditorGuiContext& context,
                     int width, int height, const char* box_sprite, const kxColor& tint);
    static kxGuiTextStyle make_text_style(const kxObjectEditorGuiContext& context, const kxColor& color, float width,
                                          float height);
};

class kxObjectEditorHeaderSlot : public kxObjectEditorSlot {
public:
    void build(const kxObjectEditorHeaderRowStyle& style, const kxObjectEditorGuiContext& context);

    kxGuiPicture background;
    kxGuiText title;
};

class kxObjectEditorButtonSlot : public kxObjectEditorSlot {
public:
    static const int capacity = 4;
    struct Button {
        kxGuiText text;
        kxGuiPicture box;
        kxGuiElement holder;
    };

    void build(const kxObjectEditorButtonRowStyle& style, const kxObjectEditorGuiContext& context);
    void handle_pointer(const kxVector2& position, bool pressed, bool released) override;
    // The button hit this frame, -1 when none.
    int get_pressed() const { return pressed_index; }
    void set_value_text(const char* text);
    const kxString& get_value_text() const { return value_text; }
    int get_button_count() const { return button_count; }

    kxGuiPicture background;
    kxGuiText label;
    kxGuiText value;
    int pressed_index = -1;
    Button buttons[capacity];
    int button_count = 0;

private:
    kxGuiTextStyle value_style;
    kxString value_text;
};

class kxObjectEditorCheckboxSlot : public kxObjectEditorSlot {
public:
    static const int capacity = 4;
    struct Option {
        kxGuiText text;
        kxGuiPicture box;
        kxGuiElement holder;
    };

    void build(const kxObjectEditorCheckboxRowStyle& style, const kxObjectEditorGuiContext& context);
    void handle_pointer(const kxVector2& position, bool pressed, bool released) override;
    // -1: none.
    void select(int i);
    int get_selected() const { return selected; }
    int get_option_count() const { return option_count; }

    kxGuiPicture background;
    kxGuiText label;
    kxGuiPicture check;
    int selected = -1;
    Option options[capacity];
    int option_count = 0;
};

class kxObjectEditorSliderSlot : public kxObjectEditorSlot {
public:
    void build(const kxObjectEditorSliderRowStyle& style, const kxObjectEditorGuiContext& context);
    void handle_pointer(const kxVector2& position, bool pressed, bool released) override;
    // Sets the value without raising the changed flag.
    void set_value(float v);
    float get_value() const { return slider.get_value(); }
    bool is_held() const { return slider.is_pressed(); }
    bool is_changed() const { return changed; }
    void set_number(int n);
    int get_number() const { return shown_number; }

    bool changed = false;
    float last_value = 0.0f;
    kxGuiPicture background;
    kxGuiText label;
    kxGuiText number;
    kxGuiSlider slider;

private:
    kxGuiTextStyle number_style;
    int shown_number = 0;
};

class kxObjectEditorSlotList {
public:
    static const int capacity = 32;

    kxObjectEditorSlotList() = default;
    kxObjectEditorSlotList(const kxObjectEditorSlotList&) = delete;
    kxObjectEditorSlotList& operator=(const kxObjectEditorSlotList&) = delete;

    void init(int row_w, int row_h, int row_count);
    void add_slot(kxObjectEditorSlot* slot);
    void hide_row(int i);
    void show_row(int i);
    // Every attached row takes the next free place from the top.
    void restack();
    void place(const kxVector2& point, int anchor);
    void handle_pointer(const kxVector2& position, bool pressed, bool released);
    void draw();

    int get_count() const { return count; }
    kxObjectEditorSlot* get_slot(int i) const { return i >= 0 && i < count ? slots[i] : nullptr; }
    bool is_shown(int i) const;
    bool is_dragging() const { return dragging; }
    kxGuiElement& get_frame() { return frame; }
    kxGuiElement& get_handle() { return handle; }

private:
    void place_row(kxObjectEditorSlot* slot, int place);

    kxObjectEditorSlot* slots[capacity] = {};
    int count = 0;
    int row_w = 0, row_h = 0;
    kxGuiElement frame;
    kxGuiElement handle;
    bool dragging = false;
    kxVector2 drag_offset;
};
