// The rules built for the board (SDCC, run on the board's processor) choose exactly as the
// host's build of the same C: whole games at several levels and hard positions, move for
// move, with the same scores at the end.
#include <gtest/gtest.h>

#include "mahjong_test_support.h"
#include "runner.h"

namespace {

ThinkPosition Turn(const std::string& tiles) {
  ThinkPosition p;
  const std::vector<uint8_t> t = Tiles(tiles);
  std::copy(t.begin(), t.end(), p.tiles.begin());
  return p;
}

ThinkPosition Call(const std::string& tiles, const std::string& offered) {
  ThinkPosition p = Turn(tiles);
  p.offered = Tile(offered);
  return p;
}

TEST(MahjongBoardThink, TheBoardChoosesAsTheHostDoes) {
  ThinkRunSpec spec;
  spec.seeds = {101, 202};
  spec.levels = {3, 1};
  spec.positions = {Turn("1123445677899m5p"), Turn("2346m3467p45679s8s"),
                    Call("34556677m55p789s", "5m"), Call("1123455667789m", "5m")};
  BoardThinkResult board;
  ASSERT_TRUE(RunOnBoard(MAHJONG_BOARD_THINK_IMAGE, spec, 4'000'000'000ull, &board));
  std::vector<ChosenAction> actions;
  std::vector<std::array<int16_t, 2>> scores;
  RunOnHost(spec, &actions, &scores, nullptr);
  ASSERT_EQ(board.actions.size(), actions.size());
  for (size_t i = 0; i < actions.size(); ++i) {
    ASSERT_EQ(board.actions[i], actions[i]) << "think " << i;
  }
  EXPECT_EQ(board.scores, scores);
  EXPECT_EQ(board.think_lengths.size(), actions.size());
}

}  // namespace
