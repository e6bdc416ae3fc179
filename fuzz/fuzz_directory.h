// A directory of the fuzzer's own for its files, removed when it exits (in /dev/shm where
// there is one, so that a file written for every input, and a save's flush, cost little), the
// files written there, and the targets' own checks over whole stores.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The directory, made on the first call, with a trailing '/'. Never freed: the removal at
// exit runs after the static objects are gone.
inline const std::string& FuzzDirectory() {
  static const std::string* directory = [] {
    std::error_code code;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(memory, code)
                                           ? memory
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "kova-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzDirectory(), ignored);
    });
    return new std::string(pattern + "/");
  }();
  return *directory;
}

// Writes the file into the directory.
inline void WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  FILE* file = std::fopen((FuzzDirectory() + name).c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// Whole-store checks: the stores' bounds are the callers', so these need neither coverage
// (they would only slow every input down) nor the sanitizers' checks.
[[clang::no_sanitize("address", "undefined", "coverage")]] inline bool AllBelow(
    const uint8_t* begin, const uint8_t* end, uint8_t limit) {
  uint8_t over = 0;
  for (const uint8_t* p = begin; p != end; ++p)
    over |= *p >= limit;
  return over == 0;
}

[[clang::no_sanitize("address", "undefined", "coverage")]] inline bool AllEqual(
    const uint8_t* begin, const uint8_t* end, uint8_t value) {
  uint8_t differs = 0;
  for (const uint8_t* p = begin; p != end; ++p)
    differs |= *p ^ value;
  return differs == 0;
}

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}
