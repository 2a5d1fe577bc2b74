// Entry of the GUI fuzz target, shared with the test that replays its corpus. The first byte
// picks what is read:
// - 0 (mod 2): a text laid out with the sample font of Data/Gui (run from the repository root,
//   or with WK_SOURCE_DIR naming it): byte 1 the alignment, byte 2 the scale and line offset,
//   byte 3 the wrap width, the rest the string (script dialogue, item names and typed lines go
//   through this reader), in a block of exactly its size so that reading past its end is caught;
//   then measured, fitted and typed into a text field;
// - 1: the bytes as a binary move pattern, which then runs its path.
// The layout target's entry (gui_layout_entry) reads the bytes as a layout file (Data/Gui/
// layout_*.xml): every root child through the reader of the record it names, the font against
// the sample GUI atlas; what was read writes records that read back to the same bytes, and a
// font that reads back with the same glyphs and colours.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/kxXmlDocument.h"
#include "gui/kxGuiData.h"
#include "gui/kxGuiText.h"
#include "gui/kxGuiTextField.h"
#include "gui/kxMovePattern.h"
#include "kxFuzzEntries.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"

namespace kxfuzz {

struct GuiFont {
    kxSpriteDataContainer sprites;
    kxSpriteFont font;

    GuiFont() {
        const char* source = std::getenv("WK_SOURCE_DIR");
        const std::string root = std::string(source ? source : ".") + "/Data/Gui/";
        sprites.load((root + "gui_atlas.xml").c_str());
        kxXmlDocument layout;
        layout.read_file((root + "layout_base.xml").c_str());
        font.load_xml(layout.get_root("gui_layout").get_child("font"), sprites);
    }
};

inline GuiFont& gui_font() {
    static GuiFont f;
    return f;
}

inline int gui_text_entry(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t n = size - 4;
    std::unique_ptr<char[]> text(new char[n + 1]);
    memcpy(text.get(), data + 4, n);
    text[n] = 0;

    static const float scales[] = {1.0f, 0.0f, -1.0f, 2.0f, 0.5f, 0.001f, 1000.0f, -0.25f};
    kxGuiTextStyle style;
    style.font = &gui_font().font;
    style.align = data[1] % 12;
    style.scale = scales[data[2] % 8];
    style.line_offset = static_cast<int8_t>(data[2]) * 3;
    style.box = kxVector2(static_cast<float>(data[3]) * 2.0f, 40.0f);
    style.has_background = (data[1] & 0x80) != 0;

    std::unique_ptr<kxGuiText> t(new kxGuiText());
    t->set_local_position(kxVector2(320, 180));
    t->set_text_with_style(text.get(), style);
    t->update_transform();
    check(t->get_shown_count() == t->get_char_count(), "layout does not show every glyph");
    check(t->get_char_count() <= static_cast<int>(n) + 1, "more glyphs than characters");
    kxGuiWidthList widths;
    t->get_line_widths(widths);
    t->get_word_widths(text.get(), widths);
    check(widths.count <= kxGuiWidthList::capacity, "width list past its capacity");
    t->get_caret_position(t->get_char_count());
    t->get_index_at(kxVector2(static_cast<float>(data[3]), 100.0f));
    t->fit_to_content();
    t->set_range_color(data[3] % 8, -1, kxColor(1, 2, 3, 4));

    // typed into a field: kept to its maximum, only characters with a glyph or a blank
    std::unique_ptr<kxGuiTextField> field(new kxGuiTextField());
    kxGuiTextFieldStyle field_style;
    static_cast<kxGuiTextStyle&>(field_style) = style;
    field_style.max_length = 16;
    field->init(text.get(), field_style);
    check(field->get_text().get_length() <= 16, "field longer than its maximum");
    for (size_t i = 0; i < n && i < 64; ++i) field->insert_char(text[i], static_cast<int>(i % 7) - 2);
    check(field->get_text().get_length() <= 16, "field grew past its maximum");
    field->set_text(text.get());
    field->relayout();
    return 0;
}

inline int gui_move_pattern_entry(const uint8_t* data, size_t size) {
    kxBinaryFileMemory file;
    file.set_source(data, size);
    file.open_read("pattern.bin");
    kxMovePattern p;
    p.serialize(file);
    check(file.get_position() <= size, "read past the end");
    file.close();
    check(p.get_count() >= 0 && p.get_count() <= kxMovePattern::max_points, "point count out of range");
    p.restart();
    for (int i = 0; i < 8; ++i) p.update();
    p.advance(kxFixed::max);
    return 0;
}

inline int gui_entry(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] % 2 == 0) return gui_text_entry(data, size);
    return gui_move_pattern_entry(data + 1, size - 1);
}

// ---------------------------------------------------------------- layout files

// Two GUI datas (large: made once), the first with the sample atlas its font is built against.
inline kxGuiData& layout_data(int which) {
    static kxGuiData* datas[2] = {nullptr, nullptr};
    if (!datas[0]) {
        datas[0] = new kxGuiData();
        datas[1] = new kxGuiData();
        const char* source = std::getenv("WK_SOURCE_DIR");
        const std::string atlas = std::string(source ? source : ".") + "/Data/Gui/gui_atlas.xml";
        datas[0]->sprites.load(atlas.c_str());
    }
    return *datas[which];
}

inline int gui_layout_entry(const uint8_t* data, size_t size) {
    kxXmlDocument::set_parse_error_handler(throw_parse_error);
    kxXmlDocument doc;
    if (!parse(doc, reinterpret_cast<const char*>(data), size)) return 0;
    kxGuiData& gui = layout_data(0);
    for (kxXmlNode n = doc.get_root().get_child(); n.is_valid(); n = n.get_next()) gui.read_node(n);
    check(gui.credits.item_count >= 0 && gui.credits.item_count <= kxGuiCreditsData::max_items, "credits past capacity");
    check(gui.font.get_glyph_count() >= 0 && gui.font.get_glyph_count() <= kxSpriteFont::max_glyphs &&
              gui.font.get_color_count() >= 0 && gui.font.get_color_count() <= kxSpriteFont::max_colors,
          "font past capacity");

    // the records write a cache that reads back to the same bytes; the font one that reads back
    // to the same glyphs and colours (a sprite name the atlas lacks is stored as the fallback's)
    kxGuiData& back = layout_data(1);
    const auto records = [](kxGuiData& g) {
        return kxBinaryFileMemory::written_by([&](kxBinaryFile& f) { g.serialize_records(f); });
    };
    const std::string bytes = records(gui);
    check(kxBinaryFileMemory::read_whole(bytes, [&](kxBinaryFile& f) { back.serialize_records(f); }),
          "written layout does not read back");
    check(records(back) == bytes, "layout changed on its way through a cache");

    const std::string font =
        kxBinaryFileMemory::written_by([&](kxBinaryFile& f) { gui.font.serialize(f, gui.sprites); });
    check(kxBinaryFileMemory::read_whole(font, [&](kxBinaryFile& f) { back.font.serialize(f, gui.sprites); }),
          "written font does not read back");
    check(back.font.get_glyph_count() == gui.font.get_glyph_count() &&
              back.font.get_color_count() == gui.font.get_color_count(),
          "font changed on its way through a cache");
    return 0;
}

}  // namespace kxfuzz
