// kova-tool debug: the whole system on the headless host, stopped before the first
// instruction and driven by commands from standard input, one a line (with a "(kova) "
// prompt and line editing when standard input is a terminal). Every stop prints one line,
// "stopped: REASON at PLACE <SYMBOL+OFFSET>: INSTRUCTION". A bad command prints a line
// starting with "error:" and changes nothing. The machine runs exactly as under kova-tool
// run: stopping on the way changes nothing of what it does.
#include <editline/readline.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "command_line.h"
#include "commands.h"
#include "cpu/cpu.h"
#include "cpu/instruction_set.h"
#include "debug_c.h"
#include "debug_reverse.h"
#include "debugger.h"
#include "kit/disassembler.h"
#include "kit/numbers.h"
#include "platform/headless/headless.h"
#include "session/session.h"
#include "session_options.h"

namespace {

constexpr const char* kHelp = "commands:\n";
// After the commands in C (kSourceHelp).
constexpr const char* kHelpMachine =
    "  watch write|read|access ADDR[-END]\n"
    "                             stop after an instruction writes or reads those bytes of the\n"
    "                             processor's memory view\n"
    "  watch out|in PORT          stop after an OUT to or IN from that port\n"
    "  delete N                   remove breakpoint or watchpoint N\n"
    "  continue [N]               run until a stop, or at most N frames; Ctrl+C on a terminal\n"
    "                             stops the run where it is\n"
    "  stepi [N]                  run N instructions (default 1)\n"
    "  nexti                      run over a CALL or RST; otherwise one instruction\n"
    "  frame [N|+N]               run until frame N has been presented, or N frames more;\n"
    "                             without N, print the number of frames presented\n";
// After the commands that go back (kReverseHelp).
constexpr const char* kHelpRest =
    "  regs                       the registers, im, iff1, iff2, the bank and F bit by bit\n"
    "  set REG VALUE              a, f, b, c, d, e, h, l, i, r, af, bc, de, hl, ix, iy, sp, pc,\n"
    "                             af', bc', de', hl', im (0-2), iff1, iff2 (0 or 1)\n"
    "  set mem ADDR BYTE...       write bytes as the processor writes them\n"
    "  x ADDR [N]                 N bytes (default 16) as the processor reads them\n"
    "  disasm [LOC] [N]           N instructions (default 10) from LOC (default pc)\n"
    "  key down|up KEY            a key for the next frame turn's input sampling (the names of\n"
    "                             kova-tool run --keys)\n"
    "  screenshot FILE.png        the screen as presented last\n"
    "  trace FILE | trace off     write a line per instruction and interrupt to FILE, or stop\n"
    "  state save FILE            a snapshot of the machine here\n"
    "  state load FILE            put a snapshot made with this ROM set into the machine\n"
    "  quit                       end the run as the window closing does, and kova-tool\n"
    "  help                       this list\n"
    "Numbers are 0x1234, $1234, 1234h or decimal. c, s, n, si, ni, b, l, p, fin and q stand\n"
    "for continue, step, next, stepi, nexti, break, list, print, finish and quit, rsi, rs,\n"
    "rn and rc for reverse-stepi, reverse-step, reverse-next and reverse-continue; '#' starts\n"
    "a comment.\n";

// The longest history: about 110 MiB of snapshots on the demo.
constexpr uint32_t kLongestHistory = 600;

bool Interactive = false;

// The next command line; false at the end of the input.
bool ReadCommand(std::string* line) {
  std::fflush(stdout);
  if (Interactive) {
    char* text = readline("(kova) ");
    if (text == nullptr) return false;
    *line = text;
    if (*text != '\0') add_history(text);
    std::free(text);
    return true;
  }
  return static_cast<bool>(std::getline(std::cin, *line));
}

std::string Hex(const char* format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

bool InWindow(uint16_t address) {
  return address >= 0x8000 && address < 0xE000;
}

}  // namespace

void Error(const std::string& message) {
  std::printf("error: %s\n", message.c_str());
}

const char* WatchKindName(WatchKind kind) {
  switch (kind) {
    case WatchKind::Write:
      return "write";
    case WatchKind::Read:
      return "read";
    case WatchKind::Access:
      return "access";
    case WatchKind::Out:
      return "out";
    case WatchKind::In:
      return "in";
  }
  return "";
}

bool ParseLocation(const std::string& text, Location* where, std::string* error) {
  const size_t colon = text.find(':');
  uint32_t value = 0;
  if (colon != std::string::npos) {
    uint32_t bank = 0;
    if (!ParseNumber(text.substr(0, colon), 15, &bank) ||
        !ParseNumber(text.substr(colon + 1), 0xFFFF, &value) ||
        !InWindow(static_cast<uint16_t>(value))) {
      *error = "'" + text + "': BANK:ADDR needs a bank 0-15 and an address 0x8000-0xdfff";
      return false;
    }
    *where = {static_cast<uint16_t>(value), static_cast<int>(bank)};
    return true;
  }
  if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '$')) {
    if (!ParseNumber(text, 0xFFFF, &value)) {
      *error = "'" + text + "' is not an address 0x0000-0xffff";
      return false;
    }
    *where = {static_cast<uint16_t>(value), -1};
    return true;
  }
  const Symbol* symbol = FindSymbol(SessionSymbols(), text);
  if (symbol == nullptr) {
    *error = "no symbol '" + text + "'";
    return false;
  }
  *where = {symbol->address, symbol->bank};
  return true;
}

bool ParseAddress(const std::string& text, uint16_t* address, std::string* error) {
  Location where;
  if (!ParseLocation(text, &where, error)) return false;
  if (text.find(':') != std::string::npos) {
    *error = "'" + text + "': the processor's view has no bank prefix";
    return false;
  }
  *address = where.address;
  return true;
}

std::string PlaceWithSymbol(const Location& where) {
  std::string text = PlaceText(where.address, where.bank);
  if (const Symbol* symbol = NearestSymbol(SessionSymbols(), where.address, where.bank)) {
    text += " <" + symbol->name;
    if (symbol->address != where.address) text += Hex("+0x%x", where.address - symbol->address);
    text += ">";
  }
  return text;
}

namespace {

std::string StopReason(const StopReport& report) {
  switch (report.kind) {
    case StopKind::Start:
      return "start";
    case StopKind::Breakpoint:
      return "breakpoint " + std::to_string(report.number);
    case StopKind::Watchpoint: {
      const bool port = report.access == WatchKind::Out || report.access == WatchKind::In;
      return "watchpoint " + std::to_string(report.number) + " (" + WatchKindName(report.access) +
             (port ? " port " : " ") + Hex("0x%04x", report.address) + " = " +
             Hex("0x%02x", report.value) + ")";
    }
    case StopKind::Frame:
      return "frame " + std::to_string(report.frame);
    case StopKind::Step:
      return "step";
    case StopKind::Paused:
      return "interrupted";
    case StopKind::HistoryStart:
      return "start of the history";
    case StopKind::EndOfRun:
      return "end of run (exit code " + std::to_string(report.exitCode) + ")";
  }
  return "";
}

void PrintRegisters() {
  const CpuState& s = Cpu;
  std::printf("af=%04x bc=%04x de=%04x hl=%04x ix=%04x iy=%04x sp=%04x pc=%04x\n", s.AF(), s.BC(),
              s.DE(), s.HL(), s.ix, s.iy, s.sp, s.pc);
  std::printf("af'=%04x bc'=%04x de'=%04x hl'=%04x i=%02x r=%02x im=%u iff1=%d iff2=%d bank=%d\n",
              s.af_alt, s.bc_alt, s.de_alt, s.hl_alt, s.i, s.r, s.im, s.iff1 ? 1 : 0,
              s.iff2 ? 1 : 0, CurrentBank());
  // The board's layout: S Z N H bit3 P/V bit1 C, N in bit 5.
  const uint8_t flags = s.f;
  auto bit = [flags](uint8_t mask) { return (flags & mask) != 0 ? 1 : 0; };
  std::printf("f=%02x s=%d z=%d n=%d h=%d bit3=%d p/v=%d bit1=%d c=%d\n", s.f, bit(kFlagS),
              bit(kFlagZ), bit(kFlagN), bit(kFlagH), bit(kFlagBit3), bit(kFlagPV), bit(kFlagBit1),
              bit(kFlagC));
}

struct RegisterName {
  const char* name;
  int width;  // 8 or 16 bits; 2 for im, 1 for a flag
};
constexpr RegisterName kRegisters[] = {
    {"a", 8},    {"f", 8},   {"b", 8},    {"c", 8},    {"d", 8},    {"e", 8},    {"h", 8},
    {"l", 8},    {"i", 8},   {"r", 8},    {"af", 16},  {"bc", 16},  {"de", 16},  {"hl", 16},
    {"ix", 16},  {"iy", 16}, {"sp", 16},  {"pc", 16},  {"af'", 16}, {"bc'", 16}, {"de'", 16},
    {"hl'", 16}, {"im", 2},  {"iff1", 1}, {"iff2", 1},
};

void SetRegister(const std::string& name, uint16_t value) {
  CpuState& s = Cpu;
  const auto byte = static_cast<uint8_t>(value);
  uint8_t* bytes[] = {&s.a, &s.f, &s.b, &s.c, &s.d, &s.e, &s.h, &s.l, &s.i, &s.r};
  const char* byteNames[] = {"a", "f", "b", "c", "d", "e", "h", "l", "i", "r"};
  for (size_t k = 0; k < std::size(bytes); ++k) {
    if (name == byteNames[k]) *bytes[k] = byte;
  }
  if (name == "af") s.SetAF(value);
  if (name == "bc") s.SetBC(value);
  if (name == "de") s.SetDE(value);
  if (name == "hl") s.SetHL(value);
  uint16_t* words[] = {&s.ix, &s.iy, &s.sp, &s.pc, &s.af_alt, &s.bc_alt, &s.de_alt, &s.hl_alt};
  const char* wordNames[] = {"ix", "iy", "sp", "pc", "af'", "bc'", "de'", "hl'"};
  for (size_t k = 0; k < std::size(words); ++k) {
    if (name == wordNames[k]) *words[k] = value;
  }
  if (name == "im") s.im = byte;
  if (name == "iff1") s.iff1 = value != 0;
  if (name == "iff2") s.iff2 = value != 0;
}

void CommandSet(const std::vector<std::string>& words) {
  if (words.size() >= 3 && words[1] == "mem") {
    uint16_t address = 0;
    std::string error;
    if (!ParseAddress(words[2], &address, &error)) return Error(error);
    std::vector<uint8_t> bytes;
    for (size_t k = 3; k < words.size(); ++k) {
      uint32_t value = 0;
      if (!ParseNumber(words[k], 0xFF, &value)) return Error("'" + words[k] + "' is not a byte");
      bytes.push_back(static_cast<uint8_t>(value));
    }
    if (bytes.empty()) return Error("set mem needs ADDR BYTE...");
    for (size_t k = 0; k < bytes.size(); ++k)
      WriteMemory(static_cast<uint16_t>(address + k), bytes[k]);
    NoteMachineChanged();
    return;
  }
  if (words.size() != 3) return Error("set needs REG VALUE or mem ADDR BYTE...");
  for (const RegisterName& reg : kRegisters) {
    if (words[1] != reg.name) continue;
    const uint32_t largest = reg.width == 16 ? 0xFFFF : reg.width == 8 ? 0xFF : reg.width;
    uint32_t value = 0;
    std::string error;
    Location where;
    if (ParseNumber(words[2], largest, &value)) {
      SetRegister(reg.name, static_cast<uint16_t>(value));
      NoteMachineChanged();
    } else if (reg.width == 16 && !std::isdigit(static_cast<unsigned char>(words[2][0])) &&
               ParseLocation(words[2], &where, &error)) {
      SetRegister(reg.name, where.address);
      NoteMachineChanged();
    } else {
      Error("'" + words[2] + "' is not a value 0-" + std::to_string(largest) + " for " + reg.name);
    }
    return;
  }
  Error("no register '" + words[1] + "'");
}

void CommandExamine(const std::vector<std::string>& words) {
  if (words.size() < 2 || words.size() > 3) return Error("x needs ADDR [N]");
  uint16_t address = 0;
  std::string error;
  if (!ParseAddress(words[1], &address, &error)) return Error(error);
  uint32_t count = 16;
  if (words.size() == 3 && (!ParseNumber(words[2], 0x10000, &count) || count == 0)) {
    return Error("'" + words[2] + "' is not a count 1-65536");
  }
  for (uint32_t done = 0; done < count; done += 16) {
    std::string line = Hex("0x%04x ", static_cast<uint16_t>(address + done));
    for (uint32_t k = done; k < count && k < done + 16; ++k)
      line += Hex(" %02x", ReadMemory(static_cast<uint16_t>(address + k)));
    std::printf("%s\n", line.c_str());
  }
}

void CommandDisassemble(const std::vector<std::string>& words) {
  if (words.size() > 3) return Error("disasm needs [LOC] [N]");
  Location where{Cpu.pc, CurrentBank()};
  uint32_t count = 10;
  size_t next = 1;
  std::string error;
  if (words.size() > 1) {
    if (!ParseLocation(words[1], &where, &error)) return Error(error);
    if (where.bank < 0) where.bank = CurrentBank();
    next = 2;
  }
  if (next < words.size() && (!ParseNumber(words[next], 1000, &count) || count == 0)) {
    return Error("'" + words[next] + "' is not a count 1-1000");
  }
  uint16_t address = where.address;
  for (uint32_t k = 0; k < count; ++k) {
    const std::array<uint8_t, 4> bytes = InstructionBytes(address, where.bank);
    const int bank = InWindow(address) ? where.bank : -1;
    const DisassembledInstruction instruction =
        DisassembleInstruction(bytes, address, &SessionSymbols(), bank);
    std::string hex;
    for (int i = 0; i < instruction.length; ++i)
      hex += Hex(i > 0 ? " %02x" : "%02x", bytes[i]);
    std::printf("%-9s  %-11s  %s\n", PlaceText(address, bank).c_str(), hex.c_str(),
                instruction.text.c_str());
    address = static_cast<uint16_t>(address + instruction.length);
  }
}

}  // namespace

void CommandWatch(const std::vector<std::string>& words) {
  if (words.size() != 3) return Error("watch needs write|read|access ADDR[-END] or out|in PORT");
  const std::string& kind = words[1];
  std::string error;
  if (kind == "out" || kind == "in") {
    uint32_t port = 0;
    if (!ParseNumber(words[2], 0xFFFF, &port)) return Error("'" + words[2] + "' is not a port");
    const WatchKind watch = kind == "out" ? WatchKind::Out : WatchKind::In;
    const int number =
        AddWatchpoint(watch, static_cast<uint16_t>(port), static_cast<uint16_t>(port));
    std::printf("watchpoint %d: %s port 0x%04x\n", number, kind.c_str(), port);
    return;
  }
  WatchKind watch;
  if (kind == "write") {
    watch = WatchKind::Write;
  } else if (kind == "read") {
    watch = WatchKind::Read;
  } else if (kind == "access") {
    watch = WatchKind::Access;
  } else {
    return Error("watch needs write, read, access, out or in, not '" + kind + "'");
  }
  const size_t dash = words[2].find('-');
  uint16_t first = 0;
  uint16_t last = 0;
  if (!ParseAddress(words[2].substr(0, dash), &first, &error)) return Error(error);
  last = first;
  if (dash != std::string::npos && !ParseAddress(words[2].substr(dash + 1), &last, &error)) {
    return Error(error);
  }
  if (last < first) return Error("'" + words[2] + "': the range ends before it starts");
  const int number = AddWatchpoint(watch, first, last);
  std::printf("watchpoint %d: %s 0x%04x", number, kind.c_str(), first);
  if (last != first) std::printf("-0x%04x", last);
  std::printf("\n");
}

namespace {

// Runs one command; true when the machine is to go on.
// `line` is the command as typed.
bool RunDebuggerCommand(const std::vector<std::string>& words, const std::string& line) {
  if (IsSourceCommand(words)) return RunSourceCommand(words, line);
  std::string name = words[0];
  if (name == "c") name = "continue";
  if (name == "si") name = "stepi";
  if (name == "ni") name = "nexti";
  if (name == "q") name = "quit";
  if (IsReverseCommand(name)) return RunReverseCommand(words);
  const bool ended = RunEnded();
  const bool runs = name == "continue" || name == "stepi" || name == "nexti" ||
                    (name == "frame" && words.size() > 1);
  const bool changes = name == "set" || name == "key" || name == "trace" || name == "state";
  if (ended && (runs || changes)) {
    Error("the run has ended");
    return false;
  }
  std::string error;
  if (name == "help") {
    std::fputs(kHelp, stdout);
    std::fputs(kSourceHelp, stdout);
    std::fputs(kHelpMachine, stdout);
    std::fputs(kReverseHelp, stdout);
    std::fputs(kHelpRest, stdout);
  } else if (name == "delete") {
    uint32_t number = 0;
    if (words.size() != 2 || !ParseNumber(words[1], 0x7FFFFFFF, &number)) {
      Error("delete needs N");
    } else if (!DeletePoint(static_cast<int>(number))) {
      Error("no breakpoint or watchpoint " + words[1]);
    }
  } else if (name == "continue" && words.size() <= 2) {
    uint64_t frames = 0;
    if (words.size() == 1) {
      ResumeContinue();
    } else if (ParseNumber(words[1], UINT64_MAX - FramesPresented(), &frames) && frames > 0) {
      ResumeToFrame(FramesPresented() + frames);
    } else {
      Error("'" + words[1] + "' is not a count of 1 or more frames");
      return false;
    }
    return true;
  } else if (name == "stepi" && words.size() <= 2) {
    uint64_t count = 1;
    if (words.size() == 2 && (!ParseNumber(words[1], UINT64_MAX, &count) || count == 0)) {
      Error("'" + words[1] + "' is not a count of 1 or more");
      return false;
    }
    ResumeSteps(count);
    return true;
  } else if (name == "nexti" && words.size() == 1) {
    ResumeNext();
    return true;
  } else if (name == "frame" && words.size() <= 2) {
    if (words.size() == 1) {
      std::printf("frame %llu\n", static_cast<unsigned long long>(FramesPresented()));
      return false;
    }
    // +N: N frames more.
    const bool relative = words[1][0] == '+';
    const uint64_t base = relative ? FramesPresented() : 0;
    uint64_t frame = 0;
    if (!ParseNumber(words[1].substr(relative ? 1 : 0), UINT64_MAX - base, &frame)) {
      Error("'" + words[1] + "' is not a frame number");
      return false;
    }
    frame += base;
    if (!ResumeToFrame(frame)) {
      Error("frame " + words[1] + " has already been presented");
      return false;
    }
    return true;
  } else if (name == "regs" && words.size() == 1) {
    PrintRegisters();
  } else if (name == "set") {
    CommandSet(words);
  } else if (name == "x") {
    CommandExamine(words);
  } else if (name == "disasm") {
    CommandDisassemble(words);
  } else if (name == "key") {
    uint8_t code = 0;
    if (words.size() != 3 || (words[1] != "down" && words[1] != "up")) {
      Error("key needs down|up KEY");
    } else if (!FindKeyCode(words[2], &code)) {
      Error("unknown key '" + words[2] + "'");
    } else {
      QueueKey(code, words[1] == "down");
    }
  } else if (name == "screenshot") {
    if (words.size() != 2) {
      Error("screenshot needs FILE.png");
    } else if (!HeadlessSavePrimaryPng(words[1])) {
      Error(words[1] + ": cannot be written");
    }
  } else if (name == "trace") {
    if (words.size() != 2) {
      Error("trace needs FILE or off");
    } else if (words[1] == "off") {
      if (!StopTrace()) Error("the trace could not be written completely");
    } else if (!StartTrace(words[1], &error)) {
      Error(error);
    }
  } else if (name == "state") {
    if (words.size() != 3 || (words[1] != "save" && words[1] != "load")) {
      Error("state needs save FILE or load FILE");
    } else if (words[1] == "save") {
      if (!SaveSnapshotFile(words[2], &error)) Error(error);
    } else if (!LoadSnapshotFile(words[2], &error)) {
      Error(error);
    } else {
      std::printf("loaded %s: frame %llu, at %s\n", words[2].c_str(),
                  static_cast<unsigned long long>(FramesPresented()),
                  DescribePlace(Cpu.pc, CurrentBank()).c_str());
    }
  } else if (name == "quit" && words.size() == 1) {
    QuitSession();
    return true;
  } else {
    Error("unknown command '" + words[0] + "' (or wrong arguments); 'help' lists them");
  }
  return false;
}

void DebuggerStop(const StopReport& report) {
  std::printf("stopped: %s at %s\n", StopReason(report).c_str(),
              DescribePlace(Cpu.pc, CurrentBank()).c_str());
  ShowSourceStop(report);
  std::string line;
  while (ReadCommand(&line)) {
    const std::string command = line.substr(0, line.find('#'));
    std::istringstream stream(command);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
      words.push_back(word);
    if (words.empty()) continue;
    if (RunDebuggerCommand(words, command)) return;
  }
  QuitSession();  // the end of the input
}

}  // namespace

int DebugCommand(int argc, char** argv) {
  CLI::App app{
      "The whole game on the headless host, stopped before the first instruction and driven "
      "by commands\nfrom standard input, one a line ('help' lists them)."};
  NameCommandLine(app, "debug");
  app.footer(kSessionHelp);
  // A repeated option takes its last value, as kova-tool run's do; the repeatable ones take all.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  SessionOptions options;
  options.command = "debug";
  SessionArguments arguments;
  AddSessionOptions(app, &options, &arguments, "default: none, the run goes on until it ends");
  AddNumberOption(app, "--history", &options.historySeconds, 0, kLongestHistory,
                  "a length of 0 to " + std::to_string(kLongestHistory) + " seconds",
                  "how far back the debugger can go, in seconds of board time (default 60; 0: "
                  "no going back)")
      ->type_name("SECONDS");
  const int parsed = ParseCommandLine(app, argc, argv);
  if (parsed >= 0) return parsed;
  const int finished = FinishSessionOptions(app, &options, arguments);
  if (finished >= 0) return finished;
  Interactive = isatty(STDIN_FILENO) != 0;
  if (Interactive) {
    // Ctrl+C stops the running machine and comes back to the prompt instead of ending us.
    struct sigaction action {};
    action.sa_handler = [](int) { RequestPause(); };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
  }
  return RunSession(options, DebuggerStop);
}
