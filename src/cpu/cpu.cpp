/*
 * Defines the processor's shared globals, their reset, and the generator behind LD A,R.
 */
#include "cpu/cpu.h"

CpuState Cpu;
bool IrqPending;
uint8_t IrqVector;
uint16_t RandomSeed;

void CpuReset() {
  Cpu = CpuState{};
  IrqPending = false;
  IrqVector = 0;
}

uint8_t RandomByte() {
  RandomSeed = static_cast<uint16_t>(RandomSeed * 1021 + 41);
  return static_cast<uint8_t>(RandomSeed >> 8);
}
