// Any file as a symbol file: a clear refusal or symbols that every lookup can use.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/symbols.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A directory of the fuzzer's own, removed when it exits; the string is never destroyed, so
// that the exit handler can still read it.
const std::string& FuzzFile(const char* extension) {
  static const std::string* const directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new std::string(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*directory, ignored);
    });
    return made;
  }();
  static std::string path;
  path = *directory + "/symbols" + extension;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the name, which picks the format for .map files.
  const char* extension = size > 0 && (data[0] & 1) ? ".map" : ".noi";
  const std::string& path = FuzzFile(extension);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  SymbolTable table;
  std::string error;
  if (!LoadSymbols(path, &table, &error)) {
    Check(!error.empty() && table.symbols.empty());
    return 0;
  }
  Check(!table.symbols.empty());
  for (const Symbol& symbol : table.symbols) {
    Check(!symbol.name.empty());
    Check(symbol.bank >= -1 && symbol.bank < 16);
    Check((symbol.bank >= 0) == InBankWindow(symbol.address));
    Check(FindSymbol(table, symbol.name) != nullptr);
    // The linker's area starts name no address; every other symbol names its own.
    const Symbol* nearest = NearestSymbol(table, symbol.address, symbol.bank);
    if (symbol.name.starts_with("s__")) {
      Check(nearest == nullptr || nearest->address <= symbol.address);
    } else {
      Check(nearest != nullptr && nearest->address == symbol.address);
    }
  }
  return 0;
}
