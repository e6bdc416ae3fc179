// kova-tool disasm FILE [--org ADDR] [--start LOC] [--count N] [--symbols FILE]... [--bank N]
//                  [--offset N] [--data START-END]... [--words START-END]...
//
// Disassembles a binary file loaded at --org (default 0) from --start (default the origin)
// for --count lines (default: to the end of the file), one instruction or a few data bytes a
// line, with a label line at each symbol:
//   _main:
//   0x0100  dd 36 05 2a  ld (ix+0x05),0x2a
//   0x0104  3a 01 e1     ld a,(_score+1)
//   0x0107  01 02 03 04  db 0x01,0x02,0x03,0x04
// Symbol files name the addresses they hold; --bank says which bank the file's addresses in
// the window 0x8000-0xDFFF belong to (a banked --start symbol says it too). The C records of a
// .cdb name the functions and variables and mark the program's constants as data; --data and
// --words mark areas that hold bytes or 16-bit words rather than code. Without --offset and
// --org the file must fit the 64 KiB address space, or be a program image (the program ROM,
// bank n at (n + 1) x 0x8000): then the processor's view of it with --bank's bank in the
// window (bank 0 by default) is disassembled. --offset N takes the file from byte N on, as
// much as fits from the origin. An instruction cut off by the end of the file, a label or a
// data area prints as "db" with its bytes up to there. Exit status 0, 1 when a file cannot be
// read, 2 for bad arguments.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "kit/disassembler.h"
#include "kit/numbers.h"
#include "kit/symbols.h"
#include "session/session.h"

namespace {

constexpr unsigned kAddressSpace = 0x10000;
constexpr unsigned kWindowStart = 0x8000;
constexpr unsigned kWindowEnd = 0xE000;
constexpr unsigned kBankStride = 0x8000;  // bank n lies at (n + 1) x 0x8000 of the image
constexpr unsigned kLineBytes = 4;        // of a data line, as many as an instruction's

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

std::string Hex(const char* format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void PrintLine(unsigned address, const uint8_t* bytes, unsigned length, const std::string& text) {
  std::string column;
  for (unsigned i = 0; i < length; ++i)
    column += Hex(i > 0 ? " %02x" : "%02x", bytes[i]);
  std::printf("0x%04x  %-11s  %s\n", address, column.c_str(), text.c_str());
}

// The bytes as "db 0x01,0x02" with the reason they are not an instruction, if any.
std::string Bytes(const uint8_t* bytes, unsigned length, const std::string& reason) {
  std::string text = "db ";
  for (unsigned i = 0; i < length; ++i)
    text += Hex(i > 0 ? ",0x%02x" : "0x%02x", bytes[i]);
  return reason.empty() ? text : text + " ; " + reason;
}

// A place given as a number or as a symbol.
bool ParseLocation(const std::string& text, const SymbolTable& symbols, unsigned* address,
                   int* bank) {
  if (ParseNumber(text, 0xFFFF, address)) return true;
  const Symbol* symbol = FindSymbol(symbols, text);
  if (symbol == nullptr) return false;
  *address = symbol->address;
  if (bank != nullptr && symbol->bank >= 0) *bank = symbol->bank;
  return true;
}

enum class DataKind { Bytes, Words };

struct DataArea {
  unsigned last = 0;  // inclusive
  DataKind kind = DataKind::Bytes;
};

// The linker's areas that hold data in the program ROM, by their start symbols: the initial
// values that the start-up code copies to the variables.
constexpr std::array<const char*, 1> kDataAreaStarts = {"s__INITIALIZER"};

// The data areas the symbols mark, each up to the next area's start (or the address space's
// end), into `areas` where --data and --words said nothing.
void AddSymbolAreas(const SymbolTable& symbols, std::map<unsigned, DataArea>* areas) {
  for (const char* name : kDataAreaStarts) {
    const Symbol* start = FindSymbol(symbols, name);
    if (start == nullptr) continue;
    unsigned last = kAddressSpace - 1;
    for (const Symbol& symbol : symbols.symbols) {
      if (symbol.name.starts_with("s__") && symbol.address > start->address &&
          symbol.address <= last) {
        last = symbol.address - 1u;
      }
    }
    areas->try_emplace(start->address, DataArea{last, DataKind::Bytes});
  }
}

// "START-END" (numbers or symbols, END included) into `areas` by their start.
bool ParseArea(const std::string& text, const SymbolTable& symbols, DataKind kind,
               std::map<unsigned, DataArea>* areas) {
  const size_t dash = text.find('-', 1);
  unsigned first = 0;
  unsigned last = 0;
  if (dash == std::string::npos || !ParseLocation(text.substr(0, dash), symbols, &first, nullptr) ||
      !ParseLocation(text.substr(dash + 1), symbols, &last, nullptr) || last < first) {
    return false;
  }
  (*areas)[first] = {last, kind};
  return true;
}

// Whether a C type is made of 16-bit words: a 2-byte number or pointer, or an array or struct
// of nothing else.
bool MadeOfWords(const DebugInfo& info, int type) {
  const CType& t = info.types[type];
  switch (t.kind) {
    case CTypeKind::Array:
      return MadeOfWords(info, t.target);
    case CTypeKind::Struct: {
      const CRecord& record = info.records[t.record];
      return record.defined && !record.fields.empty() &&
             std::all_of(record.fields.begin(), record.fields.end(),
                         [&info](const CField& field) { return MadeOfWords(info, field.type); });
    }
    case CTypeKind::BitField:
      return false;
    default:
      return TypeSize(info, type) == 2;
  }
}

// The program's constants in its ROM, from its C records: data of their type's size, words
// where the type is made of them. `bank`: the one in the window.
void AddRecordAreas(const DebugInfo& info, int bank, std::map<unsigned, DataArea>* areas) {
  for (const CVariable& variable : info.variables) {
    if (variable.storage != CStorage::Static || !variable.hasAddress || variable.type < 0) continue;
    const unsigned size = TypeSize(info, variable.type);
    const bool window = InBankWindow(variable.address);
    if (size == 0 || (variable.address >= kWindowStart && !window) ||
        (window && bank >= 0 && variable.bank >= 0 && variable.bank != bank)) {
      continue;  // the variables in RAM, another bank's constants
    }
    const DataKind kind = MadeOfWords(info, variable.type) ? DataKind::Words : DataKind::Bytes;
    areas->try_emplace(variable.address, DataArea{variable.address + size - 1, kind});
  }
}

// The file's bytes as the processor sees them from the origin on.
struct View {
  std::vector<uint8_t> bytes;
  unsigned origin = 0;
  unsigned End() const { return origin + static_cast<unsigned>(bytes.size()); }
};

class Listing {
 public:
  Listing(const View& view, const SymbolTable& symbols, int bank,
          const std::map<unsigned, DataArea>& areas)
      : view_(view), symbols_(symbols), bank_(bank), areas_(areas) {
    for (const Symbol& symbol : symbols.symbols) {
      const bool banked = InBankWindow(symbol.address) && symbol.bank >= 0 && bank >= 0;
      if (symbol.address < view.origin || symbol.address >= view.End()) continue;
      if (banked && symbol.bank != bank) continue;
      labels_[symbol.address].push_back(symbol.name);
    }
  }

  // Prints from `address` on, at most `count` lines of code or data (0: to the end).
  void Print(unsigned address, unsigned count) {
    for (unsigned printed = 0; address < view_.End() && (count == 0 || printed < count);
         ++printed) {
      if (const auto labels = labels_.find(address); labels != labels_.end()) {
        for (const std::string& name : labels->second)
          std::printf("%s:\n", name.c_str());
      }
      address += PrintAt(address);
    }
  }

 private:
  // The bytes up to the next label or data area (or the file's end) from `address`, at most
  // `most`, and why they stop there.
  unsigned Room(unsigned address, unsigned most, std::string* stop) const {
    unsigned room = std::min(most, view_.End() - address);
    *stop = "cut off by the end of the file";
    const auto label = labels_.upper_bound(address);
    if (label != labels_.end() && label->first - address < room) {
      room = label->first - address;
      *stop = "cut off by " + label->second.front();
    }
    const auto area = areas_.upper_bound(address);
    if (area != areas_.end() && area->first - address < room) {
      room = area->first - address;
      *stop = "cut off by data";
    }
    return room;
  }

  // The data area that holds `address`, if any.
  const DataArea* AreaAt(unsigned address) const {
    auto area = areas_.upper_bound(address);
    if (area == areas_.begin()) return nullptr;
    --area;
    return address <= area->second.last ? &area->second : nullptr;
  }

  // One line at `address`; returns the bytes it took.
  unsigned PrintAt(unsigned address) {
    const uint8_t* at = view_.bytes.data() + (address - view_.origin);
    std::string stop;
    if (const DataArea* area = AreaAt(address)) {
      unsigned room = Room(address, std::min(kLineBytes, area->last - address + 1), &stop);
      // Whole words; a byte left over at the end is a byte.
      if (area->kind == DataKind::Words && room > 1) room &= ~1u;
      PrintLine(address, at, room, DataText(at, room, area->kind));
      return room;
    }
    std::array<uint8_t, 4> bytes{};
    const unsigned room = Room(address, 4, &stop);
    for (unsigned i = 0; i < room; ++i)
      bytes[i] = at[i];
    const int bank = InBankWindow(static_cast<uint16_t>(address)) ? bank_ : -1;
    const DisassembledInstruction instruction =
        DisassembleInstruction(bytes, static_cast<uint16_t>(address), &symbols_, bank);
    if (instruction.length > room) {
      PrintLine(address, at, room, Bytes(at, room, stop));
      return room;
    }
    PrintLine(address, at, instruction.length, instruction.text);
    return instruction.length;
  }

  // Bytes, or words (an even number of bytes) named by the symbols at them.
  std::string DataText(const uint8_t* at, unsigned length, DataKind kind) const {
    if (kind == DataKind::Bytes || length < 2) return Bytes(at, length, "");
    std::string text = "dw ";
    for (unsigned i = 0; i < length; i += 2) {
      const auto word = static_cast<uint16_t>(at[i] | at[i + 1] << 8);
      text += (i > 0 ? "," : "") + WordText(word, &symbols_, bank_);
    }
    return text;
  }

  const View& view_;
  const SymbolTable& symbols_;
  int bank_;
  const std::map<unsigned, DataArea>& areas_;
  std::map<unsigned, std::vector<std::string>> labels_;
};

constexpr const char* kHelpFooter =
    "One line an instruction: ADDR  BYTES  TEXT, as in\n"
    "  0x0100  dd 36 05 2a  ld (ix+0x05),0x2a\n"
    "and a label line (_main:) at each symbol. Addresses in operands are named by the\n"
    "symbols, with an offset from the one below where none lies there: ld a,(_score+1).\n"
    "Combinations the board runs as no-operations print as db with their bytes and\n"
    "'; no-op on this board'; data (a .cdb's constants, --data, --words) as db or dw lines\n"
    "of four bytes. A file larger than 64 KiB given without --org and --offset is a program\n"
    "image: its fixed ROM with bank 0, or with --bank's bank, in the window. Numbers are\n"
    "0x1234, $1234, 1234h or decimal; LOC, START and END are numbers or symbols. The exit\n"
    "status is 0, 1 when a file cannot be read, 2 for bad arguments.";

}  // namespace

int DisasmCommand(int argc, char** argv) {
  CLI::App app{"Disassembles a Z80 binary file, one instruction a line."};
  NameCommandLine(app, "disasm");
  app.footer(kHelpFooter);
  std::string path;
  std::string org_text;
  std::string start_text;
  unsigned count = 0;
  std::vector<std::string> symbol_paths;
  int bank = -1;
  std::string offset_text;
  std::vector<std::string> data_texts;
  std::vector<std::string> word_texts;
  auto repeatable = [](CLI::Option* option) {
    return option->expected(1)->allow_extra_args(false)->take_all();
  };
  app.add_option("FILE", path, "the binary file")->required()->type_name("");
  app.add_option("--org", org_text, "the address of the file's first byte (default 0)")
      ->type_name("ADDR");
  app.add_option("--start", start_text, "the address or symbol to start at (default the origin)")
      ->type_name("LOC");
  AddNumberOption(app, "--count", &count, 1, UINT32_MAX, "a count of 1 or more",
                  "lines to print (default: to the end of the file)")
      ->type_name("N");
  repeatable(app.add_option("--symbols", symbol_paths,
                            "SDCC's .cdb, .noi or .map file, or a NAME ADDR list (repeatable)"))
      ->type_name("FILE");
  AddNumberOption(app, "--bank", &bank, 0, 15, "a bank 0-15",
                  "the bank of the file's window addresses (0-15)")
      ->type_name("BANK");
  app.add_option("--offset", offset_text,
                 "the file's byte loaded at the origin; the rest beyond 0xFFFF is left out")
      ->type_name("N");
  repeatable(
      app.add_option("--data", data_texts, "bytes, not code, from START to END (repeatable)"))
      ->type_name("START-END");
  repeatable(app.add_option("--words", word_texts,
                            "16-bit words, not code, from START to END (repeatable)"))
      ->type_name("START-END");
  if (const int status = ParseCommandLine(app, argc, argv); status >= 0) return status;

  // The symbols first: --start, --data and --words may name them. They are read as the
  // debugger reads them, the C records' names and constants included.
  SessionOptions records;
  for (const std::string& symbol_path : symbol_paths) {
    std::string error;
    if (!LoadSymbolFile(symbol_path, &records, &error)) {
      std::fprintf(stderr, "kova-tool disasm: %s\n", error.c_str());
      return 1;
    }
  }
  NameFromDebugRecords(&records);
  const SymbolTable& symbols = records.symbols;
  View view;
  if (!org_text.empty() && !ParseNumber(org_text, 0xFFFF, &view.origin)) {
    return BadArgument(app, "--org: not an address: " + org_text);
  }
  unsigned start = 0;
  int startBank = -1;
  if (!start_text.empty() && !ParseLocation(start_text, symbols, &start, &startBank)) {
    return BadArgument(app, "--start: not an address or a symbol: " + start_text);
  }
  if (bank < 0) bank = startBank;
  unsigned offset = 0;
  if (!offset_text.empty() && !ParseNumber(offset_text, 0xFFFFFFFF, &offset)) {
    return BadArgument(app, "--offset: not a file offset: " + offset_text);
  }
  std::map<unsigned, DataArea> areas;
  for (const auto& [texts, kind] :
       {std::pair{&data_texts, DataKind::Bytes}, std::pair{&word_texts, DataKind::Words}}) {
    for (const std::string& text : *texts) {
      if (!ParseArea(text, symbols, kind, &areas)) {
        return BadArgument(app, std::string(kind == DataKind::Bytes ? "--data" : "--words") +
                                    ": not START-END with START <= END: " + text);
      }
    }
  }

  AddSymbolAreas(symbols, &areas);
  AddRecordAreas(records.debugInfo, bank, &areas);

  std::vector<uint8_t> file;
  if (!ReadFile(path, &file)) {
    std::fprintf(stderr, "kova-tool disasm: %s: cannot be read\n", path.c_str());
    return 1;
  }
  const bool image = org_text.empty() && offset_text.empty() && file.size() > kAddressSpace;
  size_t length = file.size();
  if (image) {
    // The processor's view: the fixed ROM, and the window with bank 0 or the bank asked for.
    if (bank > 0) {
      offset = (static_cast<unsigned>(bank) + 1) * kBankStride;
      view.origin = kWindowStart;
      if (offset >= file.size()) {
        return BadArgument(app, "--bank " + std::to_string(bank) + ": the program image (" +
                                    std::to_string(file.size()) + " bytes) holds no such bank");
      }
    }
    length = std::min<size_t>(file.size() - offset, kWindowEnd - view.origin);
  } else if (!offset_text.empty()) {
    if (offset > file.size()) {
      return BadArgument(
          app, "--offset: past the end of the file (" + std::to_string(file.size()) + " bytes)");
    }
    length = std::min<size_t>(file.size() - offset, kAddressSpace - view.origin);
  } else if (view.origin + file.size() > kAddressSpace) {
    std::fprintf(stderr,
                 "kova-tool disasm: %s: %zu bytes at 0x%04x pass the end of the 64 KiB "
                 "address space (--offset N takes the part from byte N on)\n",
                 path.c_str(), file.size(), view.origin);
    return 1;
  }
  view.bytes.assign(file.begin() + offset, file.begin() + offset + length);
  if (start_text.empty()) start = view.origin;
  if (start < view.origin || start > view.End()) {
    return BadArgument(app, "--start: outside the file" + Hex(" (0x%04x-", view.origin) +
                                Hex("0x%04x)", view.End()));
  }
  Listing(view, symbols, bank, areas).Print(start, count);
  return 0;
}
