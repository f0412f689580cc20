// Making the program's own folder the current one, so that "snd/..." and
// "fame/..." are found whatever folder the game was started from.
#pragma once

#include <string>

// Returns an empty text on success, else the system's description of the
// input/output error.
std::string enterProgramFolder(const char *argv0);
