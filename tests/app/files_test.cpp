#include <gtest/gtest.h>
#ifndef _WIN32  // pipes and devices are made the POSIX way
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/temp_directory.h"
#include "platform/headless/headless.h"

namespace {

struct NameCase {
  std::string commandLine;
  bool passes;
  std::string directory;  // ProgramDirectory afterwards when it passes
};

class ProgramNameTest : public ::testing::TestWithParam<NameCase> {
 protected:
  void SetUp() override { HeadlessReset(); }
  void TearDown() override {
    HeadlessReset();
    ProgramDirectory.clear();
  }
};

TEST_P(ProgramNameTest, ChecksTheFileNameAndRecordsTheDirectory) {
  const NameCase c = GetParam();
  HeadlessSetCommandLine(c.commandLine);
  ProgramDirectory = "unchanged/";
  EXPECT_EQ(CheckProgramName(), c.passes);
  const std::vector<HeadlessMessageBox> boxes = HeadlessMessageBoxes();
  if (c.passes) {
    EXPECT_EQ(ProgramDirectory, c.directory);
    EXPECT_TRUE(boxes.empty());
  } else {
    EXPECT_EQ(ProgramDirectory, "unchanged/");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "WARNING");
    EXPECT_EQ(boxes[0].text, "Bad Executable File Name");
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramNameTest,
    ::testing::Values(
        NameCase{"kova.exe", true, ""}, NameCase{"KOVA.EXE -k", true, ""},
        NameCase{" \tKova.Exe\t-m", true, ""},
        NameCase{"C:\\Games\\Kova\\KOVA.EXE", true, "C:\\Games\\Kova\\"},
        NameCase{"C:kova.exe /K", true, "C:"},
        NameCase{"\"/home/a b/kova dir/kova.exe\" -m", true, "/home/a b/kova dir/"},
        NameCase{"\"C:\\Program Files\\Kova\\KOVA.exe\"", true, "C:\\Program Files\\Kova\\"},
        NameCase{"\"/opt/kova/kova.exe", true, "/opt/kova/"},  // no closing quote
        NameCase{"\"kova.exe\"", true, ""},
        NameCase{"old\"kova.exe -k", true, "old\""},  // a quote inside ends the directory
        NameCase{"/usr/games/kova.exe -K", true, "/usr/games/"}, NameCase{"./kova.exe", true, "./"},
        NameCase{"../build/release/KOVA.EXE", true, "../build/release/"},
        NameCase{"/usr/games/kova", false, ""},
        NameCase{"/usr/games/other.exe kova.exe", false, ""},
        NameCase{"\"/home/a b/kova.exe.bak\" kova.exe", false, ""},
        NameCase{"/home/kova.exe/game", false, ""}, NameCase{"kova.exe/", false, ""},
        NameCase{"kova.exe\"", false, ""}, NameCase{"xkova.exe", false, ""},
        NameCase{"kova.ex", false, ""}, NameCase{"kova.exe.", false, ""}, NameCase{"", false, ""},
        NameCase{"   ", false, ""}, NameCase{"\"\" kova.exe", false, ""}));

class FileHelperTest : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }
  void TearDown() override { HeadlessReset(); }

  TempDirectory directory;
};

std::vector<uint8_t> Bytes(size_t count, uint8_t first = 1) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>(first + i * 5);
  return bytes;
}

constexpr uint8_t kCanary = 0xCC;

struct ReadCase {
  size_t fileSize;
  uint32_t size;      // ReadWholeFile's size argument
  uint32_t capacity;  // the buffer's
  uint32_t expected;  // bytes read
};

class ReadWholeFileTest : public FileHelperTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadWholeFileTest, ReadsNoMoreThanAskedOrStored) {
  const ReadCase c = GetParam();
  const std::vector<uint8_t> content = Bytes(c.fileSize);
  directory.Write("DATA.BIN", content);
  std::vector<uint8_t> buffer(c.capacity + 64, kCanary);
  EXPECT_EQ(ReadWholeFile("DATA.BIN", buffer.data(), c.size, c.capacity), c.expected);
  for (size_t i = 0; i < buffer.size(); ++i) {
    ASSERT_EQ(buffer[i], i < c.expected ? content[i] : kCanary) << "byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadWholeFileTest,
                         ::testing::Values(ReadCase{100, 0, 100, 100},  // the whole file
                                           ReadCase{100, 0, 200, 100},
                                           ReadCase{101, 0, 100, 0},  // too large: refused
                                           ReadCase{0, 0, 100, 0}, ReadCase{300, 40, 100, 40},
                                           ReadCase{30, 40, 100, 30},
                                           ReadCase{300, 200, 100, 100},  // bounded by the store
                                           ReadCase{200000, 150000, 150000, 150000}));

TEST_F(FileHelperTest, ReadingWhatIsNoFileGivesNothing) {
  std::vector<uint8_t> buffer(16, kCanary);
  EXPECT_EQ(ReadWholeFile("MISSING.BIN", buffer.data(), 0, 16), 0u);
  std::filesystem::create_directory(directory.File("DIR"));
  EXPECT_EQ(ReadWholeFile("DIR", buffer.data(), 16, 16), 0u);
#ifdef _WIN32
  EXPECT_EQ(ReadWholeFile("NUL", buffer.data(), 16, 16), 0u);  // a device in every directory
#else
  ASSERT_EQ(mkfifo(directory.File("FIFO").c_str(), 0600), 0);
  EXPECT_EQ(ReadWholeFile("FIFO", buffer.data(), 16, 16), 0u);  // returns at once
  std::filesystem::create_symlink("/dev/zero", directory.File("DEVICE"));
  EXPECT_EQ(ReadWholeFile("DEVICE", buffer.data(), 16, 16), 0u);
#endif
  EXPECT_EQ(buffer, std::vector<uint8_t>(16, kCanary));
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

// Bytes that text-mode files would change (carriage return, line feed, the DOS end-of-file
// mark) come back as written.
TEST_F(FileHelperTest, FilesHoldTheirBytesUnchanged) {
  const std::vector<uint8_t> bytes = {'\r', '\n', 0x1A, '\n', '\r', 0x00, 0x1A, '\r', '\n', 0xFF};
  ASSERT_EQ(WriteWholeFile("RAW.BIN", bytes.data(), 10), 10u);
  EXPECT_EQ(directory.Read("RAW.BIN"), bytes);
  std::vector<uint8_t> buffer(16, kCanary);
  ASSERT_EQ(ReadWholeFile("RAW.BIN", buffer.data(), 0, 16), 10u);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 10), bytes);
}

// Names are UTF-8; the program directory may hold any character.
TEST_F(FileHelperTest, ProgramDirectoryMayHoldAnyCharacter) {
  const std::filesystem::path wide = directory.File("") / std::filesystem::path(u8"麻將 ü");
  std::filesystem::create_directory(wide);
  const std::string kept = ProgramDirectory;
  ProgramDirectory += std::string(reinterpret_cast<const char*>(u8"麻將 ü")) + "/";
  const std::vector<uint8_t> bytes = {1, 2, 3};
  EXPECT_EQ(WriteWholeFile("KOVA.DAT", bytes.data(), 3), 3u);
  std::vector<uint8_t> buffer(3);
  EXPECT_EQ(ReadWholeFile("KOVA.DAT", buffer.data(), 0, 3), 3u);
  EXPECT_EQ(buffer, bytes);
  ProgramDirectory = kept;
  EXPECT_EQ(ReadFileBytes(wide / "KOVA.DAT"), bytes);
}

TEST_F(FileHelperTest, FilesAreFoundThroughTheProgramDirectory) {
  directory.Write("DATA.BIN", {7, 8, 9});
  std::vector<uint8_t> buffer(3);
  EXPECT_EQ(ReadWholeFile("DATA.BIN", buffer.data(), 0, 3), 3u);
  const FileHandle file = OpenInProgramDirectory("DATA.BIN", FileMode::Read);
  EXPECT_NE(file, kNoFile);
  if (file != kNoFile) CloseFile(file);
  EXPECT_EQ(OpenInProgramDirectory("OTHER.BIN", FileMode::Read), kNoFile);
  const FileHandle created = OpenInProgramDirectory("NEW.BIN", FileMode::CreateAlways);
  EXPECT_NE(created, kNoFile);
  if (created != kNoFile) CloseFile(created);
  EXPECT_TRUE(std::filesystem::exists(directory.File("NEW.BIN")));

  ProgramDirectory.clear();  // a bare program name: the current directory
  EXPECT_EQ(ReadWholeFile("DATA.BIN", buffer.data(), 0, 3), 0u);
}

TEST_F(FileHelperTest, WriteCreatesAndReplacesWholeFiles) {
  const std::vector<uint8_t> first = Bytes(5000);
  EXPECT_EQ(WriteWholeFile("OUT.BIN", first.data(), 5000), 5000u);
  EXPECT_EQ(directory.Read("OUT.BIN"), first);
  const std::vector<uint8_t> second = Bytes(100, 9);
  EXPECT_EQ(WriteWholeFile("OUT.BIN", second.data(), 100), 100u);
  EXPECT_EQ(directory.Read("OUT.BIN"), second);
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"OUT.BIN"});
}

TEST_F(FileHelperTest, WriteThatCannotCompleteLeavesWhatWasThere) {
  const std::vector<uint8_t> data = Bytes(64);
  std::filesystem::create_directory(directory.File("DIR.BIN"));
  EXPECT_EQ(WriteWholeFile("DIR.BIN", data.data(), 64), 0u);
  EXPECT_TRUE(std::filesystem::is_directory(directory.File("DIR.BIN")));

  const std::vector<uint8_t> old = Bytes(10, 3);
  directory.Write("OLD.BIN", old);
  std::filesystem::create_directory(directory.File("OLD.BIN.tmp"));
  directory.Write("OLD.BIN.tmp/keep", {1});
  EXPECT_EQ(WriteWholeFile("OLD.BIN", data.data(), 64), 0u);
  EXPECT_EQ(directory.Read("OLD.BIN"), old);

  EXPECT_EQ(WriteWholeFile("NO/SUCH/DIR.BIN", data.data(), 64), 0u);
  ProgramDirectory = directory.File("OLD.BIN").string() + "/";
  EXPECT_EQ(WriteWholeFile("X.BIN", data.data(), 64), 0u);
  EXPECT_EQ(directory.Read("OLD.BIN"), old);
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(FileHelperTest, WriteLeavesAReadOnlyFileAsItIs) {
  const std::vector<uint8_t> old = Bytes(10, 3);
  directory.Write("RO.BIN", old);
  directory.MakeReadOnly("RO.BIN");
  const std::vector<uint8_t> data = Bytes(64);
  EXPECT_EQ(WriteWholeFile("RO.BIN", data.data(), 64), 0u);
  EXPECT_EQ(directory.Read("RO.BIN"), old);
}

#ifdef _WIN32
// Windows files are opened without sharing: while one is open, it is neither read nor
// replaced, and the save that could not replace it leaves no temporary file.
TEST_F(FileHelperTest, AnOpenFileIsNeitherReadNorReplaced) {
  const std::vector<uint8_t> old = Bytes(10, 3);
  directory.Write("KOVA.DAT", old);
  const FileHandle open = OpenInProgramDirectory("KOVA.DAT", FileMode::Read);
  ASSERT_NE(open, kNoFile);
  std::vector<uint8_t> buffer(16, kCanary);
  EXPECT_EQ(ReadWholeFile("KOVA.DAT", buffer.data(), 0, 16), 0u);
  const std::vector<uint8_t> data = Bytes(64);
  EXPECT_EQ(WriteWholeFile("KOVA.DAT", data.data(), 64), 0u);
  CloseFile(open);
  EXPECT_EQ(directory.Read("KOVA.DAT"), old);
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"KOVA.DAT"});
  EXPECT_EQ(WriteWholeFile("KOVA.DAT", data.data(), 64), 64u);  // once it is closed
  EXPECT_EQ(directory.Read("KOVA.DAT"), data);
}
#endif

TEST(WarningTest, IsAnErrorBoxCaptionedWarning) {
  HeadlessReset();
  ShowWarning("Can Not Open KOVA.BXP\n");
  const std::vector<HeadlessMessageBox> boxes = HeadlessMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "WARNING");
  EXPECT_EQ(boxes[0].text, "Can Not Open KOVA.BXP\n");
  HeadlessReset();
}

}  // namespace
