// kova-tool cpu-step and cpu-run: the processor on the flat test bus.
//
// cpu-step reads JSON Lines: each line one object with the registers
//   pc sp a f b c d e h l i r af_ bc_ de_ hl_ ix iy (integers), iff1 iff2 (0 or 1), im (0-2),
//   ram: [[address, byte], ...] (every other byte is 0),
//   ports: [[port, byte, "r"], ...] whose bytes successive port inputs return in order (the
//          port field is not matched; "w" entries are ignored; 0xFF once they run out),
// and optionally irq (a byte: raises the request with that vector before the first step),
// steps (default 1) and seed (RandomSeed, default 0). F is in the board's layout. Unknown
// keys are ignored. Each answer line holds the registers after the steps, irq_pending, ram
// (every address given or written, by address) and ports (every operation in order with
// its 16-bit port number, "r" or "w"). A malformed line is answered by {"error": "..."};
// the following lines are still processed and the exit status is then 1.
//
// cpu-run FILE [--max N] runs a CP/M program: FILE is loaded at 0x0100 and entered with
// SP = 0xFDFE (a return address of 0x0000 on the stack). CALL 5 reaches a system stub at
// 0xFE00, ordinary instructions that print through the console port: C = 2 prints E, C = 9
// the string at DE up to '$'; other functions return at once. 0x0000 holds the exit trap,
// so a jump there ends the run. --max N stops after N instructions. The number of
// instructions executed (the stub's included) and the seconds taken go to standard error.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "cpu/cpu.h"
#include "cpu/flat_bus.h"
#include "cpu/interpreter.h"
#include "cpu_step.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// ---------------------------------------------------------------------------------------
// cpu-step

struct RegisterField {
  const char* name;
  int64_t maximum;
};

constexpr RegisterField kRegisterFields[] = {
    {"pc", 0xFFFF},  {"sp", 0xFFFF}, {"a", 0xFF},     {"f", 0xFF},     {"b", 0xFF},
    {"c", 0xFF},     {"d", 0xFF},    {"e", 0xFF},     {"h", 0xFF},     {"l", 0xFF},
    {"i", 0xFF},     {"r", 0xFF},    {"af_", 0xFFFF}, {"bc_", 0xFFFF}, {"de_", 0xFFFF},
    {"hl_", 0xFFFF}, {"ix", 0xFFFF}, {"iy", 0xFFFF},  {"iff1", 1},     {"iff2", 1},
    {"im", 2},
};

// An integer from 0 to `maximum`, or nothing.
std::optional<int64_t> IntegerUpTo(const json& value, int64_t maximum) {
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v <= static_cast<uint64_t>(maximum)) return static_cast<int64_t>(v);
  } else if (value.is_number_integer()) {
    const int64_t v = value.get<int64_t>();
    if (v >= 0 && v <= maximum) return v;
  }
  return std::nullopt;
}

std::string RangeError(const std::string& what, int64_t maximum) {
  return what + " must be an integer from 0 to " + std::to_string(maximum);
}

// Reads one input object; returns the error text, empty when the case is well formed.
std::string ReadStepCase(const json& line, StepCase& out) {
  if (!line.is_object()) return "a line must be a JSON object";
  for (const RegisterField& field : kRegisterFields) {
    if (!line.contains(field.name)) return std::string("missing \"") + field.name + "\"";
    const auto value = IntegerUpTo(line[field.name], field.maximum);
    if (!value) return RangeError(std::string("\"") + field.name + "\"", field.maximum);
    out.registers.push_back(*value);
  }

  if (!line.contains("ram")) return "missing \"ram\"";
  if (!line["ram"].is_array()) return "\"ram\" must be an array of [address, byte]";
  std::vector<bool> given(0x10000);
  for (const json& cell : line["ram"]) {
    if (!cell.is_array() || cell.size() != 2) return "\"ram\" entries must be [address, byte]";
    const auto address = IntegerUpTo(cell[0], 0xFFFF);
    const auto value = IntegerUpTo(cell[1], 0xFF);
    if (!address) return RangeError("a ram address", 0xFFFF);
    if (!value) return RangeError("a ram byte", 0xFF);
    if (given[*address]) return "ram address " + std::to_string(*address) + " is given twice";
    given[*address] = true;
    out.ram.emplace_back(static_cast<uint16_t>(*address), static_cast<uint8_t>(*value));
  }

  if (!line.contains("ports")) return "missing \"ports\"";
  if (!line["ports"].is_array()) return "\"ports\" must be an array of [port, byte, \"r\"]";
  for (const json& port : line["ports"]) {
    if (!port.is_array() || port.size() != 3 || !port[2].is_string() ||
        (port[2] != "r" && port[2] != "w")) {
      return "\"ports\" entries must be [port, byte, \"r\" or \"w\"]";
    }
    if (!IntegerUpTo(port[0], 0xFFFF)) return RangeError("a port number", 0xFFFF);
    const auto value = IntegerUpTo(port[1], 0xFF);
    if (!value) return RangeError("a port byte", 0xFF);
    if (port[2] == "r") out.port_input.push_back(static_cast<uint8_t>(*value));
  }

  if (line.contains("irq")) {
    const auto irq = IntegerUpTo(line["irq"], 0xFF);
    if (!irq) return RangeError("\"irq\"", 0xFF);
    out.irq = static_cast<uint8_t>(*irq);
  }
  if (line.contains("steps")) {
    const auto steps = IntegerUpTo(line["steps"], UINT32_MAX);
    if (!steps) return RangeError("\"steps\"", UINT32_MAX);
    out.steps = static_cast<uint32_t>(*steps);
  }
  if (line.contains("seed")) {
    const auto seed = IntegerUpTo(line["seed"], 0xFFFF);
    if (!seed) return RangeError("\"seed\"", 0xFFFF);
    out.seed = static_cast<uint16_t>(*seed);
  }
  return {};
}

void LoadRegisters(const std::vector<int64_t>& r) {
  CpuState& s = Cpu;
  s.pc = static_cast<uint16_t>(r[0]);
  s.sp = static_cast<uint16_t>(r[1]);
  s.a = static_cast<uint8_t>(r[2]);
  s.f = static_cast<uint8_t>(r[3]);
  s.b = static_cast<uint8_t>(r[4]);
  s.c = static_cast<uint8_t>(r[5]);
  s.d = static_cast<uint8_t>(r[6]);
  s.e = static_cast<uint8_t>(r[7]);
  s.h = static_cast<uint8_t>(r[8]);
  s.l = static_cast<uint8_t>(r[9]);
  s.i = static_cast<uint8_t>(r[10]);
  s.r = static_cast<uint8_t>(r[11]);
  s.af_alt = static_cast<uint16_t>(r[12]);
  s.bc_alt = static_cast<uint16_t>(r[13]);
  s.de_alt = static_cast<uint16_t>(r[14]);
  s.hl_alt = static_cast<uint16_t>(r[15]);
  s.ix = static_cast<uint16_t>(r[16]);
  s.iy = static_cast<uint16_t>(r[17]);
  s.iff1 = r[18] != 0;
  s.iff2 = r[19] != 0;
  s.im = static_cast<uint8_t>(r[20]);
}

ordered_json RunStepCase(const StepCase& input) {
  ClearFlatBus();
  for (const auto& [address, value] : input.ram)
    FlatBus.memory[address] = value;
  FlatBus.port_input = input.port_input;
  LoadRegisters(input.registers);
  IrqPending = input.irq.has_value();
  IrqVector = input.irq.value_or(0);
  RandomSeed = input.seed;

  // One step at a time, emptying the port log after each (a step makes at most 256
  // operations, far below its capacity).
  std::vector<PortOperation> ports;
  for (uint32_t step = 0; step < input.steps; ++step) {
    FlatCpuStep();
    ports.insert(ports.end(), FlatBus.port_log.begin(),
                 FlatBus.port_log.begin() + FlatBus.port_log_count);
    FlatBus.port_log_count = 0;
  }

  const CpuState& s = Cpu;
  ordered_json out;
  out["pc"] = s.pc;
  out["sp"] = s.sp;
  out["a"] = s.a;
  out["f"] = s.f;
  out["b"] = s.b;
  out["c"] = s.c;
  out["d"] = s.d;
  out["e"] = s.e;
  out["h"] = s.h;
  out["l"] = s.l;
  out["i"] = s.i;
  out["r"] = s.r;
  out["af_"] = s.af_alt;
  out["bc_"] = s.bc_alt;
  out["de_"] = s.de_alt;
  out["hl_"] = s.hl_alt;
  out["ix"] = s.ix;
  out["iy"] = s.iy;
  out["iff1"] = s.iff1 ? 1 : 0;
  out["iff2"] = s.iff2 ? 1 : 0;
  out["im"] = s.im;
  out["irq_pending"] = IrqPending ? 1 : 0;

  std::vector<bool> listed(0x10000);
  for (const auto& [address, value] : input.ram)
    listed[address] = true;
  ordered_json ram = ordered_json::array();
  for (uint32_t address = 0; address < 0x10000; ++address) {
    if (listed[address] || FlatBus.written[address]) {
      ram.push_back({address, FlatBus.memory[address]});
    }
  }
  out["ram"] = std::move(ram);

  ordered_json port_list = ordered_json::array();
  for (const PortOperation& port : ports) {
    port_list.push_back({port.port, port.value, port.write ? "w" : "r"});
  }
  out["ports"] = std::move(port_list);
  return out;
}

// ---------------------------------------------------------------------------------------
// cpu-run

constexpr uint16_t kProgramStart = 0x0100;
constexpr uint16_t kStubStart = 0xFE00;
constexpr uint16_t kInitialStack = 0xFDFE;  // holds 0x0000, for programs that end with RET
constexpr uint8_t kConsolePort = 0xFE;
constexpr uint8_t kExitPort = 0xFF;

// 0x0000: the exit trap; 0x0005: the system entry, whose operand (0x0006) CP/M programs
// read as the top of their memory.
// clang-format off
constexpr uint8_t kLowMemory[] = {
    0xD3, kExitPort,                           // 0000  OUT (exit),A
    0x00, 0x00, 0x00,                          // 0002  NOP x 3
    0xC3, kStubStart & 0xFF, kStubStart >> 8,  // 0005  JP stub
};

constexpr uint8_t kSystemStub[] = {
    0x79,                // FE00  LD A,C
    0xFE, 0x02,          // FE01  CP 2
    0x28, 0x0C,          // FE03  JR Z,print_character
    0xFE, 0x09,          // FE05  CP 9
    0xC0,                // FE07  RET NZ
    0x1A,                // FE08  print_string: LD A,(DE)
    0xFE, '$',           // FE09  CP '$'
    0xC8,                // FE0B  RET Z
    0xD3, kConsolePort,  // FE0C  OUT (console),A
    0x13,                // FE0E  INC DE
    0x18, 0xF7,          // FE0F  JR print_string
    0x7B,                // FE11  print_character: LD A,E
    0xD3, kConsolePort,  // FE12  OUT (console),A
    0xC9,                // FE14  RET
};
// clang-format on

bool ProgramExited;

// The flat bus with the two trap ports.
struct CpmBus : FlatBusAccess {
  static uint8_t PortIn(uint16_t) { return 0xFF; }
  static void PortOut(uint16_t port, uint8_t value) {
    if (port == kConsolePort) std::putchar(value);
    if (port == kExitPort) ProgramExited = true;
  }
  static bool BatchEnded() { return ProgramExited; }
};

}  // namespace

std::string ReadStepLine(const std::string& text, StepCase& out) {
  const json line = json::parse(text, nullptr, false);
  if (line.is_discarded()) return "not valid JSON";
  return ReadStepCase(line, out);
}

std::string AnswerStepCase(const StepCase& input) {
  return RunStepCase(input).dump();
}

int CpuStepCommand(int argc, char** argv) {
  CLI::App app(
      "The processor on a flat 64 KiB test bus: one JSON case a line on standard input (the "
      "registers, ram, ports, and optionally irq, steps and seed), each answered by one line "
      "with the registers, memory and port operations after the steps.");
  NameCommandLine(app, "cpu-step");
  const int status = ParseCommandLine(app, argc, argv);
  if (status >= 0) return status;
  bool any_malformed = false;
  std::string text;
  for (uint64_t number = 1; std::getline(std::cin, text); ++number) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    StepCase input;
    const std::string error = ReadStepLine(text, input);
    if (!error.empty()) {
      any_malformed = true;
      const ordered_json answer = {{"error", "line " + std::to_string(number) + ": " + error}};
      std::cout << answer.dump() << '\n';
      continue;
    }
    std::cout << AnswerStepCase(input) << '\n';
  }
  std::cout.flush();
  return any_malformed ? 1 : 0;
}

int CpuRunCommand(int argc, char** argv) {
  CLI::App app(
      "A CP/M program loaded at 0x0100, its console output through CALL 5, run until it jumps "
      "to 0; the instructions executed and the time taken go to standard error.");
  NameCommandLine(app, "cpu-run");
  std::string program;
  uint64_t max_steps = UINT64_MAX;
  app.add_option("FILE", program, "the program")->required();
  AddNumberOption(app, "--max", &max_steps, 0, UINT64_MAX, "a count", "stop after N instructions")
      ->type_name("N");
  const int status = ParseCommandLine(app, argc, argv);
  if (status >= 0) return status;
  const char* path = program.c_str();

  ClearFlatBus();
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "kova-tool cpu-run: cannot open %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  constexpr size_t kRoom = kInitialStack - kProgramStart;
  std::fread(FlatBus.memory.data() + kProgramStart, 1, kRoom, file);
  const bool read_error = std::ferror(file) != 0;
  const bool too_long = !read_error && std::fgetc(file) != EOF;
  std::fclose(file);
  if (read_error || too_long) {
    ClearFlatBus();
    std::fprintf(stderr, "kova-tool cpu-run: %s: %s\n", path,
                 read_error ? "read error" : "longer than the 64,766 bytes from 0x0100 to 0xFDFD");
    return 1;
  }
  std::memcpy(FlatBus.memory.data(), kLowMemory, sizeof kLowMemory);
  std::memcpy(FlatBus.memory.data() + kStubStart, kSystemStub, sizeof kSystemStub);
  CpuReset();
  Cpu.pc = kProgramStart;
  Cpu.sp = kInitialStack;

  ProgramExited = false;
  uint64_t executed = 0;
  const auto start = std::chrono::steady_clock::now();
  while (!ProgramExited && executed < max_steps) {
    const uint64_t batch = std::min<uint64_t>(max_steps - executed, 1 << 20);
    executed += z80::RunSteps<CpmBus>(static_cast<uint32_t>(batch));
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::fflush(stdout);
  if (!ProgramExited) {
    std::fprintf(stderr, "stopped after %llu instructions (--max)\n",
                 static_cast<unsigned long long>(executed));
  }
  std::fprintf(stderr, "%llu instructions in %.3f seconds (%.1f million per second)\n",
               static_cast<unsigned long long>(executed), seconds.count(),
               seconds.count() > 0 ? static_cast<double>(executed) / seconds.count() / 1e6 : 0.0);
  return 0;
}
