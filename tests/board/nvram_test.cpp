#include <gtest/gtest.h>
#ifndef _WIN32  // file modes, links and process ids are POSIX's
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/temp_directory.h"
#include "board/board.h"
#include "board_fixture.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"

namespace {

class NvramTest : public BoardTest {
 protected:
  void SetUp() override {
    // Must run before the pattern is written, since it zeroes the whole image. NvramLoaded starts
    // false so that a load has to set it.
    BoardTest::SetUp();
    HeadlessReset();
    NvramLoaded = false;
    for (uint32_t i = 0; i < MemoryImage.size(); ++i)
      MemoryImage[i] = static_cast<uint8_t>(i ^ i >> 8);
  }
  void TearDown() override { HeadlessReset(); }

  static std::vector<uint8_t> Image() { return {MemoryImage.begin(), MemoryImage.end()}; }
  static std::vector<uint8_t> NvramBytes() { return {Nvram(), Nvram() + kNvramSize}; }

  // The file a battery RAM of these bytes is saved as.
  static std::vector<uint8_t> Substituted(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> file(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
      file[i] = NvramSubstitution[bytes[i]];
    return file;
  }

  // Only the battery RAM may change.
  static void ExpectOutsideNvramUnchanged(const std::vector<uint8_t>& before) {
    for (size_t i = 0; i < before.size(); ++i) {
      if (i >= kNvramOffset && i < kNvramOffset + kNvramSize) continue;
      ASSERT_EQ(MemoryImage[i], before[i]) << "offset " << i;
    }
  }

  TempDirectory directory;
};

TEST_F(NvramTest, MissingFileGivesANewBatteryRam) {
  const std::vector<uint8_t> before = Image();
  LoadNvram();
  EXPECT_TRUE(NvramLoaded);
  EXPECT_EQ(NvramBytes(), std::vector<uint8_t>(kNvramSize, 0xFF));
  ExpectOutsideNvramUnchanged(before);
  EXPECT_TRUE(HeadlessMessageBoxes().empty());

  // After the power-on only the registers read 0.
  BoardPowerOn();
  // 0xFFFF is not a register and keeps the 0xFF of the new battery RAM.
  for (uint32_t a = 0xE000; a <= 0xFFFF; ++a) {
    ASSERT_EQ(ReadMemory(static_cast<uint16_t>(a)), a >= 0xFFF0 && a <= 0xFFFE ? 0 : 0xFF) << a;
  }
}

class NvramLengthTest : public NvramTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(NvramLengthTest, FillsWhatTheFileHoldsAndTheRestWithOnes) {
  const size_t length = GetParam();
  std::vector<uint8_t> file(length);
  for (size_t i = 0; i < length; ++i)
    file[i] = static_cast<uint8_t>(i * 7 + 1);
  directory.Write("KOVA.DAT", file);
  const std::vector<uint8_t> before = Image();
  LoadNvram();
  EXPECT_TRUE(NvramLoaded);
  for (size_t i = 0; i < kNvramSize; ++i) {
    // The table is applied to the file's bytes here and to the RAM's bytes on saving, so it has to
    // be its own inverse. The 0xFF filler does not pass through it. With length 100, bytes 0-99
    // come from the file and the rest are 0xFF; what a file holds beyond 8192 bytes is ignored.
    const uint8_t expected = i < length ? NvramSubstitution[file[i]] : 0xFF;
    ASSERT_EQ(Nvram()[i], expected) << "byte " << i;
  }
  ExpectOutsideNvramUnchanged(before);
}

INSTANTIATE_TEST_SUITE_P(Lengths, NvramLengthTest,
                         ::testing::Values(0, 1, 100, 8191, 8192, 8193, 20000));

TEST_F(NvramTest, UnreadableFileGivesANewBatteryRam) {
  // A directory under this name cannot be read as a file, whatever rights the user has.
  std::filesystem::create_directory(directory.File("KOVA.DAT"));
  LoadNvram();
  EXPECT_TRUE(NvramLoaded);
  EXPECT_EQ(NvramBytes(), std::vector<uint8_t>(kNvramSize, 0xFF));
}

TEST_F(NvramTest, SaveThenLoadGivesTheSameBatteryRam) {
  // 31 is odd, so each run of 256 bytes holds every byte value and the whole table is used. The i
  // >> 8 term makes neighbouring runs differ, so swapped blocks would show.
  for (uint32_t i = 0; i < kNvramSize; ++i)
    Nvram()[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
  const std::vector<uint8_t> saved = NvramBytes();
  SaveNvram();
  const std::vector<uint8_t> file = directory.Read("KOVA.DAT");
  EXPECT_EQ(file, Substituted(saved));
  EXPECT_NE(file, saved);  // the table moves most bytes
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"KOVA.DAT"});

  // Wiped so that a match after the load can come only from the file.
  std::fill(Nvram(), Nvram() + kNvramSize, 0x00);
  const std::vector<uint8_t> before = Image();
  LoadNvram();
  EXPECT_EQ(NvramBytes(), saved);
  ExpectOutsideNvramUnchanged(before);
}

TEST_F(NvramTest, SaveReplacesALongerFileWhole) {
  directory.Write("KOVA.DAT", std::vector<uint8_t>(20000, 0x11));
  SaveNvram();
  EXPECT_EQ(directory.Read("KOVA.DAT"), Substituted(NvramBytes()));
}

#ifndef _WIN32
TEST_F(NvramTest, SaveKeepsTheFilePermissions) {
  directory.Write("KOVA.DAT", {1, 2, 3});
  ASSERT_EQ(chmod(directory.File("KOVA.DAT").c_str(), 0640), 0);
  SaveNvram();
  struct stat status;
  ASSERT_EQ(stat(directory.File("KOVA.DAT").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(directory.Read("KOVA.DAT").size(), kNvramSize);
}
#endif

TEST_F(NvramTest, SaveReplacesAStaleTemporaryFile) {
  directory.Write("KOVA.DAT.tmp", std::vector<uint8_t>(9000, 0x22));
  directory.MakeReadOnly("KOVA.DAT.tmp");
  SaveNvram();
  EXPECT_EQ(directory.Read("KOVA.DAT"), Substituted(NvramBytes()));
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"KOVA.DAT"});
}

#ifndef _WIN32
TEST_F(NvramTest, SaveDoesNotWriteThroughAStaleTemporaryLink) {
  directory.Write("other", {1, 2, 3});
  std::filesystem::create_symlink(directory.File("other"), directory.File("KOVA.DAT.tmp"));
  SaveNvram();
  EXPECT_EQ(directory.Read("other"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(std::filesystem::is_regular_file(
      std::filesystem::symlink_status(directory.File("KOVA.DAT"))));
  EXPECT_EQ(directory.Read("KOVA.DAT"), Substituted(NvramBytes()));
}
#endif

// Saves that cannot write: each leaves memory and whatever stands at KOVA.DAT as they were,
// shows nothing and leaves no temporary file.
TEST_F(NvramTest, SaveOverADirectoryChangesNothing) {
  std::filesystem::create_directory(directory.File("KOVA.DAT"));
  const std::vector<uint8_t> before = Image();
  SaveNvram();
  // Covers the battery RAM too, so a save that left substituted bytes in it would fail.
  EXPECT_EQ(Image(), before);
  EXPECT_TRUE(std::filesystem::is_directory(directory.File("KOVA.DAT")));
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"KOVA.DAT"});
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(NvramTest, SaveUnderANonDirectoryChangesNothing) {
  directory.Write("plain", {1});
  // The path then leads through a plain file, so nothing can be created below it.
  ProgramDirectory = directory.File("plain").string() + "/";
  const std::vector<uint8_t> before = Image();
  SaveNvram();
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(directory.Read("plain"), std::vector<uint8_t>{1});
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(NvramTest, FailedSaveLeavesTheOldFileWhole) {
  const std::vector<uint8_t> old(kNvramSize, 0x5A);
  directory.Write("KOVA.DAT", old);
  // The temporary file cannot be made: directories that are not empty hold every name
  // this process could give it (on Windows one name, elsewhere one per attempt).
#ifdef _WIN32
  const std::vector<std::string> names = {"KOVA.DAT.tmp"};
#else
  std::vector<std::string> names;
  for (int attempt = 0; attempt < 100; ++attempt)
    names.push_back("KOVA.DAT.tmp." + std::to_string(getpid()) + "." + std::to_string(attempt));
#endif
  for (const std::string& name : names) {
    std::filesystem::create_directory(directory.File(name));
    directory.Write(name + "/keep", {1});
  }
  const std::vector<uint8_t> before = Image();
  SaveNvram();
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(directory.Read("KOVA.DAT"), old);
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

// The board's save request on a read-only file: the run goes on and nothing is reported.
TEST_F(NvramTest, ReadOnlyFileIsLeftAsItIs) {
  const std::vector<uint8_t> old(kNvramSize, 0x5A);
  directory.Write("KOVA.DAT", old);
  directory.MakeReadOnly("KOVA.DAT");
  const std::vector<uint8_t> before = Image();
  PortOut(kPortSave, 0x00);
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(directory.Read("KOVA.DAT"), old);
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"KOVA.DAT"});
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

}  // namespace
