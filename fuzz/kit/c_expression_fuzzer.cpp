// Any text as a debugger expression: a clear refusal, or a value that prints, opens and is
// kept in the history, evaluated over a small program's records and a memory of its own.
#include <array>
#include <string>
#include <string_view>

#include "fuzz_directory.h"
#include "kit/c_expression.h"

namespace {

constexpr const char* kRecords =
    "M:t\n"
    "F:G$sum$0_0$0({2}DF,SL:S),C,0,2,0,0,0\n"
    "S:Lt.sum$n$1_0$3({1}SC:U),B,1,4\n"
    "S:Lt.sum$p$1_0$0({2}DG,STpoint:S),B,1,-6\n"
    "S:Lt.sum$i$1_0$4({1}SC:U),R,0,0,[c]\n"
    "T:Ft$point[({0}S:S$x$0_0$0({2}SI:S),Z,0,0)({2}S:S$y$0_0$0({1}SC:U),Z,0,0)"
    "({3}S:S$z$0_0$0({4}SL:S),Z,0,0)({7}S:S$next$0_0$0({2}DG,STpoint:S),Z,0,0)]\n"
    "T:Ft$bits[({0}S:S$x$0_0$0({1}SB0$3:U),Z,0,0)({0}S:S$y$0_0$0({1}SB3$5:S),Z,0,0)]\n"
    "S:G$pts$0_0$0({27}DA3d,STpoint:S),E,0,0\n"
    "S:G$name$0_0$0({2}DG,SC:U),E,0,0\n"
    "S:G$flags$0_0$0({1}STbits:S),E,0,0\n"
    "S:G$ratio$0_0$0({4}SF:S),E,0,0\n"
    "S:G$grid$0_0$0({12}DA2d,DA3d,SI:S),E,0,0\n"
    "S:G$big$0_0$0({8}SI:U),E,0,0\n"
    "L:G$sum$0$0:10A\n"
    "L:XG$sum$0$0:191\n"
    "L:G$pts$0_0$0:E100\n"
    "L:G$name$0_0$0:E124\n"
    "L:G$flags$0_0$0:E126\n"
    "L:G$ratio$0_0$0:E127\n"
    "L:G$grid$0_0$0:E12B\n"
    "L:G$big$0_0$0:E137\n";

struct Machine {
  DebugInfo info;
  SymbolTable symbols;
  std::array<uint8_t, 0x10000> memory{};
  std::array<uint8_t, 16> registers{};
  std::vector<CValue> history;
  CScopeView scope;

  Machine() {
    std::string error;
    if (!ParseCdb(kRecords, "t.cdb", &info, &error)) std::abort();
    symbols.symbols.push_back({"_ticks", 0xE0F0, -1});
    for (size_t i = 0; i < memory.size(); ++i)
      memory[i] = static_cast<uint8_t>(i * 7);
    scope.info = &info;
    scope.symbols = &symbols;
    scope.function = FindFunction(info, "sum");
    scope.level = 1;
    scope.block = 4;
    scope.hasFrameBase = true;
    scope.frameBase = 0xFF00;
    scope.registersKnown = true;
    scope.readMemory = [this](uint16_t address, int) { return memory[address]; };
    scope.writeMemory = [this](uint16_t address, uint8_t value) { memory[address] = value; };
    scope.readRegister = [this](CRegister reg) { return registers[static_cast<size_t>(reg)]; };
    scope.writeRegister = [this](CRegister reg, uint8_t value) {
      registers[static_cast<size_t>(reg)] = value;
    };
    scope.machineRegister = [](std::string_view name, uint32_t* value, int* bits) {
      *value = 0x1234;
      *bits = name.size() == 1 ? 8 : 16;
      return name == "a" || name == "hl" || name == "pc" || name == "sp";
    };
    scope.history = &history;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine* machine = new Machine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CExpression expression;
  std::string error;
  if (!ParseCExpression(text, &expression, &error)) {
    Check(!error.empty());
    return 0;
  }
  Check(expression.root >= 0 && static_cast<size_t>(expression.root) < expression.nodes.size());
  CValue value;
  if (!EvaluateCExpression(expression, machine->scope, &value, &error)) {
    Check(!error.empty());
    return 0;
  }
  Check(value.type >= 0 && static_cast<size_t>(value.type) < machine->info.types.size());
  Check(!FormatCValue(machine->scope, value).empty());
  Check(!FormatCValue(machine->scope, value, 'x').empty());
  for (const auto& [name, child] : CValueChildren(machine->scope, value))
    Check(!name.empty() && !FormatCValue(machine->scope, child).empty());
  CValue captured;
  if (CaptureCValue(machine->scope, value, &captured, &error) && machine->history.size() < 64) {
    machine->history.push_back(captured);
  }
  bool truth = false;
  CValueIsTrue(machine->scope, value, &truth, &error);
  return 0;
}
