// The tennis minigame: a court seen from above, drawn as coloured lines. The near player walks
// inside its half and swings with action a: a swing within reach of the waiting ball serves it,
// one within reach of a ball in play returns it. The far player runs to the ball and returns
// it. A ball that bounces twice, or lands out, ends the point; then the ball waits again at the
// serve spot. Back ends the game. The space is never stepped: the players' movers and the
// ball's shots are the only motion.
#pragma once

#include "foundation/kxFixedClampedBox.h"
#include "minigames/layer/kxMinigameBase.h"
#include "minigames/physics/kxHitSpace.h"
#include "minigames/tennis/kxTennisObjects.h"
#include "minigames/tennis/kxTennisScore.h"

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
    kxTennisScore score;

    // The rally: the ball waits at the serve spot, flies a shot, bounces once, or rests after
    // a point until the next serve.
    enum Rally { RALLY_WAIT = 0, RALLY_SHOT = 1, RALLY_BOUNCE = 2, RALLY_OVER = 3 };
    static constexpr int REACH = 16;       // a swing meets a ball this far from the player's centre
    static constexpr int HIT_FRAMES = 12;  // the first frames of a swing meet the ball
    static constexpr int OVER_FRAMES = 60;
    int rally = RALLY_WAIT;
    int rally_frames = 0;  // frames of the current shot, bounce or rest
    int hitter = 0;        // side of the player who hit the ball in play
    int shots = 0;         // shots of the point, the serve included

    void init(kxInputState* input);
    void update();
    // Serves the waiting ball, or returns the ball in play when it is within the player's reach.
    bool try_hit(kxTennisPlayer& player);
    // The ball back at the serve spot and the players at their places.
    void reset_point();
    // Frames of a shot in a straight line from its start to its target (a lower bound).
    int shot_frames() const;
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
