// The desktop's widgets that are not windows: the wallpaper, the bar across the top with its
// buttons, the icon area below it and the icon both the area and the windows use. Each is built
// into fixed slots and refilled when the desktop opens.
#pragma once

#include "foundation/kxPair.h"
#include "foundation/kxVector2.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiElement.h"
#include "gui/kxGuiPicture.h"
#include "gui/kxGuiText.h"

class kxComputerBackgroundData;
class kxComputerData;
class kxComputerFile;
class kxComputerIconTheme;
class kxComputerTheme;
class kxComputerToolbarTheme;

// What the desktop hands every widget it builds: its batcher, the computer's sprites, the
// desktop's font, the screen size and the pixel snap.
struct kxComputerGuiContext : kxGuiContext {};

class kxComputerBackground {
public:
    static const int max_pictures = 128;

    // Stores the record, gives the pictures the batcher and the sprites, and lays out.
    void set_data(const kxComputerBackgroundData* data, const kxComputerGuiContext& context);
    // Stretched over the size, tiled from the top-left, or centred at its own size.
    void layout(const kxVector2& size, int pixel_snap);
    kxGuiElement& get_element() { return element; }
    int get_columns() const { return columns; }
    int get_rows() const { return rows; }
    int get_picture_count() const { return picture_count; }
    const kxGuiPicture& get_picture(int i) const { return pictures[i]; }

private:
    kxGuiPicture* take_picture();

    int columns = 1, rows = 1;
    kxGuiElement element;
    kxGuiPicture pictures[max_pictures];
    int picture_count = 0;
    const kxComputerBackgroundData* data = nullptr;
};

class kxComputerIcon {
public:
    void init(const kxComputerIconTheme* theme, const kxComputerGuiContext& context);
    // The label shows the file's name, the picture its type's sprite.
    void set_file(const kxComputerFile* file);
    // The label's colour from now on (the theme's icon text colour after init).
    void set_label_color(const kxColor& c) { label.set_text_color(c); }
    bool contains(const kxVector2& point) const { return element.get_box().contains(point); }
    const kxComputerFile* get_file() const { return file; }
    kxGuiElement& get_element() { return element; }
    const kxGuiText& get_label() const { return label; }
    const kxGuiPicture& get_picture() const { return picture; }

private:
    const kxComputerIconTheme* theme = nullptr;
    const kxComputerFile* file = nullptr;
    kxGuiElement element;
    kxGuiText label;
    kxGuiPicture picture;
};

class kxComputerDesktop {
public:
    static const int max_icons = 16;

    void init(const kxComputerTheme* theme, const kxComputerGuiContext& context);
    // One icon per child of the folder, in columns from the top margin down.
    void set_folder(const kxComputerFile* folder, const kxComputerData& computer);
    void resize(const kxVector2& size);
    const kxComputerFile* find_file_at(const kxVector2& point) const;
    void clear();
    kxGuiElement& get_element() { return element; }
    int get_count() const { return count; }
    kxComputerIcon& get_icon(int i) { return icons[i]; }

private:
    const kxComputerTheme* theme = nullptr;
    kxGuiElement element;
    kxComputerIcon icons[max_icons];
    int count = 0;
    const kxComputerFile* folder = nullptr;
};

class kxComputerToolbar {
public:
    static const int max_buttons = 16;
    // Button texts that leave the system button and the filler a button each.
    static const int max_texts = max_buttons - 2;

    struct Button {
        kxGuiElement element;
        kxGuiPicture base;
        kxGuiText label;
        kxGuiPicture symbol;
    };

    // The system button, one button per text, and the filler to the screen's right edge.
    void build(const kxComputerToolbarTheme* theme, const kxComputerGuiContext& context);
    // Only the filler changes its size.
    void resize(const kxVector2& size);
    bool contains(const kxVector2& point) const { return bar.get_box().contains(point); }
    bool is_on_system_button(const kxVector2& point) const {
        return count > 0 && buttons[0].element.get_box().contains(point);
    }
    void clear_buttons();
    kxGuiElement& get_element() { return bar; }
    int get_count() const { return count; }
    const Button& get_button(int i) const { return buttons[i]; }
    const kxGuiPicture& get_shadow() const { return shadow; }

private:
    void detach(Button& b);

    const kxComputerToolbarTheme* theme = nullptr;
    kxGuiElement bar;
    kxGuiPicture base;
    kxGuiPicture shadow;
    Button buttons[max_buttons];
    int count = 0;
};
