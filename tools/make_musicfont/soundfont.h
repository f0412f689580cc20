// Cuts a SoundFont 2 bank down to some of its presets.
#pragma once

#include "midiprograms.h"

#include <cstdint>
#include <vector>

// A valid font holding only the given presets (those the full font has), with
// their instruments and samples re-indexed and only the used sample data.
// Throws std::runtime_error on a font it cannot read.
std::vector<std::uint8_t> cutSoundFont(const std::vector<std::uint8_t> &font,
                                       const PresetSet &presets);
