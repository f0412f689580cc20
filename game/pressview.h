// What a press on the playfield reports, step by step, to whoever shows it.
// The core decides; the main window draws, repaints and plays from here.
#pragma once

#include "rules.h"

// A fired piece: the piece, its targets in the order they were resolved and,
// for each target, whether it held a moth and how many moths were left once
// it was resolved, so that the gauge can drop one moth at a time.
struct Shot
{
    Cell at;
    CellCode piece = CellCode::No;
    Targets targets;
    std::array<bool, 4> mothHit{};
    std::array<int, 4> mothsLeftAfter{};

    int mothsHit() const;
};

// The steps of a press, called in the order the rules fix. The core's own
// callers (tools, benchmarks, checks) show nothing, which is the default.
class PressView
{
public:
    virtual ~PressView() = default;

    // A piece fired: its cell and its targets are already empty and scored.
    virtual void fired(const Shot & /*shot*/) {}
    // The drop pass moved a cell in these columns.
    virtual void settled(const ColumnSet & /*moved*/) {}
    // The outcome step shows the score: where a press first shows its points.
    virtual void scoreShown(int /*score*/) {}
    // No piece is left but a moth is: the game is lost. The press goes on.
    virtual void lost() {}
    // One piece of the bonus sweep after a win has scored; it is still on
    // the board and leaves it as soon as this returns.
    virtual void sweptPiece(Cell /*cell*/, int /*score*/) {}
    // The game is won and swept; no step back is possible any more.
    virtual void won(int /*finalScore*/) {}
    // The column collapse ran; boardMoved when the whole board is to be redrawn.
    virtual void collapsed(bool /*boardMoved*/) {}
};
