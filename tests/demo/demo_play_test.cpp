// The demo ROM set played headless through kova-tool run with scripted input: the attract
// screen at power-on, credits kept in the battery RAM across a restart, a game in keyboard
// and in mouse mode that removes the hinted pair, the service screen's live inputs, and the
// battery RAM's checks at power-on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "demo_support.h"

namespace demo {
namespace {

std::string TestName() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

TEST(DemoAttract, BootsToTheAttractScreen) {
  DemoRun run(TestName());
  const ProgramResult result = run.Run("-k", 60, "", {50});
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<uint8_t> ram = run.BatteryRam();
  ASSERT_EQ(ram.size(), 8192u);
  EXPECT_EQ(std::string(ram.begin() + kMagic, ram.begin() + kMagic + 4), "KDM1");
  EXPECT_EQ(ram[kScreen], kScreenAttract);
  EXPECT_EQ(ram[kNvramState], kNvramNew);
  EXPECT_EQ(ram[kCredits], 0);
  EXPECT_EQ(Word(ram, kBestScores), 3000);

  Screen screen;
  ASSERT_TRUE(screen.Read(run.Shot(50)));
  // The title's gold lettering, the parade of tiles, and the felt around them.
  const int gold = screen.Count(133, 24, 246, 33,
                                [](Rgb c) { return c.red > 200 && c.green > 80 && c.blue < 120; });
  EXPECT_GT(gold, 700);
  EXPECT_GT(screen.Count(0, 78, 512, 24, IsIvory), 4000);
  EXPECT_GT(screen.Count(34, 120, 20, 60, IsFelt), 1000);
}

TEST(DemoCredits, KeyInAddsACreditThatSurvivesARestart) {
  DemoRun run(TestName());
  // The credit count on the attract screen, beside "CREDIT".
  constexpr int kX = 80, kY = 218, kW = 23, kH = 16;
  ProgramResult result = run.Run("-k", 80, Shifted(30, "C"), {75});
  ASSERT_EQ(result.status, 0) << result.output;
  std::vector<uint8_t> ram = run.BatteryRam();
  EXPECT_EQ(ram[kCredits], 1);
  Screen oneCredit;
  ASSERT_TRUE(oneCredit.Read(run.Shot(75)));

  // Restarted: the credit is still there, the battery RAM was found valid, and the screen
  // shows the same count.
  result = run.Run("-k", 40, "", {35});
  ASSERT_EQ(result.status, 0) << result.output;
  ram = run.BatteryRam();
  EXPECT_EQ(ram[kCredits], 1);
  EXPECT_EQ(ram[kNvramState], kNvramValid);
  Screen restarted;
  ASSERT_TRUE(restarted.Read(run.Shot(35)));
  EXPECT_TRUE(restarted.SameRegion(oneCredit, kX, kY, kW, kH));

  // A fresh board shows another count there.
  DemoRun fresh(TestName() + "-fresh");
  result = fresh.Run("-k", 40, "", {35});
  ASSERT_EQ(result.status, 0) << result.output;
  Screen none;
  ASSERT_TRUE(none.Read(fresh.Shot(35)));
  EXPECT_FALSE(none.SameRegion(oneCredit, kX, kY, kW, kH));

  // Key Out pays every credit out; Key In twice gives two.
  result = run.Run("-k", 90, Shifted(20, "C") + Shifted(40, "C") + Shifted(60, "B"));
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(run.BatteryRam()[kCredits], 0);
  result = run.Run("-k", 70, Shifted(20, "C") + Shifted(40, "C"));
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(run.BatteryRam()[kCredits], 2);
}

TEST(DemoCredits, StartWithoutACreditStaysOnTheAttractScreen) {
  DemoRun run(TestName());
  const ProgramResult result = run.Run("-k", 80, Tap(30, "1"));
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<uint8_t> ram = run.BatteryRam();
  EXPECT_EQ(ram[kScreen], kScreenAttract);
  EXPECT_EQ(Word(ram, kGamesPlayed), 0);
}

// The two hinted cells found on the screen, as record numbers (row * 17 + column).
std::set<int> HintedCells(const Screen& screen) {
  std::set<int> cells;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      if (IsHinted(FaceColour(screen, row, column))) cells.insert(row * kColumns + column);
    }
  }
  return cells;
}

int IvoryCells(const Screen& screen) {
  int count = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column)
      count += IsIvory(FaceColour(screen, row, column)) ? 1 : 0;
  }
  return count;
}

// Key presses that move the selection from one cell to another (it wraps at the edges).
std::string MoveKeys(int* frame, int from, int to) {
  std::string keys;
  const int columns = ((to % kColumns) - (from % kColumns) + kColumns) % kColumns;
  const int rows = ((to / kColumns) - (from / kColumns) + kRows) % kRows;
  auto press = [&](const char* key, int times) {
    for (int i = 0; i < times; ++i) {
      keys += Tap(*frame, key);
      *frame += 6;
    }
  };
  if (columns <= kColumns / 2) {
    press("R", columns);
  } else {
    press("W", kColumns - columns);
  }
  if (rows <= kRows / 2) {
    press("E", rows);
  } else {
    press("3", kRows - rows);
  }
  return keys;
}

class DemoGame : public ::testing::Test {
 protected:
  // Checks the screen after the pair was taken: both cells show the table, the other 134
  // tiles are there; and the battery RAM's diagnostic block agrees.
  void ExpectPairRemoved(const DemoRun& run, int frame, const std::set<int>& pair) {
    Screen after;
    ASSERT_TRUE(after.Read(run.Shot(frame)));
    for (int cell : pair) {
      EXPECT_TRUE(IsFelt(FaceColour(after, cell / kColumns, cell % kColumns))) << cell;
    }
    EXPECT_EQ(IvoryCells(after), 134);
    const std::vector<uint8_t> ram = run.BatteryRam();
    EXPECT_EQ(ram[kScreen], kScreenGame);
    EXPECT_EQ(ram[kTilesLeft], 134);
    EXPECT_EQ(ram[kPairsFound], 1);
    EXPECT_EQ(Word(ram, kScore), 10);
  }
};

TEST_F(DemoGame, AKeyboardPlayerTakesTheHintedPair) {
  DemoRun run(TestName());
  // A credit, start, and a hint once the tiles are dealt.
  const std::string opening = Shifted(30, "C") + Tap(60, "1") + Tap(130, "Q");
  ProgramResult result = run.Run("-k", 200, opening, {195});
  ASSERT_EQ(result.status, 0) << result.output;
  std::vector<uint8_t> ram = run.BatteryRam();
  ASSERT_EQ(ram[kScreen], kScreenGame);
  EXPECT_EQ(ram[kCredits], 0);
  EXPECT_EQ(Word(ram, kGamesPlayed), 1);
  EXPECT_EQ(ram[kTilesLeft], 136);
  Screen hinted;
  ASSERT_TRUE(hinted.Read(run.Shot(195)));
  EXPECT_EQ(IvoryCells(hinted), 134);
  const std::set<int> pair = HintedCells(hinted);
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair, (std::set<int>{ram[kHintA], ram[kHintB]}));
  // The hint costs ten seconds; the clock has run for a second or two.
  EXPECT_LE(Word(ram, kTimeLeft), 300 - 10);
  EXPECT_GE(Word(ram, kTimeLeft), 300 - 10 - 3);

  // The same run again, now moving the selection (from the top left) to each tile of the
  // pair and picking it.
  int frame = 200;
  std::string keys = opening;
  int at = 0;
  for (int cell : pair) {
    keys += MoveKeys(&frame, at, cell);
    keys += Tap(frame, "T");
    frame += 6;
    at = cell;
  }
  const int shot = frame + 40;
  result = run.Run("-k", shot + 5, keys, {shot});
  ASSERT_EQ(result.status, 0) << result.output;
  ExpectPairRemoved(run, shot, pair);
}

TEST_F(DemoGame, AMousePlayerClicksTheHintButtonAndThePair) {
  DemoRun run(TestName());
  std::string opening = Shifted(30, "C") + "60 press\n63 release\n";
  // The hint button at the right end of the status line.
  opening += "120 move -1000 -1000\n121 move 479 8\n125 press\n128 release\n";
  ProgramResult result = run.Run("-m", 200, opening, {195});
  ASSERT_EQ(result.status, 0) << result.output;
  std::vector<uint8_t> ram = run.BatteryRam();
  ASSERT_EQ(ram[kScreen], kScreenGame);
  EXPECT_EQ(ram[kMouseMode], 1);
  Screen hinted;
  ASSERT_TRUE(hinted.Read(run.Shot(195)));
  const std::set<int> pair = HintedCells(hinted);
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair, (std::set<int>{ram[kHintA], ram[kHintB]}));

  int frame = 200;
  std::string keys = opening;
  for (int cell : pair) {
    const int x = kBoardX + (cell % kColumns) * kPitchX + 11;
    const int y = kBoardY + (cell / kColumns) * kPitchY + 12;
    keys += std::to_string(frame) + " move -1000 -1000\n" + std::to_string(frame + 1) + " move " +
            std::to_string(x) + " " + std::to_string(y) + "\n" + std::to_string(frame + 4) +
            " press\n" + std::to_string(frame + 7) + " release\n";
    frame += 12;
  }
  // The pointer out of the way: the host draws it into the picture.
  keys += std::to_string(frame) + " move -1000 1000\n";
  const int shot = frame + 40;
  result = run.Run("-m", shot + 5, keys, {shot});
  ASSERT_EQ(result.status, 0) << result.output;
  ExpectPairRemoved(run, shot, pair);
}

// The board as the test's own model of the rules sees it: a breadth-first search for a path
// of at most three straight segments through empty cells of the board with a free border.
class BoardModel {
 public:
  explicit BoardModel(const std::vector<uint8_t>& ram) {
    for (int i = 0; i < kColumns * kRows; ++i)
      cells_[(i / kColumns + 1) * kWidth + i % kColumns + 1] = ram[kBoard + i];
  }
  int TilesLeft() const {
    int count = 0;
    for (uint8_t kind : cells_)
      count += kind != 0;
    return count;
  }
  // A pair that can be taken, as board record numbers; false when there is none.
  bool FindPair(int* first, int* second) const {
    for (int a = 0; a < kCells; ++a) {
      for (int b = a + 1; b < kCells; ++b) {
        if (cells_[a] != 0 && cells_[a] == cells_[b] && Joined(a, b)) {
          *first = Record(a);
          *second = Record(b);
          return true;
        }
      }
    }
    return false;
  }
  void Remove(int record) { cells_[(record / kColumns + 1) * kWidth + record % kColumns + 1] = 0; }

 private:
  static constexpr int kWidth = kColumns + 2;
  static constexpr int kHeight = kRows + 2;
  static constexpr int kCells = kWidth * kHeight;
  static int Record(int cell) { return (cell / kWidth - 1) * kColumns + cell % kWidth - 1; }

  bool Joined(int a, int b) const {
    // State: cell and direction of the last segment; value: segments used to get there.
    constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<int> segments(kCells * 4, 99);
    std::vector<int> queue;
    for (int d = 0; d < 4; ++d) {
      segments[a * 4 + d] = 1;
      queue.push_back(a * 4 + d);
    }
    for (size_t next = 0; next < queue.size(); ++next) {
      const int cell = queue[next] / 4;
      const int direction = queue[next] % 4;
      const int used = segments[queue[next]];
      for (int d = 0; d < 4; ++d) {
        const int cost = used + (d == direction ? 0 : 1);
        if (cost > 3) continue;
        const int x = cell % kWidth + kSteps[d][0];
        const int y = cell / kWidth + kSteps[d][1];
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        const int to = y * kWidth + x;
        if (to == b) return true;
        if (cells_[to] != 0 || segments[to * 4 + d] <= cost) continue;
        segments[to * 4 + d] = cost;
        // Same segment count first: a breadth-first search over turns.
        if (d == direction) {
          queue.insert(queue.begin() + static_cast<long>(next) + 1, to * 4 + d);
        } else {
          queue.push_back(to * 4 + d);
        }
      }
    }
    return false;
  }

  std::array<uint8_t, kCells> cells_{};
};

TEST(DemoFullGame, AMousePlayerClearsTheBoardAndWins) {
  DemoRun run(TestName());
  std::string keys = Shifted(30, "C") + "60 press\n63 release\n";
  int frame = 130;  // the tiles are dealt
  int taken = 0;
  for (int round = 0; round < 6; ++round) {
    ASSERT_EQ(run.Run("-m", frame + 2, keys).status, 0);
    const std::vector<uint8_t> ram = run.BatteryRam();
    ASSERT_EQ(ram[kScreen], kScreenGame) << "round " << round;
    BoardModel board(ram);
    ASSERT_EQ(board.TilesLeft(), 136 - 2 * taken) << "round " << round;
    ASSERT_EQ(ram[kTilesLeft], board.TilesLeft());
    // Every pair the model finds, clicked, until none is left; the game then shuffles.
    int first = 0, second = 0;
    while (board.FindPair(&first, &second)) {
      for (int record : {first, second}) {
        const int x = kBoardX + (record % kColumns) * kPitchX + 11;
        const int y = kBoardY + (record / kColumns) * kPitchY + 12;
        keys += std::to_string(frame) + " move -1000 -1000\n" + std::to_string(frame + 1) +
                " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
                std::to_string(frame + 3) + " press\n" + std::to_string(frame + 6) + " release\n";
        frame += 9;
        board.Remove(record);
      }
      ++taken;
    }
    if (taken == 68) break;
    frame += 150;  // "NO MORE PAIRS", and the shuffle
  }
  ASSERT_EQ(taken, 68);
  const ProgramResult result = run.Run("-m", frame + 80, keys, {frame + 70});
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<uint8_t> ram = run.BatteryRam();
  EXPECT_EQ(ram[kScreen], kScreenWin);
  EXPECT_EQ(ram[kTilesLeft], 0);
  EXPECT_EQ(ram[kPairsFound], 68);
  EXPECT_EQ(Word(ram, kGamesWon), 1);
  // The total (score and time bonus) heads the best scores if it beat the first.
  const uint16_t total = Word(ram, kScore);
  EXPECT_GT(total, 68 * 10);
  EXPECT_EQ(Word(ram, kBestScores), std::max<uint16_t>(total, 3000));
  Screen won;
  ASSERT_TRUE(won.Read(run.Shot(frame + 70)));
  EXPECT_EQ(IvoryCells(won), 0);
  // The result panel in the middle of the table: a fill, palette entry 0 (dark blue-green).
  EXPECT_GT(
      won.Count(140, 70, 230, 100,
                [](Rgb c) { return c.red < 16 && c.green < 40 && c.blue > 30 && c.blue < 50; }),
      15000);
}

TEST(DemoService, TheServiceScreenShowsAPressedKey) {
  DemoRun run(TestName());
  // C and B held at power-on; later the keys 5 and T.
  const std::string keys =
      "1 down C\n1 down B\n10 up C\n10 up B\n60 down 5\n60 down T\n80 up 5\n80 up T\n";
  const ProgramResult result = run.Run("-k", 90, keys, {55, 70});
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(run.BatteryRam()[kScreen], kScreenService);
  Screen before, pressed;
  ASSERT_TRUE(before.Read(run.Shot(55)));
  ASSERT_TRUE(pressed.Read(run.Shot(70)));
  // The key matrix: 5 is row 1 bit 1, T row 4 bit 5; x = 164 + (5 - bit) * 14, y = 62 + 10 row.
  struct Key {
    int x, y;
  } const keysShown[] = {{220, 72}, {164, 102}};
  for (const Key& key : keysShown) {
    EXPECT_EQ(before.Count(key.x, key.y, 6, 8, IsYellow), 0) << key.x;
    EXPECT_GT(pressed.Count(key.x, key.y, 6, 8, IsYellow), 5) << key.x;
  }
  // The row's value beside it turns yellow too: port 0x4100 with KeySelect bit 1 low.
  EXPECT_EQ(before.Count(82, 72, 60, 8, IsYellow), 0);
  EXPECT_GT(pressed.Count(82, 72, 60, 8, IsYellow), 20);
}

TEST(DemoBatteryRam, BrokenContentIsFoundAndInitialised) {
  // A battery RAM with a credit, from a run of the demo itself.
  DemoRun source(TestName() + "-source");
  ASSERT_EQ(source.Run("-k", 60, Shifted(20, "C")).status, 0);
  const std::vector<uint8_t> good = source.BatteryRam();
  ASSERT_EQ(good[kCredits], 1);

  struct Case {
    const char* name;
    size_t byte;  // the byte changed; kPersistentSize: all bytes 0xFF; beyond: none
    uint8_t state;
  } const cases[] = {
      {"untouched", kPersistentSize + 1, kNvramValid},
      {"erased", kPersistentSize, kNvramNew},
      {"mark", kMagic + 2, kNvramCorrupt},
      {"score", kBestScores + 3, kNvramCorrupt},
      {"checksum", kChecksum, kNvramCorrupt},
  };
  for (const Case& c : cases) {
    DemoRun run(TestName() + "-" + c.name);
    std::vector<uint8_t> ram = good;
    if (c.byte == kPersistentSize) {
      std::fill(ram.begin(), ram.end(), 0xFF);
    } else if (c.byte < kPersistentSize) {
      ram[c.byte] ^= 0x5A;
    }
    run.WriteBatteryRam(ram);
    ASSERT_EQ(run.Run("-k", 30, "").status, 0) << c.name;
    const std::vector<uint8_t> after = run.BatteryRam();
    EXPECT_EQ(after[kNvramState], c.state) << c.name;
    EXPECT_EQ(after[kCredits], c.state == kNvramValid ? 1 : 0) << c.name;
    EXPECT_EQ(Word(after, kBestScores), 3000) << c.name;
    // Whatever was found, the next power-on finds it valid.
    ASSERT_EQ(run.Run("-k", 30, "").status, 0) << c.name;
    EXPECT_EQ(run.BatteryRam()[kNvramState], kNvramValid) << c.name;
  }
}

}  // namespace
}  // namespace demo
