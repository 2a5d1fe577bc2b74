// A one-line text entry: a background picture, a text showing the content and a blinking caret.
// It reads the characters typed this frame and four editing keys (left, right, backspace,
// delete) from the engine's keyboard; the pointer activates and deactivates it. The cursor
// counts characters of the content, the caret is placed by glyphs of the laid-out text.
#pragma once

#include "foundation/kxRect.h"
#include "foundation/kxString.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "render/kxSprite.h"

class kxKeyboard;

struct kxGuiTextFieldStyle : public kxGuiTextStyle {
    kxString background_sprite;
    int max_length = 0;
    float margin_left = 0.0f, margin_top = 0.0f, margin_right = 0.0f, margin_bottom = 0.0f;
    kxColor background_color;
};

// Repeat of one held key: it fires on the press, 25 frames later and then every 3 frames.
class kxKeyRepeat {
public:
    int key_code = 0;
    int count = 0;

    bool update(const kxKeyboard& keyboard);
};

class kxGuiTextField : public kxGuiElement {
public:
    // Key codes of the editing keys.
    static const int key_left = 0, key_right = 1, key_backspace = 62, key_delete = 63;

    kxGuiTextField();
    ~kxGuiTextField() override;

    // The content is cut to the style's maximum length; inactive afterwards, cursor 0.
    void init(const char* text, const kxGuiTextFieldStyle& style);
    // The whole string (not cut); the cursor goes to its end.
    void set_text(const char* text);
    void set_int(int n);
    const kxString& get_text() const { return content; }
    int get_int() const;
    float get_float() const;

    // Editing, the cursor at the end.
    void activate();
    void deactivate();
    bool is_active() const { return inactive == 0; }

    // Once per frame: keys, typed text and clicks (pointer in GUI pixels).
    void update(const kxVector2& pointer, bool clicked);
    void update() override { kxGuiElement::update(); }
    void update_active(const kxVector2& pointer, bool clicked);
    void update_inactive(const kxVector2& pointer, bool clicked);

    // Nothing at the maximum length; i past the end appends, a negative i puts the character
    // in front (or appends to an empty content).
    void insert_char(char c, int i);
    void delete_char(int i);
    void append_char(char c);
    void delete_last();
    void relayout();
    void refresh();
    void update_caret();

    int get_cursor() const { return cursor; }
    int get_max_length() const { return max_length; }
    bool is_caret_visible() const { return caret_visible; }
    const kxSprite& get_caret() const { return caret; }
    kxGuiText& get_text_widget() { return text; }
    kxGuiPicture& get_background() { return background; }
    const kxRect& get_field_box() const { return field_box; }

    // Background and text, then the caret while editing.
    void draw() override;
    void update_transform() override;

private:
    static const kxKeyboard* get_keyboard();

    int max_length = 0;
    kxGuiText text;
    kxGuiPicture background;
    kxSprite caret;
    kxString content;
    kxKeyRepeat keys[4];
    int inactive = 1;
    int blink = 0;
    int cursor = 0;
    bool caret_visible = false;
    kxRect field_box;
};
