// demo_assets: draws the demo's graphics sheets and synthesises its sounds, and writes the
// ROM set manifest that names them (the SDK's build adds the program image) and the palette
// source the board program is compiled with.
//   demo_assets OUT_DIR
// writes OUT_DIR/*.png, OUT_DIR/*.wav, OUT_DIR/demo.manifest and OUT_DIR/palette_data.c.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "art_layout.h"
#include "font.h"
#include "media.h"
#include "palette.h"
#include "scenery.h"
#include "sounds.h"
#include "tiles.h"

namespace {

struct Sheet {
  std::string name;
  Canvas canvas;
  int previewBank;  // the colours the PNG itself is shown in
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_assets OUT_DIR\n");
    return 2;
  }
  const std::string directory = argv[1];
  const PaletteBanks palette = DemoPalette();

  const std::vector<Sheet> sheets = {
      {"tiles", DrawTileSheet(), BANK_TILES},
      {"font_big", DrawBigFont(), BANK_TILES},
      {"font_small", DrawSmallFont(), BANK_TILES},
      {"background", DrawBackground(), BANK_SCENERY},
      {"title", DrawTitle("SHISEN-SHO"), BANK_TITLE},
      {"cursor", DrawCursor(), BANK_UI},
      {"button", DrawButton(), BANK_UI},
      {"solids", DrawSolids(SOLID_PIXELS / 768), BANK_SERVICE},
      {"swatches", DrawSwatches(SWATCH_PITCH, SWATCH_H), BANK_TILES},
      {"clip", DrawClipSprite(), BANK_SERVICE},
  };
  std::vector<Sound> sounds;
  std::string error;
  if (!DemoSounds(sounds, error)) {
    std::fprintf(stderr, "demo_assets: %s\n", error.c_str());
    return 1;
  }

  for (const Sheet& sheet : sheets) {
    if (sheet.canvas.width % 3 != 0) {
      std::fprintf(stderr, "demo_assets: sheet %s is %d wide, not a multiple of 3\n",
                   sheet.name.c_str(), sheet.canvas.width);
      return 1;
    }
    const std::string path = directory + "/" + sheet.name + ".png";
    if (!WriteSheet(path, sheet.canvas, palette[sheet.previewBank])) {
      std::fprintf(stderr, "demo_assets: %s cannot be written\n", path.c_str());
      return 1;
    }
  }
  for (const Sound& sound : sounds) {
    const std::string path = directory + "/" + sound.name + ".wav";
    if (!WriteWav(path, sound.samples, sound.rate)) {
      std::fprintf(stderr, "demo_assets: %s cannot be written\n", path.c_str());
      return 1;
    }
  }
  if (!WritePaletteSource(directory + "/palette_data.c", palette, DemoColourCycles())) {
    std::fprintf(stderr, "demo_assets: %s/palette_data.c cannot be written\n", directory.c_str());
    return 1;
  }

  std::ofstream manifest(directory + "/demo.manifest");
  manifest << "# The demo board program's ROM set; written by demo_assets.\n"
           << "rate 6060\n\n";
  for (const Sheet& sheet : sheets)
    manifest << "sheet " << sheet.name << " " << sheet.name << ".png\n";
  manifest << "\n";
  for (const Sound& sound : sounds) {
    manifest << "sound " << sound.name << " " << sound.name << ".wav bank " << sound.bank
             << " rate " << sound.rate << "\n";
  }
  manifest.close();
  if (!manifest) {
    std::fprintf(stderr, "demo_assets: %s/demo.manifest cannot be written\n", directory.c_str());
    return 1;
  }
  return 0;
}
