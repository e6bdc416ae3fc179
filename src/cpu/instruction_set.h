// The instruction forms this processor implements and how many bytes each one takes. Every
// unprefixed opcode is implemented; after a prefix, every combination these tables leave out
// is a no-operation: two bytes after CB, ED, DD or FD, four bytes for DD CB d op and
// FD CB d op. The processor's tests, the disassembler and the program builder's instruction
// check all read these tables.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace instruction_set_tables {

// `fallback` for every byte but those listed, which take 0 to 4 bytes by their list.
constexpr std::array<uint8_t, 256> Lengths(uint8_t fallback,
                                           std::initializer_list<int> two_byte_forms,
                                           std::initializer_list<int> three_byte_forms,
                                           std::initializer_list<int> four_byte_forms,
                                           std::initializer_list<int> prefixes = {}) {
  std::array<uint8_t, 256> lengths{};
  for (uint8_t& length : lengths)
    length = fallback;
  for (int op : prefixes)
    lengths[op] = 0;
  for (int op : two_byte_forms)
    lengths[op] = 2;
  for (int op : three_byte_forms)
    lengths[op] = 3;
  for (int op : four_byte_forms)
    lengths[op] = 4;
  return lengths;
}

}  // namespace instruction_set_tables

// Length of each unprefixed instruction by its opcode; 0 for the prefixes CB, DD, ED, FD.
inline constexpr std::array<uint8_t, 256> kUnprefixedLengths = instruction_set_tables::Lengths(
    1, {0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x36, 0x3E, 0x10, 0x18, 0x20, 0x28,
        0x30, 0x38, 0xC6, 0xCE, 0xD6, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE, 0xD3, 0xDB},
    {0x01, 0x11, 0x21, 0x31, 0x22, 0x2A, 0x32, 0x3A, 0xC2, 0xC3, 0xCA, 0xD2, 0xDA,
     0xE2, 0xEA, 0xF2, 0xFA, 0xC4, 0xCC, 0xCD, 0xD4, 0xDC, 0xE4, 0xEC, 0xF4, 0xFC},
    {}, {0xCB, 0xDD, 0xED, 0xFD});

// Length of each implemented ED instruction by its second byte; 0 where the pair is a
// two-byte no-operation (the flag-only input 70, the output of 0 71, the duplicates of NEG,
// RETN and IM, and everything outside 40-BB but the block instructions).
inline constexpr std::array<uint8_t, 256> kEdLengths = instruction_set_tables::Lengths(
    0, {0x40, 0x48, 0x50, 0x58, 0x60, 0x68, 0x78, 0x41, 0x49, 0x51, 0x59, 0x61, 0x69,
        0x79, 0x42, 0x52, 0x62, 0x72, 0x4A, 0x5A, 0x6A, 0x7A, 0x44, 0x45, 0x4D, 0x46,
        0x56, 0x5E, 0x47, 0x4F, 0x57, 0x5F, 0x67, 0x6F, 0xA0, 0xA8, 0xB0, 0xB8, 0xA1,
        0xA9, 0xB1, 0xB9, 0xA2, 0xAA, 0xB2, 0xBA, 0xA3, 0xAB, 0xB3, 0xBB},
    {}, {0x43, 0x53, 0x63, 0x73, 0x4B, 0x5B, 0x6B, 0x7B});

// Length of each implemented DD and FD instruction by its second byte (CB: the four-byte bit
// group); 0 where the pair is a two-byte no-operation, among them every form on a half of
// IX or IY and every instruction that does not involve HL.
inline constexpr std::array<uint8_t, 256> kIndexLengths = instruction_set_tables::Lengths(
    0, {0x09, 0x19, 0x29, 0x39, 0x23, 0x2B, 0xE1, 0xE3, 0xE5, 0xE9, 0xF9},
    {0x34, 0x35, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72,
     0x73, 0x74, 0x75, 0x77, 0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE},
    {0x21, 0x22, 0x2A, 0x36, 0xCB});

// Whether a CB second byte is implemented: all but the shift group 30-37.
constexpr bool IsCbImplemented(uint8_t op) {
  return op < 0x30 || op > 0x37;
}

// Whether the operation byte of DD CB d op or FD CB d op is implemented: those on the memory
// byte (low three bits 110) except the shift 36.
constexpr bool IsIndexCbImplemented(uint8_t op) {
  return (op & 0x07) == 0x06 && op != 0x36;
}

struct InstructionShape {
  uint8_t length;    // bytes the processor consumes, 1 to 4
  bool implemented;  // false: a no-operation of that length
};

// The shape of the instruction whose bytes start at bytes[0]; bytes[3] matters only for the
// DD CB and FD CB groups.
constexpr InstructionShape ShapeOfInstruction(const std::array<uint8_t, 4>& bytes) {
  const uint8_t op = bytes[0];
  if (kUnprefixedLengths[op] != 0) return {kUnprefixedLengths[op], true};
  const uint8_t second = bytes[1];
  if (op == 0xCB) return {2, IsCbImplemented(second)};
  if (op == 0xED) {
    if (kEdLengths[second] == 0) return {2, false};
    return {kEdLengths[second], true};
  }
  if (kIndexLengths[second] == 0) return {2, false};
  if (second == 0xCB) return {4, IsIndexCbImplemented(bytes[3])};
  return {kIndexLengths[second], true};
}
