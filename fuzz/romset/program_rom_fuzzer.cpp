// KOVA.BXP of any content and length: LoadProgramRom writes the 256 KiB program ROM and
// nothing else of the image, uses only the first 256 KiB of the scratch, and succeeds exactly
// when the check word matches.
#include <algorithm>
#include <vector>

#include "board/board.h"
#include "fuzz_directory.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFuzzFile(kProgramRomFileName, data, size);
  HeadlessReset();
  std::fill(MemoryImage.begin() + kProgramRomSize, MemoryImage.end(), 0xA5);
  GraphicsStore[kProgramRomSize] = 0x5A;

  const bool loaded = LoadProgramRom();

  Check(std::all_of(MemoryImage.begin() + kProgramRomSize, MemoryImage.end(),
                    [](uint8_t byte) { return byte == 0xA5; }));
  Check(GraphicsStore[kProgramRomSize] == 0x5A);
  const uint16_t checkWord = static_cast<uint16_t>(MemoryImage[kProgramCheckWordOffset] |
                                                   MemoryImage[kProgramCheckWordOffset + 1] << 8);
  Check(loaded == (size > 0 && ProgramRomSum(MemoryImage.data()) == checkWord));
  Check(HeadlessMessageBoxes().size() == (size == 0 ? 1u : 0u));
  return 0;
}
