// kova-tool cpu-step and cpu-run, run as a program: the JSON Lines protocol (fields, order,
// ram and port lists, irq, steps, seed, malformed lines) and the CP/M runner on a program
// of ours (tests/cpu/hello.s).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// `status` keeps -1 unless the program ended by a normal exit, so a child killed by a signal
// cannot pass for one of the exit codes the tests expect. `out` and `err` hold the two streams
// whole and apart.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Binary mode keeps the bytes as the program wrote them, since some tests compare the whole output
// for equality. A file that cannot be opened gives an empty string, not an error, so it shows up
// as a failed expectation in the caller.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the driver with `arguments`, `input` on standard input.
Result RunDriver(const std::string& arguments, const std::string& input = "") {
  // The files are named after the running test, so tests run side by side in one directory keep
  // apart. `current_test_info()` is null outside a test, so the call belongs in a test body. A
  // second call in the same test overwrites the first call's files, which is why both streams are
  // read into the result before returning.
  const std::string base =
      std::string("cpu_tool_test_") + testing::UnitTest::GetInstance()->current_test_info()->name();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the shell opens it for reading.
  std::ofstream(base + ".in", std::ios::binary) << input;
  // The shell splits `arguments` at blanks, so one string can carry several: "cpu-run", the
  // program path, "--max" and "90" arrive as four.
  const std::string command = std::string(KOVA_CPU_DRIVER) + " " + arguments + " < " + base +
                              ".in > " + base + ".out 2> " + base + ".err";
  const int status = std::system(command.c_str());
  Result result;
  // `std::system` returns a wait status, not the exit code; the code can be taken out of it only
  // after a normal exit.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(base + ".out");
  result.err = ReadFile(base + ".err");
  return result;
}

// Parsing runs with exceptions off: a line that is not JSON becomes a discarded value and still
// takes its place, so the size of the result is the number of lines printed and answers can be
// matched to input by position.
std::vector<json> Lines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line))
    lines.push_back(json::parse(line, nullptr, false));
  return lines;
}

// The order matters: it is the order in which the answer's keys are expected, ahead of
// irq_pending, ram and ports.
const char* const kRegisters[] = {"pc",  "sp",  "a",  "f",  "b",    "c",    "d",
                                  "e",   "h",   "l",  "i",  "r",    "af_",  "bc_",
                                  "de_", "hl_", "ix", "iy", "iff1", "iff2", "im"};

// Every register 0, the code at 0x0100.
json CaseWithCode(const std::vector<int>& code) {
  json c;
  for (const char* name : kRegisters)
    c[name] = 0;
  c["pc"] = 0x0100;
  c["ram"] = json::array();
  // `ram` is already an array here, so the braces append one [address, byte] pair. For the code 3E
  // 42 the list becomes [[256, 62], [257, 66]].
  for (size_t k = 0; k < code.size(); ++k)
    c["ram"].push_back({0x0100 + k, code[k]});
  c["ports"] = json::array();
  return c;
}

// For input that must be accepted: one line in, exit status 0, one answer out. With no answer at
// all it returns a null value in place of indexing an empty vector, and the caller's comparisons
// then fail.
json StepOne(const json& input) {
  const Result result = RunDriver("cpu-step", input.dump() + "\n");
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  const std::vector<json> lines = Lines(result.out);
  EXPECT_EQ(lines.size(), 1u) << result.out;
  return lines.empty() ? json() : lines[0];
}

TEST(CpuStep, AnswersWithEveryFieldInOrder) {
  const json out = StepOne(CaseWithCode({0x3E, 0x42}));  // LD A,0x42
  // `json` sorts its keys, so the answer from StepOne cannot show the printed order. The raw text
  // is needed again, parsed as `ordered_json`, which keeps the keys as they came.
  const Result result = RunDriver("cpu-step", CaseWithCode({0x3E, 0x42}).dump() + "\n");
  const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(result.out, nullptr, false);
  std::vector<std::string> keys;
  for (const auto& item : ordered.items())
    keys.push_back(item.key());
  std::vector<std::string> expected(std::begin(kRegisters), std::end(kRegisters));
  expected.insert(expected.end(), {"irq_pending", "ram", "ports"});
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(out["a"], 0x42);
  EXPECT_EQ(out["pc"], 0x0102);
  EXPECT_EQ(out["irq_pending"], 0);
  EXPECT_EQ(out["ram"], json::parse("[[256, 62], [257, 66]]"));
  EXPECT_EQ(out["ports"], json::array());
}

TEST(CpuStep, RamListsGivenAndWrittenAddressesByAddress) {
  json input = CaseWithCode({0xC5});  // PUSH BC
  input["sp"] = 0x8000;
  input["b"] = 0x12;
  input["c"] = 0x34;
  input["ram"].push_back({0x0050, 7});
  const json out = StepOne(input);
  // The pair for 0x0050 was given last and comes first. The push from SP 0x8000 puts B (18) at
  // 0x7FFF (32767) and C (52) at 0x7FFE (32766), neither of which was in the input.
  EXPECT_EQ(out["ram"], json::parse("[[80, 7], [256, 197], [32766, 52], [32767, 18]]"));
  EXPECT_EQ(out["sp"], 0x7FFE);
}

TEST(CpuStep, PortsAreScriptedAndLoggedWithTheirNumbers) {
  // IN A,(C); OUT (0x80),A; IN A,(C) once the script has run out.
  json input = CaseWithCode({0xED, 0x78, 0xD3, 0x80, 0xED, 0x78});
  input["b"] = 0x40;
  input["ports"] = json::parse(R"([[0, 90, "r"], [5, 1, "w"]])");
  input["steps"] = 3;
  const json out = StepOne(input);
  // The reads use BC = 0x4000 (16384) as the port although the script says 0: the log holds the
  // real port, not the scripted one. The script's "w" entry is not handed to a read, so the second
  // IN gets 255.
  EXPECT_EQ(out["ports"], json::parse(R"([[16384, 90, "r"], [128, 90, "w"], [16384, 255, "r"]])"));
  EXPECT_EQ(out["a"], 0xFF);
  EXPECT_EQ(out["pc"], 0x0106);
}

TEST(CpuStep, IrqIsRaisedBeforeTheFirstStep) {
  json input = CaseWithCode({0x00});
  input["sp"] = 0x8000;
  input["im"] = 1;
  input["iff1"] = 1;
  input["iff2"] = 1;
  input["irq"] = 0x42;
  json out = StepOne(input);
  EXPECT_EQ(out["pc"], 0x0039);  // accepted, then the NOP at 0x0038
  EXPECT_EQ(out["irq_pending"], 0);
  EXPECT_EQ(out["iff1"], 0);
  // The pushed return address is 0x0100, low byte 0 at 32766 and high byte 1 at 32767. Address
  // 0x0038 was fetched but neither given nor written, so it is not listed.
  EXPECT_EQ(out["ram"], json::parse("[[256, 0], [32766, 0], [32767, 1]]"));

  // The same request with IFF1 clear: the NOP at 0x0100 runs instead and the request is still
  // pending in the answer.
  input["iff1"] = 0;
  out = StepOne(input);
  EXPECT_EQ(out["pc"], 0x0101);
  EXPECT_EQ(out["irq_pending"], 1);
}

TEST(CpuStep, StepsAndSeed) {
  json input = CaseWithCode({0x3C, 0x3C, 0xED, 0x5F});  // INC A; INC A; LD A,R
  input["steps"] = 2;
  EXPECT_EQ(StepOne(input)["a"], 2);
  input["steps"] = 3;
  // From seed 0x0029 the next random byte is 0xA3, and LD A,R leaves it in R as well as in A. With
  // zero steps, below, the state comes back with PC unmoved.
  input["seed"] = 0x0029;
  const json out = StepOne(input);
  EXPECT_EQ(out["a"], 0xA3);
  EXPECT_EQ(out["r"], 0xA3);
  input["steps"] = 0;
  EXPECT_EQ(StepOne(input)["pc"], 0x0100);
}

// The line is taken by value, so the caller's good case stays intact and each malformed line
// differs from it in one field.
json With(json line, const char* key, const json& value) {
  line[key] = value;
  return line;
}

json Without(json line, const char* key) {
  line.erase(key);
  return line;
}

TEST(CpuStep, MalformedLinesAreAnsweredAndTheRestIsProcessed) {
  const json good = CaseWithCode({0x04});  // INC B
  json twice = good;
  twice["ram"].push_back({0x0100, 0});
  struct Malformed {
    std::string line;
    const char* says;
  };
  // `says` is a fragment looked for in the error text, not the whole message. Since each line
  // built from `good` has a single defect, the fragment shows that the right check answered.
  const std::vector<Malformed> malformed = {
      {"{\"pc\": ", "not valid JSON"},
      {"[1, 2]", "object"},
      {Without(good, "sp").dump(), "missing \"sp\""},
      {Without(good, "ports").dump(), "missing \"ports\""},
      {With(good, "a", 256).dump(), "\"a\" must be an integer from 0 to 255"},
      {With(good, "pc", 1.5).dump(), "\"pc\""},
      {With(good, "iff1", true).dump(), "\"iff1\""},
      {With(good, "im", 3).dump(), "\"im\" must be an integer from 0 to 2"},
      {With(good, "ram", json::parse("[[1]]")).dump(), "[address, byte]"},
      {With(good, "ram", json::parse("[[65536, 1]]")).dump(), "ram address"},
      {With(good, "ports", json::parse(R"([[1, 2, "x"]])")).dump(), "\"ports\""},
      {With(good, "ports", json::parse(R"([[1, 256, "r"]])")).dump(), "port byte"},
      {With(good, "steps", -1).dump(), "\"steps\""},
      {With(good, "irq", 256).dump(), "\"irq\""},
      {With(good, "seed", 65536).dump(), "\"seed\""},
      {twice.dump(), "given twice"},
  };
  std::string input = good.dump() + "\n";
  for (const Malformed& m : malformed)
    input += m.line + "\n";
  input += "\n" + good.dump() + "\n";  // a blank line has no answer

  const Result result = RunDriver("cpu-step", input);
  // One bad line is enough for exit status 1, even though the good lines around it are answered in
  // full.
  EXPECT_EQ(result.status, 1);
  const std::vector<json> answers = Lines(result.out);
  // Both good lines are answered and the blank one is not, hence plus 2. The test must stop on a
  // mismatch because the loop below indexes by position.
  ASSERT_EQ(answers.size(), malformed.size() + 2) << result.out;
  EXPECT_EQ(answers.front()["b"], 1);
  EXPECT_EQ(answers.back()["b"], 1);
  for (size_t k = 0; k < malformed.size(); ++k) {
    const json& answer = answers[k + 1];
    // Stops before the conversion to a string below, which would throw on a value of another type.
    ASSERT_TRUE(answer.is_object() && answer.size() == 1 && answer["error"].is_string()) << answer;
    const std::string error = answer["error"];
    EXPECT_EQ(error.rfind("line " + std::to_string(k + 2) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(malformed[k].says), std::string::npos) << error;
  }
}

TEST(CpuStep, AllGoodLinesExitZero) {
  const std::string line = CaseWithCode({0x00}).dump();
  const Result result = RunDriver("cpu-step", line + "\n" + line + "\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Lines(result.out).size(), 2u);
}

TEST(CpuRun, RunsACpmProgramToItsJumpToZero) {
  const Result result = RunDriver(std::string("cpu-run ") + KOVA_HELLO_PROGRAM);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "Hello, world!!!\n");
  // Every instruction of the program and of the system stub, the exit trap included.
  const size_t end_of_count = result.err.find(" instructions in ");
  // Must stop here: with npos the `substr` below would take the whole text for the count.
  ASSERT_NE(end_of_count, std::string::npos) << result.err;
  // 18 of the program, 6 calls of 1 (JP at 0x0005) plus the stub's 5 + 6 x 12 + 3 for the
  // string, 6 for each character, 5 for the unknown function; and the exit trap.
  EXPECT_EQ(result.err.substr(0, end_of_count), "144");
}

// Reaching the limit is not a failure: the status is 0, and what was printed before the stop still
// arrives.
TEST(CpuRun, MaxStopsEarly) {
  const Result result = RunDriver(std::string("cpu-run ") + KOVA_HELLO_PROGRAM + " --max 90");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "Hello, world");
  EXPECT_NE(result.err.find("stopped after 90 instructions"), std::string::npos) << result.err;
}

// Status 2 is for a command line that cannot be used, status 1 for a program file that cannot be
// loaded.
TEST(CpuRun, RefusesBadArgumentsAndFiles) {
  EXPECT_EQ(RunDriver("cpu-run").status, 2);
  EXPECT_EQ(RunDriver(std::string("cpu-run ") + KOVA_HELLO_PROGRAM + " --max ten").status, 2);
  EXPECT_EQ(RunDriver(std::string("cpu-run ") + KOVA_HELLO_PROGRAM + " extra").status, 2);
  const Result missing = RunDriver("cpu-run cpu_tool_test_no_such_file.com");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
  // 0xFD00 is 64768 bytes, already too long for the runner. The temporary stream closes the file
  // before the program reads it.
  std::ofstream("cpu_tool_test_long.com", std::ios::binary) << std::string(0xFD00, '\0');
  const Result long_file = RunDriver("cpu-run cpu_tool_test_long.com");
  EXPECT_EQ(long_file.status, 1);
  EXPECT_NE(long_file.err.find("longer than"), std::string::npos) << long_file.err;
}

}  // namespace
