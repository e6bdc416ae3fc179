// The SDK's helpers for SDCC (sdk/src/helpers) on the processor: every operation on a table
// of operands, signs and extremes included, against C's own arithmetic (and, where C leaves
// the result open, division by zero and the most negative number divided by -1, against the
// results the manual gives); each helper's registers, stack and result as SDCC calls it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/flat_bus.h"
#include "kit/helper_calls.h"
#include "kit/helper_results.h"
#include "kit_runtime_program.h"

namespace {

enum Entry : uint16_t {
  kMulInt = 0x0100,
  kDivUInt = 0x0103,
  kModUInt = 0x0106,
  kDivSInt = 0x0109,
  kModSInt = 0x010C,
  kDivUChar = 0x010F,
  kModUChar = 0x0112,
  kDivSChar = 0x0115,
  kModSChar = 0x0118,
  kMulSChar = 0x011B,
  kMulUChar = 0x011E,
  kMulUSChar = 0x0121,
  kMulSUChar = 0x0124,
  kMulUInt2ULong = 0x0127,
  kMulSInt2SLong = 0x012A,
  kMulLong = 0x012D,
  kDivULong = 0x0130,
  kModULong = 0x0133,
  kDivSLong = 0x0136,
  kModSLong = 0x0139,
  kMulLongLong = 0x013C,
  kDivULongLong = 0x013F,
  kModULongLong = 0x0142,
  kDivSLongLong = 0x0145,
  kModSLongLong = 0x0148,
  kCallHl = 0x014B,
  kCallIy = 0x014E,
  kEnterIx = 0x0151,
};

// A cleared bus with the runtime and its entries at 0x0100, and the processor reset.
void LoadRuntime() {
  ClearFlatBus();
  for (size_t i = 0; i < kit_runtime_program.size(); ++i)
    FlatBus.memory[0x0100 + i] = kit_runtime_program[i];
  CpuReset();
}

void Call(uint16_t entry, const HelperArguments& arguments) {
  LoadRuntime();
  CallHelper(entry, arguments);
}

// The 16-bit helpers: HL and DE in, DE out.
uint16_t CallInt(uint16_t entry, uint16_t x, uint16_t y) {
  Call(entry, InRegisters(x, y));
  return Cpu.DE();
}

// The 8-bit helpers: A and L in, an int in DE out.
uint16_t CallChar(uint16_t entry, uint8_t x, uint8_t y) {
  Call(entry, InRegisters(y, 0, x));
  return Cpu.DE();
}

// The 32-bit helpers: the first operand in HL:DE (HL the high word), the second on the stack,
// left there; the result in HL:DE.
uint32_t CallLong(uint16_t entry, uint32_t x, uint32_t y) {
  HelperArguments arguments = InRegisters(static_cast<uint16_t>(x >> 16), static_cast<uint16_t>(x));
  PutBytes(y, &arguments.stack);
  Call(entry, arguments);
  return static_cast<uint32_t>(Cpu.HL()) << 16 | Cpu.DE();
}

// The 64-bit helpers: the result's address, then the operands, all on the stack and left there.
uint64_t CallLongLong(uint16_t entry, uint64_t x, uint64_t y) {
  constexpr uint16_t kResult = 0xE000;
  HelperArguments arguments;
  PutBytes(kResult, &arguments.stack);
  PutBytes(x, &arguments.stack);
  PutBytes(y, &arguments.stack);
  Call(entry, arguments);
  return MemoryValue<uint64_t>(kResult);
}

TEST(SdkRuntime, SixteenBitArithmeticMatchesC) {
  const int16_t values[] = {0,   1,   -1,  2,    -2,    3,     7,      -7,    10,     -10,
                            100, 255, 256, 1000, -1000, 12345, -12345, 32767, -32767, -32768};
  for (int16_t x : values) {
    for (int16_t y : values) {
      const auto ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
      const std::string operands = std::to_string(x) + ", " + std::to_string(y);
      EXPECT_EQ(CallInt(kMulInt, ux, uy), static_cast<uint16_t>(ux * uy)) << "mul " << operands;
      EXPECT_EQ(CallInt(kDivUInt, ux, uy), Quotient(ux, uy)) << "divu " << operands;
      EXPECT_EQ(CallInt(kModUInt, ux, uy), Remainder(ux, uy)) << "modu " << operands;
      EXPECT_EQ(static_cast<int16_t>(CallInt(kDivSInt, ux, uy)), Quotient(x, y))
          << "divs " << operands;
      EXPECT_EQ(static_cast<int16_t>(CallInt(kModSInt, ux, uy)), Remainder(x, y))
          << "mods " << operands;
    }
  }
}

TEST(SdkRuntime, EightBitArithmeticMatchesCWithTheIntResultOfCsPromotion) {
  for (int x = 0; x < 256; x += 7) {
    for (int y : {0, 1, 2, 3, 5, 9, 10, 16, 100, 127, 128, 200, 254, 255}) {
      const auto ux = static_cast<uint8_t>(x), uy = static_cast<uint8_t>(y);
      const int sx = static_cast<int8_t>(ux), sy = static_cast<int8_t>(uy);
      const std::string operands = std::to_string(x) + ", " + std::to_string(y);
      const auto divs = static_cast<int16_t>(CallChar(kDivSChar, ux, uy));
      const auto mods = static_cast<int16_t>(CallChar(kModSChar, ux, uy));
      EXPECT_EQ(divs, Quotient<int16_t>(static_cast<int16_t>(sx), static_cast<int16_t>(sy)))
          << "divs " << operands;
      EXPECT_EQ(mods, Remainder<int16_t>(static_cast<int16_t>(sx), static_cast<int16_t>(sy)))
          << "mods " << operands;
      EXPECT_EQ(CallChar(kDivUChar, ux, uy), Quotient(ux, uy)) << "divu " << operands;
      EXPECT_EQ(CallChar(kModUChar, ux, uy), Remainder<uint16_t>(ux, uy)) << "modu " << operands;
      EXPECT_EQ(static_cast<int16_t>(CallChar(kMulSChar, ux, uy)), sx * sy) << "muls " << operands;
      EXPECT_EQ(CallChar(kMulUChar, ux, uy), ux * uy) << "mulu " << operands;
      EXPECT_EQ(static_cast<int16_t>(CallChar(kMulUSChar, ux, uy)), sx * uy)
          << "mulus " << operands;
      EXPECT_EQ(static_cast<int16_t>(CallChar(kMulSUChar, ux, uy)), ux * sy)
          << "mulsu " << operands;
    }
  }
  // -128 / -1: 128, which the int result holds.
  EXPECT_EQ(static_cast<int16_t>(CallChar(kDivSChar, 0x80, 0xFF)), 128);
}

TEST(SdkRuntime, SixteenBitOperandsMultiplyToThirtyTwoBits) {
  const int16_t values[] = {0, 1, -1, 2, 3, -3, 100, 255, 256, -256, 12345, -12345, 32767, -32768};
  for (int16_t x : values) {
    for (int16_t y : values) {
      const auto ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
      const std::string operands = std::to_string(x) + ", " + std::to_string(y);
      Call(kMulUInt2ULong, InRegisters(ux, uy));
      EXPECT_EQ(static_cast<uint32_t>(Cpu.HL()) << 16 | Cpu.DE(), uint32_t{ux} * uy)
          << "mulu " << operands;
      Call(kMulSInt2SLong, InRegisters(ux, uy));
      EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(Cpu.HL()) << 16 | Cpu.DE()),
                int32_t{x} * y)
          << "muls " << operands;
    }
  }
}

TEST(SdkRuntime, ThirtyTwoBitArithmeticMatchesC) {
  const int32_t values[] = {0,           1,         -1,         2,          -2,         3,
                            7,           -7,        10,         100,        255,        256,
                            0x7FFF,      0x8000,    0xFFFF,     0x10000,    0x12345,    1000000,
                            -1000000,    123456789, -987654321, 0x55555555, 0x7FFFFFFE, 0x7FFFFFFF,
                            -0x7FFFFFFF, INT32_MIN};
  for (int32_t x : values) {
    for (int32_t y : values) {
      const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
      const std::string operands = std::to_string(x) + ", " + std::to_string(y);
      EXPECT_EQ(CallLong(kMulLong, ux, uy), ux * uy) << "mul " << operands;
      EXPECT_EQ(CallLong(kDivULong, ux, uy), Quotient(ux, uy)) << "divu " << operands;
      EXPECT_EQ(CallLong(kModULong, ux, uy), Remainder(ux, uy)) << "modu " << operands;
      EXPECT_EQ(static_cast<int32_t>(CallLong(kDivSLong, ux, uy)), Quotient(x, y))
          << "divs " << operands;
      EXPECT_EQ(static_cast<int32_t>(CallLong(kModSLong, ux, uy)), Remainder(x, y))
          << "mods " << operands;
    }
  }
}

TEST(SdkRuntime, SixtyFourBitArithmeticMatchesC) {
  const int64_t values[] = {0,
                            1,
                            -1,
                            2,
                            3,
                            10,
                            -10,
                            0xFFFF,
                            0xFFFFFFFF,
                            0x100000000,
                            1000000007,
                            3037000499,
                            1000000000000,
                            -1000000000000,
                            0x123456789ABCDEF,
                            -0x61172F84E70A3B,
                            0x4000000000000000,
                            INT64_MAX,
                            INT64_MIN + 1,
                            INT64_MIN};
  for (int64_t x : values) {
    for (int64_t y : values) {
      const auto ux = static_cast<uint64_t>(x), uy = static_cast<uint64_t>(y);
      const std::string operands = std::to_string(x) + ", " + std::to_string(y);
      EXPECT_EQ(CallLongLong(kMulLongLong, ux, uy), ux * uy) << "mul " << operands;
      EXPECT_EQ(CallLongLong(kDivULongLong, ux, uy), Quotient(ux, uy)) << "divu " << operands;
      EXPECT_EQ(CallLongLong(kModULongLong, ux, uy), Remainder(ux, uy)) << "modu " << operands;
      EXPECT_EQ(static_cast<int64_t>(CallLongLong(kDivSLongLong, ux, uy)), Quotient(x, y))
          << "divs " << operands;
      EXPECT_EQ(static_cast<int64_t>(CallLongLong(kModSLongLong, ux, uy)), Remainder(x, y))
          << "mods " << operands;
    }
  }
}

// A routine at 0x8000 that loads A with 0x5A and returns.
void PutTarget() {
  FlatBus.memory[0x8000] = 0x3E;
  FlatBus.memory[0x8001] = 0x5A;
  FlatBus.memory[0x8002] = 0xC9;
}

TEST(SdkRuntime, CallsThroughAFunctionPointerInHlOrIy) {
  for (const uint16_t entry : {kCallHl, kCallIy}) {
    LoadRuntime();
    PutTarget();
    Cpu.SetHL(entry == kCallHl ? 0x8000 : 0x0000);
    Cpu.iy = entry == kCallIy ? 0x8000 : 0x0000;
    Cpu.sp = kHelperStack;
    Cpu.pc = entry;
    for (int steps = 0; Cpu.pc != 0x0000 && steps < 10; ++steps)
      FlatCpuStep();
    EXPECT_EQ(Cpu.pc, 0x0000) << entry;
    EXPECT_EQ(Cpu.a, 0x5A) << "the target ran, " << entry;
    EXPECT_EQ(Cpu.sp, kHelperStack + 2) << entry;
  }
}

TEST(SdkRuntime, TheFrameSetUpSavesIxAndPointsIxAndSpAtIt) {
  LoadRuntime();
  Cpu.a = 0x11;
  Cpu.SetBC(0x2233);
  Cpu.SetDE(0x4455);
  Cpu.SetHL(0x6677);
  Cpu.ix = kCallerIx;
  Cpu.iy = kCallerIy;
  Cpu.sp = kHelperStack;
  Cpu.pc = kEnterIx;
  for (int steps = 0; Cpu.pc != 0x0000 && steps < 10; ++steps)
    FlatCpuStep();
  EXPECT_EQ(Cpu.pc, 0x0000);
  EXPECT_EQ(Cpu.sp, kHelperStack);
  EXPECT_EQ(Cpu.ix, kHelperStack);
  EXPECT_EQ(MemoryValue<uint16_t>(kHelperStack), kCallerIx);
  EXPECT_EQ(Cpu.a, 0x11);
  EXPECT_EQ(Cpu.BC(), 0x2233);
  EXPECT_EQ(Cpu.DE(), 0x4455);
  EXPECT_EQ(Cpu.HL(), 0x6677);
  EXPECT_EQ(Cpu.iy, kCallerIy);
}

}  // namespace
