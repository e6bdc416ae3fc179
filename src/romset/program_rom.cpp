// The program ROM: KOVA.BXP read into the GraphicsStore's storage, unscrambled into
// MemoryImage 0x00000-0x3FFFF and checked against the check word that the ROM carries.
#include <cstring>

#include "app/files.h"
#include "board/board.h"
#include "romset/romset.h"
#include "romset/unscramble_tables.h"

// The board rewrites the setting byte and its check word by the board's own offset.
static_assert(kRomCheckWordOffset == kProgramCheckWordOffset);

namespace {

// The address permutation moves bits within the low 14 only: two tables of 7 bits each.
constexpr SplitPermutation<7> kOffsetOf = MakeSplitPermutation<7>(ProgramRomOffsetOf);
constexpr std::array<uint8_t, 256> kBitsTable = MakeByteTable(ProgramRomBitsOf);

// The mask depends on ROM offset bits 0-14. Too much work for every compiler's constant
// evaluation, so it is made when the program starts.
std::array<uint8_t, 0x8000> MakeMaskTable() {
  std::array<uint8_t, 0x8000> table{};
  for (uint32_t a = 0; a < table.size(); ++a)
    table[a] = RomDataMaskOf(a);
  return table;
}

const std::array<uint8_t, 0x8000> kMaskTable = MakeMaskTable();

uint16_t WordAt(const uint8_t* rom, uint32_t offset) {
  return static_cast<uint16_t>(rom[offset] | rom[offset + 1] << 8);
}

// Whether the check sums the byte at this ROM offset (ProgramRomSum's words).
bool IsSummed(uint32_t offset) {
  if (offset < 0x8000) return true;
  return (offset & 0x7FFF) < 0x6000 && (offset & ~1u) != kProgramCheckWordOffset;
}

// A file byte that is missing counts as 0, which unscrambles to 0: its ROM byte is the mask
// alone. The ROM a file does not reach is the mask table repeated, and so is its sum.
uint16_t MakeBlankSum() {
  uint32_t sum = 0;
  for (uint32_t offset = 0; offset < kProgramRomSize; ++offset) {
    if (IsSummed(offset))
      sum += static_cast<uint32_t>(kMaskTable[offset & 0x7FFF]) << (8 * (offset & 1));
  }
  return static_cast<uint16_t>(sum);
}

const uint16_t kBlankSum = MakeBlankSum();

}  // namespace

bool LoadProgramRom() {
  uint8_t* scratch = GraphicsStore.data();
  const uint32_t n =
      ReadWholeFile(kProgramRomFileName, scratch, kProgramRomSize, kGraphicsStoreSize);
  RomSetChecks.programFileBytes = n;
  if (n == 0) {
    ShowCanNotOpen(kProgramRomFileName);
    return false;
  }
  // The blank ROM first, then the file's bytes over it (the XOR uses the file offset), each
  // moving the sum by how far it differs from the blank byte: a short file costs only what
  // it holds.
  uint8_t* rom = MemoryImage.data();
  for (uint32_t slice = 0; slice < kProgramRomSize; slice += kMaskTable.size())
    std::memcpy(rom + slice, kMaskTable.data(), kMaskTable.size());
  uint32_t sum = kBlankSum;
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t address = kOffsetOf(j);
    const uint8_t blank = kMaskTable[address & 0x7FFF];
    const uint8_t byte = kBitsTable[scratch[j] ^ static_cast<uint8_t>(j)] ^ blank;
    rom[address] = byte;
    if (IsSummed(address)) sum += static_cast<uint32_t>(byte - blank) << (8 * (address & 1));
  }

  RomSetChecks.programSum = static_cast<uint16_t>(sum);
  RomSetChecks.programCheckWord = WordAt(rom, kProgramCheckWordOffset);
  return RomSetChecks.programSum == RomSetChecks.programCheckWord;
}
