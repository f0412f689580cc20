// The game in play as a value with moves: level, board, score, moths left and
// the one-step undo. Plain C++, so a whole game can be played, won, lost and
// stepped back without a window.
#pragma once

#include "deal.h"
#include "pressview.h"

#include <optional>

class Game
{
public:
    int level() const { return m_level; }
    // Takes effect at the next new game. Levels outside 0..9 are refused.
    void setLevel(int level);

    // Deals a fresh board for the level from a seeded engine and starts on it.
    void newGame(unsigned seed);
    // Starts a game on a board as it stands: score 0, as many moths left as
    // the board holds, no step back. The undo snapshot is left alone, but
    // it cannot be reached until the next piece fires.
    void startFrom(const Board &board);

    const Board &board() const { return m_board; }
    int score() const { return m_score; }
    // The moths still to destroy, always within 0..mothsMaximum(), the way
    // the gauge that shows them clamps its value.
    int mothsLeft() const { return m_mothsLeft; }
    int mothsMaximum() const { return m_mothsMaximum; }
    bool canStepBack() const { return m_canStepBack; }

    // A whole press, its steps reported to the view as they happen. A left
    // press fires the piece in its cell (if the cell holds one), then runs
    // the drop pass and the outcome; every press, whatever its button and
    // even outside the cells, ends with the column collapse.
    //
    // The press always runs to its end: should the view throw, it is told
    // nothing more, the remaining steps still run on the board, and then the
    // first error goes on to the caller. So a press is never left fired but
    // not settled, nor won but not swept.
    enum class Button
    {
        Left,
        Other
    };
    void press(Button button, std::optional<Cell> cell, PressView &view);

    bool isLost() const;
    bool isWon() const { return m_mothsLeft == 0; }

    // Puts back board, moths left and score as they were just before the
    // last fired piece, once; false when there is nothing to step back to.
    bool stepBack();

private:
    class Reporter;

    // The steps of a press, private so that nothing can run them out of the
    // press's order. fire() takes the undo snapshot first; it fires nothing
    // unless the cell holds a piece.
    std::optional<Shot> fire(Cell at);
    ColumnSet settle() { return dropPass(m_board); }
    void outcome(Reporter &reporter);
    void bonusSweep(Reporter &reporter);
    // Returns whether the whole board is to be redrawn.
    bool collapse() { return collapseColumns(m_board); }

    void setMothsLeft(int moths);

    int m_level = MinLevel;
    Board m_board;
    int m_score = 0;
    int m_mothsLeft = 0;
    int m_mothsMaximum = 0;
    bool m_canStepBack = false;

    // The undo snapshot, taken just before a piece fires.
    Board m_undoBoard;
    int m_undoMothsLeft = 0;
    int m_undoScore = 0;
};

// A whole left press on a cell of a board, played by the game model on its
// own with nothing shown: fire the piece (if the cell holds one), drop pass,
// outcome (the bonus sweep of a win included), column collapse. For tools,
// benchmarks and checks that need only the resulting board.
struct PressReport
{
    bool fired = false;
    int mothsHit = 0;
};
PressReport playPress(Board &board, Cell at);
