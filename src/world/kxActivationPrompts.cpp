/*
 * Plays small sprite effects that run an emotion record's begin animation and then its main one,
 * or hold one fixed sprite. It also keeps a ring of activation prompts that fade a key or button
 * glyph in over the faced marker object and out over the others. Each kxSpriteEffect owns a render
 * object whose box height follows its current sprite. kxActivationPrompts owns four such effects:
 * show picks the target, update advances the fades, refreshes the glyph and retires the oldest
 * hidden entry, and draw repositions and submits the visible ones. init must run first, since it
 * binds every effect to the prompt record and texture.
 */
#include "world/kxActivationPrompts.h"

#include "foundation/kxActionBindings.h"
#include "engine/kxGlyphTable.h"
#include "foundation/kxConfig.h"
#include "foundation/kxFixedCube.h"
#include "game/kxWorldRenderer.h"
#include "render/kxSpriteData.h"
#include "render/kxSpriteDataContainer.h"
#include "world/kxCharactersData.h"
#include "world/kxWorldObject.h"

// ---- sprite effects ----

void kxSpriteEffect::set_box_height(const kxSpriteData* sprite) {
    kxFixedCube box = render.get_bounds();
    // The box is rebuilt at unit width and depth with the sprite's height, then re-anchored so its
    // (4, 2) anchor point stays where it was; a null sprite gives height zero.
    const kxFixedVector3 bottom = box.get_anchor_point(4, 2);
    const kxFixed h = sprite ? sprite->fixed_size.y : kxFixed::zero;
    box = kxFixedCube(kxFixedVector3(), kxFixedVector3(kxFixed::one, kxFixed::one, h));
    box.set_anchored_position(bottom, 4, 2);
    render.set_bounds(box);
}

void kxSpriteEffect::begin() {
    // With no record or no container, the effect keeps its state and sprite as they were.
    if (!data || !sprites) return;
    state = data->has_begin ? STATE_BEGIN : STATE_MAIN;
    const kxAnimationData& a = state == STATE_BEGIN ? data->begin_animation : data->main_animation;
    // The first frame is looked up by name; an animation with no frames shows the container's
    // fallback sprite instead.
    const kxSpriteData* first = a.frame_count > 0 ? sprites->get_sprite_data_limited(a.frames[0].get_chars())
                                                  : kxSpriteDataContainer::get_fallback();
    render.get_sprite().sprite_data = first;
    set_box_height(first);
    // Timer zero tells update that the starting animation still has to be loaded into the
    // animator.
    timer = 0;
}

void kxSpriteEffect::set_data(const kxEmotionData* emotion, kxSpriteDataContainer* container, kxTexture* texture) {
    data = emotion;
    sprites = container;
    render.set_texture(texture);
    begin();
}

void kxSpriteEffect::restart() { begin(); }

void kxSpriteEffect::set_sprite(const kxSpriteData* sprite) {
    set_box_height(sprite);
    render.get_sprite().sprite_data = sprite;
    // update has no case for STATE_FIXED, so no animation replaces this sprite until begin or stop
    // changes the state.
    state = STATE_FIXED;
    timer = 0;
}

void kxSpriteEffect::stop() {
    state = STATE_STOPPED;
    timer = 0;
}

void kxSpriteEffect::update() {
    kxSprite& sprite = render.get_sprite();
    switch (state) {
    case STATE_BEGIN:
        // In the begin state the timer only flags whether the animation is loaded (0 no, 1 yes);
        // finishing resets it to 0, so the next tick loads the main animation.
        if (timer == 0) {
            if (data && sprites) animation.set_data(data->begin_animation, *sprites);
            animation.reset_sprite(sprite);
            timer = 1;
        }
        animation.update_sprite(sprite);
        if (animation.is_done()) {
            state = STATE_MAIN;
            timer = 0;
        }
        break;
    case STATE_MAIN:
        // Here the timer counts main-animation ticks: with main_time 60 the 60th tick stops the
        // effect, while main_time 0 loops until stop is called.
        if (timer == 0 && data && sprites) {
            animation.set_data(data->main_animation, *sprites);
            animation.reset_sprite(sprite);
        }
        animation.update_sprite(sprite);
        ++timer;
        if (data && data->main_time != 0 && timer >= data->main_time) stop();
        break;
    case STATE_STOPPED:
        if (timer == 0) timer = 1;
        break;
    default:
        break;
    }
}

void kxSpriteEffect::place(const kxFixedVector3& point) {
    kxFixedCube box = render.get_bounds();
    box.set_anchored_position(point, 4, 2);
    render.set_bounds(box);
}

void kxSpriteEffect::place_above(const kxFixedVector3& point, int pixel_scale) {
    place(point);
    const kxSpriteData* s = render.get_sprite().sprite_data;
    const kxFixed w = s ? s->fixed_size.x : kxFixed::zero;
    const kxFixed h = s ? s->fixed_size.y : kxFixed::zero;
    // This centres the sprite and stands it on the point. A 16 by 24 sprite over view position
    // (100, 50) gets its corner at (92, 26) before snapping, and a scale below 1 snaps to 1.
    const kxFixedVector2 corner = point.get_view_xy() - kxFixedVector2(w / kxFixed::from_int(2), h);
    render.set_sprite_position(corner.get_snapped(pixel_scale < 1 ? 1 : pixel_scale), 0);
}

// ---- activation prompts ----

void kxActivationPrompts::init(kxCharactersData& characters, const kxKeyGlyphTable* keys,
                               const kxButtonGlyphTable* buttons) {
    // Forgetting the cached glyph and its name makes the next update look the glyph up again.
    glyph = nullptr;
    glyph_name = nullptr;
    key_glyphs = keys;
    button_glyphs = buttons;
    sprites = &characters.get_sprites();
    for (Entry& e : entries) {
        e.target = nullptr;
        e.state = HIDDEN;
        e.timer = 0;
        e.effect.set_data(&characters.get_prompt(), sprites, &characters.get_texture());
        e.effect.restart();
        e.fade_in = 20;
        e.fade_out = 20;
    }
    head = count = 0;
}

// Only fading-in and shown entries change. With both fades 20 and timer 5, the fade-in alpha had
// reached about 76; the converted timer of 15 gives about 51, so the prompt dims from near where
// it was.
void kxActivationPrompts::fade_out(Entry& e) {
    if (e.state == FADING_IN) {
        // goes on from the alpha it had reached
        e.timer = e.fade_in > 0 ? e.fade_out - e.timer * e.fade_out / e.fade_in : 0;
        e.state = FADING_OUT;
    } else if (e.state == SHOWN) {
        e.state = FADING_OUT;
        e.timer = 0;
    }
}

void kxActivationPrompts::show(kxWorldMarkerObject* target) {
    Entry* own = nullptr;
    if (target) {
        // A target already in the ring keeps its entry. Only a fading-out or hidden one turns back
        // to fading in, through the mirror of fade_out's timer conversion.
        for (int i = 0; i < count && !own; ++i)
            if (get_live(i).target == target) own = &get_live(i);
        if (own) {
            if (own->state == FADING_OUT) {
                own->timer = own->fade_out > 0 ? own->fade_in - own->timer * own->fade_in / own->fade_out : 0;
                own->state = FADING_IN;
            } else if (own->state == HIDDEN) {
                own->state = FADING_IN;
                own->timer = 0;
            }
        } else {
            // A full ring drops its oldest entry whatever its state, and the new prompt takes
            // exactly that freed slot.
            if (count == entry_count) {
                head = (head + 1) % entry_count;
                count = entry_count - 1;
            }
            own = &entries[(head + count) % entry_count];
            ++count;
            // Before the first glyph lookup, a new entry keeps the prompt animation set up by
            // init.
            if (glyph) own->effect.set_sprite(glyph);
            own->timer = 0;
            own->state = FADING_IN;
            own->target = target;
            own->effect.place(target->get_marker_position());
        }
    }
    // With a null target, own stays null, so every live entry fades out.
    for (int i = 0; i < count; ++i)
        if (&get_live(i) != own) fade_out(get_live(i));
}

void kxActivationPrompts::update() {
    // The early return also keeps the final get_live(0) check off an empty ring.
    if (count == 0) return;
    static const kxKeyboardBindings default_keys;
    static const kxGamepadBindings default_buttons;
    const char* name = nullptr;
    if (keyboard) {
        const kxKeyboardBindings& b = p_config ? p_config->key_bindings : default_keys;
        if (key_glyphs) name = key_glyphs->get_sprite_name(b.get_key(KX_KEY_ACTION_B));
    } else {
        const kxGamepadBindings& b = p_config ? p_config->gamepad_bindings : default_buttons;
        if (button_glyphs) name = button_glyphs->get_sprite_name(b.get_button(KX_PAD_ACTION_B));
    }
    // Names are compared as pointers, so the container is searched only when the table returns a
    // different entry. A changed sprite goes to every live effect even mid-fade, since the alpha
    // sits on the sprite colour.
    if (sprites && name && name != glyph_name) {
        glyph_name = name;
        const kxSpriteData* found = sprites->get_sprite_data(name);
        if (found != glyph) {
            for (int i = 0; i < count; ++i) get_live(i).effect.set_sprite(found);
            glyph = found;
        }
    }
    for (int i = 0; i < count; ++i) {
        Entry& e = get_live(i);
        kxSprite& sprite = e.effect.get_render_object().get_sprite();
        if (e.target) {
            if (e.state == HIDDEN) continue;
            // A disabled marker hides its prompt at once, with no fade, and frees the entry from
            // its target.
            if (!e.target->is_marker_enabled()) {
                e.state = HIDDEN;
                e.timer = 0;
                e.target = nullptr;
                continue;
            }
            // The prompt is repositioned every tick so it follows a moving target.
            e.effect.place(e.target->get_marker_position());
        }
        if (e.state == FADING_IN) {
            // Alpha runs as (timer + 1) / fade_in: with fade_in 20 it is 12 on the first tick and
            // 255 on the twentieth, when the entry becomes shown. A fade_in of 0 shows it at once.
            const float f = e.fade_in > 0 ? static_cast<float>(e.timer + 1) / static_cast<float>(e.fade_in) : 1.0f;
            sprite.color.a = static_cast<uint8_t>(f * 255.0f);
            if (++e.timer >= e.fade_in) {
                sprite.color.a = 255;
                e.state = SHOWN;
                e.timer = 0;
            }
        } else if (e.state == FADING_OUT) {
            // This mirrors fading in: alpha is 242 on the first of 20 ticks and 0 on the last,
            // after which the entry is hidden.
            const float f = e.fade_out > 0 ? static_cast<float>(e.timer + 1) / static_cast<float>(e.fade_out) : 1.0f;
            sprite.color.a = static_cast<uint8_t>((1.0f - f) * 255.0f);
            if (++e.timer >= e.fade_out) {
                sprite.color.a = 0;
                e.state = HIDDEN;
                e.timer = 0;
            }
        }
    }
    // Only the oldest entry is retired, at most one per update. A hidden entry behind a live one
    // stays counted until it becomes the oldest.
    if (get_live(0).state == HIDDEN) {
        head = (head + 1) % entry_count;
        --count;
    }
}

void kxActivationPrompts::draw(kxWorldRenderer& renderer) {
    const int pixel = renderer.get_rounding_divisor();
    for (int i = 0; i < count; ++i) {
        Entry& e = get_live(i);
        if (e.state == HIDDEN) continue;
        kxWorldRenderObjectBasic& r = e.effect.get_render_object();
        // Any alpha below full marks the object partly transparent for the renderer.
        r.set_partly_transparent(r.get_sprite().color.a != 255);
        // Only the sprite is moved, over its own box's anchor point; the box, placed by show or
        // update, stays where it is.
        e.effect.place_above(r.get_bounds().get_anchor_point(4, 2), pixel);
        renderer.add_object(&r, 3);
    }
}
