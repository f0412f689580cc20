// Dealing a fresh board for a difficulty level.
#pragma once

#include "board.h"

#include <random>

// The random engine of the game. The window seeds it from the clock at every
// new game; tests seed it with a fixed number.
using GameRandom = std::mt19937;

constexpr int MinLevel = 0;
constexpr int MaxLevel = 9;
constexpr int LevelCount = MaxLevel - MinLevel + 1;

// Moths on a fresh board of the level: 9 at level 0 up to 90 at level 9.
constexpr int mothCountForLevel(int level)
{
    return level * 9 + 9;
}

// Fills the board column by column with random pieces, then scatters the
// level's moths over it, drawing a cell again while it already holds a moth,
// so that every moth replaces a piece.
Board deal(int level, GameRandom &random);
