// LoadRomSet: the sample ROM, the program ROM, the graphics ROM and the frame picture in
// their fixed order, each checked, then the battery RAM and the idle input latches.
#include <cstdio>
#include <string>

#include "app/files.h"
#include "app/warning.h"
#include "board/board.h"
#include "romset/romset.h"
#include "sound/sound.h"

RomSetCheckRecord RomSetChecks;

void ShowCanNotOpen(const char* fileName) {
  char text[64];
  std::snprintf(text, sizeof text, kCanNotOpenFormat, fileName);
  ShowWarning(text);
}

bool LoadSampleRom() {
  RomSetCheckRecord& checks = RomSetChecks;
  checks.sampleRomLength = 0;
  checks.sampleRomFits = false;
  checks.sampleRomSum = 0;
  checks.sampleImageValid = false;

  // A file larger than the 2 MiB buffer is refused by the read, like a missing one.
  uint8_t* file = DecodedSamples.data();
  const uint32_t fileBytes = ReadWholeFile(kSampleRomFileName, file, 0, kDecodedSamplesSize);
  checks.sampleFileBytes = fileBytes;
  if (fileBytes == 0) {
    ShowCanNotOpen(kSampleRomFileName);
    return false;
  }

  // The decompressed image goes to the GraphicsStore's storage; a declared length beyond it
  // (or of 2^31 or more) is refused before anything is written.
  uint8_t* image = GraphicsStore.data();
  const DecodedBlock block = DecodeBlock(file, fileBytes, image, GraphicsStore.size());
  checks.sampleRomLength = block.length;
  checks.sampleRomFits = block.fits;
  if (!block.fits || static_cast<int32_t>(block.length) <= 0) return false;
  const uint32_t n = block.length;

  uint32_t sum = 0;
  for (uint32_t i = 0; i < n; ++i)
    sum += image[i];
  checks.sampleRomSum = static_cast<uint16_t>(sum);
  if (checks.sampleRomSum != kSampleRomSum) return false;

  // More than two banks, a last bank without its phrase table or a phrase outside the image
  // is refused here rather than cut by the decoding.
  checks.sampleImageValid = CheckSampleRomImage(image, n);
  if (!checks.sampleImageValid) return false;
  DecodeSamplePhrases(image, n);
  return true;
}

bool LoadRomSet() {
  if (!LoadSampleRom()) return false;
  if (!LoadProgramRom()) return false;
  if (!LoadGraphicsRom()) return false;
  if (!LoadFramePicture()) return false;
  LoadNvram();
  InputLatches.In4000 = 0xFF;
  InputLatches.In4080 = 0xFF;
  InputLatches.KeyRow.fill(0xFF);
  return true;
}
