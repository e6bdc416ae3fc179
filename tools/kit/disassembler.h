// The Z80 disassembler of kova-tool's disasm and debug commands: Zilog mnemonics in lower case,
// numbers as 0x-hex, relative jumps by their target, and the combinations this board's
// processor leaves out as "db" bytes of the length it steps over.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "symbols.h"

struct DisassembledInstruction {
  uint8_t length;    // 1 to 4, as the processor steps over it
  bool implemented;  // false: a no-operation of this length on this board
  std::string text;  // "ld (ix+0x05),0x2a"; "db 0xed,0x70 ; no-op on this board"
};

// The instruction whose bytes start at bytes[0] (4 bytes available) at `address`; symbols
// (may be null) replace addresses where one matches exactly, in the given bank (the bank
// mapped in the window; -1 when unknown).
DisassembledInstruction DisassembleInstruction(const std::array<uint8_t, 4>& bytes,
                                               uint16_t address, const SymbolTable* symbols,
                                               int bank);
