// The order and kind of every bus operation, through a bus that records them: which bytes
// are opcode fetches, that CALL pushes before it reads its target, that a failed condition
// reads nothing, that words go low byte first, that memory operands are read once and
// written once, and that no byte combination left unimplemented touches anything but PC.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/interpreter.h"
#include "cpu_test_support.h"

namespace {

// Covers the whole 16-bit address space, so any uint16_t is a valid index.
std::array<uint8_t, 0x10000> TraceMemory;
std::string Trace;  // "F1000 R1001 W7FFE:03 I4000:FF O4000:12 ..."

// Kept out of line: the interpreter inlines everything else it calls.
[[gnu::noinline]] void Record(char kind, uint16_t address, int value) {
  // The longest item, such as W7FFE:03, takes eight characters and the terminator.
  char item[16];
  // A negative value means that there is none to show. Fetches and memory reads record only their
  // address, while writes and port operations record the byte too.
  if (value < 0) {
    std::snprintf(item, sizeof item, "%c%04X", kind, address);
  } else {
    std::snprintf(item, sizeof item, "%c%04X:%02X", kind, address, value);
  }
  if (!Trace.empty()) Trace += ' ';
  Trace += item;
}

// The bus handed to the interpreter as a template argument. FetchOpcode and ReadMemory return the
// same byte and differ only in the letter they record, which is what lets a trace tell an opcode
// fetch from an operand read.
struct TracingBus {
  static uint8_t FetchOpcode(uint16_t address) {
    Record('F', address, -1);
    return TraceMemory[address];
  }
  static uint8_t ReadMemory(uint16_t address) {
    Record('R', address, -1);
    return TraceMemory[address];
  }
  // The byte is stored as well as recorded, so a later read in the same step sees it.
  static void WriteMemory(uint16_t address, uint8_t value) {
    Record('W', address, value);
    TraceMemory[address] = value;
  }
  // Every port reads 0xFF, which is why the INI case expects W2000:FF.
  static uint8_t PortIn(uint16_t port) {
    Record('I', port, 0xFF);
    return 0xFF;
  }
  static void PortOut(uint16_t port, uint8_t value) { Record('O', port, value); }
};

// One instruction or interrupt acceptance with the exact trace it must leave. Registers not listed
// in `before` are zero, and so is all memory outside `code`.
struct OrderCase {
  const char* name;
  std::vector<uint8_t> code;  // at 0x1000
  Assignments before;
  const char* trace;
  // The vector byte of a pending interrupt. Any value from 0 up requests one, so -1 has to stand
  // for none.
  int irq = -1;
};

// Expected values follow from zeroed memory and code at 0x1000. CALL nn is three bytes long, so it
// pushes 0x1003 from SP 0x8000: 03 goes to 7FFE, then 10 to 7FFF. INC (HL) finds 0 and writes 01.
// In the interrupt cases the pushed address is 0x1000 because the NOP there has not run, and the
// handler's first opcode is fetched in the same step. In IM 2, I = 0x12 and vector 0x47 read the
// word at 0x1246, so bit 0 of the vector is dropped.
const OrderCase kOrderCases[] = {
    {"CALL nn pushes before it reads nn",
     {0xCD, 0x34, 0x12},
     {{"sp", 0x8000}},
     "F1000 W7FFE:03 W7FFF:10 R1001 R1002"},
    {"CALL NZ,nn not taken reads nothing", {0xC4, 0x34, 0x12}, {{"f", kFlagZ}}, "F1000"},
    {"JP NZ,nn not taken reads nothing", {0xC2, 0x00, 0x20}, {{"f", kFlagZ}}, "F1000"},
    {"JR Z,d not taken reads d", {0x28, 0x05}, {}, "F1000 R1001"},
    {"JR Z,d taken reads d", {0x28, 0x05}, {{"f", kFlagZ}}, "F1000 R1001"},
    {"JP Z,nn taken", {0xCA, 0x00, 0x20}, {{"f", kFlagZ}}, "F1000 R1001 R1002"},
    {"CALL C,nn taken pushes before it reads nn",
     {0xDC, 0x34, 0x12},
     {{"sp", 0x8000}, {"f", kFlagC}},
     "F1000 W7FFE:03 W7FFF:10 R1001 R1002"},
    {"RET NC not taken reads nothing", {0xD0}, {{"sp", 0x8000}, {"f", kFlagC}}, "F1000"},
    {"RET PO taken pops", {0xE0}, {{"sp", 0x8000}}, "F1000 R8000 R8001"},
    {"DJNZ taken reads d", {0x10, 0x05}, {{"b", 2}}, "F1000 R1001"},
    {"DJNZ not taken reads d", {0x10, 0x05}, {{"b", 1}}, "F1000 R1001"},
    {"RET pops low byte first", {0xC9}, {{"sp", 0x8000}}, "F1000 R8000 R8001"},
    {"RST 08 pushes low byte first", {0xCF}, {{"sp", 0x8000}}, "F1000 W7FFE:01 W7FFF:10"},
    {"PUSH BC", {0xC5}, {{"sp", 0x8000}, {"bc", 0x1234}}, "F1000 W7FFE:34 W7FFF:12"},
    {"POP BC", {0xC1}, {{"sp", 0x8000}}, "F1000 R8000 R8001"},
    {"LD (HL),n reads n, then writes", {0x36, 0x5A}, {{"hl", 0x2000}}, "F1000 R1001 W2000:5A"},
    {"INC (HL) reads once, writes once", {0x34}, {{"hl", 0x2000}}, "F1000 R2000 W2000:01"},
    {"EX (SP),HL reads the word, then writes it",
     {0xE3},
     {{"sp", 0x8000}, {"hl", 0x1234}},
     "F1000 R8000 R8001 W8000:34 W8001:12"},
    {"LD (nn),HL writes L, then H",
     {0x22, 0x00, 0x30},
     {{"hl", 0x1234}},
     "F1000 R1001 R1002 W3000:34 W3001:12"},
    {"LD HL,(nn)", {0x2A, 0x00, 0x30}, {}, "F1000 R1001 R1002 R3000 R3001"},
    {"LD A,(nn)", {0x3A, 0x00, 0x30}, {}, "F1000 R1001 R1002 R3000"},
    {"IN A,(n)", {0xDB, 0x42}, {{"a", 0x99}}, "F1000 R1001 I0042:FF"},
    {"OUT (n),A", {0xD3, 0x42}, {{"a", 0x99}}, "F1000 R1001 O0042:99"},
    {"SET 7,(HL): the second byte is an opcode fetch",
     {0xCB, 0xFE},
     {{"hl", 0x2000}},
     "F1000 F1001 R2000 W2000:80"},
    {"BIT 0,(HL) only reads", {0xCB, 0x46}, {{"hl", 0x2000}}, "F1000 F1001 R2000"},
    {"CB 36 does not read (HL)", {0xCB, 0x36}, {{"hl", 0x2000}}, "F1000 F1001"},
    {"ED 43: LD (nn),BC",
     {0xED, 0x43, 0x00, 0x30},
     {{"bc", 0x1234}},
     "F1000 F1001 R1002 R1003 W3000:34 W3001:12"},
    {"ED 70 touches no port", {0xED, 0x70}, {}, "F1000 F1001"},
    {"LDIR: read, write, read, write",
     {0xED, 0xB0},
     {{"hl", 0x2000}, {"de", 0x3000}, {"bc", 2}},
     "F1000 F1001 R2000 W3000:00 R2001 W3001:00"},
    {"OUTI reads memory, then the port BC",
     {0xED, 0xA3},
     {{"hl", 0x2000}, {"bc", 0x4201}},
     "F1000 F1001 R2000 O4201:00"},
    {"INI reads the port BC, then writes memory",
     {0xED, 0xA2},
     {{"hl", 0x2000}, {"bc", 0x4201}},
     "F1000 F1001 I4201:FF W2000:FF"},
    {"RLD reads once, writes once", {0xED, 0x6F}, {{"hl", 0x2000}}, "F1000 F1001 R2000 W2000:00"},
    {"LD (IX+d),n reads d and n before its one write",
     {0xDD, 0x36, 0x02, 0x99},
     {{"ix", 0x2000}},
     "F1000 F1001 R1002 R1003 W2002:99"},
    {"LD (IX+d),A",
     {0xDD, 0x77, 0xFE},
     {{"ix", 0x2000}, {"a", 0x44}},
     "F1000 F1001 R1002 W1FFE:44"},
    {"DD CB d 06: d is read, the operation byte fetched",
     {0xDD, 0xCB, 0x05, 0x06},
     {{"ix", 0x2000}},
     "F1000 F1001 R1002 F1003 R2005 W2005:00"},
    {"DD CB d 46 only reads",
     {0xDD, 0xCB, 0x05, 0x46},
     {{"ix", 0x2000}},
     "F1000 F1001 R1002 F1003 R2005"},
    {"DD CB d 07 does not touch memory",
     {0xDD, 0xCB, 0x05, 0x07},
     {{"ix", 0x2000}},
     "F1000 F1001 R1002 F1003"},
    {"FD CB d 36 does not touch memory",
     {0xFD, 0xCB, 0x05, 0x36},
     {{"iy", 0x2000}},
     "F1000 F1001 R1002 F1003"},
    {"DD 78 is fetched and does nothing", {0xDD, 0x78}, {}, "F1000 F1001"},
    {"EX (SP),IX",
     {0xDD, 0xE3},
     {{"sp", 0x8000}, {"ix", 0x1234}},
     "F1000 F1001 R8000 R8001 W8000:34 W8001:12"},
    {"LD (nn),IY",
     {0xFD, 0x22, 0x00, 0x30},
     {{"iy", 0x1234}},
     "F1000 F1001 R1002 R1003 W3000:34 W3001:12"},
    {"INC (IX+d) reads once, writes once",
     {0xDD, 0x34, 0x05},
     {{"ix", 0x2000}},
     "F1000 F1001 R1002 R2005 W2005:01"},
    {"IM 0 acceptance: push, then the handler's opcode at the vector",
     {0x00},
     {{"sp", 0x8000}, {"iff1", 1}, {"im", 0}},
     "W7FFE:00 W7FFF:10 F0046",
     0x46},
    {"IM 1 acceptance: push, then the handler's opcode at 0x0038",
     {0x00},
     {{"sp", 0x8000}, {"iff1", 1}, {"im", 1}},
     "W7FFE:00 W7FFF:10 F0038",
     0x42},
    {"IM 2 acceptance: push, then the vector word, then the handler's opcode",
     {0x00},
     {{"sp", 0x8000}, {"iff1", 1}, {"im", 2}, {"i", 0x12}},
     "W7FFE:00 W7FFF:10 R1246 R1247 F0000",
     0x47},
};

class BusOrder : public testing::TestWithParam<OrderCase> {};

// Builds the machine from nothing for each case, runs one step and compares the whole trace as
// text, so an extra, missing or reordered operation fails alike.
TEST_P(BusOrder, Trace) {
  const OrderCase& test = GetParam();
  TraceMemory.fill(0);
  std::copy(test.code.begin(), test.code.end(), TraceMemory.begin() + 0x1000);
  // The state is cleared first and the case's registers are laid over it, so nothing carries over
  // from the case before.
  Cpu = CpuState{};
  Cpu.pc = 0x1000;
  for (const auto& [name, value] : test.before)
    ASSERT_TRUE(SetRegister(Cpu, name, value));
  // The request alone is not enough for an acceptance: the interrupt cases also set iff1, which is
  // zero otherwise.
  IrqPending = test.irq >= 0;
  IrqVector = test.irq >= 0 ? static_cast<uint8_t>(test.irq) : 0;
  // Cleared just before the step, so the trace holds that step only.
  Trace.clear();
  z80::RunSteps<TracingBus>(1);
  EXPECT_EQ(Trace, test.trace);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique. The index in front keeps them distinct even where the text is cut at 40 characters: "JR
// Z,d not taken reads d" becomes 3_JR_Z_d_not_taken_reads_d.
std::string OrderCaseName(const testing::TestParamInfo<OrderCase>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (const char* p = info.param.name; *p != '\0' && name.size() < 40; ++p) {
    // The cast is needed because isalnum is undefined for negative char values.
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return name;
}

// GoogleTest finds this by argument type and prints the case's name in its messages, not the raw
// bytes of the structure.
void PrintTo(const OrderCase& test, std::ostream* out) {
  *out << test.name;
}

INSTANTIATE_TEST_SUITE_P(Processor, BusOrder, testing::ValuesIn(kOrderCases), OrderCaseName);

// A prefix with the predicate that picks its unimplemented operation bytes. All of them share one
// trace, since it depends only on how many bytes are consumed and how each is read.
struct NoOperationGroup {
  std::vector<uint8_t> lead;  // the bytes before the operation byte
  bool (*isNoOperation)(int op);
  const char* trace;
};

// Every unimplemented combination consumes its bytes (fetched, or read for the displacement
// of DD CB d op), makes no other bus operation and changes nothing but PC, whatever the
// registers hold: IFF2 set against a RETN duplicate, IM 1 against an IM one, BC a live port.
TEST(BusOrder, NoOperationsTouchNothingButPc) {
  // DD and FD share their predicates, so the IX and IY forms must leave the same operation bytes
  // unimplemented.
  const NoOperationGroup groups[] = {
      {{0xCB}, IsCbNoOperation, "F1000 F1001"},
      {{0xED}, IsEdNoOperation, "F1000 F1001"},
      {{0xDD}, IsIndexNoOperation, "F1000 F1001"},
      {{0xFD}, IsIndexNoOperation, "F1000 F1001"},
      {{0xDD, 0xCB, 0x05}, IsIndexCbNoOperation, "F1000 F1001 R1002 F1003"},
      {{0xFD, 0xCB, 0x05}, IsIndexCbNoOperation, "F1000 F1001 R1002 F1003"},
  };
  CpuState initial{};
  // Each register pair has a value of its own, so an exchange or a copy between pairs shows up as
  // a difference.
  const Assignments registers = {{"pc", 0x1000},  {"sp", 0x8000},  {"af", 0x5AD7},  {"bc", 0x4003},
                                 {"de", 0x3000},  {"hl", 0x2000},  {"ix", 0x2100},  {"iy", 0x2200},
                                 {"af_", 0x1234}, {"bc_", 0x5678}, {"de_", 0x9ABC}, {"hl_", 0xDEF0},
                                 {"i", 0x12},     {"r", 0x34},     {"im", 1},       {"iff2", 1}};
  for (const auto& [name, value] : registers)
    ASSERT_TRUE(SetRegister(initial, name, value)) << name;
  for (const NoOperationGroup& group : groups) {
    for (int op = 0; op < 256; ++op) {
      if (!group.isNoOperation(op)) continue;
      // Refilled for every operation byte, so no combination sees what an earlier one left.
      TraceMemory.fill(0x11);
      std::copy(group.lead.begin(), group.lead.end(), TraceMemory.begin() + 0x1000);
      TraceMemory[0x1000 + group.lead.size()] = static_cast<uint8_t>(op);
      Cpu = initial;
      // A fixed seed, compared after the step, shows whether the instruction drew a random byte.
      RandomSeed = 0x4321;
      // With a request pending, the step could be an acceptance and not the instruction.
      IrqPending = false;
      Trace.clear();
      z80::RunSteps<TracingBus>(1);
      CpuState expected = initial;
      // The prefix bytes plus the operation byte: 0x1002 after a single prefix, 0x1004 after DD CB
      // d.
      expected.pc = static_cast<uint16_t>(0x1000 + group.lead.size() + 1);
      char name[32];
      // Gives "ED 00" or "DD CB d 07", so a failure inside the loops names its combination.
      std::snprintf(name, sizeof name, "%02X%s %02X", group.lead[0],
                    group.lead.size() > 1 ? " CB d" : "", op);
      EXPECT_EQ(Trace, group.trace) << name;
      // Reports each differing register separately and goes on, so one run shows every combination
      // that fails.
      for (const std::string& difference : RegisterDifferences(Cpu, expected))
        ADD_FAILURE() << name << ": " << difference;
      EXPECT_EQ(RandomSeed, 0x4321) << name;
    }
  }
}

}  // namespace
