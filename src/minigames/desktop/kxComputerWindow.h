// A desktop window: one file of the computer (an image at its own size, a text, or a folder's
// children as icons) inside a frame drawn from one sprite in thirteen tinted parts, with the
// file's path as its title and a close button.
#pragma once

#include "foundation/kxRect.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"
#include "minigames/desktop/kxComputerWidgets.h"

class kxComputerData;
class kxComputerFile;
class kxComputerFrameTheme;
class kxComputerIconTheme;

class kxComputerWindow {
public:
    static const int max_icons = 16;
    enum Part {
        SHADOW_BELOW, SHADOW_RIGHT, TOP_STRIP, LEFT_STRIP, RIGHT_STRIP, BOTTOM_STRIP,
        TOP_PANEL, LEFT_PANEL, RIGHT_PANEL, BOTTOM_PANEL, CORNER, HORIZONTAL_BAR, VERTICAL_BAR,
        PART_COUNT
    };

    kxComputerWindow() = default;
    kxComputerWindow(const kxComputerWindow&) = delete;
    kxComputerWindow& operator=(const kxComputerWindow&) = delete;

    void init(const kxComputerFrameTheme* frame, const kxComputerIconTheme* icon_theme,
              const kxComputerGuiContext& context);
    // The file's content, its title and its children as icons; the computer holds its tree.
    void show_file(const kxComputerFile* file, const kxComputerData* computer);
    // Sizes and places every part around a content size.
    void layout(const kxVector2& content_size);
    // Keeps the window's place relative to the screen.
    void resize(const kxVector2& screen_size, int pixel_snap);

    kxRect get_box() const { return root.get_box(); }
    bool is_on_close_button(const kxVector2& p) const;
    bool is_on_title_bar(const kxVector2& p) const { return parts[TOP_STRIP].get_box().contains(p); }
    const kxComputerFile* find_file_at(const kxVector2& p) const;
    void clear_icons();

    const kxComputerFile* get_file() const { return file; }
    kxGuiElement& get_element() { return root; }
    const kxGuiElement& get_element() const { return root; }
    const kxGuiElement& get_content() const { return content; }
    const kxGuiPicture& get_part(int i) const { return parts[i]; }
    const kxGuiPicture& get_content_picture() const { return content_picture; }
    const kxGuiPicture& get_close_button() const { return close_button; }
    const kxGuiText& get_title() const { return title; }
    const kxGuiText& get_content_text() const { return content_text; }
    int get_icon_count() const { return icon_count; }
    kxComputerIcon& get_icon(int i) { return icons[i]; }

private:
    const kxComputerFrameTheme* frame = nullptr;
    const kxComputerIconTheme* icon_theme = nullptr;
    const kxComputerData* computer = nullptr;
    kxVector2 screen_size;
    kxComputerIcon icons[max_icons];
    int icon_count = 0;
    const kxComputerFile* file = nullptr;
    kxGuiElement root;
    kxGuiPicture parts[PART_COUNT];
    kxGuiElement content;
    kxGuiPicture content_picture;
    kxGuiText title;
    kxGuiPicture close_button;
    kxGuiText content_text;
};
