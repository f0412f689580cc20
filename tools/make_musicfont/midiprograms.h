// The General MIDI presets a standard MIDI file selects, the way FluidSynth
// picks them for its channels.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// (bank, program); the percussion channel's presets are in bank 128.
using Preset = std::pair<int, int>;
using PresetSet = std::set<Preset>;

// Every preset a program change of the file selects. Throws
// std::runtime_error on a file that is not MIDI.
PresetSet presetsSelectedBy(const std::vector<std::uint8_t> &midi);

// The presets FluidSynth gives every channel before any program change
// (bank 0 and bank 128, program 0).
PresetSet channelDefaultPresets();
