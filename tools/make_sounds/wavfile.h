// Writes 16-bit PCM WAV files.
#pragma once

#include <string>
#include <vector>

// Scales the samples so their peak reaches peak (0..1) and writes them, the
// same in each of the given channels. Returns false when the file cannot be
// written.
bool writeWav(const std::string &path, const std::vector<double> &samples, int sampleRate,
              double peak, int channels = 1);
