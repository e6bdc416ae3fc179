// The graphics ROM: KOVA.EXP streamed in 64 KiB pieces, each word unscrambled and expanded
// into its three pixels at its target place in the GraphicsStore, and the file accepted by
// its file sum and pixel sum.
#include <cstring>

#include "app/files.h"
#include "board/board.h"
#include "romset/romset.h"
#include "romset/unscramble_tables.h"

static_assert(kGraphicsStoreWords == kGraphicsStoreSize / 3);
static_assert(kGraphicsPieceBytes % 2 == 0);

namespace {

// The index permutation moves bits within the low 16 only: one table for each byte of the
// word number.
constexpr SplitPermutation<8> kTargetOf = MakeSplitPermutation<8>(GraphicsTargetOf);
constexpr std::array<uint8_t, 256> kLowTable = MakeByteTable(GfxLowByteOf);
constexpr std::array<uint8_t, 256> kHighTable = MakeByteTable(GfxHighByteOf);

std::array<uint8_t, kGraphicsPieceBytes> GraphicsPiece;

// Reads until the piece is full or the file ends; a read error ends the file there.
uint32_t ReadPiece(FileHandle file) {
  uint32_t count = 0;
  ReadFully(file, GraphicsPiece.data(), GraphicsPiece.size(), &count);
  return count;
}

// Expands the words of one piece; false at the first word that does not fit the store.
bool ExpandPiece(uint32_t bytes, RomSetCheckRecord& checks) {
  uint32_t fileSum = checks.graphicsFileSum;
  uint32_t pixelSum = checks.graphicsPixelSum;
  uint32_t word = checks.graphicsWords;
  bool fits = true;
  for (uint32_t at = 0; at + 1 < bytes; at += 2, ++word) {
    const uint8_t b0 = GraphicsPiece[at];
    const uint8_t b1 = GraphicsPiece[at + 1];
    const uint32_t target = kTargetOf(word);
    if (word >= kGraphicsStoreWords || target >= kGraphicsStoreWords) {
      fits = false;
      break;
    }
    const uint8_t low = kLowTable[b0];
    const uint8_t high = kHighTable[b1];
    const uint32_t value = low | high << 8;
    uint8_t* pixels = GraphicsStore.data() + 3 * target;
    pixels[0] = value & 0x1F;
    pixels[1] = (value >> 5) & 0x1F;
    pixels[2] = (value >> 10) & 0x1F;
    fileSum += b0 + b1;
    pixelSum += low + high;
  }
  checks.graphicsFileSum = static_cast<uint16_t>(fileSum);
  checks.graphicsPixelSum = static_cast<uint16_t>(pixelSum);
  checks.graphicsWords = word;
  return fits;
}

}  // namespace

bool LoadGraphicsRom() {
  RomSetCheckRecord& checks = RomSetChecks;
  checks.graphicsFileOpened = false;
  checks.graphicsWords = 0;
  checks.graphicsFileSum = 0;
  checks.graphicsPixelSum = 0;
  checks.graphicsFits = false;

  const FileHandle file = OpenInProgramDirectory(kGraphicsRomFileName, FileMode::Read);
  if (file == kNoFile || !IsRegularFile(file)) {
    if (file != kNoFile) CloseFile(file);
    ShowCanNotOpen(kGraphicsRomFileName);
    return false;
  }
  checks.graphicsFileOpened = true;
  // The scratch of the earlier steps goes: words a file does not supply read as pen 0.
  std::memset(GraphicsStore.data(), 0, GraphicsStore.size());

  // Only the last piece can be short, so an odd byte can only be the file's last one.
  bool fits = true;
  uint32_t bytes;
  do {
    bytes = ReadPiece(file);
    fits = ExpandPiece(bytes, checks);
  } while (fits && bytes == GraphicsPiece.size());
  CloseFile(file);

  checks.graphicsFits = fits;
  if (!fits) return false;
  for (const GraphicsSums& pair : kGraphicsSumPairs) {
    if (checks.graphicsFileSum == pair.fileSum && checks.graphicsPixelSum == pair.pixelSum) {
      return true;
    }
  }
  return false;
}
