// KOVA.EXP of any content and length: LoadGraphicsRom writes only pens 0-31, only the words
// the file holds (the rest of the store is cleared), and succeeds exactly when the two sums
// form an accepted pair.
#include "board/board.h"
#include "fuzz_data_file.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteDataFile(kGraphicsRomFileName, data, size);
  HeadlessReset();
  GraphicsStore[GraphicsStore.size() - 1] = 0x77;

  const bool loaded = LoadGraphicsRom();

  const RomSetCheckRecord& checks = RomSetChecks;
  Check(checks.graphicsFileOpened && checks.graphicsWords == size / 2);
  // The words of one block land within it; what lies past the block is cleared.
  const size_t blocks = (size / 2 + kGraphicsBlockWords - 1) / kGraphicsBlockWords;
  const uint8_t* written = GraphicsStore.data() + 3 * kGraphicsBlockWords * blocks;
  Check(AllBelow(GraphicsStore.data(), written, 32));
  Check(AllEqual(written, written + 4096, 0));
  Check(GraphicsStore[GraphicsStore.size() - 1] == 0);
  bool accepted = false;
  for (const GraphicsSums& pair : kGraphicsSumPairs) {
    accepted = accepted ||
               (checks.graphicsFileSum == pair.fileSum && checks.graphicsPixelSum == pair.pixelSum);
  }
  Check(loaded == accepted);
  Check(HeadlessMessageBoxes().empty());
  return 0;
}
