#include "z80_decode.h"

#include <array>
#include <cstdio>

namespace {

// Length of each unprefixed instruction; 0 for the prefixes CB, DD, ED, FD.
constexpr std::array<uint8_t, 256> MakeUnprefixedLengths() {
  std::array<uint8_t, 256> lengths{};
  for (uint8_t& length : lengths)
    length = 1;
  for (int op : {0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x36, 0x3E, 0x10, 0x18, 0x20, 0x28,
                 0x30, 0x38, 0xC6, 0xCE, 0xD6, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE, 0xD3, 0xDB}) {
    lengths[op] = 2;
  }
  for (int op : {0x01, 0x11, 0x21, 0x31, 0x22, 0x2A, 0x32, 0x3A, 0xC2, 0xC3, 0xCA, 0xD2, 0xDA,
                 0xE2, 0xEA, 0xF2, 0xFA, 0xC4, 0xCC, 0xCD, 0xD4, 0xDC, 0xE4, 0xEC, 0xF4, 0xFC}) {
    lengths[op] = 3;
  }
  for (int op : {0xCB, 0xDD, 0xED, 0xFD})
    lengths[op] = 0;
  return lengths;
}

// Length of each documented ED instruction by its second byte; 0 for the undocumented.
constexpr std::array<uint8_t, 256> MakeEdLengths() {
  std::array<uint8_t, 256> lengths{};
  for (int op : {0x40, 0x41, 0x42, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4D, 0x4F, 0x50,
                 0x51, 0x52, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5E, 0x5F, 0x60, 0x61, 0x62, 0x67,
                 0x68, 0x69, 0x6A, 0x6F, 0x72, 0x78, 0x79, 0x7A, 0xA0, 0xA1, 0xA2, 0xA3, 0xA8,
                 0xA9, 0xAA, 0xAB, 0xB0, 0xB1, 0xB2, 0xB3, 0xB8, 0xB9, 0xBA, 0xBB}) {
    lengths[op] = 2;
  }
  for (int op : {0x43, 0x4B, 0x53, 0x5B, 0x63, 0x6B, 0x73, 0x7B})
    lengths[op] = 4;
  return lengths;
}

// Length of each documented DD/FD instruction by its second byte (CB: the four-byte bit
// group); 0 for the undocumented, among them every form on the halves of IX and IY.
constexpr std::array<uint8_t, 256> MakeIndexLengths() {
  std::array<uint8_t, 256> lengths{};
  for (int op : {0x09, 0x19, 0x29, 0x39, 0x23, 0x2B, 0xE1, 0xE3, 0xE5, 0xE9, 0xF9})
    lengths[op] = 2;
  for (int op : {0x34, 0x35, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72,
                 0x73, 0x74, 0x75, 0x77, 0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE}) {
    lengths[op] = 3;
  }
  for (int op : {0x21, 0x22, 0x2A, 0x36, 0xCB})
    lengths[op] = 4;
  return lengths;
}

constexpr std::array<uint8_t, 256> kUnprefixed = MakeUnprefixedLengths();
constexpr std::array<uint8_t, 256> kEd = MakeEdLengths();
constexpr std::array<uint8_t, 256> kIndex = MakeIndexLengths();

Z80Decoded Refused(const char* format, int a, int b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  return Z80Decoded{false, 0, text};
}

Z80Decoded Documented(int length, size_t available) {
  if (static_cast<size_t>(length) > available) {
    return Refused("an instruction of %d bytes cut off after %d", length,
                   static_cast<int>(available));
  }
  return Z80Decoded{true, length, ""};
}

}  // namespace

Z80Decoded DecodeZ80(const uint8_t* bytes, size_t available) {
  if (available == 0) return Refused("no bytes", 0);
  const uint8_t op = bytes[0];
  if (op == 0x76) return Refused("HALT (76) does not wait on this board", 0);
  if (op == 0xD3) return Refused("OUT (n),A (D3) puts 0 on the port's high byte; use BC", 0);
  if (op == 0xDB) return Refused("IN A,(n) (DB) puts 0 on the port's high byte; use BC", 0);
  if (kUnprefixed[op] != 0) return Documented(kUnprefixed[op], available);
  if (available < 2) return Refused("a prefix %02X without its instruction", op);
  const uint8_t second = bytes[1];
  if (op == 0xCB) {
    if (second >= 0x30 && second <= 0x37) {
      return Refused("the undocumented shift CB %02X", second);
    }
    return Documented(2, available);
  }
  if (op == 0xED) {
    if (kEd[second] == 0) return Refused("the undocumented ED %02X", second);
    return Documented(kEd[second], available);
  }
  // DD or FD.
  if (kIndex[second] == 0) {
    return Refused(
        "the undocumented %02X %02X (an index prefix without an index instruction, "
        "or a half of IX or IY)",
        op, second);
  }
  if (second == 0xCB) {
    if (available < 4) return Documented(4, available);
    const uint8_t operation = bytes[3];
    if ((operation & 0x07) != 0x06 || operation == 0x36) {
      return Refused("the undocumented indexed bit operation with final byte %02X (prefix %02X)",
                     operation, op);
    }
  }
  return Documented(kIndex[second], available);
}
