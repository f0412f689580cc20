/*
 * Maps each code to its name and letter and back; codeFromLetter undoes codeLetter for all seven
 * codes.
 */
#include "cellcode.h"

std::string_view codeName(CellCode code)
{
    switch (code) {
    case CellCode::No: return "no";
    case CellCode::U: return "u";
    case CellCode::D: return "d";
    case CellCode::L: return "l";
    case CellCode::R: return "r";
    case CellCode::A: return "a";
    case CellCode::E: return "e";
    }
    // Reached only by a value outside the seven codes; with no default label, compilers can warn
    // about a code left out above.
    return "no";
}

char codeLetter(CellCode code)
{
    return code == CellCode::No ? '.' : codeName(code).front();
}

std::optional<CellCode> codeFromLetter(char letter)
{
    switch (letter) {
    case '.': return CellCode::No;
    case 'u': return CellCode::U;
    case 'd': return CellCode::D;
    case 'l': return CellCode::L;
    case 'r': return CellCode::R;
    case 'a': return CellCode::A;
    case 'e': return CellCode::E;
    default: return std::nullopt;
    }
}
