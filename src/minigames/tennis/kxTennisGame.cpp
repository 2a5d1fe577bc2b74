#include "minigames/tennis/kxTennisGame.h"

#include "engine/kxInputState.h"
#include "foundation/kxRect.h"
#include "game/kxEngineResources.h"
#include "minigames/layer/kxMinigameManager.h"

void kxTennisField::init(kxInputState* input) {
    space.init(kxPair(64, 64), kxPair(16, 16));
    court.init(&space);
    net.init(this);
    far_player.init(1, this);
    near_player.init(0, this);
    near_player.set_input(input);
    ball.init(this);
    near_player.place(court.get_near_half().get_anchor_point(8), 8);
    far_player.place(court.get_far_half().get_anchor_point(0), 0);
    near_player.set_limits(court.get_near_range());
    far_player.set_limits(court.get_far_range());
    // hovering 8 units above the near half's bottom-right corner
    const kxFixedVector2 corner = court.get_near_half().get_anchor_point(8);
    ball.place(kxFixedVector3(corner.x, corner.y, kxFixed::from_int(-8)), 4, 2);
}

void kxTennisField::update() {
    far_player.update();
    near_player.update();
}

void kxTennisField::draw(const kxFixedBox& view, kxSimpleBatcher& lines) const {
    ball.draw(view, lines);
    court.draw(view, lines);
    net.draw(view, lines);
    far_player.draw(view, lines);
    near_player.draw(view, lines);
    space.draw_debug(view, lines);
}

void kxTennisGame::create(int width, int height, int pixel_scale, const kxXmlNode&) {
    size = kxPair(width, height);
    scale = pixel_scale;
    draw_lines = true;
    if (const kxBatcherData* data = find_engine_batcher_data("basic_batcher", "kxTennisGame")) batcher.set_data(*data);
    batcher.set_render_layer(49);
    if (const kxBatcherData* data = find_engine_batcher_data("line_batcher", "kxTennisGame")) line_batcher.set_data(*data);
    field.init(input);
    const kxFixedBox& area = field.court.get_area();
    view.set_box_and_limits(kxFixedBox(kxFixedVector2(width, height)), area);
    view.set_anchored_position(area.get_anchor_point(4), 4);
    line_batcher.set_view(view.get_box().get_rect());
}

void kxTennisGame::restart() {
    // players, ball and view stay; a finished court would end again in the first frame
    field.near_player.set_input(input);
    finished = false;
}

void kxTennisGame::update() {
    if (input && input->back.pressed) finished = true;
    field.update();
}

void kxTennisGame::draw() {
    line_batcher.set_view(view.get_box().get_rect());
    if (!draw_lines) return;
    field.draw(view.get_box(), line_batcher);
    line_batcher.draw();
}

kxMinigameBase* create_tennis_minigame(const kxMinigameStart& start) {
    kxTennisGame* game = new kxTennisGame();
    game->set_input(start.input);
    game->create(start.size.x, start.size.y, start.scale, start.root);
    return game;
}
