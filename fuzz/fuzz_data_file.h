// A data file of the system in the fuzzer's directory, where the loaders look for it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/files.h"
#include "fuzz_directory.h"

// Points ProgramDirectory at the directory and writes the data file there.
inline void WriteDataFile(const char* name, const uint8_t* data, size_t size) {
  ProgramDirectory = FuzzDirectory();
  WriteFuzzFile(name, data, size);
}
