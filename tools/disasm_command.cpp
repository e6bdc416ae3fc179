// kova-tool disasm FILE [--org ADDR] [--start ADDR] [--count N] [--symbols FILE]... [--bank N]
//                  [--offset N]
//
// Disassembles a binary file loaded at --org (default 0) from --start (default the origin)
// for --count instructions (default: to the end of the file), one line each:
//   0x0100  dd 36 05 2a  ld (ix+0x05),0x2a
// Symbol files name the addresses they hold; --bank says which bank the file's addresses in
// the window 0x8000-0xDFFF belong to. Without --offset the whole file must fit the 64 KiB
// address space; --offset N takes the file from byte N on, as much as fits from the origin
// (a bank of a program image: --offset 0x10000 --org 0x8000 --bank 1). An instruction cut off by
// the end of the file prints as "db" with the bytes that are there. Exit status 0, 1 when a file
// cannot be read, 2 for bad arguments.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "kit/disassembler.h"
#include "kit/numbers.h"
#include "kit/symbols.h"

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

void PrintLine(uint16_t address, const uint8_t* bytes, int length, const std::string& text) {
  std::string column;
  for (int i = 0; i < length; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%s%02x", i > 0 ? " " : "", bytes[i]);
    column += hex;
  }
  std::printf("0x%04x  %-11s  %s\n", address, column.c_str(), text.c_str());
}

constexpr const char* kHelpFooter =
    "One line an instruction: ADDR  BYTES  TEXT, as in\n"
    "  0x0100  dd 36 05 2a  ld (ix+0x05),0x2a\n"
    "Combinations the board runs as no-operations print as db with their bytes and\n"
    "'; no-op on this board'. Numbers are 0x1234, $1234, 1234h or decimal. The exit status\n"
    "is 0, 1 when a file cannot be read, 2 for bad arguments.";

}  // namespace

int DisasmCommand(int argc, char** argv) {
  CLI::App app{"Disassembles a Z80 binary file, one instruction a line."};
  NameCommandLine(app, "disasm");
  app.footer(kHelpFooter);
  std::string path;
  std::string org_text = "0";
  std::string start_text;
  unsigned count = 0;
  std::vector<std::string> symbol_paths;
  int bank = -1;
  std::string offset_text;
  app.add_option("FILE", path, "the binary file")->required()->type_name("");
  app.add_option("--org", org_text, "the address of the file's first byte (default 0)")
      ->type_name("ADDR");
  app.add_option("--start", start_text, "the address to start at (default the origin)")
      ->type_name("ADDR");
  AddNumberOption(app, "--count", &count, 1, UINT32_MAX, "a count of 1 or more",
                  "instructions to print (default: to the end of the file)")
      ->type_name("N");
  app.add_option("--symbols", symbol_paths,
                 "SDCC's .noi or .map file, or a NAME ADDR list (repeatable)")
      ->expected(1)
      ->allow_extra_args(false)
      ->take_all()
      ->type_name("FILE");
  AddNumberOption(app, "--bank", &bank, 0, 15, "a bank 0-15",
                  "the bank of the file's window addresses (0-15)")
      ->type_name("BANK");
  app.add_option("--offset", offset_text,
                 "the file's byte loaded at the origin; the rest beyond 0xFFFF is left out")
      ->type_name("N");
  if (const int status = ParseCommandLine(app, argc, argv); status >= 0) return status;

  unsigned org = 0;
  if (!ParseNumber(org_text, 0xFFFF, &org)) {
    return BadArgument(app, "--org: not an address: " + org_text);
  }
  unsigned start = org;
  if (!start_text.empty() && !ParseNumber(start_text, 0xFFFF, &start)) {
    return BadArgument(app, "--start: not an address: " + start_text);
  }
  unsigned offset = 0;
  if (!offset_text.empty() && !ParseNumber(offset_text, 0xFFFFFFFF, &offset)) {
    return BadArgument(app, "--offset: not a file offset: " + offset_text);
  }
  std::vector<uint8_t> file;
  if (!ReadFile(path, &file)) {
    std::fprintf(stderr, "kova-tool disasm: %s: cannot be read\n", path.c_str());
    return 1;
  }
  if (!offset_text.empty()) {
    if (offset > file.size()) {
      return BadArgument(
          app, "--offset: past the end of the file (" + std::to_string(file.size()) + " bytes)");
    }
    file.erase(file.begin(), file.begin() + offset);
    if (org + file.size() > 0x10000) file.resize(0x10000 - org);
  }
  if (org + file.size() > 0x10000) {
    std::fprintf(stderr,
                 "kova-tool disasm: %s: %zu bytes at 0x%04x pass the end of the 64 KiB "
                 "address space (--offset N takes the part from byte N on)\n",
                 path.c_str(), file.size(), org);
    return 1;
  }
  const unsigned end = org + static_cast<unsigned>(file.size());
  if (start < org || start > end) {
    char range[48];
    std::snprintf(range, sizeof range, " (0x%04x-0x%04x)", org, end);
    return BadArgument(app, std::string("--start: outside the file") + range);
  }
  SymbolTable symbols;
  for (const std::string& symbol_path : symbol_paths) {
    std::string error;
    if (!LoadSymbols(symbol_path, &symbols, &error)) {
      std::fprintf(stderr, "kova-tool disasm: %s\n", error.c_str());
      return 1;
    }
  }

  unsigned address = start;
  for (unsigned printed = 0; address < end && (count == 0 || printed < count); ++printed) {
    const uint8_t* at = file.data() + (address - org);
    const unsigned available = end - address;
    std::array<uint8_t, 4> bytes{};
    for (unsigned i = 0; i < 4 && i < available; ++i)
      bytes[i] = at[i];
    const DisassembledInstruction instruction =
        DisassembleInstruction(bytes, static_cast<uint16_t>(address), &symbols, bank);
    if (instruction.length > available) {
      std::string text = "db ";
      for (unsigned i = 0; i < available; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s0x%02x", i > 0 ? "," : "", at[i]);
        text += hex;
      }
      PrintLine(static_cast<uint16_t>(address), at, static_cast<int>(available),
                text + " ; cut off by the end of the file");
      break;
    }
    PrintLine(static_cast<uint16_t>(address), at, instruction.length, instruction.text);
    address += instruction.length;
  }
  return 0;
}
