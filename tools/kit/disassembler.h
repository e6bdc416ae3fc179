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
// (may be null) name its operands, in the given bank (the bank mapped in the window; -1 when
// unknown): a memory address or a jump's or call's target as AddressText, an immediate word
// as WordText.
// A word that may be a number or an address: the symbol at exactly `value`, else 0x1234.
std::string WordText(uint16_t value, const SymbolTable* symbols, int bank);
// An address: the symbol at it, or the nearest below it in the same region with the offset
// ("_score+1", "_table+0x1f"; a linker area's start where it lies nearer), else 0x1234.
std::string AddressText(uint16_t value, const SymbolTable* symbols, int bank);

DisassembledInstruction DisassembleInstruction(const std::array<uint8_t, 4>& bytes,
                                               uint16_t address, const SymbolTable* symbols,
                                               int bank);
