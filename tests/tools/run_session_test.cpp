// kova-tool run's traces and machine snapshots on the demo ROM set: the traced frames with
// their interrupt lines, the bank of code run in the bank window, a run from a snapshot
// against an uninterrupted one (screen, sound, battery RAM), and the snapshots that are
// refused, by run and by the debugger, with nothing changed.
#include <cstring>

#include "tools/session_test_support.h"

namespace {

using session_test::Debug;
using session_test::Lines;
using session_test::LinesStarting;

// The snapshot file's header: magic, version, body size, ROM set hash, CRC-32 of the body.
constexpr size_t kVersionAt = 8;
constexpr size_t kBodySizeAt = 12;
constexpr size_t kRomSetAt = 20;
constexpr size_t kChecksumAt = 28;
constexpr size_t kBodyAt = 32;
// In the body: a to l, the eight register words, i and r, then iff1, iff2 and im.
constexpr size_t kIff1At = kBodyAt + 8 + 16 + 2;
constexpr size_t kImAt = kIff1At + 2;

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k)
      crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i)
    bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A body byte changed and the checksum made to match again.
std::vector<uint8_t> WithBodyByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  PutWord(bytes, kChecksumAt, Crc32(bytes.data() + kBodyAt, bytes.size() - kBodyAt), 4);
  return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string WriteKeys(const demo::DemoRun& run, const std::string& keys) {
  const std::filesystem::path path = run.Directory() / "keys.txt";
  std::ofstream(path) << keys;
  return path.string();
}

struct TraceLine {
  int frame = 0;
  bool interrupt = false;
  std::string vector;  // of an interrupt
  std::string place;   // of the instruction, or the handler
  std::string text;    // the instruction's disassembly
};

bool IsHex(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// "0x0123" or "3:0x9000".
bool IsPlace(const std::string& place) {
  const size_t colon = place.find(':');
  const std::string address = colon == std::string::npos ? place : place.substr(colon + 1);
  return address.size() == 6 && address.rfind("0x", 0) == 0 && IsHex(address.substr(2));
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "       3 0x0144     f5           push af                af=1612 bc=0001 ... sp=ffdf" or
// "       3 interrupt 0x46, im 2, to 0x0144": the frame in eight columns, then the place (nine),
// the bytes (eleven) and the disassembly (at least 22), or the interrupt.
bool ParseTraceLine(const std::string& line, TraceLine* parsed) {
  if (line.size() < 20 || line[8] != ' ' || Trimmed(line.substr(0, 8)).empty()) return false;
  parsed->frame = std::stoi(line.substr(0, 8));
  const std::string interrupt = " interrupt ";
  if (line.compare(8, interrupt.size(), interrupt) == 0) {
    parsed->interrupt = true;
    parsed->vector = line.substr(19, 4);
    parsed->place = line.substr(std::min(line.size(), size_t{34}));
    return line.compare(23, 11, ", im 2, to ") == 0 && IsPlace(parsed->place);
  }
  const std::string registers = " af=0000 bc=0000 de=0000 hl=0000 ix=0000 iy=0000 sp=0000";
  if (line.size() < 33 + 22 + registers.size()) return false;
  const size_t at = line.size() - registers.size();
  for (size_t k = 0; k < registers.size(); k += 8) {
    if (line.compare(at + k, 4, registers, k, 4) != 0 || !IsHex(line.substr(at + k + 4, 4))) {
      return false;
    }
  }
  parsed->place = Trimmed(line.substr(9, 9));
  const std::string bytes = Trimmed(line.substr(20, 11));
  parsed->text = Trimmed(line.substr(33, at - 33));
  const bool bytesRight = bytes.size() % 3 == 2 && IsHex(bytes.substr(0, 2));
  return IsPlace(parsed->place) && bytesRight && !parsed->text.empty() &&
         line.substr(18, 2) == "  " && line.substr(31, 2) == "  ";
}

TEST(RunSessionTest, ATraceHoldsItsFramesInstructionsAndTheInterruptsTaken) {
  const demo::DemoRun run("trace");
  const std::string trace = (run.Directory() / "trace.txt").string();
  const ProgramResult result = session_test::Run(
      run, "--frames 6 --trace " + trace + " --trace-frames 3:4 --symbols " +
               session_test::DemoSymbols() + " --screenshot 5:" + run.Shot(5).string());
  ASSERT_EQ(result.status, 0) << result.output;

  std::ifstream file(trace);
  std::map<int, int> instructionsByFrame;
  std::map<int, int> frameInterruptsByFrame;  // vector 0x46, once a frame
  std::string handler;
  bool afterInterrupt = false;
  int namedCalls = 0;  // calls to a routine of the symbol file
  for (std::string line; std::getline(file, line);) {
    TraceLine parsed;
    ASSERT_TRUE(ParseTraceLine(line, &parsed)) << line;
    if (parsed.interrupt) {
      if (parsed.vector == "0x46") ++frameInterruptsByFrame[parsed.frame];
      handler = parsed.place;
      afterInterrupt = true;
      continue;
    }
    ++instructionsByFrame[parsed.frame];
    namedCalls += parsed.text.rfind("call _", 0) == 0 ? 1 : 0;
    // The handler's first instruction follows the interrupt that went to it.
    if (afterInterrupt) {
      EXPECT_EQ(parsed.place, handler) << line;
    }
    afterInterrupt = false;
  }
  // Frames 3 and 4 alone, 17 turns of 1,279 steps each, and the frame interrupt in each.
  const std::map<int, int> steps = {{3, 17 * 1279}, {4, 17 * 1279}};
  EXPECT_EQ(instructionsByFrame, steps);
  const std::map<int, int> once = {{3, 1}, {4, 1}};
  EXPECT_EQ(frameInterruptsByFrame, once);
  EXPECT_GT(namedCalls, 0);

  // Tracing changes nothing of what the run does.
  const demo::DemoRun plain("trace-plain");
  ASSERT_EQ(session_test::Run(plain, "--frames 6 --screenshot 5:" + plain.Shot(5).string()).status,
            0);
  EXPECT_EQ(ReadFileBytes(run.Shot(5)), ReadFileBytes(plain.Shot(5)));
}

TEST(RunSessionTest, ATraceShowsTheBankOfCodeRunInTheBankWindow) {
  // C and B held at power-on: the service screen, whose code lies in bank 0, from frame 3 on.
  const demo::DemoRun run("trace-bank");
  const std::string trace = (run.Directory() / "trace.txt").string();
  const ProgramResult result = session_test::Run(
      run, "--frames 4 --keys " + WriteKeys(run, "1 down C\n1 down B\n") + " --trace " + trace +
               " --trace-frames 3:3 --symbols " + session_test::DemoSymbols());
  ASSERT_EQ(result.status, 0) << result.output;

  char service[16];
  std::snprintf(service, sizeof service, "0:0x%04x", session_test::DemoSymbol("_RunService"));
  std::ifstream file(trace);
  std::string before;  // the instruction before the first one in the window
  std::string first;   // the place of the first one in the window
  int inWindow = 0;
  std::string previous;
  for (std::string line; std::getline(file, line);) {
    TraceLine parsed;
    ASSERT_TRUE(ParseTraceLine(line, &parsed)) << line;
    if (parsed.interrupt) continue;
    const size_t colon = parsed.place.find(':');
    const int address = std::stoi(parsed.place.substr(colon + 3), nullptr, 16);
    const bool window = address >= 0x8000 && address < 0xE000;
    // A place in the window carries the bank mapped there; one outside it none.
    EXPECT_EQ(colon != std::string::npos, window) << line;
    if (window) {
      EXPECT_EQ(parsed.place.rfind("0:0x", 0), 0u) << line;
      if (inWindow++ == 0) {
        first = parsed.place;
        before = previous;
      }
    }
    previous = parsed.text;
  }
  EXPECT_GT(inWindow, 100);
  EXPECT_EQ(first, service);
  EXPECT_TRUE(before == "jp _RunService" || before == "call _RunService") << before;
}

TEST(RunSessionTest, ARunFromASnapshotEndsAsTheUninterruptedRun) {
  // A credit keyed in after the snapshot: its sound and its save come after it.
  const std::string keys = demo::Shifted(45, "C") + demo::Tap(70, "1") + demo::Tap(85, "R");
  const demo::DemoRun whole("snapshot-whole");
  const std::string state = (whole.Directory() / "frame40.kst").string();
  ProgramResult result = session_test::Run(
      whole, "--frames 100 --keys " + WriteKeys(whole, keys) + " --save-state 40:" + state +
                 " --screenshot 95:" + whole.Shot(95).string() + " --wav " +
                 (whole.Directory() / "sound.wav").string());
  ASSERT_EQ(result.status, 0) << result.output;

  const demo::DemoRun loaded("snapshot-loaded");
  result = session_test::Run(loaded, "--frames 100 --keys " + WriteKeys(loaded, keys) +
                                         " --load-state " + state +
                                         " --screenshot 95:" + loaded.Shot(95).string() +
                                         " --wav " + (loaded.Directory() / "sound.wav").string());
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("frames run: 103\n"), std::string::npos) << result.output;

  const std::vector<uint8_t> shot = ReadFileBytes(whole.Shot(95));
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(ReadFileBytes(loaded.Shot(95)), shot);
  const std::vector<uint8_t> ram = whole.BatteryRam();
  ASSERT_EQ(ram.size(), 8192u);
  EXPECT_EQ(demo::Word(ram, demo::kGamesPlayed), 1);  // the credit went into a game
  EXPECT_EQ(loaded.BatteryRam(), ram);
  // The loaded run's sound is the uninterrupted run's from the snapshot on, coin included.
  constexpr size_t kWavHeader = 44;
  const std::vector<uint8_t> sound = ReadFileBytes(whole.Directory() / "sound.wav");
  const std::vector<uint8_t> tail = ReadFileBytes(loaded.Directory() / "sound.wav");
  ASSERT_GT(tail.size(), kWavHeader + 2 * 44100);
  ASSERT_LT(tail.size(), sound.size());
  const size_t samples = tail.size() - kWavHeader;
  EXPECT_TRUE(std::equal(tail.begin() + kWavHeader, tail.end(), sound.end() - samples));
  EXPECT_TRUE(std::any_of(tail.begin() + kWavHeader, tail.end(), [](uint8_t b) { return b != 0; }));
}

TEST(RunSessionTest, BadTraceAndSnapshotArgumentsAreRefused) {
  const demo::DemoRun run("session-arguments");
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--trace-frames 1:2", "--trace-frames needs --trace FILE"},
      {"--trace t.txt --trace-frames 3", "--trace-frames needs A:B with 1 <= A <= B, got '3'"},
      {"--trace t.txt --trace-frames 0:2", "--trace-frames needs A:B with 1 <= A <= B"},
      {"--trace t.txt --trace-frames 5:4", "--trace-frames needs A:B with 1 <= A <= B"},
      {"--save-state 10", "--save-state needs FRAME:FILE with FRAME 1 or more, got '10'"},
      {"--save-state 0:s.kst", "--save-state needs FRAME:FILE with FRAME 1 or more"},
      {"--save-state 5:", "--save-state needs FRAME:FILE with FRAME 1 or more"},
      {"--symbols /nonexistent.noi", "/nonexistent.noi: cannot be read"},
      {"--load-state", "--load-state: 1 required FILE missing"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = session_test::Run(run, c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_EQ(result.output.rfind(std::string("kova-tool run: ") + c.message, 0), 0u)
        << c.arguments << ": " << result.output;
  }
  EXPECT_FALSE(std::filesystem::exists(run.Directory() / "KOVA.DAT"));
}

TEST(RunSessionTest, ASnapshotNotWrittenFailsTheRunWithItsReason) {
  const demo::DemoRun run("snapshot-unwritten");
  const std::string late = (run.Directory() / "late.kst").string();
  const ProgramResult result = session_test::Run(
      run, "--frames 5 --save-state 50:" + late + " --save-state 3:/nonexistent/dir/s.kst");
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(result.output.find("kova-tool run: " + late + ": frame 50 was never presented\n"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("kova-tool run: /nonexistent/dir/s.kst: cannot be written\n"),
            std::string::npos)
      << result.output;
  EXPECT_FALSE(std::filesystem::exists(late));
}

class SnapshotRefusalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    made_ = new demo::DemoRun("snapshot-made");
    const ProgramResult result = session_test::Run(
        *made_, "--frames 10 --save-state 8:" + (made_->Directory() / "good.kst").string());
    ASSERT_EQ(result.status, 0) << result.output;
    good_ = new std::vector<uint8_t>(ReadFileBytes(made_->Directory() / "good.kst"));
  }
  static void TearDownTestSuite() {
    delete made_;
    delete good_;
  }

  struct Broken {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  static std::vector<Broken> BrokenFiles() {
    const std::vector<uint8_t>& good = *good_;
    std::vector<Broken> cases;
    cases.push_back({"empty", {}, "not a kova machine snapshot"});
    cases.push_back(
        {"other", std::vector<uint8_t>(good.size(), 'x'), "not a kova machine snapshot"});
    cases.push_back({"header", {good.begin(), good.begin() + 20}, "truncated (20 bytes)"});
    cases.push_back({"half", {good.begin(), good.begin() + good.size() / 2}, "truncated ("});
    std::vector<uint8_t> bytes = good;
    bytes.pop_back();
    cases.push_back({"short", bytes, "truncated ("});
    bytes = good;
    bytes.push_back(0);
    cases.push_back({"long", bytes, "corrupt (bytes after its end)"});
    bytes = good;
    bytes[good.size() / 2] ^= 0x40;
    cases.push_back({"flipped", bytes, "corrupt (its checksum does not match)"});
    bytes = good;
    PutWord(bytes, kVersionAt, 2, 4);
    cases.push_back({"version", bytes, "a snapshot of version 2; this kova reads version 1"});
    bytes = good;
    bytes[kRomSetAt] ^= 1;
    cases.push_back({"romset", bytes, "made with another ROM set"});
    bytes = good;
    PutWord(bytes, kBodySizeAt, UINT64_MAX, 8);
    cases.push_back({"size", bytes, "truncated ("});
    cases.push_back({"mode", WithBodyByte(good, kImAt, 3), "corrupt (the interrupt mode is"});
    cases.push_back(
        {"flag", WithBodyByte(good, kIff1At, 2), "corrupt (a flag is neither 0 nor 1)"});
    return cases;
  }

  static demo::DemoRun* made_;
  static std::vector<uint8_t>* good_;
};
demo::DemoRun* SnapshotRefusalTest::made_ = nullptr;
std::vector<uint8_t>* SnapshotRefusalTest::good_ = nullptr;

TEST_F(SnapshotRefusalTest, RunRefusesABrokenSnapshotBeforeAnythingRuns) {
  const demo::DemoRun run("snapshot-refused");
  const std::vector<uint8_t> ram(8192, 0x5A);
  run.WriteBatteryRam(ram);
  std::vector<Broken> cases = BrokenFiles();
  cases.push_back({"missing", {}, "cannot be read"});
  for (const Broken& c : cases) {
    const std::filesystem::path path = run.Directory() / (std::string(c.name) + ".kst");
    if (std::string(c.name) != "missing") {
      WriteBytes(path, c.bytes);
    }
    const ProgramResult result = session_test::Run(run, "--frames 5 --load-state " + path.string());
    EXPECT_EQ(result.status, 2) << c.name;
    EXPECT_EQ(result.output.rfind("kova-tool run: " + path.string() + ": " + c.message, 0), 0u)
        << c.name << ": " << result.output;
    EXPECT_EQ(Lines(result.output).size(), 1u) << c.name << "\n" << result.output;
    EXPECT_EQ(run.BatteryRam(), ram) << c.name;
  }
  // Another ROM set's snapshot, whatever its bytes: the set is told apart by its files.
  const std::filesystem::path other = run.Directory() / "KOVA.CCE";
  std::vector<uint8_t> samples = ReadFileBytes(other);
  samples.back() ^= 1;
  WriteBytes(other, samples);
  const std::filesystem::path good = run.Directory() / "good.kst";
  WriteBytes(good, *good_);
  const ProgramResult result = session_test::Run(run, "--frames 5 --load-state " + good.string());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output, "kova-tool run: " + good.string() + ": made with another ROM set\n");
}

TEST_F(SnapshotRefusalTest, TheDebuggerRefusesABrokenSnapshotAndChangesNothing) {
  const demo::DemoRun run("snapshot-debug-refused");
  std::string commands = "frame 3\nregs\nx 0xe000 32\n";
  const std::vector<Broken> cases = BrokenFiles();
  for (const Broken& c : cases) {
    const std::filesystem::path path = run.Directory() / (std::string(c.name) + ".kst");
    WriteBytes(path, c.bytes);
    commands += "state load " + path.string() + "\n";
  }
  const std::filesystem::path good = run.Directory() / "good.kst";
  WriteBytes(good, *good_);
  commands += "regs\nx 0xe000 32\nframe\nstate load " + good.string() + "\nframe\nquit\n";
  const ProgramResult result = Debug(run, commands);
  ASSERT_EQ(result.status, 0) << result.output;

  const std::vector<std::string> errors = LinesStarting(result.output, "error: ");
  ASSERT_EQ(errors.size(), cases.size()) << result.output;
  for (size_t k = 0; k < cases.size(); ++k) {
    const std::string path = (run.Directory() / (std::string(cases[k].name) + ".kst")).string();
    EXPECT_EQ(errors[k].rfind("error: " + path + ": " + cases[k].message, 0), 0u) << errors[k];
  }
  for (const char* prefix : {"af=", "af'=", "f=", "0xe000 ", "0xe010 "}) {
    const std::vector<std::string> lines = LinesStarting(result.output, prefix);
    ASSERT_EQ(lines.size(), 2u) << prefix << "\n" << result.output;
    EXPECT_EQ(lines[0], lines[1]);
  }
  const std::vector<std::string> frames = LinesStarting(result.output, "frame ");
  ASSERT_EQ(frames.size(), 2u) << result.output;
  EXPECT_EQ(frames[0], "frame 3");
  EXPECT_EQ(frames[1], "frame 8");
}

}  // namespace
