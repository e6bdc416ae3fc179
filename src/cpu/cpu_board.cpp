// The processor on the board's memory map. Kept apart from the rest of the library so that
// programs using only the flat test bus do not pull in the board.
#include "board/board.h"
#include "cpu/cpu.h"
#include "cpu/interpreter.h"

namespace {

struct BoardBus {
  static uint8_t FetchOpcode(uint16_t address) { return ::FetchOpcode(address); }
  static uint8_t ReadMemory(uint16_t address) { return ::ReadMemory(address); }
  static void WriteMemory(uint16_t address, uint8_t value) { ::WriteMemory(address, value); }
  static uint8_t PortIn(uint16_t port) { return ::PortIn(port); }
  static void PortOut(uint16_t port, uint8_t value) { ::PortOut(port, value); }
};

}  // namespace

void CpuStep() {
  z80::RunSteps<BoardBus>(1);
}

void CpuRun(uint32_t steps) {
  z80::RunSteps<BoardBus>(steps);
}
