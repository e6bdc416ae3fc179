// Any file as a symbol file: a clear refusal or symbols that every lookup can use.
#include <string>

#include "fuzz_directory.h"
#include "kit/symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the name, which picks the format for .map files.
  const char* extension = size > 0 && (data[0] & 1) ? ".map" : ".noi";
  const std::string name = std::string("symbols") + extension;
  WriteFuzzFile(name, data, size);
  const std::string path = FuzzDirectory() + name;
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
