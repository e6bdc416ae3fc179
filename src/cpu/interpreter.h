// The Z80 interpreter, a template over the bus so that every memory and port operation
// inlines: CpuRun<Bus>(steps) executes `steps` instructions on a copy of Cpu held in
// locals and writes it back at the end. A bus is a type with the static functions
//
//   uint8_t FetchOpcode(uint16_t address);  // opcode bytes: first byte, byte after a
//                                           // prefix, operation byte of DD CB / FD CB
//   uint8_t ReadMemory(uint16_t address);   // every other read
//   void WriteMemory(uint16_t address, uint8_t value);
//   uint8_t PortIn(uint16_t port);
//   void PortOut(uint16_t port, uint8_t value);
//
// and optionally `bool BatchEnded()`, asked after each OUT (n),A: true ends the batch after
// that instruction (the CP/M runner's exit trap). The bus must not touch Cpu while a batch
// runs. Included by the .cpp file of each instantiation only.
#pragma once

#include <array>
#include <cstdint>

#include "cpu/cpu.h"

namespace z80 {

// Flags that do not depend on the instruction's operands beyond its result.
constexpr uint8_t kKeptByArithmetic16 = kFlagS | kFlagZ | kFlagBit3 | kFlagPV | kFlagBit1;

inline constexpr std::array<uint8_t, 256> kSzTable = [] {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) table[v] = SzpTable[v] & (kFlagS | kFlagZ);
  return table;
}();

// F after INC and DEC of an 8-bit operand, indexed by the result, carry not included.
inline constexpr std::array<uint8_t, 256> kIncFlags = [] {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    table[v] = static_cast<uint8_t>(kSzTable[v] | ((v & 0x0F) == 0 ? kFlagH : 0) |
                                    (v == 0x80 ? kFlagPV : 0));
  }
  return table;
}();
inline constexpr std::array<uint8_t, 256> kDecFlags = [] {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    table[v] = static_cast<uint8_t>(kSzTable[v] | ((v & 0x0F) == 0x0F ? kFlagH : 0) |
                                    (v == 0x7F ? kFlagPV : 0) | kFlagN);
  }
  return table;
}();

// ---------------------------------------------------------------------------------------
// Instruction stream, words and the stack.

template <class Bus>
[[gnu::always_inline]] inline uint8_t NextByte(CpuState& s) {
  return Bus::ReadMemory(s.pc++);
}

template <class Bus>
[[gnu::always_inline]] inline uint16_t NextWord(CpuState& s) {
  const uint8_t low = Bus::ReadMemory(s.pc++);
  return static_cast<uint16_t>(low | Bus::ReadMemory(s.pc++) << 8);
}

template <class Bus>
[[gnu::always_inline]] inline uint16_t ReadWord(uint16_t address) {
  const uint8_t low = Bus::ReadMemory(address);
  return static_cast<uint16_t>(low | Bus::ReadMemory(static_cast<uint16_t>(address + 1)) << 8);
}

template <class Bus>
[[gnu::always_inline]] inline void WriteWord(uint16_t address, uint16_t value) {
  Bus::WriteMemory(address, static_cast<uint8_t>(value));
  Bus::WriteMemory(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

template <class Bus>
[[gnu::always_inline]] inline void Push(CpuState& s, uint16_t value) {
  s.sp -= 2;
  WriteWord<Bus>(s.sp, value);
}

template <class Bus>
[[gnu::always_inline]] inline uint16_t Pop(CpuState& s) {
  const uint16_t value = ReadWord<Bus>(s.sp);
  s.sp += 2;
  return value;
}

// The effective address of (IX+d) or (IY+d): reads d.
template <class Bus>
[[gnu::always_inline]] inline uint16_t IndexedAddress(CpuState& s, uint16_t index) {
  return static_cast<uint16_t>(index + static_cast<int8_t>(NextByte<Bus>(s)));
}

// ---------------------------------------------------------------------------------------
// Jumps, calls and returns. A condition that fails skips the operand without reading it.

template <class Bus>
[[gnu::always_inline]] inline void JumpIf(CpuState& s, bool condition) {
  if (condition) {
    s.pc = NextWord<Bus>(s);
  } else {
    s.pc += 2;
  }
}

template <class Bus>
[[gnu::always_inline]] inline void JumpRelativeIf(CpuState& s, bool condition) {
  const int8_t offset = static_cast<int8_t>(NextByte<Bus>(s));
  if (condition) s.pc += offset;
}

// The return address goes on the stack before the target is read.
template <class Bus>
[[gnu::always_inline]] inline void CallIf(CpuState& s, bool condition) {
  if (condition) {
    Push<Bus>(s, static_cast<uint16_t>(s.pc + 2));
    s.pc = NextWord<Bus>(s);
  } else {
    s.pc += 2;
  }
}

template <class Bus>
[[gnu::always_inline]] inline void ReturnIf(CpuState& s, bool condition) {
  if (condition) s.pc = Pop<Bus>(s);
}

template <class Bus>
[[gnu::always_inline]] inline void Restart(CpuState& s, uint16_t target) {
  Push<Bus>(s, s.pc);
  s.pc = target;
}

[[gnu::always_inline]] inline bool FlagZ(const CpuState& s) { return s.f & kFlagZ; }
[[gnu::always_inline]] inline bool FlagC(const CpuState& s) { return s.f & kFlagC; }
[[gnu::always_inline]] inline bool FlagPV(const CpuState& s) { return s.f & kFlagPV; }
[[gnu::always_inline]] inline bool FlagS(const CpuState& s) { return s.f & kFlagS; }

// ---------------------------------------------------------------------------------------
// 8-bit arithmetic and logic on A.

[[gnu::always_inline]] inline void Add8(CpuState& s, uint8_t value, uint32_t carry) {
  const uint32_t a = s.a;
  const uint32_t result = a + value + carry;
  s.f = static_cast<uint8_t>(kSzTable[result & 0xFF] | ((a ^ value ^ result) & kFlagH) |
                             (((a ^ result) & (value ^ result)) >> 5 & kFlagPV) |
                             (result >> 8) | kFlagBit1);
  s.a = static_cast<uint8_t>(result);
}

// The flags of A - value - borrow; returns the 8-bit difference.
[[gnu::always_inline]] inline uint8_t Subtract8(CpuState& s, uint8_t value, uint32_t borrow) {
  const uint32_t a = s.a;
  const uint32_t result = a - value - borrow;
  s.f = static_cast<uint8_t>(kSzTable[result & 0xFF] | ((a ^ value ^ result) & kFlagH) |
                             (((a ^ value) & (a ^ result)) >> 5 & kFlagPV) |
                             (result >> 8 & kFlagC) | kFlagN | kFlagBit1);
  return static_cast<uint8_t>(result);
}

[[gnu::always_inline]] inline void Sub8(CpuState& s, uint8_t value, uint32_t borrow) {
  s.a = Subtract8(s, value, borrow);
}

[[gnu::always_inline]] inline void Cp8(CpuState& s, uint8_t value) { Subtract8(s, value, 0); }

[[gnu::always_inline]] inline void And8(CpuState& s, uint8_t value) {
  s.a &= value;
  s.f = SzpTable[s.a] | kFlagH | kFlagBit1;
}

[[gnu::always_inline]] inline void Xor8(CpuState& s, uint8_t value) {
  s.a ^= value;
  s.f = SzpTable[s.a] | kFlagBit1;
}

[[gnu::always_inline]] inline void Or8(CpuState& s, uint8_t value) {
  s.a |= value;
  s.f = SzpTable[s.a] | kFlagBit1;
}

[[gnu::always_inline]] inline uint8_t Inc8(CpuState& s, uint8_t value) {
  const uint8_t result = value + 1;
  s.f = (s.f & kFlagC) | kIncFlags[result];
  return result;
}

[[gnu::always_inline]] inline uint8_t Dec8(CpuState& s, uint8_t value) {
  const uint8_t result = value - 1;
  s.f = (s.f & kFlagC) | kDecFlags[result];
  return result;
}

// Decimal adjustment after an addition (N = 0) or a subtraction (N = 1).
[[gnu::always_inline]] inline void Daa(CpuState& s) {
  const uint8_t before = s.a;
  const bool carry_before = s.f & kFlagC;
  const bool low_correction = (before & 0x0F) > 9 || (s.f & kFlagH);
  const bool high_correction = before > 0x99 || carry_before;
  uint8_t a = before;
  bool carry;
  if ((s.f & kFlagN) == 0) {
    if (low_correction) a += 0x06;
    if (high_correction) a += 0x60;
    carry = high_correction;
  } else {
    carry = low_correction && (carry_before || before < 0x06);
    if (low_correction) a -= 0x06;
    if (high_correction) {
      a -= 0x60;
      carry = true;
    }
  }
  s.a = a;
  s.f = static_cast<uint8_t>(SzpTable[a] | (s.f & kFlagN) | (low_correction ? kFlagH : 0) |
                             (carry ? kFlagC : 0) | kFlagBit1);
}

// ---------------------------------------------------------------------------------------
// Rotates of A, CPL, SCF, CCF: S, Z, P/V and bits 3 and 1 are kept.

[[gnu::always_inline]] inline void Rlca(CpuState& s) {
  s.a = static_cast<uint8_t>(s.a << 1 | s.a >> 7);
  s.f = (s.f & kKeptByArithmetic16) | (s.a & kFlagC);
}

[[gnu::always_inline]] inline void Rrca(CpuState& s) {
  s.f = (s.f & kKeptByArithmetic16) | (s.a & kFlagC);
  s.a = static_cast<uint8_t>(s.a >> 1 | s.a << 7);
}

[[gnu::always_inline]] inline void Rla(CpuState& s) {
  const uint8_t out = s.a >> 7;
  s.a = static_cast<uint8_t>(s.a << 1 | (s.f & kFlagC));
  s.f = (s.f & kKeptByArithmetic16) | out;
}

[[gnu::always_inline]] inline void Rra(CpuState& s) {
  const uint8_t out = s.a & kFlagC;
  s.a = static_cast<uint8_t>(s.a >> 1 | (s.f & kFlagC) << 7);
  s.f = (s.f & kKeptByArithmetic16) | out;
}

[[gnu::always_inline]] inline void Cpl(CpuState& s) {
  s.a = ~s.a;
  s.f |= kFlagN | kFlagH;
}

[[gnu::always_inline]] inline void Scf(CpuState& s) { s.f = (s.f & kKeptByArithmetic16) | kFlagC; }

[[gnu::always_inline]] inline void Ccf(CpuState& s) {
  const uint8_t carry = s.f & kFlagC;
  s.f = static_cast<uint8_t>((s.f & kKeptByArithmetic16) | carry << 4 | (carry ^ kFlagC));
}

// ---------------------------------------------------------------------------------------
// 16-bit arithmetic.

// ADD HL,rr and ADD IX/IY,rr: H from bit 11, C from bit 15, N reset, the rest kept.
[[gnu::always_inline]] inline uint16_t Add16(CpuState& s, uint16_t left, uint16_t right) {
  const uint32_t result = static_cast<uint32_t>(left) + right;
  s.f = static_cast<uint8_t>((s.f & kKeptByArithmetic16) |
                             ((left ^ right ^ result) >> 8 & kFlagH) | (result >> 16));
  return static_cast<uint16_t>(result);
}

[[gnu::always_inline]] inline void AdcHl(CpuState& s, uint16_t value) {
  const uint32_t hl = s.HL();
  const uint32_t result = hl + value + (s.f & kFlagC);
  s.f = static_cast<uint8_t>((result >> 8 & kFlagS) | ((result & 0xFFFF) == 0 ? kFlagZ : 0) |
                             ((hl ^ value ^ result) >> 8 & kFlagH) |
                             (((hl ^ result) & (value ^ result)) >> 13 & kFlagPV) |
                             (result >> 16) | kFlagBit1);
  s.SetHL(static_cast<uint16_t>(result));
}

[[gnu::always_inline]] inline void SbcHl(CpuState& s, uint16_t value) {
  const uint32_t hl = s.HL();
  const uint32_t result = hl - value - (s.f & kFlagC);
  s.f = static_cast<uint8_t>((result >> 8 & kFlagS) | ((result & 0xFFFF) == 0 ? kFlagZ : 0) |
                             ((hl ^ value ^ result) >> 8 & kFlagH) |
                             (((hl ^ value) & (hl ^ result)) >> 13 & kFlagPV) |
                             (result >> 16 & kFlagC) | kFlagN | kFlagBit1);
  s.SetHL(static_cast<uint16_t>(result));
}

// ---------------------------------------------------------------------------------------
// Rotates, shifts and bit tests of the CB group: F := SzpTable[result] OR the carry.

[[gnu::always_inline]] inline uint8_t Rlc(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v << 1 | v >> 7);
  s.f = SzpTable[result] | (v >> 7);
  return result;
}

[[gnu::always_inline]] inline uint8_t Rrc(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v >> 1 | v << 7);
  s.f = SzpTable[result] | (v & kFlagC);
  return result;
}

[[gnu::always_inline]] inline uint8_t Rl(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v << 1 | (s.f & kFlagC));
  s.f = SzpTable[result] | (v >> 7);
  return result;
}

[[gnu::always_inline]] inline uint8_t Rr(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v >> 1 | (s.f & kFlagC) << 7);
  s.f = SzpTable[result] | (v & kFlagC);
  return result;
}

[[gnu::always_inline]] inline uint8_t Sla(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v << 1);
  s.f = SzpTable[result] | (v >> 7);
  return result;
}

[[gnu::always_inline]] inline uint8_t Sra(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v >> 1 | (v & 0x80));
  s.f = SzpTable[result] | (v & kFlagC);
  return result;
}

[[gnu::always_inline]] inline uint8_t Srl(CpuState& s, uint8_t v) {
  const uint8_t result = v >> 1;
  s.f = SzpTable[result] | (v & kFlagC);
  return result;
}

// BIT: Z from the bit, H set, N reset; S, P/V, C and bits 3 and 1 kept.
[[gnu::always_inline]] inline void Bit(CpuState& s, uint8_t v, uint8_t mask) {
  s.f = static_cast<uint8_t>((s.f & (kFlagS | kFlagBit3 | kFlagPV | kFlagBit1 | kFlagC)) |
                             kFlagH | ((v & mask) == 0 ? kFlagZ : 0));
}

// ---------------------------------------------------------------------------------------
// Interrupt acceptance: push PC, clear the request and both IFFs, jump to the target.

template <class Bus>
[[gnu::always_inline]] inline void AcceptInterrupt(CpuState& s) {
  Push<Bus>(s, s.pc);
  uint16_t target;
  if (s.im == 0) {
    target = IrqVector;  // the byte taken as an address, not executed
  } else if (s.im == 1) {
    target = 0x0038;
  } else {
    target = ReadWord<Bus>(static_cast<uint16_t>(s.i << 8 | (IrqVector & 0xFE)));
  }
  IrqPending = false;
  s.iff1 = false;
  s.iff2 = false;
  s.pc = target;
}

// ---------------------------------------------------------------------------------------
// CB group: all 256 second bytes; 30-37 (the undocumented shift) do nothing.

template <class Bus>
[[gnu::always_inline]] inline void ExecuteCb(CpuState& s, uint8_t op) {
  switch (op) {
    // clang-format off
    case 0x00: s.b = Rlc(s, s.b); break;                                            // RLC B
    case 0x01: s.c = Rlc(s, s.c); break;                                            // RLC C
    case 0x02: s.d = Rlc(s, s.d); break;                                            // RLC D
    case 0x03: s.e = Rlc(s, s.e); break;                                            // RLC E
    case 0x04: s.h = Rlc(s, s.h); break;                                            // RLC H
    case 0x05: s.l = Rlc(s, s.l); break;                                            // RLC L
    case 0x06: Bus::WriteMemory(s.HL(), Rlc(s, Bus::ReadMemory(s.HL()))); break;    // RLC (HL)
    case 0x07: s.a = Rlc(s, s.a); break;                                            // RLC A
    case 0x08: s.b = Rrc(s, s.b); break;                                            // RRC B
    case 0x09: s.c = Rrc(s, s.c); break;                                            // RRC C
    case 0x0A: s.d = Rrc(s, s.d); break;                                            // RRC D
    case 0x0B: s.e = Rrc(s, s.e); break;                                            // RRC E
    case 0x0C: s.h = Rrc(s, s.h); break;                                            // RRC H
    case 0x0D: s.l = Rrc(s, s.l); break;                                            // RRC L
    case 0x0E: Bus::WriteMemory(s.HL(), Rrc(s, Bus::ReadMemory(s.HL()))); break;    // RRC (HL)
    case 0x0F: s.a = Rrc(s, s.a); break;                                            // RRC A
    case 0x10: s.b = Rl(s, s.b); break;                                             // RL B
    case 0x11: s.c = Rl(s, s.c); break;                                             // RL C
    case 0x12: s.d = Rl(s, s.d); break;                                             // RL D
    case 0x13: s.e = Rl(s, s.e); break;                                             // RL E
    case 0x14: s.h = Rl(s, s.h); break;                                             // RL H
    case 0x15: s.l = Rl(s, s.l); break;                                             // RL L
    case 0x16: Bus::WriteMemory(s.HL(), Rl(s, Bus::ReadMemory(s.HL()))); break;     // RL (HL)
    case 0x17: s.a = Rl(s, s.a); break;                                             // RL A
    case 0x18: s.b = Rr(s, s.b); break;                                             // RR B
    case 0x19: s.c = Rr(s, s.c); break;                                             // RR C
    case 0x1A: s.d = Rr(s, s.d); break;                                             // RR D
    case 0x1B: s.e = Rr(s, s.e); break;                                             // RR E
    case 0x1C: s.h = Rr(s, s.h); break;                                             // RR H
    case 0x1D: s.l = Rr(s, s.l); break;                                             // RR L
    case 0x1E: Bus::WriteMemory(s.HL(), Rr(s, Bus::ReadMemory(s.HL()))); break;     // RR (HL)
    case 0x1F: s.a = Rr(s, s.a); break;                                             // RR A
    case 0x20: s.b = Sla(s, s.b); break;                                            // SLA B
    case 0x21: s.c = Sla(s, s.c); break;                                            // SLA C
    case 0x22: s.d = Sla(s, s.d); break;                                            // SLA D
    case 0x23: s.e = Sla(s, s.e); break;                                            // SLA E
    case 0x24: s.h = Sla(s, s.h); break;                                            // SLA H
    case 0x25: s.l = Sla(s, s.l); break;                                            // SLA L
    case 0x26: Bus::WriteMemory(s.HL(), Sla(s, Bus::ReadMemory(s.HL()))); break;    // SLA (HL)
    case 0x27: s.a = Sla(s, s.a); break;                                            // SLA A
    case 0x28: s.b = Sra(s, s.b); break;                                            // SRA B
    case 0x29: s.c = Sra(s, s.c); break;                                            // SRA C
    case 0x2A: s.d = Sra(s, s.d); break;                                            // SRA D
    case 0x2B: s.e = Sra(s, s.e); break;                                            // SRA E
    case 0x2C: s.h = Sra(s, s.h); break;                                            // SRA H
    case 0x2D: s.l = Sra(s, s.l); break;                                            // SRA L
    case 0x2E: Bus::WriteMemory(s.HL(), Sra(s, Bus::ReadMemory(s.HL()))); break;    // SRA (HL)
    case 0x2F: s.a = Sra(s, s.a); break;                                            // SRA A
    case 0x38: s.b = Srl(s, s.b); break;                                            // SRL B
    case 0x39: s.c = Srl(s, s.c); break;                                            // SRL C
    case 0x3A: s.d = Srl(s, s.d); break;                                            // SRL D
    case 0x3B: s.e = Srl(s, s.e); break;                                            // SRL E
    case 0x3C: s.h = Srl(s, s.h); break;                                            // SRL H
    case 0x3D: s.l = Srl(s, s.l); break;                                            // SRL L
    case 0x3E: Bus::WriteMemory(s.HL(), Srl(s, Bus::ReadMemory(s.HL()))); break;    // SRL (HL)
    case 0x3F: s.a = Srl(s, s.a); break;                                            // SRL A
    case 0x40: Bit(s, s.b, 0x01); break;                                            // BIT 0,B
    case 0x41: Bit(s, s.c, 0x01); break;                                            // BIT 0,C
    case 0x42: Bit(s, s.d, 0x01); break;                                            // BIT 0,D
    case 0x43: Bit(s, s.e, 0x01); break;                                            // BIT 0,E
    case 0x44: Bit(s, s.h, 0x01); break;                                            // BIT 0,H
    case 0x45: Bit(s, s.l, 0x01); break;                                            // BIT 0,L
    case 0x46: Bit(s, Bus::ReadMemory(s.HL()), 0x01); break;                        // BIT 0,(HL)
    case 0x47: Bit(s, s.a, 0x01); break;                                            // BIT 0,A
    case 0x48: Bit(s, s.b, 0x02); break;                                            // BIT 1,B
    case 0x49: Bit(s, s.c, 0x02); break;                                            // BIT 1,C
    case 0x4A: Bit(s, s.d, 0x02); break;                                            // BIT 1,D
    case 0x4B: Bit(s, s.e, 0x02); break;                                            // BIT 1,E
    case 0x4C: Bit(s, s.h, 0x02); break;                                            // BIT 1,H
    case 0x4D: Bit(s, s.l, 0x02); break;                                            // BIT 1,L
    case 0x4E: Bit(s, Bus::ReadMemory(s.HL()), 0x02); break;                        // BIT 1,(HL)
    case 0x4F: Bit(s, s.a, 0x02); break;                                            // BIT 1,A
    case 0x50: Bit(s, s.b, 0x04); break;                                            // BIT 2,B
    case 0x51: Bit(s, s.c, 0x04); break;                                            // BIT 2,C
    case 0x52: Bit(s, s.d, 0x04); break;                                            // BIT 2,D
    case 0x53: Bit(s, s.e, 0x04); break;                                            // BIT 2,E
    case 0x54: Bit(s, s.h, 0x04); break;                                            // BIT 2,H
    case 0x55: Bit(s, s.l, 0x04); break;                                            // BIT 2,L
    case 0x56: Bit(s, Bus::ReadMemory(s.HL()), 0x04); break;                        // BIT 2,(HL)
    case 0x57: Bit(s, s.a, 0x04); break;                                            // BIT 2,A
    case 0x58: Bit(s, s.b, 0x08); break;                                            // BIT 3,B
    case 0x59: Bit(s, s.c, 0x08); break;                                            // BIT 3,C
    case 0x5A: Bit(s, s.d, 0x08); break;                                            // BIT 3,D
    case 0x5B: Bit(s, s.e, 0x08); break;                                            // BIT 3,E
    case 0x5C: Bit(s, s.h, 0x08); break;                                            // BIT 3,H
    case 0x5D: Bit(s, s.l, 0x08); break;                                            // BIT 3,L
    case 0x5E: Bit(s, Bus::ReadMemory(s.HL()), 0x08); break;                        // BIT 3,(HL)
    case 0x5F: Bit(s, s.a, 0x08); break;                                            // BIT 3,A
    case 0x60: Bit(s, s.b, 0x10); break;                                            // BIT 4,B
    case 0x61: Bit(s, s.c, 0x10); break;                                            // BIT 4,C
    case 0x62: Bit(s, s.d, 0x10); break;                                            // BIT 4,D
    case 0x63: Bit(s, s.e, 0x10); break;                                            // BIT 4,E
    case 0x64: Bit(s, s.h, 0x10); break;                                            // BIT 4,H
    case 0x65: Bit(s, s.l, 0x10); break;                                            // BIT 4,L
    case 0x66: Bit(s, Bus::ReadMemory(s.HL()), 0x10); break;                        // BIT 4,(HL)
    case 0x67: Bit(s, s.a, 0x10); break;                                            // BIT 4,A
    case 0x68: Bit(s, s.b, 0x20); break;                                            // BIT 5,B
    case 0x69: Bit(s, s.c, 0x20); break;                                            // BIT 5,C
    case 0x6A: Bit(s, s.d, 0x20); break;                                            // BIT 5,D
    case 0x6B: Bit(s, s.e, 0x20); break;                                            // BIT 5,E
    case 0x6C: Bit(s, s.h, 0x20); break;                                            // BIT 5,H
    case 0x6D: Bit(s, s.l, 0x20); break;                                            // BIT 5,L
    case 0x6E: Bit(s, Bus::ReadMemory(s.HL()), 0x20); break;                        // BIT 5,(HL)
    case 0x6F: Bit(s, s.a, 0x20); break;                                            // BIT 5,A
    case 0x70: Bit(s, s.b, 0x40); break;                                            // BIT 6,B
    case 0x71: Bit(s, s.c, 0x40); break;                                            // BIT 6,C
    case 0x72: Bit(s, s.d, 0x40); break;                                            // BIT 6,D
    case 0x73: Bit(s, s.e, 0x40); break;                                            // BIT 6,E
    case 0x74: Bit(s, s.h, 0x40); break;                                            // BIT 6,H
    case 0x75: Bit(s, s.l, 0x40); break;                                            // BIT 6,L
    case 0x76: Bit(s, Bus::ReadMemory(s.HL()), 0x40); break;                        // BIT 6,(HL)
    case 0x77: Bit(s, s.a, 0x40); break;                                            // BIT 6,A
    case 0x78: Bit(s, s.b, 0x80); break;                                            // BIT 7,B
    case 0x79: Bit(s, s.c, 0x80); break;                                            // BIT 7,C
    case 0x7A: Bit(s, s.d, 0x80); break;                                            // BIT 7,D
    case 0x7B: Bit(s, s.e, 0x80); break;                                            // BIT 7,E
    case 0x7C: Bit(s, s.h, 0x80); break;                                            // BIT 7,H
    case 0x7D: Bit(s, s.l, 0x80); break;                                            // BIT 7,L
    case 0x7E: Bit(s, Bus::ReadMemory(s.HL()), 0x80); break;                        // BIT 7,(HL)
    case 0x7F: Bit(s, s.a, 0x80); break;                                            // BIT 7,A
    case 0x80: s.b &= 0xFE; break;                                                  // RES 0,B
    case 0x81: s.c &= 0xFE; break;                                                  // RES 0,C
    case 0x82: s.d &= 0xFE; break;                                                  // RES 0,D
    case 0x83: s.e &= 0xFE; break;                                                  // RES 0,E
    case 0x84: s.h &= 0xFE; break;                                                  // RES 0,H
    case 0x85: s.l &= 0xFE; break;                                                  // RES 0,L
    case 0x86: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xFE); break;     // RES 0,(HL)
    case 0x87: s.a &= 0xFE; break;                                                  // RES 0,A
    case 0x88: s.b &= 0xFD; break;                                                  // RES 1,B
    case 0x89: s.c &= 0xFD; break;                                                  // RES 1,C
    case 0x8A: s.d &= 0xFD; break;                                                  // RES 1,D
    case 0x8B: s.e &= 0xFD; break;                                                  // RES 1,E
    case 0x8C: s.h &= 0xFD; break;                                                  // RES 1,H
    case 0x8D: s.l &= 0xFD; break;                                                  // RES 1,L
    case 0x8E: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xFD); break;     // RES 1,(HL)
    case 0x8F: s.a &= 0xFD; break;                                                  // RES 1,A
    case 0x90: s.b &= 0xFB; break;                                                  // RES 2,B
    case 0x91: s.c &= 0xFB; break;                                                  // RES 2,C
    case 0x92: s.d &= 0xFB; break;                                                  // RES 2,D
    case 0x93: s.e &= 0xFB; break;                                                  // RES 2,E
    case 0x94: s.h &= 0xFB; break;                                                  // RES 2,H
    case 0x95: s.l &= 0xFB; break;                                                  // RES 2,L
    case 0x96: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xFB); break;     // RES 2,(HL)
    case 0x97: s.a &= 0xFB; break;                                                  // RES 2,A
    case 0x98: s.b &= 0xF7; break;                                                  // RES 3,B
    case 0x99: s.c &= 0xF7; break;                                                  // RES 3,C
    case 0x9A: s.d &= 0xF7; break;                                                  // RES 3,D
    case 0x9B: s.e &= 0xF7; break;                                                  // RES 3,E
    case 0x9C: s.h &= 0xF7; break;                                                  // RES 3,H
    case 0x9D: s.l &= 0xF7; break;                                                  // RES 3,L
    case 0x9E: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xF7); break;     // RES 3,(HL)
    case 0x9F: s.a &= 0xF7; break;                                                  // RES 3,A
    case 0xA0: s.b &= 0xEF; break;                                                  // RES 4,B
    case 0xA1: s.c &= 0xEF; break;                                                  // RES 4,C
    case 0xA2: s.d &= 0xEF; break;                                                  // RES 4,D
    case 0xA3: s.e &= 0xEF; break;                                                  // RES 4,E
    case 0xA4: s.h &= 0xEF; break;                                                  // RES 4,H
    case 0xA5: s.l &= 0xEF; break;                                                  // RES 4,L
    case 0xA6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xEF); break;     // RES 4,(HL)
    case 0xA7: s.a &= 0xEF; break;                                                  // RES 4,A
    case 0xA8: s.b &= 0xDF; break;                                                  // RES 5,B
    case 0xA9: s.c &= 0xDF; break;                                                  // RES 5,C
    case 0xAA: s.d &= 0xDF; break;                                                  // RES 5,D
    case 0xAB: s.e &= 0xDF; break;                                                  // RES 5,E
    case 0xAC: s.h &= 0xDF; break;                                                  // RES 5,H
    case 0xAD: s.l &= 0xDF; break;                                                  // RES 5,L
    case 0xAE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xDF); break;     // RES 5,(HL)
    case 0xAF: s.a &= 0xDF; break;                                                  // RES 5,A
    case 0xB0: s.b &= 0xBF; break;                                                  // RES 6,B
    case 0xB1: s.c &= 0xBF; break;                                                  // RES 6,C
    case 0xB2: s.d &= 0xBF; break;                                                  // RES 6,D
    case 0xB3: s.e &= 0xBF; break;                                                  // RES 6,E
    case 0xB4: s.h &= 0xBF; break;                                                  // RES 6,H
    case 0xB5: s.l &= 0xBF; break;                                                  // RES 6,L
    case 0xB6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xBF); break;     // RES 6,(HL)
    case 0xB7: s.a &= 0xBF; break;                                                  // RES 6,A
    case 0xB8: s.b &= 0x7F; break;                                                  // RES 7,B
    case 0xB9: s.c &= 0x7F; break;                                                  // RES 7,C
    case 0xBA: s.d &= 0x7F; break;                                                  // RES 7,D
    case 0xBB: s.e &= 0x7F; break;                                                  // RES 7,E
    case 0xBC: s.h &= 0x7F; break;                                                  // RES 7,H
    case 0xBD: s.l &= 0x7F; break;                                                  // RES 7,L
    case 0xBE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0x7F); break;     // RES 7,(HL)
    case 0xBF: s.a &= 0x7F; break;                                                  // RES 7,A
    case 0xC0: s.b |= 0x01; break;                                                  // SET 0,B
    case 0xC1: s.c |= 0x01; break;                                                  // SET 0,C
    case 0xC2: s.d |= 0x01; break;                                                  // SET 0,D
    case 0xC3: s.e |= 0x01; break;                                                  // SET 0,E
    case 0xC4: s.h |= 0x01; break;                                                  // SET 0,H
    case 0xC5: s.l |= 0x01; break;                                                  // SET 0,L
    case 0xC6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x01); break;     // SET 0,(HL)
    case 0xC7: s.a |= 0x01; break;                                                  // SET 0,A
    case 0xC8: s.b |= 0x02; break;                                                  // SET 1,B
    case 0xC9: s.c |= 0x02; break;                                                  // SET 1,C
    case 0xCA: s.d |= 0x02; break;                                                  // SET 1,D
    case 0xCB: s.e |= 0x02; break;                                                  // SET 1,E
    case 0xCC: s.h |= 0x02; break;                                                  // SET 1,H
    case 0xCD: s.l |= 0x02; break;                                                  // SET 1,L
    case 0xCE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x02); break;     // SET 1,(HL)
    case 0xCF: s.a |= 0x02; break;                                                  // SET 1,A
    case 0xD0: s.b |= 0x04; break;                                                  // SET 2,B
    case 0xD1: s.c |= 0x04; break;                                                  // SET 2,C
    case 0xD2: s.d |= 0x04; break;                                                  // SET 2,D
    case 0xD3: s.e |= 0x04; break;                                                  // SET 2,E
    case 0xD4: s.h |= 0x04; break;                                                  // SET 2,H
    case 0xD5: s.l |= 0x04; break;                                                  // SET 2,L
    case 0xD6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x04); break;     // SET 2,(HL)
    case 0xD7: s.a |= 0x04; break;                                                  // SET 2,A
    case 0xD8: s.b |= 0x08; break;                                                  // SET 3,B
    case 0xD9: s.c |= 0x08; break;                                                  // SET 3,C
    case 0xDA: s.d |= 0x08; break;                                                  // SET 3,D
    case 0xDB: s.e |= 0x08; break;                                                  // SET 3,E
    case 0xDC: s.h |= 0x08; break;                                                  // SET 3,H
    case 0xDD: s.l |= 0x08; break;                                                  // SET 3,L
    case 0xDE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x08); break;     // SET 3,(HL)
    case 0xDF: s.a |= 0x08; break;                                                  // SET 3,A
    case 0xE0: s.b |= 0x10; break;                                                  // SET 4,B
    case 0xE1: s.c |= 0x10; break;                                                  // SET 4,C
    case 0xE2: s.d |= 0x10; break;                                                  // SET 4,D
    case 0xE3: s.e |= 0x10; break;                                                  // SET 4,E
    case 0xE4: s.h |= 0x10; break;                                                  // SET 4,H
    case 0xE5: s.l |= 0x10; break;                                                  // SET 4,L
    case 0xE6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x10); break;     // SET 4,(HL)
    case 0xE7: s.a |= 0x10; break;                                                  // SET 4,A
    case 0xE8: s.b |= 0x20; break;                                                  // SET 5,B
    case 0xE9: s.c |= 0x20; break;                                                  // SET 5,C
    case 0xEA: s.d |= 0x20; break;                                                  // SET 5,D
    case 0xEB: s.e |= 0x20; break;                                                  // SET 5,E
    case 0xEC: s.h |= 0x20; break;                                                  // SET 5,H
    case 0xED: s.l |= 0x20; break;                                                  // SET 5,L
    case 0xEE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x20); break;     // SET 5,(HL)
    case 0xEF: s.a |= 0x20; break;                                                  // SET 5,A
    case 0xF0: s.b |= 0x40; break;                                                  // SET 6,B
    case 0xF1: s.c |= 0x40; break;                                                  // SET 6,C
    case 0xF2: s.d |= 0x40; break;                                                  // SET 6,D
    case 0xF3: s.e |= 0x40; break;                                                  // SET 6,E
    case 0xF4: s.h |= 0x40; break;                                                  // SET 6,H
    case 0xF5: s.l |= 0x40; break;                                                  // SET 6,L
    case 0xF6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x40); break;     // SET 6,(HL)
    case 0xF7: s.a |= 0x40; break;                                                  // SET 6,A
    case 0xF8: s.b |= 0x80; break;                                                  // SET 7,B
    case 0xF9: s.c |= 0x80; break;                                                  // SET 7,C
    case 0xFA: s.d |= 0x80; break;                                                  // SET 7,D
    case 0xFB: s.e |= 0x80; break;                                                  // SET 7,E
    case 0xFC: s.h |= 0x80; break;                                                  // SET 7,H
    case 0xFD: s.l |= 0x80; break;                                                  // SET 7,L
    case 0xFE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x80); break;     // SET 7,(HL)
    case 0xFF: s.a |= 0x80; break;                                                  // SET 7,A
    // clang-format on
    default:  // 0x30-0x37
      break;
  }
}

// ---------------------------------------------------------------------------------------
// ED group. Second bytes outside 0x40-0xBB never get here; inside, the ones without a
// case (70, 71, the duplicates of NEG, RETN and IM, 77, 7F, 80-9F, ...) do nothing.

template <class Bus>
[[gnu::always_inline]] inline void InputToRegister(CpuState& s, uint8_t& target) {
  const uint8_t value = Bus::PortIn(s.BC());
  target = value;
  s.f = SzpTable[value] | (s.f & kFlagC);
}

// LD A,I and LD A,R: S and Z from A, P/V := IFF2, C kept.
[[gnu::always_inline]] inline void SetFlagsOfIrTransfer(CpuState& s) {
  s.f = static_cast<uint8_t>(kSzTable[s.a] | (s.iff2 ? kFlagPV : 0) | (s.f & kFlagC));
}

template <class Bus, int kStep>
[[gnu::always_inline]] inline void BlockLoad(CpuState& s) {
  const uint16_t hl = s.HL();
  Bus::WriteMemory(s.DE(), Bus::ReadMemory(hl));
  s.SetHL(static_cast<uint16_t>(hl + kStep));
  s.SetDE(static_cast<uint16_t>(s.DE() + kStep));
  s.SetBC(static_cast<uint16_t>(s.BC() - 1));
  s.f = (s.f & ~kFlagPV) | (s.BC() != 0 ? kFlagPV : 0);
}

// LDIR and LDDR: BC = 0 at the start means 65536 bytes.
template <class Bus, int kStep>
[[gnu::always_inline]] inline void BlockLoadRepeat(CpuState& s) {
  uint16_t hl = s.HL();
  uint16_t de = s.DE();
  uint16_t bc = s.BC();
  do {
    Bus::WriteMemory(de, Bus::ReadMemory(hl));
    de += kStep;
    hl += kStep;
    --bc;
  } while (bc != 0);
  s.SetHL(hl);
  s.SetDE(de);
  s.SetBC(0);
  s.f &= ~kFlagPV;
}

// The flags of CPI, CPD and their repeats after comparing A with `value`: C is kept.
[[gnu::always_inline]] inline void SetFlagsOfBlockCompare(CpuState& s, uint8_t value) {
  const uint8_t result = s.a - value;
  s.f = static_cast<uint8_t>(kSzTable[result] | ((s.a ^ value ^ result) & kFlagH) |
                             (s.BC() != 0 ? kFlagPV : 0) | kFlagN | kFlagBit1 |
                             (s.f & kFlagC));
}

template <class Bus, int kStep>
[[gnu::always_inline]] inline void BlockCompare(CpuState& s) {
  const uint16_t hl = s.HL();
  const uint8_t value = Bus::ReadMemory(hl);
  s.SetHL(static_cast<uint16_t>(hl + kStep));
  s.SetBC(static_cast<uint16_t>(s.BC() - 1));
  SetFlagsOfBlockCompare(s, value);
}

template <class Bus, int kStep>
[[gnu::always_inline]] inline void BlockCompareRepeat(CpuState& s) {
  uint16_t hl = s.HL();
  uint16_t bc = s.BC();
  uint8_t value;
  do {
    value = Bus::ReadMemory(hl);
    hl += kStep;
    --bc;
  } while (value != s.a && bc != 0);
  s.SetHL(hl);
  s.SetBC(bc);
  SetFlagsOfBlockCompare(s, value);
}

[[gnu::always_inline]] inline void SetZeroFromB(CpuState& s) {
  s.f = (s.f & ~kFlagZ) | (s.b == 0 ? kFlagZ : 0);
}

// INI, IND: the port number is BC before B counts down. Only Z changes.
template <class Bus, int kStep>
[[gnu::always_inline]] inline void BlockInputOnce(CpuState& s) {
  const uint16_t hl = s.HL();
  Bus::WriteMemory(hl, Bus::PortIn(s.BC()));
  s.SetHL(static_cast<uint16_t>(hl + kStep));
  --s.b;
}

// OUTI, OUTD: also the port number before B counts down.
template <class Bus, int kStep>
[[gnu::always_inline]] inline void BlockOutputOnce(CpuState& s) {
  const uint16_t hl = s.HL();
  const uint8_t value = Bus::ReadMemory(hl);
  s.SetHL(static_cast<uint16_t>(hl + kStep));
  Bus::PortOut(s.BC(), value);
  --s.b;
}

template <class Bus>
[[gnu::always_inline]] inline void Rrd(CpuState& s) {
  const uint16_t hl = s.HL();
  const uint8_t m = Bus::ReadMemory(hl);
  Bus::WriteMemory(hl, static_cast<uint8_t>(s.a << 4 | m >> 4));
  s.a = (s.a & 0xF0) | (m & 0x0F);
  s.f = SzpTable[s.a] | (s.f & kFlagC);
}

template <class Bus>
[[gnu::always_inline]] inline void Rld(CpuState& s) {
  const uint16_t hl = s.HL();
  const uint8_t m = Bus::ReadMemory(hl);
  Bus::WriteMemory(hl, static_cast<uint8_t>(m << 4 | (s.a & 0x0F)));
  s.a = (s.a & 0xF0) | (m >> 4);
  s.f = SzpTable[s.a] | (s.f & kFlagC);
}

[[gnu::always_inline]] inline void Neg(CpuState& s) {
  const uint8_t value = s.a;
  s.a = 0;
  Sub8(s, value, 0);
}

// Returns true when the instruction may have set IFF1 (RETN), so that a pending request is
// looked at before the next step.
template <class Bus>
[[gnu::always_inline]] inline bool ExecuteEd(CpuState& s, uint8_t op) {
  switch (op) {
    // clang-format off
    case 0x40: InputToRegister<Bus>(s, s.b); break;                  // IN B,(C)
    case 0x48: InputToRegister<Bus>(s, s.c); break;                  // IN C,(C)
    case 0x50: InputToRegister<Bus>(s, s.d); break;                  // IN D,(C)
    case 0x58: InputToRegister<Bus>(s, s.e); break;                  // IN E,(C)
    case 0x60: InputToRegister<Bus>(s, s.h); break;                  // IN H,(C)
    case 0x68: InputToRegister<Bus>(s, s.l); break;                  // IN L,(C)
    case 0x78: InputToRegister<Bus>(s, s.a); break;                  // IN A,(C)
    case 0x41: Bus::PortOut(s.BC(), s.b); break;                     // OUT (C),B
    case 0x49: Bus::PortOut(s.BC(), s.c); break;                     // OUT (C),C
    case 0x51: Bus::PortOut(s.BC(), s.d); break;                     // OUT (C),D
    case 0x59: Bus::PortOut(s.BC(), s.e); break;                     // OUT (C),E
    case 0x61: Bus::PortOut(s.BC(), s.h); break;                     // OUT (C),H
    case 0x69: Bus::PortOut(s.BC(), s.l); break;                     // OUT (C),L
    case 0x79: Bus::PortOut(s.BC(), s.a); break;                     // OUT (C),A
    case 0x42: SbcHl(s, s.BC()); break;                              // SBC HL,BC
    case 0x52: SbcHl(s, s.DE()); break;                              // SBC HL,DE
    case 0x62: SbcHl(s, s.HL()); break;                              // SBC HL,HL
    case 0x72: SbcHl(s, s.sp); break;                                // SBC HL,SP
    case 0x4A: AdcHl(s, s.BC()); break;                              // ADC HL,BC
    case 0x5A: AdcHl(s, s.DE()); break;                              // ADC HL,DE
    case 0x6A: AdcHl(s, s.HL()); break;                              // ADC HL,HL
    case 0x7A: AdcHl(s, s.sp); break;                                // ADC HL,SP
    case 0x43: WriteWord<Bus>(NextWord<Bus>(s), s.BC()); break;      // LD (nn),BC
    case 0x53: WriteWord<Bus>(NextWord<Bus>(s), s.DE()); break;      // LD (nn),DE
    case 0x63: WriteWord<Bus>(NextWord<Bus>(s), s.HL()); break;      // LD (nn),HL
    case 0x73: WriteWord<Bus>(NextWord<Bus>(s), s.sp); break;        // LD (nn),SP
    case 0x4B: s.SetBC(ReadWord<Bus>(NextWord<Bus>(s))); break;      // LD BC,(nn)
    case 0x5B: s.SetDE(ReadWord<Bus>(NextWord<Bus>(s))); break;      // LD DE,(nn)
    case 0x6B: s.SetHL(ReadWord<Bus>(NextWord<Bus>(s))); break;      // LD HL,(nn)
    case 0x7B: s.sp = ReadWord<Bus>(NextWord<Bus>(s)); break;        // LD SP,(nn)
    case 0x44: Neg(s); break;                                        // NEG
    case 0x45: s.pc = Pop<Bus>(s); s.iff1 = s.iff2; return true;     // RETN
    case 0x4D: s.pc = Pop<Bus>(s); break;                            // RETI: IFFs kept
    case 0x46: s.im = 0; break;                                      // IM 0
    case 0x56: s.im = 1; break;                                      // IM 1
    case 0x5E: s.im = 2; break;                                      // IM 2
    case 0x47: s.i = s.a; break;                                     // LD I,A
    case 0x4F: s.r = s.a; break;                                     // LD R,A
    case 0x57: s.a = s.i; SetFlagsOfIrTransfer(s); break;            // LD A,I
    case 0x5F: s.r = RandomByte(); s.a = s.r;                        // LD A,R
               SetFlagsOfIrTransfer(s); break;
    case 0x67: Rrd<Bus>(s); break;                                   // RRD
    case 0x6F: Rld<Bus>(s); break;                                   // RLD
    case 0xA0: BlockLoad<Bus, 1>(s); break;                          // LDI
    case 0xA8: BlockLoad<Bus, -1>(s); break;                         // LDD
    case 0xB0: BlockLoadRepeat<Bus, 1>(s); break;                    // LDIR
    case 0xB8: BlockLoadRepeat<Bus, -1>(s); break;                   // LDDR
    case 0xA1: BlockCompare<Bus, 1>(s); break;                       // CPI
    case 0xA9: BlockCompare<Bus, -1>(s); break;                      // CPD
    case 0xB1: BlockCompareRepeat<Bus, 1>(s); break;                 // CPIR
    case 0xB9: BlockCompareRepeat<Bus, -1>(s); break;                // CPDR
    case 0xA2: BlockInputOnce<Bus, 1>(s); SetZeroFromB(s); break;    // INI
    case 0xAA: BlockInputOnce<Bus, -1>(s); SetZeroFromB(s); break;   // IND
    case 0xA3: BlockOutputOnce<Bus, 1>(s); SetZeroFromB(s); break;   // OUTI
    case 0xAB: BlockOutputOnce<Bus, -1>(s); SetZeroFromB(s); break;  // OUTD
    // The repeating forms: B = 0 at the start means 256 transfers.
    case 0xB2: do BlockInputOnce<Bus, 1>(s); while (s.b != 0);       // INIR
               s.f |= kFlagZ; break;
    case 0xBA: do BlockInputOnce<Bus, -1>(s); while (s.b != 0);      // INDR
               s.f |= kFlagZ; break;
    case 0xB3: do BlockOutputOnce<Bus, 1>(s); while (s.b != 0);      // OTIR
               s.f |= kFlagZ; break;
    case 0xBB: do BlockOutputOnce<Bus, -1>(s); while (s.b != 0);     // OTDR
               s.f |= kFlagZ; break;
    // clang-format on
    default:
      break;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// DD and FD groups, one set of handlers with the index register as a parameter. Only the
// 40 documented second bytes do something; every other one is a two-byte no-operation,
// and in DD CB d op every operation byte but the 31 memory forms a four-byte one.

template <class Bus>
[[gnu::always_inline]] inline void ExecuteIndexedCb(CpuState& s, uint16_t index) {
  const uint16_t address = IndexedAddress<Bus>(s, index);
  const uint8_t op = Bus::FetchOpcode(s.pc++);
  switch (op) {
    // clang-format off
    case 0x06: Bus::WriteMemory(address, Rlc(s, Bus::ReadMemory(address))); break;  // RLC (IX+d)
    case 0x0E: Bus::WriteMemory(address, Rrc(s, Bus::ReadMemory(address))); break;  // RRC (IX+d)
    case 0x16: Bus::WriteMemory(address, Rl(s, Bus::ReadMemory(address))); break;   // RL (IX+d)
    case 0x1E: Bus::WriteMemory(address, Rr(s, Bus::ReadMemory(address))); break;   // RR (IX+d)
    case 0x26: Bus::WriteMemory(address, Sla(s, Bus::ReadMemory(address))); break;  // SLA (IX+d)
    case 0x2E: Bus::WriteMemory(address, Sra(s, Bus::ReadMemory(address))); break;  // SRA (IX+d)
    case 0x3E: Bus::WriteMemory(address, Srl(s, Bus::ReadMemory(address))); break;  // SRL (IX+d)
    case 0x46: Bit(s, Bus::ReadMemory(address), 0x01); break;                       // BIT 0,(IX+d)
    case 0x4E: Bit(s, Bus::ReadMemory(address), 0x02); break;                       // BIT 1,(IX+d)
    case 0x56: Bit(s, Bus::ReadMemory(address), 0x04); break;                       // BIT 2,(IX+d)
    case 0x5E: Bit(s, Bus::ReadMemory(address), 0x08); break;                       // BIT 3,(IX+d)
    case 0x66: Bit(s, Bus::ReadMemory(address), 0x10); break;                       // BIT 4,(IX+d)
    case 0x6E: Bit(s, Bus::ReadMemory(address), 0x20); break;                       // BIT 5,(IX+d)
    case 0x76: Bit(s, Bus::ReadMemory(address), 0x40); break;                       // BIT 6,(IX+d)
    case 0x7E: Bit(s, Bus::ReadMemory(address), 0x80); break;                       // BIT 7,(IX+d)
    case 0x86: Bus::WriteMemory(address, Bus::ReadMemory(address) & 0xFE); break;   // RES 0,(IX+d)
    case 0x8E: Bus::WriteMemory(address, Bus::ReadMemory(address) & 0xFD); break;   // RES 1,(IX+d)
    case 0x96: Bus::WriteMemory(address, Bus::ReadMemory(address) & 0xFB); break;   // RES 2,(IX+d)
    case 0x9E: Bus::WriteMemory(address, Bus::ReadMemory(address) & 0xF7); break;   // RES 3,(IX+d)
    case 0xA6: Bus::WriteMemory(address, Bus::ReadMemory(address) & 0xEF); break;   // RES 4,(IX+d)
    case 0xAE: Bus::WriteMemory(address, Bus::ReadMemory(address) & 0xDF); break;   // RES 5,(IX+d)
    case 0xB6: Bus::WriteMemory(address, Bus::ReadMemory(address) & 0xBF); break;   // RES 6,(IX+d)
    case 0xBE: Bus::WriteMemory(address, Bus::ReadMemory(address) & 0x7F); break;   // RES 7,(IX+d)
    case 0xC6: Bus::WriteMemory(address, Bus::ReadMemory(address) | 0x01); break;   // SET 0,(IX+d)
    case 0xCE: Bus::WriteMemory(address, Bus::ReadMemory(address) | 0x02); break;   // SET 1,(IX+d)
    case 0xD6: Bus::WriteMemory(address, Bus::ReadMemory(address) | 0x04); break;   // SET 2,(IX+d)
    case 0xDE: Bus::WriteMemory(address, Bus::ReadMemory(address) | 0x08); break;   // SET 3,(IX+d)
    case 0xE6: Bus::WriteMemory(address, Bus::ReadMemory(address) | 0x10); break;   // SET 4,(IX+d)
    case 0xEE: Bus::WriteMemory(address, Bus::ReadMemory(address) | 0x20); break;   // SET 5,(IX+d)
    case 0xF6: Bus::WriteMemory(address, Bus::ReadMemory(address) | 0x40); break;   // SET 6,(IX+d)
    case 0xFE: Bus::WriteMemory(address, Bus::ReadMemory(address) | 0x80); break;   // SET 7,(IX+d)
    // clang-format on
    default:
      break;
  }
}

template <class Bus>
[[gnu::always_inline]] inline void ExecuteIndexed(CpuState& s, uint16_t& x) {
  const uint8_t op = Bus::FetchOpcode(s.pc++);
  switch (op) {
    // clang-format off
    case 0x21: x = NextWord<Bus>(s); break;                                   // LD IX,nn
    case 0x22: WriteWord<Bus>(NextWord<Bus>(s), x); break;                    // LD (nn),IX
    case 0x2A: x = ReadWord<Bus>(NextWord<Bus>(s)); break;                    // LD IX,(nn)
    case 0x23: ++x; break;                                                    // INC IX
    case 0x2B: --x; break;                                                    // DEC IX
    case 0x09: x = Add16(s, x, s.BC()); break;                                // ADD IX,BC
    case 0x19: x = Add16(s, x, s.DE()); break;                                // ADD IX,DE
    case 0x29: x = Add16(s, x, x); break;                                     // ADD IX,IX
    case 0x39: x = Add16(s, x, s.sp); break;                                  // ADD IX,SP
    case 0xF9: s.sp = x; break;                                               // LD SP,IX
    case 0xE1: x = Pop<Bus>(s); break;                                        // POP IX
    case 0xE5: Push<Bus>(s, x); break;                                        // PUSH IX
    case 0xE3: {                                                              // EX (SP),IX
      const uint16_t value = ReadWord<Bus>(s.sp);
      WriteWord<Bus>(s.sp, x);
      x = value;
      break;
    }
    case 0xE9: s.pc = x; break;                                               // JP (IX)
    case 0x34: {                                                              // INC (IX+d)
      const uint16_t address = IndexedAddress<Bus>(s, x);
      Bus::WriteMemory(address, Inc8(s, Bus::ReadMemory(address)));
      break;
    }
    case 0x35: {                                                              // DEC (IX+d)
      const uint16_t address = IndexedAddress<Bus>(s, x);
      Bus::WriteMemory(address, Dec8(s, Bus::ReadMemory(address)));
      break;
    }
    case 0x36: {                                                              // LD (IX+d),n
      const uint16_t address = IndexedAddress<Bus>(s, x);
      Bus::WriteMemory(address, NextByte<Bus>(s));
      break;
    }
    case 0x46: s.b = Bus::ReadMemory(IndexedAddress<Bus>(s, x)); break;       // LD B,(IX+d)
    case 0x4E: s.c = Bus::ReadMemory(IndexedAddress<Bus>(s, x)); break;       // LD C,(IX+d)
    case 0x56: s.d = Bus::ReadMemory(IndexedAddress<Bus>(s, x)); break;       // LD D,(IX+d)
    case 0x5E: s.e = Bus::ReadMemory(IndexedAddress<Bus>(s, x)); break;       // LD E,(IX+d)
    case 0x66: s.h = Bus::ReadMemory(IndexedAddress<Bus>(s, x)); break;       // LD H,(IX+d)
    case 0x6E: s.l = Bus::ReadMemory(IndexedAddress<Bus>(s, x)); break;       // LD L,(IX+d)
    case 0x7E: s.a = Bus::ReadMemory(IndexedAddress<Bus>(s, x)); break;       // LD A,(IX+d)
    case 0x70: Bus::WriteMemory(IndexedAddress<Bus>(s, x), s.b); break;       // LD (IX+d),B
    case 0x71: Bus::WriteMemory(IndexedAddress<Bus>(s, x), s.c); break;       // LD (IX+d),C
    case 0x72: Bus::WriteMemory(IndexedAddress<Bus>(s, x), s.d); break;       // LD (IX+d),D
    case 0x73: Bus::WriteMemory(IndexedAddress<Bus>(s, x), s.e); break;       // LD (IX+d),E
    case 0x74: Bus::WriteMemory(IndexedAddress<Bus>(s, x), s.h); break;       // LD (IX+d),H
    case 0x75: Bus::WriteMemory(IndexedAddress<Bus>(s, x), s.l); break;       // LD (IX+d),L
    case 0x77: Bus::WriteMemory(IndexedAddress<Bus>(s, x), s.a); break;       // LD (IX+d),A
    case 0x86: Add8(s, Bus::ReadMemory(IndexedAddress<Bus>(s, x)), 0); break; // ADD A,(IX+d)
    case 0x8E: Add8(s, Bus::ReadMemory(IndexedAddress<Bus>(s, x)),            // ADC A,(IX+d)
                    s.f & kFlagC); break;
    case 0x96: Sub8(s, Bus::ReadMemory(IndexedAddress<Bus>(s, x)), 0); break; // SUB (IX+d)
    case 0x9E: Sub8(s, Bus::ReadMemory(IndexedAddress<Bus>(s, x)),            // SBC A,(IX+d)
                    s.f & kFlagC); break;
    case 0xA6: And8(s, Bus::ReadMemory(IndexedAddress<Bus>(s, x))); break;    // AND (IX+d)
    case 0xAE: Xor8(s, Bus::ReadMemory(IndexedAddress<Bus>(s, x))); break;    // XOR (IX+d)
    case 0xB6: Or8(s, Bus::ReadMemory(IndexedAddress<Bus>(s, x))); break;     // OR (IX+d)
    case 0xBE: Cp8(s, Bus::ReadMemory(IndexedAddress<Bus>(s, x))); break;     // CP (IX+d)
    case 0xCB: ExecuteIndexedCb<Bus>(s, x); break;                            // DD CB d op
    // clang-format on
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------
// The batch: `steps` steps, each accepting a due interrupt and executing one instruction.
// Within a batch only EI and RETN can make an interrupt due (IrqPending is raised between
// batches), so the request is looked at on entry and after those two.

template <class Bus>
[[gnu::always_inline]] inline uint32_t RunSteps(uint32_t steps) {
  CpuState s = Cpu;
  uint32_t done = 0;
  if (steps != 0 && IrqPending && s.iff1) AcceptInterrupt<Bus>(s);
  while (done != steps) {
    ++done;
    bool interrupt_may_be_due = false;
    switch (Bus::FetchOpcode(s.pc++)) {
      // clang-format off
      case 0x00: break;                                                     // NOP
      case 0x01: s.SetBC(NextWord<Bus>(s)); break;                          // LD BC,nn
      case 0x02: Bus::WriteMemory(s.BC(), s.a); break;                      // LD (BC),A
      case 0x03: s.SetBC(static_cast<uint16_t>(s.BC() + 1)); break;        // INC BC
      case 0x04: s.b = Inc8(s, s.b); break;                                 // INC B
      case 0x05: s.b = Dec8(s, s.b); break;                                 // DEC B
      case 0x06: s.b = NextByte<Bus>(s); break;                             // LD B,n
      case 0x07: Rlca(s); break;                                            // RLCA
      case 0x08: {                                                          // EX AF,AF'
        const uint16_t af = s.AF();
        s.SetAF(s.af_alt);
        s.af_alt = af;
        break;
      }
      case 0x09: s.SetHL(Add16(s, s.HL(), s.BC())); break;                  // ADD HL,BC
      case 0x0A: s.a = Bus::ReadMemory(s.BC()); break;                      // LD A,(BC)
      case 0x0B: s.SetBC(static_cast<uint16_t>(s.BC() - 1)); break;        // DEC BC
      case 0x0C: s.c = Inc8(s, s.c); break;                                 // INC C
      case 0x0D: s.c = Dec8(s, s.c); break;                                 // DEC C
      case 0x0E: s.c = NextByte<Bus>(s); break;                             // LD C,n
      case 0x0F: Rrca(s); break;                                            // RRCA
      case 0x10: --s.b; JumpRelativeIf<Bus>(s, s.b != 0); break;            // DJNZ d
      case 0x11: s.SetDE(NextWord<Bus>(s)); break;                          // LD DE,nn
      case 0x12: Bus::WriteMemory(s.DE(), s.a); break;                      // LD (DE),A
      case 0x13: s.SetDE(static_cast<uint16_t>(s.DE() + 1)); break;        // INC DE
      case 0x14: s.d = Inc8(s, s.d); break;                                 // INC D
      case 0x15: s.d = Dec8(s, s.d); break;                                 // DEC D
      case 0x16: s.d = NextByte<Bus>(s); break;                             // LD D,n
      case 0x17: Rla(s); break;                                             // RLA
      case 0x18: JumpRelativeIf<Bus>(s, true); break;                       // JR d
      case 0x19: s.SetHL(Add16(s, s.HL(), s.DE())); break;                  // ADD HL,DE
      case 0x1A: s.a = Bus::ReadMemory(s.DE()); break;                      // LD A,(DE)
      case 0x1B: s.SetDE(static_cast<uint16_t>(s.DE() - 1)); break;        // DEC DE
      case 0x1C: s.e = Inc8(s, s.e); break;                                 // INC E
      case 0x1D: s.e = Dec8(s, s.e); break;                                 // DEC E
      case 0x1E: s.e = NextByte<Bus>(s); break;                             // LD E,n
      case 0x1F: Rra(s); break;                                             // RRA
      case 0x20: JumpRelativeIf<Bus>(s, !FlagZ(s)); break;                  // JR NZ,d
      case 0x21: s.SetHL(NextWord<Bus>(s)); break;                          // LD HL,nn
      case 0x22: WriteWord<Bus>(NextWord<Bus>(s), s.HL()); break;           // LD (nn),HL
      case 0x23: s.SetHL(static_cast<uint16_t>(s.HL() + 1)); break;        // INC HL
      case 0x24: s.h = Inc8(s, s.h); break;                                 // INC H
      case 0x25: s.h = Dec8(s, s.h); break;                                 // DEC H
      case 0x26: s.h = NextByte<Bus>(s); break;                             // LD H,n
      case 0x27: Daa(s); break;                                             // DAA
      case 0x28: JumpRelativeIf<Bus>(s, FlagZ(s)); break;                   // JR Z,d
      case 0x29: s.SetHL(Add16(s, s.HL(), s.HL())); break;                  // ADD HL,HL
      case 0x2A: s.SetHL(ReadWord<Bus>(NextWord<Bus>(s))); break;           // LD HL,(nn)
      case 0x2B: s.SetHL(static_cast<uint16_t>(s.HL() - 1)); break;        // DEC HL
      case 0x2C: s.l = Inc8(s, s.l); break;                                 // INC L
      case 0x2D: s.l = Dec8(s, s.l); break;                                 // DEC L
      case 0x2E: s.l = NextByte<Bus>(s); break;                             // LD L,n
      case 0x2F: Cpl(s); break;                                             // CPL
      case 0x30: JumpRelativeIf<Bus>(s, !FlagC(s)); break;                  // JR NC,d
      case 0x31: s.sp = NextWord<Bus>(s); break;                            // LD SP,nn
      case 0x32: Bus::WriteMemory(NextWord<Bus>(s), s.a); break;            // LD (nn),A
      case 0x33: ++s.sp; break;                                             // INC SP
      case 0x34: {                                                          // INC (HL)
        const uint16_t address = s.HL();
        Bus::WriteMemory(address, Inc8(s, Bus::ReadMemory(address)));
        break;
      }
      case 0x35: {                                                          // DEC (HL)
        const uint16_t address = s.HL();
        Bus::WriteMemory(address, Dec8(s, Bus::ReadMemory(address)));
        break;
      }
      case 0x36: {                                                          // LD (HL),n
        const uint8_t value = NextByte<Bus>(s);
        Bus::WriteMemory(s.HL(), value);
        break;
      }
      case 0x37: Scf(s); break;                                             // SCF
      case 0x38: JumpRelativeIf<Bus>(s, FlagC(s)); break;                   // JR C,d
      case 0x39: s.SetHL(Add16(s, s.HL(), s.sp)); break;                    // ADD HL,SP
      case 0x3A: s.a = Bus::ReadMemory(NextWord<Bus>(s)); break;            // LD A,(nn)
      case 0x3B: --s.sp; break;                                             // DEC SP
      case 0x3C: s.a = Inc8(s, s.a); break;                                 // INC A
      case 0x3D: s.a = Dec8(s, s.a); break;                                 // DEC A
      case 0x3E: s.a = NextByte<Bus>(s); break;                             // LD A,n
      case 0x3F: Ccf(s); break;                                             // CCF
      case 0x40: break;                                                     // LD B,B (no-operation)
      case 0x41: s.b = s.c; break;                                          // LD B,C
      case 0x42: s.b = s.d; break;                                          // LD B,D
      case 0x43: s.b = s.e; break;                                          // LD B,E
      case 0x44: s.b = s.h; break;                                          // LD B,H
      case 0x45: s.b = s.l; break;                                          // LD B,L
      case 0x46: s.b = Bus::ReadMemory(s.HL()); break;                      // LD B,(HL)
      case 0x47: s.b = s.a; break;                                          // LD B,A
      case 0x48: s.c = s.b; break;                                          // LD C,B
      case 0x49: break;                                                     // LD C,C (no-operation)
      case 0x4A: s.c = s.d; break;                                          // LD C,D
      case 0x4B: s.c = s.e; break;                                          // LD C,E
      case 0x4C: s.c = s.h; break;                                          // LD C,H
      case 0x4D: s.c = s.l; break;                                          // LD C,L
      case 0x4E: s.c = Bus::ReadMemory(s.HL()); break;                      // LD C,(HL)
      case 0x4F: s.c = s.a; break;                                          // LD C,A
      case 0x50: s.d = s.b; break;                                          // LD D,B
      case 0x51: s.d = s.c; break;                                          // LD D,C
      case 0x52: break;                                                     // LD D,D (no-operation)
      case 0x53: s.d = s.e; break;                                          // LD D,E
      case 0x54: s.d = s.h; break;                                          // LD D,H
      case 0x55: s.d = s.l; break;                                          // LD D,L
      case 0x56: s.d = Bus::ReadMemory(s.HL()); break;                      // LD D,(HL)
      case 0x57: s.d = s.a; break;                                          // LD D,A
      case 0x58: s.e = s.b; break;                                          // LD E,B
      case 0x59: s.e = s.c; break;                                          // LD E,C
      case 0x5A: s.e = s.d; break;                                          // LD E,D
      case 0x5B: break;                                                     // LD E,E (no-operation)
      case 0x5C: s.e = s.h; break;                                          // LD E,H
      case 0x5D: s.e = s.l; break;                                          // LD E,L
      case 0x5E: s.e = Bus::ReadMemory(s.HL()); break;                      // LD E,(HL)
      case 0x5F: s.e = s.a; break;                                          // LD E,A
      case 0x60: s.h = s.b; break;                                          // LD H,B
      case 0x61: s.h = s.c; break;                                          // LD H,C
      case 0x62: s.h = s.d; break;                                          // LD H,D
      case 0x63: s.h = s.e; break;                                          // LD H,E
      case 0x64: break;                                                     // LD H,H (no-operation)
      case 0x65: s.h = s.l; break;                                          // LD H,L
      case 0x66: s.h = Bus::ReadMemory(s.HL()); break;                      // LD H,(HL)
      case 0x67: s.h = s.a; break;                                          // LD H,A
      case 0x68: s.l = s.b; break;                                          // LD L,B
      case 0x69: s.l = s.c; break;                                          // LD L,C
      case 0x6A: s.l = s.d; break;                                          // LD L,D
      case 0x6B: s.l = s.e; break;                                          // LD L,E
      case 0x6C: s.l = s.h; break;                                          // LD L,H
      case 0x6D: break;                                                     // LD L,L (no-operation)
      case 0x6E: s.l = Bus::ReadMemory(s.HL()); break;                      // LD L,(HL)
      case 0x6F: s.l = s.a; break;                                          // LD L,A
      case 0x70: Bus::WriteMemory(s.HL(), s.b); break;                      // LD (HL),B
      case 0x71: Bus::WriteMemory(s.HL(), s.c); break;                      // LD (HL),C
      case 0x72: Bus::WriteMemory(s.HL(), s.d); break;                      // LD (HL),D
      case 0x73: Bus::WriteMemory(s.HL(), s.e); break;                      // LD (HL),E
      case 0x74: Bus::WriteMemory(s.HL(), s.h); break;                      // LD (HL),H
      case 0x75: Bus::WriteMemory(s.HL(), s.l); break;                      // LD (HL),L
      case 0x76: break;                                                     // HALT (no-operation)
      case 0x77: Bus::WriteMemory(s.HL(), s.a); break;                      // LD (HL),A
      case 0x78: s.a = s.b; break;                                          // LD A,B
      case 0x79: s.a = s.c; break;                                          // LD A,C
      case 0x7A: s.a = s.d; break;                                          // LD A,D
      case 0x7B: s.a = s.e; break;                                          // LD A,E
      case 0x7C: s.a = s.h; break;                                          // LD A,H
      case 0x7D: s.a = s.l; break;                                          // LD A,L
      case 0x7E: s.a = Bus::ReadMemory(s.HL()); break;                      // LD A,(HL)
      case 0x7F: break;                                                     // LD A,A (no-operation)
      case 0x80: Add8(s, s.b, 0); break;                                    // ADD A,B
      case 0x81: Add8(s, s.c, 0); break;                                    // ADD A,C
      case 0x82: Add8(s, s.d, 0); break;                                    // ADD A,D
      case 0x83: Add8(s, s.e, 0); break;                                    // ADD A,E
      case 0x84: Add8(s, s.h, 0); break;                                    // ADD A,H
      case 0x85: Add8(s, s.l, 0); break;                                    // ADD A,L
      case 0x86: Add8(s, Bus::ReadMemory(s.HL()), 0); break;                // ADD A,(HL)
      case 0x87: Add8(s, s.a, 0); break;                                    // ADD A,A
      case 0x88: Add8(s, s.b, s.f & kFlagC); break;                         // ADC A,B
      case 0x89: Add8(s, s.c, s.f & kFlagC); break;                         // ADC A,C
      case 0x8A: Add8(s, s.d, s.f & kFlagC); break;                         // ADC A,D
      case 0x8B: Add8(s, s.e, s.f & kFlagC); break;                         // ADC A,E
      case 0x8C: Add8(s, s.h, s.f & kFlagC); break;                         // ADC A,H
      case 0x8D: Add8(s, s.l, s.f & kFlagC); break;                         // ADC A,L
      case 0x8E: Add8(s, Bus::ReadMemory(s.HL()), s.f & kFlagC); break;     // ADC A,(HL)
      case 0x8F: Add8(s, s.a, s.f & kFlagC); break;                         // ADC A,A
      case 0x90: Sub8(s, s.b, 0); break;                                    // SUB B
      case 0x91: Sub8(s, s.c, 0); break;                                    // SUB C
      case 0x92: Sub8(s, s.d, 0); break;                                    // SUB D
      case 0x93: Sub8(s, s.e, 0); break;                                    // SUB E
      case 0x94: Sub8(s, s.h, 0); break;                                    // SUB H
      case 0x95: Sub8(s, s.l, 0); break;                                    // SUB L
      case 0x96: Sub8(s, Bus::ReadMemory(s.HL()), 0); break;                // SUB (HL)
      case 0x97: Sub8(s, s.a, 0); break;                                    // SUB A
      case 0x98: Sub8(s, s.b, s.f & kFlagC); break;                         // SBC A,B
      case 0x99: Sub8(s, s.c, s.f & kFlagC); break;                         // SBC A,C
      case 0x9A: Sub8(s, s.d, s.f & kFlagC); break;                         // SBC A,D
      case 0x9B: Sub8(s, s.e, s.f & kFlagC); break;                         // SBC A,E
      case 0x9C: Sub8(s, s.h, s.f & kFlagC); break;                         // SBC A,H
      case 0x9D: Sub8(s, s.l, s.f & kFlagC); break;                         // SBC A,L
      case 0x9E: Sub8(s, Bus::ReadMemory(s.HL()), s.f & kFlagC); break;     // SBC A,(HL)
      case 0x9F: Sub8(s, s.a, s.f & kFlagC); break;                         // SBC A,A
      case 0xA0: And8(s, s.b); break;                                       // AND B
      case 0xA1: And8(s, s.c); break;                                       // AND C
      case 0xA2: And8(s, s.d); break;                                       // AND D
      case 0xA3: And8(s, s.e); break;                                       // AND E
      case 0xA4: And8(s, s.h); break;                                       // AND H
      case 0xA5: And8(s, s.l); break;                                       // AND L
      case 0xA6: And8(s, Bus::ReadMemory(s.HL())); break;                   // AND (HL)
      case 0xA7: And8(s, s.a); break;                                       // AND A
      case 0xA8: Xor8(s, s.b); break;                                       // XOR B
      case 0xA9: Xor8(s, s.c); break;                                       // XOR C
      case 0xAA: Xor8(s, s.d); break;                                       // XOR D
      case 0xAB: Xor8(s, s.e); break;                                       // XOR E
      case 0xAC: Xor8(s, s.h); break;                                       // XOR H
      case 0xAD: Xor8(s, s.l); break;                                       // XOR L
      case 0xAE: Xor8(s, Bus::ReadMemory(s.HL())); break;                   // XOR (HL)
      case 0xAF: Xor8(s, s.a); break;                                       // XOR A
      case 0xB0: Or8(s, s.b); break;                                        // OR B
      case 0xB1: Or8(s, s.c); break;                                        // OR C
      case 0xB2: Or8(s, s.d); break;                                        // OR D
      case 0xB3: Or8(s, s.e); break;                                        // OR E
      case 0xB4: Or8(s, s.h); break;                                        // OR H
      case 0xB5: Or8(s, s.l); break;                                        // OR L
      case 0xB6: Or8(s, Bus::ReadMemory(s.HL())); break;                    // OR (HL)
      case 0xB7: Or8(s, s.a); break;                                        // OR A
      case 0xB8: Cp8(s, s.b); break;                                        // CP B
      case 0xB9: Cp8(s, s.c); break;                                        // CP C
      case 0xBA: Cp8(s, s.d); break;                                        // CP D
      case 0xBB: Cp8(s, s.e); break;                                        // CP E
      case 0xBC: Cp8(s, s.h); break;                                        // CP H
      case 0xBD: Cp8(s, s.l); break;                                        // CP L
      case 0xBE: Cp8(s, Bus::ReadMemory(s.HL())); break;                    // CP (HL)
      case 0xBF: Cp8(s, s.a); break;                                        // CP A
      case 0xC0: ReturnIf<Bus>(s, !FlagZ(s)); break;                        // RET NZ
      case 0xC1: s.SetBC(Pop<Bus>(s)); break;                               // POP BC
      case 0xC2: JumpIf<Bus>(s, !FlagZ(s)); break;                          // JP NZ,nn
      case 0xC3: JumpIf<Bus>(s, true); break;                               // JP nn
      case 0xC4: CallIf<Bus>(s, !FlagZ(s)); break;                          // CALL NZ,nn
      case 0xC5: Push<Bus>(s, s.BC()); break;                               // PUSH BC
      case 0xC6: Add8(s, NextByte<Bus>(s), 0); break;                       // ADD A,n
      case 0xC7: Restart<Bus>(s, 0x00); break;                              // RST 00
      case 0xC8: ReturnIf<Bus>(s, FlagZ(s)); break;                         // RET Z
      case 0xC9: ReturnIf<Bus>(s, true); break;                             // RET
      case 0xCA: JumpIf<Bus>(s, FlagZ(s)); break;                           // JP Z,nn
      case 0xCB: ExecuteCb<Bus>(s, Bus::FetchOpcode(s.pc++)); break;        // CB prefix
      case 0xCC: CallIf<Bus>(s, FlagZ(s)); break;                           // CALL Z,nn
      case 0xCD: CallIf<Bus>(s, true); break;                               // CALL nn
      case 0xCE: Add8(s, NextByte<Bus>(s), s.f & kFlagC); break;            // ADC A,n
      case 0xCF: Restart<Bus>(s, 0x08); break;                              // RST 08
      case 0xD0: ReturnIf<Bus>(s, !FlagC(s)); break;                        // RET NC
      case 0xD1: s.SetDE(Pop<Bus>(s)); break;                               // POP DE
      case 0xD2: JumpIf<Bus>(s, !FlagC(s)); break;                          // JP NC,nn
      case 0xD3:                                                            // OUT (n),A
        Bus::PortOut(NextByte<Bus>(s), s.a);  // the port number is n alone
        if constexpr (requires { Bus::BatchEnded(); }) {
          if (Bus::BatchEnded()) steps = done;
        }
        break;
      case 0xD4: CallIf<Bus>(s, !FlagC(s)); break;                          // CALL NC,nn
      case 0xD5: Push<Bus>(s, s.DE()); break;                               // PUSH DE
      case 0xD6: Sub8(s, NextByte<Bus>(s), 0); break;                       // SUB n
      case 0xD7: Restart<Bus>(s, 0x10); break;                              // RST 10
      case 0xD8: ReturnIf<Bus>(s, FlagC(s)); break;                         // RET C
      case 0xD9: {                                                          // EXX
        const uint16_t bc = s.BC(), de = s.DE(), hl = s.HL();
        s.SetBC(s.bc_alt);
        s.SetDE(s.de_alt);
        s.SetHL(s.hl_alt);
        s.bc_alt = bc;
        s.de_alt = de;
        s.hl_alt = hl;
        break;
      }
      case 0xDA: JumpIf<Bus>(s, FlagC(s)); break;                           // JP C,nn
      case 0xDB: s.a = Bus::PortIn(NextByte<Bus>(s)); break;                // IN A,(n)
      case 0xDC: CallIf<Bus>(s, FlagC(s)); break;                           // CALL C,nn
      case 0xDD: ExecuteIndexed<Bus>(s, s.ix); break;                       // DD prefix
      case 0xDE: Sub8(s, NextByte<Bus>(s), s.f & kFlagC); break;            // SBC A,n
      case 0xDF: Restart<Bus>(s, 0x18); break;                              // RST 18
      case 0xE0: ReturnIf<Bus>(s, !FlagPV(s)); break;                       // RET PO
      case 0xE1: s.SetHL(Pop<Bus>(s)); break;                               // POP HL
      case 0xE2: JumpIf<Bus>(s, !FlagPV(s)); break;                         // JP PO,nn
      case 0xE3: {                                                          // EX (SP),HL
        const uint16_t value = ReadWord<Bus>(s.sp);
        WriteWord<Bus>(s.sp, s.HL());
        s.SetHL(value);
        break;
      }
      case 0xE4: CallIf<Bus>(s, !FlagPV(s)); break;                         // CALL PO,nn
      case 0xE5: Push<Bus>(s, s.HL()); break;                               // PUSH HL
      case 0xE6: And8(s, NextByte<Bus>(s)); break;                          // AND n
      case 0xE7: Restart<Bus>(s, 0x20); break;                              // RST 20
      case 0xE8: ReturnIf<Bus>(s, FlagPV(s)); break;                        // RET PE
      case 0xE9: s.pc = s.HL(); break;                                      // JP (HL)
      case 0xEA: JumpIf<Bus>(s, FlagPV(s)); break;                          // JP PE,nn
      case 0xEB: {                                                          // EX DE,HL
        const uint16_t de = s.DE();
        s.SetDE(s.HL());
        s.SetHL(de);
        break;
      }
      case 0xEC: CallIf<Bus>(s, FlagPV(s)); break;                          // CALL PE,nn
      case 0xED: {                                                          // ED prefix
        const uint8_t op = Bus::FetchOpcode(s.pc++);
        if (op >= 0x40 && op <= 0xBB) interrupt_may_be_due = ExecuteEd<Bus>(s, op);
        break;
      }
      case 0xEE: Xor8(s, NextByte<Bus>(s)); break;                          // XOR n
      case 0xEF: Restart<Bus>(s, 0x28); break;                              // RST 28
      case 0xF0: ReturnIf<Bus>(s, !FlagS(s)); break;                        // RET P
      case 0xF1: s.SetAF(Pop<Bus>(s)); break;                               // POP AF
      case 0xF2: JumpIf<Bus>(s, !FlagS(s)); break;                          // JP P,nn
      case 0xF3: s.iff1 = s.iff2 = false; break;                            // DI
      case 0xF4: CallIf<Bus>(s, !FlagS(s)); break;                          // CALL P,nn
      case 0xF5: Push<Bus>(s, s.AF()); break;                               // PUSH AF
      case 0xF6: Or8(s, NextByte<Bus>(s)); break;                           // OR n
      case 0xF7: Restart<Bus>(s, 0x30); break;                              // RST 30
      case 0xF8: ReturnIf<Bus>(s, FlagS(s)); break;                         // RET M
      case 0xF9: s.sp = s.HL(); break;                                      // LD SP,HL
      case 0xFA: JumpIf<Bus>(s, FlagS(s)); break;                           // JP M,nn
      case 0xFB:                                                            // EI, at once
        s.iff1 = s.iff2 = true;
        interrupt_may_be_due = true;
        break;
      case 0xFC: CallIf<Bus>(s, FlagS(s)); break;                           // CALL M,nn
      case 0xFD: ExecuteIndexed<Bus>(s, s.iy); break;                       // FD prefix
      case 0xFE: Cp8(s, NextByte<Bus>(s)); break;                           // CP n
      case 0xFF: Restart<Bus>(s, 0x38); break;                              // RST 38
      // clang-format on
    }
    // The next step begins by accepting a request that has just become acceptable.
    if (interrupt_may_be_due && done != steps && IrqPending && s.iff1) AcceptInterrupt<Bus>(s);
  }
  Cpu = s;
  return done;
}

}  // namespace z80
