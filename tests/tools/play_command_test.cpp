// kova-tool play's refusals, before any game starts: its options, a set that is no folder or
// lacks a file, and a kova-tool with no kova.exe beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/programs.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayCommand, RefusesWhatItCannotPlayWithOneMessage) {
  const fs::path root = fs::temp_directory_path() / ("kova-play-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "partial");
  fs::create_directories(root / "alone");
  const fs::path showcase = fs::path(KOVA_BINARY_DIR) / "tests/system/romset";
  for (const char* file : {"KOVA.BXP", "KOVA.EXP"})
    fs::copy_file(showcase / file, root / "partial" / file);
  // A kova-tool with no game beside it.
  fs::copy_file(fs::path(KOVA_BINARY_DIR) / "kova-tool", root / "alone/kova-tool");
  const std::string tool = std::string(KOVA_BINARY_DIR) + "/kova-tool";
  const std::string help = "Run 'kova-tool play --help' for the options.\n";
  struct Case {
    std::string command;
    int status;
    std::string output;
  } const cases[] = {
      {tool + " play", 2, "kova-tool play: --romset DIR is required\n" + help},
      {tool + " play --romset " + (root / "none").string(), 2,
       "kova-tool play: " + (root / "none").string() + ": not a directory\n" + help},
      {tool + " play --romset " + showcase.string() + " -x", 2,
       "kova-tool play: The following argument was not expected: -x\n" + help},
      {tool + " play --romset " + (root / "partial").string() + " -k", 1,
       "kova-tool play: " + (root / "partial/KOVA.CCE").string() + ": no such file\n"},
      {(root / "alone/kova-tool").string() + " play --romset " + showcase.string() + " -k", 1,
       "kova-tool play: " + (root / "alone/kova.exe").string() +
           ": no such file (the desktop game is played from kova-tool's directory)\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = RunProgram(c.command + " 2>&1");
    EXPECT_EQ(result.status, c.status) << c.command;
    EXPECT_EQ(result.output, c.output) << c.command;
  }
  fs::remove_all(root);
}

}  // namespace
