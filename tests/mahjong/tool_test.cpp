// mahjong-rules itself: score's lines, shanten, selfplay's report and exit status, and the
// messages for hands that do not win, have no yaku, or are written wrongly.
#include <gtest/gtest.h>

#include <string>

#include "support/programs.h"

namespace {

ProgramResult Tool(const std::string& arguments) {
  return RunProgram(std::string(KOVA_BINARY_DIR) + "/mahjong-rules " + arguments + " 2>&1");
}

struct ToolCase {
  const char* arguments;
  int status;
  const char* output;
};

const ToolCase kCases[] = {
    // the examples: a non-dealer's 30 fu 4 han, ron and tsumo
    {"score 223344m567p55p78s 6s --riichi --seat S", 0,
     "yaku riichi 1\nyaku pinfu 1\nyaku tanyao 1\nyaku iipeikou 1\nhan 4\nfu 30\npoints 7700\n"},
    {"score 223344m567p55p68s 7s --riichi --tsumo --seat S", 0,
     "yaku riichi 1\nyaku menzen-tsumo 1\nyaku tanyao 1\nyaku iipeikou 1\nhan 4\nfu 30\npoints "
     "7900\n"},
    // defaults: ron, East round, East seat (the dealer)
    {"score 23m456p789s11122z 1m", 0,
     "yaku yakuhai-seat-wind 1\nyaku yakuhai-round-wind 1\nhan 2\nfu 40\npoints 3900\n"},
    // the South round and a West seat: East is no value wind, South only the round's: the
    // South pair 2 fu, 13m on a kanchan 2m: 20 + 10 + 8 + 2 + 2 = 42 -> 50 fu, 4 x 400 = 1600
    {"score 13m456p789s11122z 2m --round S --seat W --riichi", 0,
     "yaku riichi 1\nhan 1\nfu 50\npoints 1600\n"},
    {"score 23m456p789s22211z 1m --round S --seat W --riichi", 0,
     "yaku riichi 1\nyaku yakuhai-round-wind 1\nhan 2\nfu 40\npoints 2600\n"},
    // dora, given as the tiles themselves
    {"score 23m456p789p345s55s 4m --riichi --ippatsu --seat N --dora 5s1z", 0,
     "yaku riichi 1\nyaku ippatsu 1\nyaku pinfu 1\nyaku dora 3\nhan 6\nfu 30\npoints 12000\n"},
    {"score 19m19p19s1234567z 1m", 0, "yaku kokushi 13\nhan 13\nfu 30\npoints 48000\n"},
    // refusals
    {"score 123m456p789s1234z 5z", 1, "mahjong-rules: 123m456p789s1234z does not win on 5z\n"},
    {"score 222m555p345m88s99s 8s --seat S", 1,
     "mahjong-rules: 222345m555p8899s wins on 8s with no yaku\n"},
    {"score 123m456p789s1122z 1z --ippatsu", 1, "mahjong-rules: --ippatsu needs --riichi\n"},
    {"score 123m456p789s112z 1z", 1, "mahjong-rules: HAND has 12 tiles, not 13\n"},
    {"score 123m456p789s1122z 12z", 1, "mahjong-rules: WIN is one tile, not 2\n"},
    {"score 123m456p789s1122x 1z", 1,
     "mahjong-rules: HAND: 'x' is neither a digit nor a suit (m, p, s, z)\n"},
    {"score 123m456p789s1122z 8z", 1, "mahjong-rules: WIN: no tile 8z (z runs from 1 to 7)\n"},
    {"score 1111m456p789s112z 1m", 1, "mahjong-rules: more than four of 1m\n"},
    {"score 123m456p789s1122z 1z --round X", 1, "mahjong-rules: --round is E, S, W or N\n"},
    {"score 123m456p789s1122z 1z --dora 5", 1,
     "mahjong-rules: --dora: digits '5' have no suit after them\n"},
    {"score 123m456p789s1122z 1z --dora 11111111111m", 1,
     "mahjong-rules: --dora: at most 10 dora\n"},
    {"shanten 123m456p789s1122z", 0, "0\n"},
    {"shanten 123m456p789s11222z", 0, "-1\n"},
    {"shanten 147m258p369s1234z", 0, "6\n"},
    {"shanten 123m456p789s12z", 1, "mahjong-rules: HAND has 11 tiles, not 13 or 14\n"},
    {"shanten 11111m456p789s12z", 1, "mahjong-rules: more than four of 1m\n"},
    {"selfplay --games 2 --seed 1 --levels 0,4", 1,
     "mahjong-rules: --levels is A,B with levels from 0 to 3\n"},
    {"selfplay --games 2 --seed 1 --levels 1", 1,
     "mahjong-rules: --levels is A,B with levels from 0 to 3\n"},
};

TEST(MahjongTool, CommandsPrintWhatTheySay) {
  for (const ToolCase& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const ProgramResult result = Tool(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, c.output);
  }
}

TEST(MahjongTool, SelfplayReportsItsGames) {
  const ProgramResult result = Tool("selfplay --games 20 --seed 3 --levels 3,0");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.output.find("games 20\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("player 1 level 3 won "), std::string::npos);
  EXPECT_NE(result.output.find("player 2 level 0 won "), std::string::npos);
  EXPECT_NE(result.output.find("average points "), std::string::npos);
  EXPECT_NE(result.output.find("\nyaku riichi "), std::string::npos);
  EXPECT_NE(result.output.find("violations 0\n"), std::string::npos);
}

}  // namespace
