// The processor's edge cases that catch real faults, as one table run on the flat bus:
// flags of the boundary values, the deviations from the published part, repeats within one
// step, no-operations, wrap-around, and interrupt acceptance in IM 0, 1 and 2. Every case
// checks the whole state: registers not named in `after` and memory not named in `written`
// must be unchanged. Each case runs twice, as single steps and as one batch (FlatCpuRun),
// and the cases marked `index` a third time with FD and IY in place of DD and IX.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/flat_bus.h"
#include "cpu_test_support.h"

namespace {

// Kept as int because the values in Assignments are int, so the flags of a case can be joined with
// | and stored without a cast: Z | N is what DEC B leaves when B goes from 1 to 0.
constexpr int S = kFlagS, Z = kFlagZ, N = kFlagN, H = kFlagH, B3 = kFlagBit3, PV = kFlagPV,
              B1 = kFlagBit1, C = kFlagC;

// Serves two purposes: bytes stored before the run and bytes expected to have changed after it.
// Words are given as two entries, low byte at the lower address.
struct Poke {
  uint16_t address;
  uint8_t value;
};

// One expected entry of the bus's port log. Entries are compared in order, so a case with two
// transfers also fixes which comes first. OTIR with BC = 0x0200 expects port 0x0200, then 0x0100,
// as B counts down between them.
struct Port {
  uint16_t port;
  uint8_t value;
  char direction;  // 'r' or 'w'
};

// The defaults describe an instruction that does nothing but move PC past itself: one step, no
// request, no port access. A case names just what departs from that. The table uses designated
// initializers, which must follow the order of the fields here, so moving a field means reordering
// the entries.
struct Case {
  const char* name = "";
  // The length of the code also gives the PC expected after the run. A case whose steps do not end
  // just past the last byte must set pc in `after`: JR -2 is two bytes at 0x1000 and ends at
  // 0x1002 - 2 = 0x1000.
  std::vector<uint8_t> code = {};  // placed at the initial PC (0x1000 unless `before` sets pc)
  // Registers not named start at 0, flags included. To show that an instruction clears a flag, the
  // flag has to be set here first, as LDI with BC = 1 does with P/V.
  Assignments before = {};
  // Stored after the code. In the IM 2 case I = 0x12 and vector 0x47 give 0x1247, and clearing bit
  // 0 gives 0x1246; the bytes 0x34 and 0x56 there form the target 0x5634. The NOP at the target
  // then leaves PC at 0x5635. The 0x99 at 0x1248 would end up in the target if bit 0 were kept.
  std::vector<Poke> memory = {};  // besides the code
  // Applied on top of the initial state, and later entries win over earlier ones. "f" is the
  // complete flag byte, not a mask: a flag left out of it must be 0 after the run.
  Assignments after = {};         // the registers that change; pc defaults to past the code
  // Compared by value, so an address rewritten with the byte it already held would pass without an
  // entry. Words can wrap: acceptance at PC 0x1234 with SP = 0x0001 stores 0x12 at 0x0000, then
  // 0x34 at 0xFFFF.
  std::vector<Poke> written = {};
  std::vector<Port> ports = {};
  // Handed out to the port reads in order. Once it is used up a read gives 0xFF: INDR with one
  // byte here and B = 2 stores 0xA1, then 0xFF.
  std::vector<uint8_t> port_input = {};
  // A repeating instruction counts as one step however many bytes it moves, and so does a two-byte
  // no-operation: DD 3E 05 takes two steps, one for DD 3E and one for DEC B. Accepting an
  // interrupt is not a step of its own; the first instruction at the target runs in the same step.
  int steps = 1;
  // Wider than the vector itself so that -1 can mean no request, leaving 0 to 255 free as vectors.
  int irq = -1;  // IrqVector raised before the first step
  bool irq_pending_after = false;
  // The code and the register names are rewritten for that run, so a marked case may use IX alone
  // and must not depend on IY or contain 0xDD as an operand.
  bool index = false;  // also run with FD and IY
};

// Well away from the addresses the cases use for vectors, data and stack. Return addresses
// expected on the stack follow from it: RST 38 at 0x1000 pushes 0x1001, seen as 0x01 and 0x10.
constexpr uint16_t kOrigin = 0x1000;

// Start flags are often the opposite of the expected ones, so that a flag left alone shows. ADD
// 0x7F + 0x01 starts with B3, Z, N and C set and must lose all four: the result 0x80 sets S, the
// carry out of the low digit sets H, the signed overflow sets PV, and B1 is set too. For the digit
// rotates, RLD with A = 0x12 and memory 0x34 moves the 3 into A and the 2 into memory, giving 0x13
// and 0x42; RRD moves the 4 into A, giving 0x14 and 0x23.
const Case kCases[] = {
    // Interrupt acceptance.
    {.name = "request while IFF1 is clear stays pending, nothing pushed",
     .code = {0x00},
     .before = {{"sp", 0x8000}, {"im", 1}},
     .irq = 0x46,
     .irq_pending_after = true},
    {.name = "EI: the pending request is taken before the next instruction",
     .code = {0xFB, 0x04},  // EI; INC B (not executed)
     .before = {{"sp", 0x8000}, {"im", 1}},
     .memory = {{0x0038, 0x3E}, {0x0039, 0x55}},  // LD A,0x55
     .after = {{"pc", 0x003A}, {"sp", 0x7FFE}, {"a", 0x55}},
     .written = {{0x7FFE, 0x01}, {0x7FFF, 0x10}},
     .steps = 2,
     .irq = 0x46},
    {.name = "IM 0: the vector is the target and its instruction runs in the same step",
     .code = {0x00},
     .before = {{"sp", 0x8000}, {"iff1", 1}, {"iff2", 1}},
     .memory = {{0x0046, 0x3E}, {0x0047, 0x77}},
     .after = {{"pc", 0x0048}, {"sp", 0x7FFE}, {"a", 0x77}, {"iff1", 0}, {"iff2", 0}},
     .written = {{0x7FFE, 0x00}, {0x7FFF, 0x10}},
     .irq = 0x46},
    {.name = "IM 1 jumps to 0x0038",
     .code = {0x00},
     .before = {{"sp", 0x8000}, {"iff1", 1}, {"iff2", 1}, {"im", 1}},
     .after = {{"pc", 0x0039}, {"sp", 0x7FFE}, {"iff1", 0}, {"iff2", 0}},
     .written = {{0x7FFE, 0x00}, {0x7FFF, 0x10}},
     .irq = 0x42},
    {.name = "IM 2 reads the vector word at I x 256 + vector with bit 0 cleared",
     .code = {0x00},
     .before = {{"sp", 0x8000}, {"iff1", 1}, {"iff2", 1}, {"im", 2}, {"i", 0x12}},
     .memory = {{0x1246, 0x34}, {0x1247, 0x56}, {0x1248, 0x99}},
     .after = {{"pc", 0x5635}, {"sp", 0x7FFE}, {"iff1", 0}, {"iff2", 0}},
     .written = {{0x7FFE, 0x00}, {0x7FFF, 0x10}},
     .irq = 0x47},
    {.name = "acceptance with SP = 0x0001 pushes to 0xFFFF and 0x0000",
     .code = {0x00},
     .before = {{"pc", 0x1234}, {"sp", 0x0001}, {"iff1", 1}, {"iff2", 1}, {"im", 1}},
     .after = {{"pc", 0x0039}, {"sp", 0xFFFF}, {"iff1", 0}, {"iff2", 0}},
     .written = {{0xFFFF, 0x34}, {0x0000, 0x12}},
     .irq = 0x42},
    {.name = "RETN restores IFF1 from IFF2 and a pending request is then taken",
     .code = {0xED, 0x45},
     .before = {{"sp", 0x8000}, {"iff2", 1}, {"im", 1}},
     .memory = {{0x8000, 0x00}, {0x8001, 0x20}},  // returns to 0x2000: NOP
     .after = {{"pc", 0x0039}, {"iff2", 0}},
     .written = {{0x8000, 0x00}, {0x8001, 0x20}},
     .steps = 2,
     .irq = 0x42},
    {.name = "DI clears both IFFs",
     .code = {0xF3, 0x00},
     .before = {{"iff1", 1}, {"iff2", 1}, {"im", 1}, {"sp", 0x8000}},
     .after = {{"iff1", 0}, {"iff2", 0}},
     .steps = 2},

    // Dispatch, no-operations and wrap-around.
    {.name = "HALT then INC B: no halted state",
     .code = {0x76, 0x04},
     .after = {{"b", 0x01}},
     .steps = 2},
    {.name = "HALT then NOP change nothing but PC",
     .code = {0x76, 0x00},
     .before = {{"f", 0xFF}},
     .steps = 2},
    {.name = "the opcode at 0xFFFF is fetched and PC wraps to 0x0000",
     .code = {0x3C},
     .before = {{"pc", 0xFFFF}},
     .after = {{"pc", 0x0000}, {"a", 0x01}}},
    {.name = "CB 30 is a no-operation", .code = {0xCB, 0x30}, .before = {{"b", 0x01}, {"f", 0xD7}}},
    {.name = "CB 36 does not touch (HL)",
     .code = {0xCB, 0x36},
     .before = {{"hl", 0x2000}},
     .memory = {{0x2000, 0x81}}},
    {.name = "ED 4C (a NEG duplicate) is a no-operation",
     .code = {0xED, 0x4C},
     .before = {{"a", 0x01}}},
    {.name = "ED 70 reads no port", .code = {0xED, 0x70}, .before = {{"bc", 0x4000}, {"f", 0x00}}},
    {.name = "ED 71 writes no port", .code = {0xED, 0x71}, .before = {{"bc", 0x4000}}},
    {.name = "ED 77 is a no-operation", .code = {0xED, 0x77}},
    {.name = "ED B4 is a no-operation",
     .code = {0xED, 0xB4},
     .before = {{"bc", 0x0003}, {"hl", 0x2000}, {"de", 0x3000}}},
    {.name = "ED 00 and ED FF are no-operations", .code = {0xED, 0x00, 0xED, 0xFF}, .steps = 2},
    {.name = "ED 55 and ED 4E (RETN and IM duplicates) do nothing",
     .code = {0xED, 0x55, 0xED, 0x4E},
     .before = {{"sp", 0x8000}, {"im", 2}},
     .steps = 2},
    {.name = "DD 78 is not LD A,B", .code = {0xDD, 0x78}, .before = {{"b", 0x12}}, .index = true},
    {.name = "DD DD is a no-operation and 21 34 12 then loads HL",
     .code = {0xDD, 0xDD, 0x21, 0x34, 0x12},
     .before = {{"ix", 0x5555}},
     .after = {{"hl", 0x1234}},
     .steps = 2,
     .index = true},
    {.name = "DD 3E 05 consumes DD 3E and then runs 05 (DEC B)",
     .code = {0xDD, 0x3E, 0x05},
     .before = {{"b", 0x01}},
     .after = {{"b", 0x00}, {"f", Z | N}},
     .steps = 2,
     .index = true},
    {.name = "DD CB d 36 and DD CB d 07 do nothing, not even read",
     .code = {0xDD, 0xCB, 0x05, 0x36, 0xDD, 0xCB, 0x05, 0x07},
     .before = {{"ix", 0x2000}, {"a", 0x11}},
     .memory = {{0x2005, 0x81}},
     .steps = 2,
     .index = true},
    {.name = "DD FD and FD DD: no prefix carries over, 21 nn then loads HL",
     .code = {0xDD, 0xFD, 0x21, 0x34, 0x12, 0xFD, 0xDD, 0x21, 0x78, 0x56},
     .before = {{"ix", 0x1111}, {"iy", 0x2222}},
     .after = {{"hl", 0x5678}},
     .steps = 4},
    {.name = "DD ED B0 consumes DD ED, then runs B0 (OR B), not LDIR",
     .code = {0xDD, 0xED, 0xB0},
     .before = {{"a", 0x01}, {"bc", 0x0203}, {"hl", 0x2000}, {"de", 0x3000}},
     .memory = {{0x2000, 0x99}},
     .after = {{"a", 0x03}, {"f", PV | B1}},
     .steps = 2,
     .index = true},

    // Unprefixed flags.
    {.name = "ADD A,B 0x7F + 0x01",
     .code = {0x80},
     .before = {{"a", 0x7F}, {"b", 0x01}, {"f", B3 | Z | N | C}},
     .after = {{"a", 0x80}, {"f", S | H | PV | B1}}},
    {.name = "ADC A,B with carry in: 0x0F + 0x00 + 1 half-carries",
     .code = {0x88},
     .before = {{"a", 0x0F}, {"f", C}},
     .after = {{"a", 0x10}, {"f", H | B1}}},
    {.name = "SUB A",
     .code = {0x97},
     .before = {{"a", 0x42}},
     .after = {{"a", 0}, {"f", Z | N | B1}}},
    {.name = "SBC A,B with borrow in: 0x80 - 0x00 - 1 overflows",
     .code = {0x98},
     .before = {{"a", 0x80}, {"f", C}},
     .after = {{"a", 0x7F}, {"f", H | PV | N | B1}}},
    {.name = "CP 0x20 with A = 0x10",
     .code = {0xFE, 0x20},
     .before = {{"a", 0x10}},
     .after = {{"f", S | N | C | B1}}},
    {.name = "INC A on 0xFF keeps C, clears bits 3 and 1",
     .code = {0x3C},
     .before = {{"a", 0xFF}, {"f", C | B3 | B1 | PV}},
     .after = {{"a", 0x00}, {"f", Z | H | C}}},
    {.name = "DEC B on 0x80",
     .code = {0x05},
     .before = {{"b", 0x80}, {"f", C}},
     .after = {{"b", 0x7F}, {"f", H | PV | N | C}}},
    {.name = "INC (HL) on 0x7F",
     .code = {0x34},
     .before = {{"hl", 0x2000}},
     .memory = {{0x2000, 0x7F}},
     .after = {{"f", S | H | PV}},
     .written = {{0x2000, 0x80}}},
    {.name = "AND 0x0F sets H, clears C",
     .code = {0xE6, 0x0F},
     .before = {{"a", 0xFF}, {"f", C | N}},
     .after = {{"a", 0x0F}, {"f", H | PV | B1}}},
    {.name = "OR 0x01 clears H and C",
     .code = {0xF6, 0x01},
     .before = {{"a", 0x02}, {"f", C | H}},
     .after = {{"a", 0x03}, {"f", PV | B1}}},
    {.name = "XOR A sets Z and P/V",
     .code = {0xAF},
     .before = {{"a", 0x5A}, {"f", C | H}},
     .after = {{"a", 0x00}, {"f", Z | PV | B1}}},
    {.name = "ADD HL,DE 0x0FFF + 1 sets H, resets N, keeps S Z P/V and bits 3 and 1",
     .code = {0x19},
     .before = {{"hl", 0x0FFF}, {"de", 0x0001}, {"f", S | Z | PV | N | B3 | B1}},
     .after = {{"hl", 0x1000}, {"f", S | Z | PV | H | B3 | B1}}},
    {.name = "ADD HL,DE to zero leaves Z as it was",
     .code = {0x19},
     .before = {{"hl", 0xFFFF}, {"de", 0x0001}},
     .after = {{"hl", 0x0000}, {"f", H | C}}},
    {.name = "DAA 0x9A after an addition",
     .code = {0x27},
     .before = {{"a", 0x9A}},
     .after = {{"a", 0x00}, {"f", Z | H | PV | C | B1}}},
    {.name = "DAA 0x05 after a subtraction with H: the low correction borrows",
     .code = {0x27},
     .before = {{"a", 0x05}, {"f", N | H}},
     .after = {{"a", 0xFF}, {"f", S | N | H | PV | C | B1}}},
    {.name = "DAA 0x15 after a subtraction without H: no correction, H and C reset",
     .code = {0x27},
     .before = {{"a", 0x15}, {"f", N}},
     .after = {{"f", N | B1}}},
    {.name = "SUB then SCF: N and H reset, bit 1 kept from SUB",
     .code = {0x90, 0x37},
     .before = {{"a", 0x10}, {"b", 0x01}},
     .after = {{"a", 0x0F}, {"f", C | B1}},
     .steps = 2},
    {.name = "CCF with C set",
     .code = {0x3F},
     .before = {{"f", C | N | B3}},
     .after = {{"f", H | B3}}},
    {.name = "CPL sets N and H, keeps the rest",
     .code = {0x2F},
     .before = {{"a", 0x0F}, {"f", C | B1}},
     .after = {{"a", 0xF0}, {"f", C | B1 | N | H}}},
    {.name = "RLA rotates through C, resets N and H",
     .code = {0x17},
     .before = {{"a", 0x80}, {"f", N | H | B3}},
     .after = {{"a", 0x00}, {"f", C | B3}}},
    {.name = "JP NZ,nn with Z set skips nn", .code = {0xC2, 0x00, 0x20}, .before = {{"f", Z}}},
    {.name = "JR Z,d with Z reset", .code = {0x28, 0x10}, .after = {{"pc", 0x1002}}},
    {.name = "JR -2 jumps to itself", .code = {0x18, 0xFE}, .after = {{"pc", 0x1000}}},
    {.name = "DJNZ with B = 1 falls through",
     .code = {0x10, 0xFE},
     .before = {{"b", 0x01}},
     .after = {{"b", 0x00}}},
    {.name = "DJNZ with B = 0 jumps with B = 0xFF",
     .code = {0x10, 0xFE},
     .after = {{"b", 0xFF}, {"pc", 0x1000}}},
    {.name = "CALL nn with SP = 0x0000 pushes at 0xFFFE",
     .code = {0xCD, 0x34, 0x12},
     .after = {{"pc", 0x1234}, {"sp", 0xFFFE}},
     .written = {{0xFFFE, 0x03}, {0xFFFF, 0x10}}},
    {.name = "CALL NZ,nn with Z set pushes nothing",
     .code = {0xC4, 0x34, 0x12},
     .before = {{"f", Z}, {"sp", 0x8000}}},
    {.name = "RST 38",
     .code = {0xFF},
     .before = {{"sp", 0x8000}},
     .after = {{"pc", 0x0038}, {"sp", 0x7FFE}},
     .written = {{0x7FFE, 0x01}, {0x7FFF, 0x10}}},
    {.name = "RET PE with P/V reset does not pop",
     .code = {0xE8},
     .before = {{"sp", 0x8000}},
     .memory = {{0x8000, 0x00}, {0x8001, 0x20}}},
    {.name = "RET PE with P/V set pops",
     .code = {0xE8},
     .before = {{"sp", 0x8000}, {"f", PV}},
     .memory = {{0x8000, 0x00}, {0x8001, 0x20}},
     .after = {{"pc", 0x2000}, {"sp", 0x8002}}},
    {.name = "IN A,(0x80) uses port 0x0080 whatever A holds",
     .code = {0xDB, 0x80},
     .before = {{"a", 0x12}},
     .after = {{"a", 0x5A}},
     .ports = {{0x0080, 0x5A, 'r'}},
     .port_input = {0x5A}},
    {.name = "OUT (0x80),A uses port 0x0080",
     .code = {0xD3, 0x80},
     .before = {{"a", 0x12}},
     .ports = {{0x0080, 0x12, 'w'}}},
    {.name = "IN with the script run out reads 0xFF",
     .code = {0xDB, 0x01},
     .after = {{"a", 0xFF}},
     .ports = {{0x0001, 0xFF, 'r'}}},
    {.name = "POP AF of 0x00FF sets every bit of F",
     .code = {0xF1},
     .before = {{"sp", 0x8000}, {"a", 0x12}},
     .memory = {{0x8000, 0xFF}, {0x8001, 0x00}},
     .after = {{"a", 0x00}, {"f", 0xFF}, {"sp", 0x8002}}},
    {.name = "EX (SP),HL",
     .code = {0xE3},
     .before = {{"sp", 0x8000}, {"hl", 0x1234}},
     .memory = {{0x8000, 0x78}, {0x8001, 0x56}},
     .after = {{"hl", 0x5678}},
     .written = {{0x8000, 0x34}, {0x8001, 0x12}}},
    {.name = "EX AF,AF' and EXX",
     .code = {0x08, 0xD9},
     .before = {{"af", 0x1234},
                {"bc", 0x1111},
                {"de", 0x2222},
                {"hl", 0x3333},
                {"af_", 0xAAAA},
                {"bc_", 0xBBBB},
                {"de_", 0xCCCC},
                {"hl_", 0xDDDD}},
     .after = {{"af", 0xAAAA},
               {"bc", 0xBBBB},
               {"de", 0xCCCC},
               {"hl", 0xDDDD},
               {"af_", 0x1234},
               {"bc_", 0x1111},
               {"de_", 0x2222},
               {"hl_", 0x3333}},
     .steps = 2},
    {.name = "LD (nn),HL at 0xFFFF wraps to 0x0000",
     .code = {0x22, 0xFF, 0xFF},
     .before = {{"hl", 0x1234}},
     .written = {{0xFFFF, 0x34}, {0x0000, 0x12}}},

    // CB group.
    {.name = "RLC B on 0x81",
     .code = {0xCB, 0x00},
     .before = {{"b", 0x81}, {"f", S | Z | H | N | B3 | B1}},
     .after = {{"b", 0x03}, {"f", PV | C}}},
    {.name = "RL C with carry in",
     .code = {0xCB, 0x11},
     .before = {{"c", 0x80}, {"f", C}},
     .after = {{"c", 0x01}, {"f", C}}},
    {.name = "RR A to zero",
     .code = {0xCB, 0x1F},
     .before = {{"a", 0x01}},
     .after = {{"a", 0x00}, {"f", Z | PV | C}}},
    {.name = "SRA on 0x81 keeps bit 7",
     .code = {0xCB, 0x28},
     .before = {{"b", 0x81}},
     .after = {{"b", 0xC0}, {"f", S | PV | C}}},
    {.name = "SRL on 0x81",
     .code = {0xCB, 0x38},
     .before = {{"b", 0x81}},
     .after = {{"b", 0x40}, {"f", C}}},
    {.name = "SLA on 0x80",
     .code = {0xCB, 0x20},
     .before = {{"b", 0x80}},
     .after = {{"b", 0x00}, {"f", Z | PV | C}}},
    {.name = "RLC (HL) writes memory only",
     .code = {0xCB, 0x06},
     .before = {{"a", 0x55}, {"hl", 0x2000}},
     .memory = {{0x2000, 0x80}},
     .after = {{"f", C}},
     .written = {{0x2000, 0x01}}},
    {.name = "BIT 7,H on 0x80 keeps S",
     .code = {0xCB, 0x7C},
     .before = {{"h", 0x80}, {"f", N | Z}},
     .after = {{"f", H}}},
    {.name = "BIT 0,A on 0xFE keeps C, P/V, S and bits 3 and 1",
     .code = {0xCB, 0x47},
     .before = {{"a", 0xFE}, {"f", S | C | PV | B3 | B1}},
     .after = {{"f", S | Z | H | PV | C | B3 | B1}}},
    {.name = "SET 7,(HL) and RES 0,(HL) leave F",
     .code = {0xCB, 0xFE, 0xCB, 0x86},
     .before = {{"hl", 0x2000}, {"f", 0xFF}},
     .memory = {{0x2000, 0x01}},
     .written = {{0x2000, 0x80}},
     .steps = 2},

    // ED group.
    {.name = "LDIR with BC = 3 in one step",
     .code = {0xED, 0xB0},
     .before = {{"hl", 0x2000}, {"de", 0x3000}, {"bc", 3}, {"f", H | N | PV | C}},
     .memory = {{0x2000, 0x11}, {0x2001, 0x22}, {0x2002, 0x33}},
     .after = {{"hl", 0x2003}, {"de", 0x3003}, {"bc", 0}, {"f", H | N | C}},
     .written = {{0x3000, 0x11}, {0x3001, 0x22}, {0x3002, 0x33}}},
    {.name = "LDDR with BC = 2",
     .code = {0xED, 0xB8},
     .before = {{"hl", 0x2001}, {"de", 0x3001}, {"bc", 2}, {"f", PV}},
     .memory = {{0x2000, 0x11}, {0x2001, 0x22}},
     .after = {{"hl", 0x1FFF}, {"de", 0x2FFF}, {"bc", 0}, {"f", 0}},
     .written = {{0x3000, 0x11}, {0x3001, 0x22}}},
    {.name = "LDIR over itself: an overlapping copy repeats the first byte",
     .code = {0xED, 0xB0},
     .before = {{"hl", 0x2000}, {"de", 0x2001}, {"bc", 3}},
     .memory = {{0x2000, 0xAB}},
     .after = {{"hl", 0x2003}, {"de", 0x2004}, {"bc", 0}},
     .written = {{0x2001, 0xAB}, {0x2002, 0xAB}, {0x2003, 0xAB}}},
    {.name = "LDI with BC = 2 sets P/V",
     .code = {0xED, 0xA0},
     .before = {{"hl", 0x2000}, {"de", 0x3000}, {"bc", 2}, {"f", H | N}},
     .memory = {{0x2000, 0x5A}},
     .after = {{"hl", 0x2001}, {"de", 0x3001}, {"bc", 1}, {"f", H | N | PV}},
     .written = {{0x3000, 0x5A}}},
    {.name = "LDI with BC = 1 resets P/V",
     .code = {0xED, 0xA0},
     .before = {{"hl", 0x2000}, {"de", 0x3000}, {"bc", 1}, {"f", PV}},
     .memory = {{0x2000, 0x5A}},
     .after = {{"hl", 0x2001}, {"de", 0x3001}, {"bc", 0}, {"f", 0}},
     .written = {{0x3000, 0x5A}}},
    {.name = "LDI from 0xFFFF leaves HL = 0",
     .code = {0xED, 0xA0},
     .before = {{"hl", 0xFFFF}, {"de", 0x3000}, {"bc", 5}},
     .memory = {{0xFFFF, 0x77}},
     .after = {{"hl", 0x0000}, {"de", 0x3001}, {"bc", 4}, {"f", PV}},
     .written = {{0x3000, 0x77}}},
    {.name = "CPIR finds 02 in 01 02 03",
     .code = {0xED, 0xB1},
     .before = {{"a", 0x02}, {"hl", 0x2000}, {"bc", 3}, {"f", C}},
     .memory = {{0x2000, 0x01}, {0x2001, 0x02}, {0x2002, 0x03}},
     .after = {{"hl", 0x2002}, {"bc", 1}, {"f", Z | N | PV | C | B1}}},
    {.name = "CPIR with BC = 0 counts through 0 to 0xFFFE",
     .code = {0xED, 0xB1},
     .before = {{"a", 0x02}, {"hl", 0x2000}, {"bc", 0}},
     .memory = {{0x2000, 0x01}, {0x2001, 0x02}},
     .after = {{"hl", 0x2002}, {"bc", 0xFFFE}, {"f", Z | N | PV | B1}}},
    {.name = "CPDR runs out without a match",
     .code = {0xED, 0xB9},
     .before = {{"a", 0x09}, {"hl", 0x2001}, {"bc", 2}},
     .memory = {{0x2000, 0x1A}, {0x2001, 0x01}},
     .after = {{"hl", 0x1FFF}, {"bc", 0}, {"f", S | H | N | B1}}},
    {.name = "CPI with A = 0 and 0x01",
     .code = {0xED, 0xA1},
     .before = {{"a", 0x00}, {"hl", 0x2000}, {"bc", 5}, {"f", C | Z}},
     .memory = {{0x2000, 0x01}},
     .after = {{"hl", 0x2001}, {"bc", 4}, {"f", S | H | N | PV | C | B1}}},
    {.name = "CPI at 0xFFFF with BC = 0",
     .code = {0xED, 0xA1},
     .before = {{"a", 0x00}, {"hl", 0xFFFF}, {"bc", 0}},
     .after = {{"hl", 0x0000}, {"bc", 0xFFFF}, {"f", Z | N | PV | B1}}},
    {.name = "IN B,(C) uses BC as the port",
     .code = {0xED, 0x40},
     .before = {{"bc", 0x4000}, {"f", C | H | N | B3 | B1}},
     .after = {{"b", 0x80}, {"f", S | C}},
     .ports = {{0x4000, 0x80, 'r'}},
     .port_input = {0x80}},
    {.name = "IN C,(C) reads port BC before C changes",
     .code = {0xED, 0x48},
     .before = {{"bc", 0x4012}},
     .after = {{"c", 0x00}, {"f", Z | PV}},
     .ports = {{0x4012, 0x00, 'r'}},
     .port_input = {0x00}},
    {.name = "OUT (C),A",
     .code = {0xED, 0x79},
     .before = {{"bc", 0x4300}, {"a", 0x9C}},
     .ports = {{0x4300, 0x9C, 'w'}}},
    {.name = "OUTI with BC = 0x4201: port before B counts down",
     .code = {0xED, 0xA3},
     .before = {{"bc", 0x4201}, {"hl", 0x2000}, {"f", Z | S | H | N | PV | C}},
     .memory = {{0x2000, 0x66}},
     .after = {{"b", 0x41}, {"hl", 0x2001}, {"f", S | H | N | PV | C}},
     .ports = {{0x4201, 0x66, 'w'}}},
    {.name = "INI sets Z when B reaches 0, nothing else",
     .code = {0xED, 0xA2},
     .before = {{"bc", 0x0110}, {"hl", 0x2000}},
     .after = {{"b", 0x00}, {"hl", 0x2001}, {"f", Z}},
     .written = {{0x2000, 0x3C}},
     .ports = {{0x0110, 0x3C, 'r'}},
     .port_input = {0x3C}},
    {.name = "OTIR with B = 2 writes ports 0x0200 and 0x0100",
     .code = {0xED, 0xB3},
     .before = {{"bc", 0x0200}, {"hl", 0x2000}},
     .memory = {{0x2000, 0x01}, {0x2001, 0x02}},
     .after = {{"b", 0x00}, {"hl", 0x2002}, {"f", Z}},
     .ports = {{0x0200, 0x01, 'w'}, {0x0100, 0x02, 'w'}}},
    {.name = "OTDR with B = 2",
     .code = {0xED, 0xBB},
     .before = {{"bc", 0x0207}, {"hl", 0x2001}},
     .memory = {{0x2000, 0x01}, {0x2001, 0x02}},
     .after = {{"b", 0x00}, {"hl", 0x1FFF}, {"f", Z}},
     .ports = {{0x0207, 0x02, 'w'}, {0x0107, 0x01, 'w'}}},
    {.name = "INDR with B = 2",
     .code = {0xED, 0xBA},
     .before = {{"bc", 0x0209}, {"hl", 0x2001}},
     .after = {{"b", 0x00}, {"hl", 0x1FFF}, {"f", Z}},
     .written = {{0x2001, 0xA1}, {0x2000, 0xFF}},
     .ports = {{0x0209, 0xA1, 'r'}, {0x0109, 0xFF, 'r'}},
     .port_input = {0xA1}},
    {.name = "NEG of 0x80",
     .code = {0xED, 0x44},
     .before = {{"a", 0x80}},
     .after = {{"f", S | PV | N | C | B1}}},
    {.name = "NEG of 0x00",
     .code = {0xED, 0x44},
     .before = {{"f", C | B3}},
     .after = {{"f", Z | N | B1}}},
    {.name = "NEG of 0x01 borrows from bit 4",
     .code = {0xED, 0x44},
     .before = {{"a", 0x01}},
     .after = {{"a", 0xFF}, {"f", S | H | N | C | B1}}},
    {.name = "ADC HL,DE 0x7FFF + 0 + 1",
     .code = {0xED, 0x5A},
     .before = {{"hl", 0x7FFF}, {"f", C | N}},
     .after = {{"hl", 0x8000}, {"f", S | H | PV | B1}}},
    {.name = "SBC HL,HL with carry",
     .code = {0xED, 0x62},
     .before = {{"hl", 0x1234}, {"f", C}},
     .after = {{"hl", 0xFFFF}, {"f", S | H | N | C | B1}}},
    {.name = "SBC HL,DE to zero",
     .code = {0xED, 0x52},
     .before = {{"hl", 0x1000}, {"de", 0x1000}},
     .after = {{"hl", 0x0000}, {"f", Z | N | B1}}},
    {.name = "RLD",
     .code = {0xED, 0x6F},
     .before = {{"a", 0x12}, {"hl", 0x2000}, {"f", C | H | N | B1}},
     .memory = {{0x2000, 0x34}},
     .after = {{"a", 0x13}, {"f", C}},
     .written = {{0x2000, 0x42}}},
    {.name = "RRD",
     .code = {0xED, 0x67},
     .before = {{"a", 0x12}, {"hl", 0x2000}},
     .memory = {{0x2000, 0x34}},
     .after = {{"a", 0x14}, {"f", PV}},
     .written = {{0x2000, 0x23}}},
    {.name = "LD A,I with IFF2 sets P/V whatever the parity",
     .code = {0xED, 0x57},
     .before = {{"i", 0x01}, {"iff2", 1}, {"f", C | H | N | B3 | B1}},
     .after = {{"a", 0x01}, {"f", PV | C}}},
    {.name = "LD A,R draws 0x00, 0xA3, 0xCD from seed 0, whatever LD R,A stored",
     .code = {0xED, 0x5F,              // LD A,R
              0x47,                    // LD B,A
              0x3E, 0x77, 0xED, 0x4F,  // LD A,0x77; LD R,A
              0xED, 0x5F, 0x4F,        // LD A,R; LD C,A
              0xED, 0x5F},             // LD A,R
     .before = {{"a", 0x55}, {"r", 0x66}},
     .after = {{"a", 0xCD}, {"r", 0xCD}, {"b", 0x00}, {"c", 0xA3}, {"f", S}},
     .steps = 7},
    {.name = "LD R,A and LD I,A",
     .code = {0xED, 0x4F, 0xED, 0x47},
     .before = {{"a", 0x5A}},
     .after = {{"r", 0x5A}, {"i", 0x5A}},
     .steps = 2},
    {.name = "RETN with IFF2 set and IFF1 clear sets IFF1",
     .code = {0xED, 0x45},
     .before = {{"sp", 0x8000}, {"iff2", 1}},
     .memory = {{0x8000, 0x00}, {0x8001, 0x20}},
     .after = {{"pc", 0x2000}, {"sp", 0x8002}, {"iff1", 1}}},
    {.name = "RETI leaves IFF1 clear",
     .code = {0xED, 0x4D},
     .before = {{"sp", 0x8000}, {"iff2", 1}},
     .memory = {{0x8000, 0x00}, {0x8001, 0x20}},
     .after = {{"pc", 0x2000}, {"sp", 0x8002}}},
    {.name = "IM 2 and LD (nn),SP",
     .code = {0xED, 0x5E, 0xED, 0x73, 0x00, 0x30},
     .before = {{"sp", 0xABCD}},
     .after = {{"im", 2}},
     .written = {{0x3000, 0xCD}, {0x3001, 0xAB}},
     .steps = 2},

    // DD and FD groups.
    {.name = "effective address IX 0x0005 - 16 = 0xFFF5",
     .code = {0xDD, 0x7E, 0xF0},
     .before = {{"ix", 0x0005}},
     .memory = {{0xFFF5, 0x42}},
     .after = {{"a", 0x42}},
     .index = true},
    {.name = "effective address IX 0xFFF0 + 0x20 = 0x0010",
     .code = {0xDD, 0x77, 0x20},
     .before = {{"ix", 0xFFF0}, {"a", 0x24}},
     .written = {{0x0010, 0x24}},
     .index = true},
    {.name = "LD (IX+d),n",
     .code = {0xDD, 0x36, 0x02, 0x99},
     .before = {{"ix", 0x2000}},
     .written = {{0x2002, 0x99}},
     .index = true},
    {.name = "RLC (IX+d) on 0x81",
     .code = {0xDD, 0xCB, 0x01, 0x06},
     .before = {{"ix", 0x2000}, {"a", 0x11}, {"f", H | N}},
     .memory = {{0x2001, 0x81}},
     .after = {{"f", PV | C}},
     .written = {{0x2001, 0x03}},
     .index = true},
    {.name = "BIT 7,(IX+d) on 0x7F sets Z and keeps S, P/V, C",
     .code = {0xDD, 0xCB, 0x01, 0x7E},
     .before = {{"ix", 0x2000}, {"f", N | S | PV | C}},
     .memory = {{0x2001, 0x7F}},
     .after = {{"f", S | Z | H | PV | C}},
     .index = true},
    {.name = "BIT 7,(IX+d) on 0x80 resets Z",
     .code = {0xDD, 0xCB, 0x01, 0x7E},
     .before = {{"ix", 0x2000}, {"f", Z}},
     .memory = {{0x2001, 0x80}},
     .after = {{"f", H}},
     .index = true},
    {.name = "SET 3,(IX+d) and RES 3,(IX+d)",
     .code = {0xDD, 0xCB, 0xFF, 0xDE, 0xDD, 0xCB, 0x00, 0x9E},
     .before = {{"ix", 0x2001}, {"f", 0xFF}},
     .memory = {{0x2000, 0x00}, {0x2001, 0xFF}},
     .written = {{0x2000, 0x08}, {0x2001, 0xF7}},
     .steps = 2,
     .index = true},
    {.name = "ADD IX,IX with IX = 0x8000 keeps Z",
     .code = {0xDD, 0x29},
     .before = {{"ix", 0x8000}, {"f", H}},
     .after = {{"ix", 0x0000}, {"f", C}},
     .index = true},
    {.name = "ADD IX,SP",
     .code = {0xDD, 0x39},
     .before = {{"ix", 0x0F00}, {"sp", 0x0100}},
     .after = {{"ix", 0x1000}, {"f", H}},
     .index = true},
    {.name = "INC (IX+d) on 0x7F",
     .code = {0xDD, 0x34, 0x05},
     .before = {{"ix", 0x2000}, {"f", C | N | B1}},
     .memory = {{0x2005, 0x7F}},
     .after = {{"f", S | H | PV | C}},
     .written = {{0x2005, 0x80}},
     .index = true},
    {.name = "DEC (IX+d) on 0x80",
     .code = {0xDD, 0x35, 0x05},
     .before = {{"ix", 0x2000}},
     .memory = {{0x2005, 0x80}},
     .after = {{"f", H | PV | N}},
     .written = {{0x2005, 0x7F}},
     .index = true},
    {.name = "CP (IX+d) leaves A",
     .code = {0xDD, 0xBE, 0x00},
     .before = {{"ix", 0x2000}, {"a", 0x10}},
     .memory = {{0x2000, 0x20}},
     .after = {{"f", S | N | C | B1}},
     .index = true},
    {.name = "PUSH IX, POP IX, EX (SP),IX",
     .code = {0xDD, 0xE5, 0xDD, 0xE3, 0xDD, 0xE1},
     .before = {{"ix", 0x1234}, {"sp", 0x8000}},
     .after = {{"ix", 0x1234}},
     .written = {{0x7FFE, 0x34}, {0x7FFF, 0x12}},
     .steps = 3,
     .index = true},
    {.name = "LD IX,(nn), LD (nn),IX, JP (IX)",
     .code = {0xDD, 0x2A, 0x00, 0x30, 0xDD, 0x22, 0x02, 0x30, 0xDD, 0xE9},
     .memory = {{0x3000, 0x00}, {0x3001, 0x40}},
     .after = {{"ix", 0x4000}, {"pc", 0x4000}},
     .written = {{0x3002, 0x00}, {0x3003, 0x40}},
     .steps = 3,
     .index = true},
};

// Replaces every 0xDD, wherever it stands, so DD CB FF DE DD CB 00 9E becomes FD CB FF DE FD CB 00
// 9E. It works on its own copy, and the table entry stays as it is for the other runs.
std::vector<uint8_t> WithFdPrefix(std::vector<uint8_t> code) {
  for (uint8_t& byte : code) {
    if (byte == 0xDD) byte = 0xFD;
  }
  return code;
}

// Applied to both the initial and the expected registers. In the rewritten case IX is never named,
// so it starts at 0 and must still be 0 at the end: an FD instruction that touched IX by mistake
// would be reported.
Assignments WithIy(Assignments assignments) {
  // The binding must be a reference, or the new name would be lost with each pass. The name is a
  // view of a string literal, which outlives the assignments.
  for (auto& [name, value] : assignments) {
    if (name == "ix") name = "iy";
  }
  return assignments;
}

// Builds the start state, loads the shared bus and processor globals, runs, then compares
// registers, memory, ports and the pending request. It returns void because ASSERT_TRUE and
// ASSERT_EQ leave the function with a plain return; they end this case, not the other ones.
void RunCase(const Case& test, bool batched, bool as_iy) {
  const std::vector<uint8_t> code = as_iy ? WithFdPrefix(test.code) : test.code;
  const Assignments before = as_iy ? WithIy(test.before) : test.before;
  const Assignments after = as_iy ? WithIy(test.after) : test.after;

  CpuState initial{};
  // Set before the loop, so that a case can still move its code by naming pc.
  initial.pc = kOrigin;
  // A misspelt register name stops the case here; otherwise the run would go on with a start state
  // other than the one written in the table.
  for (const auto& [name, value] : before)
    ASSERT_TRUE(SetRegister(initial, name, value)) << name;

  // The bus is shared by all the tests, so what the last run left in memory and in the port log
  // has to go first. Cases also count on memory they do not mention holding 0, a NOP: IM 1 jumps
  // to 0x0038, which no entry fills, and ends at 0x0039.
  ClearFlatBus();
  for (size_t k = 0; k < code.size(); ++k) {
    // The cast keeps the address within 16 bits, so code starting near the top of memory would go
    // on at 0x0000, just as PC does.
    FlatBus.memory[static_cast<uint16_t>(initial.pc + k)] = code[k];
  }
  for (const Poke& poke : test.memory)
    FlatBus.memory[poke.address] = poke.value;
  FlatBus.port_input = test.port_input;
  // Taken after the code and the data are in place and before anything runs. It is the base from
  // which the expected memory is made.
  const std::array<uint8_t, 0x10000> initial_memory = FlatBus.memory;

  // Everything the processor keeps between steps is set anew for each run, so the result does not
  // depend on which case ran before. Seed 0 is what the LD A,R case relies on for its bytes 0x00,
  // 0xA3 and 0xCD.
  Cpu = initial;
  RandomSeed = 0;
  // The request is raised before the first step, and the same flag is checked at the end: it must
  // be clear if the request was taken and still set if it was not.
  IrqPending = test.irq >= 0;
  IrqVector = test.irq >= 0 ? static_cast<uint8_t>(test.irq) : 0;
  if (batched) {
    // The returned count must equal the steps asked for. Nothing may end the batch early, neither
    // an accepted request nor HALT.
    EXPECT_EQ(FlatCpuRun(test.steps), static_cast<uint32_t>(test.steps));
  } else {
    for (int k = 0; k < test.steps; ++k)
      FlatCpuStep();
  }

  // Starting from the initial state and not from zero is what makes every unnamed register a check
  // that it did not change.
  CpuState expected = initial;
  // The cast wraps the default: one byte of code at 0xFFFF gives an expected PC of 0x0000. The
  // loop below may replace it, as the jumps, calls and accepted interrupts do.
  expected.pc = static_cast<uint16_t>(initial.pc + code.size());
  for (const auto& [name, value] : after)
    ASSERT_TRUE(SetRegister(expected, name, value)) << name;
  // One failure for each register that differs, without stopping, so a single run shows the full
  // picture, for example a wrong flag byte together with a wrong PC.
  for (const std::string& difference : RegisterDifferences(Cpu, expected)) {
    ADD_FAILURE() << difference;
  }

  std::array<uint8_t, 0x10000> expected_memory = initial_memory;
  for (const Poke& poke : test.written)
    expected_memory[poke.address] = poke.value;
  // Walks all 65536 bytes, so a store to a wrong address is found even far from the ones the case
  // names. A failure prints the address in decimal: 8192 is 0x2000.
  for (size_t address = 0; address < expected_memory.size(); ++address) {
    EXPECT_EQ(FlatBus.memory[address], expected_memory[address]) << "memory at " << address;
  }

  // The count has to match before the loop indexes the log. It also catches accesses that should
  // not happen: ED 70 and ED 71 list no ports, so a single read or write fails them.
  ASSERT_EQ(FlatBus.port_log_count, test.ports.size()) << "port operations";
  for (size_t k = 0; k < test.ports.size(); ++k) {
    const PortOperation& got = FlatBus.port_log[k];
    EXPECT_EQ(got.port, test.ports[k].port) << "port operation " << k;
    EXPECT_EQ(got.value, test.ports[k].value) << "port operation " << k;
    // Anything but 'w' in the table stands for a read.
    EXPECT_EQ(got.write, test.ports[k].direction == 'w') << "port operation " << k;
  }
  EXPECT_EQ(IrqPending, test.irq_pending_after);
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing test would show the parameter as raw bytes instead of its name.
void PrintTo(const Case& test, std::ostream* out) {
  *out << test.name;
}

// Adds nothing to the base class; it gives the parameterized tests below a suite name to which the
// table is bound.
class EdgeCase : public testing::TestWithParam<Case> {};

TEST_P(EdgeCase, SingleSteps) {
  RunCase(GetParam(), false, false);
}

// The same expectations as for single steps, so a difference between the two ways of running shows
// up as one of the pair failing.
TEST_P(EdgeCase, OneBatch) {
  RunCase(GetParam(), true, false);
}

// The cases marked `index` again, with FD and IY.
class IndexEdgeCase : public testing::TestWithParam<Case> {};

// Run as single steps only; the FD forms are not repeated as a batch.
TEST_P(IndexEdgeCase, WithIy) {
  RunCase(GetParam(), false, true);
}

// Keeps the order of the table but closes the gaps, so the number in a test name of this suite
// counts marked cases and is not the case's position in `kCases`.
std::vector<Case> IndexCases() {
  std::vector<Case> cases;
  for (const Case& test : kCases) {
    if (test.index) cases.push_back(test);
  }
  return cases;
}

// googletest accepts only letters, digits and underscores in these names and wants them unique.
// The index at the front keeps two names apart even if they become equal once other characters are
// replaced or the text is cut at 48 characters, prefix included. The fourth case, "IM 1 jumps to
// 0x0038", becomes 3_IM_1_jumps_to_0x0038.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (const char* p = info.param.name; *p != '\0' && name.size() < 48; ++p) {
    // The cast is needed because `isalnum` is undefined for a negative value, which a plain char
    // can have.
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return name;
}

// The table is bound to EdgeCase, which holds two tests, so each entry appears twice here: once
// stepped and once as a batch. The marked entries come a third time through the suite below.
INSTANTIATE_TEST_SUITE_P(Processor, EdgeCase, testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Processor, IndexEdgeCase, testing::ValuesIn(IndexCases()), CaseName);

// INIR with B = 0 makes 256 transfers before the step returns.
TEST(Repeats, InirWithBZeroReads256Times) {
  ClearFlatBus();
  FlatBus.memory[0x1000] = 0xED;
  FlatBus.memory[0x1001] = 0xB2;
  Cpu = CpuState{};
  Cpu.pc = 0x1000;
  // B is the high byte and 0 here, C is 0x33. The port is the whole of BC, so the count shows in
  // the logged port numbers.
  Cpu.SetBC(0x0033);
  Cpu.SetHL(0x4000);
  FlatCpuStep();
  // Has to stop on a mismatch, because entry 255 is read below.
  ASSERT_EQ(FlatBus.port_log_count, 256u);
  EXPECT_EQ(FlatBus.port_log[0].port, 0x0033);
  // B counts down between transfers and wraps: 0x00 for the first, 0xFF for the second, and after
  // 255 decrements 0x01 for the last, hence 0x0133. One more takes it to 0 and ends the repeat.
  EXPECT_EQ(FlatBus.port_log[1].port, 0xFF33);
  EXPECT_EQ(FlatBus.port_log[255].port, 0x0133);
  EXPECT_EQ(Cpu.b, 0);
  EXPECT_EQ(Cpu.HL(), 0x4100);
  EXPECT_EQ(Cpu.pc, 0x1002);
  // 256 bytes from 0x4000 fill 0x4000 to 0x40FF. The `written` marks record the stores themselves,
  // so the end of the range is checked whatever values were stored, and a 257th store would be
  // seen.
  EXPECT_EQ(FlatBus.written[0x40FF], 1);
  EXPECT_EQ(FlatBus.written[0x4100], 0);
}

// LDIR with BC = 0 copies 65536 bytes: every byte lands one place up, around the whole
// address space, and the instruction itself is overwritten along the way.
TEST(Repeats, LdirWithBcZeroCopies65536Bytes) {
  ClearFlatBus();
  // The factor 7 makes neighbouring bytes differ, so a byte that was not copied over can be told
  // from one that was.
  for (int address = 0; address < 0x10000; ++address) {
    FlatBus.memory[address] = static_cast<uint8_t>(address * 7);
  }
  // Must come after the fill, which covers these two addresses as well.
  FlatBus.memory[0x1000] = 0xED;
  FlatBus.memory[0x1001] = 0xB0;
  Cpu = CpuState{};
  Cpu.pc = 0x1000;
  Cpu.SetHL(0x2000);
  // One above the source: each byte read after the first is the one just written.
  Cpu.SetDE(0x2001);
  FlatCpuStep();
  EXPECT_EQ(Cpu.BC(), 0);
  // 65536 increments bring both 16-bit pointers round to where they started, so unchanged values
  // here mean a full turn, while BC = 0 alone could also mean that nothing was done.
  EXPECT_EQ(Cpu.HL(), 0x2000);
  EXPECT_EQ(Cpu.DE(), 0x2001);
  // The opcode bytes at 0x1000 and 0x1001 are gone by now. PC still ends just past them because
  // the repeats complete within the step, without fetching the instruction again.
  EXPECT_EQ(Cpu.pc, 0x1002);
  // The copy runs upwards from 0x2000, so the byte first read there spreads over everything.
  const uint8_t first = static_cast<uint8_t>(0x2000 * 7);
  // `first` is 0x00, the low byte of 0x2000 x 7 = 0xE000. Before the copy 0x2001 held 0x07, 0xFFFF
  // held 0xF9 and 0x1000 held 0xED, so each of the three checks needs a byte that really was
  // replaced. The last one lies beyond the wrap at 0xFFFF.
  EXPECT_EQ(FlatBus.memory[0x2001], first);
  EXPECT_EQ(FlatBus.memory[0xFFFF], first);
  EXPECT_EQ(FlatBus.memory[0x1000], first);
}

// The run loop raises requests between steps: one raised after DI waits, unchanged, until
// EI; the step after EI takes it before the instruction that follows EI.
TEST(Interrupts, RequestAfterDiWaitsForEi) {
  ClearFlatBus();
  const uint8_t code[] = {0xF3, 0x00, 0x00, 0xFB, 0x04};  // DI; NOP; NOP; EI; INC B
  std::copy(std::begin(code), std::end(code), FlatBus.memory.begin() + 0x1000);
  Cpu = CpuState{};
  Cpu.pc = 0x1000;
  Cpu.sp = 0x8000;
  // Interrupts start enabled, so it is the DI that holds the request back and not the initial
  // state.
  Cpu.iff1 = Cpu.iff2 = true;
  Cpu.im = 1;
  FlatCpuStep();  // DI
  // Raised after the step that ran DI. Raised before it, with IFF1 still set, the request would
  // have been accepted ahead of the DI.
  IrqPending = true;
  IrqVector = 0x42;
  FlatCpuStep();
  FlatCpuStep();
  EXPECT_TRUE(IrqPending);
  // SP unmoved shows that no return address was pushed, and PC 0x1003 that DI and both NOPs ran in
  // their normal order.
  EXPECT_EQ(Cpu.sp, 0x8000);
  EXPECT_EQ(Cpu.pc, 0x1003);
  FlatCpuStep();  // EI
  // Requests are looked at when a step begins, and IFF1 was still clear when this one did. EI
  // therefore completes with the request pending, and the next step takes it.
  EXPECT_TRUE(IrqPending);
  FlatCpuStep();  // accepts, then runs the NOP at 0x0038
  EXPECT_FALSE(IrqPending);
  EXPECT_EQ(Cpu.pc, 0x0039);
  EXPECT_EQ(Cpu.sp, 0x7FFE);
  EXPECT_EQ(FlatBus.memory[0x7FFE], 0x04);  // the address of INC B, which has not run
  EXPECT_EQ(FlatBus.memory[0x7FFF], 0x10);
  EXPECT_EQ(Cpu.b, 0);
  EXPECT_FALSE(Cpu.iff1);
  EXPECT_FALSE(Cpu.iff2);
}

// Starts from registers filled with values other than 0, so that the comparison with a fresh state
// can tell a cleared register from one that was never set.
TEST(Reset, ClearsRegistersAndTheRequestButNotTheSeed) {
  Cpu.SetAF(0x1234);
  Cpu.SetBC(0x5678);
  Cpu.sp = 0x8000;
  Cpu.pc = 0x4000;
  Cpu.ix = Cpu.iy = 0x9999;
  Cpu.af_alt = Cpu.hl_alt = 0x7777;
  Cpu.i = Cpu.r = 0x55;
  Cpu.iff1 = Cpu.iff2 = true;
  Cpu.im = 2;
  IrqPending = true;
  IrqVector = 0x46;
  RandomSeed = 0x4321;
  CpuReset();
  // The fresh CpuState is the definition of the reset state, including PC = 0 and interrupt mode
  // 0.
  for (const std::string& difference : RegisterDifferences(Cpu, CpuState{})) {
    ADD_FAILURE() << difference;
  }
  // The request is kept outside CpuState, so the comparison above does not cover it. The seed is
  // outside as well, and has to survive: the random sequence goes on across a reset.
  EXPECT_FALSE(IrqPending);
  EXPECT_EQ(IrqVector, 0);
  EXPECT_EQ(RandomSeed, 0x4321);

  // The first step runs the byte at 0x0000 with SP = 0: a push writes 0xFFFE and 0xFFFF.
  ClearFlatBus();
  FlatBus.memory[0x0000] = 0xC5;  // PUSH BC
  FlatCpuStep();
  EXPECT_EQ(Cpu.sp, 0xFFFE);
  // Reset left BC at 0, so the push stores zeros over cleared memory and the bytes would look the
  // same without it. The marks show that the stores took place.
  EXPECT_EQ(FlatBus.written[0xFFFE], 1);
  EXPECT_EQ(FlatBus.written[0xFFFF], 1);
}

// In these three draws the byte returned is the high byte of the seed left behind: 0x00 from
// 0x0029, 0xA3 from 0xA3AE, 0xCD from 0xCD1F. Both are checked because tests elsewhere start in
// the middle of the sequence, and the next draw depends on the low byte too.
TEST(RandomByte, FollowsTheSeed) {
  RandomSeed = 0;
  EXPECT_EQ(RandomByte(), 0x00);
  EXPECT_EQ(RandomSeed, 0x0029);
  EXPECT_EQ(RandomByte(), 0xA3);
  EXPECT_EQ(RandomSeed, 0xA3AE);
  EXPECT_EQ(RandomByte(), 0xCD);
  EXPECT_EQ(RandomSeed, 0xCD1F);
}

// The P/V bit stands for an even number of ones: 0x03 has two and sets it, 0x7F has seven and does
// not. Zero counts as even, so 0x00 has it together with Z.
TEST(SzpTable, SignZeroAndParity) {
  EXPECT_EQ(SzpTable[0x00], kFlagZ | kFlagPV);
  EXPECT_EQ(SzpTable[0x01], 0);
  EXPECT_EQ(SzpTable[0x03], kFlagPV);
  EXPECT_EQ(SzpTable[0x80], kFlagS);
  EXPECT_EQ(SzpTable[0xFF], kFlagS | kFlagPV);
  EXPECT_EQ(SzpTable[0x7F], 0);
  for (int v = 0; v < 256; ++v) {
    // No entry may carry H, N, C, bit 3 or bit 1; the table speaks for S, Z and P/V alone.
    EXPECT_EQ(SzpTable[v] & ~(kFlagS | kFlagZ | kFlagPV), 0) << v;
  }
}

// A batch ends with the same state as the same number of single steps, over a long run of
// a loop of block, indexed, CB, stack and ED instructions, in batches of growing sizes.
TEST(Batch, SameAsSingleSteps) {
  // LDIR leaves BC at 0, so DJNZ starts with B = 0 and goes round 256 times, back to the LD A,R
  // before it. One pass is 13 steps, 512 in that inner loop and the final JP, 526 in all, so
  // 100000 steps make about 190 passes and draw many random bytes. POP HL takes the pushed 0, and
  // ADD A,(HL) then reads the program's own first byte.
  const std::vector<uint8_t> program = {
      0x31, 0x00, 0x90,        // LD SP,0x9000
      0x21, 0x00, 0x20,        // LD HL,0x2000
      0x11, 0x00, 0x30,        // LD DE,0x3000
      0x01, 0x10, 0x00,        // LD BC,0x0010
      0xED, 0xB0,              // LDIR
      0xDD, 0x21, 0x00, 0x30,  // LD IX,0x3000
      0xDD, 0x34, 0x03,        // INC (IX+3)
      0xDD, 0x7E, 0x03,        // LD A,(IX+3)
      0xCB, 0x27,              // SLA A
      0xC5,                    // PUSH BC
      0xE1,                    // POP HL
      0x86,                    // ADD A,(HL)
      0x32, 0x00, 0x20,        // LD (0x2000),A
      0xED, 0x5F,              // LD A,R
      0x10, 0xFC,              // DJNZ -4
      0xC3, 0x00, 0x00,        // JP 0x0000
  };
  // Both runs must start from the same memory, registers and seed, or the comparison would mean
  // nothing. The program goes to address 0, where a fresh CpuState has its PC, so no further setup
  // is needed.
  auto load = [&] {
    ClearFlatBus();
    std::copy(program.begin(), program.end(), FlatBus.memory.begin());
    Cpu = CpuState{};
    RandomSeed = 7;
  };
  load();
  for (int k = 0; k < 100000; ++k)
    FlatCpuStep();
  // Copies, not references: the second `load` clears the processor and the bus before the batches
  // run.
  const CpuState stepped = Cpu;
  const auto stepped_memory = FlatBus.memory;
  const uint16_t stepped_seed = RandomSeed;
  load();
  uint32_t done = 0;
  // The sizes run 1, 4, 13, 40 and so on up to 29524, which adds up to 44281 steps. The next would
  // be 88573 and is cut to the 55719 that remain, so the total is the same 100000. Uneven sizes
  // make the batches end at different places in the loop.
  for (uint32_t batch = 1; done < 100000; batch = batch * 3 + 1) {
    done += FlatCpuRun(std::min(batch, 100000 - done));
  }
  EXPECT_TRUE(RegisterDifferences(Cpu, stepped).empty());
  EXPECT_TRUE(FlatBus.memory == stepped_memory);
  // The seed moves on with each draw, so equal seeds show that both runs got through the same
  // random sequence, even where a drawn byte was overwritten later.
  EXPECT_EQ(RandomSeed, stepped_seed);
}

}  // namespace
