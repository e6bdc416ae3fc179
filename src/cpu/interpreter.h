// The Z80 interpreter, a template over the bus so that every memory and port operation
// inlines: RunSteps<Bus>(steps) executes `steps` steps on a copy of Cpu held in locals and
// writes it back at the end. A bus is a type with the static functions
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
// runs. Included only by the .cpp file of each instantiation.
#pragma once

#include <array>
#include <cstdint>

#include "cpu/cpu.h"

namespace z80 {

// S, Z, P/V and bits 3 and 1: what ADD HL,rr, the rotates of A, SCF and CCF leave alone.
constexpr uint8_t kKeptFlags = kFlagS | kFlagZ | kFlagBit3 | kFlagPV | kFlagBit1;

inline constexpr std::array<uint8_t, 256> kSzTable = [] {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    table[v] = SzpTable[v] & (kFlagS | kFlagZ);
  }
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
inline uint8_t NextByte(CpuState& s) {
  return Bus::ReadMemory(s.pc++);
}

template <class Bus>
inline uint16_t NextWord(CpuState& s) {
  const uint8_t low = Bus::ReadMemory(s.pc++);
  return static_cast<uint16_t>(low | Bus::ReadMemory(s.pc++) << 8);
}

template <class Bus>
inline uint16_t ReadWord(uint16_t address) {
  const uint8_t low = Bus::ReadMemory(address);
  return static_cast<uint16_t>(low | Bus::ReadMemory(static_cast<uint16_t>(address + 1)) << 8);
}

template <class Bus>
inline void WriteWord(uint16_t address, uint16_t value) {
  Bus::WriteMemory(address, static_cast<uint8_t>(value));
  Bus::WriteMemory(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

template <class Bus>
inline void Push(CpuState& s, uint16_t value) {
  s.sp -= 2;
  WriteWord<Bus>(s.sp, value);
}

template <class Bus>
inline uint16_t Pop(CpuState& s) {
  const uint16_t value = ReadWord<Bus>(s.sp);
  s.sp += 2;
  return value;
}

// The effective address of (IX+d) or (IY+d): reads d.
template <class Bus>
inline uint16_t IndexedAddress(CpuState& s, uint16_t index) {
  return static_cast<uint16_t>(index + static_cast<int8_t>(NextByte<Bus>(s)));
}

// ---------------------------------------------------------------------------------------
// Jumps, calls and returns. A jump or call whose condition fails skips its operand without
// reading it; a relative jump always reads its displacement.

template <class Bus>
inline int8_t NextOffset(CpuState& s) {
  return static_cast<int8_t>(NextByte<Bus>(s));
}

template <class Bus>
inline void JumpRelative(CpuState& s) {
  const int8_t offset = NextOffset<Bus>(s);
  s.pc += offset;
}

template <class Bus>
inline void SkipOffset(CpuState& s) {
  NextByte<Bus>(s);
}

template <class Bus>
inline void Jump(CpuState& s) {
  s.pc = NextWord<Bus>(s);
}

// The return address goes on the stack before the target is read.
template <class Bus>
inline void Call(CpuState& s) {
  Push<Bus>(s, static_cast<uint16_t>(s.pc + 2));
  s.pc = NextWord<Bus>(s);
}

template <class Bus>
inline void Return(CpuState& s) {
  s.pc = Pop<Bus>(s);
}

template <class Bus>
inline void Restart(CpuState& s, uint16_t target) {
  Push<Bus>(s, s.pc);
  s.pc = target;
}

inline bool FlagZ(const CpuState& s) {
  return s.f & kFlagZ;
}
inline bool FlagC(const CpuState& s) {
  return s.f & kFlagC;
}
inline bool FlagPV(const CpuState& s) {
  return s.f & kFlagPV;
}
inline bool FlagS(const CpuState& s) {
  return s.f & kFlagS;
}

// ---------------------------------------------------------------------------------------
// 8-bit arithmetic and logic on A.

// H, P/V, C and bit 1 of an 8-bit addition, indexed by bits 4-8 of operand ^ operand ^
// result: bit 4 is the carry into bit 4, bit 7 the carry into bit 7, bit 8 the carry out,
// and a signed overflow is a carry into bit 7 without one out of it or the reverse. The same
// holds for borrows in a subtraction, whose table adds N.
inline constexpr std::array<uint8_t, 32> kAddHvcFlags = [] {
  std::array<uint8_t, 32> table{};
  for (int t = 0; t < 32; ++t) {
    const bool carry_out = t & 0x10;
    const bool carry_into_7 = t & 0x08;
    table[t] =
        static_cast<uint8_t>((t & 0x01 ? kFlagH : 0) | (carry_into_7 != carry_out ? kFlagPV : 0) |
                             (carry_out ? kFlagC : 0) | kFlagBit1);
  }
  return table;
}();
inline constexpr std::array<uint8_t, 32> kSubHvcFlags = [] {
  std::array<uint8_t, 32> table = kAddHvcFlags;
  for (uint8_t& entry : table) {
    entry |= kFlagN;
  }
  return table;
}();

inline void Add8(CpuState& s, uint8_t value, uint32_t carry) {
  const uint32_t a = s.a;
  const uint32_t result = a + value + carry;
  s.f = kSzTable[result & 0xFF] | kAddHvcFlags[(a ^ value ^ result) >> 4 & 0x1F];
  s.a = static_cast<uint8_t>(result);
}

// The flags of A - value - borrow; returns the 8-bit difference.
inline uint8_t Subtract8(CpuState& s, uint8_t value, uint32_t borrow) {
  const uint32_t a = s.a;
  const uint32_t result = a - value - borrow;
  s.f = kSzTable[result & 0xFF] | kSubHvcFlags[(a ^ value ^ result) >> 4 & 0x1F];
  return static_cast<uint8_t>(result);
}

inline void Sub8(CpuState& s, uint8_t value, uint32_t borrow) {
  s.a = Subtract8(s, value, borrow);
}

inline void Cp8(CpuState& s, uint8_t value) {
  Subtract8(s, value, 0);
}

inline void And8(CpuState& s, uint8_t value) {
  s.a &= value;
  s.f = SzpTable[s.a] | kFlagH | kFlagBit1;
}

inline void Xor8(CpuState& s, uint8_t value) {
  s.a ^= value;
  s.f = SzpTable[s.a] | kFlagBit1;
}

inline void Or8(CpuState& s, uint8_t value) {
  s.a |= value;
  s.f = SzpTable[s.a] | kFlagBit1;
}

inline uint8_t Inc8(CpuState& s, uint8_t value) {
  const uint8_t result = value + 1;
  s.f = (s.f & kFlagC) | kIncFlags[result];
  return result;
}

inline uint8_t Dec8(CpuState& s, uint8_t value) {
  const uint8_t result = value - 1;
  s.f = (s.f & kFlagC) | kDecFlags[result];
  return result;
}

// Decimal adjustment after an addition (N = 0) or a subtraction (N = 1).
inline void Daa(CpuState& s) {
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

inline void Rlca(CpuState& s) {
  s.a = static_cast<uint8_t>(s.a << 1 | s.a >> 7);
  s.f = (s.f & kKeptFlags) | (s.a & kFlagC);
}

inline void Rrca(CpuState& s) {
  s.f = (s.f & kKeptFlags) | (s.a & kFlagC);
  s.a = static_cast<uint8_t>(s.a >> 1 | s.a << 7);
}

inline void Rla(CpuState& s) {
  const uint8_t out = s.a >> 7;
  s.a = static_cast<uint8_t>(s.a << 1 | (s.f & kFlagC));
  s.f = (s.f & kKeptFlags) | out;
}

inline void Rra(CpuState& s) {
  const uint8_t out = s.a & kFlagC;
  s.a = static_cast<uint8_t>(s.a >> 1 | (s.f & kFlagC) << 7);
  s.f = (s.f & kKeptFlags) | out;
}

inline void Cpl(CpuState& s) {
  s.a = ~s.a;
  s.f |= kFlagN | kFlagH;
}

inline void Scf(CpuState& s) {
  s.f = (s.f & kKeptFlags) | kFlagC;
}

inline void Ccf(CpuState& s) {
  const uint8_t carry = s.f & kFlagC;
  s.f = static_cast<uint8_t>((s.f & kKeptFlags) | carry << 4 | (carry ^ kFlagC));
}

// ---------------------------------------------------------------------------------------
// 16-bit arithmetic.

// ADD HL,rr and ADD IX/IY,rr: H from bit 11, C from bit 15, N reset, the rest kept.
inline uint16_t Add16(CpuState& s, uint16_t left, uint16_t right) {
  const uint32_t result = static_cast<uint32_t>(left) + right;
  s.f = static_cast<uint8_t>((s.f & kKeptFlags) | ((left ^ right ^ result) >> 8 & kFlagH) |
                             (result >> 16));
  return static_cast<uint16_t>(result);
}

inline void AdcHl(CpuState& s, uint16_t value) {
  const uint32_t hl = s.HL();
  const uint32_t result = hl + value + (s.f & kFlagC);
  s.f = static_cast<uint8_t>((result >> 8 & kFlagS) | ((result & 0xFFFF) == 0 ? kFlagZ : 0) |
                             ((hl ^ value ^ result) >> 8 & kFlagH) |
                             (((hl ^ result) & (value ^ result)) >> 13 & kFlagPV) | (result >> 16) |
                             kFlagBit1);
  s.SetHL(static_cast<uint16_t>(result));
}

inline void SbcHl(CpuState& s, uint16_t value) {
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

inline uint8_t Rlc(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v << 1 | v >> 7);
  s.f = SzpTable[result] | (v >> 7);
  return result;
}

inline uint8_t Rrc(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v >> 1 | v << 7);
  s.f = SzpTable[result] | (v & kFlagC);
  return result;
}

inline uint8_t Rl(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v << 1 | (s.f & kFlagC));
  s.f = SzpTable[result] | (v >> 7);
  return result;
}

inline uint8_t Rr(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v >> 1 | (s.f & kFlagC) << 7);
  s.f = SzpTable[result] | (v & kFlagC);
  return result;
}

inline uint8_t Sla(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v << 1);
  s.f = SzpTable[result] | (v >> 7);
  return result;
}

inline uint8_t Sra(CpuState& s, uint8_t v) {
  const uint8_t result = static_cast<uint8_t>(v >> 1 | (v & 0x80));
  s.f = SzpTable[result] | (v & kFlagC);
  return result;
}

inline uint8_t Srl(CpuState& s, uint8_t v) {
  const uint8_t result = v >> 1;
  s.f = SzpTable[result] | (v & kFlagC);
  return result;
}

// BIT: Z from the bit, H set, N reset; S, P/V, C and bits 3 and 1 kept.
inline void Bit(CpuState& s, uint8_t v, uint8_t mask) {
  s.f = static_cast<uint8_t>((s.f & (kFlagS | kFlagBit3 | kFlagPV | kFlagBit1 | kFlagC)) | kFlagH |
                             ((v & mask) == 0 ? kFlagZ : 0));
}

// ---------------------------------------------------------------------------------------
// Interrupt acceptance: push PC, clear the request and both IFFs, jump to the target.

template <class Bus>
inline void AcceptInterrupt(CpuState& s) {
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
// ED group. Second bytes outside 0x40-0xBB never get here; inside, the ones without a
// case (70, 71, the duplicates of NEG, RETN and IM, 77, 7F, 80-9F, ...) do nothing.

template <class Bus>
inline void InputToRegister(CpuState& s, uint8_t& target) {
  const uint8_t value = Bus::PortIn(s.BC());
  target = value;
  s.f = SzpTable[value] | (s.f & kFlagC);
}

// LD A,I and LD A,R: S and Z from A, P/V := IFF2, C kept.
inline void SetFlagsOfIrTransfer(CpuState& s) {
  s.f = static_cast<uint8_t>(kSzTable[s.a] | (s.iff2 ? kFlagPV : 0) | (s.f & kFlagC));
}

template <class Bus, int kStep>
inline void BlockLoad(CpuState& s) {
  const uint16_t hl = s.HL();
  Bus::WriteMemory(s.DE(), Bus::ReadMemory(hl));
  s.SetHL(static_cast<uint16_t>(hl + kStep));
  s.SetDE(static_cast<uint16_t>(s.DE() + kStep));
  s.SetBC(static_cast<uint16_t>(s.BC() - 1));
  s.f = (s.f & ~kFlagPV) | (s.BC() != 0 ? kFlagPV : 0);
}

// LDIR and LDDR: BC = 0 at the start means 65536 bytes.
template <class Bus, int kStep>
inline void BlockLoadRepeat(CpuState& s) {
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
inline void SetFlagsOfBlockCompare(CpuState& s, uint8_t value) {
  const uint8_t result = s.a - value;
  s.f = static_cast<uint8_t>(kSzTable[result] | ((s.a ^ value ^ result) & kFlagH) |
                             (s.BC() != 0 ? kFlagPV : 0) | kFlagN | kFlagBit1 | (s.f & kFlagC));
}

template <class Bus, int kStep>
inline void BlockCompare(CpuState& s) {
  const uint16_t hl = s.HL();
  const uint8_t value = Bus::ReadMemory(hl);
  s.SetHL(static_cast<uint16_t>(hl + kStep));
  s.SetBC(static_cast<uint16_t>(s.BC() - 1));
  SetFlagsOfBlockCompare(s, value);
}

template <class Bus, int kStep>
inline void BlockCompareRepeat(CpuState& s) {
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

inline void SetZeroFromB(CpuState& s) {
  s.f = (s.f & ~kFlagZ) | (s.b == 0 ? kFlagZ : 0);
}

// INI, IND: the port number is BC before B counts down. Only Z changes.
template <class Bus, int kStep>
inline void BlockInputOnce(CpuState& s) {
  const uint16_t hl = s.HL();
  Bus::WriteMemory(hl, Bus::PortIn(s.BC()));
  s.SetHL(static_cast<uint16_t>(hl + kStep));
  --s.b;
}

// OUTI, OUTD: also the port number before B counts down.
template <class Bus, int kStep>
inline void BlockOutputOnce(CpuState& s) {
  const uint16_t hl = s.HL();
  const uint8_t value = Bus::ReadMemory(hl);
  s.SetHL(static_cast<uint16_t>(hl + kStep));
  Bus::PortOut(s.BC(), value);
  --s.b;
}

template <class Bus>
inline void Rrd(CpuState& s) {
  const uint16_t hl = s.HL();
  const uint8_t m = Bus::ReadMemory(hl);
  Bus::WriteMemory(hl, static_cast<uint8_t>(s.a << 4 | m >> 4));
  s.a = (s.a & 0xF0) | (m & 0x0F);
  s.f = SzpTable[s.a] | (s.f & kFlagC);
}

template <class Bus>
inline void Rld(CpuState& s) {
  const uint16_t hl = s.HL();
  const uint8_t m = Bus::ReadMemory(hl);
  Bus::WriteMemory(hl, static_cast<uint8_t>(m << 4 | (s.a & 0x0F)));
  s.a = (s.a & 0xF0) | (m >> 4);
  s.f = SzpTable[s.a] | (s.f & kFlagC);
}

inline void Neg(CpuState& s) {
  const uint8_t value = s.a;
  s.a = 0;
  Sub8(s, value, 0);
}

// Returns true when the instruction may have set IFF1 (RETN), so that a pending request is
// taken at the start of the next step.
template <class Bus>
inline bool ExecuteEd(CpuState& s, uint8_t op) {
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
inline void ExecuteIndexedCb(CpuState& s, uint16_t index) {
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
inline void ExecuteIndexed(CpuState& s, uint16_t& x) {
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
//
// Speed comes from the host's branch prediction more than from anything else, so the
// unprefixed and the CB opcodes are dispatched through tables of handler addresses (GNU
// labels as values, which g++ and clang support) with the jump to the next handler at the
// end of every handler, and conditional jumps, calls and returns end in two such jumps, one
// per outcome: the host then predicts each handler's successor, and each condition, on its
// own, which the single indirect jump of a switch does not allow. flatten inlines the bus and
// every helper into the one function (the labels keep it from being inlined itself).

template <class Bus>
[[gnu::flatten]] uint32_t RunSteps(uint32_t steps) {
  // clang-format off
  static const void* const kHandlers[256] = {
      &&op_00, &&op_01, &&op_02, &&op_03, &&op_04, &&op_05, &&op_06, &&op_07,
      &&op_08, &&op_09, &&op_0A, &&op_0B, &&op_0C, &&op_0D, &&op_0E, &&op_0F,
      &&op_10, &&op_11, &&op_12, &&op_13, &&op_14, &&op_15, &&op_16, &&op_17,
      &&op_18, &&op_19, &&op_1A, &&op_1B, &&op_1C, &&op_1D, &&op_1E, &&op_1F,
      &&op_20, &&op_21, &&op_22, &&op_23, &&op_24, &&op_25, &&op_26, &&op_27,
      &&op_28, &&op_29, &&op_2A, &&op_2B, &&op_2C, &&op_2D, &&op_2E, &&op_2F,
      &&op_30, &&op_31, &&op_32, &&op_33, &&op_34, &&op_35, &&op_36, &&op_37,
      &&op_38, &&op_39, &&op_3A, &&op_3B, &&op_3C, &&op_3D, &&op_3E, &&op_3F,
      &&op_40, &&op_41, &&op_42, &&op_43, &&op_44, &&op_45, &&op_46, &&op_47,
      &&op_48, &&op_49, &&op_4A, &&op_4B, &&op_4C, &&op_4D, &&op_4E, &&op_4F,
      &&op_50, &&op_51, &&op_52, &&op_53, &&op_54, &&op_55, &&op_56, &&op_57,
      &&op_58, &&op_59, &&op_5A, &&op_5B, &&op_5C, &&op_5D, &&op_5E, &&op_5F,
      &&op_60, &&op_61, &&op_62, &&op_63, &&op_64, &&op_65, &&op_66, &&op_67,
      &&op_68, &&op_69, &&op_6A, &&op_6B, &&op_6C, &&op_6D, &&op_6E, &&op_6F,
      &&op_70, &&op_71, &&op_72, &&op_73, &&op_74, &&op_75, &&op_76, &&op_77,
      &&op_78, &&op_79, &&op_7A, &&op_7B, &&op_7C, &&op_7D, &&op_7E, &&op_7F,
      &&op_80, &&op_81, &&op_82, &&op_83, &&op_84, &&op_85, &&op_86, &&op_87,
      &&op_88, &&op_89, &&op_8A, &&op_8B, &&op_8C, &&op_8D, &&op_8E, &&op_8F,
      &&op_90, &&op_91, &&op_92, &&op_93, &&op_94, &&op_95, &&op_96, &&op_97,
      &&op_98, &&op_99, &&op_9A, &&op_9B, &&op_9C, &&op_9D, &&op_9E, &&op_9F,
      &&op_A0, &&op_A1, &&op_A2, &&op_A3, &&op_A4, &&op_A5, &&op_A6, &&op_A7,
      &&op_A8, &&op_A9, &&op_AA, &&op_AB, &&op_AC, &&op_AD, &&op_AE, &&op_AF,
      &&op_B0, &&op_B1, &&op_B2, &&op_B3, &&op_B4, &&op_B5, &&op_B6, &&op_B7,
      &&op_B8, &&op_B9, &&op_BA, &&op_BB, &&op_BC, &&op_BD, &&op_BE, &&op_BF,
      &&op_C0, &&op_C1, &&op_C2, &&op_C3, &&op_C4, &&op_C5, &&op_C6, &&op_C7,
      &&op_C8, &&op_C9, &&op_CA, &&op_CB, &&op_CC, &&op_CD, &&op_CE, &&op_CF,
      &&op_D0, &&op_D1, &&op_D2, &&op_D3, &&op_D4, &&op_D5, &&op_D6, &&op_D7,
      &&op_D8, &&op_D9, &&op_DA, &&op_DB, &&op_DC, &&op_DD, &&op_DE, &&op_DF,
      &&op_E0, &&op_E1, &&op_E2, &&op_E3, &&op_E4, &&op_E5, &&op_E6, &&op_E7,
      &&op_E8, &&op_E9, &&op_EA, &&op_EB, &&op_EC, &&op_ED, &&op_EE, &&op_EF,
      &&op_F0, &&op_F1, &&op_F2, &&op_F3, &&op_F4, &&op_F5, &&op_F6, &&op_F7,
      &&op_F8, &&op_F9, &&op_FA, &&op_FB, &&op_FC, &&op_FD, &&op_FE, &&op_FF,
  };
  // The CB group: the second byte alone selects the operation; CB 30-37, the undocumented
  // shift, do nothing.
  static const void* const kCbHandlers[256] = {
      &&cb_00, &&cb_01, &&cb_02, &&cb_03, &&cb_04, &&cb_05, &&cb_06, &&cb_07,
      &&cb_08, &&cb_09, &&cb_0A, &&cb_0B, &&cb_0C, &&cb_0D, &&cb_0E, &&cb_0F,
      &&cb_10, &&cb_11, &&cb_12, &&cb_13, &&cb_14, &&cb_15, &&cb_16, &&cb_17,
      &&cb_18, &&cb_19, &&cb_1A, &&cb_1B, &&cb_1C, &&cb_1D, &&cb_1E, &&cb_1F,
      &&cb_20, &&cb_21, &&cb_22, &&cb_23, &&cb_24, &&cb_25, &&cb_26, &&cb_27,
      &&cb_28, &&cb_29, &&cb_2A, &&cb_2B, &&cb_2C, &&cb_2D, &&cb_2E, &&cb_2F,
      &&cb_nothing, &&cb_nothing, &&cb_nothing, &&cb_nothing,
      &&cb_nothing, &&cb_nothing, &&cb_nothing, &&cb_nothing,
      &&cb_38, &&cb_39, &&cb_3A, &&cb_3B, &&cb_3C, &&cb_3D, &&cb_3E, &&cb_3F,
      &&cb_40, &&cb_41, &&cb_42, &&cb_43, &&cb_44, &&cb_45, &&cb_46, &&cb_47,
      &&cb_48, &&cb_49, &&cb_4A, &&cb_4B, &&cb_4C, &&cb_4D, &&cb_4E, &&cb_4F,
      &&cb_50, &&cb_51, &&cb_52, &&cb_53, &&cb_54, &&cb_55, &&cb_56, &&cb_57,
      &&cb_58, &&cb_59, &&cb_5A, &&cb_5B, &&cb_5C, &&cb_5D, &&cb_5E, &&cb_5F,
      &&cb_60, &&cb_61, &&cb_62, &&cb_63, &&cb_64, &&cb_65, &&cb_66, &&cb_67,
      &&cb_68, &&cb_69, &&cb_6A, &&cb_6B, &&cb_6C, &&cb_6D, &&cb_6E, &&cb_6F,
      &&cb_70, &&cb_71, &&cb_72, &&cb_73, &&cb_74, &&cb_75, &&cb_76, &&cb_77,
      &&cb_78, &&cb_79, &&cb_7A, &&cb_7B, &&cb_7C, &&cb_7D, &&cb_7E, &&cb_7F,
      &&cb_80, &&cb_81, &&cb_82, &&cb_83, &&cb_84, &&cb_85, &&cb_86, &&cb_87,
      &&cb_88, &&cb_89, &&cb_8A, &&cb_8B, &&cb_8C, &&cb_8D, &&cb_8E, &&cb_8F,
      &&cb_90, &&cb_91, &&cb_92, &&cb_93, &&cb_94, &&cb_95, &&cb_96, &&cb_97,
      &&cb_98, &&cb_99, &&cb_9A, &&cb_9B, &&cb_9C, &&cb_9D, &&cb_9E, &&cb_9F,
      &&cb_A0, &&cb_A1, &&cb_A2, &&cb_A3, &&cb_A4, &&cb_A5, &&cb_A6, &&cb_A7,
      &&cb_A8, &&cb_A9, &&cb_AA, &&cb_AB, &&cb_AC, &&cb_AD, &&cb_AE, &&cb_AF,
      &&cb_B0, &&cb_B1, &&cb_B2, &&cb_B3, &&cb_B4, &&cb_B5, &&cb_B6, &&cb_B7,
      &&cb_B8, &&cb_B9, &&cb_BA, &&cb_BB, &&cb_BC, &&cb_BD, &&cb_BE, &&cb_BF,
      &&cb_C0, &&cb_C1, &&cb_C2, &&cb_C3, &&cb_C4, &&cb_C5, &&cb_C6, &&cb_C7,
      &&cb_C8, &&cb_C9, &&cb_CA, &&cb_CB, &&cb_CC, &&cb_CD, &&cb_CE, &&cb_CF,
      &&cb_D0, &&cb_D1, &&cb_D2, &&cb_D3, &&cb_D4, &&cb_D5, &&cb_D6, &&cb_D7,
      &&cb_D8, &&cb_D9, &&cb_DA, &&cb_DB, &&cb_DC, &&cb_DD, &&cb_DE, &&cb_DF,
      &&cb_E0, &&cb_E1, &&cb_E2, &&cb_E3, &&cb_E4, &&cb_E5, &&cb_E6, &&cb_E7,
      &&cb_E8, &&cb_E9, &&cb_EA, &&cb_EB, &&cb_EC, &&cb_ED, &&cb_EE, &&cb_EF,
      &&cb_F0, &&cb_F1, &&cb_F2, &&cb_F3, &&cb_F4, &&cb_F5, &&cb_F6, &&cb_F7,
      &&cb_F8, &&cb_F9, &&cb_FA, &&cb_FB, &&cb_FC, &&cb_FD, &&cb_FE, &&cb_FF,
  };
  // clang-format on

  CpuState s = Cpu;
  uint32_t left = steps;  // the steps that follow the current one
  if (left != 0 && IrqPending && s.iff1) AcceptInterrupt<Bus>(s);

// Ends a handler: begins the next step, or leaves when the batch is complete.
#define Z80_NEXT_STEP                          \
  do {                                         \
    if (left == 0) goto finished;              \
    --left;                                    \
    goto* kHandlers[Bus::FetchOpcode(s.pc++)]; \
  } while (false)

// Ends a conditional handler: `taken` and the next step when the condition holds, else
// `not_taken` and the next step. Each outcome has its own jump to the next handler, so that
// the host predicts the condition as a branch of its own rather than as a computed target.
#define Z80_BRANCH(condition, taken, not_taken) \
  do {                                          \
    if (condition) {                            \
      taken;                                    \
      Z80_NEXT_STEP;                            \
    }                                           \
    not_taken;                                  \
    Z80_NEXT_STEP;                              \
  } while (false)

  Z80_NEXT_STEP;
  // clang-format off
  {
    op_00: Z80_NEXT_STEP;                                                   // NOP
    op_01: s.SetBC(NextWord<Bus>(s)); Z80_NEXT_STEP;                        // LD BC,nn
    op_02: Bus::WriteMemory(s.BC(), s.a); Z80_NEXT_STEP;                    // LD (BC),A
    op_03: s.SetBC(static_cast<uint16_t>(s.BC() + 1)); Z80_NEXT_STEP;       // INC BC
    op_04: s.b = Inc8(s, s.b); Z80_NEXT_STEP;                               // INC B
    op_05: s.b = Dec8(s, s.b); Z80_NEXT_STEP;                               // DEC B
    op_06: s.b = NextByte<Bus>(s); Z80_NEXT_STEP;                           // LD B,n
    op_07: Rlca(s); Z80_NEXT_STEP;                                          // RLCA
    op_08: {                                                                // EX AF,AF'
      const uint16_t af = s.AF();
      s.SetAF(s.af_alt);
      s.af_alt = af;
      Z80_NEXT_STEP;
    }
    op_09: s.SetHL(Add16(s, s.HL(), s.BC())); Z80_NEXT_STEP;                // ADD HL,BC
    op_0A: s.a = Bus::ReadMemory(s.BC()); Z80_NEXT_STEP;                    // LD A,(BC)
    op_0B: s.SetBC(static_cast<uint16_t>(s.BC() - 1)); Z80_NEXT_STEP;       // DEC BC
    op_0C: s.c = Inc8(s, s.c); Z80_NEXT_STEP;                               // INC C
    op_0D: s.c = Dec8(s, s.c); Z80_NEXT_STEP;                               // DEC C
    op_0E: s.c = NextByte<Bus>(s); Z80_NEXT_STEP;                           // LD C,n
    op_0F: Rrca(s); Z80_NEXT_STEP;                                          // RRCA
    op_10: Z80_BRANCH(--s.b != 0, JumpRelative<Bus>(s), SkipOffset<Bus>(s)); // DJNZ d
    op_11: s.SetDE(NextWord<Bus>(s)); Z80_NEXT_STEP;                        // LD DE,nn
    op_12: Bus::WriteMemory(s.DE(), s.a); Z80_NEXT_STEP;                    // LD (DE),A
    op_13: s.SetDE(static_cast<uint16_t>(s.DE() + 1)); Z80_NEXT_STEP;       // INC DE
    op_14: s.d = Inc8(s, s.d); Z80_NEXT_STEP;                               // INC D
    op_15: s.d = Dec8(s, s.d); Z80_NEXT_STEP;                               // DEC D
    op_16: s.d = NextByte<Bus>(s); Z80_NEXT_STEP;                           // LD D,n
    op_17: Rla(s); Z80_NEXT_STEP;                                           // RLA
    op_18: JumpRelative<Bus>(s); Z80_NEXT_STEP;                             // JR d
    op_19: s.SetHL(Add16(s, s.HL(), s.DE())); Z80_NEXT_STEP;                // ADD HL,DE
    op_1A: s.a = Bus::ReadMemory(s.DE()); Z80_NEXT_STEP;                    // LD A,(DE)
    op_1B: s.SetDE(static_cast<uint16_t>(s.DE() - 1)); Z80_NEXT_STEP;       // DEC DE
    op_1C: s.e = Inc8(s, s.e); Z80_NEXT_STEP;                               // INC E
    op_1D: s.e = Dec8(s, s.e); Z80_NEXT_STEP;                               // DEC E
    op_1E: s.e = NextByte<Bus>(s); Z80_NEXT_STEP;                           // LD E,n
    op_1F: Rra(s); Z80_NEXT_STEP;                                           // RRA
    op_20: Z80_BRANCH(!FlagZ(s), JumpRelative<Bus>(s), SkipOffset<Bus>(s)); // JR NZ,d
    op_21: s.SetHL(NextWord<Bus>(s)); Z80_NEXT_STEP;                        // LD HL,nn
    op_22: WriteWord<Bus>(NextWord<Bus>(s), s.HL()); Z80_NEXT_STEP;         // LD (nn),HL
    op_23: s.SetHL(static_cast<uint16_t>(s.HL() + 1)); Z80_NEXT_STEP;       // INC HL
    op_24: s.h = Inc8(s, s.h); Z80_NEXT_STEP;                               // INC H
    op_25: s.h = Dec8(s, s.h); Z80_NEXT_STEP;                               // DEC H
    op_26: s.h = NextByte<Bus>(s); Z80_NEXT_STEP;                           // LD H,n
    op_27: Daa(s); Z80_NEXT_STEP;                                           // DAA
    op_28: Z80_BRANCH(FlagZ(s), JumpRelative<Bus>(s), SkipOffset<Bus>(s));  // JR Z,d
    op_29: s.SetHL(Add16(s, s.HL(), s.HL())); Z80_NEXT_STEP;                // ADD HL,HL
    op_2A: s.SetHL(ReadWord<Bus>(NextWord<Bus>(s))); Z80_NEXT_STEP;         // LD HL,(nn)
    op_2B: s.SetHL(static_cast<uint16_t>(s.HL() - 1)); Z80_NEXT_STEP;       // DEC HL
    op_2C: s.l = Inc8(s, s.l); Z80_NEXT_STEP;                               // INC L
    op_2D: s.l = Dec8(s, s.l); Z80_NEXT_STEP;                               // DEC L
    op_2E: s.l = NextByte<Bus>(s); Z80_NEXT_STEP;                           // LD L,n
    op_2F: Cpl(s); Z80_NEXT_STEP;                                           // CPL
    op_30: Z80_BRANCH(!FlagC(s), JumpRelative<Bus>(s), SkipOffset<Bus>(s)); // JR NC,d
    op_31: s.sp = NextWord<Bus>(s); Z80_NEXT_STEP;                          // LD SP,nn
    op_32: Bus::WriteMemory(NextWord<Bus>(s), s.a); Z80_NEXT_STEP;          // LD (nn),A
    op_33: ++s.sp; Z80_NEXT_STEP;                                           // INC SP
    op_34: {                                                                // INC (HL)
      const uint16_t address = s.HL();
      Bus::WriteMemory(address, Inc8(s, Bus::ReadMemory(address)));
      Z80_NEXT_STEP;
    }
    op_35: {                                                                // DEC (HL)
      const uint16_t address = s.HL();
      Bus::WriteMemory(address, Dec8(s, Bus::ReadMemory(address)));
      Z80_NEXT_STEP;
    }
    op_36: {                                                                // LD (HL),n
      const uint8_t value = NextByte<Bus>(s);
      Bus::WriteMemory(s.HL(), value);
      Z80_NEXT_STEP;
    }
    op_37: Scf(s); Z80_NEXT_STEP;                                           // SCF
    op_38: Z80_BRANCH(FlagC(s), JumpRelative<Bus>(s), SkipOffset<Bus>(s));  // JR C,d
    op_39: s.SetHL(Add16(s, s.HL(), s.sp)); Z80_NEXT_STEP;                  // ADD HL,SP
    op_3A: s.a = Bus::ReadMemory(NextWord<Bus>(s)); Z80_NEXT_STEP;          // LD A,(nn)
    op_3B: --s.sp; Z80_NEXT_STEP;                                           // DEC SP
    op_3C: s.a = Inc8(s, s.a); Z80_NEXT_STEP;                               // INC A
    op_3D: s.a = Dec8(s, s.a); Z80_NEXT_STEP;                               // DEC A
    op_3E: s.a = NextByte<Bus>(s); Z80_NEXT_STEP;                           // LD A,n
    op_3F: Ccf(s); Z80_NEXT_STEP;                                           // CCF
    op_40: Z80_NEXT_STEP;                                                   // LD B,B (no-operation)
    op_41: s.b = s.c; Z80_NEXT_STEP;                                        // LD B,C
    op_42: s.b = s.d; Z80_NEXT_STEP;                                        // LD B,D
    op_43: s.b = s.e; Z80_NEXT_STEP;                                        // LD B,E
    op_44: s.b = s.h; Z80_NEXT_STEP;                                        // LD B,H
    op_45: s.b = s.l; Z80_NEXT_STEP;                                        // LD B,L
    op_46: s.b = Bus::ReadMemory(s.HL()); Z80_NEXT_STEP;                    // LD B,(HL)
    op_47: s.b = s.a; Z80_NEXT_STEP;                                        // LD B,A
    op_48: s.c = s.b; Z80_NEXT_STEP;                                        // LD C,B
    op_49: Z80_NEXT_STEP;                                                   // LD C,C (no-operation)
    op_4A: s.c = s.d; Z80_NEXT_STEP;                                        // LD C,D
    op_4B: s.c = s.e; Z80_NEXT_STEP;                                        // LD C,E
    op_4C: s.c = s.h; Z80_NEXT_STEP;                                        // LD C,H
    op_4D: s.c = s.l; Z80_NEXT_STEP;                                        // LD C,L
    op_4E: s.c = Bus::ReadMemory(s.HL()); Z80_NEXT_STEP;                    // LD C,(HL)
    op_4F: s.c = s.a; Z80_NEXT_STEP;                                        // LD C,A
    op_50: s.d = s.b; Z80_NEXT_STEP;                                        // LD D,B
    op_51: s.d = s.c; Z80_NEXT_STEP;                                        // LD D,C
    op_52: Z80_NEXT_STEP;                                                   // LD D,D (no-operation)
    op_53: s.d = s.e; Z80_NEXT_STEP;                                        // LD D,E
    op_54: s.d = s.h; Z80_NEXT_STEP;                                        // LD D,H
    op_55: s.d = s.l; Z80_NEXT_STEP;                                        // LD D,L
    op_56: s.d = Bus::ReadMemory(s.HL()); Z80_NEXT_STEP;                    // LD D,(HL)
    op_57: s.d = s.a; Z80_NEXT_STEP;                                        // LD D,A
    op_58: s.e = s.b; Z80_NEXT_STEP;                                        // LD E,B
    op_59: s.e = s.c; Z80_NEXT_STEP;                                        // LD E,C
    op_5A: s.e = s.d; Z80_NEXT_STEP;                                        // LD E,D
    op_5B: Z80_NEXT_STEP;                                                   // LD E,E (no-operation)
    op_5C: s.e = s.h; Z80_NEXT_STEP;                                        // LD E,H
    op_5D: s.e = s.l; Z80_NEXT_STEP;                                        // LD E,L
    op_5E: s.e = Bus::ReadMemory(s.HL()); Z80_NEXT_STEP;                    // LD E,(HL)
    op_5F: s.e = s.a; Z80_NEXT_STEP;                                        // LD E,A
    op_60: s.h = s.b; Z80_NEXT_STEP;                                        // LD H,B
    op_61: s.h = s.c; Z80_NEXT_STEP;                                        // LD H,C
    op_62: s.h = s.d; Z80_NEXT_STEP;                                        // LD H,D
    op_63: s.h = s.e; Z80_NEXT_STEP;                                        // LD H,E
    op_64: Z80_NEXT_STEP;                                                   // LD H,H (no-operation)
    op_65: s.h = s.l; Z80_NEXT_STEP;                                        // LD H,L
    op_66: s.h = Bus::ReadMemory(s.HL()); Z80_NEXT_STEP;                    // LD H,(HL)
    op_67: s.h = s.a; Z80_NEXT_STEP;                                        // LD H,A
    op_68: s.l = s.b; Z80_NEXT_STEP;                                        // LD L,B
    op_69: s.l = s.c; Z80_NEXT_STEP;                                        // LD L,C
    op_6A: s.l = s.d; Z80_NEXT_STEP;                                        // LD L,D
    op_6B: s.l = s.e; Z80_NEXT_STEP;                                        // LD L,E
    op_6C: s.l = s.h; Z80_NEXT_STEP;                                        // LD L,H
    op_6D: Z80_NEXT_STEP;                                                   // LD L,L (no-operation)
    op_6E: s.l = Bus::ReadMemory(s.HL()); Z80_NEXT_STEP;                    // LD L,(HL)
    op_6F: s.l = s.a; Z80_NEXT_STEP;                                        // LD L,A
    op_70: Bus::WriteMemory(s.HL(), s.b); Z80_NEXT_STEP;                    // LD (HL),B
    op_71: Bus::WriteMemory(s.HL(), s.c); Z80_NEXT_STEP;                    // LD (HL),C
    op_72: Bus::WriteMemory(s.HL(), s.d); Z80_NEXT_STEP;                    // LD (HL),D
    op_73: Bus::WriteMemory(s.HL(), s.e); Z80_NEXT_STEP;                    // LD (HL),E
    op_74: Bus::WriteMemory(s.HL(), s.h); Z80_NEXT_STEP;                    // LD (HL),H
    op_75: Bus::WriteMemory(s.HL(), s.l); Z80_NEXT_STEP;                    // LD (HL),L
    op_76: Z80_NEXT_STEP;                                                   // HALT (no-operation)
    op_77: Bus::WriteMemory(s.HL(), s.a); Z80_NEXT_STEP;                    // LD (HL),A
    op_78: s.a = s.b; Z80_NEXT_STEP;                                        // LD A,B
    op_79: s.a = s.c; Z80_NEXT_STEP;                                        // LD A,C
    op_7A: s.a = s.d; Z80_NEXT_STEP;                                        // LD A,D
    op_7B: s.a = s.e; Z80_NEXT_STEP;                                        // LD A,E
    op_7C: s.a = s.h; Z80_NEXT_STEP;                                        // LD A,H
    op_7D: s.a = s.l; Z80_NEXT_STEP;                                        // LD A,L
    op_7E: s.a = Bus::ReadMemory(s.HL()); Z80_NEXT_STEP;                    // LD A,(HL)
    op_7F: Z80_NEXT_STEP;                                                   // LD A,A (no-operation)
    op_80: Add8(s, s.b, 0); Z80_NEXT_STEP;                                  // ADD A,B
    op_81: Add8(s, s.c, 0); Z80_NEXT_STEP;                                  // ADD A,C
    op_82: Add8(s, s.d, 0); Z80_NEXT_STEP;                                  // ADD A,D
    op_83: Add8(s, s.e, 0); Z80_NEXT_STEP;                                  // ADD A,E
    op_84: Add8(s, s.h, 0); Z80_NEXT_STEP;                                  // ADD A,H
    op_85: Add8(s, s.l, 0); Z80_NEXT_STEP;                                  // ADD A,L
    op_86: Add8(s, Bus::ReadMemory(s.HL()), 0); Z80_NEXT_STEP;              // ADD A,(HL)
    op_87: Add8(s, s.a, 0); Z80_NEXT_STEP;                                  // ADD A,A
    op_88: Add8(s, s.b, s.f & kFlagC); Z80_NEXT_STEP;                       // ADC A,B
    op_89: Add8(s, s.c, s.f & kFlagC); Z80_NEXT_STEP;                       // ADC A,C
    op_8A: Add8(s, s.d, s.f & kFlagC); Z80_NEXT_STEP;                       // ADC A,D
    op_8B: Add8(s, s.e, s.f & kFlagC); Z80_NEXT_STEP;                       // ADC A,E
    op_8C: Add8(s, s.h, s.f & kFlagC); Z80_NEXT_STEP;                       // ADC A,H
    op_8D: Add8(s, s.l, s.f & kFlagC); Z80_NEXT_STEP;                       // ADC A,L
    op_8E: Add8(s, Bus::ReadMemory(s.HL()), s.f & kFlagC); Z80_NEXT_STEP;   // ADC A,(HL)
    op_8F: Add8(s, s.a, s.f & kFlagC); Z80_NEXT_STEP;                       // ADC A,A
    op_90: Sub8(s, s.b, 0); Z80_NEXT_STEP;                                  // SUB B
    op_91: Sub8(s, s.c, 0); Z80_NEXT_STEP;                                  // SUB C
    op_92: Sub8(s, s.d, 0); Z80_NEXT_STEP;                                  // SUB D
    op_93: Sub8(s, s.e, 0); Z80_NEXT_STEP;                                  // SUB E
    op_94: Sub8(s, s.h, 0); Z80_NEXT_STEP;                                  // SUB H
    op_95: Sub8(s, s.l, 0); Z80_NEXT_STEP;                                  // SUB L
    op_96: Sub8(s, Bus::ReadMemory(s.HL()), 0); Z80_NEXT_STEP;              // SUB (HL)
    op_97: Sub8(s, s.a, 0); Z80_NEXT_STEP;                                  // SUB A
    op_98: Sub8(s, s.b, s.f & kFlagC); Z80_NEXT_STEP;                       // SBC A,B
    op_99: Sub8(s, s.c, s.f & kFlagC); Z80_NEXT_STEP;                       // SBC A,C
    op_9A: Sub8(s, s.d, s.f & kFlagC); Z80_NEXT_STEP;                       // SBC A,D
    op_9B: Sub8(s, s.e, s.f & kFlagC); Z80_NEXT_STEP;                       // SBC A,E
    op_9C: Sub8(s, s.h, s.f & kFlagC); Z80_NEXT_STEP;                       // SBC A,H
    op_9D: Sub8(s, s.l, s.f & kFlagC); Z80_NEXT_STEP;                       // SBC A,L
    op_9E: Sub8(s, Bus::ReadMemory(s.HL()), s.f & kFlagC); Z80_NEXT_STEP;   // SBC A,(HL)
    op_9F: Sub8(s, s.a, s.f & kFlagC); Z80_NEXT_STEP;                       // SBC A,A
    op_A0: And8(s, s.b); Z80_NEXT_STEP;                                     // AND B
    op_A1: And8(s, s.c); Z80_NEXT_STEP;                                     // AND C
    op_A2: And8(s, s.d); Z80_NEXT_STEP;                                     // AND D
    op_A3: And8(s, s.e); Z80_NEXT_STEP;                                     // AND E
    op_A4: And8(s, s.h); Z80_NEXT_STEP;                                     // AND H
    op_A5: And8(s, s.l); Z80_NEXT_STEP;                                     // AND L
    op_A6: And8(s, Bus::ReadMemory(s.HL())); Z80_NEXT_STEP;                 // AND (HL)
    op_A7: And8(s, s.a); Z80_NEXT_STEP;                                     // AND A
    op_A8: Xor8(s, s.b); Z80_NEXT_STEP;                                     // XOR B
    op_A9: Xor8(s, s.c); Z80_NEXT_STEP;                                     // XOR C
    op_AA: Xor8(s, s.d); Z80_NEXT_STEP;                                     // XOR D
    op_AB: Xor8(s, s.e); Z80_NEXT_STEP;                                     // XOR E
    op_AC: Xor8(s, s.h); Z80_NEXT_STEP;                                     // XOR H
    op_AD: Xor8(s, s.l); Z80_NEXT_STEP;                                     // XOR L
    op_AE: Xor8(s, Bus::ReadMemory(s.HL())); Z80_NEXT_STEP;                 // XOR (HL)
    op_AF: Xor8(s, s.a); Z80_NEXT_STEP;                                     // XOR A
    op_B0: Or8(s, s.b); Z80_NEXT_STEP;                                      // OR B
    op_B1: Or8(s, s.c); Z80_NEXT_STEP;                                      // OR C
    op_B2: Or8(s, s.d); Z80_NEXT_STEP;                                      // OR D
    op_B3: Or8(s, s.e); Z80_NEXT_STEP;                                      // OR E
    op_B4: Or8(s, s.h); Z80_NEXT_STEP;                                      // OR H
    op_B5: Or8(s, s.l); Z80_NEXT_STEP;                                      // OR L
    op_B6: Or8(s, Bus::ReadMemory(s.HL())); Z80_NEXT_STEP;                  // OR (HL)
    op_B7: Or8(s, s.a); Z80_NEXT_STEP;                                      // OR A
    op_B8: Cp8(s, s.b); Z80_NEXT_STEP;                                      // CP B
    op_B9: Cp8(s, s.c); Z80_NEXT_STEP;                                      // CP C
    op_BA: Cp8(s, s.d); Z80_NEXT_STEP;                                      // CP D
    op_BB: Cp8(s, s.e); Z80_NEXT_STEP;                                      // CP E
    op_BC: Cp8(s, s.h); Z80_NEXT_STEP;                                      // CP H
    op_BD: Cp8(s, s.l); Z80_NEXT_STEP;                                      // CP L
    op_BE: Cp8(s, Bus::ReadMemory(s.HL())); Z80_NEXT_STEP;                  // CP (HL)
    op_BF: Cp8(s, s.a); Z80_NEXT_STEP;                                      // CP A
    op_C0: Z80_BRANCH(!FlagZ(s), Return<Bus>(s), );                         // RET NZ
    op_C1: s.SetBC(Pop<Bus>(s)); Z80_NEXT_STEP;                             // POP BC
    op_C2: Z80_BRANCH(!FlagZ(s), Jump<Bus>(s), s.pc += 2);                  // JP NZ,nn
    op_C3: Jump<Bus>(s); Z80_NEXT_STEP;                                     // JP nn
    op_C4: Z80_BRANCH(!FlagZ(s), Call<Bus>(s), s.pc += 2);                  // CALL NZ,nn
    op_C5: Push<Bus>(s, s.BC()); Z80_NEXT_STEP;                             // PUSH BC
    op_C6: Add8(s, NextByte<Bus>(s), 0); Z80_NEXT_STEP;                     // ADD A,n
    op_C7: Restart<Bus>(s, 0x00); Z80_NEXT_STEP;                            // RST 00
    op_C8: Z80_BRANCH(FlagZ(s), Return<Bus>(s), );                          // RET Z
    op_C9: Return<Bus>(s); Z80_NEXT_STEP;                                   // RET
    op_CA: Z80_BRANCH(FlagZ(s), Jump<Bus>(s), s.pc += 2);                   // JP Z,nn
    op_CB: goto* kCbHandlers[Bus::FetchOpcode(s.pc++)];                     // CB prefix
    op_CC: Z80_BRANCH(FlagZ(s), Call<Bus>(s), s.pc += 2);                   // CALL Z,nn
    op_CD: Call<Bus>(s); Z80_NEXT_STEP;                                     // CALL nn
    op_CE: Add8(s, NextByte<Bus>(s), s.f & kFlagC); Z80_NEXT_STEP;          // ADC A,n
    op_CF: Restart<Bus>(s, 0x08); Z80_NEXT_STEP;                            // RST 08
    op_D0: Z80_BRANCH(!FlagC(s), Return<Bus>(s), );                         // RET NC
    op_D1: s.SetDE(Pop<Bus>(s)); Z80_NEXT_STEP;                             // POP DE
    op_D2: Z80_BRANCH(!FlagC(s), Jump<Bus>(s), s.pc += 2);                  // JP NC,nn
    op_D3:                                                                  // OUT (n),A
      Bus::PortOut(NextByte<Bus>(s), s.a);  // the port number is n alone
      if constexpr (requires { Bus::BatchEnded(); }) {
        if (Bus::BatchEnded()) {  // the steps not begun are not counted
          steps -= left;
          left = 0;
        }
      }
      Z80_NEXT_STEP;
    op_D4: Z80_BRANCH(!FlagC(s), Call<Bus>(s), s.pc += 2);                  // CALL NC,nn
    op_D5: Push<Bus>(s, s.DE()); Z80_NEXT_STEP;                             // PUSH DE
    op_D6: Sub8(s, NextByte<Bus>(s), 0); Z80_NEXT_STEP;                     // SUB n
    op_D7: Restart<Bus>(s, 0x10); Z80_NEXT_STEP;                            // RST 10
    op_D8: Z80_BRANCH(FlagC(s), Return<Bus>(s), );                          // RET C
    op_D9: {                                                                // EXX
      const uint16_t bc = s.BC(), de = s.DE(), hl = s.HL();
      s.SetBC(s.bc_alt);
      s.SetDE(s.de_alt);
      s.SetHL(s.hl_alt);
      s.bc_alt = bc;
      s.de_alt = de;
      s.hl_alt = hl;
      Z80_NEXT_STEP;
    }
    op_DA: Z80_BRANCH(FlagC(s), Jump<Bus>(s), s.pc += 2);                   // JP C,nn
    op_DB: s.a = Bus::PortIn(NextByte<Bus>(s)); Z80_NEXT_STEP;              // IN A,(n)
    op_DC: Z80_BRANCH(FlagC(s), Call<Bus>(s), s.pc += 2);                   // CALL C,nn
    op_DD: ExecuteIndexed<Bus>(s, s.ix); Z80_NEXT_STEP;                     // DD prefix
    op_DE: Sub8(s, NextByte<Bus>(s), s.f & kFlagC); Z80_NEXT_STEP;          // SBC A,n
    op_DF: Restart<Bus>(s, 0x18); Z80_NEXT_STEP;                            // RST 18
    op_E0: Z80_BRANCH(!FlagPV(s), Return<Bus>(s), );                        // RET PO
    op_E1: s.SetHL(Pop<Bus>(s)); Z80_NEXT_STEP;                             // POP HL
    op_E2: Z80_BRANCH(!FlagPV(s), Jump<Bus>(s), s.pc += 2);                 // JP PO,nn
    op_E3: {                                                                // EX (SP),HL
      const uint16_t value = ReadWord<Bus>(s.sp);
      WriteWord<Bus>(s.sp, s.HL());
      s.SetHL(value);
      Z80_NEXT_STEP;
    }
    op_E4: Z80_BRANCH(!FlagPV(s), Call<Bus>(s), s.pc += 2);                 // CALL PO,nn
    op_E5: Push<Bus>(s, s.HL()); Z80_NEXT_STEP;                             // PUSH HL
    op_E6: And8(s, NextByte<Bus>(s)); Z80_NEXT_STEP;                        // AND n
    op_E7: Restart<Bus>(s, 0x20); Z80_NEXT_STEP;                            // RST 20
    op_E8: Z80_BRANCH(FlagPV(s), Return<Bus>(s), );                         // RET PE
    op_E9: s.pc = s.HL(); Z80_NEXT_STEP;                                    // JP (HL)
    op_EA: Z80_BRANCH(FlagPV(s), Jump<Bus>(s), s.pc += 2);                  // JP PE,nn
    op_EB: {                                                                // EX DE,HL
      const uint16_t de = s.DE();
      s.SetDE(s.HL());
      s.SetHL(de);
      Z80_NEXT_STEP;
    }
    op_EC: Z80_BRANCH(FlagPV(s), Call<Bus>(s), s.pc += 2);                  // CALL PE,nn
    op_ED: {                                                                // ED prefix
      const uint8_t op = Bus::FetchOpcode(s.pc++);
      const bool iff1_may_have_risen = op >= 0x40 && op <= 0xBB && ExecuteEd<Bus>(s, op);
      if (iff1_may_have_risen && left != 0 && IrqPending && s.iff1) AcceptInterrupt<Bus>(s);
      Z80_NEXT_STEP;
    }
    op_EE: Xor8(s, NextByte<Bus>(s)); Z80_NEXT_STEP;                        // XOR n
    op_EF: Restart<Bus>(s, 0x28); Z80_NEXT_STEP;                            // RST 28
    op_F0: Z80_BRANCH(!FlagS(s), Return<Bus>(s), );                         // RET P
    op_F1: s.SetAF(Pop<Bus>(s)); Z80_NEXT_STEP;                             // POP AF
    op_F2: Z80_BRANCH(!FlagS(s), Jump<Bus>(s), s.pc += 2);                  // JP P,nn
    op_F3: s.iff1 = s.iff2 = false; Z80_NEXT_STEP;                          // DI
    op_F4: Z80_BRANCH(!FlagS(s), Call<Bus>(s), s.pc += 2);                  // CALL P,nn
    op_F5: Push<Bus>(s, s.AF()); Z80_NEXT_STEP;                             // PUSH AF
    op_F6: Or8(s, NextByte<Bus>(s)); Z80_NEXT_STEP;                         // OR n
    op_F7: Restart<Bus>(s, 0x30); Z80_NEXT_STEP;                            // RST 30
    op_F8: Z80_BRANCH(FlagS(s), Return<Bus>(s), );                          // RET M
    op_F9: s.sp = s.HL(); Z80_NEXT_STEP;                                    // LD SP,HL
    op_FA: Z80_BRANCH(FlagS(s), Jump<Bus>(s), s.pc += 2);                   // JP M,nn
    op_FB:                                                                  // EI, at once
      s.iff1 = s.iff2 = true;
      if (left != 0 && IrqPending) AcceptInterrupt<Bus>(s);  // the next step's start
      Z80_NEXT_STEP;
    op_FC: Z80_BRANCH(FlagS(s), Call<Bus>(s), s.pc += 2);                   // CALL M,nn
    op_FD: ExecuteIndexed<Bus>(s, s.iy); Z80_NEXT_STEP;                     // FD prefix
    op_FE: Cp8(s, NextByte<Bus>(s)); Z80_NEXT_STEP;                         // CP n
    op_FF: Restart<Bus>(s, 0x38); Z80_NEXT_STEP;                            // RST 38

    // CB group.
    cb_00: s.b = Rlc(s, s.b); Z80_NEXT_STEP;                                        // RLC B
    cb_01: s.c = Rlc(s, s.c); Z80_NEXT_STEP;                                        // RLC C
    cb_02: s.d = Rlc(s, s.d); Z80_NEXT_STEP;                                        // RLC D
    cb_03: s.e = Rlc(s, s.e); Z80_NEXT_STEP;                                        // RLC E
    cb_04: s.h = Rlc(s, s.h); Z80_NEXT_STEP;                                        // RLC H
    cb_05: s.l = Rlc(s, s.l); Z80_NEXT_STEP;                                        // RLC L
    cb_06: Bus::WriteMemory(s.HL(), Rlc(s, Bus::ReadMemory(s.HL()))); Z80_NEXT_STEP; // RLC (HL)
    cb_07: s.a = Rlc(s, s.a); Z80_NEXT_STEP;                                        // RLC A
    cb_08: s.b = Rrc(s, s.b); Z80_NEXT_STEP;                                        // RRC B
    cb_09: s.c = Rrc(s, s.c); Z80_NEXT_STEP;                                        // RRC C
    cb_0A: s.d = Rrc(s, s.d); Z80_NEXT_STEP;                                        // RRC D
    cb_0B: s.e = Rrc(s, s.e); Z80_NEXT_STEP;                                        // RRC E
    cb_0C: s.h = Rrc(s, s.h); Z80_NEXT_STEP;                                        // RRC H
    cb_0D: s.l = Rrc(s, s.l); Z80_NEXT_STEP;                                        // RRC L
    cb_0E: Bus::WriteMemory(s.HL(), Rrc(s, Bus::ReadMemory(s.HL()))); Z80_NEXT_STEP; // RRC (HL)
    cb_0F: s.a = Rrc(s, s.a); Z80_NEXT_STEP;                                        // RRC A
    cb_10: s.b = Rl(s, s.b); Z80_NEXT_STEP;                                         // RL B
    cb_11: s.c = Rl(s, s.c); Z80_NEXT_STEP;                                         // RL C
    cb_12: s.d = Rl(s, s.d); Z80_NEXT_STEP;                                         // RL D
    cb_13: s.e = Rl(s, s.e); Z80_NEXT_STEP;                                         // RL E
    cb_14: s.h = Rl(s, s.h); Z80_NEXT_STEP;                                         // RL H
    cb_15: s.l = Rl(s, s.l); Z80_NEXT_STEP;                                         // RL L
    cb_16: Bus::WriteMemory(s.HL(), Rl(s, Bus::ReadMemory(s.HL()))); Z80_NEXT_STEP; // RL (HL)
    cb_17: s.a = Rl(s, s.a); Z80_NEXT_STEP;                                         // RL A
    cb_18: s.b = Rr(s, s.b); Z80_NEXT_STEP;                                         // RR B
    cb_19: s.c = Rr(s, s.c); Z80_NEXT_STEP;                                         // RR C
    cb_1A: s.d = Rr(s, s.d); Z80_NEXT_STEP;                                         // RR D
    cb_1B: s.e = Rr(s, s.e); Z80_NEXT_STEP;                                         // RR E
    cb_1C: s.h = Rr(s, s.h); Z80_NEXT_STEP;                                         // RR H
    cb_1D: s.l = Rr(s, s.l); Z80_NEXT_STEP;                                         // RR L
    cb_1E: Bus::WriteMemory(s.HL(), Rr(s, Bus::ReadMemory(s.HL()))); Z80_NEXT_STEP; // RR (HL)
    cb_1F: s.a = Rr(s, s.a); Z80_NEXT_STEP;                                         // RR A
    cb_20: s.b = Sla(s, s.b); Z80_NEXT_STEP;                                        // SLA B
    cb_21: s.c = Sla(s, s.c); Z80_NEXT_STEP;                                        // SLA C
    cb_22: s.d = Sla(s, s.d); Z80_NEXT_STEP;                                        // SLA D
    cb_23: s.e = Sla(s, s.e); Z80_NEXT_STEP;                                        // SLA E
    cb_24: s.h = Sla(s, s.h); Z80_NEXT_STEP;                                        // SLA H
    cb_25: s.l = Sla(s, s.l); Z80_NEXT_STEP;                                        // SLA L
    cb_26: Bus::WriteMemory(s.HL(), Sla(s, Bus::ReadMemory(s.HL()))); Z80_NEXT_STEP; // SLA (HL)
    cb_27: s.a = Sla(s, s.a); Z80_NEXT_STEP;                                        // SLA A
    cb_28: s.b = Sra(s, s.b); Z80_NEXT_STEP;                                        // SRA B
    cb_29: s.c = Sra(s, s.c); Z80_NEXT_STEP;                                        // SRA C
    cb_2A: s.d = Sra(s, s.d); Z80_NEXT_STEP;                                        // SRA D
    cb_2B: s.e = Sra(s, s.e); Z80_NEXT_STEP;                                        // SRA E
    cb_2C: s.h = Sra(s, s.h); Z80_NEXT_STEP;                                        // SRA H
    cb_2D: s.l = Sra(s, s.l); Z80_NEXT_STEP;                                        // SRA L
    cb_2E: Bus::WriteMemory(s.HL(), Sra(s, Bus::ReadMemory(s.HL()))); Z80_NEXT_STEP; // SRA (HL)
    cb_2F: s.a = Sra(s, s.a); Z80_NEXT_STEP;                                        // SRA A
    cb_38: s.b = Srl(s, s.b); Z80_NEXT_STEP;                                        // SRL B
    cb_39: s.c = Srl(s, s.c); Z80_NEXT_STEP;                                        // SRL C
    cb_3A: s.d = Srl(s, s.d); Z80_NEXT_STEP;                                        // SRL D
    cb_3B: s.e = Srl(s, s.e); Z80_NEXT_STEP;                                        // SRL E
    cb_3C: s.h = Srl(s, s.h); Z80_NEXT_STEP;                                        // SRL H
    cb_3D: s.l = Srl(s, s.l); Z80_NEXT_STEP;                                        // SRL L
    cb_3E: Bus::WriteMemory(s.HL(), Srl(s, Bus::ReadMemory(s.HL()))); Z80_NEXT_STEP; // SRL (HL)
    cb_3F: s.a = Srl(s, s.a); Z80_NEXT_STEP;                                        // SRL A
    cb_40: Bit(s, s.b, 0x01); Z80_NEXT_STEP;                                        // BIT 0,B
    cb_41: Bit(s, s.c, 0x01); Z80_NEXT_STEP;                                        // BIT 0,C
    cb_42: Bit(s, s.d, 0x01); Z80_NEXT_STEP;                                        // BIT 0,D
    cb_43: Bit(s, s.e, 0x01); Z80_NEXT_STEP;                                        // BIT 0,E
    cb_44: Bit(s, s.h, 0x01); Z80_NEXT_STEP;                                        // BIT 0,H
    cb_45: Bit(s, s.l, 0x01); Z80_NEXT_STEP;                                        // BIT 0,L
    cb_46: Bit(s, Bus::ReadMemory(s.HL()), 0x01); Z80_NEXT_STEP;                    // BIT 0,(HL)
    cb_47: Bit(s, s.a, 0x01); Z80_NEXT_STEP;                                        // BIT 0,A
    cb_48: Bit(s, s.b, 0x02); Z80_NEXT_STEP;                                        // BIT 1,B
    cb_49: Bit(s, s.c, 0x02); Z80_NEXT_STEP;                                        // BIT 1,C
    cb_4A: Bit(s, s.d, 0x02); Z80_NEXT_STEP;                                        // BIT 1,D
    cb_4B: Bit(s, s.e, 0x02); Z80_NEXT_STEP;                                        // BIT 1,E
    cb_4C: Bit(s, s.h, 0x02); Z80_NEXT_STEP;                                        // BIT 1,H
    cb_4D: Bit(s, s.l, 0x02); Z80_NEXT_STEP;                                        // BIT 1,L
    cb_4E: Bit(s, Bus::ReadMemory(s.HL()), 0x02); Z80_NEXT_STEP;                    // BIT 1,(HL)
    cb_4F: Bit(s, s.a, 0x02); Z80_NEXT_STEP;                                        // BIT 1,A
    cb_50: Bit(s, s.b, 0x04); Z80_NEXT_STEP;                                        // BIT 2,B
    cb_51: Bit(s, s.c, 0x04); Z80_NEXT_STEP;                                        // BIT 2,C
    cb_52: Bit(s, s.d, 0x04); Z80_NEXT_STEP;                                        // BIT 2,D
    cb_53: Bit(s, s.e, 0x04); Z80_NEXT_STEP;                                        // BIT 2,E
    cb_54: Bit(s, s.h, 0x04); Z80_NEXT_STEP;                                        // BIT 2,H
    cb_55: Bit(s, s.l, 0x04); Z80_NEXT_STEP;                                        // BIT 2,L
    cb_56: Bit(s, Bus::ReadMemory(s.HL()), 0x04); Z80_NEXT_STEP;                    // BIT 2,(HL)
    cb_57: Bit(s, s.a, 0x04); Z80_NEXT_STEP;                                        // BIT 2,A
    cb_58: Bit(s, s.b, 0x08); Z80_NEXT_STEP;                                        // BIT 3,B
    cb_59: Bit(s, s.c, 0x08); Z80_NEXT_STEP;                                        // BIT 3,C
    cb_5A: Bit(s, s.d, 0x08); Z80_NEXT_STEP;                                        // BIT 3,D
    cb_5B: Bit(s, s.e, 0x08); Z80_NEXT_STEP;                                        // BIT 3,E
    cb_5C: Bit(s, s.h, 0x08); Z80_NEXT_STEP;                                        // BIT 3,H
    cb_5D: Bit(s, s.l, 0x08); Z80_NEXT_STEP;                                        // BIT 3,L
    cb_5E: Bit(s, Bus::ReadMemory(s.HL()), 0x08); Z80_NEXT_STEP;                    // BIT 3,(HL)
    cb_5F: Bit(s, s.a, 0x08); Z80_NEXT_STEP;                                        // BIT 3,A
    cb_60: Bit(s, s.b, 0x10); Z80_NEXT_STEP;                                        // BIT 4,B
    cb_61: Bit(s, s.c, 0x10); Z80_NEXT_STEP;                                        // BIT 4,C
    cb_62: Bit(s, s.d, 0x10); Z80_NEXT_STEP;                                        // BIT 4,D
    cb_63: Bit(s, s.e, 0x10); Z80_NEXT_STEP;                                        // BIT 4,E
    cb_64: Bit(s, s.h, 0x10); Z80_NEXT_STEP;                                        // BIT 4,H
    cb_65: Bit(s, s.l, 0x10); Z80_NEXT_STEP;                                        // BIT 4,L
    cb_66: Bit(s, Bus::ReadMemory(s.HL()), 0x10); Z80_NEXT_STEP;                    // BIT 4,(HL)
    cb_67: Bit(s, s.a, 0x10); Z80_NEXT_STEP;                                        // BIT 4,A
    cb_68: Bit(s, s.b, 0x20); Z80_NEXT_STEP;                                        // BIT 5,B
    cb_69: Bit(s, s.c, 0x20); Z80_NEXT_STEP;                                        // BIT 5,C
    cb_6A: Bit(s, s.d, 0x20); Z80_NEXT_STEP;                                        // BIT 5,D
    cb_6B: Bit(s, s.e, 0x20); Z80_NEXT_STEP;                                        // BIT 5,E
    cb_6C: Bit(s, s.h, 0x20); Z80_NEXT_STEP;                                        // BIT 5,H
    cb_6D: Bit(s, s.l, 0x20); Z80_NEXT_STEP;                                        // BIT 5,L
    cb_6E: Bit(s, Bus::ReadMemory(s.HL()), 0x20); Z80_NEXT_STEP;                    // BIT 5,(HL)
    cb_6F: Bit(s, s.a, 0x20); Z80_NEXT_STEP;                                        // BIT 5,A
    cb_70: Bit(s, s.b, 0x40); Z80_NEXT_STEP;                                        // BIT 6,B
    cb_71: Bit(s, s.c, 0x40); Z80_NEXT_STEP;                                        // BIT 6,C
    cb_72: Bit(s, s.d, 0x40); Z80_NEXT_STEP;                                        // BIT 6,D
    cb_73: Bit(s, s.e, 0x40); Z80_NEXT_STEP;                                        // BIT 6,E
    cb_74: Bit(s, s.h, 0x40); Z80_NEXT_STEP;                                        // BIT 6,H
    cb_75: Bit(s, s.l, 0x40); Z80_NEXT_STEP;                                        // BIT 6,L
    cb_76: Bit(s, Bus::ReadMemory(s.HL()), 0x40); Z80_NEXT_STEP;                    // BIT 6,(HL)
    cb_77: Bit(s, s.a, 0x40); Z80_NEXT_STEP;                                        // BIT 6,A
    cb_78: Bit(s, s.b, 0x80); Z80_NEXT_STEP;                                        // BIT 7,B
    cb_79: Bit(s, s.c, 0x80); Z80_NEXT_STEP;                                        // BIT 7,C
    cb_7A: Bit(s, s.d, 0x80); Z80_NEXT_STEP;                                        // BIT 7,D
    cb_7B: Bit(s, s.e, 0x80); Z80_NEXT_STEP;                                        // BIT 7,E
    cb_7C: Bit(s, s.h, 0x80); Z80_NEXT_STEP;                                        // BIT 7,H
    cb_7D: Bit(s, s.l, 0x80); Z80_NEXT_STEP;                                        // BIT 7,L
    cb_7E: Bit(s, Bus::ReadMemory(s.HL()), 0x80); Z80_NEXT_STEP;                    // BIT 7,(HL)
    cb_7F: Bit(s, s.a, 0x80); Z80_NEXT_STEP;                                        // BIT 7,A
    cb_80: s.b &= 0xFE; Z80_NEXT_STEP;                                              // RES 0,B
    cb_81: s.c &= 0xFE; Z80_NEXT_STEP;                                              // RES 0,C
    cb_82: s.d &= 0xFE; Z80_NEXT_STEP;                                              // RES 0,D
    cb_83: s.e &= 0xFE; Z80_NEXT_STEP;                                              // RES 0,E
    cb_84: s.h &= 0xFE; Z80_NEXT_STEP;                                              // RES 0,H
    cb_85: s.l &= 0xFE; Z80_NEXT_STEP;                                              // RES 0,L
    cb_86: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xFE); Z80_NEXT_STEP; // RES 0,(HL)
    cb_87: s.a &= 0xFE; Z80_NEXT_STEP;                                              // RES 0,A
    cb_88: s.b &= 0xFD; Z80_NEXT_STEP;                                              // RES 1,B
    cb_89: s.c &= 0xFD; Z80_NEXT_STEP;                                              // RES 1,C
    cb_8A: s.d &= 0xFD; Z80_NEXT_STEP;                                              // RES 1,D
    cb_8B: s.e &= 0xFD; Z80_NEXT_STEP;                                              // RES 1,E
    cb_8C: s.h &= 0xFD; Z80_NEXT_STEP;                                              // RES 1,H
    cb_8D: s.l &= 0xFD; Z80_NEXT_STEP;                                              // RES 1,L
    cb_8E: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xFD); Z80_NEXT_STEP; // RES 1,(HL)
    cb_8F: s.a &= 0xFD; Z80_NEXT_STEP;                                              // RES 1,A
    cb_90: s.b &= 0xFB; Z80_NEXT_STEP;                                              // RES 2,B
    cb_91: s.c &= 0xFB; Z80_NEXT_STEP;                                              // RES 2,C
    cb_92: s.d &= 0xFB; Z80_NEXT_STEP;                                              // RES 2,D
    cb_93: s.e &= 0xFB; Z80_NEXT_STEP;                                              // RES 2,E
    cb_94: s.h &= 0xFB; Z80_NEXT_STEP;                                              // RES 2,H
    cb_95: s.l &= 0xFB; Z80_NEXT_STEP;                                              // RES 2,L
    cb_96: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xFB); Z80_NEXT_STEP; // RES 2,(HL)
    cb_97: s.a &= 0xFB; Z80_NEXT_STEP;                                              // RES 2,A
    cb_98: s.b &= 0xF7; Z80_NEXT_STEP;                                              // RES 3,B
    cb_99: s.c &= 0xF7; Z80_NEXT_STEP;                                              // RES 3,C
    cb_9A: s.d &= 0xF7; Z80_NEXT_STEP;                                              // RES 3,D
    cb_9B: s.e &= 0xF7; Z80_NEXT_STEP;                                              // RES 3,E
    cb_9C: s.h &= 0xF7; Z80_NEXT_STEP;                                              // RES 3,H
    cb_9D: s.l &= 0xF7; Z80_NEXT_STEP;                                              // RES 3,L
    cb_9E: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xF7); Z80_NEXT_STEP; // RES 3,(HL)
    cb_9F: s.a &= 0xF7; Z80_NEXT_STEP;                                              // RES 3,A
    cb_A0: s.b &= 0xEF; Z80_NEXT_STEP;                                              // RES 4,B
    cb_A1: s.c &= 0xEF; Z80_NEXT_STEP;                                              // RES 4,C
    cb_A2: s.d &= 0xEF; Z80_NEXT_STEP;                                              // RES 4,D
    cb_A3: s.e &= 0xEF; Z80_NEXT_STEP;                                              // RES 4,E
    cb_A4: s.h &= 0xEF; Z80_NEXT_STEP;                                              // RES 4,H
    cb_A5: s.l &= 0xEF; Z80_NEXT_STEP;                                              // RES 4,L
    cb_A6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xEF); Z80_NEXT_STEP; // RES 4,(HL)
    cb_A7: s.a &= 0xEF; Z80_NEXT_STEP;                                              // RES 4,A
    cb_A8: s.b &= 0xDF; Z80_NEXT_STEP;                                              // RES 5,B
    cb_A9: s.c &= 0xDF; Z80_NEXT_STEP;                                              // RES 5,C
    cb_AA: s.d &= 0xDF; Z80_NEXT_STEP;                                              // RES 5,D
    cb_AB: s.e &= 0xDF; Z80_NEXT_STEP;                                              // RES 5,E
    cb_AC: s.h &= 0xDF; Z80_NEXT_STEP;                                              // RES 5,H
    cb_AD: s.l &= 0xDF; Z80_NEXT_STEP;                                              // RES 5,L
    cb_AE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xDF); Z80_NEXT_STEP; // RES 5,(HL)
    cb_AF: s.a &= 0xDF; Z80_NEXT_STEP;                                              // RES 5,A
    cb_B0: s.b &= 0xBF; Z80_NEXT_STEP;                                              // RES 6,B
    cb_B1: s.c &= 0xBF; Z80_NEXT_STEP;                                              // RES 6,C
    cb_B2: s.d &= 0xBF; Z80_NEXT_STEP;                                              // RES 6,D
    cb_B3: s.e &= 0xBF; Z80_NEXT_STEP;                                              // RES 6,E
    cb_B4: s.h &= 0xBF; Z80_NEXT_STEP;                                              // RES 6,H
    cb_B5: s.l &= 0xBF; Z80_NEXT_STEP;                                              // RES 6,L
    cb_B6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0xBF); Z80_NEXT_STEP; // RES 6,(HL)
    cb_B7: s.a &= 0xBF; Z80_NEXT_STEP;                                              // RES 6,A
    cb_B8: s.b &= 0x7F; Z80_NEXT_STEP;                                              // RES 7,B
    cb_B9: s.c &= 0x7F; Z80_NEXT_STEP;                                              // RES 7,C
    cb_BA: s.d &= 0x7F; Z80_NEXT_STEP;                                              // RES 7,D
    cb_BB: s.e &= 0x7F; Z80_NEXT_STEP;                                              // RES 7,E
    cb_BC: s.h &= 0x7F; Z80_NEXT_STEP;                                              // RES 7,H
    cb_BD: s.l &= 0x7F; Z80_NEXT_STEP;                                              // RES 7,L
    cb_BE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) & 0x7F); Z80_NEXT_STEP; // RES 7,(HL)
    cb_BF: s.a &= 0x7F; Z80_NEXT_STEP;                                              // RES 7,A
    cb_C0: s.b |= 0x01; Z80_NEXT_STEP;                                              // SET 0,B
    cb_C1: s.c |= 0x01; Z80_NEXT_STEP;                                              // SET 0,C
    cb_C2: s.d |= 0x01; Z80_NEXT_STEP;                                              // SET 0,D
    cb_C3: s.e |= 0x01; Z80_NEXT_STEP;                                              // SET 0,E
    cb_C4: s.h |= 0x01; Z80_NEXT_STEP;                                              // SET 0,H
    cb_C5: s.l |= 0x01; Z80_NEXT_STEP;                                              // SET 0,L
    cb_C6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x01); Z80_NEXT_STEP; // SET 0,(HL)
    cb_C7: s.a |= 0x01; Z80_NEXT_STEP;                                              // SET 0,A
    cb_C8: s.b |= 0x02; Z80_NEXT_STEP;                                              // SET 1,B
    cb_C9: s.c |= 0x02; Z80_NEXT_STEP;                                              // SET 1,C
    cb_CA: s.d |= 0x02; Z80_NEXT_STEP;                                              // SET 1,D
    cb_CB: s.e |= 0x02; Z80_NEXT_STEP;                                              // SET 1,E
    cb_CC: s.h |= 0x02; Z80_NEXT_STEP;                                              // SET 1,H
    cb_CD: s.l |= 0x02; Z80_NEXT_STEP;                                              // SET 1,L
    cb_CE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x02); Z80_NEXT_STEP; // SET 1,(HL)
    cb_CF: s.a |= 0x02; Z80_NEXT_STEP;                                              // SET 1,A
    cb_D0: s.b |= 0x04; Z80_NEXT_STEP;                                              // SET 2,B
    cb_D1: s.c |= 0x04; Z80_NEXT_STEP;                                              // SET 2,C
    cb_D2: s.d |= 0x04; Z80_NEXT_STEP;                                              // SET 2,D
    cb_D3: s.e |= 0x04; Z80_NEXT_STEP;                                              // SET 2,E
    cb_D4: s.h |= 0x04; Z80_NEXT_STEP;                                              // SET 2,H
    cb_D5: s.l |= 0x04; Z80_NEXT_STEP;                                              // SET 2,L
    cb_D6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x04); Z80_NEXT_STEP; // SET 2,(HL)
    cb_D7: s.a |= 0x04; Z80_NEXT_STEP;                                              // SET 2,A
    cb_D8: s.b |= 0x08; Z80_NEXT_STEP;                                              // SET 3,B
    cb_D9: s.c |= 0x08; Z80_NEXT_STEP;                                              // SET 3,C
    cb_DA: s.d |= 0x08; Z80_NEXT_STEP;                                              // SET 3,D
    cb_DB: s.e |= 0x08; Z80_NEXT_STEP;                                              // SET 3,E
    cb_DC: s.h |= 0x08; Z80_NEXT_STEP;                                              // SET 3,H
    cb_DD: s.l |= 0x08; Z80_NEXT_STEP;                                              // SET 3,L
    cb_DE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x08); Z80_NEXT_STEP; // SET 3,(HL)
    cb_DF: s.a |= 0x08; Z80_NEXT_STEP;                                              // SET 3,A
    cb_E0: s.b |= 0x10; Z80_NEXT_STEP;                                              // SET 4,B
    cb_E1: s.c |= 0x10; Z80_NEXT_STEP;                                              // SET 4,C
    cb_E2: s.d |= 0x10; Z80_NEXT_STEP;                                              // SET 4,D
    cb_E3: s.e |= 0x10; Z80_NEXT_STEP;                                              // SET 4,E
    cb_E4: s.h |= 0x10; Z80_NEXT_STEP;                                              // SET 4,H
    cb_E5: s.l |= 0x10; Z80_NEXT_STEP;                                              // SET 4,L
    cb_E6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x10); Z80_NEXT_STEP; // SET 4,(HL)
    cb_E7: s.a |= 0x10; Z80_NEXT_STEP;                                              // SET 4,A
    cb_E8: s.b |= 0x20; Z80_NEXT_STEP;                                              // SET 5,B
    cb_E9: s.c |= 0x20; Z80_NEXT_STEP;                                              // SET 5,C
    cb_EA: s.d |= 0x20; Z80_NEXT_STEP;                                              // SET 5,D
    cb_EB: s.e |= 0x20; Z80_NEXT_STEP;                                              // SET 5,E
    cb_EC: s.h |= 0x20; Z80_NEXT_STEP;                                              // SET 5,H
    cb_ED: s.l |= 0x20; Z80_NEXT_STEP;                                              // SET 5,L
    cb_EE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x20); Z80_NEXT_STEP; // SET 5,(HL)
    cb_EF: s.a |= 0x20; Z80_NEXT_STEP;                                              // SET 5,A
    cb_F0: s.b |= 0x40; Z80_NEXT_STEP;                                              // SET 6,B
    cb_F1: s.c |= 0x40; Z80_NEXT_STEP;                                              // SET 6,C
    cb_F2: s.d |= 0x40; Z80_NEXT_STEP;                                              // SET 6,D
    cb_F3: s.e |= 0x40; Z80_NEXT_STEP;                                              // SET 6,E
    cb_F4: s.h |= 0x40; Z80_NEXT_STEP;                                              // SET 6,H
    cb_F5: s.l |= 0x40; Z80_NEXT_STEP;                                              // SET 6,L
    cb_F6: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x40); Z80_NEXT_STEP; // SET 6,(HL)
    cb_F7: s.a |= 0x40; Z80_NEXT_STEP;                                              // SET 6,A
    cb_F8: s.b |= 0x80; Z80_NEXT_STEP;                                              // SET 7,B
    cb_F9: s.c |= 0x80; Z80_NEXT_STEP;                                              // SET 7,C
    cb_FA: s.d |= 0x80; Z80_NEXT_STEP;                                              // SET 7,D
    cb_FB: s.e |= 0x80; Z80_NEXT_STEP;                                              // SET 7,E
    cb_FC: s.h |= 0x80; Z80_NEXT_STEP;                                              // SET 7,H
    cb_FD: s.l |= 0x80; Z80_NEXT_STEP;                                              // SET 7,L
    cb_FE: Bus::WriteMemory(s.HL(), Bus::ReadMemory(s.HL()) | 0x80); Z80_NEXT_STEP; // SET 7,(HL)
    cb_FF: s.a |= 0x80; Z80_NEXT_STEP;                                              // SET 7,A
    cb_nothing: Z80_NEXT_STEP;                                                      // CB 30-37
  }
  // clang-format on
#undef Z80_BRANCH
#undef Z80_NEXT_STEP

finished:
  Cpu = s;
  return steps - left;
}

}  // namespace z80
