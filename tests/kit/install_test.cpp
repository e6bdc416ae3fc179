// `cmake --install` into a scratch prefix, then the SDK's example copied out of the repository
// and built there with nothing but the installed SDK and tools, and run with the installed
// kova-tool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

  std::filesystem::path root_;
};

TEST_F(Install, PutsTheProgramsSdkManualAndDemoWhereTheyBelongAndTheExampleBuildsFromThere) {
  const std::filesystem::path prefix = root_ / "prefix";
  ProgramResult result = RunProgram(std::string(KOVA_CMAKE) + " --install " + KOVA_BINARY_DIR +
                                    " --prefix " + prefix.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  for (const char* file :
       {"bin/kova-tool", "bin/kova-program", "share/kova/demo/KOVA.BXP", "share/kova/demo/KOVA.EXP",
        "share/kova/demo/KOVA.CCE", "share/kova/demo/demo.noi", "share/kova/sdk/include/kova.h",
        "share/kova/sdk/src/crt0.s", "share/kova/sdk/cmake/KovaBoard.cmake",
        "share/kova/cmake/KovaConfig.cmake", "share/kova/doc/board.md",
        "share/kova/sdk/examples/hello/hello.c"}) {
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
  for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE", "hello.noi"})
    EXPECT_TRUE(std::filesystem::is_regular_file(romset / file)) << file;
  result = RunProgram((prefix / "bin/kova-tool").string() + " run --romset " + romset.string() +
                      " -k --frames 60 --keys /dev/null 2>&1");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("messages shown: 0"), std::string::npos) << result.output;
  // The program's symbols name its code for the installed disassembler.
  result = RunProgram((prefix / "bin/kova-tool").string() + " disasm " +
                      (build / "hello.bin").string() + " --start 0x0100 --count 400 --symbols " +
                      (romset / "hello.noi").string() + " 2>&1");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("call _main"), std::string::npos) << result.output;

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

}  // namespace
