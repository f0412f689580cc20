// The game's four sampled sounds, synthesised from noise and sine waves.
#pragma once

#include <vector>

constexpr int EffectSampleRate = 22050;
// The game's audio device runs at 44.1 kHz. The game-over drone is opened
// at start-up, so it is made at that rate and loads without resampling.
constexpr int AmbaSampleRate = 44100;

// A short rip of cloth: a piece fired and hit no moth.
std::vector<double> tearSound();
// A short wet squash: a moth was swatted.
std::vector<double> dieSound();
// A rewinding swoosh for the step back.
std::vector<double> backSound();
// A gloomy low drone that loops seamlessly while the game-over window is up.
std::vector<double> ambaSound();
