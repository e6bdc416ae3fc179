/*
 * Defines the flat test bus and instantiates the interpreter on it.
 */
#include "cpu/flat_bus.h"
#include "cpu/interpreter.h"

FlatBusState FlatBus;

void ClearFlatBus() {
  FlatBus.memory.fill(0);
  FlatBus.written.fill(0);
  FlatBus.port_input = {};
  FlatBus.port_input_next = 0;
  // Old entries stay in port_log; only the count empties it.
  FlatBus.port_log_count = 0;
  FlatBus.port_log_dropped = 0;
}

void FlatCpuStep() {
  z80::RunSteps<FlatBusAccess>(1);
}

uint32_t FlatCpuRun(uint32_t steps) {
  return z80::RunSteps<FlatBusAccess>(steps);
}
