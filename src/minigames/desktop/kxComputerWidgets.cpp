/*
 * Builds and lays out the desktop's widgets that are not windows, as fixed arrays of GUI elements
 * that are attached to and detached from a parent tree rather than allocated. The wallpaper
 * rebuilds its pictures on every layout. The icon is built once by init and refilled by set_file.
 * The icon area gives its icons the files of a folder and stacks them in columns. The toolbar
 * builds a system button, one button per theme text and a filler, and resize only moves and
 * stretches them. Each widget keeps a count of slots in use, and clearing or rebuilding removes
 * those slots from their parents before resetting the count.
 */
#include "minigames/desktop/kxComputerWidgets.h"

#include <cmath>
#include <cstdio>

#include "foundation/kxDataReport.h"
#include "minigames/desktop/kxComputerStore.h"
#include "minigames/desktop/kxComputerTheme.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"

// ---- background ----

void kxComputerBackground::set_data(const kxComputerBackgroundData* d, const kxComputerGuiContext& context) {
    data = d;
    // The element and every picture slot get the batcher and sprites up front, because layout
    // hands out slots that are not yet children of the element.
    element.set_batcher(context.batcher, false);
    element.set_sprite_container(context.sprite_container, false);
    for (kxGuiPicture& p : pictures) {
        p.set_batcher(context.batcher, false);
        p.set_sprite_container(context.sprite_container, false);
    }
    // It lays out at once at the screen size, so set_data alone is enough to show the wallpaper.
    layout(context.screen_size, context.pixel_snap);
}

kxGuiPicture* kxComputerBackground::take_picture() {
    // This returns null once all 128 slots are handed out; each slot taken is reset to scale 1
    // because an earlier layout may have stretched it.
    if (picture_count >= max_pictures) return nullptr;
    kxGuiPicture* p = &pictures[picture_count++];
    p->set_uniform_scale(1.0f);
    return p;
}

void kxComputerBackground::layout(const kxVector2& size, int pixel_snap) {
    // Only the slots used by the previous layout are detached, and handing out then starts again
    // from slot zero.
    for (int i = 0; i < picture_count; ++i) pictures[i].remove_from_parent();
    picture_count = 0;
    element.set_size(size);
    // Columns and rows stay 1 unless tiling, and keep the full computed grid even when the
    // pictures run out.
    columns = 1;
    rows = 1;
    if (data) {
        const char* name = data->sprite.get_chars();
        const kxSpriteData* sprite = nullptr;
        kxVector2 sprite_size;
        // The sprite's size is looked up only for tiling; stretching and centring need only the
        // name.
        if (data->tile && !data->stretch && element.get_sprite_container()) {
            sprite = element.get_sprite_container()->get_sprite_data_once(name);
            if (sprite) sprite_size = sprite->orig_size;
        }
        if (data->stretch) {
            kxGuiPicture* p = take_picture();
            p->set_sprite(name);
            p->scale_to_size(size);
            p->set_picture_color(data->color);
            element.add_child(p);
            p->place_in_parent(4, kxVector2());
        } else if (data->tile && sprite_size.x > 0.0f && sprite_size.y > 0.0f) {
            // An 800x600 area with a 64x64 tile gives ceil(12.5)=13 columns and ceil(9.375)=10
            // rows, which is 130 pictures; in the last row the 12th take fails after 128 pictures,
            // and the remaining two cells stay empty.
            columns = int(std::ceil(size.x / sprite_size.x));
            rows = int(std::ceil(size.y / sprite_size.y));
            bool full = false;
            for (int r = 0; r < rows && !full; ++r) {
                for (int c = 0; c < columns; ++c) {
                    kxGuiPicture* p = take_picture();
                    if (!p) {
                        kxDataReport::print(
                            "ERROR kxComputerBackground: more than %d wallpaper pictures, the rest left empty\n",
                            max_pictures);
                        // Setting full also stops the outer loop, so the error is printed once per
                        // layout.
                        full = true;
                        break;
                    }
                    p->set_sprite_data(sprite);
                    element.add_child(p);
                    p->set_picture_color(data->color);
                    // Tiles go at whole multiples of the tile size, so the last column and row can
                    // overhang the element's edge.
                    p->place_in_parent(0, kxVector2(c * sprite_size.x, r * sprite_size.y));
                }
            }
        } else {
            // a sprite without a size cannot be tiled: it is centred
            kxGuiPicture* p = take_picture();
            // This branch is also taken when tiling was asked for but the sprite was not found or
            // has a zero size.
            p->set_sprite(name);
            p->set_picture_color(data->color);
            element.add_child(p);
            p->place_in_parent(4, kxVector2());
        }
    }
    // Pixel snap and the transform are applied after every picture is attached.
    element.set_pixel_snap(pixel_snap, true);
    element.update_transform();
}

// ---- icon ----

void kxComputerIcon::init(const kxComputerIconTheme* t, const kxComputerGuiContext& context) {
    theme = t;
    file = nullptr;
    element.add_child(&picture);
    element.add_child(&label);
    element.set_batcher(context.batcher, true);
    element.set_sprite_container(context.sprite_container, true);
    element.set_pixel_snap(context.pixel_snap, true);
    // All icons share the theme's element size; for example, 64x80 with text_y 48 gives a label
    // box of 64x32 starting at y 48, below the picture.
    const kxVector2 size = point_of(theme->element_size);
    element.set_size(size);
    // The folder sprite is the picture until set_file finds a sprite for the file's type.
    picture.set_sprite(theme->folder.get_chars());
    kxGuiTextStyle style;
    style.font = context.font;
    style.align = 1;
    style.box = kxVector2(size.x, size.y - float(theme->text_y));
    style.color = theme->text_color;
    label.set_text_with_style("test", style);
    picture.place_in_parent(0, point_of(theme->picture_position));
    label.place_in_parent(0, kxVector2(0.0f, float(theme->text_y)));
}

void kxComputerIcon::set_file(const kxComputerFile* f) {
    file = f;
    // Without a file or a theme, only the pointer is stored and the label and picture stay as they
    // were.
    if (!f || !theme) return;
    label.set_text(f->name.get_chars());
    // A type outside 0..5 keeps the previous sprite, which is the folder from init or the last
    // file's picture.
    if (const kxString* sprite = theme->get_sprite_for_type(f->type)) picture.set_sprite(sprite->get_chars());
    element.update_transform();
}

// ---- icon area ----

void kxComputerDesktop::init(const kxComputerTheme* t, const kxComputerGuiContext& context) {
    theme = t;
    element.set_batcher(context.batcher, false);
    element.set_sprite_container(context.sprite_container, false);
    element.set_pixel_snap(context.pixel_snap, false);
    // The icon area is the screen minus the toolbar's height, and all 16 icons are initialised
    // here once; set_folder only refills them.
    element.set_size(kxVector2(context.screen_size.x, context.screen_size.y - float(theme->toolbar.height)));
    for (kxComputerIcon& icon : icons) icon.init(&theme->icon, context);
}

void kxComputerDesktop::clear() {
    // Only the icons that were used are detached, and they remain initialised for the next folder.
    for (int i = 0; i < count; ++i) icons[i].get_element().remove_from_parent();
    count = 0;
}

void kxComputerDesktop::set_folder(const kxComputerFile* f, const kxComputerData& computer) {
    clear();
    folder = f;
    if (theme && f) {
        const kxVector2 s = element.get_size();
        const kxVector2 tm = point_of(theme->desktop.top_margin), bm = point_of(theme->desktop.bottom_margin);
        const kxVector2 io = point_of(theme->desktop.icon_offset), e = point_of(theme->icon.element_size);
        // This reduces to s.y - bm.y; with s.y 440, margins 10, icons 64 high and a gap of 8,
        // icons land at y 10, 82, 154, 226 and 298, and the next slot, 370, would end at 434 past
        // 430, so a new column starts.
        const float area_bottom = tm.y + (s.y - tm.y - bm.y);
        kxVector2 slot = tm;
        for (int child : f->children) {
            // Children past the 16th are dropped, and ids that resolve to no file are skipped
            // without using a slot.
            if (count >= max_icons) break;
            const kxComputerFile* file = computer.get_file(child);
            if (!file) continue;
            kxComputerIcon& icon = icons[count++];
            icon.set_file(file);
            element.add_child(&icon.get_element());
            icon.get_element().place_in_parent(0, slot);
            slot.y += e.y + io.y;
            // The test looks ahead at the next slot, so a column wraps before an icon could cross
            // the bottom margin.
            if (slot.y + e.y > area_bottom) {
                slot.x += e.x + io.x;
                slot.y = tm.y;
            }
        }
    }
    element.update_transform();
}

void kxComputerDesktop::resize(const kxVector2& size) {
    // This is the same height rule as init; with no theme the area takes the full height.
    element.set_size(kxVector2(size.x, size.y - float(theme ? theme->toolbar.height : 0)));
    element.update_transform();
}

const kxComputerFile* kxComputerDesktop::find_file_at(const kxVector2& point) const {
    // Icons are tested in fill order, and the first one whose box holds the point wins.
    for (int i = 0; i < count; ++i)
        if (icons[i].contains(point)) return icons[i].get_file();
    return nullptr;
}

// ---- toolbar ----

void kxComputerToolbar::detach(Button& b) {
    // All four parts of a button are detached, so a repeated build starts from pieces with no
    // parent.
    b.element.remove_from_parent();
    b.base.remove_from_parent();
    b.label.remove_from_parent();
    b.symbol.remove_from_parent();
}

void kxComputerToolbar::clear_buttons() {
    // Only each button's element leaves the bar; its base, label and symbol stay attached to it.
    for (int i = 0; i < count; ++i) buttons[i].element.remove_from_parent();
    count = 0;
}

void kxComputerToolbar::build(const kxComputerToolbarTheme* t, const kxComputerGuiContext& context) {
    theme = t;
    const float w = context.screen_size.x, h = float(t->height), border = float(t->border);
    const float side = float(t->side_offset);
    // Buttons fill the bar minus a border above and below; a bar 24 high with a border of 2 gives
    // buttons 20 high.
    const float button_h = h - 2.0f * border;
    bar.set_size(kxVector2(w, h));
    bar.set_sprite_container(context.sprite_container, false);
    base.set_sprite_container(context.sprite_container, false);
    shadow.set_sprite_container(context.sprite_container, false);

    base.set_sprite(t->base.get_chars());
    base.scale_to_size(kxVector2(w, h));
    base.set_picture_color(t->bg_color);
    bar.add_child(&base);
    base.place_in_parent(0, kxVector2());

    shadow.set_sprite(t->base.get_chars());
    // The shadow is as wide as the bar less shadow_offset.x.
    shadow.scale_to_size(kxVector2(w - float(t->shadow_offset.x), float(t->shadow_offset.y)));
    shadow.set_picture_color(t->shadow_color);
    bar.add_child(&shadow);
    shadow.place_in_parent(8, kxVector2(0.0f, float(t->shadow_offset.y)));

    for (Button& b : buttons) detach(b);
    kxVector2 pen(border, border);
    // The count starts at 1 because slot 0 always holds the system button.
    count = 1;

    Button& system = buttons[0];
    system.element.add_child(&system.base);
    system.element.add_child(&system.symbol);
    system.element.set_sprite_container(context.sprite_container, true);
    system.symbol.set_sprite(t->os.get_chars());
    // The system button is the OS symbol's width plus side padding on both sides; a 20-pixel
    // symbol with side_offset 6 gives a button 32 wide.
    const kxVector2 system_size(system.symbol.get_size().x + 2.0f * side, button_h);
    system.element.set_size(system_size);
    system.base.set_sprite(t->base.get_chars());
    system.base.set_picture_color(t->fg_color);
    system.base.scale_to_size(system_size);
    system.base.place_in_parent(0, kxVector2());
    system.symbol.place_in_parent(4, kxVector2());
    bar.add_child(&system.element);
    system.element.place_in_parent(0, pen);
    // The pen moves right by each button's width plus one border, so the border is also the gap
    // between buttons.
    pen.x += system_size.x + border;

    kxGuiTextStyle style;
    style.font = context.font;
    style.align = 4;
    style.color = t->bg_color;
    const int texts = t->buttons.get_count();
    // At most 14 texts are used, so the system button, 14 buttons and the filler fill exactly the
    // 16 slots.
    if (texts > max_texts)
        kxDataReport::print("ERROR kxComputerToolbar: %d button texts, the first %d kept\n", texts, max_texts);
    for (int i = 0; i < texts && i < max_texts; ++i) {
        Button& b = buttons[count++];
        b.element.add_child(&b.base);
        b.element.add_child(&b.label);
        b.element.set_sprite_container(context.sprite_container, true);
        b.label.set_text_with_style(t->buttons[i].get_chars(), style);
        // The label is fitted to its text before its width is read, so each button is as wide as
        // its text plus padding.
        b.label.fit_to_content();
        const kxVector2 size(b.label.get_size().x + 2.0f * side, button_h);
        b.element.set_size(size);
        b.label.place_in_parent(4, kxVector2());
        b.base.set_sprite(t->base.get_chars());
        b.base.set_picture_color(t->fg_color);
        b.base.scale_to_size(size);
        b.base.place_in_parent(0, kxVector2());
        bar.add_child(&b.element);
        b.element.place_in_parent(0, pen);
        pen.x += size.x + border;
    }

    Button& filler = buttons[count++];
    filler.element.add_child(&filler.base);
    filler.element.set_sprite_container(context.sprite_container, true);
    // The filler takes the width left after the last button; with a screen 640 wide and the pen at
    // 300, it is 340 wide.
    const kxVector2 filler_size(w - pen.x, button_h);
    filler.element.set_size(filler_size);
    filler.base.set_sprite(t->base.get_chars());
    filler.base.set_picture_color(t->fg_color);
    filler.base.scale_to_size(filler_size);
    filler.base.place_in_parent(0, kxVector2());
    bar.add_child(&filler.element);
    filler.element.place_in_parent(0, pen);

    bar.set_pixel_snap(context.pixel_snap, true);
    bar.set_batcher(context.batcher, true);
    bar.update_transform();
}

void kxComputerToolbar::resize(const kxVector2& size) {
    if (!theme || count == 0) return;
    const float w = size.x, h = float(theme->height), border = float(theme->border);
    bar.set_size(kxVector2(w, h));
    base.scale_to_size(kxVector2(w, h));
    base.place_in_parent(0, kxVector2());
    shadow.scale_to_size(kxVector2(w - float(theme->shadow_offset.x), float(theme->shadow_offset.y)));
    shadow.place_in_parent(8, kxVector2(0.0f, float(theme->shadow_offset.y)));
    kxVector2 pen(border, border);
    // Every button except the last keeps its built width and is only moved; the last slot is
    // always the filler.
    for (int i = 0; i + 1 < count; ++i) {
        buttons[i].element.place_in_parent(0, pen);
        pen.x += buttons[i].element.get_size().x + border;
    }
    Button& filler = buttons[count - 1];
    // The filler is recomputed like in build: the new width minus the pen's position, with height
    // h - 2*border.
    const kxVector2 filler_size(w - pen.x, h - 2.0f * border);
    filler.element.set_size(filler_size);
    filler.base.scale_to_size(filler_size);
    filler.base.place_in_parent(0, kxVector2());
    filler.element.place_in_parent(0, pen);
    // The bar's current snap is applied again after the pieces have moved.
    bar.set_pixel_snap(bar.get_pixel_snap(), false);
    bar.update_transform();
}
