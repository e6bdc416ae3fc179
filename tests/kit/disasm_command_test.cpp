// kova-tool disasm as a program: its lines, its options, its errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/programs.h"

namespace {

class DisasmCommand : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("kova-disasm-command-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = directory_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path.string();
  }
  std::string WriteText(const std::string& name, const std::string& text) {
    return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  static ProgramResult Disasm(const std::string& arguments) {
    return RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool disasm " + arguments + " 2>&1");
  }

  std::filesystem::path directory_;
};

// ld (ix+5),0x2a; jr back to itself; call 0x0341; a no-operation; ld a,(iy-3); ret.
const std::vector<uint8_t> kProgram = {0xDD, 0x36, 0x05, 0x2A, 0x18, 0xFE, 0xCD, 0x41,
                                       0x03, 0xED, 0x70, 0xFD, 0x7E, 0xFD, 0xC9};

TEST_F(DisasmCommand, PrintsAddressBytesAndTextFromTheOrigin) {
  const ProgramResult result = Disasm(Write("program.bin", kProgram) + " --org 0x0100");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            "0x0100  dd 36 05 2a  ld (ix+0x05),0x2a\n"
            "0x0104  18 fe        jr 0x0104\n"
            "0x0106  cd 41 03     call 0x0341\n"
            "0x0109  ed 70        db 0xed,0x70 ; no-op on this board\n"
            "0x010b  fd 7e fd     ld a,(iy-0x03)\n"
            "0x010e  c9           ret\n");
}

TEST_F(DisasmCommand, StartsAndStopsWhereAsked) {
  const std::string file = Write("program.bin", kProgram);
  EXPECT_EQ(Disasm(file + " --org 0x100 --start 0x106 --count 2").output,
            "0x0106  cd 41 03     call 0x0341\n"
            "0x0109  ed 70        db 0xed,0x70 ; no-op on this board\n");
  EXPECT_EQ(Disasm(file + " --start 14").output, "0x000e  c9           ret\n");
  EXPECT_EQ(Disasm(file + " --org 0x100 --start 0x10f").output, "");
}

TEST_F(DisasmCommand, SymbolsNameTheAddresses) {
  const std::string file = Write("program.bin", kProgram);
  const std::string symbols = WriteText("program.noi", "DEF _main 0x341\nDEF _spin 0x104\n");
  EXPECT_EQ(Disasm(file + " --org 0x100 --start 0x104 --count 2 --symbols " + symbols).output,
            "_spin:\n"
            "0x0104  18 fe        jr _spin\n"
            "0x0106  cd 41 03     call _main\n");
}

TEST_F(DisasmCommand, LabelLinesAtSymbolsAndAddressesWithAnOffset) {
  // ld a,(_score+1); ld hl,(_table+0x1f); ld hl,0xe101 (an immediate: a number, maybe);
  // call _helper+2 (a label inside the call's bytes cuts it short); ret.
  const std::string file =
      Write("labels.bin", {0x3A, 0x01, 0xE1, 0x2A, 0x1F, 0x04, 0x21, 0x01, 0xE1, 0xCD, 0x12, 0x01,
                           0xC9, 0xC9, 0x00, 0x00, 0xC9});
  const std::string symbols = WriteText("labels.sym",
                                        "_start 0x0100\n_entry 0x0100\n_score 0xe100\n"
                                        "_table 0x0400\n_inside 0x010b\n_helper 0x0110\n");
  EXPECT_EQ(Disasm(file + " --org 0x100 --symbols " + symbols).output,
            "_start:\n"
            "_entry:\n"
            "0x0100  3a 01 e1     ld a,(_score+1)\n"
            "0x0103  2a 1f 04     ld hl,(_table+0x1f)\n"
            "0x0106  21 01 e1     ld hl,0xe101\n"
            "0x0109  cd 12        db 0xcd,0x12 ; cut off by _inside\n"
            "_inside:\n"
            "0x010b  01 c9 c9     ld bc,0xc9c9\n"
            "0x010e  00           nop\n"
            "0x010f  00           nop\n"
            "_helper:\n"
            "0x0110  c9           ret\n");
}

TEST_F(DisasmCommand, DataAreasPrintAsBytesAndWords) {
  // A jump table of two words, five bytes of text, then code again; the linker's
  // initializer area is data by itself.
  const std::string file = Write(
      "data.bin", {0x09, 0x01, 0x0A, 0x01, 'h', 'e', 'l', 'l', 'o', 0xC9, 0x01, 0x02, 0x03, 0xC9});
  const std::string symbols = WriteText(
      "data.noi",
      "DEF _First 0x109\nDEF s__INITIALIZER 0x10a\nDEF s__GSFINAL 0x10d\nDEF _text 0x104\n");
  const std::string common = file + " --org 0x100 --symbols " + symbols;
  EXPECT_EQ(Disasm(common + " --words 0x100-0x103 --data _text-0x108").output,
            "0x0100  09 01 0a 01  dw _First,0x010a\n"
            "_text:\n"
            "0x0104  68 65 6c 6c  db 0x68,0x65,0x6c,0x6c\n"
            "0x0108  6f           db 0x6f\n"
            "_First:\n"
            "0x0109  c9           ret\n"
            "s__INITIALIZER:\n"
            "0x010a  01 02 03     db 0x01,0x02,0x03\n"
            "s__GSFINAL:\n"
            "0x010d  c9           ret\n");
  // Words leave an odd byte at an area's end, and a label cuts a data line.
  EXPECT_EQ(Disasm(common + " --words 0x100-0x102 --count 2").output,
            "0x0100  09 01        dw _First\n"
            "0x0102  0a           db 0x0a\n");
  EXPECT_EQ(Disasm(common + " --data 0x100-0x106 --count 2").output,
            "0x0100  09 01 0a 01  db 0x09,0x01,0x0a,0x01\n"
            "_text:\n"
            "0x0104  68 65 6c     db 0x68,0x65,0x6c\n");
}

TEST_F(DisasmCommand, StartTakesASymbolAndAProgramImageShowsTheBankAsked) {
  // A program image of 72 KiB: the fixed ROM, bank 0's window at 0x8000, bank 1 at 0x10000.
  std::vector<uint8_t> image(0x12000, 0x00);
  image[0x0200] = 0xC9;                          // _main: ret
  image[0x8000] = 0x3E, image[0x8001] = 0x00;    // bank 0, _Service: ld a,0x00
  image[0x10000] = 0x3E, image[0x10001] = 0x01;  // bank 1, _BankOne: ld a,0x01
  const std::string file = Write("banked.bin", image);
  const std::string symbols =
      WriteText("banked.noi", "DEF _main 0x200\nDEF _Service 0x8000\nDEF _BankOne 0x18000\n");
  const std::string common = file + " --symbols " + symbols;
  const struct {
    std::string arguments;
    std::string output;
  } cases[] = {
      {" --start _main --count 1", "_main:\n0x0200  c9           ret\n"},
      {" --start main --count 1", "_main:\n0x0200  c9           ret\n"},  // its C name
      {" --start _Service --count 1", "_Service:\n0x8000  3e 00        ld a,0x00\n"},
      // A banked symbol names its bank, and the image shows that bank in the window.
      {" --start _BankOne --count 1", "_BankOne:\n0x8000  3e 01        ld a,0x01\n"},
      {" --bank 1 --start 0x8000 --count 1", "_BankOne:\n0x8000  3e 01        ld a,0x01\n"},
      {" --bank 0 --start 0x8000 --count 1", "_Service:\n0x8000  3e 00        ld a,0x00\n"},
      // The window ends at 0xDFFF; what lies above it is RAM.
      {" --start 0xdfff --count 2", "0xdfff  00           nop\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = Disasm(common + c.arguments);
    EXPECT_EQ(result.status, 0) << c.arguments << "\n" << result.output;
    EXPECT_EQ(result.output, c.output) << c.arguments;
  }
  const ProgramResult missing = Disasm(common + " --bank 2 --count 1");
  EXPECT_EQ(missing.status, 2) << missing.output;
  EXPECT_NE(missing.output.find("--bank 2: the program image (73728 bytes) holds no such bank"),
            std::string::npos)
      << missing.output;
}

TEST_F(DisasmCommand, ABankOfAProgramImageIsReadFromItsOffsetWithItsBanksSymbols) {
  // A 96 KiB image: bank 1 at image offset 0x10000 (0x8000 in the window) calls 0x8010 of
  // its own bank; the symbols name 0x8010 in bank 0 and in bank 1.
  std::vector<uint8_t> image(0x18000, 0x00);
  image[0x10000] = 0xCD;
  image[0x10001] = 0x10;
  image[0x10002] = 0x80;
  const std::string file = Write("image.bin", image);
  const std::string symbols =
      WriteText("image.noi", "DEF _BankZero 0x8010\nDEF _BankOne 0x18010\n");
  const std::string bank_one =
      file + " --offset 0x10000 --org 0x8000 --count 1 --symbols " + symbols + " --bank ";
  EXPECT_EQ(Disasm(bank_one + "1").output, "0x8000  cd 10 80     call _BankOne\n");
  EXPECT_EQ(Disasm(bank_one + "0").output, "0x8000  cd 10 80     call _BankZero\n");
  // From 0x8000 the rest of the image fills the address space: 0x8000 bytes are shown.
  const ProgramResult all = Disasm(file + " --offset 0x10000 --org 0x8000");
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.output.find("0xfffe  00           nop\n0xffff  00           nop\n"),
            std::string::npos);
}

TEST_F(DisasmCommand, TheCRecordsNameTheProgramAndMarkItsConstantsAsData) {
  // Bank 1's entry table, a struct of one function pointer: a word naming the function.
  const std::string romset = KOVA_CDEBUG_ROMSET;
  ProgramResult result = Disasm(romset + ".bin --bank 1 --start 0x8000 --count 2 --symbols " +
                                romset + "/kit_cdebug.cdb");
  ASSERT_EQ(result.status, 0) << result.output;
  std::vector<std::string> lines = SplitLines(result.output);
  const auto entries = std::find(lines.begin(), lines.end(), "_bank1_entries:");
  ASSERT_NE(entries, lines.end()) << result.output;
  ASSERT_NE(entries + 1, lines.end());
  EXPECT_EQ((entries + 1)->substr(0, 8), "0x8000  ") << result.output;
  EXPECT_NE((entries + 1)->find("  dw _Mix"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\n_Mix:\n0x8002  "), std::string::npos) << result.output;
  // The demo's table of cell rows, a constant array of bytes in the fixed ROM, by its C name.
  const std::string demo = KOVA_BINARY_DIR;
  result =
      Disasm(demo + "/demo/demo.bin --start CellRow --count 2 --symbols " + demo + "/demo.cdb");
  ASSERT_EQ(result.status, 0) << result.output;
  lines = SplitLines(result.output);
  ASSERT_EQ(lines.size(), 3u) << result.output;
  EXPECT_EQ(lines[0], "_CellRow:");
  for (size_t k = 1; k < 3; ++k)
    EXPECT_NE(lines[k].find("  db 0x"), std::string::npos) << lines[k];
}

TEST_F(DisasmCommand, AnInstructionCutOffByTheEndOfTheFileIsShownAsItsBytes) {
  const ProgramResult result = Disasm(Write("cut.bin", {0x00, 0xDD, 0x36, 0x05}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            "0x0000  00           nop\n"
            "0x0001  dd 36 05     db 0xdd,0x36,0x05 ; cut off by the end of the file\n");
}

TEST_F(DisasmCommand, BadArgumentsAndUnreadableFilesFail) {
  const std::string file = Write("program.bin", kProgram);
  const std::string broken = WriteText("broken.sym", "lonely\n");
  const std::string missing = (directory_ / "missing.bin").string();
  struct Case {
    std::string arguments;
    int status;
    std::string message;  // the start of the first line
  };
  const Case cases[] = {
      {"", 2, "kova-tool disasm: FILE is required"},
      {file + " --org zz", 2, "kova-tool disasm: --org: not an address: zz"},
      {file + " --org 0x10000", 2, "kova-tool disasm: --org: not an address: 0x10000"},
      {file + " --org 0x100 --start 0x80", 2, "kova-tool disasm: --start: outside the file"},
      {file + " --org 0x100 --start 0x110", 2, "kova-tool disasm: --start: outside the file"},
      {file + " --count 0", 2, "kova-tool disasm: --count"},
      {file + " --bank 16", 2, "kova-tool disasm: --bank"},
      {file + " --colour", 2, "kova-tool disasm: The following argument"},
      {file + " --offset 16", 2, "kova-tool disasm: --offset: past the end of the file (15"},
      {file + " --offset -1", 2, "kova-tool disasm: --offset: not a file offset: -1"},
      {missing, 1, "kova-tool disasm: " + missing + ": cannot be read"},
      {file + " --org 0xfff8", 1, "kova-tool disasm: " + file + ": 15 bytes at 0xfff8 pass"},
      {file + " --symbols " + broken, 1, "kova-tool disasm: " + broken + ":1: not a symbol"},
      {file + " --start NoSuchSymbol", 2,
       "kova-tool disasm: --start: not an address or a symbol: NoSuchSymbol"},
      {file + " --data 5-3", 2, "kova-tool disasm: --data: not START-END with START <= END: 5-3"},
      {file + " --data 5", 2, "kova-tool disasm: --data: not START-END"},
      {file + " --words 1-nowhere", 2, "kova-tool disasm: --words: not START-END"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Disasm(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.output;
    EXPECT_EQ(result.output.substr(0, c.message.size()), c.message) << c.arguments;
  }
}

}  // namespace
