// mahjong-rules: the rules of the board's mahjong game on the host.
//   score HAND WIN [--tsumo] [--riichi] [--ippatsu] [--round E|S|W|N] [--seat E|S|W|N]
//         [--dora TILES]
//   shanten HAND
//   selfplay --games N --seed S [--levels A,B]
#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "mahjong.h"
#include "selfplay.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "mahjong-rules: %s\n", message.c_str());
  return 1;
}

int Score(const ScoreRequest& request) {
  std::string lines, error;
  if (!ScoreHand(request, &lines, &error)) return Fail(error);
  std::fputs(lines.c_str(), stdout);
  return 0;
}

int Shanten(const std::string& hand) {
  int shanten = 0;
  std::string error;
  if (!ShantenOf(hand, &shanten, &error)) return Fail(error);
  std::printf("%d\n", shanten);
  return 0;
}

int Selfplay(uint64_t games, uint32_t seed, const std::string& levels, bool south) {
  SelfplayOptions options;
  options.games = games;
  options.seed = seed;
  options.south = south;
  if (!levels.empty()) {
    int a = -1, b = -1;
    char rest = 0;
    if (std::sscanf(levels.c_str(), "%d,%d%c", &a, &b, &rest) != 2 || a < 0 || b < 0 ||
        a >= MJ_LEVELS || b >= MJ_LEVELS) {
      return Fail("--levels is A,B with levels from 0 to " + std::to_string(MJ_LEVELS - 1));
    }
    options.levels = {static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
  }
  SelfplayReport report;
  const bool ok = RunSelfplay(options, &report);
  std::printf("games %llu\n", static_cast<unsigned long long>(report.games));
  for (int p = 0; p < 2; ++p) {
    std::printf("player %d level %d won %llu games, %llu hands, average score %lld\n", p + 1,
                options.levels[p], static_cast<unsigned long long>(report.won[p]),
                static_cast<unsigned long long>(report.wins[p]),
                report.games ? static_cast<long long>(report.final_score[p] /
                                                      static_cast<int64_t>(report.games))
                             : 0);
  }
  const uint64_t wins = report.wins[0] + report.wins[1];
  std::printf("hands %llu: %llu wins (%llu tsumo), %llu draws\n",
              static_cast<unsigned long long>(report.hands), static_cast<unsigned long long>(wins),
              static_cast<unsigned long long>(report.tsumo),
              static_cast<unsigned long long>(report.draws));
  std::printf("average points %llu\n",
              static_cast<unsigned long long>(wins ? report.win_points / wins : 0));
  for (int yaku = 0; yaku < MJ_YAKU_COUNT; ++yaku) {
    if (report.yaku[yaku]) {
      std::printf("yaku %s %llu\n", MjYakuName(static_cast<uint8_t>(yaku)),
                  static_cast<unsigned long long>(report.yaku[yaku]));
    }
  }
  std::printf("riichi %llu, calls %llu, kans %llu, longest think %u steps\n",
              static_cast<unsigned long long>(report.riichi),
              static_cast<unsigned long long>(report.calls),
              static_cast<unsigned long long>(report.kans), report.longest_think);
  std::printf("violations %llu\n", static_cast<unsigned long long>(report.violation_count));
  for (const std::string& violation : report.violations)
    std::printf("violation: %s\n", violation.c_str());
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"mahjong-rules: the board's mahjong rules on the host"};
  app.require_subcommand(1);

  ScoreRequest score;
  CLI::App* score_command =
      app.add_subcommand("score", "The yaku, han, fu and points of a winning hand");
  score_command
      ->add_option("HAND", score.hand, "The 13 closed tiles before the win, as 123m456p789s1122z")
      ->required();
  score_command->add_option("WIN", score.win, "The winning tile")->required();
  score_command->add_flag("--tsumo", score.tsumo, "Won by tsumo (default: ron)");
  score_command->add_flag("--riichi", score.riichi, "The hand declared riichi");
  score_command->add_flag("--ippatsu", score.ippatsu, "Won within the go-around after the riichi");
  score_command->add_option("--round", score.round, "The round wind: E, S, W or N (default E)");
  score_command->add_option("--seat", score.seat,
                            "The seat wind: E (the dealer), S, W or N (default E)");
  score_command->add_option("--dora", score.dora, "The dora tiles themselves, as 5m7z");

  std::string shanten_hand;
  CLI::App* shanten_command =
      app.add_subcommand("shanten", "The shanten number of 13 or 14 tiles (-1: complete)");
  shanten_command->add_option("HAND", shanten_hand, "The tiles, as 123m456p789s1122z")->required();

  uint64_t games = 0;
  uint32_t seed = 0;
  std::string levels;
  bool south = false;
  CLI::App* selfplay_command =
      app.add_subcommand("selfplay", "The CPU against itself, every rule checked");
  selfplay_command->add_option("--games", games, "Games to play")->required();
  selfplay_command->add_option("--seed", seed, "The seed of the walls")->required();
  selfplay_command->add_option(
      "--levels", levels, "The levels of players 1 and 2, as A,B (default: both the strongest)");
  selfplay_command->add_flag("--south", south, "East and South games (default: East only)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  if (score_command->parsed()) return Score(score);
  if (shanten_command->parsed()) return Shanten(shanten_hand);
  return Selfplay(games, seed, levels, south);
}
