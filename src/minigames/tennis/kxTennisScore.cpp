/*
 * Game and set bookkeeping behind point_won: a won game either ends the tie-break, copying its
 * points into the set, or adds a game and checks for the set; a won set is recorded, the game
 * counts are cleared and the match end is checked.
 */
#include "minigames/tennis/kxTennisScore.h"

void kxTennisScore::start(int sets) {
    sets_to_play = sets;
    match_over = false;
    side = false;
    clear_pair(points);
    clear_pair(games);
    clear_pair(tie_break);
    set_count = 0;
}

void kxTennisScore::game_won(int player) {
    const int p = player & 1, other = 1 - p;
    if (is_tie_break()) {
        tie_break[0] = points[0];
        tie_break[1] = points[1];
        set_won(p);
    } else {
        ++games[p];
        // For example, 6-4 wins the set, 6-5 plays on, 7-5 wins; 6-5 to 6-6 wins nothing and
        // starts the tie-break.
        if (games[p] >= 6 && games[p] - games[other] >= 2) set_won(p);
    }
    clear_pair(points);
}

void kxTennisScore::set_won(int player) {
    const int p = player & 1;
    kxTennisSetRecord record;
    record.games[0] = games[0];
    record.games[1] = games[1];
    if (is_tie_break()) {
        // The games still read 6-6 here, so the winner's count is raised to make the record read
        // 7-6.
        record.games[p] = 7;
        record.tie_break[0] = tie_break[0];
        record.tie_break[1] = tie_break[1];
    }
    if (set_count < MAX_SETS) sets[set_count++] = record;
    clear_pair(games);
    clear_pair(tie_break);
    const int won = count_sets_won(p);
    // One set ends the match at once; three sets need two wins; any other count needs three.
    if (sets_to_play == 1 || (sets_to_play == 3 && won >= 2) || (sets_to_play != 3 && won >= 3)) match_over = true;
}

int kxTennisScore::count_sets_won(int player) const {
    int n = 0;
    for (int i = 0; i < set_count; ++i)
        if (sets[i].get_winner() == player) ++n;
    return n;
}
