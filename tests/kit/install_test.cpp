// `cmake --install` into a scratch prefix, then the SDK's example copied out of the repository
// and built there with nothing but the installed SDK and tools, and run with the installed
// kova-tool; the same for the manual's project, which calls into a bank and back and whose
// controls file goes beside its set, a broken one stopping the build.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "romset/romset.h"
#include "support/programs.h"

namespace {

class Install : public testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("kova-install-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Installs the build into root_/prefix.
  std::filesystem::path InstallKova() const {
    const std::filesystem::path prefix = root_ / "prefix";
    const ProgramResult result =
        RunProgram(std::string(KOVA_CMAKE) + " --install " + KOVA_BINARY_DIR + " --prefix " +
                   prefix.string() + " 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    return prefix;
  }

  std::filesystem::path root_;
};

// The first ```LANGUAGE block of a Markdown file.
std::string CodeBlock(const std::filesystem::path& path, const std::string& language) {
  std::ifstream file(path);
  std::string line, block;
  bool inside = false;
  while (std::getline(file, line)) {
    if (!inside && line == "```" + language) {
      inside = true;
    } else if (inside && line == "```") {
      return block;
    } else if (inside) {
      block += line + "\n";
    }
  }
  return "";
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The lines of the README's recipe for a new program (the block that copies the example), with
// DIR, the install prefix, put in.
std::vector<std::string> ReadmeRecipe(const std::filesystem::path& prefix) {
  std::ifstream file(std::filesystem::path(KOVA_SOURCE_DIR) / "README.md");
  std::vector<std::string> recipe;
  std::string line;
  bool inside = false;
  while (std::getline(file, line)) {
    if (line.starts_with("cp -r DIR/share/kova/sdk/examples/hello")) inside = true;
    if (!inside) continue;
    if (line == "```") break;
    recipe.push_back(ReplaceAll(line, "DIR", prefix.string()));
  }
  return recipe;
}

TEST_F(Install, TheReadmesRecipeForANewProgramRunsAsWritten) {
  const std::filesystem::path prefix = InstallKova();
  const std::vector<std::string> recipe = ReadmeRecipe(prefix);
  ASSERT_EQ(recipe.size(), 4u);
  std::string script = "set -e\ncd " + root_.string() + "\n";
  for (const std::string& line : recipe)
    script += line + "\n";
  std::ofstream(root_ / "recipe.sh") << script;
  const ProgramResult result = RunProgram("sh " + (root_ / "recipe.sh").string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << script << result.output;
  EXPECT_NE(result.output.find("call _main"), std::string::npos) << result.output;
  EXPECT_TRUE(std::filesystem::is_regular_file(root_ / "mygame/shot.png"));
}

TEST_F(Install, PutsTheProgramsSdkManualAndDemoWhereTheyBelongAndTheExampleBuildsFromThere) {
  const std::filesystem::path prefix = InstallKova();
  ProgramResult result;
  for (const char* file :
       {"bin/kova-tool", "bin/kova-program", "share/kova/demo/KOVA.BXP", "share/kova/demo/KOVA.EXP",
        "share/kova/demo/KOVA.CCE", "share/kova/demo/KOVA.KEYS", "share/kova/demo/demo.noi",
        "share/kova/demo/demo.cdb",
        "share/kova/sdk/include/kova.h", "share/kova/sdk/src/crt0.s",
        "share/kova/sdk/cmake/KovaBoard.cmake", "share/kova/cmake/KovaConfig.cmake",
        "share/kova/doc/board.md", "share/kova/sdk/examples/hello/hello.c"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / file)) << file;
  }
  if (KOVA_HAS_GAME) {
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "bin/kova.exe"));
    EXPECT_EQ(std::filesystem::read_symlink(prefix / "share/kova/demo/kova.exe"),
              "../../../bin/kova.exe");
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / "share/kova/demo/kova.exe"));
  }

  // The example, outside the repository, against the installed SDK only.
  const std::filesystem::path example = root_ / "hello";
  std::filesystem::copy(prefix / "share/kova/sdk/examples/hello", example,
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path build = root_ / "hello-build";
  result =
      RunProgram(std::string(KOVA_CMAKE) + " -S " + example.string() + " -B " + build.string() +
                 " -G Ninja -DCMAKE_PREFIX_PATH=" + prefix.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<uint8_t> cache = ReadFileBytes(build / "CMakeCache.txt");
  const std::string found(cache.begin(), cache.end());
  for (const char* tool : {"kova-tool", "kova-program"}) {
    const std::string entry = std::string(tool) + ":FILEPATH=" + prefix.string() + "/bin/" + tool;
    EXPECT_NE(found.find(entry), std::string::npos) << "the installed " << tool << " is not used";
  }
  result = RunProgram(std::string(KOVA_CMAKE) + " --build " + build.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("all documented"), std::string::npos) << result.output;

  const std::filesystem::path romset = build / "hello";
  for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE", "hello.noi", "hello.cdb"})
    EXPECT_TRUE(std::filesystem::is_regular_file(romset / file)) << file;
  result = RunProgram((prefix / "bin/kova-tool").string() + " run --romset " + romset.string() +
                      " -k --frames 60 --keys /dev/null 2>&1");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("messages shown: 0"), std::string::npos) << result.output;
  // The program's symbols name its code for the installed disassembler.
  result = RunProgram((prefix / "bin/kova-tool").string() + " disasm " +
                      (build / "hello.bin").string() + " --start 0x0100 --count 1500 --symbols " +
                      (romset / "hello.noi").string() + " 2>&1");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("call _main"), std::string::npos) << result.output;
  // A static function, named from the compiler's listing.
  EXPECT_NE(result.output.find("call _SetColours"), std::string::npos) << result.output;

  // The same example with an instruction the board does not run as written: the build stops
  // and names it.
  {
    std::ofstream(example / "hello.c", std::ios::app) << "void Wait(void) { __asm__(\"halt\"); }\n";
  }
  result = RunProgram(std::string(KOVA_CMAKE) + " --build " + build.string() + " 2>&1");
  EXPECT_NE(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("HALT (76) does not wait on this board"), std::string::npos)
      << result.output;
}

TEST_F(Install, TheManualsProjectBuildsFromThereAndCallsIntoItsBankAndBack) {
  const std::filesystem::path prefix = InstallKova();
  // The manual's CMake project and manifest, with the sources and art of tests/kit/mygame.
  const std::filesystem::path project = root_ / "mygame";
  std::filesystem::copy(std::filesystem::path(KOVA_SOURCE_DIR) / "tests/kit/mygame", project);
  const std::filesystem::path manual = prefix / "share/kova/doc/board.md";
  const std::string cmake = CodeBlock(manual, "cmake");
  const std::string manifest = CodeBlock(manual, "manifest");
  const std::string controls = CodeBlock(manual, "keys");
  ASSERT_NE(cmake.find("kova_board_program(mygame"), std::string::npos);
  ASSERT_NE(cmake.find("CONTROLS mygame.keys"), std::string::npos);
  ASSERT_NE(manifest.find("sheet tiles"), std::string::npos);
  ASSERT_NE(controls.find("KEYIN"), std::string::npos);
  std::ofstream(project / "CMakeLists.txt") << cmake;
  std::ofstream(project / "mygame.manifest") << manifest;
  std::ofstream(project / "mygame.keys") << controls;

  const std::filesystem::path build = root_ / "mygame-build";
  ProgramResult result =
      RunProgram(std::string(KOVA_CMAKE) + " -S " + project.string() + " -B " + build.string() +
                 " -G Ninja -DCMAKE_PREFIX_PATH=" + prefix.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  result = RunProgram(std::string(KOVA_CMAKE) + " --build " + build.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;

  const std::filesystem::path romset = build / "mygame";
  const std::vector<uint8_t> keys = ReadFileBytes(romset / "KOVA.KEYS");
  EXPECT_EQ(std::string(keys.begin(), keys.end()), controls);
  result = RunProgram((prefix / "bin/kova-tool").string() + " run --romset " + romset.string() +
                      " -k --frames 20 --keys /dev/null 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  // What bank 1 and the fixed ROM left in the battery RAM after three calls.
  std::vector<uint8_t> ram = ReadFileBytes(romset / "KOVA.DAT");
  ASSERT_EQ(ram.size(), 8192u);
  for (uint8_t& byte : ram)
    byte = NvramSubstitution[byte];
  EXPECT_EQ(std::string(ram.begin(), ram.begin() + 4), "BANK");       // bank 1's constant
  EXPECT_EQ(ram[4], 3);                                               // the fixed ROM's variable
  EXPECT_EQ(ram[5] | ram[6] << 8, 900);                               // 3 x 300 by the runtime
  EXPECT_EQ(ram[7] | ram[8] << 8, 1003);                              // bank 1's return value
  EXPECT_EQ(std::string(ram.begin() + 9, ram.begin() + 13), "HIYA");  // through the table

  // Bank 1's symbols carry their bank; the starts of empty areas (no bank 0 here) are left out.
  const std::vector<uint8_t> noi = ReadFileBytes(romset / "mygame.noi");
  const std::string symbols(noi.begin(), noi.end());
  EXPECT_NE(symbols.find("DEF _bank1_entries 0x18000\n"), std::string::npos) << symbols;
  EXPECT_NE(symbols.find("DEF s__CODE 0x100\n"), std::string::npos) << symbols;
  EXPECT_EQ(symbols.find("DEF s__BANK0 "), std::string::npos) << symbols;

  // The README's disassembly of the example, on this program with a bank: its image is longer
  // than 64 KiB.
  const std::string disasm = ReplaceAll(
      ReplaceAll(ReadmeRecipe(prefix).back(), "build/", build.string() + "/"), "hello", "mygame");
  ASSERT_GT(std::filesystem::file_size(build / "mygame.bin"), 0x10000u);
  result = RunProgram(disasm + " 2>&1");
  EXPECT_EQ(result.status, 0) << disasm << "\n" << result.output;
  EXPECT_NE(result.output.find("call _main"), std::string::npos) << result.output;

  // A controls file with a key of the host's: the build stops at its line.
  std::ofstream(project / "mygame.keys", std::ios::app) << "M b Shift\n";
  result = RunProgram(std::string(KOVA_CMAKE) + " --build " + build.string() + " 2>&1");
  EXPECT_NE(result.status, 0) << result.output;
  const std::string line = std::to_string(std::count(controls.begin(), controls.end(), '\n') + 1);
  EXPECT_NE(result.output.find("FAIL  controls file: KOVA.KEYS:" + line +
                               ": 'M' is not a key of the board's matrix"),
            std::string::npos)
      << result.output;
}

}  // namespace
