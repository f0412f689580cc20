// How long the rules core takes: a deal, one press, a whole game.
#include "deal.h"
#include "game.h"
#include "rules.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Deal(benchmark::State &state)
{
    GameRandom random(1);
    const int level = int(state.range(0));
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        benchmark::DoNotOptimize(deal(level, random));
}
BENCHMARK(BM_Deal)->Arg(0)->Arg(9);

// One press on a dealt board, played by the game model: fire, resolve,
// drop pass, outcome, column collapse.
// Each iteration starts from a copy of a fresh board so the work is the same.
void BM_Press(benchmark::State &state)
{
    GameRandom random(2);
    const Board dealt = deal(int(state.range(0)), random);
    std::uniform_int_distribution<int> column(0, Columns - 1), row(0, Rows - 1);
    std::vector<Cell> cells(1024);
    for (Cell &cell : cells)
        cell = {column(random), row(random)};
    std::size_t next = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        Board board = dealt;
        benchmark::DoNotOptimize(playPress(board, cells[next++ % cells.size()]));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Press)->Arg(0)->Arg(9);

// A whole game played out in the game model with random presses on pieces
// until it is won (bonus sweep included) or lost.
void BM_WholeGame(benchmark::State &state)
{
    GameRandom random(3);
    PressView unseen;
    Game game;
    game.setLevel(int(state.range(0)));
    std::int64_t presses = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        game.newGame(unsigned(random()));
        while (!game.isWon() && !game.isLost()) {
            std::vector<Cell> pieces;
            for (int c = 0; c < Columns; ++c)
                for (int r = 0; r < Rows; ++r)
                    if (isPiece(game.board()[c][r]))
                        pieces.push_back({c, r});
            std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
            game.press(Game::Button::Left, pieces[pick(random)], unseen);
            ++presses;
        }
        benchmark::DoNotOptimize(game.score());
    }
    state.counters["presses/game"] =
        benchmark::Counter(double(presses), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeGame)->Arg(0)->Arg(9);

} // namespace

BENCHMARK_MAIN();
