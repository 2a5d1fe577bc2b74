// Small animated sprites above things in the world (emotion bubbles, the quest marker, the
// activation prompt's icon), and the prompts that show the player which object the hero would
// activate: the glyph of the button bound to activation fades in above the object faced and
// fades out when the hero turns away. A ring of four entries lets one icon fade out while the
// next fades in.
#pragma once

#include "foundation/kxFixedVector2.h"
#include "foundation/kxFixedVector3.h"
#include "game/kxWorldRenderObject.h"
#include "render/kxAnimation.h"

class kxButtonGlyphTable;
class kxCharactersData;
class kxEmotionData;
class kxKeyGlyphTable;
class kxSpriteData;
class kxSpriteDataContainer;
class kxTexture;
class kxWorldMarkerObject;
class kxWorldRenderer;

class kxSpriteEffect {
public:
    enum { STATE_BEGIN = 0, STATE_MAIN = 1, STATE_FIXED = 2, STATE_STOPPED = 4 };

    // Begins with the record's begin animation when it has one, else with its main one.
    void set_data(const kxEmotionData* emotion, kxSpriteDataContainer* sprites, kxTexture* texture);
    void restart();
    // One fixed sprite, the box kept at its bottom centre.
    void set_sprite(const kxSpriteData* sprite);
    void stop();
    bool is_visible() const { return state != STATE_STOPPED; }
    void update();
    void set_sprite_position(const kxFixedVector2& point, int anchor) { render.set_sprite_position(point, anchor); }
    // The box's bottom centre on the point.
    void place(const kxFixedVector3& point);
    // Placed on the point, the sprite standing on the point's view position, snapped to whole
    // pixels of the scale.
    void place_above(const kxFixedVector3& point, int pixel_scale);
    kxWorldRenderObjectBasic& get_render_object() { return render; }
    int get_state() const { return state; }
    int get_timer() const { return timer; }

private:
    // The sprite takes the first frame of the starting animation; the box its height.
    void begin();
    void set_box_height(const kxSpriteData* sprite);

    const kxEmotionData* data = nullptr;
    kxSpriteDataContainer* sprites = nullptr;
    kxWorldRenderObjectBasic render;
    kxAnimation animation;
    int timer = 0;
    int state = STATE_STOPPED;
};

class kxActivationPrompts {
public:
    static const int entry_count = 4;
    enum { HIDDEN = 0, FADING_IN = 1, SHOWN = 2, FADING_OUT = 3 };

    struct Entry {
        int fade_in = 20;
        int fade_out = 20;
        kxWorldMarkerObject* target = nullptr;
        kxSpriteEffect effect;
        int state = HIDDEN;
        int timer = 0;
    };

    // Every entry set up from the characters' prompt record; the tables give the glyphs.
    void init(kxCharactersData& characters, const kxKeyGlyphTable* keys, const kxButtonGlyphTable* buttons);
    void clear() { head = count = 0; }
    void set_keyboard(bool on) { keyboard = on ? 1 : 0; }
    // The target's prompt fades in (a new entry, or its own coming back); every other fades out.
    // Null fades every one out.
    void show(kxWorldMarkerObject* target);
    void update();
    void draw(kxWorldRenderer& renderer);

    int get_count() const { return count; }
    // The i-th live entry, oldest first.
    Entry& get_live(int i) { return entries[(head + i) % entry_count]; }
    const kxSpriteData* get_glyph() const { return glyph; }

private:
    static void fade_out(Entry& e);
    uint8_t get_alpha(const Entry& e) const;

    unsigned char keyboard = 1;
    kxSpriteDataContainer* sprites = nullptr;
    const kxSpriteData* glyph = nullptr;
    // The table entry the glyph was last looked up by: the container is searched again only
    // when the binding or the device names another one.
    const char* glyph_name = nullptr;
    const kxKeyGlyphTable* key_glyphs = nullptr;
    const kxButtonGlyphTable* button_glyphs = nullptr;
    Entry entries[entry_count];
    int head = 0;
    int count = 0;
};
