// KOVA.BXP of any content and length: LoadProgramRom writes the 256 KiB program ROM and
// nothing else of the image, leaves the scratch past the file's bytes alone, and succeeds
// exactly when the check word matches the sum of the whole ROM.
#include <cstring>

#include "board/board.h"
#include "fuzz_data_file.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"

namespace {

// The full sum costs more than a short file's load; every 16th input (the first of every
// run included, so a reproduced input is always checked) compares the check's sum with it.
constexpr uint32_t kFullSumEvery = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The image past the ROM is set once; no load may change it.
  static const bool around = [] {
    std::memset(MemoryImage.data() + kProgramRomSize, 0xA5, MemoryImage.size() - kProgramRomSize);
    return true;
  }();
  static uint32_t runs = 0;
  WriteDataFile(kProgramRomFileName, data, size);
  HeadlessReset();
  GraphicsStore[kProgramRomSize] = 0x5A;

  const bool loaded = LoadProgramRom();

  Check(around && AllEqual(MemoryImage.data() + kProgramRomSize,
                           MemoryImage.data() + MemoryImage.size(), 0xA5));
  Check(GraphicsStore[kProgramRomSize] == 0x5A);
  const uint16_t checkWord = static_cast<uint16_t>(MemoryImage[kProgramCheckWordOffset] |
                                                   MemoryImage[kProgramCheckWordOffset + 1] << 8);
  Check(RomSetChecks.programCheckWord == checkWord);
  Check(loaded == (size > 0 && RomSetChecks.programSum == checkWord));
  if (size > 0 && runs++ % kFullSumEvery == 0) {
    Check(RomSetChecks.programSum == ProgramRomSum(MemoryImage.data()));
  }
  Check(HeadlessMessageBoxes().size() == (size == 0 ? 1u : 0u));
  return 0;
}
