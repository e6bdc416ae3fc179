#include "debug_c.h"

#include <algorithm>
#include <cstdio>

#include "debugger.h"
#include "kit/numbers.h"

namespace {

struct Alias {
  const char* shortName;
  const char* name;
};
constexpr Alias kAliases[] = {{"b", "break"},  {"s", "step"},    {"n", "next"},
                              {"l", "list"},   {"p", "print"},   {"backtrace", "bt"},
                              {"where", "bt"}, {"fin", "finish"}};

constexpr const char* kCommands[] = {"break", "condition", "ignore",    "list",   "step",
                                     "next",  "finish",    "bt",        "up",     "down",
                                     "print", "display",   "undisplay", "whatis", "ptype",
                                     "info",  "directory", "watch",     "rwatch", "awatch"};

constexpr size_t kListLines = 10;

// The command's name without its print format ("print/x" is print) and with aliases spelled
// out.
std::string CommandName(const std::string& word, char* format) {
  std::string name = word;
  *format = 0;
  const size_t slash = name.find('/');
  if (slash != std::string::npos) {
    *format = slash + 1 < name.size() ? name[slash + 1] : '?';
    if (slash + 2 < name.size()) *format = '?';
    name = name.substr(0, slash);
  }
  for (const Alias& alias : kAliases) {
    if (name == alias.shortName) return alias.name;
  }
  return name;
}

// The values printed so far, $1 first.
std::vector<CValue> History;
// The frame that print, list, info locals, up, down and finish look at: 0 after every stop.
size_t Selected = 0;

// An expression shown after every stop; one that names a function's locals only where that
// function is the innermost frame, as in gdb.
struct Display {
  int number;
  std::string expression;
  char format;
  const CFunction* function;  // nullptr: shown everywhere
};
std::vector<Display> Displays;
int LastDisplay = 0;

// A watchpoint set on a C expression: its place and the value it had when last seen.
struct WatchedValue {
  int number;
  std::string expression;
  WatchKind kind;
  CValue place;
  CValue last;
};
std::vector<WatchedValue> Watched;

// finish's function, whose value the stop at its return shows.
const CFunction* Finishing = nullptr;

// Where list goes on: the file and the next line; from the stop's line after a stop.
int ListFile = -1;
uint32_t ListNext = 1;
bool ListFromStop = true;

bool Fail(const std::string& message) {
  Error(message);
  return false;
}

// The text of `line` after its first `count` words, without the blanks around it.
std::string Rest(const std::string& line, size_t count) {
  size_t i = 0;
  auto blank = [&](size_t at) { return line[at] == ' ' || line[at] == '\t'; };
  for (size_t word = 0; word < count; ++word) {
    while (i < line.size() && blank(i))
      ++i;
    while (i < line.size() && !blank(i))
      ++i;
  }
  while (i < line.size() && blank(i))
    ++i;
  size_t end = line.size();
  while (end > i && blank(end - 1))
    --end;
  return line.substr(i, end - i);
}

bool IsDecimal(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool CheckFormat(char format) {
  if (format == 0 || format == 'x' || format == 'd' || format == 'u' || format == 'c') {
    return true;
  }
  return Fail("bad print format: /x, /d, /u or /c");
}

// What expressions see in the selected frame.
CScopeView SelectedScope(bool mayWrite, std::vector<CallFrame>* frames) {
  *frames = CallStack();
  if (Selected >= frames->size()) Selected = frames->empty() ? 0 : frames->size() - 1;
  CScopeView scope = FrameScope(*frames, Selected, mayWrite && !RunEnded());
  scope.history = &History;
  return scope;
}

bool Evaluate(const std::string& text, bool mayWrite, CValue* value, CScopeView* scope,
              std::vector<CallFrame>* frames) {
  *scope = SelectedScope(mayWrite, frames);
  std::string error;
  if (text.empty()) return Fail("an expression is needed");
  if (!EvaluateCText(text, *scope, value, &error)) return Fail(error);
  return true;
}

// "$N = VALUE", the value kept as $N.
void PrintValue(const CScopeView& scope, const CValue& value, char format, const char* prefix) {
  CValue captured;
  std::string error;
  if (!CaptureCValue(scope, value, &captured, &error)) {
    Error(error);
    return;
  }
  History.push_back(captured);
  std::printf("%s$%zu = %s\n", prefix, History.size(),
              FormatCValue(scope, captured, format).c_str());
}

const DebugInfo& Info() {
  return SessionDebugInfo();
}

// "20\t  long sum = 0;"
void PrintSourceLine(int file, uint32_t line) {
  std::string text;
  if (SourceLine(file, line, &text)) {
    std::printf("%u\t%s\n", line, text.c_str());
  } else {
    std::printf("%u\t%s: not found in the source directories\n", line, Info().files[file].c_str());
  }
}

// The C place of a location, for the messages: ", file F, line L" or "".
std::string LineNote(const Location& where) {
  const CLine* line = LineAt(Info(), where.address, where.bank);
  if (line == nullptr || line->address != where.address) return "";
  return ": file " + Info().files[line->file] + ", line " + std::to_string(line->line);
}

// ---- break

// LOC: FILE.c:LINE, FUNCTION, *ADDRESS, or what ParseLocation reads.
bool ParsePlaces(const std::string& text, std::vector<Location>* places, std::string* what) {
  places->clear();
  Location where;
  std::string error;
  if (text.starts_with("*")) {
    if (!ParseLocation(text.substr(1), &where, &error)) return Fail(error);
    places->push_back(where);
    return true;
  }
  const size_t colon = text.rfind(':');
  if (colon != std::string::npos && colon > 0 && !IsDecimal(text.substr(0, colon)) &&
      text.substr(0, 2) != "0x" && text[0] != '$') {
    const std::string file = text.substr(0, colon);
    uint64_t line = 0;
    if (!IsDecimal(text.substr(colon + 1)) ||
        ReadDecimal(text.substr(colon + 1), 0xFFFFFF, &line) != NumberResult::Ok || line == 0) {
      return Fail("'" + text + "': FILE:LINE needs a line number of 1 or more");
    }
    const int index = FindSourceFile(Info(), file);
    if (index < 0) return Fail("no C file '" + file + "' in the program's C records");
    uint32_t found = 0;
    *places = LinePlaces(index, static_cast<uint32_t>(line), &found);
    if (places->empty()) {
      return Fail("no code at or after line " + std::to_string(line) + " of " + file);
    }
    *what = Info().files[index] + ":" + std::to_string(found);
    return true;
  }
  if (FunctionPlace(text, &where)) {
    places->push_back(where);
    return true;
  }
  if (!ParseLocation(text, &where, &error)) return Fail(error);
  places->push_back(where);
  return true;
}

// "if EXPRESSION" and "log "MESSAGE"" after the place, either or both.
bool ParseBreakRules(const std::string& rest, std::string* condition, std::string* message,
                     bool* logs) {
  *logs = false;
  std::string text = rest;
  const size_t log = text.find("log \"") == 0 ? 0 : text.find(" log \"");
  if (log != std::string::npos) {
    const size_t open = text.find('"', log);
    std::string parsed;
    size_t i = open + 1;
    for (; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      parsed += text[i];
    }
    if (i >= text.size()) return Fail("the log message has no closing '\"'");
    if (Rest(text.substr(i + 1), 0) != "") return Fail("nothing may follow the log message");
    *message = parsed;
    *logs = true;
    text = Rest(text.substr(0, log), 0);
  }
  if (text.empty()) return true;
  if (text != "if" && !text.starts_with("if ")) {
    return Fail("after the place: if EXPRESSION, log \"MESSAGE\" or both");
  }
  *condition = Rest(text, 1);
  if (condition->empty()) return Fail("'if' needs a condition");
  return true;
}

bool CommandBreak(const std::vector<std::string>& words, const std::string& line) {
  if (words.size() < 2) return Fail("break needs LOC [if EXPRESSION] [log \"MESSAGE\"]");
  std::vector<Location> places;
  std::string what;
  std::string condition;
  std::string message;
  bool logs = false;
  if (!ParsePlaces(words[1], &places, &what) ||
      !ParseBreakRules(Rest(line, 2), &condition, &message, &logs)) {
    return false;
  }
  const int number = AddBreakpoints(places);
  std::string error;
  if ((!condition.empty() && !SetBreakpointCondition(number, condition, &error)) ||
      (logs && !SetBreakpointLog(number, message, &error))) {
    DeletePoint(number);
    return Fail(error);
  }
  const char* kind = logs ? "logpoint" : "breakpoint";
  if (places.size() == 1) {
    std::printf("%s %d at %s%s\n", kind, number, PlaceWithSymbol(places[0]).c_str(),
                LineNote(places[0]).c_str());
  } else {
    std::string list;
    for (const Location& place : places)
      list += (list.empty() ? "" : ", ") + PlaceWithSymbol(place);
    std::printf("%s %d at %s, %zu places: %s\n", kind, number, what.c_str(), places.size(),
                list.c_str());
  }
  return false;
}

bool ParseBreakpointNumber(const std::string& text, int* number) {
  uint32_t value = 0;
  if (!ParseNumber(text, 0x7FFFFFFF, &value)) return Fail("'" + text + "' is not a breakpoint");
  *number = static_cast<int>(value);
  return true;
}

bool CommandCondition(const std::vector<std::string>& words, const std::string& line) {
  int number = 0;
  if (words.size() < 2) return Fail("condition needs N [EXPRESSION]");
  if (!ParseBreakpointNumber(words[1], &number)) return false;
  std::string error;
  const std::string condition = Rest(line, 2);
  if (!SetBreakpointCondition(number, condition, &error)) return Fail(error);
  if (condition.empty()) std::printf("breakpoint %d stops unconditionally\n", number);
  return false;
}

bool CommandIgnore(const std::vector<std::string>& words) {
  int number = 0;
  uint32_t count = 0;
  if (words.size() != 3) return Fail("ignore needs N COUNT");
  if (!ParseBreakpointNumber(words[1], &number)) return false;
  if (!ParseNumber(words[2], 0xFFFFFFFF, &count)) return Fail("'" + words[2] + "' is no count");
  std::string error;
  if (!SetBreakpointIgnoreCount(number, count, &error)) return Fail(error);
  std::printf("breakpoint %d: the next %u hits go on\n", number, count);
  return false;
}

// ---- list

bool ListAround(int file, uint32_t line) {
  std::string text;
  if (!SourceLine(file, 1, &text)) {
    return Fail(Info().files[file] +
                " is not in the source directories (directory DIR adds "
                "one)");
  }
  ListFile = file;
  ListNext = line > kListLines / 2 ? line - kListLines / 2 : 1;
  ListFromStop = false;
  return true;
}

bool CommandList(const std::vector<std::string>& words) {
  if (words.size() > 2) return Fail("list needs [FILE:LINE | FUNCTION | LINE]");
  if (words.size() == 2) {
    const std::string& where = words[1];
    const size_t colon = where.rfind(':');
    uint64_t line = 0;
    if (IsDecimal(where)) {
      if (ListFile < 0) return Fail("no file to list yet: name one, FILE:LINE");
      ReadDecimal(where, 0xFFFFFF, &line);
      if (!ListAround(ListFile, static_cast<uint32_t>(line))) return false;
    } else if (colon != std::string::npos) {
      const int file = FindSourceFile(Info(), where.substr(0, colon));
      if (file < 0) return Fail("no C file '" + where.substr(0, colon) + "' in the C records");
      if (ReadDecimal(where.substr(colon + 1), 0xFFFFFF, &line) != NumberResult::Ok) {
        return Fail("'" + where + "': FILE:LINE needs a line number");
      }
      if (!ListAround(file, static_cast<uint32_t>(line))) return false;
    } else {
      const CFunction* function = FindFunction(Info(), where);
      const CLine* start =
          function != nullptr ? LineAt(Info(), function->start, function->bank) : nullptr;
      if (start == nullptr) return Fail("no C function '" + where + "'");
      if (!ListAround(start->file, start->line)) return false;
    }
  } else if (ListFromStop) {
    std::vector<CallFrame> frames = CallStack();
    if (Selected >= frames.size()) return Fail("no frame to list");
    const CLine* line = FrameLine(Info(), frames[Selected]);
    if (line == nullptr) return Fail("no C line at this place");
    if (!ListAround(line->file, line->line)) return false;
  }
  std::string text;
  if (ListFile < 0 || !SourceLine(ListFile, ListNext, &text)) {
    return Fail(ListFile < 0 ? "no file to list"
                             : "line " + std::to_string(ListNext) + " is past the end of " +
                                   Info().files[ListFile]);
  }
  for (size_t i = 0; i < kListLines && SourceLine(ListFile, ListNext, &text); ++i, ++ListNext)
    std::printf("%u\t%s\n", ListNext, text.c_str());
  return false;
}

// ---- running

bool ParseLineCount(const std::vector<std::string>& words, uint64_t* count) {
  *count = 1;
  if (words.size() > 2) return Fail(words[0] + " needs [N]");
  if (words.size() == 2 && (!ParseNumber(words[1], UINT64_MAX, count) || *count == 0)) {
    return Fail("'" + words[1] + "' is not a count of 1 or more");
  }
  return true;
}

bool CommandStep(const std::vector<std::string>& words, bool overCalls) {
  uint64_t count = 1;
  std::string error;
  if (!ParseLineCount(words, &count)) return false;
  if (!ResumeLines(overCalls, count, &error)) return Fail(error);
  return true;
}

bool CommandFinish(const std::vector<std::string>& words) {
  if (words.size() != 1) return Fail("finish takes no arguments");
  const std::vector<CallFrame> frames = CallStack();
  std::string error;
  if (!ResumeFinish(frames, Selected, &error)) return Fail(error);
  std::printf("run till exit from #%zu  %s\n", Selected, FrameText(frames, Selected).c_str());
  Finishing = frames[Selected].function;
  return true;
}

// ---- frames

void PrintFrame(const std::vector<CallFrame>& frames, size_t frame) {
  std::printf("#%zu  %s\n", frame, FrameText(frames, frame).c_str());
  if (const CLine* line = FrameLine(Info(), frames[frame]); line != nullptr) {
    PrintSourceLine(line->file, line->line);
  }
}

bool CommandBacktrace(const std::vector<std::string>& words) {
  uint64_t most = 64;
  if (words.size() > 2 || (words.size() == 2 && !ParseNumber(words[1], 1000, &most))) {
    return Fail("bt needs [N]");
  }
  const std::vector<CallFrame> frames = CallStack(static_cast<size_t>(most));
  for (size_t i = 0; i < frames.size(); ++i)
    std::printf("#%zu  %s\n", i, FrameText(frames, i).c_str());
  return false;
}

bool CommandUpDown(const std::vector<std::string>& words, bool up) {
  uint64_t count = 1;
  if (words.size() > 2 || (words.size() == 2 && !ParseNumber(words[1], 1000, &count))) {
    return Fail(words[0] + " needs [N]");
  }
  const std::vector<CallFrame> frames = CallStack();
  if (up && Selected + count >= frames.size()) return Fail("no frame further out");
  if (!up && count > Selected) return Fail("no frame further in");
  Selected = up ? Selected + count : Selected - count;
  ListFromStop = true;
  PrintFrame(frames, Selected);
  return false;
}

bool CommandInfo(const std::vector<std::string>& words) {
  const std::string what = words.size() == 2 ? words[1] : "";
  if (what == "breakpoints" || what == "break" || what == "b") {
    if (Breakpoints().empty() && Watchpoints().empty()) {
      std::printf("no breakpoints or watchpoints\n");
      return false;
    }
    int last = 0;
    for (const Breakpoint& point : Breakpoints()) {
      std::string note;
      if (const CLine* line = LineAt(Info(), point.where.address, point.where.bank);
          line != nullptr && line->address == point.where.address) {
        note = "  " + Info().files[line->file] + ":" + std::to_string(line->line);
      }
      std::printf("%d  break  %s%s\n", point.number, PlaceWithSymbol(point.where).c_str(),
                  note.c_str());
      const BreakpointRule* rule = BreakpointRuleOf(point.number);
      if (rule == nullptr || point.number == last) continue;
      last = point.number;
      if (!rule->condition.empty()) std::printf("\tstop only if %s\n", rule->condition.c_str());
      if (!rule->logMessage.empty()) std::printf("\tlog \"%s\"\n", rule->logMessage.c_str());
      if (rule->hits > 0) std::printf("\thit %u times\n", rule->hits);
      if (rule->ignoreCount > 0) std::printf("\tthe next %u hits go on\n", rule->ignoreCount);
    }
    for (const Watchpoint& watch : Watchpoints()) {
      const bool port = watch.kind == WatchKind::Out || watch.kind == WatchKind::In;
      char range[24];
      std::snprintf(range, sizeof range, watch.last != watch.first ? "0x%04x-0x%04x" : "0x%04x",
                    watch.first, watch.last);
      std::string expression;
      for (const WatchedValue& watched : Watched) {
        if (watched.number == watch.number) expression = "  " + watched.expression;
      }
      std::printf("%d  watch  %s %s%s%s\n", watch.number, WatchKindName(watch.kind),
                  port ? "port " : "", range, expression.c_str());
    }
    return false;
  }
  if (what == "locals" || what == "args") {
    std::vector<CallFrame> frames;
    const CScopeView scope = SelectedScope(false, &frames);
    if (frames.empty() || frames[Selected].function == nullptr) {
      return Fail("no C function at this place");
    }
    const std::vector<const CVariable*> variables =
        what == "args" ? FrameParameters(frames[Selected]) : FrameLocals(frames[Selected]);
    for (const CVariable* variable : variables)
      std::printf("%s = %s\n", variable->name.c_str(), VariableText(scope, *variable).c_str());
    if (variables.empty()) std::printf(what == "args" ? "no arguments\n" : "no locals\n");
    return false;
  }
  if (what == "display") {
    if (Displays.empty()) std::printf("no displays\n");
    for (const Display& display : Displays) {
      std::printf("%d: %s%s\n", display.number,
                  display.format != 0 ? (std::string("/") + display.format + " ").c_str() : "",
                  display.expression.c_str());
    }
    return false;
  }
  return Fail("info needs breakpoints, locals, args or display");
}

// ---- values

bool CommandPrint(const std::string& line, char format) {
  if (!CheckFormat(format)) return false;
  CValue value;
  CScopeView scope;
  std::vector<CallFrame> frames;
  if (!Evaluate(Rest(line, 1), true, &value, &scope, &frames)) return false;
  PrintValue(scope, value, format, "");
  return false;
}

bool CommandSetVariable(const std::string& line) {
  const std::string text = Rest(line, 2);
  CExpression expression;
  std::string error;
  if (!ParseCExpression(text, &expression, &error)) return Fail(error);
  if (expression.nodes[expression.root].kind != CNodeKind::Assign) {
    return Fail("set var needs VARIABLE = VALUE");
  }
  if (RunEnded()) return Fail("the run has ended");
  CValue value;
  CScopeView scope;
  std::vector<CallFrame> frames;
  Evaluate(text, true, &value, &scope, &frames);
  return false;
}

// whatis and ptype take an expression or "struct TAG" / "union TAG".
bool CommandType(const std::string& line, bool expanded) {
  std::string text = Rest(line, 1);
  if (text.starts_with("struct ") || text.starts_with("union ")) text = "*(" + text + " *)0";
  std::vector<CallFrame> frames;
  CScopeView scope = SelectedScope(false, &frames);
  scope.typesOnly = true;
  CValue value;
  std::string error;
  if (!EvaluateCText(text, scope, &value, &error)) return Fail(error);
  const std::string name =
      expanded ? ExpandedTypeName(Info(), value.type) : TypeName(Info(), value.type);
  std::printf("type = %s\n", name.c_str());
  return false;
}

void ShowDisplay(const Display& display) {
  std::vector<CallFrame> frames;
  CScopeView scope = SelectedScope(false, &frames);
  CValue value;
  std::string error;
  const std::string shown = EvaluateCText(display.expression, scope, &value, &error)
                                ? FormatCValue(scope, value, display.format)
                                : "<" + error + ">";
  std::printf("%d: %s%s = %s\n", display.number,
              display.format != 0 ? (std::string("/") + display.format + " ").c_str() : "",
              display.expression.c_str(), shown.c_str());
}

bool CommandDisplay(const std::string& line, char format) {
  if (!CheckFormat(format)) return false;
  const std::string text = Rest(line, 1);
  if (text.empty()) {
    for (const Display& display : Displays)
      ShowDisplay(display);
    return false;
  }
  CExpression expression;
  std::string error;
  if (!ParseCExpression(text, &expression, &error)) return Fail(error);
  if (expression.nodes[expression.root].kind == CNodeKind::Assign) {
    return Fail("a display may not change the machine");
  }
  std::vector<CallFrame> frames;
  CScopeView scope = SelectedScope(false, &frames);
  const CFunction* function = scope.function;
  scope.function = nullptr;
  CValue value;
  if (EvaluateCText(text, scope, &value, &error)) function = nullptr;  // no local in it
  Displays.push_back({++LastDisplay, text, format, function});
  ShowDisplay(Displays.back());
  return false;
}

bool CommandUndisplay(const std::vector<std::string>& words) {
  if (words.size() == 1) {
    Displays.clear();
    return false;
  }
  for (size_t i = 1; i < words.size(); ++i) {
    uint32_t number = 0;
    const auto found = std::find_if(Displays.begin(), Displays.end(), [&](const Display& d) {
      return ParseNumber(words[i], 0x7FFFFFFF, &number) && d.number == static_cast<int>(number);
    });
    if (found == Displays.end()) return Fail("no display " + words[i]);
    Displays.erase(found);
  }
  return false;
}

// watch, rwatch and awatch of a C expression: a variable's whole size.
bool CommandWatchValue(const std::vector<std::string>& words, const std::string& line) {
  WatchKind kind = words[0] == "rwatch"   ? WatchKind::Read
                   : words[0] == "awatch" ? WatchKind::Access
                                          : WatchKind::Write;
  size_t skip = 1;
  if (words[0] == "watch" && words.size() >= 2) {
    const std::string& named = words[1];
    const bool memory = named == "write" || named == "read" || named == "access";
    if (named == "out" || named == "in" || (memory && words.size() == 2)) {
      CommandWatch(words);
      return false;
    }
    if (memory) {
      kind = named == "write"  ? WatchKind::Write
             : named == "read" ? WatchKind::Read
                               : WatchKind::Access;
      skip = 2;
    }
  }
  const std::string text = Rest(line, skip);
  CValue value;
  std::vector<CallFrame> frames;
  CScopeView scope = SelectedScope(false, &frames);
  std::string error;
  if (!EvaluateCText(text, scope, &value, &error) || value.place != CPlace::Memory) {
    // Not a variable of the C records: an address range or a linker symbol, as the watch of
    // the processor's memory view has them.
    if (words[0] == "watch" && words.size() == 3) {
      CommandWatch(words);
      return false;
    }
    if (error.empty()) error = "only a variable in memory can be watched";
    return Fail(error + " (watch write|read|access ADDR[-END] watches addresses)");
  }
  const uint32_t size = std::max<uint32_t>(TypeSize(Info(), value.type), 1);
  const auto last = static_cast<uint16_t>(value.address + size - 1);
  if (last < value.address) return Fail("the variable runs past the end of memory");
  const int number = AddWatchpoint(kind, value.address, last);
  CValue captured;
  CaptureCValue(scope, value, &captured, &error);
  Watched.push_back({number, text, kind, value, captured});
  std::printf("watchpoint %d: %s 0x%04x", number, WatchKindName(kind), value.address);
  if (last != value.address) std::printf("-0x%04x", last);
  std::printf(" (%s)\n", text.c_str());
  return false;
}

bool CommandDirectory(const std::vector<std::string>& words) {
  for (size_t i = 1; i < words.size(); ++i)
    AddSourceDirectory(words[i]);
  std::string list;
  for (const std::string& directory : SourceDirectories())
    list += (list.empty() ? "" : ":") + directory;
  std::printf("source directories: %s\n", list.empty() ? "(none)" : list.c_str());
  return false;
}

}  // namespace

const char* const kSourceHelp =
    "  break LOC [if EXPR] [log \"TEXT\"]\n"
    "                             stop before LOC: FILE.c:LINE (the line, or the next with\n"
    "                             code), a C function (its first statement), *ADDR, 0x1234,\n"
    "                             BANK:0x9000 (an address in the bank window with that bank\n"
    "                             mapped) or a symbol; only where EXPR is true; a logpoint\n"
    "                             prints TEXT with each {EXPR} in it filled in, and goes on\n"
    "  condition N [EXPR]         breakpoint N stops only where EXPR is true (or always)\n"
    "  ignore N COUNT             breakpoint N lets its next COUNT hits go on\n"
    "  watch [write|read|access] EXPR, rwatch EXPR, awatch EXPR\n"
    "                             stop after an instruction writes (reads, either) the variable\n"
    "                             or lvalue EXPR, all its bytes\n"
    "  info breakpoints           list the breakpoints and watchpoints\n"
    "  info locals | info args    the selected frame's local variables or parameters\n"
    "  list [FILE.c:LINE|FUNCTION|LINE]\n"
    "                             ten lines of the C source around LOC, or the next ten\n"
    "  step [N] | next [N]        run to the next C line, into calls (step) or over them (next)\n"
    "  finish                     run until the selected frame returns; prints its value\n"
    "  bt [N]                     the C call stack, innermost frame first\n"
    "  up [N] | down [N]          select the frame N further out or in\n"
    "  print[/x|d|u|c] EXPR       EXPR's value, kept as $N; EXPR is C over the selected frame's\n"
    "                             variables, the globals, $pc, $sp, $hl ... and $N, $, $$\n"
    "  set var VARIABLE = EXPR    change a variable\n"
    "  display[/F] [EXPR]         print EXPR after every stop (alone: all of them now);\n"
    "                             undisplay [N...], info display\n"
    "  whatis EXPR | ptype EXPR   EXPR's C type; ptype with a struct's fields\n"
    "  directory DIR              look for the C files in DIR too\n";

bool IsSourceCommand(const std::vector<std::string>& words) {
  char format = 0;
  const std::string name = CommandName(words[0], &format);
  if (name == "set") {
    return words.size() >= 2 && (words[1] == "var" || words[1] == "variable");
  }
  return std::find(std::begin(kCommands), std::end(kCommands), name) != std::end(kCommands);
}

bool RunSourceCommand(const std::vector<std::string>& words, const std::string& line) {
  char format = 0;
  const std::string name = CommandName(words[0], &format);
  const bool runs = name == "step" || name == "next" || name == "finish";
  if (RunEnded() && runs) return Fail("the run has ended");
  if (format != 0 && name != "print" && name != "display") return Fail("no format for " + name);
  if (name == "break") return CommandBreak(words, line);
  if (name == "condition") return CommandCondition(words, line);
  if (name == "ignore") return CommandIgnore(words);
  if (name == "list") return CommandList(words);
  if (name == "step" || name == "next") return CommandStep(words, name == "next");
  if (name == "finish") return CommandFinish(words);
  if (name == "bt") return CommandBacktrace(words);
  if (name == "up" || name == "down") return CommandUpDown(words, name == "up");
  if (name == "info") return CommandInfo(words);
  if (name == "print") return CommandPrint(line, format);
  if (name == "set") return CommandSetVariable(line);
  if (name == "whatis" || name == "ptype") return CommandType(line, name == "ptype");
  if (name == "display") return CommandDisplay(line, format);
  if (name == "undisplay") return CommandUndisplay(words);
  if (name == "directory") return CommandDirectory(words);
  if (name == "watch" || name == "rwatch" || name == "awatch") {
    if (words.size() < 2) return Fail(name + " needs EXPR");
    return CommandWatchValue(words, line);
  }
  return Fail("unknown command '" + words[0] + "'");
}

void ShowSourceStop(const StopReport& report) {
  Selected = 0;
  ListFromStop = true;
  const CFunction* finished = Finishing;
  Finishing = nullptr;
  std::erase_if(Watched, [](const WatchedValue& watched) {
    return std::none_of(Watchpoints().begin(), Watchpoints().end(),
                        [&](const Watchpoint& point) { return point.number == watched.number; });
  });
  if (report.kind == StopKind::EndOfRun) return;
  const std::vector<CallFrame> frames = CallStack(1);
  if (!frames.empty() && frames[0].function != nullptr) {
    std::printf("%s\n", FrameText(frames, 0).c_str());
    if (const CLine* line = FrameLine(Info(), frames[0]); line != nullptr) {
      PrintSourceLine(line->file, line->line);
    }
  }
  CScopeView scope = FrameScope(frames, 0, false);
  scope.history = &History;
  // Every watched value as it is at this stop: the old value of the next change, however the
  // machine came here (going back, a set var).
  for (WatchedValue& watched : Watched) {
    CValue now;
    std::string error;
    if (!CaptureCValue(scope, watched.place, &now, &error)) continue;
    if (report.kind == StopKind::Watchpoint && watched.number == report.number) {
      if (watched.kind == WatchKind::Read) {
        std::printf("value = %s\n", FormatCValue(scope, now).c_str());
      } else if (now.bytes != watched.last.bytes) {
        std::printf("old value = %s\nnew value = %s\n", FormatCValue(scope, watched.last).c_str(),
                    FormatCValue(scope, now).c_str());
      } else {
        std::printf("value = %s (unchanged)\n", FormatCValue(scope, now).c_str());
      }
    }
    watched.last = now;
  }
  if (report.kind == StopKind::Step && finished != nullptr) {
    CValue value;
    if (ReturnedValue(*finished, &value)) PrintValue(scope, value, 0, "value returned is ");
  }
  for (const Display& display : Displays) {
    if (display.function == nullptr ||
        (!frames.empty() && frames[0].function == display.function)) {
      ShowDisplay(display);
    }
  }
}
