// SDCC's .cdb debug records: functions, variables and where each one lives, struct records,
// type names, line tables and their lookups, banked code, and a table of broken files.
#include "kit/cdb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// What sdcc --debug -mz80 and sdldz80 -y wrote for this program, linked at 0x0100 with its
// variables from 0xE100:
//    8
//    9  static int add(int a, int b) {
//   10    int s = a + b;
//   11    counter++;
//   12    return s;
//   13  }
//   14
//   15  long sum(struct point *p, unsigned char n) {
//   16    long t = 0;
//   17    unsigned char i;
//   18    for (i = 0; i < n; i++) {
//   19      t += p[i].x + add(p[i].y, 2);
//   20    }
//   21    return t;
//   22  }
//   23
//   24  void main(void) {
//   25    static int calls;
//   26    int local[4];
//   27    calls++;  ...  31 }
constexpr const char* kProgram =
    "M:t\n"
    "F:Ft$add$0_0$0({2}DF,SI:S),C,0,0,0,0,0\n"
    "S:Lt.add$b$1_0$0({2}SI:S),R,0,0,[e,d]\n"
    "S:Lt.add$a$1_0$0({2}SI:S),R,0,0,[l,h]\n"
    "S:Lt.add$s$1_0$2({2}SI:S),R,0,0,[e,d]\n"
    "F:G$sum$0_0$0({2}DF,SL:S),C,0,2,0,0,0\n"
    "S:Lt.sum$n$1_0$3({1}SC:U),B,1,4\n"
    "S:Lt.sum$p$1_0$0({2}DG,STpoint:S),B,1,-6\n"
    "S:Lt.sum$t$1_0$4({4}SL:S),B,1,-4\n"
    "S:Lt.sum$i$1_0$4({1}SC:U),R,0,0,[c]\n"
    "S:Lt.sum$sloc0$0_1$0({4}SL:S),B,1,-4\n"
    "F:G$main$0_0$0({2}DF,SV:S),C,0,8,0,0,0\n"
    "S:Lt.main$local$1_0$8({8}DA4d,SI:S),B,1,-8\n"
    "T:Ft$point[({0}S:S$x$0_0$0({2}SI:S),Z,0,0)({2}S:S$y$0_0$0({1}SC:U),Z,0,0)"
    "({3}S:S$z$0_0$0({4}SL:S),Z,0,0)({7}S:S$next$0_0$0({2}DG,STpoint:S),Z,0,0)]\n"
    "S:G$name$0_0$0({2}DG,SC:U),E,0,0\n"
    "S:G$pts$0_0$0({27}DA3d,STpoint:S),E,0,0\n"
    "S:Ft$counter$0_0$0({2}SI:S),E,0,0\n"
    "S:G$total$0_0$0({4}SL:S),E,0,0\n"
    "S:Lt.main$calls$1_0$8({2}SI:S),E,0,0\n"
    "S:G$sum$0_0$0({2}DF,SL:S),C,0,2\n"
    "L:C$t.c$10$1_0$2:100\n"
    "L:C$t.c$9$0_0$2:100\n"
    "L:Ft$add$0$0:100\n"
    "L:C$t.c$11$1_0$2:102\n"
    "L:C$t.c$12$1_0$2:109\n"
    "L:C$t.c$13$1_0$2:109\n"
    "L:XFt$add$0$0:109\n"
    "L:C$t.c$15$1_0$4:10A\n"
    "L:G$sum$0$0:10A\n"
    "L:C$t.c$16$2_0$4:120\n"
    "L:C$t.c$18$1_0$4:12D\n"
    "L:C$t.c$19$3_0$6:135\n"
    "L:C$t.c$18$2_0$5:17D\n"
    "L:C$t.c$21$1_0$4:181\n"
    "L:C$t.c$22$1_0$4:191\n"
    "L:XG$sum$0$0:191\n"
    "L:C$t.c$24$1_0$8:192\n"
    "L:G$main$0$0:192\n"
    "L:C$t.c$27$1_0$8:19F\n"
    "L:C$t.c$31$1_0$8:1CA\n"
    "L:XG$main$0$0:1CA\n"
    "L:A$crt0$40:1CB\n"
    "L:G$pts$0_0$0:E100\n"
    "L:Ft$counter$0_0$0:E11B\n"
    "L:G$total$0_0$0:E11D\n"
    "L:Lt.main$calls$1_0$8:E122\n"
    "L:G$name$0_0$0:E124\n";

DebugInfo Parse(const std::string& text) {
  DebugInfo info;
  std::string error;
  EXPECT_TRUE(ParseCdb(text, "t.cdb", &info, &error)) << error;
  return info;
}

const CVariable* Variable(const DebugInfo& info, const std::string& name) {
  for (const CVariable& variable : info.variables) {
    if (variable.name == name) return &variable;
  }
  return nullptr;
}

TEST(Cdb, ReadsFunctionsWithTheirRangesAndFirstStatements) {
  const DebugInfo info = Parse(kProgram);
  struct Case {
    const char* name;
    bool isStatic;
    uint16_t start;
    uint16_t end;
    uint16_t bodyStart;  // past the frame's set-up: the first line after the opening one
    const char* type;
  };
  const Case cases[] = {{"add", true, 0x0100, 0x0109, 0x0100, "int ()"},
                        {"sum", false, 0x010A, 0x0191, 0x0120, "long ()"},
                        {"main", false, 0x0192, 0x01CA, 0x019F, "void ()"}};
  ASSERT_EQ(info.functions.size(), std::size(cases));
  for (const Case& c : cases) {
    const CFunction* function = FindFunction(info, c.name);
    ASSERT_NE(function, nullptr) << c.name;
    EXPECT_EQ(function->module, "t") << c.name;
    EXPECT_EQ(function->isStatic, c.isStatic) << c.name;
    EXPECT_TRUE(function->hasAddress) << c.name;
    EXPECT_EQ(function->start, c.start) << c.name;
    EXPECT_EQ(function->end, c.end) << c.name;
    EXPECT_EQ(function->bodyStart, c.bodyStart) << c.name;
    EXPECT_EQ(function->bank, -1) << c.name;
    EXPECT_EQ(TypeName(info, function->type), c.type) << c.name;
    ASSERT_GE(function->file, 0) << c.name;
    EXPECT_EQ(info.files[function->file], "t.c") << c.name;
    EXPECT_EQ(FunctionAt(info, c.start, -1), function) << c.name;
    EXPECT_EQ(FunctionAt(info, c.end, 3), function) << c.name;
  }
  EXPECT_EQ(FunctionAt(info, 0x01CB, -1), nullptr);
  EXPECT_EQ(FunctionAt(info, 0x00FF, -1), nullptr);
}

TEST(Cdb, ReadsWhereEachVariableLivesAndItsType) {
  const DebugInfo info = Parse(kProgram);
  struct Case {
    const char* name;
    CScope scope;
    const char* function;  // "" for none
    const char* type;
    CStorage storage;
    int place;  // the address, the IX offset, or the first register
    size_t registers;
  };
  const Case cases[] = {
      {"a", CScope::Local, "add", "int", CStorage::Registers, int(CRegister::L), 2},
      {"b", CScope::Local, "add", "int", CStorage::Registers, int(CRegister::E), 2},
      {"i", CScope::Local, "sum", "unsigned char", CStorage::Registers, int(CRegister::C), 1},
      {"n", CScope::Local, "sum", "unsigned char", CStorage::Stack, 4, 0},
      {"p", CScope::Local, "sum", "struct point *", CStorage::Stack, -6, 0},
      {"t", CScope::Local, "sum", "long", CStorage::Stack, -4, 0},
      {"local", CScope::Local, "main", "int [4]", CStorage::Stack, -8, 0},
      {"calls", CScope::Local, "main", "int", CStorage::Static, 0xE122, 0},
      {"counter", CScope::File, "", "int", CStorage::Static, 0xE11B, 0},
      {"pts", CScope::Global, "", "struct point [3]", CStorage::Static, 0xE100, 0},
      {"name", CScope::Global, "", "unsigned char *", CStorage::Static, 0xE124, 0},
  };
  for (const Case& c : cases) {
    const CVariable* variable = Variable(info, c.name);
    ASSERT_NE(variable, nullptr) << c.name;
    EXPECT_EQ(variable->scope, c.scope) << c.name;
    EXPECT_EQ(variable->module, "t") << c.name;
    const std::string function =
        variable->function < 0 ? "" : info.functions[variable->function].name;
    EXPECT_EQ(function, c.function) << c.name;
    EXPECT_EQ(TypeName(info, variable->type), c.type) << c.name;
    EXPECT_EQ(variable->storage, c.storage) << c.name;
    switch (c.storage) {
      case CStorage::Static:
        EXPECT_TRUE(variable->hasAddress) << c.name;
        EXPECT_EQ(variable->address, c.place) << c.name;
        break;
      case CStorage::Stack:
        EXPECT_EQ(variable->stackOffset, c.place) << c.name;
        break;
      default:
        ASSERT_EQ(variable->registers.size(), c.registers) << c.name;
        EXPECT_EQ(int(variable->registers[0]), c.place) << c.name;
    }
  }
  // The compiler's temporaries are nobody's variables; a function's symbol record is no
  // variable either.
  EXPECT_EQ(Variable(info, "sloc0"), nullptr);
  EXPECT_EQ(Variable(info, "sum"), nullptr);
  EXPECT_EQ(info.functions[1].variables.size(), 4u);  // n, p, t, i
  // The parameters, as declared: those in registers have block 0, those on the stack lie at
  // IX+4 on.
  const std::vector<std::pair<const char*, std::vector<std::string>>> parameters = {
      {"add", {"a", "b"}}, {"sum", {"p", "n"}}, {"main", {}}};
  for (const auto& [name, expected] : parameters) {
    std::vector<std::string> names;
    for (int index : FindFunction(info, name)->parameters)
      names.push_back(info.variables[index].name);
    EXPECT_EQ(names, expected) << name;
  }
  // The total's type chain holds its size; the struct's comes from its fields.
  EXPECT_EQ(TypeSize(info, Variable(info, "total")->type), 4u);
  EXPECT_EQ(TypeSize(info, Variable(info, "pts")->type), 27u);
}

TEST(Cdb, ReadsStructRecordsWithTheirFields) {
  const DebugInfo info = Parse(kProgram);
  ASSERT_EQ(info.records.size(), 1u);
  const CRecord& point = info.records[0];
  EXPECT_EQ(point.name, "point");
  EXPECT_TRUE(point.defined);
  EXPECT_FALSE(point.isUnion);
  EXPECT_EQ(point.size, 9u);
  const std::pair<const char*, const char*> fields[] = {
      {"x", "int"}, {"y", "unsigned char"}, {"z", "long"}, {"next", "struct point *"}};
  const uint32_t offsets[] = {0, 2, 3, 7};
  ASSERT_EQ(point.fields.size(), std::size(fields));
  for (size_t i = 0; i < std::size(fields); ++i) {
    EXPECT_EQ(point.fields[i].name, fields[i].first);
    EXPECT_EQ(point.fields[i].offset, offsets[i]);
    EXPECT_EQ(TypeName(info, point.fields[i].type), fields[i].second);
  }
}

TEST(Cdb, NamesEveryKindOfType) {
  const DebugInfo info = Parse(
      "M:c\n"
      "T:Fc$__00000000[({0}S:S$a$0_0$0({1}SC:U),Z,0,0)({1}S:S$b$0_0$0({2}SI:S),Z,0,0)]\n"
      "T:Fc$u[({0}S:S$l$0_0$0({4}SL:S),Z,0,0)({0}S:S$bytes$0_0$0({4}DA4d,SC:U),Z,0,0)]\n"
      "T:Fc$bits[({0}S:S$x$0_0$0({1}SB0$3:U),Z,0,0)({0}S:S$y$0_0$0({1}SB3$5:U),Z,0,0)"
      "({1}S:S$z$0_0$0({2}SI:S),Z,0,0)]\n"
      "T:Fc$list[({0}S:S$head$0_0$0({2}DG,STnode:S),Z,0,0)]\n"
      "S:G$an$0_0$0({3}ST__00000000:S),E,0,0\n"
      "S:G$un$0_0$0({4}STu:S),E,0,0\n"
      "S:G$bi$0_0$0({3}STbits:S),E,0,0\n"
      "S:G$li$0_0$0({2}STlist:S),E,0,0\n"
      "S:G$flag$0_0$0({1}:S),E,0,0\n"
      "S:G$sc$0_0$0({1}SC:S),E,0,0\n"
      "S:G$sh$0_0$0({2}SS:U),E,0,0\n"
      "S:G$ll$0_0$0({8}SI:S),E,0,0\n"
      "S:G$ull$0_0$0({8}SI:U),E,0,0\n"
      "S:G$big$0_0$0({4}SL:U),E,0,0\n"
      "S:G$fl$0_0$0({4}SF:S),E,0,0\n"
      "S:G$fp$0_0$0({2}DC,DF,SI:S),E,0,0\n"
      "S:G$grid$0_0$0({12}DA2d,DA3d,SI:S),E,0,0\n"
      "S:G$lls$0_0$0({16}DA2d,SI:U),E,0,0\n"
      "S:G$pp$0_0$0({2}DG,DG,SC:U),E,0,0\n"
      "S:G$table$0_0$0({4}DA2d,DC,DF,SV:S),E,0,0\n"
      "S:G$rows$0_0$0({2}DG,DA3d,SI:S),E,0,0\n");
  struct Case {
    const char* name;
    const char* type;
    uint32_t size;
  };
  const Case cases[] = {
      {"an", "struct {...}", 3},
      {"un", "union u", 4},
      {"bi", "struct bits", 3},
      {"li", "struct list", 2},
      {"flag", "_Bool", 1},
      {"sc", "signed char", 1},
      {"sh", "unsigned short", 2},
      {"ll", "long long", 8},
      {"ull", "unsigned long long", 8},
      {"big", "unsigned long", 4},
      {"fl", "float", 4},
      {"fp", "int (*)()", 2},
      {"grid", "int [2][3]", 12},
      {"lls", "unsigned long long [2]", 16},
      {"pp", "unsigned char **", 2},
      {"table", "void (*[2])()", 4},
      {"rows", "int (*)[3]", 2},
  };
  for (const Case& c : cases) {
    const CVariable* variable = Variable(info, c.name);
    ASSERT_NE(variable, nullptr) << c.name;
    EXPECT_EQ(TypeName(info, variable->type), c.type) << c.name;
    EXPECT_EQ(TypeSize(info, variable->type), c.size) << c.name;
  }
  // Bit-fields keep their place in their unit; a pointer to an undefined struct is to an
  // incomplete one.
  const CRecord& bits = info.records[info.types[Variable(info, "bi")->type].record];
  const CType& y = info.types[bits.fields[1].type];
  EXPECT_EQ(y.kind, CTypeKind::BitField);
  EXPECT_EQ(y.bitOffset, 3);
  EXPECT_EQ(y.bitWidth, 5);
  const CRecord& list = info.records[info.types[Variable(info, "li")->type].record];
  const CType& head = info.types[list.fields[0].type];
  EXPECT_FALSE(info.records[info.types[head.target].record].defined);
}

TEST(Cdb, FindsTheLineOfAnAddressAndWhereALineStarts) {
  const DebugInfo info = Parse(kProgram);
  struct AtCase {
    uint16_t address;
    uint32_t line;  // 0: none
  };
  // Of two lines at one address, the later; a line holds its code up to the next record.
  const AtCase at[] = {{0x0100, 10}, {0x0101, 10}, {0x0102, 11}, {0x0109, 13},
                       {0x010A, 15}, {0x011F, 15}, {0x0120, 16}, {0x0180, 18},
                       {0x0191, 22}, {0x01CA, 31}, {0x01CB, 0},  {0x00FF, 0}};
  for (const AtCase& c : at) {
    const CLine* line = LineAt(info, c.address, -1);
    EXPECT_EQ(line == nullptr ? 0 : line->line, c.line) << std::hex << c.address;
  }
  EXPECT_TRUE(IsLineStart(info, 0x0135, -1));
  EXPECT_FALSE(IsLineStart(info, 0x0136, -1));
  EXPECT_EQ(LineEnd(info, *LineAt(info, 0x0135, -1)), 0x017Du);
  EXPECT_EQ(LineEnd(info, *LineAt(info, 0x0191, -1)), 0x0192u);  // the return instruction

  const int file = FindSourceFile(info, "t.c");
  ASSERT_EQ(file, 0);
  EXPECT_EQ(FindSourceFile(info, "src/game/t.c"), 0);
  EXPECT_EQ(FindSourceFile(info, "u.c"), -1);
  struct StartCase {
    uint32_t asked;
    uint32_t found;  // 0: none
    std::vector<uint16_t> addresses;
  };
  const StartCase starts[] = {
      {18, 18, {0x012D, 0x017D}},  // a loop's line: its start and its step
      {17, 18, {0x012D, 0x017D}},  // a declaration without code: the next line with some
      {14, 15, {0x010A}},          // between two functions: the next one's opening line
      {20, 21, {0x0181}},         {32, 0, {}},  // past the last line
  };
  for (const StartCase& c : starts) {
    uint32_t found = 0;
    const std::vector<const CLine*> lines = LineStarts(info, file, c.asked, &found);
    std::vector<uint16_t> addresses;
    for (const CLine* line : lines)
      addresses.push_back(line->address);
    EXPECT_EQ(addresses, c.addresses) << c.asked;
    if (!lines.empty()) {
      EXPECT_EQ(found, c.found) << c.asked;
    }
  }
}

// The SDK's NAME.cdb: the fixed link, then bank 1's link at 1 x 0x10000 + its addresses; bank 0
// is linked with the fixed ROM.
TEST(Cdb, KeepsBanksApart) {
  const DebugInfo info = Parse(
      "M:service\n"
      "F:G$Service$0_0$0({2}DF,SV:S),C,0,0,0,0,0\n"
      "L:C$service.c$5$1_0$1:8000\n"
      "L:G$Service$0$0:8000\n"
      "L:C$service.c$6$1_0$1:8004\n"
      "L:XG$Service$0$0:8010\n"
      "M:texts\n"
      "F:G$Work$0_0$0({2}DF,SI:S),C,0,0,0,0,0\n"
      "S:Lt.Work$n$1_0$0({1}SC:U),R,0,0,[a]\n"
      "L:C$texts.c$20$1_0$1:18002\n"
      "L:G$Work$0$0:18002\n"
      "L:C$texts.c$21$1_0$1:18006\n"
      "L:XG$Work$0$0:18020\n");
  const CFunction* service = FindFunction(info, "Service");
  const CFunction* work = FindFunction(info, "Work");
  ASSERT_NE(service, nullptr);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(service->bank, 0);
  EXPECT_EQ(work->bank, 1);
  EXPECT_EQ(work->start, 0x8002);
  EXPECT_EQ(FunctionAt(info, 0x8006, 0), service);
  EXPECT_EQ(FunctionAt(info, 0x8006, 1), work);
  EXPECT_EQ(FunctionAt(info, 0x8006, 2), nullptr);
  EXPECT_EQ(LineAt(info, 0x8006, 0)->line, 6u);
  EXPECT_EQ(LineAt(info, 0x8006, 1)->line, 21u);
  EXPECT_FALSE(IsLineStart(info, 0x8002, 0));
  EXPECT_TRUE(IsLineStart(info, 0x8002, 1));
}

// A function that takes its stack parameters off itself returns through JP (HL), and the
// linker lists no end for it: it ends before the next symbol of its part of memory, or a little
// past its last line.
TEST(Cdb, EndsAFunctionWithoutAnEndRecordBeforeTheNextSymbol) {
  const DebugInfo info = Parse(
      "M:k\n"
      "F:Fk$Rectangle$0_0$0({2}DF,SV:S),C,0,2,0,0,0\n"
      "F:G$Copy$0_0$0({2}DF,SV:S),C,0,0,0,0,0\n"
      "S:Fk$__str_0$0_0$0({3}DA3d,SC:U),D,0,0\n"
      "F:G$Last$0_0$0({2}DF,SV:S),C,0,0,0,0,0\n"
      "L:C$k.c$24$1_0$32:445\n"
      "L:Fk$Rectangle$0$0:445\n"
      "L:C$k.c$30$1_0$32:49B\n"
      "L:C$k.c$32$1_0$34:4A3\n"
      "L:G$Copy$0$0:4A3\n"
      "L:C$k.c$41$1_0$34:4E4\n"
      "L:Fk$__str_0$0_0$0:4F0\n"
      "L:G$Last$0$0:500\n"
      "L:C$k.c$50$1_0$40:500\n"
      "L:C$k.c$52$1_0$40:510\n"
      "L:G$kept$0_0$0:E100\n");
  struct Case {
    const char* name;
    uint16_t end;
  };
  const Case cases[] = {{"Rectangle", 0x04A2}, {"Copy", 0x04EF}, {"Last", 0x0520}};
  for (const Case& c : cases)
    EXPECT_EQ(FindFunction(info, c.name)->end, c.end) << c.name;
  EXPECT_EQ(LineEnd(info, *LineAt(info, 0x049B, -1)), 0x04A3u);
}

// Two bank links may each have a global function of one name: each link's addresses go to its
// own. A global declared in several modules is one variable.
TEST(Cdb, GivesEachLinkItsOwnFunctionsAndKeepsOneRecordOfAGlobal) {
  const DebugInfo info = Parse(
      "M:main\n"
      "S:G$ticks$0_0$0({1}SC:U),E,0,0\n"
      "L:G$ticks$0_0$0:E100\n"
      "M:one\n"
      "F:G$Work$0_0$0({2}DF,SI:S),C,0,0,0,0,0\n"
      "S:G$ticks$0_0$0({1}SC:U),E,0,0\n"
      "L:G$Work$0$0:18000\n"
      "L:XG$Work$0$0:18010\n"
      "M:two\n"
      "F:G$Work$0_0$0({2}DF,SI:S),C,0,0,0,0,0\n"
      "S:Ltwo.Work$n$1_0$0({1}SC:U),R,0,0,[a]\n"
      "L:G$Work$0$0:28004\n"
      "L:XG$Work$0$0:28020\n");
  ASSERT_EQ(info.functions.size(), 2u);
  EXPECT_EQ(info.functions[0].bank, 1);
  EXPECT_EQ(info.functions[0].start, 0x8000);
  EXPECT_EQ(info.functions[1].bank, 2);
  EXPECT_EQ(info.functions[1].start, 0x8004);
  EXPECT_EQ(info.functions[1].variables.size(), 1u);
  EXPECT_EQ(FunctionAt(info, 0x8008, 2), &info.functions[1]);
  ASSERT_EQ(info.variables.size(), 2u);
  EXPECT_EQ(info.variables[0].name, "ticks");
  EXPECT_EQ(info.variables[0].address, 0xE100);
}

TEST(Cdb, AddsFilesToWhatItHoldsAndLeavesItAsItWasOnAFailure) {
  DebugInfo info = Parse(kProgram);
  std::string error;
  ASSERT_TRUE(
      ParseCdb("M:more\n"
               "F:G$other$0_0$0({2}DF,SV:S),C,0,0,0,0,0\n"
               "L:C$more.c$3$1_0$1:1D0\n"
               "L:G$other$0$0:1D0\n"
               "L:XG$other$0$0:1D8\n",
               "more.cdb", &info, &error))
      << error;
  EXPECT_EQ(info.functions.size(), 4u);
  EXPECT_EQ(info.files.size(), 2u);
  EXPECT_EQ(LineAt(info, 0x01D4, -1)->line, 3u);
  EXPECT_EQ(LineAt(info, 0x0135, -1)->line, 19u);

  const size_t functions = info.functions.size();
  const size_t lines = info.lines.size();
  EXPECT_FALSE(
      ParseCdb("M:bad\nF:G$f$0_0$0({2}DF,SV:S),C,0,0,0,0,0\nX:what\n", "bad.cdb", &info, &error));
  EXPECT_EQ(info.functions.size(), functions);
  EXPECT_EQ(info.lines.size(), lines);
}

TEST(Cdb, ReadsAFileAndNamesOneItCannotRead) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("kova-cdb-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  const std::string path = (directory / "t.cdb").string();
  std::ofstream(path, std::ios::binary) << kProgram;
  DebugInfo info;
  std::string error;
  EXPECT_TRUE(LoadCdb(path, &info, &error)) << error;
  EXPECT_EQ(info.functions.size(), 3u);
  EXPECT_FALSE(LoadCdb((directory / "none.cdb").string(), &info, &error));
  EXPECT_EQ(error, (directory / "none.cdb").string() + ": cannot be read");
  std::filesystem::remove_all(directory);
}

TEST(Cdb, RefusesBrokenFilesAtTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "x.cdb: no debug records"},
      {"\n\n", "x.cdb: no debug records"},
      {"M:t\nhello\n", "x.cdb:2: not a debug record"},
      {"Q:t\n", "x.cdb:1: unknown record 'Q'"},
      {"M:a$b\n", "x.cdb:1: bad module record"},
      {"S:G$x$0_0$0({2}SI:S),E,0\n", "x.cdb:1: bad symbol record"},
      {"S:G$x$0_0$0({2}SI:S)E,0,0\n", "x.cdb:1: bad symbol record"},
      {"S:G$x$0_0({2}SI:S),E,0,0\n", "x.cdb:1: bad symbol record"},
      {"S:Q$x$0_0$0({2}SI:S),E,0,0\n", "x.cdb:1: bad symbol record"},
      {"S:Lnofunction$x$1_0$0({2}SI:S),B,1,2\n", "x.cdb:1: bad symbol record"},
      {"S:G$1x$0_0$0({2}SI:S),E,0,0\n", "x.cdb:1: bad symbol record"},
      {"S:G$x$0_0$0(2SI:S),E,0,0\n", "x.cdb:1: type without its size"},
      {"S:G$x$0_0$0({2x}SI:S),E,0,0\n", "x.cdb:1: bad type size"},
      {"S:G$x$0_0$0({2}SI),E,0,0\n", "x.cdb:1: type without its sign"},
      {"S:G$x$0_0$0({2}SI:Q),E,0,0\n", "x.cdb:1: sign is not S or U"},
      {"S:G$x$0_0$0({2}SQ:S),E,0,0\n", "x.cdb:1: unknown type 'SQ'"},
      {"S:G$x$0_0$0({2}DZ,SI:S),E,0,0\n", "x.cdb:1: unknown type link 'DZ'"},
      {"S:G$x$0_0$0({2}DAxd,SI:S),E,0,0\n", "x.cdb:1: bad array link 'DAxd'"},
      {"S:G$x$0_0$0({3}SI:S),E,0,0\n", "x.cdb:1: type size 3 does not fit its type"},
      {"S:G$x$0_0$0({0}DA32768d,DA4d,SL:S),E,0,0\n", "x.cdb:1: array larger than 64 KiB"},
      {"S:G$x$0_0$0({2}DG,DG,DG,DG,DG,DG,DG,DG,DG,DG,DG,DG,DG,DG,DG,DG,SI:S),E,0,0\n",
       "x.cdb:1: type chain too long"},
      {"S:G$x$0_0$0({1}SB6$3:U),E,0,0\n", "x.cdb:1: bit-field outside its unit"},
      {"S:G$x$0_0$0({1}SB0$0:U),E,0,0\n", "x.cdb:1: bad bit-field"},
      {"S:G$x$0_0$0({2}ST:S),E,0,0\n", "x.cdb:1: bad struct tag"},
      {"S:G$x$0_0$0({2}SI:S),R,0,0,[e,q]\n", "x.cdb:1: unknown register 'q'"},
      {"S:G$x$0_0$0({2}SI:S),R,0,0,[e,d\n", "x.cdb:1: register list does not end with ']'"},
      {"S:G$x$0_0$0({2}SI:S),B,1,-4\n", "x.cdb:1: a global on the stack"},
      {"F:G$f$0_0$0({2}SI:S),C,0,0,0,0,0\n",
       "x.cdb:1: function record of a type that is no "
       "function"},
      {"F:G$f$0_0$0({2}DF,SI:S)\n", "x.cdb:1: bad function record"},
      {"T:Ft$p[({0}S:S$x$0_0$0({2}SI:S),Z,0,0)\n", "x.cdb:1: struct record does not end"},
      {"T:Ft$p[({0}Q$x$0_0$0({2}SI:S),Z,0,0)]\n", "x.cdb:1: bad struct field"},
      {"T:Ft$p({0}S:S$x$0_0$0({2}SI:S),Z,0,0)]\n", "x.cdb:1: bad struct record"},
      {"T:Ft$p[({0}S:S$x$0_0$0({2}STp:S),Z,0,0)]\n",
       "x.cdb:1: struct holds itself or is larger than 64 KiB"},
      {"T:Ft$p[]\nT:Ft$p[]\n", "x.cdb:2: struct p defined twice"},
      {"L:C$t.c$10$1_0$2:10G\n", "x.cdb:1: bad address"},
      {"L:C$t.c$10$1_0$2:1234567\n", "x.cdb:1: bad address"},
      {"L:C$t.c$10$1_0$2:10100\n", "x.cdb:1: bad address"},   // bank 1 outside the window
      {"L:C$t.c$10$1_0$2:108000\n", "x.cdb:1: bad address"},  // bank 16
      {"L:C$t.c$0$1_0$2:100\n", "x.cdb:1: bad line record"},
      {"L:C$t.c$ten$1_0$2:100\n", "x.cdb:1: bad line record"},
      {"L:A$crt0:100\n", "x.cdb:1: bad assembly line record"},
      {"L:Z$what:100\n", "x.cdb:1: bad address record"},
  };
  for (const Case& c : cases) {
    DebugInfo info;
    std::string error;
    EXPECT_FALSE(ParseCdb(c.text, "x.cdb", &info, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    EXPECT_TRUE(info.functions.empty() && info.variables.empty() && info.types.empty()) << c.text;
  }
}

}  // namespace
