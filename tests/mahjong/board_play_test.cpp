// The mahjong game played headless on the board: the title at power-on, a credit starting a
// game on the table, the tile keys, the cursor and the mouse choosing discards, the attract
// mode's game played to its end, a win's screen, a whole game whose records survive a restart,
// the service screen's settings taking effect, and broken battery RAM refused.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <optional>

#include "mahjong/board_support.h"

namespace mahjong_board {
namespace {

std::string TestName() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// A credit at frame 20, then P: a game starts.
std::string CreditAndStart() {
  return Shifted(20, "C") + Tap(60, "P");
}

// A point of a standing tile's face that no picture covers: the light edge at its left.
Rgb HandFace(const Screen& screen, int index, bool drawnApart, bool lifted) {
  const int x = kHandX + index * kBigPitch + (drawnApart ? kDrawnGap : 0);
  return screen.At(x + 1, kHandY + kBigFaceY + 8 - (lifted ? kHandLift : 0));
}

// The pointer to (x, y) of the board's screen at `frame`.
std::string PointTo(int frame, int x, int y) {
  return std::to_string(frame) + " move -1000 -1000\n" + std::to_string(frame + 1) + " move " +
         std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string Click(int frame) {
  return std::to_string(frame) + " press\n" + std::to_string(frame + 3) + " release\n";
}

TEST(MahjongBoard, BootsToTheTitle) {
  DemoRun run(TestName(), RomSet());
  const ProgramResult result = run.Run("-k", 120, "", {100});
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<uint8_t> ram = run.BatteryRam();
  ASSERT_EQ(ram.size(), 8192u);
  EXPECT_EQ(std::string(ram.begin() + kMagic, ram.begin() + kMagic + 4), "KMJ1");
  EXPECT_EQ(ram[kScreen], kScreenTitle);
  EXPECT_EQ(ram[kNvramState], kNvramNew);
  EXPECT_EQ(ram[kCredits], 0);
  EXPECT_EQ(ram[kAttractSound], 1);
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(ram[kBest + i * kBestSize + 2], kNoRecord) << i;
  EXPECT_EQ(Checksum(ram), Word(ram, kChecksum));

  Screen screen;
  ASSERT_TRUE(screen.Read(run.Shot(100)));
  // The lettering, the hand of fourteen tiles under it, and the prompt to insert a credit.
  EXPECT_GT(screen.Count(170, 28, 172, 32, IsGold), 1200);
  EXPECT_GT(screen.Count(90, 106, 330, 16, IsIvory), 2500);
  EXPECT_GT(screen.Count(130, 170, 250, 14, [](Rgb c) { return c.red > 180 && c.green < 120; }),
            300);
}

TEST(MahjongBoard, ThePointerLeavesNoTrace) {
  // Mouse play: the board draws the pointer into the picture shown; the title drawn again
  // where it passed looks as it does where it never came.
  DemoRun still(TestName() + "-still", RomSet());
  ASSERT_EQ(still.Run("-m", 130, "", {120}).status, 0);
  DemoRun moved(TestName(), RomSet());
  const std::string keys =
      PointTo(40, 200, 30) + "50 move 60 10\n60 move 40 0\n" + "70 move -1000 1000\n";
  ASSERT_EQ(moved.Run("-m", 130, keys, {120}).status, 0);
  Screen a, b;
  ASSERT_TRUE(a.Read(still.Shot(120)));
  ASSERT_TRUE(b.Read(moved.Shot(120)));
  EXPECT_TRUE(a.SameRegion(b, 150, 24, 220, 60)) << "the lettering where the pointer passed";
}

TEST(MahjongBoard, ACreditStartsAGameOnTheTable) {
  DemoRun run(TestName(), RomSet());
  const ProgramResult result = run.Run("-k", 400, CreditAndStart(), {390});
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<uint8_t> ram = run.BatteryRam();
  EXPECT_EQ(ram[kScreen], kScreenGame);
  EXPECT_EQ(ram[kCredits], 0);
  EXPECT_EQ(Word(ram, kGamesPlayed), 1);
  EXPECT_EQ(ram[kGames], 1);
  EXPECT_EQ(Signed(ram, kScores), 250) << "25,000 each to begin with";
  EXPECT_EQ(Signed(ram, kScores + 2), 250);
  const int tiles = ram[kHandTiles];
  ASSERT_TRUE(tiles == 13 || tiles == 14) << tiles;
  for (int i = 0; i < tiles; ++i)
    EXPECT_LT(ram[kHand + i], 34) << i;

  Screen screen;
  ASSERT_TRUE(screen.Read(run.Shot(390)));
  // Every tile of the player's hand stands face up, the one under the cursor lifted, when it
  // is the player's turn; the CPU's stand with their backs turned.
  for (int i = 0; i < tiles; ++i) {
    const bool lifted = i == ram[kCursor];
    EXPECT_TRUE(IsIvory(HandFace(screen, i, i == 13, lifted))) << "hand tile " << i;
  }
  EXPECT_GT(screen.Count(kOpponentHandX, kOpponentHandY + 5, 12 * kSmallPitch, 10, IsTileBack),
            1500);
  // The scores in the panels, the round in the centre, one dora indicator face up.
  EXPECT_GT(screen.Count(40, 44, 60, 20, IsText), 150);
  EXPECT_GT(screen.Count(40, 172, 60, 20, IsText), 150);
  EXPECT_GT(screen.Count(10, 92, 50, 20, IsGold), 100);
  EXPECT_TRUE(IsIvory(screen.At(176 + 2, 104 + 2)));
  EXPECT_TRUE(IsTileBack(screen.At(176 + kSmallPitch + 8, 104 + 8)));
}

// The first frame from `from` on at which the player holds fourteen tiles on their turn,
// with the keys given so far.
std::optional<Sample> PlayersTurn(const DemoRun& run, const std::string& mode,
                                  const std::string& keys, uint64_t from, uint64_t last) {
  ForgetBatteryRam(run);
  const std::vector<Sample> samples = Probe(run, mode, 5, last, keys);
  const Sample* turn = First(
      samples,
      [](const std::vector<uint8_t>& ram) {
        return ram[kScreen] == kScreenGame && ram[kTurn] == 0 && ram[kHandTiles] == 14 &&
               ram[kCursor] == 13;
      },
      from);
  return turn ? std::optional<Sample>(*turn) : std::nullopt;
}

// Y every 16 frames: each call the CPU's discards offer is let go (and Y does nothing on the
// player's own turn).
std::string SkipCalls(int from, int to) {
  std::string keys;
  for (int frame = from; frame < to; frame += 16)
    keys += Tap(frame, "Y");
  return keys;
}

TEST(MahjongBoard, TileKeysAndTheCursorChooseTheDiscard) {
  DemoRun run(TestName(), RomSet());
  std::string keys = CreditAndStart() + SkipCalls(80, 400);
  std::optional<Sample> turn = PlayersTurn(run, "-k", keys, 0, 1500);
  ASSERT_TRUE(turn);
  // Tile key A (`): the leftmost tile goes.
  const uint8_t first = turn->ram[kHand];
  keys += Tap(static_cast<int>(turn->frame) + 5, "`");
  ForgetBatteryRam(run);
  std::vector<Sample> after = Probe(run, "-k", 5, turn->frame + 40, keys);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back().ram[kDiscards], 1);
  EXPECT_EQ(after.back().ram[kLastDiscard], first);

  // On the next turn, the cursor from the drawn tile two to the left, and P.
  const uint64_t next = turn->frame + 20;
  keys += SkipCalls(static_cast<int>(next), static_cast<int>(next) + 400);
  turn = PlayersTurn(run, "-k", keys, next, next + 1500);
  ASSERT_TRUE(turn);
  ASSERT_EQ(turn->ram[kDiscards], 1);
  const uint8_t chosen = turn->ram[kHand + 11];
  const int at = static_cast<int>(turn->frame) + 5;
  keys += Tap(at, "I") + Tap(at + 8, "I") + Tap(at + 16, "P");
  ForgetBatteryRam(run);
  after = Probe(run, "-k", 5, turn->frame + 60, keys);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back().ram[kDiscards], 2);
  EXPECT_EQ(after.back().ram[kLastDiscard], chosen);
}

TEST(MahjongBoard, AMousePlayerClicksATileToDiscardIt) {
  DemoRun run(TestName(), RomSet());
  // A credit, a click to start, then the pointer on the Skip button, clicked every 16 frames:
  // it lets the CPU's discards go and does nothing on the player's turn.
  std::string keys = Shifted(20, "C") + Click(60) + PointTo(70, 484, 197);
  for (int frame = 80; frame < 400; frame += 16)
    keys += Click(frame);
  const std::optional<Sample> turn = PlayersTurn(run, "-m", keys, 0, 1500);
  ASSERT_TRUE(turn);
  EXPECT_EQ(turn->ram[0x83], 1) << "mouse play";
  // The pointer to the middle of the third tile, and a click.
  const int frame = static_cast<int>(turn->frame) + 5;
  keys += PointTo(frame, kHandX + 2 * kBigPitch + 11, kHandY + 12) + Click(frame + 4);
  ForgetBatteryRam(run);
  const std::vector<Sample> after = Probe(run, "-m", 5, turn->frame + 40, keys);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back().ram[kDiscards], 1);
  EXPECT_EQ(after.back().ram[kLastDiscard], turn->ram[kHand + 2]);
}

// The key or button slot of the first call offered, by the buttons lit.
int CallSlot(uint8_t slots) {
  if (slots & kSlotWin) return 4;
  if (slots & kSlotPon) return 1;
  if (slots & kSlotKan) return 2;
  return 0;
}

// Plays along (P discards every turn's drawn tile, in mouse play a click on it) until a call
// is offered, takes it with its key or button, and checks that the meld was made or the
// discard won.
void TakeACall(const std::string& mode) {
  DemoRun run(TestName(), RomSet());
  const bool mouse = mode == "-m";
  const int drawnX = kHandX + 13 * kBigPitch + kDrawnGap + 11;
  std::string keys =
      Shifted(20, "C") + (mouse ? Click(60) + PointTo(70, drawnX, kHandY + 12) : Tap(60, "P"));
  for (int frame = 100; frame < 20000; frame += 24)
    keys += mouse ? Click(frame) : Tap(frame, "P");
  ForgetBatteryRam(run);
  const std::vector<Sample> samples = Probe(run, mode, 5, 20000, keys);
  const Sample* prompt = First(samples, [](const auto& ram) {
    return ram[kScreen] == kScreenGame && ram[kChoice] == kChoiceCall;
  });
  ASSERT_NE(prompt, nullptr) << "no call offered";
  const uint8_t slots = prompt->ram[kSlots];
  EXPECT_TRUE(slots & 0x20) << "Skip is always offered";
  const int slot = CallSlot(slots);
  const int frame = static_cast<int>(prompt->frame) + 2;
  // The call, then P (or a click on the button again) for a chi's options, with the play
  // going on as before.
  std::string taken = keys;
  if (mouse) {
    const int x = kButtonsX + (slot & 1) * kButtonPitchX + 24;
    const int y = kButtonsY + (slot >> 1) * kButtonPitchY + 7;
    taken += PointTo(frame, x, y) + Click(frame + 4) + Click(frame + 14);
  } else {
    static const char* const slotKeys[5] = {"Q", "W", "E", "R", "T"};
    taken += Tap(frame, slotKeys[slot]) + Tap(frame + 12, "P");
  }
  ForgetBatteryRam(run);
  const std::vector<Sample> after = Probe(run, mode, 5, prompt->frame + 60, taken);
  ASSERT_FALSE(after.empty());

  if (slot == 4) {
    EXPECT_EQ(after.back().ram[kScreen], kScreenWin) << "ron";
  } else {
    EXPECT_EQ(after.back().ram[kMelds], prompt->ram[kMelds] + 1)
        << "slot " << slot << " at frame " << prompt->frame << ", then choice "
        << int(after.back().ram[kChoice]) << " screen " << int(after.back().ram[kScreen]);
  }
}

TEST(MahjongBoard, AKeyTakesACall) {
  TakeACall("-k");
}

TEST(MahjongBoard, AClickOnAButtonTakesACall) {
  TakeACall("-m");
}

TEST(MahjongBoard, TheAttractModePlaysAGameToItsEnd) {
  DemoRun run(TestName(), RomSet());
  const std::vector<Sample> samples = Probe(run, "-k", 500, 60000);
  const Sample* demo = First(samples, [](const auto& ram) { return ram[kScreen] == kScreenDemo; });
  ASSERT_NE(demo, nullptr);
  const Sample* end = First(samples, [](const auto& ram) { return ram[kDemoGames] >= 1; });
  ASSERT_NE(end, nullptr) << "no game ended within 60,000 frames";
  // An East round is four hands at least, unless a player went below zero.
  EXPECT_TRUE(end->ram[kHands] >= 4 || Signed(end->ram, kScores) < 0 ||
              Signed(end->ram, kScores + 2) < 0);
  // After the game, the attract mode goes on with its pages, and no credit was taken.
  const Sample* pages = First(samples, [&](const auto& ram) {
    return ram[kDemoGames] >= 1 && ram[kScreen] == kScreenPages;
  });
  EXPECT_NE(pages, nullptr);
}

TEST(MahjongBoard, TheWinScreenShowsTheHandTheYakuAndThePoints) {
  DemoRun run(TestName(), RomSet());
  const std::vector<Sample> samples = Probe(run, "-k", 10, 40000);
  const Sample* win = First(samples, [](const auto& ram) { return ram[kScreen] == kScreenWin; });
  ASSERT_NE(win, nullptr) << "no win in the attract mode's game";
  const std::vector<uint8_t>& ram = win->ram;
  const int han = ram[kLastHan];
  const int fu = ram[kLastFu];
  EXPECT_GE(han, 1);
  EXPECT_TRUE(han >= 13 || (fu >= 20 && fu % 10 == 0) || fu == 25) << fu;
  EXPECT_GE(Word(ram, kLastPoints), 10) << "at least 1,000 points";

  const int shot = static_cast<int>(win->frame) + 60;
  ForgetBatteryRam(run);
  const ProgramResult result = run.Run("-k", shot + 5, "", {shot});
  ASSERT_EQ(result.status, 0) << result.output;
  Screen screen;
  ASSERT_TRUE(screen.Read(run.Shot(shot)));
  // TSUMO or RON in lettering at the top left, the winner at the top right, the hand of
  // standing tiles, the yaku lines, the points in yellow at the right.
  EXPECT_GT(screen.Count(24, 4, 100, 32, IsGold), 500);
  EXPECT_GT(screen.Count(380, 10, 110, 20, IsYellow), 150);
  int faces = 0;
  for (int i = 0; i < 14; ++i)
    faces += IsIvory(screen.At(24 + i * kBigPitch + 2, 42 + kBigFaceY + 2)) ? 1 : 0;
  EXPECT_GE(faces, 2);
  EXPECT_GT(screen.Count(60, 96, 120, 10, IsText), 60);
  EXPECT_GT(screen.Count(360, 176, 92, 20, IsYellow), 150);
}

// The service screen: its list from the top, chosen with O (down) and changed with P.
std::string ServiceKeys(int from, const std::vector<int>& presses) {
  // C and B held at power-on, then released; presses[i]: how often P changes line i.
  std::string keys = "1 down C\n1 down B\n30 up C\n30 up B\n";
  int frame = from;
  for (size_t line = 0; line < presses.size(); ++line) {
    for (int i = 0; i < presses[line]; ++i) {
      keys += Tap(frame, "P");
      frame += 8;
    }
    keys += Tap(frame, "O");
    frame += 8;
  }
  return keys;
}

// The peak of a WAV file's samples from `first` to `last` seconds.
double Peak(const std::filesystem::path& path, double first, double last) {
  SF_INFO format{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &format);
  if (file == nullptr) return -1;
  std::vector<short> samples(static_cast<size_t>(format.frames));
  sf_read_short(file, samples.data(), format.frames);
  sf_close(file);
  double peak = 0;
  for (size_t i = static_cast<size_t>(first * format.samplerate);
       i < samples.size() && i < static_cast<size_t>(last * format.samplerate); ++i)
    peak = std::max(peak, std::abs(static_cast<double>(samples[i])));
  return peak;
}

TEST(MahjongBoard, TheServiceScreensSettingsTakeEffect) {
  DemoRun run(TestName(), RomSet());
  // The title's music, before any change.
  const std::filesystem::path sound = run.Directory() / "sound.wav";
  ProgramResult result =
      RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool run --romset " +
                 run.Directory().string() + " -k --frames 200 --wav " + sound.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_GT(Peak(sound, 1.0, 3.0), 1000);

  // The CPU's level one up, the East and South rounds, no sound in the attract mode; Exit.
  const std::string keys = ServiceKeys(60, {1, 1, 1, 0, 0}) + Tap(200, "P");
  result = run.Run("-k", 260, keys, {150});
  ASSERT_EQ(result.status, 0) << result.output;
  std::vector<uint8_t> ram = run.BatteryRam();
  EXPECT_EQ(ram[kLevel], 3);
  EXPECT_EQ(ram[kLength], 1);
  EXPECT_EQ(ram[kAttractSound], 0);
  EXPECT_EQ(ram[kScreen], kScreenTitle) << "Exit leads to the attract mode";
  Screen service;
  ASSERT_TRUE(service.Read(run.Shot(150)));
  EXPECT_GT(service.Count(28, 4, 90, 20, IsGold), 200) << "SERVICE";

  // The title is silent now; a game is played at that level with the South round.
  result =
      RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool run --romset " +
                 run.Directory().string() + " -k --frames 200 --wav " + sound.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_LT(Peak(sound, 1.0, 3.0), 50);
  result = run.Run("-k", 300, CreditAndStart());
  ASSERT_EQ(result.status, 0) << result.output;
  ram = run.BatteryRam();
  EXPECT_EQ(ram[kScreen], kScreenGame);
  EXPECT_EQ(ram[kCpuLevel], 3);
  EXPECT_EQ(ram[kSouthGame], 1);
}

TEST(MahjongBoard, AWholeGamesRecordsSurviveARestart) {
  DemoRun run(TestName(), RomSet());
  const std::string keys = CreditAndStart() + PlayAlong(200, 80000);
  const std::vector<Sample> samples = Probe(run, "-k", 10, 80000, keys);
  const Sample* end =
      First(samples, [](const auto& ram) { return ram[kScreen] == kScreenGameEnd; });
  ASSERT_NE(end, nullptr) << "the game did not end within 80,000 frames";
  const int16_t finalScore = Signed(end->ram, kScores);
  const Sample* back = First(
      samples, [](const auto& ram) { return ram[kScreen] == kScreenTitle; }, end->frame);
  ASSERT_NE(back, nullptr) << "the attract mode after the game";

  // The game's end screen, then the records in the battery RAM.
  const int shot = static_cast<int>(end->frame) + 30;
  ForgetBatteryRam(run);
  ProgramResult result = run.Run("-k", static_cast<int>(back->frame), keys, {shot});
  ASSERT_EQ(result.status, 0) << result.output;
  Screen ending;
  ASSERT_TRUE(ending.Read(run.Shot(shot)));
  EXPECT_GT(ending.Count(200, 12, 112, 20, IsGold), 200) << "GAME OVER";
  std::vector<uint8_t> ram = run.BatteryRam();
  EXPECT_EQ(Word(ram, kGamesPlayed), 1);
  EXPECT_EQ(Signed(ram, kBest), finalScore);
  EXPECT_EQ(ram[kBest + 2], 2) << "the CPU's level";
  EXPECT_EQ(ram[kBest + 3], 0) << "the East round";
  EXPECT_EQ(ram[kBest + kBestSize + 2], kNoRecord);
  const std::vector<uint8_t> kept(ram.begin(), ram.begin() + kPersistentSize);

  // Restarted: found valid, kept as it was but for the count of saves, shown on the records
  // page (after the title) where a new board shows none.
  result = run.Run("-k", 700, "", {650});
  ASSERT_EQ(result.status, 0) << result.output;
  ram = run.BatteryRam();
  EXPECT_EQ(ram[kNvramState], kNvramValid);
  for (size_t i = 0; i < kSaves; ++i)
    EXPECT_EQ(ram[i], kept[i]) << "byte " << i;
  Screen records;
  ASSERT_TRUE(records.Read(run.Shot(650)));
  DemoRun fresh(TestName() + "-fresh", RomSet());
  ASSERT_EQ(fresh.Run("-k", 700, "", {650}).status, 0);
  Screen none;
  ASSERT_TRUE(none.Read(fresh.Shot(650)));
  EXPECT_FALSE(records.SameRegion(none, 160, 86, 80, 10)) << "the best game's line";
  EXPECT_FALSE(records.SameRegion(none, 220, 156, 90, 10)) << "the games played";
}

TEST(MahjongBoard, BrokenBatteryRamIsRefusedAndInitialised) {
  DemoRun run(TestName(), RomSet());
  ASSERT_EQ(run.Run("-k", 60, Shifted(10, "C")).status, 0);
  const std::vector<uint8_t> valid = run.BatteryRam();
  ASSERT_EQ(valid[kCredits], 1);
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> change;
    uint8_t state;
  };
  const std::vector<Case> cases = {
      {"as saved", [](auto&) {}, kNvramValid},
      {"never written", [](auto& ram) { std::fill(ram.begin(), ram.begin() + 0x80, 0xFF); },
       kNvramNew},
      {"another program's mark", [](auto& ram) { ram[kMagic + 3] = '2'; }, kNvramCorrupt},
      {"a byte changed", [](auto& ram) { ram[kGamesPlayed] ^= 0x10; }, kNvramCorrupt},
      {"the checksum changed", [](auto& ram) { ram[kChecksum + 1] ^= 0x01; }, kNvramCorrupt},
      {"too many credits",
       [](auto& ram) {
         ram[kCredits] = 100;
         StoreChecksum(ram);
       },
       kNvramCorrupt},
      {"a level that does not exist",
       [](auto& ram) {
         ram[kLevel] = 4;
         StoreChecksum(ram);
       },
       kNvramCorrupt},
      {"a game length that does not exist",
       [](auto& ram) {
         ram[kLength] = 2;
         StoreChecksum(ram);
       },
       kNvramCorrupt},
      {"a sound setting that does not exist",
       [](auto& ram) {
         ram[kAttractSound] = 7;
         StoreChecksum(ram);
       },
       kNvramCorrupt},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> ram = valid;
    c.change(ram);
    run.WriteBatteryRam(ram);
    ASSERT_EQ(run.Run("-k", 30, "").status, 0) << c.name;
    const std::vector<uint8_t> after = run.BatteryRam();
    EXPECT_EQ(after[kNvramState], c.state) << c.name;
    EXPECT_EQ(after[kCredits], c.state == kNvramValid ? 1 : 0) << c.name;
    EXPECT_EQ(Checksum(after), Word(after, kChecksum)) << c.name;
    EXPECT_EQ(std::string(after.begin(), after.begin() + 4), "KMJ1") << c.name;
  }
}

}  // namespace
}  // namespace mahjong_board
