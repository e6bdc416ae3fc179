#include <gtest/gtest.h>
#ifndef _WIN32  // pipes and devices are made the POSIX way
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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
    // This fixture has no TempDirectory to put ProgramDirectory back, so it is cleared here.
    ProgramDirectory.clear();
  }
};

TEST_P(ProgramNameTest, ChecksTheFileNameAndRecordsTheDirectory) {
  const NameCase c = GetParam();
  HeadlessSetCommandLine(c.commandLine);
  // A value that no case expects: an accepted name must overwrite it, even with an empty string,
  // and a refused one must leave it.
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

// A leading quote makes the path run to the next quote or the end; otherwise a space or tab ends
// it. What follows the last slash, backslash, colon or quote must equal kova.exe in upper or lower
// case, and the part before it is the directory. A trailing quote or slash therefore leaves an
// empty name, which fails.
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

  // Built before SetUp and destroyed after TearDown, so ProgramDirectory points at the new
  // directory during a test unless the test itself changes it.
  TempDirectory directory;
};

// The values step by 5 modulo 256, as in 1, 6, 11, and repeat only after 256 bytes, so data
// shifted by one byte shows up. Another first value gives different content.
std::vector<uint8_t> Bytes(size_t count, uint8_t first = 1) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>(first + i * 5);
  return bytes;
}

constexpr uint8_t kCanary = 0xCC;

#ifndef _WIN32  // the Linux save's temporary names, links and directories
// The name of this process's temporary file for a save of `name`, at the given attempt.
std::string TemporaryName(const std::string& name, int attempt) {
  return name + ".tmp." + std::to_string(getpid()) + "." + std::to_string(attempt);
}
#endif

// A size of 0 asks for the whole file, all or nothing: 101 bytes for a capacity of 100 read 0. Any
// other size yields the smallest of the three limits: file 300, size 200 and capacity 100 give
// 100.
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
  // The 64 extra bytes lie past the stated capacity and reveal a write beyond it.
  std::vector<uint8_t> buffer(c.capacity + 64, kCanary);
  EXPECT_EQ(ReadWholeFile("DATA.BIN", buffer.data(), c.size, c.capacity), c.expected);
  for (size_t i = 0; i < buffer.size(); ++i) {
    // ASSERT stops at the first wrong byte instead of reporting up to 150000 of them.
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
  // Shorter than the first content, so a write that did not cut the old file would leave 4900
  // bytes behind.
  const std::vector<uint8_t> second = Bytes(100, 9);
  EXPECT_EQ(WriteWholeFile("OUT.BIN", second.data(), 100), 100u);
  EXPECT_EQ(directory.Read("OUT.BIN"), second);
  // The exact listing also catches a temporary file left beside OUT.BIN.
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"OUT.BIN"});
}

TEST_F(FileHelperTest, WriteThatCannotCompleteLeavesWhatWasThere) {
  const std::vector<uint8_t> data = Bytes(64);
  std::filesystem::create_directory(directory.File("DIR.BIN"));
  EXPECT_EQ(WriteWholeFile("DIR.BIN", data.data(), 64), 0u);
  EXPECT_TRUE(std::filesystem::is_directory(directory.File("DIR.BIN")));

  const std::vector<uint8_t> old = Bytes(10, 3);
  directory.Write("OLD.BIN", old);
#ifndef _WIN32
  // Every temporary name this process could take is held by a planted link: the save
  // fails, and neither the old file nor what the links point at is touched.
  directory.Write("VICTIM", {1});
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::create_symlink(directory.File("VICTIM"),
                                    directory.File(TemporaryName("OLD.BIN", attempt)));
  }
  EXPECT_EQ(WriteWholeFile("OLD.BIN", data.data(), 64), 0u);
  EXPECT_EQ(directory.Read("OLD.BIN"), old);
  EXPECT_EQ(directory.Read("VICTIM"), std::vector<uint8_t>{1});
#endif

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

#ifndef _WIN32  // the Linux host finds names in any case and saves through links
// ---------------------------------------------------------------------------------------
// Names in any letter case.

struct CaseNameCase {
  std::vector<std::string> files;  // created in the directory, each holding its own index
  std::string asked;
  int found;  // the index of the file read, -1 for none
};

class FileNameCaseTest : public FileHelperTest,
                         public ::testing::WithParamInterface<CaseNameCase> {};

TEST_P(FileNameCaseTest, DataFilesAreFoundInAnyLetterCaseTheExactNameFirst) {
  const CaseNameCase c = GetParam();
  for (size_t i = 0; i < c.files.size(); ++i)
    directory.Write(c.files[i], {static_cast<uint8_t>(i)});
  std::vector<uint8_t> buffer(4, kCanary);
  const uint32_t count = ReadWholeFile(c.asked, buffer.data(), 0, 4);
  if (c.found < 0) {
    EXPECT_EQ(count, 0u);
  } else {
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(buffer[0], c.found);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameCaseTest,
    ::testing::Values(CaseNameCase{{"kova.bxp"}, "KOVA.BXP", 0},
                      CaseNameCase{{"Kova.Exp"}, "KOVA.EXP", 0},
                      CaseNameCase{{"kova.cce", "KOVA.CCE"}, "KOVA.CCE", 1},
                      CaseNameCase{{"KOVA.CCE", "kova.cce"}, "KOVA.CCE", 0},
                      CaseNameCase{{"kova.dat", "Kova.dat"}, "KOVA.DAT", 1},  // byte order
                      CaseNameCase{{"kova.bx", "xkova.bxp", "kova.bxp.old"}, "KOVA.BXP", -1},
                      CaseNameCase{{"KOVA.BXP"}, "kova.bxp", 0}));

TEST_F(FileHelperTest, AFileFoundInAnotherCaseIsSavedUnderItsOwnName) {
  directory.Write("kova.dat", Bytes(8));
  const std::vector<uint8_t> data = Bytes(16, 7);
  EXPECT_EQ(WriteWholeFile("KOVA.DAT", data.data(), 16), 16u);
  EXPECT_EQ(directory.Names(), std::vector<std::string>{"kova.dat"});
  EXPECT_EQ(directory.Read("kova.dat"), data);
}

// ---------------------------------------------------------------------------------------
// The save's temporary file, links and directories that take no new file.

TEST_F(FileHelperTest, APlantedLinkUnderATemporaryNameIsNeverWrittenThrough) {
  directory.Write("VICTIM", {1, 2, 3});
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::filesystem::create_symlink(directory.File("VICTIM"),
                                    directory.File(TemporaryName("OUT.BIN", attempt)));
  }
  std::filesystem::create_symlink(directory.File("NOWHERE"),
                                  directory.File(TemporaryName("OUT.BIN", 5)));
  const std::vector<uint8_t> data = Bytes(64);
  EXPECT_EQ(WriteWholeFile("OUT.BIN", data.data(), 64), 64u);
  EXPECT_EQ(directory.Read("OUT.BIN"), data);
  EXPECT_EQ(directory.Read("VICTIM"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists(directory.File("NOWHERE")));
  EXPECT_EQ(directory.Names().size(), 8u) << "OUT.BIN, VICTIM and the six planted links";
  EXPECT_FALSE(std::filesystem::is_symlink(directory.File("OUT.BIN")));
}

TEST_F(FileHelperTest, ASaveRemovesWhatInterruptedSavesOfEndedProcessesLeft) {
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string endedName = "OUT.BIN.tmp." + std::to_string(ended) + ".3";
  const std::vector<std::string> kept = {TemporaryName("OUT.BIN", 50),  // this process's own
                                         "OUT.BIN.tmp.1.0",             // a process that still runs
                                         "OUT.BIN.tmp.x.1",
                                         "OUT.BIN.tmp." + std::to_string(ended),
                                         "OTHER.BIN.tmp",
                                         "OUT.BIN.tmp.old"};
  for (const std::string& name : kept)
    directory.Write(name, {1});
  directory.Write(endedName, {2});
  directory.Write("OUT.BIN.tmp", {3});
  std::filesystem::create_directory(directory.File("OUT.BIN.tmp." + std::to_string(ended) + ".4"));
  const std::vector<uint8_t> data = Bytes(32);
  EXPECT_EQ(WriteWholeFile("OUT.BIN", data.data(), 32), 32u);
  for (const std::string& name : kept)
    EXPECT_TRUE(std::filesystem::exists(directory.File(name))) << name;
  EXPECT_FALSE(std::filesystem::exists(directory.File(endedName)));
  EXPECT_FALSE(std::filesystem::exists(directory.File("OUT.BIN.tmp")));
  EXPECT_TRUE(
      std::filesystem::is_directory(directory.File("OUT.BIN.tmp." + std::to_string(ended) + ".4")));
  EXPECT_EQ(directory.Read("OUT.BIN"), data);
}

struct LinkCase {
  std::string link;  // what KOVA.DAT points at, relative to the directory or absolute
  std::string file;  // where the saved bytes land, relative to the directory
  bool existing;     // the target exists before the save
};

class SaveThroughLinkTest : public FileHelperTest,
                            public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SaveThroughLinkTest, ALinkedFileIsSavedThroughToItsTarget) {
  const LinkCase c = GetParam();
  std::filesystem::create_directories(directory.File("saves/deeper"));
  if (c.existing) directory.Write(c.file, Bytes(8192, 9));
  const std::string link =
      c.link.front() == '/' ? directory.File(c.link.substr(1)).string() : c.link;
  std::filesystem::create_symlink(link, directory.File("KOVA.DAT"));
  std::filesystem::create_symlink("deeper/real.dat", directory.File("saves/chained.dat"));
  const std::vector<uint8_t> data = Bytes(8192, 4);
  EXPECT_EQ(WriteWholeFile("KOVA.DAT", data.data(), 8192), 8192u);
  EXPECT_TRUE(std::filesystem::is_symlink(directory.File("KOVA.DAT"))) << "the link stays";
  EXPECT_EQ(directory.Read(c.file), data);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory.File(""))) {
    EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Links, SaveThroughLinkTest,
                         ::testing::Values(LinkCase{"saves/real.dat", "saves/real.dat", true},
                                           LinkCase{"/saves/real.dat", "saves/real.dat", true},
                                           LinkCase{"saves/chained.dat", "saves/deeper/real.dat",
                                                    true},
                                           LinkCase{"saves/new.dat", "saves/new.dat", false}));

// Runs the save in a child that is not root (root writes into any directory) and answers
// whether it wrote all the bytes.
bool SaveAsOrdinaryUser(const std::string& name, const std::vector<uint8_t>& data) {
  const pid_t child = fork();
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    const uint32_t size = static_cast<uint32_t>(data.size());
    _exit(WriteWholeFile(name, data.data(), size) == size ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

TEST_F(FileHelperTest, AFileInADirectoryThatTakesNoNewFileIsWrittenInPlace) {
  directory.Write("KOVA.DAT", Bytes(8192, 1));
  directory.Write("LOCKED.DAT", Bytes(8192, 2));
  ASSERT_EQ(chmod(directory.File("KOVA.DAT").c_str(), 0666), 0);
  ASSERT_EQ(chmod(directory.File("LOCKED.DAT").c_str(), 0444), 0);
  struct stat before;
  ASSERT_EQ(stat(directory.File("KOVA.DAT").c_str(), &before), 0);
  ASSERT_EQ(chmod(directory.File("").c_str(), 0555), 0);

  const std::vector<uint8_t> data = Bytes(8192, 3);
  EXPECT_TRUE(SaveAsOrdinaryUser("KOVA.DAT", data));
  EXPECT_FALSE(SaveAsOrdinaryUser("LOCKED.DAT", data)) << "a read-only file stays as it is";
  EXPECT_FALSE(SaveAsOrdinaryUser("NEW.DAT", data)) << "no file to write in place";
  ASSERT_EQ(chmod(directory.File("").c_str(), 0700), 0);

  EXPECT_EQ(directory.Read("KOVA.DAT"), data);
  struct stat after;
  ASSERT_EQ(stat(directory.File("KOVA.DAT").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written over";
  EXPECT_EQ(directory.Read("LOCKED.DAT"), Bytes(8192, 2));
  EXPECT_EQ(directory.Names().size(), 2u);

  // A shorter save in place leaves no tail of the old content.
  ASSERT_EQ(chmod(directory.File("").c_str(), 0555), 0);
  EXPECT_TRUE(SaveAsOrdinaryUser("KOVA.DAT", Bytes(100, 5)));
  ASSERT_EQ(chmod(directory.File("").c_str(), 0700), 0);
  EXPECT_EQ(directory.Read("KOVA.DAT"), Bytes(100, 5));
}

#endif  // _WIN32

// The text must arrive unchanged, including its final newline.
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
