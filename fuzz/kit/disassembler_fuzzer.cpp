// Any bytes as a program: every instruction has a length of 1 to 4 and a text, and a no-op's
// text lists exactly its bytes.
#include <array>
#include <cstdint>
#include <string>

#include "kit/disassembler.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SymbolTable table;
  table.symbols = {{"_low", 0x0040, -1}, {"_window", 0x8000, 1}, {"_ram", 0xE000, -1}};
  size_t offset = 0;
  while (offset < size) {
    std::array<uint8_t, 4> bytes{};
    for (size_t i = 0; i < 4 && offset + i < size; ++i)
      bytes[i] = data[offset + i];
    const auto address = static_cast<uint16_t>(offset);
    const DisassembledInstruction instruction =
        DisassembleInstruction(bytes, address, &table, data[0] & 0x0F);
    Check(instruction.length >= 1 && instruction.length <= 4);
    Check(!instruction.text.empty());
    Check(instruction.implemented == (instruction.text.rfind("db ", 0) != 0));
    if (!instruction.implemented) {
      Check(instruction.text.size() ==
            3 + 5 * instruction.length - 1 + sizeof " ; no-op on this board" - 1);
    }
    offset += instruction.length;
  }
  return 0;
}
