// The disassembler against Debian's z80dasm on every documented instruction the board
// implements, the board's no-operations, and symbols in place of addresses.
#include "kit/disassembler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/instruction_set.h"
#include "support/programs.h"

namespace {

struct Listed {
  uint16_t address;
  std::array<uint8_t, 4> bytes;
};

// ED 63 and ED 6B, the ED forms of LD (nn),HL and LD HL,(nn), run on the board but are not in
// the documented set z80dasm follows; they have their own test below.
bool IsDocumentedEd(int op) {
  return kEdLengths[op] != 0 && op != 0x63 && op != 0x6B;
}

// Every implemented documented instruction form, each with several operand patterns after its
// opcode bytes (displacements, immediates and jump offsets positive, negative, zero, extreme).
std::vector<std::vector<uint8_t>> ImplementedForms() {
  std::vector<std::vector<uint8_t>> forms;
  for (int op = 0; op < 256; ++op) {
    if (kUnprefixedLengths[op] != 0) forms.push_back({static_cast<uint8_t>(op)});
    if (IsCbImplemented(op)) forms.push_back({0xCB, static_cast<uint8_t>(op)});
    if (IsDocumentedEd(op)) forms.push_back({0xED, static_cast<uint8_t>(op)});
    for (uint8_t prefix : {0xDD, 0xFD}) {
      if (op != 0xCB && kIndexLengths[op] != 0) forms.push_back({prefix, static_cast<uint8_t>(op)});
      // The operation byte comes last; the displacement goes between.
      if (IsIndexCbImplemented(op)) forms.push_back({prefix, 0xCB, 0x00, static_cast<uint8_t>(op)});
    }
  }
  return forms;
}

constexpr std::array<std::array<uint8_t, 3>, 5> kOperandPatterns = {{
    {0x00, 0x00, 0x00},
    {0x05, 0x2A, 0x12},
    {0x7F, 0x80, 0xFF},
    {0x80, 0x34, 0x7F},
    {0xFE, 0xFF, 0x01},
}};

std::vector<Listed> BuildProgram(std::vector<uint8_t>* image) {
  std::vector<Listed> listed;
  for (const std::vector<uint8_t>& form : ImplementedForms()) {
    for (const auto& pattern : kOperandPatterns) {
      std::array<uint8_t, 4> bytes{};
      size_t operand = 0;
      for (size_t i = 0; i < 4; ++i) {
        if (form.size() == 4 && i == 2) {
          bytes[i] = pattern[operand++];  // DD CB d op: the displacement
        } else if (i < form.size()) {
          bytes[i] = form[i];
        } else {
          bytes[i] = pattern[operand++];
        }
      }
      const uint8_t length = ShapeOfInstruction(bytes).length;
      listed.push_back({static_cast<uint16_t>(image->size()), bytes});
      image->insert(image->end(), bytes.begin(), bytes.begin() + length);
    }
  }
  return listed;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*x", digits, value);
  return text;
}

// z80dasm's text in our notation. The normalisations, all notational:
//  1. runs of blanks become one space, leading and trailing blanks go;
//  2. hexadecimal numbers 0NNh (bytes) and 0NNNNh (words) are written 0xNN and 0xNNNN;
//  3. "rst 38h" and "rst 8" give the restart address as a byte, "rst 0x38", "rst 0x08";
//  4. relative targets "$+N" and "$-N" (N decimal, from the instruction's address) become the
//     target address.
bool IsWordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Rule 2 on one position: "0NNh" or "0NNNNh" starting at `at`, as a whole word; its digits.
std::string HexNumberAt(const std::string& text, size_t at) {
  if (text[at] != '0' || (at > 0 && IsWordCharacter(text[at - 1]))) return "";
  size_t end = at + 1;
  while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
    ++end;
  const size_t digits = end - at - 1;
  if ((digits != 2 && digits != 4) || end >= text.size() || text[end] != 'h') return "";
  if (end + 1 < text.size() && IsWordCharacter(text[end + 1])) return "";
  return text.substr(at + 1, digits);
}

std::string Normalise(const std::string& line, uint16_t address) {
  std::string text;
  for (char c : line) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (text.empty() || text.back() == ' ')) continue;
    text += blank ? ' ' : c;
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.rfind("rst ", 0) == 0) {
    const std::string value = text.substr(4);
    const bool hex = !value.empty() && value.back() == 'h';
    return "rst " + Hex(std::stoi(value, nullptr, hex ? 16 : 10), 2);
  }
  if (const size_t dollar = text.find('$'); dollar != std::string::npos &&
                                            dollar + 1 < text.size() &&
                                            (text[dollar + 1] == '+' || text[dollar + 1] == '-')) {
    size_t end = dollar + 2;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
      ++end;
    const auto target =
        static_cast<uint16_t>(address + std::stoi(text.substr(dollar + 1, end - dollar - 1)));
    text = text.substr(0, dollar) + Hex(target, 4) + text.substr(end);
  }
  std::string result;
  for (size_t i = 0; i < text.size();) {
    const std::string digits = HexNumberAt(text, i);
    if (digits.empty()) {
      result += text[i++];
    } else {
      result += "0x" + digits;
      i += digits.size() + 2;
    }
  }
  return result;
}

TEST(Disassembler, AgreesWithZ80dasmOnEveryImplementedDocumentedInstruction) {
  std::vector<uint8_t> image;
  const std::vector<Listed> listed = BuildProgram(&image);
  ASSERT_LT(image.size(), 0x10000u);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kova-disasm-" + std::to_string(getpid()) + ".bin");
  {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(image.data()), image.size());
  }
  const ProgramResult reference =
      RunProgram(std::string(KOVA_Z80DASM) + " -a -g 0 " + path.string() + " 2>/dev/null");
  std::filesystem::remove(path);
  ASSERT_EQ(reference.status, 0);

  // Lines "\tTEXT\t\t;ADDR": one per instruction.
  std::istringstream lines(reference.output);
  std::string line;
  size_t next = 0;
  while (std::getline(lines, line)) {
    const size_t semicolon = line.rfind(';');
    if (line.empty() || line[0] != '\t' || semicolon == std::string::npos ||
        line.find("org") != std::string::npos) {
      continue;
    }
    ASSERT_LT(next, listed.size()) << line;
    const Listed& instruction = listed[next++];
    const auto address = static_cast<uint16_t>(std::stoi(line.substr(semicolon + 1), nullptr, 16));
    ASSERT_EQ(address, instruction.address) << "z80dasm's lengths differ before: " << line;
    const DisassembledInstruction ours =
        DisassembleInstruction(instruction.bytes, instruction.address, nullptr, -1);
    EXPECT_TRUE(ours.implemented);
    EXPECT_EQ(ours.text, Normalise(line.substr(0, semicolon), address))
        << "at " << Hex(address, 4) << ": " << line;
  }
  EXPECT_EQ(next, listed.size());
}

TEST(Disassembler, NoOperationsAreBytesOfTheLengthTheProcessorSkips) {
  struct Case {
    std::array<uint8_t, 4> bytes;
    uint8_t length;
    const char* text;
  };
  const Case cases[] = {
      {{0xED, 0x70, 0x00, 0x00}, 2, "db 0xed,0x70 ; no-op on this board"},
      {{0xED, 0x71, 0x00, 0x00}, 2, "db 0xed,0x71 ; no-op on this board"},
      {{0xED, 0x4C, 0x00, 0x00}, 2, "db 0xed,0x4c ; no-op on this board"},  // NEG's duplicate
      {{0xED, 0x55, 0x00, 0x00}, 2, "db 0xed,0x55 ; no-op on this board"},  // RETN's duplicate
      {{0xED, 0x4E, 0x00, 0x00}, 2, "db 0xed,0x4e ; no-op on this board"},  // IM's duplicate
      {{0xED, 0x00, 0x00, 0x00}, 2, "db 0xed,0x00 ; no-op on this board"},
      {{0xED, 0xBC, 0x00, 0x00}, 2, "db 0xed,0xbc ; no-op on this board"},
      {{0xCB, 0x30, 0x00, 0x00}, 2, "db 0xcb,0x30 ; no-op on this board"},
      {{0xCB, 0x36, 0x00, 0x00}, 2, "db 0xcb,0x36 ; no-op on this board"},
      {{0xDD, 0x7C, 0x00, 0x00}, 2, "db 0xdd,0x7c ; no-op on this board"},  // ld a,ixh
      {{0xFD, 0x3E, 0x05, 0x00}, 2, "db 0xfd,0x3e ; no-op on this board"},
      {{0xDD, 0xDD, 0x21, 0x34}, 2, "db 0xdd,0xdd ; no-op on this board"},
      {{0xFD, 0x76, 0x00, 0x00}, 2, "db 0xfd,0x76 ; no-op on this board"},
      {{0xDD, 0xCB, 0x05, 0x07}, 4, "db 0xdd,0xcb,0x05,0x07 ; no-op on this board"},
      {{0xFD, 0xCB, 0xFF, 0x36}, 4, "db 0xfd,0xcb,0xff,0x36 ; no-op on this board"},
  };
  for (const Case& c : cases) {
    const DisassembledInstruction got = DisassembleInstruction(c.bytes, 0x0100, nullptr, -1);
    EXPECT_FALSE(got.implemented) << c.text;
    EXPECT_EQ(got.length, c.length) << c.text;
    EXPECT_EQ(got.text, c.text);
  }
}

TEST(Disassembler, TheEdFormsOfTheHlLoadsAreNamedAsTheirUnprefixedTwins) {
  const DisassembledInstruction store =
      DisassembleInstruction({0xED, 0x63, 0x34, 0x12}, 0, nullptr, -1);
  const DisassembledInstruction load =
      DisassembleInstruction({0xED, 0x6B, 0xFF, 0xE1}, 0, nullptr, -1);
  EXPECT_EQ(store.length, 4);
  EXPECT_EQ(store.text, "ld (0x1234),hl");
  EXPECT_EQ(load.length, 4);
  EXPECT_EQ(load.text, "ld hl,(0xe1ff)");
}

TEST(Disassembler, DocumentedFormsTheBoardRunsAsNoOperationsKeepTheirNames) {
  // HALT does not wait on this board, but it is the documented instruction.
  const DisassembledInstruction halt = DisassembleInstruction({0x76, 0, 0, 0}, 0, nullptr, -1);
  EXPECT_TRUE(halt.implemented);
  EXPECT_EQ(halt.text, "halt");
}

TEST(Disassembler, SymbolsNameAddressesWithAnOffsetAndImmediatesOnlyExactly) {
  SymbolTable table;
  table.symbols = {{"_main", 0x0341, -1},      {"_loop", 0x0120, -1},  {"_table", 0x0400, -1},
                   {"s__GSINIT", 0x0480, -1},  {"_score", 0xE100, -1}, {"_Service", 0x8000, 0},
                   {"_BankOneText", 0x8000, 1}};
  struct Case {
    std::array<uint8_t, 4> bytes;
    uint16_t address;
    int bank;
    const char* text;
  };
  const Case cases[] = {
      {{0xCD, 0x41, 0x03, 0}, 0x0100, -1, "call _main"},
      {{0xC3, 0x42, 0x03, 0}, 0x0100, -1, "jp _main+1"},
      {{0x18, 0x1E, 0, 0}, 0x0100, -1, "jr _loop"},
      {{0x20, 0xFE, 0, 0}, 0x0120, -1, "jr nz,_loop"},
      {{0x18, 0x00, 0, 0}, 0x0120, -1, "jr _loop+2"},
      {{0x3A, 0x00, 0xE1, 0}, 0x0100, -1, "ld a,(_score)"},
      {{0x3A, 0x01, 0xE1, 0}, 0x0100, -1, "ld a,(_score+1)"},
      {{0x2A, 0x1F, 0x04, 0}, 0x0100, -1, "ld hl,(_table+0x1f)"},
      {{0xED, 0x43, 0x0A, 0xE1}, 0x0100, -1, "ld (_score+0xa),bc"},
      {{0xDD, 0x21, 0x00, 0xE1}, 0x0100, -1, "ld ix,_score"},
      // An immediate may be a number: named only where a symbol lies exactly there.
      {{0x21, 0x01, 0xE1, 0}, 0x0100, -1, "ld hl,0xe101"},
      {{0x3E, 0x41, 0, 0}, 0x0100, -1, "ld a,0x41"},  // bytes are never names
      // A linker area's start bounds the symbol before it; it names its own offsets.
      {{0xCD, 0x81, 0x04, 0}, 0x0100, -1, "call s__GSINIT+1"},
      {{0xCD, 0x80, 0x04, 0}, 0x0100, -1, "call s__GSINIT"},
      {{0x3A, 0x7F, 0x04, 0}, 0x0100, -1, "ld a,(_table+0x7f)"},
      // Below the first symbol of its region, an address has no name.
      {{0xCD, 0x10, 0x00, 0}, 0x0100, -1, "call 0x0010"},
      {{0x3A, 0x00, 0xD0, 0}, 0x0100, 0, "ld a,(_Service+0x5000)"},
      {{0x3A, 0xFF, 0xDF, 0}, 0x0100, 2, "ld a,(0xdfff)"},
      {{0xCD, 0x00, 0x80, 0}, 0x0100, 0, "call _Service"},
      {{0xCD, 0x00, 0x80, 0}, 0x0100, 1, "call _BankOneText"},
      {{0xCD, 0x00, 0x80, 0}, 0x0100, 2, "call 0x8000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisassembleInstruction(c.bytes, c.address, &table, c.bank).text, c.text);
  }
}

}  // namespace
