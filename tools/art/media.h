// Writing the generated art and sound: indexed PNG sheets (index = pen, shown in the colours
// of one palette bank) and 16-bit mono WAV files.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "palette_source.h"

bool WriteSheet(const std::string& path, const Canvas& sheet, const PaletteBank& bank);
bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate);
