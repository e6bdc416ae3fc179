// The checksum of snapshot bodies: CRC-32, eight bytes at a time.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "session/session_internal.h"

namespace {

// Table k gives a byte's effect on the checksum with k more bytes after it.
constexpr std::array<std::array<uint32_t, 256>, 8> kCrcTables = [] {
  std::array<std::array<uint32_t, 256>, 8> tables{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (size_t k = 1; k < tables.size(); ++k) {
    for (uint32_t n = 0; n < 256; ++n)
      tables[k][n] = tables[0][tables[k - 1][n] & 0xFF] ^ (tables[k - 1][n] >> 8);
  }
  return tables;
}();

// Eight bytes as one little-endian number, read at once where the processor is little-endian.
uint64_t LoadLittleEndian64(const uint8_t* in) {
  uint64_t value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, in, sizeof value);
  } else {
    for (int i = 0; i < 8; ++i)
      value |= uint64_t{in[i]} << (8 * i);
  }
  return value;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size) {
  const auto& t = kCrcTables;
  uint32_t crc = 0xFFFFFFFFu;
  for (; size >= 8; data += 8, size -= 8) {
    const uint64_t word = LoadLittleEndian64(data);
    const auto low = static_cast<uint32_t>(word) ^ crc;
    const auto high = static_cast<uint32_t>(word >> 32);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^
          t[0][high >> 24];
  }
  for (; size > 0; ++data, --size)
    crc = t[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}
