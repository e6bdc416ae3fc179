// Shared by the processor tests: registers by name, for tables of cases.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cpu/cpu.h"

using Assignments = std::vector<std::pair<std::string_view, int>>;

inline bool IsOneOf(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The combinations the prefixed groups leave unimplemented, by the byte after the prefix
// (CB, ED, DD and FD: two-byte no-operations) or the operation byte of DD CB d op and
// FD CB d op (four-byte ones).
inline bool IsCbNoOperation(int op) {
  return op >= 0x30 && op <= 0x37;
}
inline bool IsEdNoOperation(int op) {
  return !IsOneOf(
      op, {0x40, 0x48, 0x50, 0x58, 0x60, 0x68, 0x78, 0x41, 0x49, 0x51, 0x59, 0x61, 0x69, 0x79, 0x42,
           0x52, 0x62, 0x72, 0x4A, 0x5A, 0x6A, 0x7A, 0x43, 0x53, 0x63, 0x73, 0x4B, 0x5B, 0x6B, 0x7B,
           0x44, 0x45, 0x4D, 0x46, 0x56, 0x5E, 0x47, 0x4F, 0x57, 0x5F, 0x67, 0x6F, 0xA0, 0xA8, 0xB0,
           0xB8, 0xA1, 0xA9, 0xB1, 0xB9, 0xA2, 0xAA, 0xB2, 0xBA, 0xA3, 0xAB, 0xB3, 0xBB});
}
inline bool IsIndexNoOperation(int op) {
  return !IsOneOf(
      op, {0x21, 0x22, 0x2A, 0x23, 0x2B, 0x09, 0x19, 0x29, 0x39, 0xF9, 0xE1, 0xE5, 0xE3, 0xE9,
           0x34, 0x35, 0x36, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72, 0x73,
           0x74, 0x75, 0x77, 0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE, 0xCB});
}
inline bool IsIndexCbNoOperation(int op) {
  return (op & 0x07) != 0x06 || op == 0x36;
}

template <class Field>
struct NamedField {
  std::string_view name;
  Field CpuState::*field;
};

inline constexpr NamedField<uint8_t> kByteRegisters[] = {
    {"a", &CpuState::a}, {"f", &CpuState::f}, {"b", &CpuState::b},  {"c", &CpuState::c},
    {"d", &CpuState::d}, {"e", &CpuState::e}, {"h", &CpuState::h},  {"l", &CpuState::l},
    {"i", &CpuState::i}, {"r", &CpuState::r}, {"im", &CpuState::im}};
inline constexpr NamedField<uint16_t> kWordRegisters[] = {
    {"pc", &CpuState::pc},      {"sp", &CpuState::sp},      {"ix", &CpuState::ix},
    {"iy", &CpuState::iy},      {"af_", &CpuState::af_alt}, {"bc_", &CpuState::bc_alt},
    {"de_", &CpuState::de_alt}, {"hl_", &CpuState::hl_alt}};
inline constexpr NamedField<bool> kFlipFlops[] = {{"iff1", &CpuState::iff1},
                                                  {"iff2", &CpuState::iff2}};

// Sets a register, a flip-flop or one of the pairs af, bc, de, hl by name; false for an
// unknown name.
inline bool SetRegister(CpuState& s, std::string_view name, int value) {
  const auto word = static_cast<uint16_t>(value);
  for (const auto& r : kByteRegisters) {
    if (r.name == name) {
      s.*r.field = static_cast<uint8_t>(value);
      return true;
    }
  }
  for (const auto& r : kWordRegisters) {
    if (r.name == name) {
      s.*r.field = word;
      return true;
    }
  }
  for (const auto& r : kFlipFlops) {
    if (r.name == name) {
      s.*r.field = value != 0;
      return true;
    }
  }
  if (name == "af") {
    s.SetAF(word);
  } else if (name == "bc") {
    s.SetBC(word);
  } else if (name == "de") {
    s.SetDE(word);
  } else if (name == "hl") {
    s.SetHL(word);
  } else {
    return false;
  }
  return true;
}

// Every register that differs, as "name is X, expected Y" lines.
inline std::vector<std::string> RegisterDifferences(const CpuState& got, const CpuState& want) {
  std::vector<std::string> differences;
  auto compare = [&](std::string_view name, int g, int w) {
    if (g == w) return;
    char line[64];
    std::snprintf(line, sizeof line, "%s is 0x%X, expected 0x%X", std::string(name).c_str(), g, w);
    differences.push_back(line);
  };
  for (const auto& r : kByteRegisters)
    compare(r.name, got.*r.field, want.*r.field);
  for (const auto& r : kWordRegisters)
    compare(r.name, got.*r.field, want.*r.field);
  for (const auto& r : kFlipFlops)
    compare(r.name, got.*r.field, want.*r.field);
  return differences;
}
