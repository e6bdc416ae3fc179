// Running the demo ROM set headless through kova-tool run, in a scratch directory of its own,
// and reading what the run leaves: screenshots (the game picture inside the frame) and the
// battery RAM with the demo's blocks (demo/src/nvram.h).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "romset/romset.h"
#include "support/png_files.h"
#include "support/programs.h"

namespace demo {

// demo/src/nvram.h: the persistent block at E000, the diagnostic block at E040.
constexpr size_t kMagic = 0x00;
constexpr size_t kCredits = 0x04;
constexpr size_t kBestScores = 0x06;
constexpr size_t kGamesPlayed = 0x10;
constexpr size_t kGamesWon = 0x12;
constexpr size_t kChecksum = 0x16;
constexpr size_t kPersistentSize = 0x18;
constexpr size_t kScreen = 0x42;
constexpr size_t kMouseMode = 0x43;
constexpr size_t kNvramState = 0x44;
constexpr size_t kTilesLeft = 0x45;
constexpr size_t kScore = 0x46;
constexpr size_t kTimeLeft = 0x48;
constexpr size_t kPairsFound = 0x4C;
constexpr size_t kHintA = 0x4E;
constexpr size_t kHintB = 0x4F;
constexpr size_t kBoard = 0x60;  // 136 cells, kind + 1 or 0

constexpr uint8_t kScreenAttract = 1;
constexpr uint8_t kScreenGame = 2;
constexpr uint8_t kScreenWin = 3;
constexpr uint8_t kScreenService = 5;
constexpr uint8_t kNvramValid = 0;
constexpr uint8_t kNvramNew = 1;
constexpr uint8_t kNvramCorrupt = 2;

// demo/src/art_layout.h: the board.
constexpr int kBoardX = 52;
constexpr int kBoardY = 22;
constexpr int kPitchX = 24;
constexpr int kPitchY = 26;
constexpr int kColumns = 17;
constexpr int kRows = 8;

struct Rgb {
  int red = 0, green = 0, blue = 0;
};

// A screenshot: the 640 x 480 screen, read back as the board's 512 x 240 picture.
class Screen {
 public:
  bool Read(const std::filesystem::path& path) {
    RgbPicture picture;
    if (!ReadRgbPng(path, &picture)) return false;
    width_ = picture.width;
    rgb_ = std::move(picture.rgb);
    return width_ == 640 && picture.height == 480;
  }
  // The board's pixel (x, y): GameRect at (64, 90) stretches 240 rows to 384.
  Rgb At(int x, int y) const {
    const int screenX = 64 + x;
    const int screenY = 90 + (8 * y + 4) / 5;
    const uint8_t* p = rgb_.data() + 3 * (screenY * width_ + screenX);
    return {p[0], p[1], p[2]};
  }
  template <typename Test>
  int Count(int x, int y, int w, int h, Test test) const {
    int count = 0;
    for (int row = y; row < y + h; ++row) {
      for (int column = x; column < x + w; ++column)
        count += test(At(column, row)) ? 1 : 0;
    }
    return count;
  }
  bool SameRegion(const Screen& other, int x, int y, int w, int h) const {
    for (int row = y; row < y + h; ++row) {
      for (int column = x; column < x + w; ++column) {
        const Rgb a = At(column, row);
        const Rgb b = other.At(column, row);
        if (a.red != b.red || a.green != b.green || a.blue != b.blue) return false;
      }
    }
    return true;
  }

 private:
  int width_ = 0;
  std::vector<uint8_t> rgb_;
};

// The point of a tile's face that no picture covers on any kind: face colour only.
inline Rgb FaceColour(const Screen& screen, int row, int column) {
  return screen.At(kBoardX + column * kPitchX + 2, kBoardY + row * kPitchY + 2);
}
inline bool IsIvory(Rgb c) {  // a tile's face, bank 0
  return c.red > 200 && c.green > 200 && c.blue > 150 && c.blue < c.red;
}
inline bool IsHinted(Rgb c) {  // a tile's face in the hint colours, bank 4
  return c.blue > 240 && c.red + 10 < c.blue;
}
inline bool IsFelt(Rgb c) {  // the table
  return c.green > c.red + 20 && c.green > c.blue;
}
inline bool IsYellow(Rgb c) {
  return c.red > 200 && c.green > 180 && c.blue < 100;
}

// A ROM set (the demo's, or the one in `romset`) copied into a scratch directory of its own,
// run there.
class DemoRun {
 public:
  explicit DemoRun(const std::string& name,
                   const std::filesystem::path& romset = std::filesystem::path(KOVA_BINARY_DIR))
      : directory_(std::filesystem::temp_directory_path() /
                   ("kova-demo-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"})
      std::filesystem::copy_file(romset / file, directory_ / file);
  }
  ~DemoRun() { std::filesystem::remove_all(directory_); }

  const std::filesystem::path& Directory() const { return directory_; }
  std::filesystem::path Shot(int frame) const {
    return directory_ / ("shot" + std::to_string(frame) + ".png");
  }

  // Runs `frames` frames of the game with the input script and the screenshots asked for.
  ProgramResult Run(const std::string& mode, int frames, const std::string& keys,
                    const std::vector<int>& shots = {}) const {
    const std::filesystem::path script = directory_ / "keys.txt";
    std::ofstream(script) << keys;
    std::string command = std::string(KOVA_BINARY_DIR) + "/kova-tool run --romset " +
                          directory_.string() + " " + mode + " --frames " + std::to_string(frames) +
                          " --keys " + script.string();
    for (int frame : shots)
      command += " --screenshot " + std::to_string(frame) + ":" + Shot(frame).string();
    return RunProgram(command + " 2>&1");
  }

  // The battery RAM as the board left it (KOVA.DAT without its byte substitution).
  std::vector<uint8_t> BatteryRam() const {
    std::vector<uint8_t> bytes = ReadFileBytes(directory_ / "KOVA.DAT");
    for (uint8_t& byte : bytes)
      byte = NvramSubstitution[byte];
    return bytes;
  }
  void WriteBatteryRam(const std::vector<uint8_t>& ram) const {
    std::vector<uint8_t> bytes = ram;
    for (uint8_t& byte : bytes)
      byte = NvramSubstitution[byte];
    std::ofstream(directory_ / "KOVA.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path directory_;
};

inline uint16_t Word(const std::vector<uint8_t>& ram, size_t at) {
  return static_cast<uint16_t>(ram[at] | ram[at + 1] << 8);
}

// A key held for three frames from `frame`: "F down K", "F+3 up K".
inline std::string Tap(int frame, const std::string& key) {
  return std::to_string(frame) + " down " + key + "\n" + std::to_string(frame + 3) + " up " + key +
         "\n";
}

// M held as the shift key, then C (Key In) or B (Key Out).
inline std::string Shifted(int frame, const std::string& key) {
  return std::to_string(frame) + " down M\n" + std::to_string(frame + 6) + " down " + key + "\n" +
         std::to_string(frame + 10) + " up " + key + "\n" + std::to_string(frame + 12) + " up M\n";
}

}  // namespace demo
