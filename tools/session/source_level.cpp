// Debugging in C over the session: the program's C debug records read with its symbols, its
// source files, the call stack and what each frame's expressions see, breakpoint rules and
// logpoints, and stepping by C line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "board/board.h"
#include "cpu/cpu.h"
#include "cpu/instruction_set.h"
#include "machine/machine.h"
#include "session/session_internal.h"

namespace {

std::function<void(const std::string&)> LogOutput;

bool InWindow(uint16_t address) {
  return InBankWindow(address);
}

// A byte as the processor reads it, or of another bank's image in the window.
uint8_t ReadAt(uint16_t address, int bank) {
  if (bank >= 0 && InWindow(address) && bank != CurrentBank()) {
    return MemoryImage[static_cast<uint32_t>(bank) * kBankSize + address];
  }
  return ::ReadMemory(address);
}

uint8_t* RegisterByte(CRegister reg) {
  CpuState& s = Cpu;
  switch (reg) {
    case CRegister::A:
      return &s.a;
    case CRegister::B:
      return &s.b;
    case CRegister::C:
      return &s.c;
    case CRegister::D:
      return &s.d;
    case CRegister::E:
      return &s.e;
    case CRegister::H:
      return &s.h;
    case CRegister::L:
      return &s.l;
    case CRegister::IXL:
      return reinterpret_cast<uint8_t*>(&s.ix);
    case CRegister::IXH:
      return reinterpret_cast<uint8_t*>(&s.ix) + 1;
    case CRegister::IYL:
      return reinterpret_cast<uint8_t*>(&s.iy);
    case CRegister::IYH:
      return reinterpret_cast<uint8_t*>(&s.iy) + 1;
  }
  return &s.a;
}

// The processor's registers by their names in expressions ($pc, $hl ...).
bool NamedRegister(std::string_view name, uint32_t* value, int* bits) {
  const CpuState& s = Cpu;
  struct Named {
    const char* name;
    uint32_t value;
    int bits;
  };
  const Named registers[] = {
      {"a", s.a, 8},         {"f", s.f, 8},        {"b", s.b, 8},         {"c", s.c, 8},
      {"d", s.d, 8},         {"e", s.e, 8},        {"h", s.h, 8},         {"l", s.l, 8},
      {"i", s.i, 8},         {"r", s.r, 8},        {"af", s.AF(), 16},    {"bc", s.BC(), 16},
      {"de", s.DE(), 16},    {"hl", s.HL(), 16},   {"ix", s.ix, 16},      {"iy", s.iy, 16},
      {"sp", s.sp, 16},      {"pc", s.pc, 16},     {"af'", s.af_alt, 16}, {"bc'", s.bc_alt, 16},
      {"de'", s.de_alt, 16}, {"hl'", s.hl_alt, 16}};
  for (const Named& named : registers) {
    if (name == named.name) {
      *value = named.value;
      *bits = named.bits;
      return true;
    }
  }
  return false;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The innermost frame's scope, for conditions and log messages: nothing may be changed.
CScopeView InnermostScope(std::vector<CallFrame>* frames) {
  *frames = CallStack(1);
  return FrameScope(*frames, 0, false);
}

// The code of the line at the processor's place becomes the range stepped over, and the
// innermost frame the one a return leaves.
void RestartLineStep() {
  LineStep& step = Session.lineStep;
  const int bank = CurrentBank();
  const CLine* line = LineAt(Session.debugInfo, Cpu.pc, bank);
  if (line != nullptr) {
    step.rangeStart = line->address;
    step.rangeEnd = LineEnd(Session.debugInfo, *line);
    step.bank = line->bank;
  } else {
    step.rangeStart = step.rangeEnd = 0;
  }
  const std::vector<CallFrame> frames = CallStack(2);
  step.frameKnown = frames.size() > 1;
  step.frameTop = step.frameKnown ? frames[1].sp : 0;
  step.calls.clear();
  step.runningOver = false;
}

bool IsCall(uint8_t op) {
  return op == 0xCD || (op & 0xC7) == 0xC4 || (op & 0xC7) == 0xC7;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Symbol files and sources.

bool LoadSymbolFile(const std::string& path, SessionOptions* options, std::string* error) {
  if (!EndsWith(path, ".cdb")) return LoadSymbols(path, &options->symbols, error);
  if (!LoadCdb(path, &options->debugInfo, error)) return false;
  const std::string directory = std::filesystem::path(path).parent_path().string();
  std::vector<std::string>& directories = options->sourceDirectories;
  if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
    directories.push_back(directory);
  }
  return true;
}

bool FindRomSetSymbols(SessionOptions* options, std::string* error) {
  std::set<std::string> programs;
  std::error_code code;
  for (const auto& entry : std::filesystem::directory_iterator(options->romsetDirectory, code)) {
    const std::filesystem::path& path = entry.path();
    if (entry.is_regular_file(code) && (path.extension() == ".cdb" || path.extension() == ".noi")) {
      programs.insert(path.stem().string());
    }
  }
  if (programs.empty()) return true;
  if (programs.size() > 1) {
    *error = "the symbols of several programs lie beside the ROM set (";
    for (const std::string& name : programs)
      *error += (name == *programs.begin() ? "" : ", ") + name;
    *error += "): name one program's with --symbols";
    return false;
  }
  const std::filesystem::path base =
      std::filesystem::path(options->romsetDirectory) / *programs.begin();
  for (const char* extension : {".noi", ".cdb"}) {
    const std::string path = base.string() + extension;
    if (std::filesystem::is_regular_file(path, code) && !LoadSymbolFile(path, options, error)) {
      return false;
    }
  }
  return true;
}

void NameFromDebugRecords(SessionOptions* options) {
  std::set<std::string> named;
  for (const Symbol& symbol : options->symbols.symbols)
    named.insert(symbol.name);
  auto add = [&](const std::string& name, uint16_t address, int bank) {
    const std::string linkerName = "_" + name;
    if (!named.insert(linkerName).second) return;
    options->symbols.symbols.push_back(
        {linkerName, address, static_cast<int16_t>(InWindow(address) ? bank : -1)});
  };
  for (const CFunction& function : options->debugInfo.functions) {
    if (function.hasAddress) add(function.name, function.start, function.bank);
  }
  for (const CVariable& variable : options->debugInfo.variables) {
    if (variable.storage == CStorage::Static && variable.hasAddress &&
        variable.scope != CScope::Local) {
      add(variable.name, variable.address, variable.bank);
    }
  }
}

DebugInfo& SessionDebugInfo() {
  return Session.debugInfo;
}

std::string SourcePath(int file) {
  if (file < 0 || static_cast<size_t>(file) >= Session.debugInfo.files.size()) return "";
  const std::filesystem::path name = Session.debugInfo.files[file];
  std::error_code code;
  if (name.is_absolute()) return std::filesystem::is_regular_file(name, code) ? name : "";
  std::vector<std::string> directories = Session.sourceDirectories;
  directories.push_back(".");
  for (const std::string& directory : directories) {
    const std::filesystem::path path = std::filesystem::path(directory) / name;
    if (std::filesystem::is_regular_file(path, code)) return path.string();
  }
  return "";
}

void AddSourceDirectory(const std::string& directory) {
  Session.sourceDirectories.push_back(directory);
  Session.sourceLines.clear();
}

const std::vector<std::string>& SourceDirectories() {
  return Session.sourceDirectories;
}

bool SourceLine(int file, uint32_t line, std::string* text) {
  auto known = Session.sourceLines.find(file);
  if (known == Session.sourceLines.end()) {
    std::vector<std::string> lines;
    const std::string path = SourcePath(file);
    if (!path.empty()) {
      std::ifstream stream(path);
      for (std::string each; std::getline(stream, each);) {
        if (!each.empty() && each.back() == '\r') each.pop_back();
        lines.push_back(each);
      }
    }
    known = Session.sourceLines.emplace(file, std::move(lines)).first;
  }
  if (line == 0 || line > known->second.size()) return false;
  *text = known->second[line - 1];
  return true;
}

bool IsStatementStart(uint16_t address, int bank) {
  if (!IsLineStart(Session.debugInfo, address, bank)) return false;
  const CFunction* function = FunctionAt(Session.debugInfo, address, bank);
  return function == nullptr || function->start != address ||
         function->bodyStart == function->start;
}

// ---------------------------------------------------------------------------------------
// Frames and their variables.

std::vector<CallFrame> CallStack(size_t most) {
  MachineState state;
  state.pc = Cpu.pc;
  state.sp = Cpu.sp;
  state.ix = Cpu.ix;
  state.hl = Cpu.HL();
  state.bank = CurrentBank();
  // The board's two interrupts: vectors 0x42 and 0x46 in mode 2, RST 38 in modes 0 and 1.
  if (Cpu.im == 2) {
    for (uint8_t vector : {kFrameIrqVector, kPresentIrqVector}) {
      const auto table = static_cast<uint16_t>(Cpu.i << 8 | vector);
      state.entries.push_back(static_cast<uint16_t>(
          ::ReadMemory(table) | ::ReadMemory(static_cast<uint16_t>(table + 1)) << 8));
    }
  } else {
    state.entries.push_back(0x0038);
  }
  return UnwindStack(Session.debugInfo, SessionSymbols(), ReadAt, state, most);
}

CScopeView FrameScope(const std::vector<CallFrame>& frames, size_t frame, bool mayWrite) {
  CScopeView scope;
  scope.info = &Session.debugInfo;
  scope.symbols = &SessionSymbols();
  scope.readMemory = ReadAt;
  scope.readRegister = [](CRegister reg) { return *RegisterByte(reg); };
  scope.machineRegister = NamedRegister;
  if (mayWrite) {
    scope.writeMemory = [](uint16_t address, uint8_t value) {
      ::WriteMemory(address, value);
      NoteMachineChanged();
    };
    scope.writeRegister = [](CRegister reg, uint8_t value) {
      *RegisterByte(reg) = value;
      NoteMachineChanged();
    };
  }
  if (frame >= frames.size()) return scope;
  const CallFrame& at = frames[frame];
  scope.function = at.function;
  if (const CLine* line = FrameLine(Session.debugInfo, at)) {
    scope.level = line->level;
    scope.block = line->block;
  }
  scope.hasFrameBase = at.hasFrameBase;
  scope.frameBase = at.frameBase;
  scope.registersKnown = frame == 0;
  return scope;
}

std::string VariableText(const CScopeView& scope, const CVariable& variable, char format) {
  switch (variable.storage) {
    case CStorage::None:
      return "<optimized out>";
    case CStorage::Registers:
      if (!scope.registersKnown) return "<not saved>";
      break;
    case CStorage::Stack:
      if (!scope.hasFrameBase) return "<no frame>";
      break;
    case CStorage::Static:
      break;
  }
  CValue value;
  std::string error;
  if (!VariableCValue(scope, variable, &value, &error)) return "<" + error + ">";
  return FormatCValue(scope, value, format);
}

std::vector<const CVariable*> FrameParameters(const CallFrame& frame) {
  std::vector<const CVariable*> parameters;
  if (frame.function == nullptr) return parameters;
  for (int index : frame.function->parameters)
    parameters.push_back(&Session.debugInfo.variables[index]);
  return parameters;
}

std::vector<const CVariable*> FrameLocals(const CallFrame& frame) {
  std::vector<const CVariable*> locals;
  if (frame.function == nullptr) return locals;
  const CLine* line = FrameLine(Session.debugInfo, frame);
  for (const CVariable* variable :
       VisibleLocals(Session.debugInfo, *frame.function, line != nullptr ? line->level : 1,
                     line != nullptr ? line->block : 0)) {
    if (!variable->isParameter) locals.push_back(variable);
  }
  return locals;
}

std::string FrameText(const std::vector<CallFrame>& frames, size_t frame) {
  const CallFrame& at = frames[frame];
  const std::string place = PlaceText(at.pc, at.bank);
  if (at.function == nullptr) {
    const bool handler = frame + 1 < frames.size() && frames[frame + 1].interrupted;
    const std::string name = at.routine != nullptr ? at.routine->name
                             : handler             ? "<interrupt handler>"
                                                   : "??";
    return place + " in " + name + " ()";
  }
  const CScopeView scope = FrameScope(frames, frame, false);
  std::string text;
  if (frame > 0 || !IsStatementStart(at.pc, at.bank)) text = place + " in ";
  text += at.function->name + " (";
  bool first = true;
  for (const CVariable* parameter : FrameParameters(at)) {
    if (!first) text += ", ";
    first = false;
    text += parameter->name + "=" + VariableText(scope, *parameter);
  }
  text += ")";
  if (const CLine* line = FrameLine(Session.debugInfo, at)) {
    text += " at " + Session.debugInfo.files[line->file] + ":" + std::to_string(line->line);
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Places and breakpoints.

std::vector<Location> LinePlaces(int file, uint32_t line, uint32_t* found) {
  std::vector<Location> places;
  for (const CLine* start : LineStarts(Session.debugInfo, file, line, found))
    places.push_back({start->address, InWindow(start->address) ? start->bank : -1});
  return places;
}

bool FunctionPlace(const std::string& name, Location* where) {
  const CFunction* function = FindFunction(Session.debugInfo, name);
  if (function == nullptr || !function->hasAddress) return false;
  *where = {function->bodyStart, InWindow(function->bodyStart) ? function->bank : -1};
  return true;
}

int AddBreakpoints(const std::vector<Location>& places) {
  ++Session.lastNumber;
  for (const Location& place : places)
    Session.breakpoints.push_back({Session.lastNumber, place});
  return Session.lastNumber;
}

namespace {

bool FindBreakpoint(int number, std::string* error) {
  for (const Breakpoint& point : Session.breakpoints) {
    if (point.number == number) return true;
  }
  *error = "no breakpoint " + std::to_string(number);
  return false;
}

// The parts of a log message: its text, and the expressions between braces.
bool SplitLogMessage(const std::string& message, std::vector<std::pair<bool, std::string>>* parts,
                     std::string* error) {
  parts->clear();
  std::string text;
  for (size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if ((c == '{' || c == '}') && i + 1 < message.size() && message[i + 1] == c) {
      text += c;
      ++i;
      continue;
    }
    if (c == '}') {
      *error = "a '}' without its '{' in the message";
      return false;
    }
    if (c != '{') {
      text += c;
      continue;
    }
    const size_t close = message.find('}', i + 1);
    if (close == std::string::npos) {
      *error = "a '{' without its '}' in the message";
      return false;
    }
    if (!text.empty()) parts->emplace_back(false, text);
    text.clear();
    const std::string expression = message.substr(i + 1, close - i - 1);
    CExpression parsed;
    if (!ParseCExpression(expression, &parsed, error)) {
      *error = "{" + expression + "}: " + *error;
      return false;
    }
    parts->emplace_back(true, expression);
    i = close;
  }
  if (!text.empty()) parts->emplace_back(false, text);
  return true;
}

}  // namespace

bool SetBreakpointCondition(int number, const std::string& condition, std::string* error) {
  if (!FindBreakpoint(number, error)) return false;
  CExpression parsed;
  if (!condition.empty() && !ParseCExpression(condition, &parsed, error)) return false;
  Session.rules[number].condition = condition;
  return true;
}

bool SetBreakpointIgnoreCount(int number, uint32_t count, std::string* error) {
  if (!FindBreakpoint(number, error)) return false;
  Session.rules[number].ignoreCount = count;
  return true;
}

bool SetBreakpointLog(int number, const std::string& message, std::string* error) {
  if (!FindBreakpoint(number, error)) return false;
  std::vector<std::pair<bool, std::string>> parts;
  if (!SplitLogMessage(message, &parts, error)) return false;
  Session.rules[number].logMessage = message;
  return true;
}

const BreakpointRule* BreakpointRuleOf(int number) {
  const auto rule = Session.rules.find(number);
  return rule == Session.rules.end() ? nullptr : &rule->second;
}

void SetLogOutput(std::function<void(const std::string& line)> output) {
  LogOutput = std::move(output);
}

std::string FormatLogMessage(const std::string& message) {
  std::vector<std::pair<bool, std::string>> parts;
  std::string error;
  if (!SplitLogMessage(message, &parts, &error)) return message;
  std::vector<CallFrame> frames;
  const CScopeView scope = InnermostScope(&frames);
  std::string text;
  for (const auto& [isExpression, part] : parts) {
    if (!isExpression) {
      text += part;
      continue;
    }
    CValue value;
    text +=
        EvaluateCText(part, scope, &value, &error) ? FormatCValue(scope, value) : "<" + error + ">";
  }
  return text;
}

bool BreakpointRuleStops(int number, bool back) {
  const auto found = Session.rules.find(number);
  if (found == Session.rules.end()) return true;
  BreakpointRule& rule = found->second;
  if (!rule.condition.empty()) {
    std::vector<CallFrame> frames;
    const CScopeView scope = InnermostScope(&frames);
    CValue value;
    std::string error;
    bool truth = false;
    if (!EvaluateCText(rule.condition, scope, &value, &error) ||
        !CValueIsTrue(scope, value, &truth, &error)) {
      // As gdb does: a condition that cannot be tested stops, and says why.
      if (!back) {
        const std::string line =
            "error in the condition of breakpoint " + std::to_string(number) + ": " + error;
        if (LogOutput) {
          LogOutput(line);
        } else {
          std::printf("%s\n", line.c_str());
        }
      }
      return true;
    }
    if (!truth) return false;
  }
  if (back) return rule.logMessage.empty();
  ++rule.hits;
  if (rule.ignoreCount > 0) {
    --rule.ignoreCount;
    return false;
  }
  if (!rule.logMessage.empty()) {
    const std::string line = FormatLogMessage(rule.logMessage);
    if (LogOutput) {
      LogOutput(line);
    } else {
      std::printf("%s\n", line.c_str());
    }
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Stepping by line.

bool ResumeLines(bool overCalls, uint64_t count, std::string* error) {
  if (Session.debugInfo.lines.empty()) {
    *error =
        "the program's C line records are not loaded (--symbols NAME.cdb); stepi and "
        "nexti step by instruction";
    return false;
  }
  Session.lineStep = {};
  Session.lineStep.count = std::max<uint64_t>(count, 1);
  RestartLineStep();
  // Without a line here, on to the first line that comes: into calls too.
  Session.lineStep.overCalls =
      overCalls && Session.lineStep.rangeEnd != Session.lineStep.rangeStart;
  Session.mode = ResumeMode::Lines;
  return true;
}

bool LineStepEnds(uint16_t address, int bank, uint16_t stackBefore) {
  LineStep& step = Session.lineStep;
  if (step.runningOver) {
    if (Cpu.pc != step.returnAddress || static_cast<int16_t>(Cpu.sp - step.returnStack) < 0) {
      return false;
    }
    step.runningOver = false;
  } else {
    const std::array<uint8_t, 4> bytes = InstructionBytes(address, bank);
    const auto after = static_cast<uint16_t>(address + ShapeOfInstruction(bytes).length);
    if (IsCall(bytes[0]) && Cpu.sp == static_cast<uint16_t>(stackBefore - 2) && Cpu.pc != after) {
      if (step.overCalls) {
        step.runningOver = true;
        step.returnAddress = after;
        step.returnStack = stackBefore;
        return false;
      }
      step.calls.push_back(Cpu.sp);
    }
  }
  // A frame entered has returned once the stack lies above its return address's place (a
  // function that takes its parameters off the stack returns through JP (HL)).
  while (!step.calls.empty() && static_cast<int16_t>(Cpu.sp - step.calls.back()) > 0)
    step.calls.pop_back();
  if (InterruptDue()) return false;  // it is run over first: the step ends after it
  const int mapped = CurrentBank();
  const bool deeper = !step.calls.empty();
  const bool returned =
      !deeper && step.frameKnown && static_cast<int16_t>(Cpu.sp - step.frameTop) >= 0;
  const bool sameBank = !InWindow(Cpu.pc) || step.bank < 0 || step.bank == mapped;
  const bool inRange =
      !deeper && !returned && sameBank && Cpu.pc >= step.rangeStart && Cpu.pc < step.rangeEnd;
  if (!IsStatementStart(Cpu.pc, mapped)) {
    // In the middle of another line (back from a call, or jumped into): on to its end.
    if (!deeper && !inRange) RestartLineStep();
    return false;
  }
  if (inRange) return false;
  if (--step.count > 0) {
    RestartLineStep();
    return false;
  }
  return true;
}

void LineStepInterrupted() {
  LineStep& step = Session.lineStep;
  if (step.runningOver) return;
  step.runningOver = true;
  step.returnAddress = Cpu.pc;
  step.returnStack = Cpu.sp;
}

bool ResumeFinish(const std::vector<CallFrame>& frames, size_t frame, std::string* error) {
  if (frame + 1 >= frames.size()) {
    *error = frame < frames.size() ? "the outermost frame has no caller to return to"
                                   : "no frame " + std::to_string(frame);
    return false;
  }
  const CallFrame& caller = frames[frame + 1];
  Session.mode = ResumeMode::Next;
  Session.nextAddress = caller.pc;
  Session.nextStack = caller.sp;
  return true;
}

bool ReturnedValue(const CFunction& function, CValue* value) {
  const DebugInfo& info = Session.debugInfo;
  const int type = info.types[function.type].target;
  if (type < 0 || info.types[type].kind == CTypeKind::Void) return false;
  *value = {};
  value->type = type;
  value->place = CPlace::Registers;
  switch (TypeSize(info, type)) {
    case 1:
      value->registers = {CRegister::A};
      return true;
    case 2:
      value->registers = {CRegister::E, CRegister::D};
      return true;
    case 4:
      value->registers = {CRegister::E, CRegister::D, CRegister::L, CRegister::H};
      return true;
    default:
      return false;
  }
}
