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

#include "mahjong.h"
#include "notation.h"
#include "selfplay.h"

namespace {

bool ParseWind(const std::string& text, uint8_t* kind) {
  static const std::string kWinds = "ESWN";
  if (text.size() != 1 || kWinds.find(text[0]) == std::string::npos) return false;
  *kind = static_cast<uint8_t>(MJ_EAST + kWinds.find(text[0]));
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "mahjong-rules: %s\n", message.c_str());
  return 1;
}

// No kind more than four times among these tiles.
bool WithinFour(const std::vector<uint8_t>& tiles, std::string* error) {
  std::array<int, MJ_KINDS> counts{};
  for (const uint8_t tile : tiles) {
    if (++counts[tile] > 4) {
      *error = "more than four of " + FormatTiles({tile});
      return false;
    }
  }
  return true;
}

struct ScoreArguments {
  std::string hand;
  std::string win;
  bool tsumo = false;
  bool riichi = false;
  bool ippatsu = false;
  std::string round = "E";
  std::string seat = "E";
  std::string dora;
};

int Score(const ScoreArguments& a) {
  std::vector<uint8_t> hand, win, dora;
  std::string error;
  if (!ParseTiles(a.hand, &hand, &error)) return Fail("HAND: " + error);
  if (hand.size() != 13) return Fail("HAND has " + std::to_string(hand.size()) + " tiles, not 13");
  if (!ParseTiles(a.win, &win, &error)) return Fail("WIN: " + error);
  if (win.size() != 1) return Fail("WIN is one tile, not " + std::to_string(win.size()));
  if (!a.dora.empty()) {
    if (!ParseTiles(a.dora, &dora, &error)) return Fail("--dora: " + error);
    if (dora.size() > MJ_MAX_DORA) return Fail("--dora: at most 10 dora");
  }
  std::vector<uint8_t> all = hand;
  all.push_back(win[0]);
  if (!WithinFour(all, &error)) return Fail(error);
  if (a.ippatsu && !a.riichi) return Fail("--ippatsu needs --riichi");
  MjWin w{};
  for (size_t i = 0; i < all.size(); ++i)
    w.hand[i] = all[i];
  w.hand_count = static_cast<uint8_t>(all.size());
  w.tile = win[0];
  if (!ParseWind(a.round, &w.round_wind)) return Fail("--round is E, S, W or N");
  if (!ParseWind(a.seat, &w.seat_wind)) return Fail("--seat is E, S, W or N");
  w.flags = static_cast<uint8_t>((a.tsumo ? MJ_WIN_TSUMO : 0) | (a.riichi ? MJ_WIN_RIICHI : 0) |
                                 (a.ippatsu ? MJ_WIN_IPPATSU : 0));
  for (size_t i = 0; i < dora.size(); ++i)
    w.dora[i] = dora[i];
  w.dora_count = static_cast<uint8_t>(dora.size());
  MjScore score;
  if (!MjScoreWin(&w, &score)) {
    std::array<uint8_t, MJ_KINDS> counts{};
    for (const uint8_t tile : all)
      ++counts[tile];
    if (!MjIsComplete(counts.data(), 0))
      return Fail(FormatTiles(hand) + " does not win on " + FormatTiles(win));
    return Fail(FormatTiles(hand) + " wins on " + FormatTiles(win) + " with no yaku");
  }
  for (int i = 0; i < score.yaku_count; ++i) {
    std::printf("yaku %s %d\n", MjYakuName(score.yaku[i]), score.yaku_han[i]);
  }
  if (score.dora) std::printf("yaku dora %d\n", score.dora);
  std::printf("han %d\nfu %d\npoints %d\n", score.han, score.fu, 100 * score.value);
  return 0;
}

int Shanten(const std::string& text) {
  std::vector<uint8_t> tiles;
  std::string error;
  if (!ParseTiles(text, &tiles, &error)) return Fail("HAND: " + error);
  if (tiles.size() != 13 && tiles.size() != 14) {
    return Fail("HAND has " + std::to_string(tiles.size()) + " tiles, not 13 or 14");
  }
  if (!WithinFour(tiles, &error)) return Fail(error);
  std::array<uint8_t, MJ_KINDS> counts{};
  for (const uint8_t tile : tiles)
    ++counts[tile];
  std::printf("%d\n", MjShanten(counts.data(), 0));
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

  ScoreArguments score;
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
