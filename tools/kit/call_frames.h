// The call stack of a stopped board program: from the innermost frame outwards, each one's
// function, where it goes on and how its locals are reached, worked out from the code and the
// stack as SDCC's z80 code lays them out.
//
// Within a routine the stack's depth at each instruction follows from its code: PUSH, POP,
// INC SP, DEC SP, the frame set-up "push ix; ld ix,#0; add ix,sp" and the stack adjustments
// "ld hl,#n; add hl,sp; ld sp,hl" (or through IY), and the calls to functions that take their
// stack parameters off themselves (those returning at most 16 bits). With the depth, the
// return address is found at SP + depth, the caller's IX where the routine saved it. Where the
// code does not tell (a jump table), a function with a frame has its return address at IX+2;
// else the stack is searched for the first word that follows a call.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cdb.h"
#include "symbols.h"

// What the unwinder reads: a byte as the processor reads it (bank -1), or of that bank's
// image in the window.
using ReadByte = std::function<uint8_t(uint16_t address, int bank)>;

struct MachineState {
  uint16_t pc = 0;
  uint16_t sp = 0;
  uint16_t ix = 0;
  uint16_t hl = 0;  // a routine returning through JP (HL) holds its return address there
  int bank = 0;     // the bank mapped in the window
  // Where code begins that the symbols may not name: the interrupt handlers, found through
  // the processor's interrupt mode and vectors.
  std::vector<uint16_t> entries;
};

struct CallFrame {
  uint16_t pc = 0;  // the innermost: the next instruction; the others: where they go on
  int bank = -1;    // of pc, in the window; -1 outside it
  uint16_t sp = 0;  // the stack pointer at pc
  bool ixKnown = false;
  uint16_t ix = 0;
  const CFunction* function = nullptr;  // that of FrameLine's place; nullptr: no C records
  const Symbol* routine = nullptr;      // the linker's symbol at or below pc, for such code
  bool hasFrameBase = false;  // its stack variables lie at frameBase + their offsets: where
  uint16_t frameBase = 0;     // IX points in a function with a frame, 2 below the return address
  bool interrupted = false;   // an interrupt came at pc: the frame inside is its handler
  bool atCall = false;        // an outer frame that goes on at pc after the call it made
};

// At most `most` frames, the innermost first; an empty list only for `most` 0.
std::vector<CallFrame> UnwindStack(const DebugInfo& info, const SymbolTable& symbols,
                                   const ReadByte& read, const MachineState& state, size_t most);

// The line of a frame: where the innermost or an interrupted frame is; for the others, the
// call they made (the byte before the place they go on at).
const CLine* FrameLine(const DebugInfo& info, const CallFrame& frame);

// Whether the bytes before `address` in `bank` are a CALL or an RST that returns there.
bool FollowsCall(const ReadByte& read, uint16_t address, int bank);

// How many bytes of stack parameters `function` takes off the stack itself when it returns:
// those of a function returning void or at most 16 bits; 0 for the others.
uint32_t CalleeCleanup(const DebugInfo& info, const CFunction& function);
