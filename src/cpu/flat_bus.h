// The processor on a flat 64 KiB test bus, for the tests, kova-tool and the benchmarks:
// plain RAM, a script of bytes that successive port inputs return, a log of every port
// operation and a mark on every address written. Nothing of the board is involved.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "cpu/cpu.h"

struct PortOperation {
  uint16_t port;
  uint8_t value;
  bool write;  // PortOut; false for PortIn
};

// Enough for any single step (a repeating I/O instruction makes at most 256 operations).
constexpr size_t kPortLogCapacity = 4096;

struct FlatBusState {
  std::array<uint8_t, 0x10000> memory;
  std::array<uint8_t, 0x10000> written;  // 1 at every address written since the last clear
  std::span<const uint8_t> port_input;   // what successive PortIn calls return
  size_t port_input_next;                // 0xFF once port_input has run out
  std::array<PortOperation, kPortLogCapacity> port_log;
  size_t port_log_count;
  uint64_t port_log_dropped;  // operations that came after the log was full
};

extern FlatBusState FlatBus;

// The bus type the interpreter is instantiated on.
struct FlatBusAccess {
  static uint8_t FetchOpcode(uint16_t address) { return FlatBus.memory[address]; }
  static uint8_t ReadMemory(uint16_t address) { return FlatBus.memory[address]; }
  static void WriteMemory(uint16_t address, uint8_t value) {
    FlatBus.memory[address] = value;
    FlatBus.written[address] = 1;
  }
  static uint8_t PortIn(uint16_t port) {
    uint8_t value = 0xFF;
    if (FlatBus.port_input_next < FlatBus.port_input.size()) {
      value = FlatBus.port_input[FlatBus.port_input_next++];
    }
    LogPort({port, value, false});
    return value;
  }
  static void PortOut(uint16_t port, uint8_t value) { LogPort({port, value, true}); }
  static void LogPort(PortOperation operation) {
    if (FlatBus.port_log_count < kPortLogCapacity) {
      FlatBus.port_log[FlatBus.port_log_count++] = operation;
    } else {
      ++FlatBus.port_log_dropped;
    }
  }
};

// Zeroes the memory and the written marks, empties the port script and the log.
void ClearFlatBus();

// CpuStep and CpuRun on the flat bus. FlatCpuRun returns the number of steps executed.
void FlatCpuStep();
uint32_t FlatCpuRun(uint32_t steps);
