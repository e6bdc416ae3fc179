// The checks of a ROM set as the loaders find them, one record a check, for kova-tool romset
// verify and the web page's look at a set before the board starts.
#include <cstdio>

#include "romset/romset.h"
#include "sound/sound.h"

namespace {

std::string Hex16(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// Adds the check; its result.
bool Add(std::vector<RomSetCheck>* checks, bool passed, const char* file, const char* what,
         const std::string& detail) {
  checks->push_back({passed, file, what, detail});
  return passed;
}

void CheckSampleRom(std::vector<RomSetCheck>* checks) {
  const bool loaded = LoadSampleRom();
  const RomSetCheckRecord& c = RomSetChecks;
  const char* file = kSampleRomFileName;
  if (!Add(checks, c.sampleFileBytes > 0, file, "KOVA.CCE read",
           c.sampleFileBytes > 0 ? std::to_string(c.sampleFileBytes) + " bytes"
                                 : "missing, unreadable, empty or over 2 MiB")) {
    return;
  }
  const bool lengthOk = c.sampleRomFits && static_cast<int32_t>(c.sampleRomLength) > 0;
  if (!Add(checks, lengthOk, file, "sample ROM length",
           std::to_string(c.sampleRomLength) + " bytes (1 to 8 MiB)")) {
    return;
  }
  if (!Add(checks, c.sampleRomSum == kSampleRomSum, file, "sample ROM sum",
           Hex16(c.sampleRomSum) + " (expected " + Hex16(kSampleRomSum) + ")")) {
    return;
  }
  int phrases = 0;
  if (loaded) {
    for (uint32_t bank = 0; bank < kSampleBanks; ++bank) {
      for (uint32_t k = 1; k < kPhrasesPerBank; ++k)
        phrases += PhraseLength[bank][k] > 0;
    }
  }
  const uint32_t banks = (c.sampleRomLength + kSampleBankSize - 1) / kSampleBankSize;
  Add(checks, c.sampleImageValid, file, "sample ROM layout",
      std::to_string(banks) + " bank(s)" +
          (loaded ? ", " + std::to_string(phrases) + " phrase(s)" : ", refused"));
}

void CheckProgramRom(std::vector<RomSetCheck>* checks) {
  LoadProgramRom();
  const RomSetCheckRecord& c = RomSetChecks;
  const char* file = kProgramRomFileName;
  if (!Add(checks, c.programFileBytes > 0, file, "KOVA.BXP read",
           c.programFileBytes > 0 ? std::to_string(c.programFileBytes) + " bytes"
                                  : "missing, unreadable or empty")) {
    return;
  }
  Add(checks, c.programSum == c.programCheckWord, file, "program ROM check word",
      "sum " + Hex16(c.programSum) + ", check word " + Hex16(c.programCheckWord));
}

void CheckGraphicsRom(std::vector<RomSetCheck>* checks) {
  LoadGraphicsRom();
  const RomSetCheckRecord& c = RomSetChecks;
  const char* file = kGraphicsRomFileName;
  if (!Add(
          checks, c.graphicsFileOpened, file, "KOVA.EXP read",
          c.graphicsFileOpened ? std::to_string(c.graphicsWords) + " words" : "cannot be opened")) {
    return;
  }
  if (!Add(checks, c.graphicsFits, file, "graphics ROM size",
           c.graphicsFits ? "fits the store"
                          : "word " + std::to_string(c.graphicsWords) +
                                " or its target lies past the store")) {
    return;
  }
  int pair = 0;
  for (size_t i = 0; i < kGraphicsSumPairs.size(); ++i) {
    if (c.graphicsFileSum == kGraphicsSumPairs[i].fileSum &&
        c.graphicsPixelSum == kGraphicsSumPairs[i].pixelSum) {
      pair = static_cast<int>(i) + 1;
      break;
    }
  }
  Add(checks, pair > 0, file, "graphics ROM sums",
      Hex16(c.graphicsFileSum) + ", " + Hex16(c.graphicsPixelSum) +
          (pair > 0 ? " (accepted pair " + std::to_string(pair) + ")" : " (no accepted pair)"));
}

}  // namespace

std::vector<RomSetCheck> CheckRomSet() {
  std::vector<RomSetCheck> checks;
  CheckSampleRom(&checks);
  CheckProgramRom(&checks);
  CheckGraphicsRom(&checks);
  Add(&checks, LoadFramePicture(), nullptr, "frame picture",
      "the embedded picture and its checksum");
  return checks;
}
