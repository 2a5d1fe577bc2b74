// The score of a tennis match: points with deuce and advantage, games with a tie-break at six
// all, and up to five recorded sets. Player numbers are 0 and 1; ties go to player 1.
#pragma once

class kxTennisSetRecord {
public:
    int games[2] = {0, 0};
    int tie_break[2] = {0, 0};  // 0 and 0 when the set had no tie-break

    void clear() { games[0] = games[1] = tie_break[0] = tie_break[1] = 0; }
    int get_winner() const { return games[0] <= games[1] && tie_break[0] <= tie_break[1] ? 1 : 0; }
};

class kxTennisScore {
public:
    static constexpr int MAX_SETS = 5;

    int sets_to_play = 1;
    bool match_over = false;
    bool side = false;  // flips with every point
    int points[2] = {0, 0};
    int games[2] = {0, 0};
    int tie_break[2] = {0, 0};
    kxTennisSetRecord sets[MAX_SETS];
    int set_count = 0;

    void reset() { start(1); }
    // 1 or 3 sets; any other number plays as 5.
    void start(int sets);
    // Inline: a caller counts many points and few games.
    void point_won(int player) {
        const int p = player & 1, other = 1 - p;
        side = !side;
        if (is_tie_break()) {
            ++points[p];
            if (points[p] >= 7 && points[p] - points[other] >= 2) game_won(p);
            return;
        }
        if (points[p] == 4) {
            game_won(p);
        } else if (points[other] == 4) {
            points[other] = 3;  // back to deuce
        } else {
            ++points[p];
            if (points[p] == 4 && points[other] < 3) game_won(p);
        }
    }
    void game_won(int player);
    void set_won(int player);
    int count_sets_won(int player) const;
    bool is_tie_break() const { return games[0] == 6 && games[1] == 6; }
    bool is_match_over() const { return match_over; }
    bool get_side() const { return side; }
    int get_last_set_winner() const { return set_count > 0 ? sets[set_count - 1].get_winner() : 0; }

    static void clear_pair(int* pair) { pair[0] = pair[1] = 0; }
    static int get_leader(const int* pair) { return pair[0] <= pair[1] ? 1 : 0; }
};
