// The manual's tables that mirror the system's own: the PC key at each key-matrix position
// (the input's key map, the keys named as kova-tool's key scripts name them) and the byte
// substitution of KOVA.DAT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/input.h"
#include "romset/romset.h"
#include "session/session.h"

namespace {

// The cells of the Markdown table whose header row starts with `header`, a row of cells each,
// without the header and the rule below it.
std::vector<std::vector<std::string>> Table(const std::string& header) {
  std::ifstream file(std::filesystem::path(KOVA_SOURCE_DIR) / "docs/board.md");
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool inside = false;
  int skip = 0;
  while (std::getline(file, line)) {
    if (!inside && line.starts_with(header)) {
      inside = true;
      skip = 1;
      continue;
    }
    if (!inside) continue;
    if (!line.starts_with("|")) break;
    if (skip-- > 0) continue;
    std::vector<std::string> cells;
    std::istringstream parts(line.substr(1));
    std::string cell;
    while (std::getline(parts, cell, '|')) {
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
    }
    rows.push_back(cells);
  }
  return rows;
}

// "`Q`" or "`` ` ``": the key's name.
std::string KeyName(std::string cell) {
  const size_t ticks = cell.starts_with("``") ? 2 : 1;
  cell = cell.substr(ticks, cell.size() - 2 * ticks);
  cell.erase(0, cell.find_first_not_of(' '));
  cell.erase(cell.find_last_not_of(' ') + 1);
  return cell;
}

TEST(ManualTables, TheKeyTableIsTheKeyMap) {
  const auto rows = Table("| Row | bit 0 |");
  ASSERT_EQ(rows.size(), 5u);
  size_t keys = 0;
  for (size_t row = 0; row < rows.size(); ++row) {
    ASSERT_EQ(rows[row].size(), 7u) << "row " << row;
    EXPECT_EQ(rows[row][0], std::to_string(row));
    for (int bit = 0; bit < 6; ++bit) {
      const std::string& cell = rows[row][bit + 1];
      const auto entry = std::find_if(KeyMapTable.begin(), KeyMapTable.end(), [&](const auto& e) {
        return e.row == row && e.mask == static_cast<uint8_t>(~(1u << bit));
      });
      if (cell == "—") {
        EXPECT_EQ(entry, KeyMapTable.end()) << "row " << row << " bit " << bit;
        continue;
      }
      uint8_t code = 0;
      ASSERT_TRUE(FindKeyCode(KeyName(cell), &code)) << cell;
      ASSERT_NE(entry, KeyMapTable.end()) << "row " << row << " bit " << bit;
      EXPECT_EQ(entry->keyCode, code) << "row " << row << " bit " << bit << ": " << cell;
      ++keys;
    }
  }
  EXPECT_EQ(keys, KeyMapTable.size());
}

TEST(ManualTables, TheSubstitutionTableIsKovaDats) {
  const auto rows = Table("| S | 0 | 1 |");
  ASSERT_EQ(rows.size(), 16u);
  for (size_t high = 0; high < rows.size(); ++high) {
    ASSERT_EQ(rows[high].size(), 17u);
    const std::string label = std::string(1, "0123456789ABCDEF"[high]) + "_";
    EXPECT_EQ(rows[high][0], label);
    for (size_t low = 0; low < 16; ++low) {
      EXPECT_EQ(std::stoul(rows[high][low + 1], nullptr, 16), NvramSubstitution[high * 16 + low])
          << label << low;
    }
  }
}

}  // namespace
