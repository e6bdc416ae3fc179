// Calling the SDK's helpers on the processor (the flat test bus) as SDCC's code calls them:
// the arguments in registers and on the stack, a return to 0x0000, the stack left as the
// convention says, the caller's IX kept (and IY too by the assembly helpers, which never use
// it; C code may, as SDCC's code treats IY as a scratch register).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/flat_bus.h"

// The return address 0x0000 lies at kHelperStack, the stack arguments above it.
constexpr uint16_t kHelperStack = 0xF000;
constexpr uint16_t kCallerIx = 0x1234, kCallerIy = 0x5678;

struct HelperArguments {
  uint16_t hl = 0, de = 0;
  uint8_t a = 0;
  std::vector<uint8_t> stack;  // from the lowest address up
  size_t removed = 0;          // of the stack's bytes, those the helper removes
  bool keepsIy = true;
};

inline HelperArguments InRegisters(uint16_t hl, uint16_t de, uint8_t a = 0) {
  HelperArguments arguments;
  arguments.hl = hl;
  arguments.de = de;
  arguments.a = a;
  return arguments;
}

// Calls `entry` of the code in FlatBus.memory with the processor's registers set as SDCC
// sets them, and checks the return and what the helper must keep. The processor and the
// memory are left for the result.
inline void CallHelper(uint16_t entry, const HelperArguments& arguments) {
  for (size_t i = 0; i < arguments.stack.size(); ++i)
    FlatBus.memory[kHelperStack + 2 + i] = arguments.stack[i];
  FlatBus.memory[kHelperStack] = 0x00;
  FlatBus.memory[kHelperStack + 1] = 0x00;
  Cpu.SetHL(arguments.hl);
  Cpu.SetDE(arguments.de);
  Cpu.a = arguments.a;
  Cpu.ix = kCallerIx;
  Cpu.iy = kCallerIy;
  Cpu.sp = kHelperStack;
  Cpu.pc = entry;
  for (int steps = 0; Cpu.pc != 0x0000 && steps < 1000000; ++steps)
    FlatCpuStep();
  ASSERT_EQ(Cpu.pc, 0x0000) << "the helper at " << entry << " did not return";
  EXPECT_EQ(Cpu.sp, kHelperStack + 2 + arguments.removed) << "the helper at " << entry;
  EXPECT_EQ(Cpu.ix, kCallerIx) << "the helper at " << entry;
  if (arguments.keepsIy) {
    EXPECT_EQ(Cpu.iy, kCallerIy) << "the helper at " << entry;
  }
}

template <typename T>
void PutBytes(T value, std::vector<uint8_t>* bytes) {
  for (size_t i = 0; i < sizeof(T); ++i)
    bytes->push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

template <typename T>
T MemoryValue(uint16_t address) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    value |= static_cast<uint64_t>(FlatBus.memory[address + i]) << (8 * i);
  return static_cast<T>(value);
}
