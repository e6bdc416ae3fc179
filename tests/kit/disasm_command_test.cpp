// kova-tool disasm as a program: its lines, its options, its errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
            "0x0104  18 fe        jr _spin\n"
            "0x0106  cd 41 03     call _main\n");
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
  };
  for (const Case& c : cases) {
    const ProgramResult result = Disasm(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.output;
    EXPECT_EQ(result.output.substr(0, c.message.size()), c.message) << c.arguments;
  }
}

}  // namespace
