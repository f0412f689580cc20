#include "game.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

constexpr int PointsPerMoth = 100;
constexpr int PointsPerPieceLeft = 100;

} // namespace

int Shot::mothsHit() const
{
    return int(std::count(mothHit.begin(), mothHit.begin() + targets.count, true));
}

void Game::setLevel(int level)
{
    if (level < MinLevel || level > MaxLevel)
        throw std::invalid_argument("no such level: " + std::to_string(level));
    m_level = level;
}

void Game::newGame(unsigned seed)
{
    GameRandom random(seed);
    startFrom(deal(m_level, random));
}

void Game::startFrom(const Board &board)
{
    m_board = board;
    m_score = 0;
    // The maximum first, then the value, as the gauge takes them.
    m_mothsMaximum = board.mothCount();
    setMothsLeft(m_mothsMaximum);
    m_canStepBack = false;
}

void Game::setMothsLeft(int moths)
{
    m_mothsLeft = std::clamp(moths, 0, m_mothsMaximum);
}

std::optional<Shot> Game::fire(Cell at)
{
    const CellCode piece = m_board.at(at);
    if (!isPiece(piece))
        return std::nullopt;

    m_canStepBack = true;
    m_undoMothsLeft = m_mothsLeft;
    m_undoScore = m_score;
    m_undoBoard = m_board;

    Shot shot{at, piece, targetsOf(piece, at)};
    // The fired cell is empty before its targets are resolved: one press
    // fires one piece once.
    m_board.at(at) = CellCode::No;
    for (int k = 0; k < shot.targets.count; ++k) {
        if (resolveTarget(m_board, shot.targets.cells[k])) {
            m_score += PointsPerMoth;
            setMothsLeft(m_mothsLeft - 1);
            shot.mothHit[k] = true;
        }
        shot.mothsLeftAfter[k] = m_mothsLeft;
    }
    return shot;
}

bool Game::isLost() const
{
    return m_board.pieceCount() == 0 && m_board.mothCount() > 0;
}

// Tells the view each step of a press until the view throws. From then on
// the press goes on untold, and the first error waits for the press's end.
class Game::Reporter
{
public:
    explicit Reporter(PressView &view) : m_view(view) {}

    template <typename Step> void tell(const Step &step)
    {
        if (m_failure)
            return;
        try {
            step(m_view);
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    void rethrowFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    PressView &m_view;
    std::exception_ptr m_failure;
};

void Game::press(Button button, std::optional<Cell> cell, PressView &view)
{
    Reporter reporter(view);
    if (button == Button::Left) {
        if (cell) {
            if (const std::optional<Shot> shot = fire(*cell))
                reporter.tell([&shot](PressView &v) { v.fired(*shot); });
        }
        const ColumnSet moved = settle();
        reporter.tell([&moved](PressView &v) { v.settled(moved); });
        outcome(reporter);
    }
    const bool boardMoved = collapse();
    reporter.tell([boardMoved](PressView &v) { v.collapsed(boardMoved); });
    reporter.rethrowFailure();
}

// Both checks run in every left press, the loss first; with the moths left
// always equal to the moths on the board at most one of them succeeds.
void Game::outcome(Reporter &reporter)
{
    reporter.tell([this](PressView &v) { v.scoreShown(m_score); });
    if (isLost())
        reporter.tell([](PressView &v) { v.lost(); });
    if (isWon()) {
        bonusSweep(reporter);
        m_canStepBack = false; // the sweep cannot be undone
        reporter.tell([this](PressView &v) { v.won(m_score); });
    }
}

void Game::bonusSweep(Reporter &reporter)
{
    for (const Cell cell : sweepOrder(m_board)) {
        m_score += PointsPerPieceLeft;
        reporter.tell([cell, this](PressView &v) { v.sweptPiece(cell, m_score); });
        m_board.at(cell) = CellCode::No;
    }
}

bool Game::stepBack()
{
    if (!m_canStepBack)
        return false;
    m_board = m_undoBoard;
    setMothsLeft(m_undoMothsLeft);
    m_score = m_undoScore;
    m_canStepBack = false;
    return true;
}

PressReport playPress(Board &board, Cell at)
{
    struct ShotRecorder final : PressView
    {
        PressReport report;
        void fired(const Shot &shot) override { report = {true, shot.mothsHit()}; }
    } recorder;
    Game game;
    game.startFrom(board);
    game.press(Game::Button::Left, at, recorder);
    board = game.board();
    return recorder.report;
}
