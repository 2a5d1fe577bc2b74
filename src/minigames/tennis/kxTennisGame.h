// The tennis minigame: a court seen from above, drawn as coloured lines, on which the near
// player walks inside its half and swings until back ends the game. Nothing serves or moves
// the ball, the far player has no input and the space is never stepped: the players' movers
// are the only motion.
#pragma once

#include "foundation/kxFixedClampedBox.h"
#include "minigames/layer/kxMinigameBase.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/tennis/kxTennisObjects.h"

class kxXmlNode;
struct kxMinigameStart;

class kxTennisField {
public:
    kxTennisBall ball;
    kxTennisCourt court;
    kxTennisNet net;
    kxTennisPlayer far_player;
    kxTennisPlayer near_player;
    kxHitSpace space;

    void init(kxInputState* input);
    void update();
    void draw(const kxFixedBox& view, kxSimpleBatcher& lines) const;
};

class kxTennisGame : public kxMinigameBase {
public:
    kxTennisField field;
    kxFixedClampedBox view;

    kxTennisGame() = default;
    ~kxTennisGame() override = default;

    // The data file's root is not read.
    void create(int width, int height, int pixel_scale, const kxXmlNode& root);
    // A later start: the near player takes the base's input and the court plays again.
    void restart() override;
    void update() override;
    void draw() override;
    // The view keeps its first size.
    void resize(kxPair, int) override {}
};

// The manager's creator of the tennis kind.
kxMinigameBase* create_tennis_minigame(const kxMinigameStart& start);
