/*
 * Draws one file's window from the theme: a frame of coloured strips, panels, bars and shadows all
 * cut from the frame sprite, a title with the file's path, a close button, and a content area. The
 * content shows an image, or a panel with the file's children as icons, plus the text for text
 * files. init wires the fixed pieces and sets the frame theme, which layout dereferences, so init
 * must run first. show_file chooses the content size from the file, calls layout to size every
 * piece around it, then refills the icon slots and attaches or detaches the text. resize keeps the
 * window at the same fraction of the screen.
 */
#include "minigames/desktop/kxComputerWindow.h"

#include "minigames/desktop/kxComputerStore.h"
#include "minigames/desktop/kxComputerTheme.h"

void kxComputerWindow::init(const kxComputerFrameTheme* f, const kxComputerIconTheme* icons_theme,
                            const kxComputerGuiContext& context) {
    frame = f;
    icon_theme = icons_theme;
    screen_size = context.screen_size;
    file = nullptr;
    computer = nullptr;
    // The icons and the text are detached first, so running init again starts from pieces with no
    // parent.
    clear_icons();
    content_text.remove_from_parent();

    for (kxGuiPicture& p : parts) root.add_child(&p);
    root.add_child(&content);
    root.add_child(&title);
    root.add_child(&close_button);
    content.add_child(&content_picture);
    root.set_batcher(context.batcher, true);
    root.set_pixel_snap(context.pixel_snap, true);
    root.set_sprite_container(context.sprite_container, true);
    // The text gets its batcher, snap and sprites separately because it is a child of the content
    // only while a text file is shown.
    content_text.set_batcher(context.batcher, false);
    content_text.set_pixel_snap(context.pixel_snap, false);
    content_text.set_sprite_container(context.sprite_container, false);

    // names inside a window are written like its other text, in the frame's text colour: the
    // icons' own colour is meant for the wallpaper and may vanish on the window's panel
    for (kxComputerIcon& icon : icons) {
        icon.init(icon_theme, context);
        icon.set_label_color(f->bg_color);
    }

    for (int i = 0; i < PART_COUNT; ++i) {
        kxColor c = f->fg_color;
        // Strips use bg_color, shadows shadow_color, bars bar_color, and every other part
        // fg_color.
        if (i == TOP_STRIP || i == LEFT_STRIP || i == RIGHT_STRIP || i == BOTTOM_STRIP) c = f->bg_color;
        else if (i == SHADOW_BELOW || i == SHADOW_RIGHT) c = f->shadow_color;
        else if (i == HORIZONTAL_BAR || i == VERTICAL_BAR) c = f->bar_color;
        parts[i].set_picture_color(c);
        parts[i].set_sprite(f->sprite.get_chars());
    }

    kxGuiTextStyle style;
    style.font = context.font;
    style.align = 4;
    style.color = f->bg_color;
    title.set_text_with_style("test", style);
    style.align = 0;
    // The content text is aligned differently from the title and gets the theme's line spacing
    // offset.
    style.line_offset = f->line;
    content_text.set_text_with_style("test", style);

    close_button.set_sprite(f->close_sprite.get_chars());
    // The first layout uses frame_size minus the borders, which is the same content size show_file
    // uses for files that are not images.
    layout(kxVector2(float(f->frame_size.x) - float(f->left) - float(f->right),
                     float(f->frame_size.y) - float(f->top) - float(f->bottom)));
}

void kxComputerWindow::layout(const kxVector2& cs) {
    const kxComputerFrameTheme& f = *frame;
    const float L = float(f.left), T = float(f.top), R = float(f.right), B = float(f.bottom);
    const float s = float(f.size), bx = float(f.bar.x), by = float(f.bar.y);
    const float sx = float(f.shadow_offset.x), sy = float(f.shadow_offset.y);
    // The window is the content plus its borders: with content 192x118, left, right and bottom 8
    // and top 24, it is 208x150, and the side strips are 118 tall between the top and bottom
    // strips.
    const float W = cs.x + L + R, H = cs.y + T + B;
    root.set_size(kxVector2(W, H));

    auto put = [](kxGuiPicture& p, float w, float h, int anchor, float x, float y) {
        p.scale_to_size(kxVector2(w, h));
        p.place_in_parent(anchor, kxVector2(x, y));
    };
    put(parts[TOP_STRIP], W, T, 0, 0.0f, 0.0f);
    put(parts[BOTTOM_STRIP], W, B, 6, 0.0f, 0.0f);
    put(parts[LEFT_STRIP], L, H - T - B, 0, 0.0f, T);
    put(parts[RIGHT_STRIP], R, H - T - B, 2, 0.0f, T);

    // Panels sit inside the strips, inset by size on each side.
    put(parts[TOP_PANEL], W - 2 * s, T - 2 * s, 0, s, s);
    put(parts[BOTTOM_PANEL], W - 2 * s, B - 3 * s - by, 6, s, -s);
    // The side panels reach down past the content by the bar height plus three insets, so they
    // meet the bottom panel.
    const float panel_h = H - T - B + by + 3 * s;
    // the side panels hang from the top panel's bottom corners
    put(parts[LEFT_PANEL], L - 2 * s, panel_h, 0, s, T - s);
    const float right_w = R - 3 * s - bx;
    put(parts[RIGHT_PANEL], right_w, panel_h, 2, -s, T - s);
    // the corner's bottom-right on the right panel's bottom-left
    const float right_left = W - s - right_w, right_bottom = T - s + panel_h;
    // The corner piece is bar.x + size wide and bar.y + size tall, placed so its bottom-right
    // touches the right panel's bottom-left.
    put(parts[CORNER], bx + s, by + s, 0, right_left - (bx + s), right_bottom - (by + s));

    // The bars run one inset beyond the content's right and bottom edges, spanning the content's
    // width and height.
    put(parts[HORIZONTAL_BAR], W - L - R, by, 0, L, H - B + s);
    put(parts[VERTICAL_BAR], bx, H - T - B, 0, W - R + s, T);

    content.set_size(cs);
    content.place_in_parent(0, kxVector2(L, T));
    content_picture.scale_to_size(cs);
    content_picture.place_in_parent(0, kxVector2());

    close_button.place_in_parent(2, point_of(f.close_position));

    if (file) {
        // The title spans the top border up to the right border; with a computer it shows the full
        // path, otherwise only the file's name.
        title.set_area(kxVector2(W - R, T));
        kxString path;
        if (computer) file->get_path(path, *computer);
        else path = file->name;
        title.set_text(path.get_chars());
        title.place_in_parent(0, kxVector2());
    }

    // The shadows are sized last from shadow_offset: one runs below the window and one along its
    // right side.
    put(parts[SHADOW_BELOW], W, sy, 6, sx, sy);
    put(parts[SHADOW_RIGHT], sx, H - sy, 2, sx, sy);
}

void kxComputerWindow::show_file(const kxComputerFile* f, const kxComputerData* c) {
    file = f;
    computer = c;
    if (!f || !frame) return;
    const kxComputerFrameTheme& fr = *frame;
    kxVector2 cs;
    // An image sizes the content to its own sprite and is tinted white so its colours show
    // unchanged.
    if (f->type == kxComputerFile::IMAGE) {
        content_picture.set_sprite(f->data.get_chars());
        content_picture.set_picture_color(kxColor(255, 255, 255, 255));
        cs = content_picture.get_size();
    } else {
        content_picture.set_sprite(fr.sprite.get_chars());
        content_picture.set_picture_color(fr.frame_color);
        cs = kxVector2(float(fr.frame_size.x) - float(fr.left) - float(fr.right),
                       float(fr.frame_size.y) - float(fr.top) - float(fr.bottom));
    }
    layout(cs);

    const kxVector2 tm = point_of(fr.icons_top_margin), bm = point_of(fr.icons_bottom_margin);
    const kxVector2 io = point_of(fr.icons_icon_offset), e = point_of(icon_theme->element_size);
    // This reduces to cs.x - bm.x; with 192 wide, margins 8, icons 48 wide and a gap of 8, slots
    // sit at x 8, 64 and 120, and the next, 176, would end at 224 past 184, so each row holds
    // three.
    const float area_right = tm.x + (cs.x - tm.x - bm.x);
    kxVector2 slot = tm;
    // The previous file's icons are detached before the count is reused for this file's children.
    clear_icons();
    for (int child : f->children) {
        if (icon_count >= max_icons) break;
        // Without a computer no child id can be resolved, so the window shows no icons.
        const kxComputerFile* cf = c ? c->get_file(child) : nullptr;
        if (!cf) continue;
        kxComputerIcon& icon = icons[icon_count++];
        icon.set_file(cf);
        content.add_child(&icon.get_element());
        icon.get_element().place_in_parent(0, slot);
        slot.x += e.x + io.x;
        if (slot.x + e.x > area_right) {
            slot.x = tm.x;
            slot.y += e.y + io.y;
        }
    }

    if (f->type == kxComputerFile::TEXT) {
        const kxVector2 margin = point_of(fr.text_margin);
        // The text box is the content less the margin on both sides; a margin of (6,4) on 192x126
        // gives 180x118.
        content_text.set_area(kxVector2(cs.x - 2 * margin.x, cs.y - 2 * margin.y));
        content_text.set_text(f->data.get_chars());
        content.add_child(&content_text);
        content_text.place_in_parent(0, margin);
    } else {
        content_text.remove_from_parent();
    }
    root.update_transform();
}

void kxComputerWindow::resize(const kxVector2& new_size, int pixel_snap) {
    const kxRect box = root.get_box();
    // The window's position is kept as a fraction of the old screen; x 320 on a screen 640 wide
    // becomes 400 on one 800 wide.
    const float fx = screen_size.x != 0.0f ? box.x / screen_size.x : 0.0f;
    const float fy = screen_size.y != 0.0f ? box.y / screen_size.y : 0.0f;
    screen_size = new_size;
    root.set_pixel_snap(pixel_snap, true);
    content_text.set_pixel_snap(pixel_snap, false);
    // A window with no parent only takes the new snap and screen size.
    if (root.get_parent()) {
        root.place_in_parent(0, kxVector2(fx * new_size.x, fy * new_size.y));
        root.update_transform();
    }
}

bool kxComputerWindow::is_on_close_button(const kxVector2& p) const {
    const kxRect b = close_button.get_box();
    const float ex = frame ? float(frame->ex) : 0.0f;
    // The click box grows by ex on every side; a 16x16 button with ex 4 reacts to a 24x24 area.
    return kxRect(b.x - ex, b.y - ex, b.w + 2 * ex, b.h + 2 * ex).contains(p);
}

const kxComputerFile* kxComputerWindow::find_file_at(const kxVector2& p) const {
    // Icons are tested in fill order, and the first one whose box holds the point wins.
    for (int i = 0; i < icon_count; ++i)
        if (icons[i].contains(p)) return icons[i].get_file();
    return nullptr;
}

void kxComputerWindow::clear_icons() {
    for (int i = 0; i < icon_count; ++i) icons[i].get_element().remove_from_parent();
    icon_count = 0;
}
