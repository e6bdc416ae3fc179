#include "symbols.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "numbers.h"

namespace {

constexpr int kBankCount = 16;
constexpr uint32_t kLargestValue = kBankCount * 0x10000 - 1;

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}

bool IsName(std::string_view text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

// A value BANK × 0x10000 + ADDRESS, or "BANK:ADDRESS".
bool ParseLocation(std::string_view text, uint16_t* address, int16_t* bank) {
  uint32_t value = 0;
  const size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    uint32_t bank_number = 0;
    uint32_t window_address = 0;
    if (!ParseNumber(text.substr(0, colon), kBankCount - 1, &bank_number) ||
        !ParseNumber(text.substr(colon + 1), 0xFFFF, &window_address) ||
        !InBankWindow(static_cast<uint16_t>(window_address))) {
      return false;
    }
    value = bank_number * 0x10000 + window_address;
  } else if (!ParseNumber(text, kLargestValue, &value)) {
    return false;
  }
  *address = static_cast<uint16_t>(value & 0xFFFF);
  *bank = InBankWindow(*address) ? static_cast<int16_t>(value >> 16) : int16_t{-1};
  return true;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
      ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
      ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool IsHexWord(std::string_view text) {
  if (text.size() < 4 || text.size() > 8) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

enum class Format { kNoIce, kMap, kList };

Format DetectFormat(const std::string& path, const std::string& contents) {
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".map") == 0) return Format::kMap;
  if (contents.find("Value  Global") != std::string::npos) return Format::kMap;
  if (contents.rfind("DEF ", 0) == 0 || contents.find("\nDEF ") != std::string::npos) {
    return Format::kNoIce;
  }
  return Format::kList;
}

// One symbol record: 1 when it held a symbol, 0 when it holds none, -1 when malformed.
int ParseRecord(Format format, std::string_view record, Symbol* symbol) {
  const std::vector<std::string_view> words = Words(record);
  if (words.empty()) return 0;
  std::string_view name;
  std::string value;
  switch (format) {
    case Format::kNoIce:
      // Other NoICE records (LOAD, FILE, FUNC ...) name no address.
      if (words[0] != "DEF") return 0;
      if (words.size() != 3) return -1;
      name = words[1];
      value = words[2];
      break;
    case Format::kMap:
      // The global symbol lists: "VALUE NAME [MODULE]", VALUE in hexadecimal without a
      // prefix; the map's other lines are skipped.
      if (words.size() < 2 || !IsHexWord(words[0]) || !IsName(words[1])) return 0;
      name = words[1];
      value = "0x" + std::string(words[0]);
      break;
    case Format::kList:
      if (words.size() != 2) return -1;
      name = words[0];
      value = words[1];
      break;
  }
  if (!IsName(name) || !ParseLocation(value, &symbol->address, &symbol->bank)) return -1;
  // The linker's area lengths (l__CODE ...) and its absolute marker name no address.
  if (name.starts_with("l__") || name == ".__.ABS.") return 0;
  symbol->name = std::string(name);
  return 1;
}

// The symbols of one line into `found`; false when the line is malformed. A map's narrow
// listing holds several "VALUE NAME" records a line, separated by '|'.
bool ParseLine(Format format, std::string_view line, std::vector<Symbol>* found) {
  const size_t comment = line.find_first_of(format == Format::kList ? "#;" : ";");
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  while (true) {
    const size_t bar = format == Format::kMap ? line.find('|') : std::string_view::npos;
    Symbol symbol;
    const int result = ParseRecord(format, line.substr(0, bar), &symbol);
    if (result < 0) return false;
    if (result > 0) found->push_back(std::move(symbol));
    if (bar == std::string_view::npos) return true;
    line.remove_prefix(bar + 1);
  }
}

// The bank a linker map was linked for: n when its one area in the bank window with bytes is
// _BANKn ("_BANK1  00008000  00000604 = ..."), as in the SDK's link of bank n; else 0.
int MapBank(const std::string& contents) {
  int bank = 0;
  std::istringstream lines(contents);
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string_view> words = Words(line);
    if (words.size() < 4 || words[3] != "=" || !words[0].starts_with("_BANK") ||
        !IsHexWord(words[1]) || !IsHexWord(words[2]) ||
        words[2].find_first_not_of('0') == std::string_view::npos) {
      continue;
    }
    uint32_t number = 0;
    if (!ParseNumber(words[0].substr(5), kBankCount - 1, &number)) continue;
    if (bank != 0 && bank != static_cast<int>(number)) return 0;
    if (number == 0) return 0;
    bank = static_cast<int>(number);
  }
  return bank;
}

bool SameRegion(uint16_t a, uint16_t b) {
  if (InBankWindow(a) || InBankWindow(b)) return InBankWindow(a) && InBankWindow(b);
  return (a < 0x8000) == (b < 0x8000);
}

// The linker's area starts (s__CODE ...) mark where its sections begin, not what lies there:
// they are found by name but name no address.
bool IsAreaStart(const Symbol& symbol) {
  return symbol.name.starts_with("s__");
}

bool InBank(const Symbol& symbol, uint16_t address, int bank) {
  if (!InBankWindow(address) || bank < 0) return true;
  return symbol.bank == bank;
}

}  // namespace

bool LoadSymbols(const std::string& path, SymbolTable* table, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = path + ": cannot be read";
    return false;
  }
  std::stringstream buffer;
  buffer << file.rdbuf();
  const std::string contents = buffer.str();
  const Format format = DetectFormat(path, contents);
  std::vector<Symbol> found;
  std::istringstream lines(contents);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!ParseLine(format, line, &found)) {
      *error = path + ":" + std::to_string(number) + ": not a symbol line (NAME ADDRESS)";
      return false;
    }
  }
  if (found.empty()) {
    *error = path + ": no symbols";
    return false;
  }
  if (format == Format::kMap) {
    if (const int bank = MapBank(contents); bank != 0) {
      for (Symbol& symbol : found) {
        if (symbol.bank == 0) symbol.bank = static_cast<int16_t>(bank);
      }
    }
  }
  table->symbols.insert(table->symbols.end(), found.begin(), found.end());
  return true;
}

const Symbol* FindSymbol(const SymbolTable& table, std::string_view name) {
  for (const Symbol& symbol : table.symbols) {
    if (symbol.name == name) return &symbol;
  }
  for (const Symbol& symbol : table.symbols) {
    if (symbol.name.size() == name.size() + 1 && symbol.name[0] == '_' &&
        std::string_view(symbol.name).substr(1) == name) {
      return &symbol;
    }
  }
  return nullptr;
}

const Symbol* SymbolAt(const SymbolTable& table, uint16_t address, int bank) {
  for (const Symbol& symbol : table.symbols) {
    if (symbol.address == address && InBank(symbol, address, bank) && !IsAreaStart(symbol)) {
      return &symbol;
    }
  }
  return nullptr;
}

namespace {

// The symbol at or nearest below `address` in its region, of the area starts or of the others.
const Symbol* Nearest(const SymbolTable& table, uint16_t address, int bank, bool areaStarts) {
  const Symbol* nearest = nullptr;
  for (const Symbol& symbol : table.symbols) {
    if (symbol.address > address || !SameRegion(symbol.address, address) ||
        !InBank(symbol, address, bank) || IsAreaStart(symbol) != areaStarts) {
      continue;
    }
    if (nearest == nullptr || symbol.address > nearest->address) nearest = &symbol;
  }
  return nearest;
}

}  // namespace

const Symbol* NearestSymbol(const SymbolTable& table, uint16_t address, int bank) {
  return Nearest(table, address, bank, false);
}

const Symbol* NearestAreaStart(const SymbolTable& table, uint16_t address, int bank) {
  return Nearest(table, address, bank, true);
}

std::string DescribeAddress(const SymbolTable& table, uint16_t address, int bank) {
  const Symbol* symbol = NearestSymbol(table, address, bank);
  if (symbol == nullptr) return "";
  if (symbol->address == address) return symbol->name;
  char offset[16];
  std::snprintf(offset, sizeof offset, "+0x%x", address - symbol->address);
  return symbol->name + offset;
}
