// demo_assets: draws the demo's graphics sheets and synthesises its sounds, and writes the
// ROM set manifest that names them (the SDK's build adds the program image) and the palette
// source the board program is compiled with.
//   demo_assets OUT_DIR
// writes OUT_DIR/*.png, OUT_DIR/*.wav, OUT_DIR/demo.manifest and OUT_DIR/palette_data.c.
#include <cstdio>
#include <string>

#include "art_layout.h"
#include "font.h"
#include "palette.h"
#include "program_assets.h"
#include "scenery.h"
#include "sounds.h"
#include "tiles.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_assets OUT_DIR\n");
    return 2;
  }
  ProgramAssets assets{"demo.manifest",
                       "The demo board program's ROM set; written by demo_assets.",
                       6060,
                       {},
                       {},
                       DemoPalette(),
                       DemoColourCycles()};
  assets.sheets = {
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
  std::string error;
  if (!DemoSounds(assets.sounds, error) || !WriteProgramAssets(argv[1], assets, error)) {
    std::fprintf(stderr, "demo_assets: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
