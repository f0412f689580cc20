// The seven things a cell of the board can hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class CellCode : std::uint8_t {
    No, // empty cell
    U,  // piece that destroys the cell above it
    D,  // piece that destroys the cell below it
    L,  // piece that destroys the cell to its left
    R,  // piece that destroys the cell to its right
    A,  // piece that destroys its four orthogonal neighbours
    E,  // moth
};

constexpr bool isPiece(CellCode code)
{
    return code != CellCode::No && code != CellCode::E;
}

constexpr bool isMoth(CellCode code) { return code == CellCode::E; }

// The game's own names for the codes: "no", "u", "d", "l", "r", "a", "e".
std::string_view codeName(CellCode code);

// One letter per code for board pictures in tests and tools: '.' for an
// empty cell, otherwise the code's own letter.
char codeLetter(CellCode code);
std::optional<CellCode> codeFromLetter(char letter);
