// The controls files of the board's manual: each ```keys block is read by the reader, and a
// block whose first line is "# refused: MESSAGE" is refused with exactly that message. The
// demo's own file is valid too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/controls.h"

namespace {

std::vector<std::string> KeysBlocks(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> blocks;
  std::string line;
  bool inside = false;
  while (std::getline(file, line)) {
    if (!inside && line == "```keys") {
      inside = true;
      blocks.emplace_back();
    } else if (inside && line == "```") {
      inside = false;
    } else if (inside) {
      blocks.back() += line + "\n";
    }
  }
  return blocks;
}

TEST(ManualControlsTest, TheManualsControlsFilesReadAsItSays) {
  const std::vector<std::string> blocks =
      KeysBlocks(std::filesystem::path(KOVA_SOURCE_DIR) / "docs/board.md");
  ASSERT_GE(blocks.size(), 2u);
  const std::string refused = "# refused: ";
  int refusals = 0;
  for (const std::string& block : blocks) {
    ControlSet set;
    std::string error;
    const bool read = ParseControls(block, &set, &error);
    if (block.rfind(refused, 0) == 0) {
      ++refusals;
      EXPECT_FALSE(read) << block;
      EXPECT_EQ(error, block.substr(refused.size(), block.find('\n') - refused.size())) << block;
    } else {
      EXPECT_TRUE(read) << block << error;
      EXPECT_GT(set.count, 0u) << block;
    }
  }
  EXPECT_EQ(refusals, 1);
}

TEST(ManualControlsTest, TheDemosControlsFileIsValid) {
  std::ifstream file(std::filesystem::path(KOVA_SOURCE_DIR) / "demo/KOVA.KEYS");
  std::stringstream text;
  text << file.rdbuf();
  ControlSet set;
  std::string error;
  ASSERT_TRUE(ParseControls(text.str(), &set, &error)) << error;
  EXPECT_EQ(set.count, 10u);
}

}  // namespace
