// Runs every case of the public single-instruction suite in z80-tests/ on the flat bus.
// The cases describe the published Z80; each is translated to our F layout (bits 1 and 5
// swapped: N moves to bit 5) and checked field by field. Where our processor deliberately
// differs, the published value is replaced by our own rule; kDeviations lists every such
// rule with the fields it takes over, and nothing else is left unchecked.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/flat_bus.h"
#include "cpu_test_support.h"

namespace {

using nlohmann::json;

// Each rule replaces the published expectation of some fields by our own. kShared replaces
// none but R and F bits 3 and 1, which no case takes from the published part.
enum class Rule {
  kShared,
  // This rule and kRepeat replace the whole outcome; the others start from the published final
  // state and change parts of it.
  kNoOperation,
  kDaa,
  kBit,
  kBlockLoad,
  kBlockInput,
  kBlockOutput,
  kShortPort,
  kRepeat,
  kReti,
  kLoadAFromR,
  kLoadRFromA,
  kPushAf,
};

// One row of the list of differences. RuleName quotes the instructions column in failure messages,
// and the code that carries out a rule is in Expect and ModelRepeat, so a changed rule has to be
// changed in both places.
struct Deviation {
  Rule rule;
  const char* instructions;
  const char* fields;  // the fields whose published value is not the expectation
  const char* checked_against;
};

// RuleName takes the first row with a matching rule, so the three kShared rows all give "every
// instruction". A new Rule needs a row here, or its failures are reported with empty parentheses.
constexpr Deviation kDeviations[] = {
    {Rule::kShared, "every instruction", "R",
     "R is no refresh counter: unchanged except by LD R,A and LD A,R"},
    {Rule::kShared, "every instruction", "F bits 3 and 1",
     "no flags there: 0 and 0 or 1 by instruction class, or kept (FlagBitsOf)"},
    {Rule::kShared, "every instruction", "wz, ei, p, q",
     "internal latches of the published part; this processor has none"},
    {Rule::kNoOperation,
     "CB 30-37; ED outside the implemented set; DD/FD outside the 40; "
     "DD/FD CB d op outside the 31",
     "all", "a no-operation: the initial state with PC advanced by 2 or 4, no write, no port"},
    {Rule::kDaa, "DAA", "H, C", "our DAA: H when the low digit was corrected, C by direction"},
    {Rule::kBit, "BIT (all forms)", "S, P/V", "kept"},
    {Rule::kBlockLoad, "LDI, LDD", "H, N", "kept"},
    {Rule::kBlockInput, "INI, IND", "S, H, P/V, N, C", "kept: only Z changes"},
    {Rule::kBlockOutput, "OUTI, OUTD", "S, H, P/V, N, C; port number",
     "kept: only Z changes; the port is BC before B counts down"},
    {Rule::kShortPort, "IN A,(n), OUT (n),A", "port number", "n alone, high byte 0"},
    {Rule::kRepeat, "LDIR, LDDR, CPIR, CPDR, INIR, INDR, OTIR, OTDR",
     "all after the first iteration",
     "all iterations in one step, against a plain model; its first iteration against the case"},
    {Rule::kReti, "RETI", "IFF1", "kept"},
    {Rule::kLoadAFromR, "LD A,R", "A, F", "A = R = RandomByte(); S, Z from A, P/V = IFF2"},
    {Rule::kLoadRFromA, "LD R,A", "R", "R = A"},
    {Rule::kPushAf, "PUSH AF", "the F byte pushed", "F in our layout"},
};

// ---------------------------------------------------------------------------------------
// Classification by instruction bytes.

enum class FlagBits {
  kZeroZero,   // computed afresh: bit 3 = 0, bit 1 = 0
  kZeroOne,    // computed afresh: bit 3 = 0, bit 1 = 1
  kKept,       // both as before the instruction
  kExchanged,  // EX AF,AF': whatever the alternate F held
  kPopped,     // POP AF: F is the byte popped, all eight bits
};

// What a set of instruction bytes changes in the published outcome. The defaults, returned as {}
// by the classifiers, take the published result with R, F bit 3 and F bit 1 kept from the initial
// state.
struct Expectation {
  Rule rule = Rule::kShared;
  FlagBits flag_bits = FlagBits::kKept;
  // Expect adds this to PC. It is 2 for a prefix and one byte, 4 for DD CB d op and FD CB d op.
  int length = 0;  // of a no-operation
};

// INC and DEC of the seven 8-bit registers and of (HL).
constexpr std::initializer_list<int> kIncDec8 = {0x04, 0x05, 0x0C, 0x0D, 0x14, 0x15, 0x1C, 0x1D,
                                                 0x24, 0x25, 0x2C, 0x2D, 0x34, 0x35, 0x3C, 0x3D};

Expectation ClassifyUnprefixed(int op) {
  // The register and (HL) forms of the eight arithmetic and logic operations, followed by their
  // immediate forms.
  if ((op >= 0x80 && op <= 0xBF) || IsOneOf(op, {0xC6, 0xCE, 0xD6, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE}))
    return {Rule::kShared, FlagBits::kZeroOne};
  if (op == 0x27) return {Rule::kDaa, FlagBits::kZeroOne};
  if (IsOneOf(op, kIncDec8)) return {Rule::kShared, FlagBits::kZeroZero};
  if (op == 0x08) return {Rule::kShared, FlagBits::kExchanged};
  if (op == 0xF1) return {Rule::kShared, FlagBits::kPopped};
  if (op == 0xF5) return {Rule::kPushAf, FlagBits::kKept};
  if (op == 0xDB || op == 0xD3) return {Rule::kShortPort, FlagBits::kKept};
  // Everything else, loads and jumps as well as 16-bit ADD, keeps bits 3 and 1. The other six
  // flags still come from the case.
  return {};
}

Expectation ClassifyCb(int op) {
  // Asked first because 0x30 to 0x37 would otherwise fall into the range of rotates and shifts
  // below.
  if (IsCbNoOperation(op)) return {Rule::kNoOperation, FlagBits::kKept, 2};
  if (op < 0x40) return {Rule::kShared, FlagBits::kZeroZero};
  // 0x40 to 0x7F are the BIT instructions. RES and SET above them touch no flags and need no rule.
  if (op < 0x80) return {Rule::kBit, FlagBits::kKept};
  return {};
}

Expectation ClassifyEd(int op) {
  if (IsEdNoOperation(op)) return {Rule::kNoOperation, FlagBits::kKept, 2};
  // IN r,(C), LD A,I, RRD and RLD. 0x70 is absent from the IN group because it is a no-operation
  // here.
  if (IsOneOf(op, {0x40, 0x48, 0x50, 0x58, 0x60, 0x68, 0x78, 0x57, 0x67, 0x6F}))
    return {Rule::kShared, FlagBits::kZeroZero};
  if (op == 0x5F) return {Rule::kLoadAFromR, FlagBits::kZeroZero};
  // SBC HL and ADC HL, NEG, CPI and CPD.
  if (IsOneOf(op, {0x42, 0x52, 0x62, 0x72, 0x4A, 0x5A, 0x6A, 0x7A, 0x44, 0xA1, 0xA9}))
    return {Rule::kShared, FlagBits::kZeroOne};
  if (op == 0x4F) return {Rule::kLoadRFromA, FlagBits::kKept};
  if (op == 0x4D) return {Rule::kReti, FlagBits::kKept};
  if (op == 0xA0 || op == 0xA8) return {Rule::kBlockLoad, FlagBits::kKept};
  if (op == 0xA2 || op == 0xAA) return {Rule::kBlockInput, FlagBits::kKept};
  if (op == 0xA3 || op == 0xAB) return {Rule::kBlockOutput, FlagBits::kKept};
  // The flag class is left at its default and is not used: ModelRepeat works out the whole of F.
  if (IsOneOf(op, {0xB0, 0xB8, 0xB1, 0xB9, 0xB2, 0xBA, 0xB3, 0xBB})) return {Rule::kRepeat};
  return {};
}

Expectation ClassifyIndexed(int op) {
  if (IsIndexNoOperation(op)) return {Rule::kNoOperation, FlagBits::kKept, 2};
  // The eight arithmetic and logic operations on (IX+d) or (IY+d).
  if (IsOneOf(op, {0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE}))
    return {Rule::kShared, FlagBits::kZeroOne};
  if (op == 0x34 || op == 0x35) return {Rule::kShared, FlagBits::kZeroZero};
  return {};
}

Expectation ClassifyIndexedCb(int op) {
  if (IsIndexCbNoOperation(op)) return {Rule::kNoOperation, FlagBits::kKept, 4};
  if (op < 0x40) return {Rule::kShared, FlagBits::kZeroZero};
  if (op < 0x80) return {Rule::kBit, FlagBits::kKept};
  return {};
}

// "dd cb __ 46" -> {0xDD, 0xCB, -1, 0x46}
std::vector<int> BytesOfName(const std::string& name) {
  std::vector<int> bytes;
  std::istringstream words(name);
  std::string word;
  // The displacement differs from case to case, so the file name has "__" in its place. The -1
  // keeps the operation byte at index 3, where Classify looks for it.
  while (words >> word)
    bytes.push_back(word == "__" ? -1 : std::stoi(word, nullptr, 16));
  return bytes;
}

// The length settles what the first byte cannot: after DD or FD, four bytes mean the CB d op form,
// whose operation byte comes last, and two mean a plain indexed instruction.
Expectation Classify(const std::vector<int>& bytes) {
  if (bytes.size() == 1) return ClassifyUnprefixed(bytes[0]);
  if (bytes[0] == 0xCB) return ClassifyCb(bytes[1]);
  if (bytes[0] == 0xED) return ClassifyEd(bytes[1]);
  if (bytes.size() == 4) return ClassifyIndexedCb(bytes[3]);
  return ClassifyIndexed(bytes[1]);
}

// ---------------------------------------------------------------------------------------
// Reading the cases.

std::optional<std::string> ReadGzip(const std::filesystem::path& path) {
  gzFile file = gzopen(path.string().c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string text;
  std::array<char, 65536> chunk;
  int count;
  while ((count = gzread(file, chunk.data(), chunk.size())) > 0)
    text.append(chunk.data(), count);
  const bool ok = count == 0;
  gzclose(file);
  if (!ok) return std::nullopt;
  return text;
}

// Its own inverse, so it translates in either direction. A published F of 0x42 (Z and N) becomes
// 0x60: bit 6 stays and bit 1 moves to bit 5.
uint8_t SwapBits1And5(uint8_t f) {
  return static_cast<uint8_t>((f & ~0x22) | (f & 0x02) << 4 | (f & 0x20) >> 4);
}

// The flags that mean the same in both layouts once translated. Bits 3 and 1 are left out, and
// FlagBitsOf supplies them.
constexpr uint8_t kSixFlags = kFlagS | kFlagZ | kFlagN | kFlagH | kFlagPV | kFlagC;

// The processor state a case describes, in our layout (F translated, except where the
// flag rules say otherwise).
CpuState StateOf(const json& j) {
  // Used for the initial and the final state alike, so both sides of a comparison have gone
  // through the same translation.
  CpuState s{};
  s.pc = j["pc"];
  s.sp = j["sp"];
  s.a = j["a"];
  s.f = SwapBits1And5(j["f"]);
  s.b = j["b"];
  s.c = j["c"];
  s.d = j["d"];
  s.e = j["e"];
  s.h = j["h"];
  s.l = j["l"];
  s.i = j["i"];
  s.r = j["r"];
  // The alternate F is translated too, since EX AF,AF' can bring it into F.
  const uint16_t af_alt = j["af_"];
  s.af_alt = static_cast<uint16_t>((af_alt & 0xFF00) | SwapBits1And5(af_alt & 0xFF));
  s.bc_alt = j["bc_"];
  s.de_alt = j["de_"];
  s.hl_alt = j["hl_"];
  s.ix = j["ix"];
  s.iy = j["iy"];
  s.iff1 = j["iff1"].get<int>() != 0;
  s.iff2 = j["iff2"].get<int>() != 0;
  s.im = j["im"];
  return s;
}

using Memory = std::array<uint8_t, 0x10000>;

// What the processor should have done in one step. The 64 KB memory is on the heap and owned by
// the outcome, so an Outcome can be moved but not copied; callers assign through the pointer to
// fill it.
struct Outcome {
  CpuState cpu;
  std::unique_ptr<Memory> memory = std::make_unique<Memory>();
  std::vector<PortOperation> ports;
  uint16_t seed = 0;
};

// ---------------------------------------------------------------------------------------
// The repeating instructions, modelled plainly from their description. With
// `first_only`, the model stops after one iteration, for comparison with the published
// case (which is exactly one iteration).
void ModelRepeat(int op, Outcome& o, const std::vector<uint8_t>& inputs, bool first_only) {
  // The outcome comes in holding the initial state and is changed in place.
  CpuState& s = o.cpu;
  Memory& m = *o.memory;
  // Bit 3 of the operation byte gives the direction: 0xB0 (LDIR) counts addresses up, 0xB8 (LDDR)
  // down.
  const int step = (op & 0x08) ? -1 : 1;
  size_t next_input = 0;
  // Saved because the compare group rebuilds F from nothing, yet leaves carry as it was.
  const uint8_t carry = s.f & kFlagC;
  // Advanced once, however many iterations follow, because the whole repeat is a single step.
  s.pc += 2;
  // The low two bits choose the family: 0xB1 and 0xB9 both give 1, the compares.
  switch (op & 0x03) {
    case 0:  // LDIR, LDDR
      // The count is tested after the decrement, so BC = 0 wraps to 0xFFFF and moves 65536 bytes.
      do {
        m[s.DE()] = m[s.HL()];
        s.SetDE(static_cast<uint16_t>(s.DE() + step));
        s.SetHL(static_cast<uint16_t>(s.HL() + step));
        s.SetBC(static_cast<uint16_t>(s.BC() - 1));
      } while (s.BC() != 0 && !first_only);
      // P/V shows whether BC is still nonzero, and a finished move has counted it down to 0. The
      // other flags stay.
      s.f &= ~kFlagPV;
      break;
    case 1: {  // CPIR, CPDR
      uint8_t value;
      // Ends on a match as well as on an exhausted count. HL and BC have already moved past the
      // matching byte by then.
      do {
        value = m[s.HL()];
        s.SetHL(static_cast<uint16_t>(s.HL() + step));
        s.SetBC(static_cast<uint16_t>(s.BC() - 1));
      } while (value != s.a && s.BC() != 0 && !first_only);
      const uint8_t difference = s.a - value;
      // The flags describe the last comparison alone. H is a borrow out of the low digit: A = 0x10
      // against 0x01 sets it, as 0 < 1. P/V stays set when a match came before BC ran out.
      s.f = static_cast<uint8_t>((difference & 0x80) | (difference == 0 ? kFlagZ : 0) |
                                 ((s.a & 0x0F) < (value & 0x0F) ? kFlagH : 0) |
                                 (s.BC() != 0 ? kFlagPV : 0) | kFlagN | kFlagBit1 | carry);
      break;
    }
    case 2:  // INIR, INDR
      do {
        // A published case covers one iteration and so supplies at most one input; the iterations
        // after it read 0xFF.
        const uint8_t value = next_input < inputs.size() ? inputs[next_input++] : 0xFF;
        // Recorded before B counts down, so the high byte of the port is the old B. B = 0 wraps
        // and gives 256 iterations.
        o.ports.push_back({s.BC(), value, false});
        m[s.HL()] = value;
        s.SetHL(static_cast<uint16_t>(s.HL() + step));
        --s.b;
      } while (s.b != 0 && !first_only);
      // Z because B has reached 0. After a single iteration that need not hold, but
      // CompareFirstIteration does not compare F.
      s.f |= kFlagZ;
      break;
    case 3:  // OTIR, OTDR
      do {
        const uint8_t value = m[s.HL()];
        s.SetHL(static_cast<uint16_t>(s.HL() + step));
        // As with input, the port is BC before the decrement.
        o.ports.push_back({s.BC(), value, true});
        --s.b;
      } while (s.b != 0 && !first_only);
      s.f |= kFlagZ;
      break;
  }
}

// ---------------------------------------------------------------------------------------
// The expected outcome of one case.

uint8_t FlagBitsOf(FlagBits bits, uint8_t initial_f, uint8_t published_f) {
  // Returns bits 3 and 1 only; the caller combines them with the six translated flags.
  switch (bits) {
    case FlagBits::kZeroZero:
      return 0;
    case FlagBits::kZeroOne:
      return kFlagBit1;
    case FlagBits::kKept:
      return initial_f & (kFlagBit3 | kFlagBit1);
    case FlagBits::kExchanged:
      // The published F is the former alternate F, which StateOf translated in the initial state,
      // so it needs the same translation here.
      return SwapBits1And5(published_f) & (kFlagBit3 | kFlagBit1);
    case FlagBits::kPopped:
      // The popped byte comes from memory, where nothing was translated, so its bits are taken as
      // they stand.
      return published_f & (kFlagBit3 | kFlagBit1);
  }
  return 0;
}

// H and C of our DAA, written from its description.
uint8_t DaaHalfAndCarry(uint8_t a, uint8_t f) {
  // The low digit is corrected by 6 when it is above 9 or H was set. This alone decides the new H.
  const bool low = (a & 0x0F) > 9 || (f & kFlagH);
  const bool high = a > 0x99 || (f & kFlagC);
  bool carry = high;
  // After a subtraction, taking 6 from a value below 6 borrows: A = 0x03 with N and H set gives a
  // carry although the high digit needed no correction.
  if ((f & kFlagN) && low && a < 0x06) carry = true;
  return static_cast<uint8_t>((low ? kFlagH : 0) | (carry ? kFlagC : 0));
}

// Each cell is an address and a byte. Bytes not listed keep their value, so over the initial
// memory this gives the full expected image, and a stray write elsewhere shows as a difference.
void ApplyPublishedMemory(const json& ram, Memory& memory) {
  for (const json& cell : ram)
    memory[cell[0].get<uint16_t>()] = cell[1].get<uint8_t>();
}

// Picks the bytes the instruction will read from its ports, in order. A port entry holds the port,
// the value and "r" or "w"; a case without the list has no inputs.
std::vector<uint8_t> PortInputs(const json& test) {
  std::vector<uint8_t> inputs;
  if (test.contains("ports")) {
    for (const json& port : test["ports"]) {
      if (port[2] == "r") inputs.push_back(port[1]);
    }
  }
  return inputs;
}

std::vector<PortOperation> PublishedPorts(const json& test) {
  std::vector<PortOperation> ports;
  if (test.contains("ports")) {
    for (const json& port : test["ports"])
      ports.push_back({port[0], port[1], port[2] == "w"});
  }
  return ports;
}

// Builds the expected outcome from the case and the initial state alone, without looking at what
// the processor did. No-operations and repeats return early; everything else starts from the
// published final state, which the rule then corrects.
Outcome Expect(const std::vector<int>& bytes, const Expectation& x, const json& test,
               const CpuState& initial, const Memory& initial_memory, uint16_t seed) {
  Outcome o;
  *o.memory = initial_memory;
  o.seed = seed;
  const json& final_state = test["final"];
  // The operation byte comes last in every form, also after a displacement.
  const uint8_t op = static_cast<uint8_t>(bytes.back());

  if (x.rule == Rule::kNoOperation) {
    o.cpu = initial;
    o.cpu.pc += x.length;
    return o;
  }
  // The published final state covers one iteration, while a step here runs them all, so the model
  // takes its place.
  if (x.rule == Rule::kRepeat) {
    o.cpu = initial;
    ModelRepeat(op, o, PortInputs(test), false);
    return o;
  }

  const uint8_t published_f = final_state["f"];
  o.cpu = StateOf(final_state);
  // The published R has counted fetches. Ours stays put, except where the two rules for LD A,R and
  // LD R,A set it below.
  o.cpu.r = initial.r;
  o.cpu.f =
      (SwapBits1And5(published_f) & kSixFlags) | FlagBitsOf(x.flag_bits, initial.f, published_f);
  // F is the popped byte itself, so the translation made just above must be undone for all eight
  // bits.
  if (x.flag_bits == FlagBits::kPopped) o.cpu.f = published_f;
  ApplyPublishedMemory(final_state["ram"], *o.memory);
  o.ports = PublishedPorts(test);

  constexpr uint8_t kAllButZ = kSixFlags & ~kFlagZ;
  switch (x.rule) {
    case Rule::kDaa:
      o.cpu.f = (o.cpu.f & ~(kFlagH | kFlagC)) | DaaHalfAndCarry(initial.a, initial.f);
      break;
    case Rule::kBit:
      o.cpu.f = (o.cpu.f & ~(kFlagS | kFlagPV)) | (initial.f & (kFlagS | kFlagPV));
      break;
    case Rule::kBlockLoad:
      o.cpu.f = (o.cpu.f & ~(kFlagH | kFlagN)) | (initial.f & (kFlagH | kFlagN));
      break;
    case Rule::kBlockOutput:
      // The published port number has B already counted down, so it is replaced by the initial BC.
      for (PortOperation& port : o.ports)
        port.port = initial.BC();
      // The flag rule of INI and IND holds for OUTI and OUTD as well.
      [[fallthrough]];
    case Rule::kBlockInput:
      o.cpu.f = (o.cpu.f & ~kAllButZ) | (initial.f & kAllButZ);
      break;
    case Rule::kShortPort:
      // The published part puts A on the upper half of the address; only n remains here, so 0x9942
      // becomes 0x0042.
      for (PortOperation& port : o.ports)
        port.port &= 0x00FF;
      break;
    case Rule::kReti:
      o.cpu.iff1 = initial.iff1;
      break;
    case Rule::kLoadAFromR:
      // The next seed, modulo 65536, with its high byte as the random value: seed 1 gives 1062 =
      // 0x0426, so A and R become 0x04. RunFile checks the new seed too.
      o.seed = static_cast<uint16_t>(seed * 1021 + 41);
      o.cpu.a = o.cpu.r = static_cast<uint8_t>(o.seed >> 8);
      // Built anew because the published flags describe a different A. H and N end up 0 and carry
      // is kept.
      o.cpu.f = static_cast<uint8_t>((o.cpu.a & kFlagS) | (o.cpu.a == 0 ? kFlagZ : 0) |
                                     (initial.iff2 ? kFlagPV : 0) | (initial.f & kFlagC));
      break;
    case Rule::kLoadRFromA:
      o.cpu.r = initial.a;
      break;
    // After the push SP points at the low byte, which is F. The case lists it in the published
    // layout, so our own F is put over it.
    case Rule::kPushAf:
      (*o.memory)[o.cpu.sp] = initial.f;
      break;
    default:
      break;
  }
  return o;
}

// ---------------------------------------------------------------------------------------
// Comparison.

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

void CompareRegisters(const CpuState& got, const CpuState& want, std::vector<std::string>& out) {
  // Adds a line for every register that differs, so one failure shows the whole difference.
  auto check = [&](const char* name, unsigned g, unsigned w) {
    if (g != w) out.push_back(std::string(name) + " is " + Hex(g) + ", expected " + Hex(w));
  };
  check("pc", got.pc, want.pc);
  check("sp", got.sp, want.sp);
  check("a", got.a, want.a);
  check("f", got.f, want.f);
  check("b", got.b, want.b);
  check("c", got.c, want.c);
  check("d", got.d, want.d);
  check("e", got.e, want.e);
  check("h", got.h, want.h);
  check("l", got.l, want.l);
  check("i", got.i, want.i);
  check("r", got.r, want.r);
  check("af_", got.af_alt, want.af_alt);
  check("bc_", got.bc_alt, want.bc_alt);
  check("de_", got.de_alt, want.de_alt);
  check("hl_", got.hl_alt, want.hl_alt);
  check("ix", got.ix, want.ix);
  check("iy", got.iy, want.iy);
  check("iff1", got.iff1, want.iff1);
  check("iff2", got.iff2, want.iff2);
  check("im", got.im, want.im);
}

void CompareMemory(const Memory& got, const Memory& want, std::vector<std::string>& out) {
  // A match ends here, without the walk over all 65536 bytes.
  if (got == want) return;
  for (size_t address = 0; address < got.size(); ++address) {
    if (got[address] != want[address]) {
      out.push_back("memory " + Hex(address) + " is " + Hex(got[address]) + ", expected " +
                    Hex(want[address]));
      // The limit counts the lines already in the list, register differences included. It is
      // tested after adding one, so at least one memory difference is always shown.
      if (out.size() > 8) return;
    }
  }
}

void ComparePorts(const std::vector<PortOperation>& want, std::vector<std::string>& out) {
  // Only the first port_log_count entries belong to this step.
  std::vector<PortOperation> got(FlatBus.port_log.begin(),
                                 FlatBus.port_log.begin() + FlatBus.port_log_count);
  if (got.size() != want.size()) {
    out.push_back(std::to_string(got.size()) + " port operations, expected " +
                  std::to_string(want.size()));
    // With different counts, comparing by index could run past the shorter list.
    return;
  }
  for (size_t k = 0; k < got.size(); ++k) {
    if (got[k].port != want[k].port || got[k].value != want[k].value ||
        got[k].write != want[k].write) {
      out.push_back("port operation " + std::to_string(k) + " is " + Hex(got[k].port) + "," +
                    Hex(got[k].value) + (got[k].write ? ",w" : ",r") + ", expected " +
                    Hex(want[k].port) + "," + Hex(want[k].value) + (want[k].write ? ",w" : ",r"));
    }
  }
}

const char* RuleName(Rule rule) {
  for (const Deviation& deviation : kDeviations) {
    if (deviation.rule == rule) return deviation.instructions;
  }
  return "";
}

// The repeating instructions' first iteration against the published case: everything the
// model keeps from it (registers, memory, the first port operation) must agree.
void CompareFirstIteration(int op, const json& test, const CpuState& initial,
                           const Memory& initial_memory, std::vector<std::string>& out) {
  // Runs the model a second time from the initial state, stopped after one iteration. This ties
  // the model to published results, which the main comparison for a repeat does not use.
  Outcome first;
  first.cpu = initial;
  *first.memory = initial_memory;
  ModelRepeat(op, first, PortInputs(test), true);
  CpuState published = StateOf(test["final"]);
  // Not compared: PC (moved back by the published part until the count runs out), R, F.
  published.pc = first.cpu.pc;
  published.r = first.cpu.r;
  published.f = first.cpu.f;
  CompareRegisters(first.cpu, published, out);
  Memory published_memory = initial_memory;
  ApplyPublishedMemory(test["final"]["ram"], published_memory);
  CompareMemory(*first.memory, published_memory, out);
  std::vector<PortOperation> ports = PublishedPorts(test);
  // For OTIR and OTDR the published port has B after the decrement, and the model has it before.
  if ((op & 0x03) == 3) {
    for (PortOperation& port : ports)
      port.port = initial.BC();
  }
  // One iteration makes at most one port operation, so after the sizes only the first entry is
  // compared.
  if (ports.size() != first.ports.size() ||
      (!ports.empty() &&
       (ports[0].port != first.ports[0].port || ports[0].value != first.ports[0].value))) {
    out.push_back("first-iteration port operation differs from the case");
  }
}

// Shared by all files of one RunGroup call, so the case number runs on from file to file.
struct Totals {
  int files = 0;
  int cases = 0;
  int failures = 0;
};

void RunFile(const std::filesystem::path& path, Totals& totals) {
  // Cuts at the first dot: "dd cb __ 46.json.gz" gives "dd cb __ 46", the form BytesOfName takes
  // apart.
  const std::string name = path.filename().string().substr(0, path.filename().string().find('.'));
  const std::vector<int> bytes = BytesOfName(name);
  const Expectation expectation = Classify(bytes);
  const std::optional<std::string> text = ReadGzip(path);
  // A failed ASSERT leaves RunFile only. The test is marked as failed, and the group goes on with
  // the next file.
  ASSERT_TRUE(text.has_value()) << "cannot read " << path;
  // With exceptions turned off, malformed text gives a discarded value, which is not an array and
  // fails the check below.
  const json tests = json::parse(*text, nullptr, false);
  ASSERT_TRUE(tests.is_array() && !tests.empty()) << path << " holds no cases";
  ++totals.files;

  // One buffer serves all cases of the file, so it is cleared for each of them.
  auto initial_memory = std::make_unique<Memory>();
  for (const json& test : tests) {
    ++totals.cases;
    const json& initial_json = test["initial"];
    const CpuState initial = StateOf(initial_json);
    initial_memory->fill(0);
    ApplyPublishedMemory(initial_json["ram"], *initial_memory);
    const uint16_t seed = static_cast<uint16_t>(totals.cases * 40503);

    // The bus is cleared before the memory and inputs are set, so no port log or data remains from
    // the previous case.
    ClearFlatBus();
    FlatBus.memory = *initial_memory;
    const std::vector<uint8_t> inputs = PortInputs(test);
    FlatBus.port_input = inputs;
    Cpu = initial;
    IrqPending = false;
    RandomSeed = seed;
    // One step must carry out the whole instruction, including all iterations of a repeating one.
    FlatCpuStep();

    const Outcome want = Expect(bytes, expectation, test, initial, *initial_memory, seed);
    std::vector<std::string> problems;
    CompareRegisters(Cpu, want.cpu, problems);
    CompareMemory(FlatBus.memory, *want.memory, problems);
    ComparePorts(want.ports, problems);
    // The seed must stay as it was for everything but LD A,R, where Expect has already moved it
    // on.
    if (RandomSeed != want.seed) problems.push_back("RandomSeed changed");
    if (IrqPending) problems.push_back("IrqPending set");
    if (expectation.rule == Rule::kRepeat) {
      CompareFirstIteration(bytes.back(), test, initial, *initial_memory, problems);
    }
    if (!problems.empty()) {
      ++totals.failures;
      // Every failing case is counted, but only the first 20 of a group are printed in detail.
      if (totals.failures <= 20) {
        std::string message =
            test["name"].get<std::string>() + " (" + RuleName(expectation.rule) + "):";
        for (const std::string& problem : problems)
          message += "\n  " + problem;
        ADD_FAILURE() << message;
      }
    }
  }
}

// Runs the files whose names begin with `prefix` ("" for the unprefixed ones).
void RunGroup(const std::string& prefix) {
  const std::filesystem::path directory = std::filesystem::path(KOVA_Z80_TESTS_DIR);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".json.gz")) continue;
    const bool unprefixed = name.size() == std::string("00.json.gz").size();
    if (prefix.empty() ? unprefixed : (!unprefixed && name.starts_with(prefix))) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no cases in " << directory;
  Totals totals;
  for (const auto& file : files)
    RunFile(file, totals);
  EXPECT_EQ(totals.failures, 0) << totals.failures << " of " << totals.cases << " cases in "
                                << totals.files << " files failed";
}

TEST(Conformance, Unprefixed) {
  RunGroup("");
}
TEST(Conformance, Cb) {
  RunGroup("cb ");
}
TEST(Conformance, Ed) {
  RunGroup("ed ");
}
TEST(Conformance, DdFd) {
  // The prefix also matches the "dd cb" files, and likewise for fd below, so the indexed bit
  // operations run here and not in the Cb test.
  RunGroup("dd ");
  RunGroup("fd ");
}

}  // namespace
