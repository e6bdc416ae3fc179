#include "program_assets.h"

#include <fstream>

#include "media.h"

bool WriteProgramAssets(const std::string& directory, const ProgramAssets& assets,
                        std::string& error) {
  for (const Sheet& sheet : assets.sheets) {
    if (sheet.canvas.width % 3 != 0) {
      error = "sheet " + sheet.name + " is " + std::to_string(sheet.canvas.width) +
              " wide, not a multiple of 3";
      return false;
    }
    const std::string path = directory + "/" + sheet.name + ".png";
    if (!WriteSheet(path, sheet.canvas, assets.palette[sheet.previewBank])) {
      error = path + " cannot be written";
      return false;
    }
  }
  for (const Sound& sound : assets.sounds) {
    const std::string path = directory + "/" + sound.name + ".wav";
    if (!WriteWav(path, sound.samples, sound.rate)) {
      error = path + " cannot be written";
      return false;
    }
  }
  if (!WritePaletteSource(directory + "/palette_data.c", assets.palette, assets.cycles)) {
    error = directory + "/palette_data.c cannot be written";
    return false;
  }
  const std::string path = directory + "/" + assets.manifestName;
  std::ofstream manifest(path);
  manifest << "# " << assets.description << "\n"
           << "rate " << assets.rate << "\n\n";
  for (const Sheet& sheet : assets.sheets)
    manifest << "sheet " << sheet.name << " " << sheet.name << ".png\n";
  manifest << "\n";
  for (const Sound& sound : assets.sounds) {
    manifest << "sound " << sound.name << " " << sound.name << ".wav bank " << sound.bank
             << " rate " << sound.rate << "\n";
  }
  manifest.close();
  if (!manifest) {
    error = path + " cannot be written";
    return false;
  }
  return true;
}
