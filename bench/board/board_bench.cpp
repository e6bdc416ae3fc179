// The blitter's copy and fill speed, and the processor on the board's memory map against the
// flat test bus, both running bench/board/board_mix.s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "board/board.h"
#include "board_mix_program.h"
#include "cpu/cpu.h"
#include "cpu/flat_bus.h"

namespace {

// Pixels 1-31 with one pen 0 in four, so that a transparent copy skips a quarter.
void FillGraphicsStore() {
  uint32_t seed = 1;
  for (uint32_t i = 0; i < kGraphicsStoreSize; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint8_t pixel = static_cast<uint8_t>(seed >> 16 & 31);
    GraphicsStore[i] = (seed >> 24 & 3) == 0 ? 0 : static_cast<uint8_t>(pixel | 1);
  }
}

void SetBlit(uint8_t width, uint8_t height, uint32_t word, uint8_t mode, int x, int y) {
  MemoryImage[kBlitWidth] = width;
  MemoryImage[kBlitHeight] = height;
  MemoryImage[kBlitSource] = static_cast<uint8_t>(word);
  MemoryImage[kBlitSource + 1] = static_cast<uint8_t>(word >> 8);
  MemoryImage[kBlitSource + 2] = static_cast<uint8_t>(word >> 16);
  MemoryImage[kBlitMode] = mode;
  MemoryImage[kBlitX] = static_cast<uint8_t>(x);
  MemoryImage[kBlitX + 1] = static_cast<uint8_t>((x >> 8 & 0x07) | (y >> 8 & 0x03) << 3);
  MemoryImage[kBlitX + 2] = static_cast<uint8_t>(y);
}

// One start per iteration. The rectangle asked for and the pixels actually drawn (the buffer
// clips a 768 x 256 copy to 512 x 240) are both reported per second.
void RunBlits(benchmark::State& state, int width, int height) {
  for (auto _ : state) {
    WriteMemory(kBlitStart, 0);
    benchmark::DoNotOptimize(FrameBuffers.data());
    benchmark::ClobberMemory();
  }
  const double starts = static_cast<double>(state.iterations());
  state.counters["pixels/s"] =
      benchmark::Counter(starts * std::min(width, kFrameWidth) * std::min(height, kFrameHeight),
                         benchmark::Counter::kIsRate);
  state.counters["asked pixels/s"] =
      benchmark::Counter(starts * width * height, benchmark::Counter::kIsRate);
}

void BM_BlitCopyOpaque768x256(benchmark::State& state) {
  FillGraphicsStore();
  BoardPowerOn();
  SetBlit(255, 255, 0x1000, 0x0B, 0, 0);
  RunBlits(state, 768, 256);
}
BENCHMARK(BM_BlitCopyOpaque768x256);

void BM_BlitCopyTransparent768x256(benchmark::State& state) {
  FillGraphicsStore();
  BoardPowerOn();
  SetBlit(255, 255, 0x1000, 0x03, 0, 0);
  RunBlits(state, 768, 256);
}
BENCHMARK(BM_BlitCopyTransparent768x256);

void BM_BlitFill512x240(benchmark::State& state) {
  BoardPowerOn();
  SetBlit(170, 239, 0, 0x10, 0, 0);  // 513 pixels wide, clipped to the buffer's 512
  RunBlits(state, 512, 240);
}
BENCHMARK(BM_BlitFill512x240);

// ---------------------------------------------------------------------------------------
// The processor: the same program from address 0 on both buses, 1279 steps per iteration
// (the run loop's first turn).

constexpr uint32_t kTurnSteps = 1279;

void LoadBoard() {
  MemoryImage.fill(0);
  std::copy(board_mix_program.begin(), board_mix_program.end(), MemoryImage.begin());
  BoardPowerOn();
  CpuReset();
}

void LoadFlat() {
  ClearFlatBus();
  std::copy(board_mix_program.begin(), board_mix_program.end(), FlatBus.memory.begin());
  CpuReset();
}

void ReportSteps(benchmark::State& state) {
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kTurnSteps), benchmark::Counter::kIsRate);
}

void BM_BoardCpuStep(benchmark::State& state) {
  LoadBoard();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kTurnSteps; ++i)
      CpuStep();
  }
  ReportSteps(state);
}
BENCHMARK(BM_BoardCpuStep);

void BM_FlatCpuStep(benchmark::State& state) {
  LoadFlat();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kTurnSteps; ++i)
      FlatCpuStep();
  }
  ReportSteps(state);
}
BENCHMARK(BM_FlatCpuStep);

void BM_BoardCpuRun(benchmark::State& state) {
  LoadBoard();
  for (auto _ : state)
    CpuRun(kTurnSteps);
  ReportSteps(state);
}
BENCHMARK(BM_BoardCpuRun);

void BM_FlatCpuRun(benchmark::State& state) {
  LoadFlat();
  for (auto _ : state)
    FlatCpuRun(kTurnSteps);
  ReportSteps(state);
}
BENCHMARK(BM_FlatCpuRun);

}  // namespace

BENCHMARK_MAIN();
