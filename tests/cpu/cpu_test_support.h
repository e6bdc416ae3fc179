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
#include "cpu/instruction_set.h"

using Assignments = std::vector<std::pair<std::string_view, int>>;

inline bool IsOneOf(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The combinations the prefixed groups leave unimplemented, by the byte after the prefix
// (CB, ED, DD and FD: two-byte no-operations) or the operation byte of DD CB d op and
// FD CB d op (four-byte ones), as the processor's instruction tables give them.
inline bool IsCbNoOperation(int op) {
  return !IsCbImplemented(static_cast<uint8_t>(op));
}
inline bool IsEdNoOperation(int op) {
  return kEdLengths[static_cast<uint8_t>(op)] == 0;
}
inline bool IsIndexNoOperation(int op) {
  return kIndexLengths[static_cast<uint8_t>(op)] == 0;
}
inline bool IsIndexCbNoOperation(int op) {
  return !IsIndexCbImplemented(static_cast<uint8_t>(op));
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
