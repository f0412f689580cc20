// Plans whole games on a dealt board with the rules core alone: the presses
// that win it and the presses that lose it, so a test can play them through
// the real windows and know every board, score and gauge on the way.
#pragma once

#include "board.h"

#include <vector>

// The presses of a plan, and what the core says they lead to.
struct Plan
{
    std::vector<Cell> presses;
    Board end;
    int mothPoints = 0; // 100 for every moth the presses destroy
};

// Presses that destroy every moth while pieces are left to do it; nothing
// when no such plan is found.
std::optional<Plan> planWin(const Board &board);

// Presses that use up every piece while at least one moth survives.
std::optional<Plan> planLoss(const Board &board);

// The number of moths a press on the cell would destroy.
int mothsHitBy(const Board &board, Cell at);
