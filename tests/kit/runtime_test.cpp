// The SDK's arithmetic helpers for SDCC (sdk/src/runtime.s) on the processor: every operation
// on a table of operands, signs and extremes included, against C's own arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cpu/cpu.h"
#include "cpu/flat_bus.h"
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
};

// Calls `entry` with HL, DE, A and L as given and returns DE (the 16-bit helpers' result;
// the 8-bit ones' is E). The call returns to 0x0000.
uint16_t Call(uint16_t entry, uint16_t hl, uint16_t de, uint8_t a = 0) {
  ClearFlatBus();
  for (size_t i = 0; i < kit_runtime_program.size(); ++i)
    FlatBus.memory[0x0100 + i] = kit_runtime_program[i];
  CpuReset();
  Cpu.SetHL(hl);
  Cpu.SetDE(de);
  Cpu.a = a;
  Cpu.sp = 0xFFFE;  // the return address 0x0000 is on the stack
  Cpu.pc = entry;
  for (int steps = 0; Cpu.pc != 0x0000 && steps < 100000; ++steps)
    FlatCpuStep();
  EXPECT_EQ(Cpu.pc, 0x0000) << "the helper at " << entry << " did not return";
  EXPECT_EQ(Cpu.sp, 0x0000) << "the helper at " << entry << " left the stack moved";
  return Cpu.DE();
}

TEST(SdkRuntime, SixteenBitArithmeticMatchesC) {
  const int16_t values[] = {0,   1,   -1,  2,    -2,    3,     7,      -7,    10,     -10,
                            100, 255, 256, 1000, -1000, 12345, -12345, 32767, -32767, -32768};
  for (int16_t x : values) {
    for (int16_t y : values) {
      const auto ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
      const std::string operands = std::to_string(x) + ", " + std::to_string(y);
      EXPECT_EQ(Call(kMulInt, ux, uy), static_cast<uint16_t>(ux * uy)) << "mul " << operands;
      if (y == 0) continue;
      EXPECT_EQ(Call(kDivUInt, ux, uy), ux / uy) << "divu " << operands;
      EXPECT_EQ(Call(kModUInt, ux, uy), ux % uy) << "modu " << operands;
      if (x == -32768 && y == -1) continue;  // overflows in C as well
      EXPECT_EQ(static_cast<int16_t>(Call(kDivSInt, ux, uy)), x / y) << "divs " << operands;
      EXPECT_EQ(static_cast<int16_t>(Call(kModSInt, ux, uy)), x % y) << "mods " << operands;
    }
  }
}

TEST(SdkRuntime, EightBitArithmeticMatchesC) {
  for (int x = 0; x < 256; x += 7) {
    for (int y : {1, 2, 3, 5, 9, 10, 16, 100, 127, 128, 200, 255}) {
      const auto ux = static_cast<uint8_t>(x), uy = static_cast<uint8_t>(y);
      const auto sx = static_cast<int8_t>(ux), sy = static_cast<int8_t>(uy);
      const std::string operands = std::to_string(x) + ", " + std::to_string(y);
      // A holds the dividend, L the divisor.
      EXPECT_EQ(Call(kDivUChar, uy, 0, ux) & 0xFF, ux / uy) << "divu " << operands;
      EXPECT_EQ(Call(kModUChar, uy, 0, ux) & 0xFF, ux % uy) << "modu " << operands;
      EXPECT_EQ(static_cast<int8_t>(Call(kDivSChar, uy, 0, ux)), static_cast<int8_t>(sx / sy))
          << "divs " << operands;
      EXPECT_EQ(static_cast<int8_t>(Call(kModSChar, uy, 0, ux)), static_cast<int8_t>(sx % sy))
          << "mods " << operands;
    }
  }
}

}  // namespace
