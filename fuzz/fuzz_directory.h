// A directory of the fuzzer's own for the data file, removed when it exits, and the file
// written there.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"

inline std::string& FuzzDirectory() {
  static std::string directory;
  return directory;
}

// Points ProgramDirectory at the directory (made on the first call) and writes the file.
inline void WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
  if (FuzzDirectory().empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    FuzzDirectory() = pattern + "/";
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzDirectory(), ignored);
    });
  }
  ProgramDirectory = FuzzDirectory();
  FILE* file = std::fopen((FuzzDirectory() + name).c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}
