// mahjong_assets: draws the mahjong game's graphics sheets and makes its sounds, and writes
// the ROM set manifest that names them (the SDK's build adds the program image) and the
// palette source the board program is compiled with.
//   mahjong_assets OUT_DIR SPEECH_DIR
// reads the spoken calls SPEECH_DIR/{chi,pon,kan,riichi,tsumo,ron}.wav and writes
// OUT_DIR/*.png, OUT_DIR/*.wav, OUT_DIR/mahjong.manifest and OUT_DIR/palette_data.c.
#include <cctype>
#include <cstdio>
#include <string>

#include "art.h"
#include "font.h"
#include "palette.h"
#include "program_assets.h"
#include "scenery.h"
#include "sounds.h"
#include "tiles.h"

namespace {

// The words shown four times the small font's size, each a sheet "lettering_WORD".
const char* const kLettering[] = {"MAHJONG", "CHI", "PON", "KAN", "RIICHI", "TSUMO", "RON", "DRAW"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mahjong_assets OUT_DIR SPEECH_DIR\n");
    return 2;
  }
  ProgramAssets assets{"mahjong.manifest",
                       "The mahjong game's ROM set; written by mahjong_assets.",
                       7575,
                       {},
                       {},
                       MahjongPalette(),
                       MahjongColourCycles()};
  assets.sheets = {
      {"tiles_big", DrawBigTileSheet(), BANK_TILES},
      {"tiles_small", DrawSmallTileSheet(), BANK_TILES},
      {"font_small", DrawSmallFont(), BANK_TILES},
      {"font_big", DrawBigFont(), BANK_TILES},
      {"felt", DrawFelt(), BANK_TABLE},
      {"table", DrawTable(), BANK_TABLE},
      {"buttons", DrawButtons(), BANK_UI},
      {"stick", DrawStick(), BANK_UI},
      {"swatches", DrawSwatches(SWATCH_PITCH, SWATCH_H), BANK_TILES},
  };
  for (const char* word : kLettering) {
    std::string name = std::string("lettering_") + word;
    for (char& c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    assets.sheets.push_back({name, DrawLettering(word), BANK_UI});
  }
  std::string error;
  if (!MahjongSounds(argv[2], assets.sounds, error) ||
      !WriteProgramAssets(argv[1], assets, error)) {
    std::fprintf(stderr, "mahjong_assets: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
