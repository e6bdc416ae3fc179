// Writing the generated art and sound: indexed PNG sheets (index = pen, shown in the colours
// of one palette bank) and 16-bit mono WAV files; reading sound files made by other tools.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "palette_source.h"

bool WriteSheet(const std::string& path, const Canvas& sheet, const PaletteBank& bank);
bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate);
// Any sound file libsndfile reads, mixed to mono, samples -1 to 1; false when it cannot be read.
bool ReadSound(const std::string& path, std::vector<float>& samples, int& rate);
