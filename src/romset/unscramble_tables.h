// Look-up tables for the loaders' unscrambling, made at compile time from the ROM set key's
// functions (romset.h). Private to the loaders.
#pragma once

#include <array>
#include <cstdint>

// A permutation that moves bits only within the low 2 x HalfBits bits of an index, split into
// one table for each half of those bits, whose results are ORed; the bits above stay.
template <uint32_t HalfBits>
struct SplitPermutation {
  static constexpr uint32_t kHalfMask = (1u << HalfBits) - 1;
  static constexpr uint32_t kMovedMask = (1u << (2 * HalfBits)) - 1;

  std::array<uint16_t, 1u << HalfBits> low{};
  std::array<uint16_t, 1u << HalfBits> high{};

  constexpr uint32_t operator()(uint32_t index) const {
    return (index & ~kMovedMask) | low[index & kHalfMask] | high[(index >> HalfBits) & kHalfMask];
  }
};

template <uint32_t HalfBits>
constexpr SplitPermutation<HalfBits> MakeSplitPermutation(uint32_t (*permute)(uint32_t)) {
  SplitPermutation<HalfBits> tables;
  for (uint32_t i = 0; i < tables.low.size(); ++i) {
    tables.low[i] = static_cast<uint16_t>(permute(i));
    tables.high[i] = static_cast<uint16_t>(permute(i << HalfBits));
  }
  return tables;
}

// The results of a byte function for every byte.
constexpr std::array<uint8_t, 256> MakeByteTable(uint8_t (*function)(uint8_t)) {
  std::array<uint8_t, 256> table{};
  for (uint32_t b = 0; b < 256; ++b)
    table[b] = function(static_cast<uint8_t>(b));
  return table;
}
