// A character's body drawn as up to four sprite layers, one per outfit it wears. Every layer
// has its own eight-direction animations; their draw orders for the direction shown decide which
// layer is drawn in front, so a layer can be in front in one direction and behind in another.
// kxLayeredAnimationSet: idle, walk and custom animations of characters; kxHeroAnimationSet:
// run, jump, fall and dash animations of heroes.
#pragma once

#include "foundation/kxPair.h"
#include "render/kxAnimationEightWay.h"

class kxHeroOutfitData;
class kxOutfitData;
class kxSpriteDataContainer;
class kxWorldRenderObjectMulti;

template <class Outfit, int Kinds>
class kxLayeredAnimations {
public:
    static const int layer_count = 4;

    // All outfits null, kind 0 (the animations keep their frames).
    void clear();
    // The layer pass with a reset, a step or no step; start and update set the current kind.
    void start(int kind, kxWorldRenderObjectMulti& body, int direction) { pass(kind, body, direction, STEP_RESET); }
    void update(int kind, kxWorldRenderObjectMulti& body, int direction) { pass(kind, body, direction, STEP_UPDATE); }
    void get_sprites(kxWorldRenderObjectMulti& body, int direction) { pass(kind, body, direction, STEP_NONE); }

    int get_kind() const { return kind; }
    const Outfit* get_outfit(int layer) const { return is_layer(layer) ? layers[layer].outfit : nullptr; }
    kxAnimationEightWay& get_animation(int layer, int k) { return layers[layer].animations[k]; }

protected:
    enum { STEP_RESET, STEP_UPDATE, STEP_NONE };
    struct Layer {
        const Outfit* outfit = nullptr;
        kxAnimationEightWay animations[Kinds];
    };

    // A slot from data: one line and false outside 0..3.
    static bool check_layer(int layer, const char* owner);
    static bool is_layer(int layer) { return layer >= 0 && layer < layer_count; }
    bool has_frames(const Layer& l, int k) const { return l.outfit && l.animations[k].get_count() > 0; }
    void set_speed(int k, float speed);
    kxPair get_frame(int k) const;
    void pass(int k, kxWorldRenderObjectMulti& body, int direction, int step);

    int kind = 0;
    Layer layers[layer_count];
};

class kxLayeredAnimationSet : public kxLayeredAnimations<kxOutfitData, 3> {
public:
    enum { KIND_IDLE = 0, KIND_WALK = 1, KIND_CUSTOM = 2 };

    // The layer takes the outfit's idle and walk animations; its custom animation is emptied.
    // A null outfit empties the layer. A layer outside 0..3 is ignored with one line.
    void set_layer(int layer, const kxOutfitData* outfit, kxSpriteDataContainer& sprites);
    // Every dressed layer's custom animation becomes its outfit's animation with that id, or
    // none when the outfit has no such animation.
    void set_custom_animation(int id, kxSpriteDataContainer& sprites);
    // Frame count x show time of the first dressed layer whose custom animation has frames.
    int get_custom_duration() const;
    void set_custom_loop(bool on);
    void set_walk_speed(float speed) { set_speed(KIND_WALK, speed); }
    // (frame index, frame timer) of the first dressed layer's walk animation with frames.
    kxPair get_walk_frame() const { return get_frame(KIND_WALK); }
};

class kxHeroAnimationSet : public kxLayeredAnimations<kxHeroOutfitData, 4> {
public:
    enum { KIND_RUN = 0, KIND_JUMP = 1, KIND_FALL = 2, KIND_DASH = 3 };

    void set_layer(int layer, const kxHeroOutfitData* outfit, kxSpriteDataContainer& sprites);
    void set_run_speed(float speed) { set_speed(KIND_RUN, speed); }
    kxPair get_run_frame() const { return get_frame(KIND_RUN); }
};
