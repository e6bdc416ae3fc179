#include "disassembler.h"

#include <cstdio>

#include "cpu/instruction_set.h"

namespace {

constexpr std::array<const char*, 8> kRegisters = {"b", "c", "d", "e", "h", "l", "(hl)", "a"};
constexpr std::array<const char*, 4> kPairs = {"bc", "de", "hl", "sp"};
constexpr std::array<const char*, 4> kStackPairs = {"bc", "de", "hl", "af"};
constexpr std::array<const char*, 8> kConditions = {"nz", "z", "nc", "c", "po", "pe", "p", "m"};
constexpr std::array<const char*, 8> kAccumulatorOperations = {"add a,", "adc a,", "sub ", "sbc a,",
                                                               "and ",   "xor ",   "or ",  "cp "};
constexpr std::array<const char*, 8> kRotations = {"rlc", "rrc", "rl",  "rr",
                                                   "sla", "sra", "sll", "srl"};
constexpr std::array<const char*, 8> kAccumulatorRotations = {"rlca", "rrca", "rla", "rra",
                                                              "daa",  "cpl",  "scf", "ccf"};
constexpr std::array<std::array<const char*, 4>, 4> kBlockInstructions = {{
    {"ldi", "cpi", "ini", "outi"},
    {"ldd", "cpd", "ind", "outd"},
    {"ldir", "cpir", "inir", "otir"},
    {"lddr", "cpdr", "indr", "otdr"},
}};
constexpr std::array<int, 4> kInterruptModes = {0, 0, 1, 2};

std::string Hex(const char* format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Byte(uint8_t value) {
  return Hex("0x%02x", value);
}

// One instruction's operands: where its bytes lie and how addresses are named.
struct Operands {
  const std::array<uint8_t, 4>& bytes;
  uint16_t address;
  const SymbolTable* symbols;
  int bank;
  const char* index;  // "ix" or "iy" under DD or FD, else nullptr
  int immediate;      // offset of the first immediate byte

  uint8_t ImmediateByte() const { return bytes[immediate]; }
  uint16_t ImmediateWord() const {
    return static_cast<uint16_t>(bytes[immediate] | bytes[immediate + 1] << 8);
  }
  // A 16-bit immediate, which may be a number: by its symbol only where one lies exactly there.
  std::string Immediate() const { return WordText(ImmediateWord(), symbols, bank); }
  // A 16-bit address (of memory, or a jump's or call's target): by its symbol, or the one
  // below it with the offset.
  std::string Address() const { return AddressText(ImmediateWord(), symbols, bank); }
  std::string Relative() const {
    const auto target = static_cast<uint16_t>(address + 2 + static_cast<int8_t>(bytes[1]));
    return AddressText(target, symbols, bank);
  }
  const char* Hl() const { return index != nullptr ? index : "hl"; }
  std::string Pair(int p) const { return p == 2 ? Hl() : kPairs[p]; }
  std::string StackPair(int p) const { return p == 2 ? Hl() : kStackPairs[p]; }
  // A register operand; 6 is the memory byte at HL or at IX+d.
  std::string Register(int r) const {
    if (r != 6 || index == nullptr) return kRegisters[r];
    const uint8_t d = bytes[2];
    const bool negative = d >= 0x80;
    return std::string("(") + index + (negative ? "-" : "+") +
           Byte(static_cast<uint8_t>(negative ? 0x100 - d : d)) + ")";
  }
};

std::string Unprefixed(const Operands& o, uint8_t op) {
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
  switch (x) {
    case 0:
      switch (z) {
        case 0:
          if (y == 0) return "nop";
          if (y == 1) return "ex af,af'";
          if (y == 2) return "djnz " + o.Relative();
          if (y == 3) return "jr " + o.Relative();
          return std::string("jr ") + kConditions[y - 4] + "," + o.Relative();
        case 1:
          if (q == 0) return "ld " + o.Pair(p) + "," + o.Immediate();
          return std::string("add ") + o.Hl() + "," + o.Pair(p);
        case 2: {
          static constexpr std::array<const char*, 2> kIndirect = {"(bc)", "(de)"};
          if (p < 2)
            return q == 0 ? std::string("ld ") + kIndirect[p] + ",a"
                          : std::string("ld a,") + kIndirect[p];
          const std::string memory = "(" + o.Address() + ")";
          const std::string other = p == 2 ? o.Hl() : "a";
          return q == 0 ? "ld " + memory + "," + other : "ld " + other + "," + memory;
        }
        case 3:
          return (q == 0 ? "inc " : "dec ") + o.Pair(p);
        case 4:
          return "inc " + o.Register(y);
        case 5:
          return "dec " + o.Register(y);
        case 6:
          return "ld " + o.Register(y) + "," + Byte(o.ImmediateByte());
        default:
          return kAccumulatorRotations[y];
      }
    case 1:
      if (op == 0x76) return "halt";
      return "ld " + o.Register(y) + "," + o.Register(z);
    case 2:
      return kAccumulatorOperations[y] + o.Register(z);
    default:
      break;
  }
  switch (z) {
    case 0:
      return std::string("ret ") + kConditions[y];
    case 1: {
      if (q == 0) return "pop " + o.StackPair(p);
      if (p == 0) return "ret";
      if (p == 1) return "exx";
      if (p == 2) return std::string("jp (") + o.Hl() + ")";
      return std::string("ld sp,") + o.Hl();
    }
    case 2:
      return std::string("jp ") + kConditions[y] + "," + o.Address();
    case 3:
      switch (y) {
        case 0:
          return "jp " + o.Address();
        case 2:
          return "out (" + Byte(o.ImmediateByte()) + "),a";
        case 3:
          return "in a,(" + Byte(o.ImmediateByte()) + ")";
        case 4:
          return std::string("ex (sp),") + o.Hl();
        case 5:
          return "ex de,hl";
        case 6:
          return "di";
        default:
          return "ei";
      }
    case 4:
      return std::string("call ") + kConditions[y] + "," + o.Address();
    case 5:
      if (q == 0) return "push " + o.StackPair(p);
      return "call " + o.Address();
    case 6:
      return kAccumulatorOperations[y] + Byte(o.ImmediateByte());
    default:
      return "rst " + Byte(static_cast<uint8_t>(y * 8));
  }
}

// CB op and DD CB d op, FD CB d op: operand 6 is the memory byte.
std::string BitOperation(const Operands& o, uint8_t op) {
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
  if (x == 0) return std::string(kRotations[y]) + " " + o.Register(z);
  static constexpr std::array<const char*, 4> kNames = {"", "bit ", "res ", "set "};
  return kNames[x] + std::to_string(y) + "," + o.Register(z);
}

std::string Extended(const Operands& o, uint8_t op) {
  const int y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
  if (op >= 0xA0) return kBlockInstructions[y - 4][z];
  switch (z) {
    case 0:
      return "in " + o.Register(y) + ",(c)";
    case 1:
      return "out (c)," + o.Register(y);
    case 2:
      return (q == 0 ? "sbc hl," : "adc hl,") + o.Pair(p);
    case 3: {
      const std::string memory = "(" + o.Address() + ")";
      return q == 0 ? "ld " + memory + "," + o.Pair(p) : "ld " + o.Pair(p) + "," + memory;
    }
    case 4:
      return "neg";
    case 5:
      return y == 0 ? "retn" : "reti";
    case 6:
      return "im " + std::to_string(kInterruptModes[y & 3]);
    default: {
      static constexpr std::array<const char*, 6> kNames = {"ld i,a", "ld r,a", "ld a,i",
                                                            "ld a,r", "rrd",    "rld"};
      return kNames[y];
    }
  }
}

std::string NoOperation(const std::array<uint8_t, 4>& bytes, int length) {
  std::string text = "db ";
  for (int i = 0; i < length; ++i)
    text += (i > 0 ? "," : "") + Byte(bytes[i]);
  return text + " ; no-op on this board";
}

// Whether an implemented DD or FD instruction has an indexed memory operand (IX+d).
bool HasDisplacement(uint8_t op) {
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
  if (x == 0) return y == 6 && z >= 4 && z <= 6;
  if (x == 1 || x == 2) return y == 6 || z == 6;
  return op == 0xCB;
}

}  // namespace

DisassembledInstruction DisassembleInstruction(const std::array<uint8_t, 4>& bytes,
                                               uint16_t address, const SymbolTable* symbols,
                                               int bank) {
  const InstructionShape shape = ShapeOfInstruction(bytes);
  if (!shape.implemented) return {shape.length, false, NoOperation(bytes, shape.length)};
  Operands operands{bytes, address, symbols, bank, nullptr, 1};
  std::string text;
  switch (bytes[0]) {
    case 0xCB:
      text = BitOperation(operands, bytes[1]);
      break;
    case 0xED:
      operands.immediate = 2;
      text = Extended(operands, bytes[1]);
      break;
    case 0xDD:
    case 0xFD:
      operands.index = bytes[0] == 0xDD ? "ix" : "iy";
      operands.immediate = HasDisplacement(bytes[1]) ? 3 : 2;
      text = bytes[1] == 0xCB ? BitOperation(operands, bytes[3]) : Unprefixed(operands, bytes[1]);
      break;
    default:
      text = Unprefixed(operands, bytes[0]);
      break;
  }
  return {shape.length, true, std::move(text)};
}

std::string WordText(uint16_t value, const SymbolTable* symbols, int bank) {
  if (symbols != nullptr) {
    if (const Symbol* symbol = SymbolAt(*symbols, value, bank)) return symbol->name;
  }
  return Hex("0x%04x", value);
}

std::string AddressText(uint16_t value, const SymbolTable* symbols, int bank) {
  if (symbols == nullptr) return Hex("0x%04x", value);
  const Symbol* symbol = NearestSymbol(*symbols, value, bank);
  // What lies past a linker area's start is not the symbol before it.
  const Symbol* area = NearestAreaStart(*symbols, value, bank);
  if (area != nullptr && (symbol == nullptr || area->address > symbol->address)) symbol = area;
  if (symbol == nullptr) return Hex("0x%04x", value);
  const unsigned offset = value - symbol->address;
  if (offset == 0) return symbol->name;
  // An offset below 10 reads the same in either base.
  return symbol->name + (offset < 10 ? "+" + std::to_string(offset) : Hex("+0x%x", offset));
}
