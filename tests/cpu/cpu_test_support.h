// Shared by the processor tests: registers by name, for tables of cases.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cpu/cpu.h"

using Assignments = std::vector<std::pair<std::string_view, int>>;

constexpr std::string_view kRegisterNames[] = {
    "pc", "sp", "a", "f", "b", "c", "d", "e", "h", "l", "i", "r", "af_", "bc_", "de_", "hl_",
    "ix", "iy", "iff1", "iff2", "im", "af", "bc", "de", "hl"};

// Returns false for an unknown name.
inline bool SetRegister(CpuState& s, std::string_view name, int value) {
  const auto byte = static_cast<uint8_t>(value);
  const auto word = static_cast<uint16_t>(value);
  if (name == "pc") s.pc = word;
  else if (name == "sp") s.sp = word;
  else if (name == "a") s.a = byte;
  else if (name == "f") s.f = byte;
  else if (name == "b") s.b = byte;
  else if (name == "c") s.c = byte;
  else if (name == "d") s.d = byte;
  else if (name == "e") s.e = byte;
  else if (name == "h") s.h = byte;
  else if (name == "l") s.l = byte;
  else if (name == "i") s.i = byte;
  else if (name == "r") s.r = byte;
  else if (name == "af_") s.af_alt = word;
  else if (name == "bc_") s.bc_alt = word;
  else if (name == "de_") s.de_alt = word;
  else if (name == "hl_") s.hl_alt = word;
  else if (name == "ix") s.ix = word;
  else if (name == "iy") s.iy = word;
  else if (name == "iff1") s.iff1 = value != 0;
  else if (name == "iff2") s.iff2 = value != 0;
  else if (name == "im") s.im = byte;
  else if (name == "af") s.SetAF(word);
  else if (name == "bc") s.SetBC(word);
  else if (name == "de") s.SetDE(word);
  else if (name == "hl") s.SetHL(word);
  else return false;
  return true;
}

inline int GetRegister(const CpuState& s, std::string_view name) {
  if (name == "pc") return s.pc;
  if (name == "sp") return s.sp;
  if (name == "a") return s.a;
  if (name == "f") return s.f;
  if (name == "b") return s.b;
  if (name == "c") return s.c;
  if (name == "d") return s.d;
  if (name == "e") return s.e;
  if (name == "h") return s.h;
  if (name == "l") return s.l;
  if (name == "i") return s.i;
  if (name == "r") return s.r;
  if (name == "af_") return s.af_alt;
  if (name == "bc_") return s.bc_alt;
  if (name == "de_") return s.de_alt;
  if (name == "hl_") return s.hl_alt;
  if (name == "ix") return s.ix;
  if (name == "iy") return s.iy;
  if (name == "iff1") return s.iff1;
  if (name == "iff2") return s.iff2;
  if (name == "im") return s.im;
  if (name == "af") return s.AF();
  if (name == "bc") return s.BC();
  if (name == "de") return s.DE();
  if (name == "hl") return s.HL();
  return -1;
}

// Every register that differs, as "name got X, expected Y" lines.
inline std::vector<std::string> RegisterDifferences(const CpuState& got, const CpuState& want) {
  std::vector<std::string> differences;
  for (std::string_view name : kRegisterNames) {
    if (name == "af" || name == "bc" || name == "de" || name == "hl") continue;  // halves
    const int g = GetRegister(got, name);
    const int w = GetRegister(want, name);
    if (g != w) {
      char line[64];
      std::snprintf(line, sizeof line, "%s is 0x%X, expected 0x%X", std::string(name).c_str(),
                    g, w);
      differences.push_back(line);
    }
  }
  return differences;
}
