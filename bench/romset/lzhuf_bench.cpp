// DecodeBlock on 2 MiB of mixed machine-like data, in bytes of output per second: a quarter
// each of text, fixed-size records, ADPCM sound (as in the sample ROM) and 5-bit pixels with
// runs (as in graphics). Also the incompressible worst case and the encoder, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "adpcm_encoder.h"
#include "lzhuf_encoder.h"
#include "romset/romset.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Four of these make the 2 MiB block: 4 x 524,288 = 2,097,152 bytes.
constexpr size_t kQuarter = 512 * 1024;

void AppendText(Bytes& data, std::mt19937& random) {
  const std::string words[] = {"mahjong ", "tile ",   "east ",  "wind ", "dragon ", "\n",
                               "bamboo ",  "circle ", "score ", "1999 ", "player "};
  const size_t end = data.size() + kQuarter;
  while (data.size() < end) {
    // The 11 is the number of entries in words and has to change with the list.
    const std::string& word = words[random() % 11];
    data.insert(data.end(), word.begin(), word.end());
  }
  // The last word may run past the end, so the surplus is cut and the quarter keeps its exact
  // size.
  data.resize(end);
}

void AppendRecords(Bytes& data, std::mt19937& random) {
  // 524,288 / 16 gives 32,768 records, so two bytes hold every id.
  for (uint32_t id = 0; id < kQuarter / 16; ++id) {
    // A braced list is evaluated from left to right, so the two random draws keep their order with
    // any compiler.
    const uint8_t record[16] = {static_cast<uint8_t>(id),
                                static_cast<uint8_t>(id >> 8),
                                0,
                                0x10,
                                static_cast<uint8_t>(random() % 4),
                                static_cast<uint8_t>(random()),
                                0,
                                0,
                                0xFF,
                                0xFF,
                                static_cast<uint8_t>(id % 7),
                                0,
                                0,
                                0,
                                0x80,
                                0x3F};
    data.insert(data.end(), record, record + 16);
  }
}

void AppendSound(Bytes& data, std::mt19937& random) {
  // Two samples make one ADPCM byte, so this many samples fill exactly one quarter.
  std::vector<int16_t> pcm(2 * kQuarter);
  for (size_t i = 0; i < pcm.size(); ++i) {
    // Time in seconds at 7575 samples a second. The 220 Hz tone restarts every 0.6 s, or 4545
    // samples, after fading to about a sixth of its level.
    const double t = i / 7575.0;
    pcm[i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 220 * t) *
                                      std::exp(-3 * std::fmod(t, 0.6)) +
                                  static_cast<int>(random() % 1200) - 600);
  }
  const Bytes nibbles = EncodeAdpcm(pcm.data(), pcm.size());
  data.insert(data.end(), nibbles.begin(), nibbles.end());
}

void AppendPixels(Bytes& data, std::mt19937& random) {
  const size_t end = data.size() + kQuarter;
  while (data.size() < end) {
    const uint8_t pen = static_cast<uint8_t>(random() % 32);
    // Runs are 1 to 24 pixels long; the last one is trimmed below.
    data.insert(data.end(), 1 + random() % 24, pen);
  }
  data.resize(end);
}

Bytes MixedData() {
  // The fixed seed gives the same data on every run. The generators share this one source, so an
  // extra draw in one changes the random bytes of those after it.
  std::mt19937 random(1999);
  Bytes data;
  AppendText(data, random);
  AppendRecords(data, random);
  AppendSound(data, random);
  AppendPixels(data, random);
  return data;
}

Bytes RandomData() {
  std::mt19937 random(7);
  Bytes data(4 * kQuarter);
  for (uint8_t& byte : data)
    byte = static_cast<uint8_t>(random());
  return data;
}

// Packing and allocation happen before the timed loop. The output is compared once, after the
// loop, so the check costs no measured time and covers what the last pass left there.
void Decode(benchmark::State& state, const Bytes& plain) {
  Bytes block;
  EncodeBlock(plain.data(), plain.size(), block);
  Bytes output(plain.size());
  for (auto _ : state) {
    const DecodedBlock decoded =
        DecodeBlock(block.data(), block.size(), output.data(), output.size());
    benchmark::DoNotOptimize(decoded);
    benchmark::ClobberMemory();
  }
  if (output != plain) state.SkipWithError("decoded bytes differ");
  // Counts unpacked bytes, so speeds compare directly between data that packs well and data that
  // does not.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
  // Packed size over plain size: 1 MiB from 2 MiB would show as 0.5, and smaller is better.
  state.counters["ratio"] = static_cast<double>(block.size()) / plain.size();
}

void BM_DecodeBlockMixed(benchmark::State& state) {
  Decode(state, MixedData());
}
void BM_DecodeBlockIncompressible(benchmark::State& state) {
  Decode(state, RandomData());
}

void BM_EncodeBlockMixed(benchmark::State& state) {
  const Bytes plain = MixedData();
  for (auto _ : state) {
    // A new vector each pass, so its memory allocation is part of the measured time.
    Bytes block;
    EncodeBlock(plain.data(), plain.size(), block);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}

BENCHMARK(BM_DecodeBlockMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBlockIncompressible)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeBlockMixed)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
