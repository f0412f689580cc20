// Our General MIDI arrangement of the traditional tune "Greensleeves".
#pragma once

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> greensleevesMidi();
