// The debugger's C expressions: C's arithmetic at the board's sizes, variables of every
// storage, pointers, structs, arrays, casts, assignments, the value history, registers, how
// values print, and tables of bad expressions.
#include "kit/c_expression.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace {

// A program as SDCC's records describe it: sum(p, n) of t.c with its frame (t at IX-4, p at
// IX-6, n at IX+4, i in C), the globals pts (struct point [3]), name, total, counter (a file
// static), flags (bit-fields), ratio (float), ready (_Bool), big (long long), buffer (char
// [16]), zeros (int [16]) and the function add.
constexpr const char* kRecords =
    "M:t\n"
    "F:Ft$add$0_0$0({2}DF,SI:S),C,0,0,0,0,0\n"
    "F:G$sum$0_0$0({2}DF,SL:S),C,0,2,0,0,0\n"
    "S:Lt.sum$n$1_0$3({1}SC:U),B,1,4\n"
    "S:Lt.sum$p$1_0$0({2}DG,STpoint:S),B,1,-6\n"
    "S:Lt.sum$t$1_0$4({4}SL:S),B,1,-4\n"
    "S:Lt.sum$i$1_0$4({1}SC:U),R,0,0,[c]\n"
    "S:Lt.sum$gone$1_0$4({2}SI:S),R,0,0,[]\n"
    "S:Lt.sum$total$2_0$5({2}SI:S),B,1,-8\n"
    "T:Ft$point[({0}S:S$x$0_0$0({2}SI:S),Z,0,0)({2}S:S$y$0_0$0({1}SC:U),Z,0,0)"
    "({3}S:S$z$0_0$0({4}SL:S),Z,0,0)({7}S:S$next$0_0$0({2}DG,STpoint:S),Z,0,0)]\n"
    "T:Ft$bits[({0}S:S$x$0_0$0({1}SB0$3:U),Z,0,0)({0}S:S$y$0_0$0({1}SB3$5:S),Z,0,0)]\n"
    "S:G$pts$0_0$0({27}DA3d,STpoint:S),E,0,0\n"
    "S:G$name$0_0$0({2}DG,SC:U),E,0,0\n"
    "S:G$total$0_0$0({4}SL:S),E,0,0\n"
    "S:Ft$counter$0_0$0({2}SI:S),E,0,0\n"
    "S:G$flags$0_0$0({1}STbits:S),E,0,0\n"
    "S:G$ratio$0_0$0({4}SF:S),E,0,0\n"
    "S:G$ready$0_0$0({1}:S),E,0,0\n"
    "S:G$big$0_0$0({8}SI:S),E,0,0\n"
    "S:G$buffer$0_0$0({16}DA16d,SC:U),E,0,0\n"
    "S:G$zeros$0_0$0({32}DA16d,SI:S),E,0,0\n"
    "S:G$word$0_0$0({2}SI:U),E,0,0\n"
    "L:C$t.c$9$0_0$2:100\n"
    "L:Ft$add$0$0:100\n"
    "L:XFt$add$0$0:109\n"
    "L:C$t.c$15$1_0$4:10A\n"
    "L:G$sum$0$0:10A\n"
    "L:C$t.c$19$3_0$6:135\n"
    "L:C$t.c$20$2_0$5:150\n"
    "L:XG$sum$0$0:191\n"
    "L:G$pts$0_0$0:E100\n"
    "L:Ft$counter$0_0$0:E11B\n"
    "L:G$total$0_0$0:E11D\n"
    "L:G$name$0_0$0:E124\n"
    "L:G$flags$0_0$0:E126\n"
    "L:G$ratio$0_0$0:E127\n"
    "L:G$ready$0_0$0:E12B\n"
    "L:G$big$0_0$0:E12C\n"
    "L:G$buffer$0_0$0:E134\n"
    "L:G$zeros$0_0$0:E144\n"
    "L:G$word$0_0$0:E164\n";

constexpr uint16_t kFrame = 0xFF00;  // IX in sum

class Expressions : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ParseCdb(kRecords, "t.cdb", &info_, &error)) << error;
    symbols_.symbols.push_back({"_KovaFrameTicks", 0xE0F0, -1});
    memory_.fill(0);
    // pts[0] = {1, 2, 100000, &pts[1]}, pts[1] = {-5, 'A', -1, 0}, pts[2] zero.
    Put(0xE100, {0x01, 0x00, 0x02, 0xA0, 0x86, 0x01, 0x00, 0x09, 0xE1});
    Put(0xE109, {0xFB, 0xFF, 0x41, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00});
    Put(0xE11B, {0x07, 0x00});              // counter = 7
    Put(0xE11D, {0x40, 0xE2, 0x01, 0x00});  // total = 123456
    Put(0xE124, {0x00, 0xE2});              // name = 0xE200
    Put(0xE200, {'h', 'i', 0});
    Put(0xE126, {0x05 | (0x1E << 3)});                              // flags = {5, -2}
    Put(0xE127, {0x00, 0x00, 0xC0, 0x3F});                          // ratio = 1.5
    Put(0xE12B, {1});                                               // ready
    Put(0xE12C, {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00});  // big = 2^40
    Put(0xE134, {'o', 'k'});                                        // buffer: "ok" and NULs
    Put(0xE0F0, {0x2A});
    Put(kFrame - 4, {42, 0, 0, 0});  // t
    Put(kFrame - 6, {0x00, 0xE1});   // p = pts
    Put(kFrame - 8, {0x10, 0x00});   // the inner block's total = 16
    Put(kFrame + 4, {3});            // n
    registers_[CRegister::C] = 1;    // i
    scope_.info = &info_;
    scope_.symbols = &symbols_;
    scope_.function = FindFunction(info_, "sum");
    scope_.level = 1;  // a line of sum's body outside its inner block
    scope_.block = 4;
    scope_.hasFrameBase = true;
    scope_.frameBase = kFrame;
    scope_.registersKnown = true;
    scope_.readMemory = [this](uint16_t address, int) { return memory_[address]; };
    scope_.writeMemory = [this](uint16_t address, uint8_t value) { memory_[address] = value; };
    scope_.readRegister = [this](CRegister reg) { return registers_[reg]; };
    scope_.writeRegister = [this](CRegister reg, uint8_t value) { registers_[reg] = value; };
    scope_.machineRegister = [](std::string_view name, uint32_t* value, int* bits) {
      const std::map<std::string_view, std::pair<uint32_t, int>> registers = {
          {"pc", {0x0135, 16}}, {"sp", {0xFEF0, 16}}, {"a", {0x41, 8}}, {"hl", {0x1234, 16}}};
      const auto found = registers.find(name);
      if (found == registers.end()) return false;
      *value = found->second.first;
      *bits = found->second.second;
      return true;
    };
    scope_.history = &history_;
  }

  void Put(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes)
      memory_[address++] = byte;
  }

  // The value printed, or "error: ..." when the expression fails.
  std::string Print(const std::string& text, char format = 0) {
    CValue value;
    std::string error;
    if (!EvaluateCText(text, scope_, &value, &error)) return "error: " + error;
    return FormatCValue(scope_, value, format);
  }

  DebugInfo info_;
  SymbolTable symbols_;
  std::array<uint8_t, 0x10000> memory_;
  std::map<CRegister, uint8_t> registers_;
  std::vector<CValue> history_;
  CScopeView scope_;
};

struct Case {
  const char* text;
  const char* printed;
};

TEST_F(Expressions, ComputeAsTheProgramWouldAtTheBoardsSizes) {
  const Case cases[] = {
      {"1 + 2", "3"},
      {"200 * 200", "-25536"},  // int is 16 bits
      {"200L * 200", "40000"},
      {"40000", "40000"},   // a decimal too large for int is a long
      {"0xFFFF + 1", "0"},  // ... a hexadecimal one an unsigned int
      {"-1 < 1u", "0"},     // -1 converted to unsigned int
      {"-1L < 1u", "1"},    // long holds every unsigned int
      {"7 / 2", "3"},
      {"-7 / 2", "-3"},
      {"-7 % 3", "-1"},
      {"1 << 15", "-32768"},
      {"1L << 31", "-2147483648"},
      {"0x8000 >> 15", "1"},
      {"-16 >> 2", "-4"},
      {"1 << 16", "0"},
      {"'A'", "65"},
      {"'\\n' + 0", "10"},
      {"'\\x41' == 'A'", "1"},
      {"'\\101'", "65"},
      {"(char)'A'", "65 'A'"},
      {"(unsigned char)300", "44 ','"},
      {"(signed char)200", "-56 '\\310'"},
      {"(uint8_t)0x1234", "52 '4'"},
      {"(int16_t)0xFFFF", "-1"},
      {"(unsigned)-1", "65535"},
      {"(unsigned long)-1", "4294967295"},
      {"(long long)1 << 40", "1099511627776"},
      {"(_Bool)5", "true"},
      {"1.5 * 2", "3"},
      {"10 / 4.0", "2.5"},
      {"(int)3.9", "3"},
      {"(int)-3.9", "-3"},
      {"1 == 1.0", "1"},
      {"0.1f", "0.100000001"},  // a float is single precision
      {"0b101 + 017", "20"},
      {"!0", "1"},
      {"!5", "0"},
      {"~0", "-1"},
      {"~0u", "65535"},
      {"-(unsigned char)1", "-1"},  // promoted to int first
      {"1 && 0", "0"},
      {"0 || 2", "1"},
      {"3 > 2 ? 10 : 20", "10"},
      {"3 < 2 ? 10 : 20", "20"},
      {"1 ? 2 : 3 ? 4 : 5", "2"},
      {"2 + 3 * 4 - 6 / 2", "11"},
      {"(2 + 3) * 4", "20"},
      {"1 | 6 & 3 ^ 1", "3"},
      {"10 >= 10 == 1 <= 2", "1"},
      {"5 != 5", "0"},
      {"sizeof(long)", "4"},
      {"sizeof(unsigned long long)", "8"},
      {"sizeof(struct point)", "9"},
      {"sizeof(char *)", "2"},
      {"sizeof pts", "27"},
      {"sizeof (pts[0])", "9"},
      {"sizeof(long int) == sizeof(int long)", "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Print(c.text), c.printed) << c.text;
}

TEST_F(Expressions, ReadGlobalsStaticsLocalsAndParameters) {
  const Case cases[] = {
      {"total", "123456"},
      {"counter", "7"},  // the file static of sum's module
      {"t", "42"},       // IX-4
      {"n", "3 '\\003'"},
      {"i", "1 '\\001'"},  // in register C
      {"pts[1].x", "-5"},
      {"pts[1].y", "65 'A'"},
      {"pts[1].z", "-1"},
      {"pts[0].z", "100000"},
      {"pts[0].next->x", "-5"},
      {"(*pts[0].next).y", "65 'A'"},
      {"p->next->next", "(struct point *) 0x0"},
      {"p[1].x + i", "-4"},
      {"1[pts].x", "-5"},
      {"*name", "104 'h'"},
      {"name[1]", "105 'i'"},
      {"flags.x", "5"},
      {"flags.y", "-2"},
      {"ratio", "1.5"},
      {"ratio * 2", "3"},
      {"ready", "true"},
      {"big", "1099511627776"},
      {"big >> 39", "2"},
      {"sum", "{long ()} 0x10a <sum>"},
      {"add", "{int ()} 0x100 <add>"},
      {"*add", "{int ()} 0x100 <add>"},  // as C has it
      {"&add", "(int (*)()) 0x100 <add>"},
      {"$pc", "(void (*)()) 0x135 <sum+43>"},
      {"$sp", "(void *) 0xfef0"},
      {"$a", "65 'A'"},
      {"$hl + 1", "4661"},
      {"(uint8_t)_KovaFrameTicks", "42 '*'"},
      {"&_KovaFrameTicks", "(void *) 0xe0f0 <_KovaFrameTicks>"},
      {"*(unsigned char *)0xe0f0", "42 '*'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Print(c.text), c.printed) << c.text;
  // Within the inner block its own total hides the global one.
  scope_.level = 3;
  scope_.block = 6;
  EXPECT_EQ(Print("total"), "16");
  EXPECT_EQ(Print("t"), "42");
}

TEST_F(Expressions, DoPointerArithmeticAndTakeAddresses) {
  const Case cases[] = {
      {"p", "(struct point *) 0xe100 <pts>"},
      {"p + 1", "(struct point *) 0xe109 <pts+9>"},
      {"2 + p", "(struct point *) 0xe112 <pts+18>"},
      {"&pts[2] - &pts[0]", "2"},
      {"&pts[1] - 1 == p", "1"},
      {"p == pts", "1"},
      {"p != 0", "1"},
      {"p->next > p", "1"},
      {"(long)p", "57600"},
      {"(char *)p + 3", "0xe103 \"\\240\\206\\001\""},
      {"&pts", "(struct point (*)[3]) 0xe100 <pts>"},
      {"&pts[0].z", "(long *) 0xe103 <pts+3>"},
      {"&t", "(long *) 0xfefc"},
      {"*&total", "123456"},
      {"name", "0xe200 \"hi\""},
      {"(void *)name", "(void *) 0xe200"},
      {"*(int *)&total", "-7616"},
      {"(struct point *)0xe109", "(struct point *) 0xe109 <pts+9>"},
      {"p + 0x7fffffffffffffff", "(struct point *) 0xe0f7"},  // wraps at 64 KiB
      {"((struct point *)0xe109)->y", "65 'A'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Print(c.text), c.printed) << c.text;
}

TEST_F(Expressions, PrintAggregatesAsGdbDoes) {
  const Case cases[] = {
      {"pts[1]", "{x = -5, y = 65 'A', z = -1, next = 0x0}"},
      {"*p", "{x = 1, y = 2 '\\002', z = 100000, next = 0xe109 <pts+9>}"},
      {"pts",
       "{{x = 1, y = 2 '\\002', z = 100000, next = 0xe109 <pts+9>}, {x = -5, y = 65 'A', z = -1, "
       "next = 0x0}, {x = 0, y = 0 '\\000', z = 0, next = 0x0}}"},
      {"flags", "{x = 5, y = -2}"},
      {"zeros", "{0 <repeats 16 times>}"},
      {"buffer", "\"ok\", '\\000' <repeats 13 times>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Print(c.text), c.printed) << c.text;
  Put(0xE144, {1, 0, 2, 0, 3, 0});
  EXPECT_EQ(Print("zeros"), "{1, 2, 3, 0 <repeats 13 times>}");
  Put(0xE134, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 0});
  EXPECT_EQ(Print("buffer"), "\"abcdefghijklmno\"");  // one trailing NUL ends it
}

TEST_F(Expressions, PrintInTheFormatAskedFor) {
  struct FormatCase {
    const char* text;
    char format;
    const char* printed;
  };
  const FormatCase cases[] = {
      {"-1", 'x', "0xffff"},
      {"-1", 'u', "65535"},
      {"(unsigned)65535", 'd', "-1"},
      {"65", 'c', "65 'A'"},
      {"total", 'x', "0x1e240"},
      {"pts[1]", 'x', "{x = 0xfffb, y = 0x41, z = 0xffffffff, next = 0x0}"},
      {"p", 'x', "0xe100 <pts>"},
      {"(char)200", 'd', "-56"},
      {"flags.y", 'x', "0x1e"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(Print(c.text, c.format), c.printed) << c.text << " /" << c.format;
}

TEST_F(Expressions, AssignThroughTheWritersOnly) {
  const Case cases[] = {
      {"total = 5", "5"},
      {"pts[0].y = 300", "44 ','"},  // converted as C converts
      {"i = 7", "7 '\\a'"},
      {"t = 1.75", "1"},
      {"flags.y = 3", "3"},
      {"p->next = 0", "(struct point *) 0x0"},
      {"pts[1] = pts[0]", "{x = 1, y = 44 ',', z = 100000, next = 0x0}"},
      {"counter = counter * 3", "21"},
      {"word = -1", "65535"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Print(c.text), c.printed) << c.text;
  EXPECT_EQ(memory_[0xE11D], 5);
  EXPECT_EQ(registers_[CRegister::C], 7);
  EXPECT_EQ(Print("flags.x"), "5");  // the other bit-field is left as it was
  EXPECT_EQ(Print("flags.y"), "3");
  EXPECT_EQ(Print("t"), "1");

  const Case refused[] = {
      {"1 = 2", "error: only a variable can be assigned to"},
      {"pts = pts", "error: 'struct point [3]' cannot be set"},
      {"pts[0] = 1", "error: the struct assigned is of another type"},
      {"p = 1.5", "error: a float is no pointer"},
  };
  for (const Case& c : refused)
    EXPECT_EQ(Print(c.text), c.printed) << c.text;
  scope_.writeMemory = nullptr;
  scope_.writeRegister = nullptr;
  EXPECT_EQ(Print("total = 9"), "error: nothing may be changed here");
  EXPECT_EQ(Print("i = 9"), "error: nothing may be changed here");
  EXPECT_EQ(Print("total"), "5");
}

TEST_F(Expressions, KeepEarlierValuesInTheHistory) {
  EXPECT_EQ(Print("$"), "error: the value history is empty");
  for (const char* text : {"total", "pts[1]", "name"}) {
    CValue value;
    CValue captured;
    std::string error;
    ASSERT_TRUE(EvaluateCText(text, scope_, &value, &error)) << error;
    ASSERT_TRUE(CaptureCValue(scope_, value, &captured, &error)) << error;
    history_.push_back(captured);
  }
  Put(0xE11D, {0, 0, 0, 0});  // the history keeps what the value was
  const Case cases[] = {
      {"$1", "123456"},
      {"$1 + 1", "123457"},
      {"$2.x", "-5"},
      {"$", "0xe200 \"hi\""},
      {"$$", "{x = -5, y = 65 'A', z = -1, next = 0x0}"},
      {"$$2", "123456"},
      {"$4", "error: the value history has not reached $4"},
      {"$$3", "error: the value history is shorter"},
      {"$1 = 3", "error: only a variable can be assigned to"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Print(c.text), c.printed) << c.text;
}

TEST_F(Expressions, SayWhyAValueCannotBeHad) {
  const Case cases[] = {
      {"nosuch", "error: no symbol 'nosuch' here"},
      {"gone", "error: 'gone' is optimized out"},
      {"pts.x", "error: 'struct point [3]' has no fields"},
      {"pts[0].w", "error: 'struct point' has no field 'w'"},
      {"total->x", "error: '->' needs a pointer, not 'long'"},
      {"*total", "error: '*' needs a pointer, not 'long'"},
      {"&1", "error: a computed value has no address"},
      {"&i", "error: a register variable has no address"},
      {"&flags.x", "error: a bit-field has no address"},
      {"1 / 0", "error: division by zero"},
      {"1 % 0", "error: division by zero"},
      {"1.0 / 0", "error: division by zero"},
      {"1 + pts[0]", "error: 'int' and 'struct point' do not take '+'"},
      {"1.5 % 2", "error: floats do not take '%'"},
      {"p * 2", "error: pointers do not take '*'"},
      {"p + p", "error: pointers do not take '+'"},
      {"pts[1.5]", "error: '[]' needs an array or a pointer and an integer"},
      {"1 << -1", "error: a shift by a negative count"},
      {"(struct nosuch *)0", "error: no struct or union 'nosuch'"},
      {"(struct point)1", "error: a cast needs a number or a pointer type"},
      {"(void)1", "error: a cast to void has no value"},
      {"*(void *)name", "error: a void pointer points to nothing to read"},
      {"sizeof(void)", "error: 'void' has no size"},
      {"_KovaFrameTicks",
       "error: '_KovaFrameTicks' has no debug type; cast it to its type, as "
       "in (uint8_t)_KovaFrameTicks"},
      {"$nosuch", "error: no register '$nosuch'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Print(c.text), c.printed) << c.text;
  // Outside its function's frame a local cannot be had; in an outer frame, nor can one in
  // registers.
  scope_.hasFrameBase = false;
  scope_.registersKnown = false;
  EXPECT_EQ(Print("t"), "error: 't' is in its function's frame, which is not set up here");
  EXPECT_EQ(Print("i"), "error: 'i' is in registers this frame has not kept");
  scope_.level = 3;
  scope_.block = 6;
  EXPECT_EQ(Print("total"), "error: 'total' is in its function's frame, which is not set up here");
  scope_.function = nullptr;
  EXPECT_EQ(Print("total"), "123456");
}

TEST_F(Expressions, RefuseWhatIsNoExpression) {
  const Case cases[] = {
      {"", "an expression is needed"},
      {"   ", "an expression is needed"},
      {"1 +", "expected a value at the end"},
      {"(1", "expected ')' at the end"},
      {"1)", "expected an operator at ')'"},
      {")", "expected a value at ')'"},
      {"1 2", "expected an operator at '2'"},
      {"->x", "expected a value at '->x'"},
      {"p->", "expected a field name at the end"},
      {"p.1", "expected an operator at '.1'"},
      {"pts[1", "expected ']' at the end"},
      {"(int", "expected ')' at the end"},
      {"(int 5)", "expected ')' at '5)'"},
      {"(struct)p", "expected a struct tag at ')p'"},
      {"(long long long)1", "bad type name"},
      {"(unsigned signed)1", "bad type name"},
      {"@", "unexpected '@'"},
      {"total # 1", "unexpected '#'"},
      {"'ab'", "unterminated character literal"},
      {"''", "empty character literal"},
      {"'\\q'", "bad escape in character literal"},
      {"'\\x'", "bad escape in character literal"},
      {"'a", "unterminated character literal"},
      {"0x", "bad number '0x'"},
      {"09", "bad number '09'"},
      {"0b102", "bad number '0b102'"},
      {"1e", "bad number '1e'"},
      {"1.2.3", "bad number '1.2.3'"},
      {"12uu", "bad number '12uu'"},
      {"99999999999999999999999", "number too large '99999999999999999999999'"},
      {"$0", "bad value history '$0'"},
      {"$$x", "bad value history '$$x'"},
      {"sizeof", "expected a value at the end"},
      {"struct", "expected a value at 'struct'"},
      {"x ?", "expected a value at the end"},
      {"x ? 1", "expected ':' at the end"},
      {"x = ", "expected a value at the end"},
      {"add(1)", "calling functions is not supported"},
  };
  for (const Case& c : cases) {
    CExpression expression;
    std::string error;
    EXPECT_FALSE(ParseCExpression(c.text, &expression, &error)) << c.text;
    EXPECT_EQ(error, c.printed) << c.text;
  }
  for (const std::string& deep : {std::string(120, '('), std::string(120, '-') + "1"}) {
    CExpression expression;
    std::string error;
    EXPECT_FALSE(ParseCExpression(deep, &expression, &error));
    EXPECT_EQ(error, "expression nested too deeply");
  }
  // A long chain is bounded by the number of its parts, not its depth.
  std::string chain = "1";
  for (int i = 0; i < 300; ++i)
    chain += "+1";
  CExpression expression;
  std::string error;
  EXPECT_FALSE(ParseCExpression(chain, &expression, &error));
  EXPECT_EQ(error, "expression too long");
  EXPECT_EQ(Print("1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1"), "20");
}

TEST_F(Expressions, OpenStructsArraysAndPointers) {
  CValue value;
  std::string error;
  ASSERT_TRUE(EvaluateCText("pts", scope_, &value, &error)) << error;
  const auto elements = CValueChildren(scope_, value);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[1].first, "[1]");
  const auto fields = CValueChildren(scope_, elements[1].second);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].first, "x");
  EXPECT_EQ(FormatCValue(scope_, fields[0].second), "-5");
  ASSERT_TRUE(EvaluateCText("p", scope_, &value, &error)) << error;
  const auto pointee = CValueChildren(scope_, value);
  ASSERT_EQ(pointee.size(), 1u);
  EXPECT_EQ(pointee[0].first, "*");
  EXPECT_EQ(FormatCValue(scope_, pointee[0].second),
            "{x = 1, y = 2 '\\002', z = 100000, next = 0xe109 <pts+9>}");
  ASSERT_TRUE(EvaluateCText("total", scope_, &value, &error)) << error;
  EXPECT_TRUE(CValueChildren(scope_, value).empty());

  bool truth = false;
  ASSERT_TRUE(EvaluateCText("p->x == 1", scope_, &value, &error)) << error;
  ASSERT_TRUE(CValueIsTrue(scope_, value, &truth, &error));
  EXPECT_TRUE(truth);
  ASSERT_TRUE(EvaluateCText("pts[0]", scope_, &value, &error)) << error;
  EXPECT_FALSE(CValueIsTrue(scope_, value, &truth, &error));
  EXPECT_EQ(error, "'struct point' is not a number");
}

TEST_F(Expressions, LayOutTypesWithTheirFields) {
  CValue value;
  std::string error;
  ASSERT_TRUE(EvaluateCText("p", scope_, &value, &error)) << error;
  EXPECT_EQ(ExpandedTypeName(info_, value.type),
            "struct point {\n"
            "    int x;\n"
            "    unsigned char y;\n"
            "    long z;\n"
            "    struct point *next;\n"
            "} *");
  ASSERT_TRUE(EvaluateCText("flags", scope_, &value, &error)) << error;
  EXPECT_EQ(ExpandedTypeName(info_, value.type),
            "struct bits {\n"
            "    unsigned int x : 3;\n"
            "    int y : 5;\n"
            "}");
  ASSERT_TRUE(EvaluateCText("zeros", scope_, &value, &error)) << error;
  EXPECT_EQ(ExpandedTypeName(info_, value.type), "int [16]");
}

// The innermost declaration of a name is the one seen, and a sibling block's is not.
TEST(VisibleLocals, FollowTheBlocksOfTheLine) {
  DebugInfo info;
  std::string error;
  // int f(int a) { int x; { int x; { int y; } } if (a) { long x; } return x; }
  ASSERT_TRUE(
      ParseCdb("M:b\n"
               "F:G$f$0_0$0({2}DF,SI:S),C,0,0,0,0,0\n"
               "S:Lb.f$a$1_0$0({2}SI:S),R,0,0,[c,b]\n"
               "S:Lb.f$x$1_0$2({2}SI:S),R,0,0,[e,d]\n"
               "S:Lb.f$x$2_0$3({2}SI:S),R,0,0,[l,h]\n"
               "S:Lb.f$y$3_0$4({2}SI:S),R,0,0,[c,b]\n"
               "S:Lb.f$x$2_0$5({4}SL:S),R,0,0,[l,h,e,d]\n"
               "L:G$f$0$0:100\n"
               "L:XG$f$0$0:140\n",
               "b.cdb", &info, &error))
      << error;
  const CFunction& f = *FindFunction(info, "f");
  struct Case {
    uint16_t level;
    uint16_t block;
    const char* names;  // innermost first, with the level of each x
  };
  const Case cases[] = {
      {1, 2, "x1 a"},       // the function's body
      {2, 3, "x2 a x1"},    // the first inner block
      {3, 4, "y x2 a x1"},  // inside it
      {2, 5, "x2 a x1"},    // the if's block: its own x
  };
  for (const Case& c : cases) {
    std::string names;
    for (const CVariable* variable : VisibleLocals(info, f, c.level, c.block)) {
      if (!names.empty()) names += " ";
      names += variable->name;
      if (variable->name == "x") names += std::to_string(variable->level);
    }
    EXPECT_EQ(names, c.names) << c.level << "/" << c.block;
  }
  // In the if's block, its x is the long one.
  const std::vector<const CVariable*> inIf = VisibleLocals(info, f, 2, 5);
  EXPECT_EQ(TypeName(info, inIf[0]->type), "long");
}

}  // namespace
