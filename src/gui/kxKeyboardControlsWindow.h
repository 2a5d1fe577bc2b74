// Rebinding the sixteen keyboard actions in the configuration, and restoring the default keys.
// States: 0 opening, 1 choosing, 2 waiting for a key, 3 leaving, 4 closed.
#pragma once

#include "gui/kxControlsWindowBase.h"

class kxGuiKeyboardOptionsData;
class kxKeyGlyphTable;

class kxKeyboardControlsWindow : public kxControlsWindowBase {
public:
    enum { STATE_LEAVING = 3, STATE_CLOSED = 4 };
    static const int row_total = 16;

    kxKeyboardControlsWindow() : kxControlsWindowBase(STATE_LEAVING, STATE_CLOSED) {}

    // Built closed.
    void init(const kxGuiKeyboardOptionsData* layout, const kxKeyGlyphTable* glyphs, const kxGuiContext& context);
    void open(const kxInputState* input) {
        ensure_built();
        open_base(input);
    }
    void refresh_glyphs() override;
    void restore_defaults() override;

private:
    int read_pressed(bool& disconnected) override;
    void bind(int row, int code) override;

    const kxGuiKeyboardOptionsData* layout = nullptr;
    const kxKeyGlyphTable* glyphs = nullptr;
};
