// The program ROM: KOVA.BXP read into the GraphicsStore's storage, unscrambled into
// MemoryImage 0x00000-0x3FFFF and checked against the check word that the ROM carries.
#include <cstring>

#include "app/app.h"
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
  // The bytes a short file lacks count as 0.
  std::memset(scratch + n, 0, kProgramRomSize - n);
  // The XOR uses the file offset, and only for the bytes the file holds.
  for (uint32_t j = 0; j < n; ++j)
    scratch[j] ^= static_cast<uint8_t>(j);

  uint8_t* rom = MemoryImage.data();
  for (uint32_t j = 0; j < kProgramRomSize; ++j) {
    const uint32_t address = kOffsetOf(j);
    rom[address] = kBitsTable[scratch[j]] ^ kMaskTable[address & 0x7FFF];
  }

  RomSetChecks.programSum = ProgramRomSum(rom);
  RomSetChecks.programCheckWord = WordAt(rom, kProgramCheckWordOffset);
  return RomSetChecks.programSum == RomSetChecks.programCheckWord;
}
