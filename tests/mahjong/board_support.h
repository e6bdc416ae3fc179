// The mahjong game's ROM set played headless, in a scratch directory of its own: kova-tool run
// for scripted runs with screenshots, kova-tool debug for reading the board's memory every so
// many frames, and the battery RAM's blocks (mahjong/src/nvram.h) the game leaves in KOVA.DAT.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_support.h"

namespace mahjong_board {

using demo::DemoRun;
using demo::IsIvory;
using demo::IsYellow;
using demo::Rgb;
using demo::Screen;
using demo::Shifted;
using demo::Tap;
using demo::Word;

inline std::filesystem::path RomSet() {
  return std::filesystem::path(KOVA_BINARY_DIR) / "mahjong";
}

// The persistent block at E000.
constexpr size_t kMagic = 0x00;
constexpr size_t kCredits = 0x04;
constexpr size_t kLevel = 0x05;
constexpr size_t kLength = 0x06;
constexpr size_t kAttractSound = 0x07;
constexpr size_t kBest = 0x08;  // five of (score in hundreds: 2, level, length)
constexpr size_t kBestSize = 4;
constexpr size_t kGamesPlayed = 0x1C;
constexpr size_t kGamesWon = 0x1E;
constexpr size_t kHandsWon = 0x20;
constexpr size_t kSaves = 0x28;
constexpr size_t kChecksum = 0x2A;
constexpr size_t kPersistentSize = 0x2C;
constexpr uint8_t kNoRecord = 0xFF;

// The diagnostic block at E080.
constexpr uint16_t kDiagnostic = 0xE080;
constexpr size_t kScreen = 0x82;
constexpr size_t kNvramState = 0x84;
constexpr size_t kDemoGames = 0x85;
constexpr size_t kGames = 0x86;
constexpr size_t kHands = 0x87;
constexpr size_t kScores = 0x88;  // the player's and the CPU's, in hundreds
constexpr size_t kWallLeft = 0x8C;
constexpr size_t kTurn = 0x8E;
constexpr size_t kHandTiles = 0x8F;
constexpr size_t kHand = 0x90;  // 14 kinds
constexpr size_t kCursor = 0x9E;
constexpr size_t kLastWinner = 0x9F;
constexpr size_t kLastPoints = 0xA0;
constexpr size_t kLastHan = 0xA2;
constexpr size_t kLastFu = 0xA3;
constexpr size_t kCpuLevel = 0xA5;
constexpr size_t kSouthGame = 0xA6;
constexpr size_t kDiscards = 0xA7;
constexpr size_t kLastDiscard = 0xA8;
constexpr size_t kChoice = 0xA9;  // 2: a call prompt, 3: its options
constexpr size_t kSlots = 0xAA;   // the buttons offered: chi, pon, kan, riichi, win, skip
constexpr size_t kMelds = 0xAB;
constexpr size_t kDiagnosticSize = 0x2C;

constexpr uint8_t kChoiceCall = 2;
constexpr uint8_t kSlotChi = 0x01;
constexpr uint8_t kSlotPon = 0x02;
constexpr uint8_t kSlotKan = 0x04;
constexpr uint8_t kSlotWin = 0x10;

constexpr uint8_t kScreenTitle = 1;
constexpr uint8_t kScreenPages = 2;
constexpr uint8_t kScreenDemo = 3;
constexpr uint8_t kScreenGame = 4;
constexpr uint8_t kScreenWin = 5;
constexpr uint8_t kScreenGameEnd = 7;
constexpr uint8_t kScreenService = 8;
constexpr uint8_t kNvramValid = 0;
constexpr uint8_t kNvramNew = 1;
constexpr uint8_t kNvramCorrupt = 2;

// The table's layout (mahjong/src/art.h).
constexpr int kHandX = 8;
constexpr int kHandY = 212;
constexpr int kBigPitch = 23;
constexpr int kBigFaceY = 4;
constexpr int kDrawnGap = 8;
constexpr int kHandLift = 4;
constexpr int kOpponentHandX = 112;
constexpr int kOpponentHandY = 3;
constexpr int kSmallPitch = 18;
constexpr int kDiscardX = 112;
constexpr int kPlayerDiscardY = 152;
constexpr int kButtonsX = 408;
constexpr int kButtonsY = 154;
constexpr int kButtonPitchX = 52;
constexpr int kButtonPitchY = 18;

inline int16_t Signed(const std::vector<uint8_t>& ram, size_t at) {
  return static_cast<int16_t>(Word(ram, at));
}

// The battery RAM's checksum over the persistent block (mahjong/src/nvram.c): CRC-16 with
// the polynomial 0x1021 from 0xFFFF.
inline uint16_t Checksum(const std::vector<uint8_t>& ram) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < kPersistentSize - 2; ++i) {
    crc ^= static_cast<uint16_t>(ram[i] << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}
inline void StoreChecksum(std::vector<uint8_t>& ram) {
  const uint16_t sum = Checksum(ram);
  ram[kChecksum] = static_cast<uint8_t>(sum);
  ram[kChecksum + 1] = static_cast<uint8_t>(sum >> 8);
}

// The battery RAM forgotten: the next run starts as on a new board. A run's course depends on
// what it finds there (its instructions, and so the refresh register the deals are seeded
// from), so runs that are to replay one another start from the same battery RAM.
inline void ForgetBatteryRam(const DemoRun& run) {
  std::filesystem::remove(run.Directory() / "KOVA.DAT");
}

// What kova-tool debug read at one frame: the diagnostic block, as the bytes of the battery
// RAM's image from E000 (so the offsets above apply).
struct Sample {
  uint64_t frame = 0;
  std::vector<uint8_t> ram;
};

// Runs the game under kova-tool debug, stopping every `every` frames up to `last` to read the
// diagnostic block. The run is the same as kova-tool run's with the same keys.
inline std::vector<Sample> Probe(const DemoRun& run, const std::string& mode, uint64_t every,
                                 uint64_t last, const std::string& keys = "") {
  std::ostringstream commands;
  for (uint64_t frame = every; frame <= last; frame += every)
    commands << "frame " << frame << "\nx " << kDiagnostic << " " << kDiagnosticSize << "\n";
  commands << "quit\n";
  const std::filesystem::path script = run.Directory() / "probe.txt";
  std::ofstream(script) << commands.str();
  std::string command = std::string(KOVA_BINARY_DIR) + "/kova-tool debug --romset " +
                        run.Directory().string() + " " + mode;
  if (!keys.empty()) {
    const std::filesystem::path keyFile = run.Directory() / "probe-keys.txt";
    std::ofstream(keyFile) << keys;
    command += " --keys " + keyFile.string();
  }
  const ProgramResult result = RunProgram(command + " < " + script.string() + " 2>&1");
  std::vector<Sample> samples;
  std::istringstream lines(result.output);
  uint64_t frame = every;
  std::vector<uint8_t> block;
  for (std::string line; std::getline(lines, line);) {
    // "0xe080  44 47 ...": sixteen bytes a line.
    if (line.rfind("0xe0", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(' ')));
    for (std::string word; words >> word;)
      block.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
    if (block.size() < kDiagnosticSize) continue;
    Sample sample{frame, std::vector<uint8_t>(kDiagnostic - 0xE000, 0)};
    sample.ram.insert(sample.ram.end(), block.begin(), block.end());
    samples.push_back(sample);
    block.clear();
    frame += every;
  }
  return samples;
}

// The first sample after frame `after` for which `test` holds; nullptr when none does.
inline const Sample* First(const std::vector<Sample>& samples,
                           const std::function<bool(const std::vector<uint8_t>&)>& test,
                           uint64_t after = 0) {
  for (const Sample& sample : samples) {
    if (sample.frame > after && test(sample.ram)) return &sample;
  }
  return nullptr;
}

// Keys that play every turn as it comes: P discards the tile under the cursor (the one just
// drawn) and goes on from the screens after a hand, Y lets every discard of the CPU go.
inline std::string PlayAlong(int from, int to) {
  std::string keys;
  for (int frame = from; frame < to; frame += 24)
    keys += Tap(frame, "P") + Tap(frame + 12, "Y");
  return keys;
}

// Colours of the table and its tiles besides demo::IsIvory (a tile's face) and
// demo::IsYellow.
inline bool IsTileBack(Rgb c) {  // the green back of a tile
  return c.green > 100 && c.green > c.red + 50 && c.green > c.blue + 20;
}
inline bool IsGold(Rgb c) {  // the lettering's pale gold to red, the gold text
  return c.red > 170 && c.green > 40 && c.blue < 120 && c.red > c.blue + 80;
}
inline bool IsText(Rgb c) {  // any light text on the felt
  return c.red > 180 && c.green > 160;
}

}  // namespace mahjong_board
