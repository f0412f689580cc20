#include "plans.h"

#include "game.h"
#include "rules.h"

#include <algorithm>
#include <limits>
#include <random>

namespace {

// A left press on the board as the game model plays it, nothing shown;
// returns the moths it destroyed.
int press(Board &board, Cell at)
{
    Game game;
    game.startFrom(board);
    PressView unseen;
    game.press(Game::Button::Left, at, unseen);
    const int moths = board.mothCount() - game.board().mothCount();
    board = game.board();
    return moths;
}

std::vector<Cell> pieces(const Board &board)
{
    std::vector<Cell> found;
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r)
            if (isPiece(board[c][r]))
                found.push_back({c, r});
    return found;
}

// One attempt, choosing among equally good presses in the order given by
// the seed; a different seed tries another way through the board.
template <typename Score>
std::optional<Plan> greedy(const Board &start, unsigned seed, Score score,
                           bool (*done)(const Board &))
{
    std::mt19937 random(seed);
    Plan plan;
    Board board = start;
    while (!done(board)) {
        std::vector<Cell> choices = pieces(board);
        if (choices.empty())
            return std::nullopt;
        std::shuffle(choices.begin(), choices.end(), random);
        const auto best = std::max_element(choices.begin(), choices.end(), [&](Cell a, Cell b) {
            return score(board, a) < score(board, b);
        });
        if (score(board, *best) == std::numeric_limits<int>::min())
            return std::nullopt;
        plan.mothPoints += 100 * press(board, *best);
        plan.presses.push_back(*best);
    }
    plan.end = board;
    return plan;
}

int piecesHitBy(const Board &board, Cell at)
{
    int hit = 0;
    const Targets targets = targetsOf(board.at(at), at);
    for (Cell target : targets.list())
        hit += isPiece(board.at(target)) ? 1 : 0;
    return hit;
}

// After the press, can a moth be hit at once?
bool opensAMoth(const Board &board, Cell at)
{
    Board after = board;
    press(after, at);
    for (Cell next : pieces(after))
        if (mothsHitBy(after, next) > 0)
            return true;
    return false;
}

} // namespace

int mothsHitBy(const Board &board, Cell at)
{
    int moths = 0;
    const Targets targets = targetsOf(board.at(at), at);
    for (Cell target : targets.list())
        moths += isMoth(board.at(target)) ? 1 : 0;
    return moths;
}

std::optional<Plan> planWin(const Board &board)
{
    // Hit a moth where one can be hit; else make way for one; else spend
    // the piece that destroys the fewest other pieces. Of the ways found,
    // the one with the fewest presses leaves the most pieces for the bonus,
    // so the result also reaches the hall of fame.
    const auto score = [](const Board &now, Cell at) {
        if (const int moths = mothsHitBy(now, at))
            return 1000 + moths;
        return (opensAMoth(now, at) ? 500 : 0) - piecesHitBy(now, at);
    };
    std::optional<Plan> best;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        auto plan = greedy(board, seed, score, [](const Board &b) { return b.mothCount() == 0; });
        if (plan && (!best || plan->presses.size() < best->presses.size()))
            best = plan;
    }
    return best;
}

std::optional<Plan> planLoss(const Board &board)
{
    // Spend pieces on pieces; hit a moth only when nothing else is left,
    // and never the last one.
    const auto score = [](const Board &now, Cell at) {
        const int moths = mothsHitBy(now, at);
        if (moths >= now.mothCount())
            return std::numeric_limits<int>::min();
        return moths > 0 ? -moths : piecesHitBy(now, at);
    };
    for (unsigned seed = 1; seed <= 20; ++seed)
        if (auto plan =
                greedy(board, seed, score, [](const Board &b) { return b.pieceCount() == 0; }))
            if (plan->end.mothCount() > 0)
                return plan;
    return std::nullopt;
}
