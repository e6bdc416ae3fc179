// mahjong_assets: draws the mahjong game's graphics sheets and makes its sounds, and writes
// the ROM set manifest that names them (the SDK's build adds the program image) and the
// palette source the board program is compiled with.
//   mahjong_assets OUT_DIR SPEECH_DIR
// reads the spoken calls SPEECH_DIR/{chi,pon,kan,riichi,tsumo,ron}.wav and writes
// OUT_DIR/*.png, OUT_DIR/*.wav, OUT_DIR/mahjong.manifest and OUT_DIR/palette_data.c.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "art.h"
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

// The words shown four times the small font's size, each a sheet "lettering_WORD".
const char* const kLettering[] = {"MAHJONG", "CHI", "PON", "KAN", "RIICHI", "TSUMO", "RON", "DRAW"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mahjong_assets OUT_DIR SPEECH_DIR\n");
    return 2;
  }
  const std::string directory = argv[1];
  const PaletteBanks palette = MahjongPalette();
  std::vector<Sheet> sheets = {
      {"tiles_big", DrawBigTileSheet(), BANK_TILES},
      {"tiles_small", DrawSmallTileSheet(), BANK_TILES},
      {"font_small", DrawSmallFont(), BANK_TILES},
      {"font_big", DrawBigFont(), BANK_TILES},
      {"felt", DrawFelt(), BANK_TABLE},
      {"table", DrawTable(), BANK_TABLE},
      {"buttons", DrawButtons(), BANK_UI},
      {"stick", DrawStick(), BANK_UI},
      {"solids", DrawSolids(SOLID_PIXELS / 768), BANK_SERVICE},
      {"swatches", DrawSwatches(SWATCH_PITCH, SWATCH_H), BANK_TILES},
  };
  for (const char* word : kLettering) {
    std::string name = std::string("lettering_") + word;
    for (char& c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    sheets.push_back({name, DrawLettering(word), BANK_UI});
  }
  std::vector<Sound> sounds;
  std::string error;
  if (!MahjongSounds(argv[2], sounds, error)) {
    std::fprintf(stderr, "mahjong_assets: %s\n", error.c_str());
    return 1;
  }

  for (const Sheet& sheet : sheets) {
    if (sheet.canvas.width % 3 != 0) {
      std::fprintf(stderr, "mahjong_assets: sheet %s is %d wide, not a multiple of 3\n",
                   sheet.name.c_str(), sheet.canvas.width);
      return 1;
    }
    const std::string path = directory + "/" + sheet.name + ".png";
    if (!WriteSheet(path, sheet.canvas, palette[sheet.previewBank])) {
      std::fprintf(stderr, "mahjong_assets: %s cannot be written\n", path.c_str());
      return 1;
    }
  }
  for (const Sound& sound : sounds) {
    const std::string path = directory + "/" + sound.name + ".wav";
    if (!WriteWav(path, sound.samples, sound.rate)) {
      std::fprintf(stderr, "mahjong_assets: %s cannot be written\n", path.c_str());
      return 1;
    }
  }
  if (!WritePaletteSource(directory + "/palette_data.c", palette, MahjongColourCycles())) {
    std::fprintf(stderr, "mahjong_assets: %s/palette_data.c cannot be written\n",
                 directory.c_str());
    return 1;
  }

  std::ofstream manifest(directory + "/mahjong.manifest");
  manifest << "# The mahjong game's ROM set; written by mahjong_assets.\n"
           << "rate 7575\n\n";
  for (const Sheet& sheet : sheets)
    manifest << "sheet " << sheet.name << " " << sheet.name << ".png\n";
  manifest << "\n";
  for (const Sound& sound : sounds) {
    manifest << "sound " << sound.name << " " << sound.name << ".wav bank " << sound.bank
             << " rate " << sound.rate << "\n";
  }
  manifest.close();
  if (!manifest) {
    std::fprintf(stderr, "mahjong_assets: %s/mahjong.manifest cannot be written\n",
                 directory.c_str());
    return 1;
  }
  return 0;
}
