// The SDK's start-up code on the board: a program's variables zeroed and initialised in the
// battery RAM, the timer and frame interrupts counted through the IM 2 vectors, and KovaTrap
// reached with interrupts disabled once main returns.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "romset/romset.h"
#include "support/programs.h"

namespace {

TEST(StartupCode, PreparesTheVariablesCountsTheInterruptsAndTrapsAReturnFromMain) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("kova-startup-" + std::to_string(getpid()));
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"})
    std::filesystem::copy_file(std::filesystem::path(KOVA_STARTUP_ROMSET) / file, directory / file);
  // No KOVA.DAT: the battery RAM starts as 0xFF bytes, so zeroed variables show the work.
  const ProgramResult result =
      RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool run --romset " + directory.string() +
                 " -k --frames 20 --keys /dev/null 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  std::vector<uint8_t> ram = ReadFileBytes(directory / "KOVA.DAT");
  ASSERT_EQ(ram.size(), 8192u);
  for (uint8_t& byte : ram)
    byte = NvramSubstitution[byte];
  // kova-tool nvram reads the file as the board left it.
  const ProgramResult decoded = RunProgram(
      std::string(KOVA_BINARY_DIR) + "/kova-tool nvram decode " +
      (directory / "KOVA.DAT").string() + " " + (directory / "ram.bin").string() + " 2>&1");
  EXPECT_EQ(decoded.status, 0) << decoded.output;
  EXPECT_EQ(ReadFileBytes(directory / "ram.bin"), ram);
  std::filesystem::remove_all(directory);
  EXPECT_EQ(std::vector<uint8_t>(ram.begin(), ram.begin() + 4), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(std::vector<uint8_t>(ram.begin() + 4, ram.begin() + 8),
            (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_GE(ram[8], 3) << "frame interrupts counted";
  EXPECT_GE(ram[9], 4 * (ram[8] - 1)) << "timer interrupts counted, four a frame";
  EXPECT_EQ(ram[11], 1) << "KovaTrap reached";
  EXPECT_EQ(ram[10], 0) << "KovaTrap with interrupts enabled";
}

}  // namespace
