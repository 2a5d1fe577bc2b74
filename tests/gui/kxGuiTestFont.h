// A font built in code for the GUI widget tests: every character 33..126 is an untrimmed
// glyph of cell_w x cell_h pixels named "g<code>" with a background "g<code>_bg" of the same
// size, an unknown-key glyph and a 1-pixel caret; mark offset 1; colours 1 and 2. The space
// cell is therefore (cell_w / 2, cell_h). Other sprites can be added to the same atlas.
#pragma once

#include <string>

#include "foundation/kxXmlDocument.h"
#include "render/kxBasicBatcher.h"
#include "render/kxBatcherData.h"
#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"
#include "support/kxTestUtil.h"

namespace kxtest {

class TestFont {
public:
    // extra: more <sprite .../> lines for the atlas.
    explicit TestFont(int cell_w = 8, int cell_h = 16, const std::string& extra = "") {
        std::string xml = "<TextureAtlas imagePath=\"a.png\" width=\"2048\" height=\"2048\">";
        for (int c = 33; c <= 126; ++c) {
            const int x = (c % 32) * cell_w * 2, y = (c / 32) * cell_h;
            xml += sprite("g" + std::to_string(c), x, y, cell_w, cell_h);
            xml += sprite("g" + std::to_string(c) + "_bg", x + cell_w, y, cell_w, cell_h);
        }
        xml += sprite("unknown", 0, 1024, cell_w, cell_h);
        xml += sprite("caret", 64, 1024, 1, cell_h);
        xml += extra;
        xml += "</TextureAtlas>";
        write_file(dir.file("atlas.xml"), xml);
        container.load(dir.file("atlas.xml").c_str());

        kxSpriteFontData data;
        data.name = "test_font";
        data.bg_ending = "_bg";
        data.unknown_key = "unknown";
        data.cursor = "caret";
        data.mark_offset = 1;
        for (int c = 33; c <= 126; ++c) {
            kxSpriteFontMark& m = data.marks[data.mark_count++];
            m.key = static_cast<int8_t>(c);
            m.sprite = ("g" + std::to_string(c)).c_str();
        }
        data.colors[0].id = 1;
        data.colors[0].color = kxColor(255, 214, 64, 255);
        data.colors[0].background = kxColor(10, 20, 30, 255);
        data.colors[1].id = 2;
        data.colors[1].color = kxColor(120, 200, 255, 255);
        data.color_count = 2;
        font.set_data(data, container);
    }

    static std::string sprite(const std::string& name, int x, int y, int w, int h) {
        return "<sprite n=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" w=\"" +
               std::to_string(w) + "\" h=\"" + std::to_string(h) + "\"/>";
    }
    const kxSpriteData* glyph(char c) { return font.get_glyph(static_cast<int8_t>(c)); }

    TempDir dir;
    kxSpriteDataContainer container;
    kxSpriteFont font;
};

// A quad batcher viewing (0, 0, w, h).
inline void init_gui_batcher(kxBasicBatcher& b, float w = 640, float h = 360, int room = 4096) {
    kxBatcherData d;
    d.name = "gui_batcher";
    d.vertex_type = 4;
    d.primitive = PRIMITIVE_QUAD;
    d.init_count = room;
    b.set_data(d);
    b.set_view(kxRect(0, 0, w, h));
    b.set_viewport(kxRect(0, 0, 1, 1));
}

// An XML document parsed from text; root() is its first element.
class XmlText {
public:
    explicit XmlText(const std::string& text) { doc.read_text(text.c_str(), text.size()); }
    kxXmlNode root(const char* name) { return doc.get_root(name); }

    kxXmlDocument doc;
};

}  // namespace kxtest
