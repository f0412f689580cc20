// The words a screen reader says about the board: what a cell holds, what a
// press on it would destroy, and after a press what it destroyed and what is
// left. Russian, as the rest of the game.
#pragma once

#include "board.h"

#include <QString>

// What a cell holds: "моль", "стрелка вверх", "пусто" ...
QString pieceSpeech(CellCode code);

// "столбец 5, строка 3", counted from 1.
QString placeSpeech(Cell cell);
QString columnSpeech(int column); // "Столбец 5"
QString rowSpeech(int row);       // "Строка 3"

// What a press on the cell would destroy, each target with its place; or
// that it would destroy nothing.
QString targetsSpeech(const Board &board, Cell cell);

// What a press took from the board and what it left, from the board before
// and after it: "Уничтожено: 1 моль и 1 зибрунок. Осталось: 2 моли и
// 40 зибрунков".
QString pressOutcomeSpeech(const Board &before, const Board &after);
