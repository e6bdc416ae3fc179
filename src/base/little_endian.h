// Little-endian byte order for the files and records the system writes and reads: loading and
// storing unsigned and signed integers of 2, 4 and 8 bytes in a byte buffer, lowest byte first,
// whatever the host's own order. Header only; needs nothing else of the system.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// The sizeof(T) bytes at `from`, lowest first.
template <std::integral T>
constexpr T LoadLittleEndian(const uint8_t* from) {
  using Bits = std::make_unsigned_t<T>;
  Bits bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    bits |= static_cast<Bits>(static_cast<Bits>(from[i]) << (8 * i));
  return static_cast<T>(bits);
}

// Writes `value` into the sizeof(T) bytes at `into`, lowest first.
template <std::integral T>
constexpr void StoreLittleEndian(uint8_t* into, T value) {
  const auto bits = static_cast<std::make_unsigned_t<T>>(value);
  for (size_t i = 0; i < sizeof(T); ++i)
    into[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Appends the sizeof(T) bytes of `value` to `out`, lowest first.
template <std::integral T>
void AppendLittleEndian(std::vector<uint8_t>& out, T value) {
  uint8_t bytes[sizeof(T)];
  StoreLittleEndian(bytes, value);
  out.insert(out.end(), bytes, bytes + sizeof(T));
}
