/*
 * Releases the vertices of the three batchers when a minigame is destroyed.
 */
#include "minigames/layer/kxMinigameBase.h"

kxMinigameBase::~kxMinigameBase() {
    batcher.free_vertices();
    overlay_batcher.free_vertices();
    line_batcher.free_vertices();
}
