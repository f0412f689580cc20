// Cuts a SoundFont 2 bank down to some of its presets.
#pragma once

#include "midiprograms.h"

#include <cstdint>
#include <vector>

// A valid font holding only the played presets (those the full font has),
// with their instruments and samples re-indexed and only the used sample
// data. The silent presets stay as names without zones, so selecting them
// finds a preset that sounds nothing. Throws std::runtime_error on a font it
// cannot read.
std::vector<std::uint8_t> cutSoundFont(const std::vector<std::uint8_t> &full,
                                       const PresetSet &played, const PresetSet &silent);
