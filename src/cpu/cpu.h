// The board's Z80: one process-wide register record, the interrupt request line, and the
// step that executes one instruction. The processor counts no cycles and has no halted
// state; it reaches memory and ports only through FetchOpcode, ReadMemory, WriteMemory,
// PortIn and PortOut, bound at compile time (cpu/interpreter.h). CpuStep and CpuRun run on
// the board's memory map; cpu/flat_bus.h has the same processor on a flat 64 KiB test bus.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

// F register layout. N is bit 5 (not bit 1 as on the published part); bits 3 and 1 hold no
// flag: instructions that compute F afresh write bit 3 as 0 and bit 1 as 0 or 1 by
// instruction class, the others leave both as they were.
constexpr uint8_t kFlagS = 0x80;
constexpr uint8_t kFlagZ = 0x40;
constexpr uint8_t kFlagN = 0x20;
constexpr uint8_t kFlagH = 0x10;
constexpr uint8_t kFlagBit3 = 0x08;
constexpr uint8_t kFlagPV = 0x04;
constexpr uint8_t kFlagBit1 = 0x02;
constexpr uint8_t kFlagC = 0x01;

// The registers. The 8-bit registers are separate bytes so that the interpreter can keep
// each in a machine register; a pair is its two halves, the first-named one high.
struct CpuState {
  uint8_t a, f, b, c, d, e, h, l;
  uint16_t af_alt, bc_alt, de_alt, hl_alt;  // AF', BC', DE', HL'
  uint16_t ix, iy, sp, pc;
  uint8_t i;
  uint8_t r;  // the last value of LD R,A or LD A,R; never advanced by fetches
  bool iff1, iff2;
  uint8_t im;  // 0, 1 or 2

  uint16_t AF() const { return static_cast<uint16_t>(a << 8 | f); }
  uint16_t BC() const { return static_cast<uint16_t>(b << 8 | c); }
  uint16_t DE() const { return static_cast<uint16_t>(d << 8 | e); }
  uint16_t HL() const { return static_cast<uint16_t>(h << 8 | l); }
  void SetAF(uint16_t value) {
    a = value >> 8;
    f = static_cast<uint8_t>(value);
  }
  void SetBC(uint16_t value) {
    b = value >> 8;
    c = static_cast<uint8_t>(value);
  }
  void SetDE(uint16_t value) {
    d = value >> 8;
    e = static_cast<uint8_t>(value);
  }
  void SetHL(uint16_t value) {
    h = value >> 8;
    l = static_cast<uint8_t>(value);
  }
};

extern CpuState Cpu;

// The single interrupt request and the byte the interrupting device puts on the data bus.
// The run loop sets both between steps; the processor clears IrqPending when it accepts.
extern bool IrqPending;
extern uint8_t IrqVector;

// State of RandomByte, the source of LD A,R. CpuReset leaves it alone.
extern uint16_t RandomSeed;

// S (bit 7 of v), Z (v is 0) and P (v has an even number of one bits) for every byte v.
inline constexpr std::array<uint8_t, 256> SzpTable = [] {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    const bool even = std::popcount(static_cast<unsigned>(v)) % 2 == 0;
    table[v] = static_cast<uint8_t>((v & kFlagS) | (v == 0 ? kFlagZ : 0) | (even ? kFlagPV : 0));
  }
  return table;
}();

// Accepts a due interrupt, then executes one instruction, on the board's memory map.
void CpuStep();
// Exactly `steps` CpuStep calls, with the step inlined into one loop: the run loop's batch.
// The bus operations must not touch Cpu, and IrqPending changes only by the processor
// during the batch (the run loop raises it between batches).
void CpuRun(uint32_t steps);

// Zeroes every register (IM 0, both IFFs off), clears IrqPending and IrqVector.
void CpuReset();

// RandomSeed := RandomSeed x 1021 + 41 (mod 65536); returns its high byte.
uint8_t RandomByte();
