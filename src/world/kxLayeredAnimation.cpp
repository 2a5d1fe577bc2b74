/*
 * Implements the layered animations. The set_layer methods load each layer's animations from its
 * outfit's data. pass gathers the layers whose outfit is set and whose animation of the requested
 * kind has frames, sorts them by their draw order for the direction, and writes one sprite per
 * layer into the render object. The template members are defined here, so only the two kinds
 * instantiated below can be used elsewhere.
 */
#include "world/kxLayeredAnimation.h"

#include <cstdio>

#include "foundation/kxDataReport.h"
#include "foundation/kxSortPredicates.h"
#include "game/kxWorldRenderObject.h"
#include "world/kxCharactersData.h"

namespace {

struct DrawPair {
    kxAnimationEightWay* animation;
    int order;
};

bool before(const DrawPair& a, const DrawPair& b) { return a.order < b.order; }

}  // namespace

template <class Outfit, int Kinds>
void kxLayeredAnimations<Outfit, Kinds>::clear() {
    // The frames stay loaded, but has_frames also requires an outfit, so every pass and query
    // skips a cleared layer.
    for (Layer& l : layers) l.outfit = nullptr;
    kind = 0;
}

template <class Outfit, int Kinds>
bool kxLayeredAnimations<Outfit, Kinds>::check_layer(int layer, const char* owner) {
    if (is_layer(layer)) return true;
    kxDataReport::print("Error %s: outfit slot %d is not 0 to 3, ignored\n", owner, layer);
    return false;
}

template <class Outfit, int Kinds>
void kxLayeredAnimations<Outfit, Kinds>::set_speed(int k, float speed) {
    for (Layer& l : layers)
        if (has_frames(l, k)) l.animations[k].set_speed(speed);
}

template <class Outfit, int Kinds>
kxPair kxLayeredAnimations<Outfit, Kinds>::get_frame(int k) const {
    for (const Layer& l : layers)
        if (has_frames(l, k)) return kxPair(l.animations[k].get_current_index(), l.animations[k].get_timer());
    return kxPair(0, 0);
}

template <class Outfit, int Kinds>
void kxLayeredAnimations<Outfit, Kinds>::pass(int k, kxWorldRenderObjectMulti& body, int direction, int step) {
    // a kind from outside shows nothing rather than index past the animations
    if (k < 0 || k >= Kinds) {
        body.set_layer_count(0);
        return;
    }
    // get_sprites passes the stored kind with STEP_NONE, so it redraws whatever the last start or
    // update chose.
    if (step != STEP_NONE) kind = k;
    DrawPair pairs[layer_count];
    int n = 0;
    for (Layer& l : layers) {
        if (!has_frames(l, k)) continue;
        pairs[n].animation = &l.animations[k];
        pairs[n].order = l.animations[k].get_draw_order(direction);
        ++n;
    }
    // stable: equal draw orders keep the layer order
    kx_sort(pairs, n, before);
    // Layers without frames are left out, so the body may get fewer than four layers, or none at
    // all.
    body.set_layer_count(n);
    for (int i = 0; i < n; ++i) {
        kxSprite& sprite = body.get_layer(i);
        if (step == STEP_RESET)
            pairs[i].animation->reset_sprite(sprite, direction);
        else if (step == STEP_UPDATE)
            pairs[i].animation->update_sprite(sprite, direction);
        else
            pairs[i].animation->get_sprite(sprite, direction);
    }
}

// The members are defined only in this file, so these two instantiations are the only ones other
// files can link against.
template class kxLayeredAnimations<kxOutfitData, 3>;
template class kxLayeredAnimations<kxHeroOutfitData, 4>;

// ---- characters ----

void kxLayeredAnimationSet::set_layer(int layer, const kxOutfitData* outfit, kxSpriteDataContainer& sprites) {
    if (!check_layer(layer, "kxLayeredAnimationSet")) return;
    Layer& l = layers[layer];
    l.outfit = outfit;
    // A null outfit keeps the old animations, but the null outfit pointer makes has_frames skip
    // the layer.
    if (!outfit) return;
    l.animations[KIND_IDLE].set_data(outfit->idle_animation, sprites);
    l.animations[KIND_WALK].set_data(outfit->walk_animation, sprites);
    // The custom slot held the previous outfit's animation, and set_custom_animation fills it for
    // the new outfit.
    l.animations[KIND_CUSTOM].clear_frames();
}

void kxLayeredAnimationSet::set_custom_animation(int id, kxSpriteDataContainer& sprites) {
    for (Layer& l : layers) {
        if (!l.outfit) continue;
        l.animations[KIND_CUSTOM].clear_frames();
        const kxAnimationEightWayData* data = l.outfit->find_custom_animation(id);
        if (data) l.animations[KIND_CUSTOM].set_data(*data, sprites);
    }
}

int kxLayeredAnimationSet::get_custom_duration() const {
    for (const Layer& l : layers)
        if (has_frames(l, KIND_CUSTOM)) return l.animations[KIND_CUSTOM].get_duration();
    return 0;
}

void kxLayeredAnimationSet::set_custom_loop(bool on) {
    for (Layer& l : layers)
        if (has_frames(l, KIND_CUSTOM)) l.animations[KIND_CUSTOM].set_loop(on);
}

// ---- heroes ----

void kxHeroAnimationSet::set_layer(int layer, const kxHeroOutfitData* outfit, kxSpriteDataContainer& sprites) {
    if (!check_layer(layer, "kxHeroAnimationSet")) return;
    Layer& l = layers[layer];
    l.outfit = outfit;
    if (!outfit) return;
    l.animations[KIND_RUN].set_data(outfit->run_animation, sprites);
    l.animations[KIND_JUMP].set_data(outfit->jump_animation, sprites);
    l.animations[KIND_FALL].set_data(outfit->fall_animation, sprites);
    l.animations[KIND_DASH].set_data(outfit->dash_animation, sprites);
}
