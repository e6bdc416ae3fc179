// C expressions evaluated over the program's memory and registers, and their values printed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "c_expression.h"

namespace {

constexpr size_t kMostElements = 200;  // printed of one array, as gdb prints
constexpr size_t kRepeatThreshold = 10;
constexpr size_t kLongestString = 200;

// A scalar: an integer (wrapped to its type, sign-extended if signed) or a float.
struct Number {
  bool isFloat = false;
  int64_t integer = 0;
  double real = 0;
};

bool IsInteger(CTypeKind kind) {
  switch (kind) {
    case CTypeKind::Bool:
    case CTypeKind::Char:
    case CTypeKind::Short:
    case CTypeKind::Int:
    case CTypeKind::Long:
    case CTypeKind::LongLong:
    case CTypeKind::BitField:
      return true;
    default:
      return false;
  }
}

bool IsArithmetic(CTypeKind kind) {
  return IsInteger(kind) || kind == CTypeKind::Float;
}

bool IsScalar(CTypeKind kind) {
  return IsArithmetic(kind) || kind == CTypeKind::Pointer;
}

uint32_t NaturalSize(CTypeKind kind) {
  switch (kind) {
    case CTypeKind::Bool:
    case CTypeKind::Char:
      return 1;
    case CTypeKind::Short:
    case CTypeKind::Int:
    case CTypeKind::Pointer:
      return 2;
    case CTypeKind::Long:
    case CTypeKind::Float:
      return 4;
    case CTypeKind::LongLong:
      return 8;
    default:
      return 0;
  }
}

// `value` cut to `bits` and extended by its sign or with zeros.
int64_t Wrap(uint64_t value, int bits, bool isUnsigned) {
  if (bits >= 64) return static_cast<int64_t>(value);
  const uint64_t mask = (uint64_t{1} << bits) - 1;
  value &= mask;
  if (!isUnsigned && (value >> (bits - 1)) != 0) value |= ~mask;
  return static_cast<int64_t>(value);
}

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// A character as gdb quotes it inside '...' or "...".
std::string Escaped(uint8_t c, char quote) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\v':
      return "\\v";
    case 0x1B:
      return "\\033";
    case '\\':
      return "\\\\";
    default:
      break;
  }
  if (c == static_cast<uint8_t>(quote)) return std::string("\\") + quote;
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  char text[8];
  std::snprintf(text, sizeof text, "\\%03o", c);
  return text;
}

class Evaluator {
 public:
  explicit Evaluator(const CScopeView& scope) : scope_(scope), info_(*scope.info) {}

  bool Evaluate(const CExpression& expression, CValue* value) {
    expression_ = &expression;
    if (!Node(expression.root, value)) return false;
    if (value->type < 0) return Untyped(*value);
    return true;
  }

  const std::string& Error() const { return error_; }

  // ---- types

  CType Type(int type) const { return info_.types[type]; }
  CTypeKind Kind(int type) const { return info_.types[type].kind; }

  int Basic(CTypeKind kind, bool isUnsigned) {
    CType type;
    type.kind = kind;
    type.isUnsigned = isUnsigned;
    type.size = NaturalSize(kind);
    return InternType(&info_, type);
  }

  int PointerTo(int target) {
    CType type;
    type.kind = CTypeKind::Pointer;
    type.isUnsigned = true;
    type.size = 2;
    type.target = target;
    return InternType(&info_, type);
  }

  bool FindRecordType(const std::string& tag, int* type) {
    const std::string module = scope_.function != nullptr ? scope_.function->module : "";
    int found = -1;
    for (size_t i = 0; i < info_.records.size(); ++i) {
      const CRecord& record = info_.records[i];
      if (record.name != tag || !record.defined) continue;
      if (found < 0 || record.module == module) found = static_cast<int>(i);
    }
    if (found < 0) return Fail("no struct or union '" + tag + "'");
    CType made;
    made.kind = CTypeKind::Struct;
    made.record = found;
    *type = InternType(&info_, made);
    return true;
  }

  bool SpecType(const CTypeSpec& spec, int* type) {
    if (spec.kind == CTypeKind::Struct) {
      if (!FindRecordType(spec.tag, type)) return false;
    } else {
      *type = Basic(spec.kind, spec.isUnsigned);
    }
    for (int i = 0; i < spec.pointers; ++i)
      *type = PointerTo(*type);
    return true;
  }

  // C's integer promotions: what is narrower than int becomes int.
  int Promoted(int type) {
    const CType t = Type(type);
    if (t.kind == CTypeKind::BitField) {
      if (t.bitWidth < 16 || (t.bitWidth == 16 && !t.isUnsigned)) {
        return Basic(CTypeKind::Int, false);
      }
      if (t.bitWidth == 16) return Basic(CTypeKind::Int, true);
      return Basic(t.bitWidth <= 32 ? CTypeKind::Long : CTypeKind::LongLong, t.isUnsigned);
    }
    if (t.kind == CTypeKind::Bool || t.kind == CTypeKind::Char) return Basic(CTypeKind::Int, false);
    if (t.kind == CTypeKind::Short) return Basic(CTypeKind::Int, t.isUnsigned);
    return type;
  }

  // C's usual arithmetic conversions at the board's sizes.
  int Common(int a, int b) {
    a = Promoted(a);
    b = Promoted(b);
    const CType ta = Type(a);
    const CType tb = Type(b);
    if (ta.kind == CTypeKind::Float) return a;
    if (tb.kind == CTypeKind::Float) return b;
    if (ta.size != tb.size) return ta.size > tb.size ? a : b;
    return ta.isUnsigned ? a : b;
  }

  // ---- reading and writing bytes

  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }

  bool Untyped(const CValue& value) {
    return Fail("'" + value.name + "' has no debug type; cast it to its type, as in (uint8_t)" +
                value.name);
  }

  bool ReadBytes(const CValue& value, uint32_t offset, uint32_t count, uint8_t* bytes) {
    switch (value.place) {
      case CPlace::Computed:
        if (offset + count > value.bytes.size()) return Fail("the value has no such part");
        std::memcpy(bytes, value.bytes.data() + offset, count);
        return true;
      case CPlace::Memory:
        for (uint32_t i = 0; i < count; ++i)
          bytes[i] =
              scope_.readMemory(static_cast<uint16_t>(value.address + offset + i), value.bank);
        return true;
      case CPlace::Registers:
        if (offset + count > value.registers.size()) return Fail("the value has no such part");
        for (uint32_t i = 0; i < count; ++i)
          bytes[i] = scope_.readRegister(value.registers[offset + i]);
        return true;
    }
    return false;
  }

  bool WriteBytes(const CValue& value, const uint8_t* bytes, uint32_t count) {
    switch (value.place) {
      case CPlace::Computed:
        return Fail("the value is not stored anywhere: nothing to assign to");
      case CPlace::Memory:
        if (!scope_.writeMemory) return Fail("nothing may be changed here");
        if (value.bank >= 0)
          return Fail("the value lies in bank " + std::to_string(value.bank) + "'s ROM");
        for (uint32_t i = 0; i < count; ++i)
          scope_.writeMemory(static_cast<uint16_t>(value.address + i), bytes[i]);
        return true;
      case CPlace::Registers:
        if (!scope_.writeRegister) return Fail("nothing may be changed here");
        if (count > value.registers.size()) return Fail("the value has no such part");
        for (uint32_t i = 0; i < count; ++i)
          scope_.writeRegister(value.registers[i], bytes[i]);
        return true;
    }
    return false;
  }

  // A part of a value: a field or an element.
  CValue Part(const CValue& value, uint32_t offset, int type) {
    CValue part;
    part.type = type;
    part.place = value.place;
    switch (value.place) {
      case CPlace::Computed: {
        const uint32_t size = std::max<uint32_t>(Type(type).size, 1);
        if (offset <= value.bytes.size()) {
          const uint32_t end = std::min<uint32_t>(offset + size, value.bytes.size());
          part.bytes.assign(value.bytes.begin() + offset, value.bytes.begin() + end);
        }
        break;
      }
      case CPlace::Memory:
        part.address = static_cast<uint16_t>(value.address + offset);
        part.bank = value.bank;
        break;
      case CPlace::Registers:
        if (offset < value.registers.size()) {
          part.registers.assign(value.registers.begin() + offset, value.registers.end());
        }
        break;
    }
    return part;
  }

  CValue FromNumber(int type, const Number& number) {
    CValue value;
    value.type = type;
    const CType t = Type(type);
    value.bytes.resize(t.size);
    if (t.kind == CTypeKind::Float) {
      const float real =
          number.isFloat ? static_cast<float>(number.real) : static_cast<float>(number.integer);
      uint32_t bits = 0;
      std::memcpy(&bits, &real, sizeof bits);
      for (int i = 0; i < 4; ++i)
        value.bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
      return value;
    }
    const uint64_t raw = static_cast<uint64_t>(number.integer);
    for (uint32_t i = 0; i < t.size; ++i)
      value.bytes[i] = static_cast<uint8_t>(raw >> (8 * i));
    return value;
  }

  // Arrays and functions stand for their addresses where a scalar is needed.
  bool Decay(const CValue& value, CValue* decayed) {
    if (value.type < 0) return Untyped(value);
    const CType t = Type(value.type);
    if (t.kind != CTypeKind::Array && t.kind != CTypeKind::Function) {
      *decayed = value;
      return true;
    }
    if (value.place != CPlace::Memory) return Fail("the array is not in memory");
    const int pointer = PointerTo(t.kind == CTypeKind::Array ? t.target : value.type);
    *decayed = FromNumber(pointer, Number{false, value.address, 0});
    return true;
  }

  bool ToNumber(const CValue& original, Number* number) {
    CValue value;
    if (!Decay(original, &value)) return false;
    const CType t = Type(value.type);
    if (!IsScalar(t.kind)) return Fail("'" + TypeName(info_, value.type) + "' is not a number");
    uint8_t bytes[8] = {};
    const uint32_t size = std::min<uint32_t>(t.size, 8);
    if (!ReadBytes(value, 0, size, bytes)) return false;
    uint64_t raw = 0;
    for (uint32_t i = 0; i < size; ++i)
      raw |= uint64_t{bytes[i]} << (8 * i);
    *number = {};
    if (t.kind == CTypeKind::Float) {
      const auto bits = static_cast<uint32_t>(raw);
      float real = 0;
      std::memcpy(&real, &bits, sizeof real);
      number->isFloat = true;
      number->real = real;
    } else if (t.kind == CTypeKind::BitField) {
      number->integer = Wrap(raw >> t.bitOffset, t.bitWidth, t.isUnsigned);
    } else if (t.kind == CTypeKind::Bool) {
      number->integer = raw != 0;
    } else {
      number->integer = Wrap(raw, static_cast<int>(8 * size), t.isUnsigned);
    }
    return true;
  }

  // `number` as a value of `type`, as C converts it.
  Number Convert(const Number& number, int type) {
    const CType t = Type(type);
    Number result;
    if (t.kind == CTypeKind::Float) {
      result.isFloat = true;
      result.real = number.isFloat ? static_cast<double>(static_cast<float>(number.real))
                                   : static_cast<double>(static_cast<float>(number.integer));
      return result;
    }
    if (t.kind == CTypeKind::Bool) {
      result.integer = number.isFloat ? number.real != 0 : number.integer != 0;
      return result;
    }
    int64_t integer = number.integer;
    if (number.isFloat) {
      // Out of range is undefined in C; the board's own conversion saturates, as this does.
      const double clamped = std::clamp(number.real, -9.2e18, 9.2e18);
      integer = std::isnan(clamped) ? 0 : static_cast<int64_t>(clamped);
    }
    const int bits = t.kind == CTypeKind::BitField ? t.bitWidth : static_cast<int>(8 * t.size);
    result.integer = Wrap(static_cast<uint64_t>(integer), bits, t.isUnsigned);
    return result;
  }

  // ---- names

  const CVariable* FindVariable(const std::string& name) {
    if (scope_.function != nullptr) {
      for (const CVariable* local :
           VisibleLocals(info_, *scope_.function, scope_.level, scope_.block)) {
        if (local->name == name) return local;
      }
    }
    const std::string module = scope_.function != nullptr ? scope_.function->module : "";
    const CVariable* global = nullptr;
    const CVariable* other = nullptr;
    for (const CVariable& variable : info_.variables) {
      if (variable.name != name) continue;
      if (variable.scope == CScope::File && variable.module == module) return &variable;
      if (variable.scope == CScope::Global && global == nullptr) global = &variable;
      if (variable.scope == CScope::File && other == nullptr) other = &variable;
    }
    return global != nullptr ? global : other;
  }

  bool VariableValue(const CVariable& variable, CValue* value) {
    if (PlaceOf(variable, value)) return true;
    if (!scope_.typesOnly) return false;
    error_.clear();
    *value = {};
    value->type = variable.type;
    value->bytes.assign(Type(variable.type).size, 0);
    return true;
  }

  bool PlaceOf(const CVariable& variable, CValue* value) {
    *value = {};
    value->type = variable.type;
    switch (variable.storage) {
      case CStorage::Static: {
        value->place = CPlace::Memory;
        value->address = variable.address;
        value->bank = variable.bank;
        if (variable.hasAddress) return true;
        // A global defined in assembly has its place in the linker's symbols alone.
        const std::string linkerName = "_" + variable.name;
        if (variable.scope == CScope::Global && scope_.symbols != nullptr) {
          for (const Symbol& symbol : scope_.symbols->symbols) {
            if (symbol.name != linkerName) continue;
            value->address = symbol.address;
            value->bank = symbol.bank;
            return true;
          }
        }
        return Fail("'" + variable.name + "' has no address");
      }
      case CStorage::Stack:
        if (!scope_.hasFrameBase) {
          return Fail("'" + variable.name +
                      "' is in its function's frame, which is not set up "
                      "here");
        }
        value->place = CPlace::Memory;
        value->address = static_cast<uint16_t>(scope_.frameBase + variable.stackOffset);
        return true;
      case CStorage::Registers:
        if (!scope_.registersKnown) {
          return Fail("'" + variable.name + "' is in registers this frame has not kept");
        }
        value->place = CPlace::Registers;
        value->registers = variable.registers;
        return true;
      case CStorage::None:
        break;
    }
    return Fail("'" + variable.name + "' is optimized out");
  }

  bool Identifier(const std::string& name, CValue* value) {
    if (const CVariable* variable = FindVariable(name)) return VariableValue(*variable, value);
    const CFunction* function = nullptr;
    for (const CFunction& candidate : info_.functions) {
      if (candidate.name != name || !candidate.hasAddress) continue;
      const bool here = scope_.function != nullptr && candidate.isStatic &&
                        candidate.module == scope_.function->module;
      if (function == nullptr || here || (function->isStatic && !candidate.isStatic)) {
        function = &candidate;
      }
    }
    *value = {};
    if (function != nullptr) {
      value->type = function->type;
      value->place = CPlace::Memory;
      value->address = function->start;
      value->bank = function->bank;
      return true;
    }
    const Symbol* symbol = scope_.symbols != nullptr ? FindSymbol(*scope_.symbols, name) : nullptr;
    if (symbol == nullptr) return Fail("no symbol '" + name + "' here");
    value->place = CPlace::Memory;
    value->address = symbol->address;
    value->bank = symbol->bank;
    value->name = symbol->name;
    return true;
  }

  // ---- the operators

  bool Node(int index, CValue* value) {
    const CNode& node = expression_->nodes[index];
    switch (node.kind) {
      case CNodeKind::Integer: {
        int type = -1;
        if (!SpecType(node.spec, &type)) return false;
        *value =
            FromNumber(type, Convert(Number{false, static_cast<int64_t>(node.integer), 0}, type));
        return true;
      }
      case CNodeKind::Real:
        *value = FromNumber(Basic(CTypeKind::Float, false), Number{true, 0, node.real});
        return true;
      case CNodeKind::Identifier:
        return Identifier(node.name, value);
      case CNodeKind::History:
        return History(node, value);
      case CNodeKind::Register:
        return Register(node.name, value);
      case CNodeKind::Member:
      case CNodeKind::Arrow:
        return Member(node, value);
      case CNodeKind::Index:
        return Index(node, value);
      case CNodeKind::Unary:
        return Unary(node, value);
      case CNodeKind::Cast:
        return Cast(node, value);
      case CNodeKind::SizeOfType: {
        int type = -1;
        if (!SpecType(node.spec, &type)) return false;
        return SizeOf(type, value);
      }
      case CNodeKind::SizeOfValue: {
        CValue operand;
        if (!Node(node.left, &operand)) return false;
        if (operand.type < 0) return Untyped(operand);
        return SizeOf(operand.type, value);
      }
      case CNodeKind::Binary:
        return Binary(node, value);
      case CNodeKind::Conditional: {
        CValue condition;
        bool truth = false;
        if (!Node(node.left, &condition) || !Truth(condition, &truth)) return false;
        return Node(truth ? node.right : node.third, value);
      }
      case CNodeKind::Assign:
        return Assign(node, value);
    }
    return Fail("bad expression");
  }

  bool SizeOf(int type, CValue* value) {
    const CType t = Type(type);
    if (t.kind == CTypeKind::Void || t.kind == CTypeKind::Function ||
        (t.kind == CTypeKind::Struct && !info_.records[t.record].defined)) {
      return Fail("'" + TypeName(info_, type) + "' has no size");
    }
    *value = FromNumber(Basic(CTypeKind::Int, true), Number{false, t.size, 0});
    return true;
  }

  bool History(const CNode& node, CValue* value) {
    const size_t count = scope_.history != nullptr ? scope_.history->size() : 0;
    if (node.op == 'b') {
      if (node.integer >= count) {
        return Fail(count == 0 ? "the value history is empty" : "the value history is shorter");
      }
      *value = (*scope_.history)[count - 1 - node.integer];
      return true;
    }
    if (node.integer > count) {
      return Fail("the value history has not reached $" + std::to_string(node.integer));
    }
    *value = (*scope_.history)[node.integer - 1];
    return true;
  }

  // $pc is a code pointer and $sp a data pointer, as gdb has them; the others are numbers.
  bool Register(const std::string& name, CValue* value) {
    uint32_t number = 0;
    int bits = 0;
    if (!scope_.machineRegister || !scope_.machineRegister(name, &number, &bits)) {
      return Fail("no register '$" + name + "'");
    }
    int type = Basic(bits <= 8 ? CTypeKind::Char : CTypeKind::Int, true);
    if (name == "pc") {
      CType code;
      code.kind = CTypeKind::Function;
      code.target = Basic(CTypeKind::Void, false);
      type = PointerTo(InternType(&info_, code));
    } else if (name == "sp") {
      type = PointerTo(Basic(CTypeKind::Void, false));
    }
    *value = FromNumber(type, Number{false, number, 0});
    return true;
  }

  bool Member(const CNode& node, CValue* value) {
    CValue object;
    if (!Node(node.left, &object)) return false;
    if (object.type < 0) return Untyped(object);
    if (node.kind == CNodeKind::Arrow) {
      CValue pointer;
      if (!Decay(object, &pointer)) return false;
      if (Kind(pointer.type) != CTypeKind::Pointer) {
        return Fail("'->' needs a pointer, not '" + TypeName(info_, object.type) + "'");
      }
      if (!Dereference(pointer, &object)) return false;
    }
    const CType t = Type(object.type);
    if (t.kind != CTypeKind::Struct) {
      return Fail("'" + TypeName(info_, object.type) + "' has no fields");
    }
    const CRecord& record = info_.records[t.record];
    for (const CField& field : record.fields) {
      if (field.name == node.name) {
        *value = Part(object, field.offset, field.type);
        return true;
      }
    }
    return Fail("'" + TypeName(info_, object.type) + "' has no field '" + node.name + "'");
  }

  bool Dereference(const CValue& pointer, CValue* value) {
    Number address;
    if (!ToNumber(pointer, &address)) return false;
    const int target = Type(pointer.type).target;
    const CTypeKind kind = Kind(target);
    if (kind == CTypeKind::Void) return Fail("a void pointer points to nothing to read");
    if (kind == CTypeKind::Struct && !info_.records[Type(target).record].defined) {
      return Fail("'" + TypeName(info_, target) + "' is incomplete");
    }
    *value = {};
    value->type = target;
    value->place = CPlace::Memory;
    value->address = static_cast<uint16_t>(address.integer);
    return true;
  }

  // A pointer moved by `count` elements.
  bool Offset(const CValue& pointer, int64_t count, CValue* value) {
    Number address;
    if (!ToNumber(pointer, &address)) return false;
    const CType target = Type(Type(pointer.type).target);
    const uint64_t size =
        target.kind == CTypeKind::Void || target.kind == CTypeKind::Function ? 1 : target.size;
    // Addresses wrap at 64 KiB, as the processor's do.
    const uint64_t moved =
        static_cast<uint64_t>(address.integer) + static_cast<uint64_t>(count) * size;
    *value = FromNumber(pointer.type, Number{false, Wrap(moved, 16, true), 0});
    return true;
  }

  bool Index(const CNode& node, CValue* value) {
    CValue base;
    CValue index;
    if (!Node(node.left, &base) || !Node(node.right, &index)) return false;
    if (base.type < 0) return Untyped(base);
    if (index.type < 0) return Untyped(index);
    if (Kind(base.type) != CTypeKind::Array && Kind(base.type) != CTypeKind::Pointer) {
      std::swap(base, index);  // i[a] is a[i]
    }
    if (!IsInteger(Kind(index.type)) ||
        (Kind(base.type) != CTypeKind::Array && Kind(base.type) != CTypeKind::Pointer)) {
      return Fail("'[]' needs an array or a pointer and an integer");
    }
    Number n;
    if (!ToNumber(index, &n)) return false;
    // An element of an array kept in registers or computed stays where the array is.
    if (Kind(base.type) == CTypeKind::Array && base.place != CPlace::Memory) {
      const CType array = Type(base.type);
      if (n.integer < 0 || n.integer >= array.count) return Fail("index out of the array");
      *value = Part(base, static_cast<uint32_t>(n.integer) * Type(array.target).size, array.target);
      return true;
    }
    CValue pointer;
    CValue moved;
    return Decay(base, &pointer) && Offset(pointer, n.integer, &moved) && Dereference(moved, value);
  }

  bool Unary(const CNode& node, CValue* value) {
    CValue operand;
    if (!Node(node.left, &operand)) return false;
    if (node.op == '&') return AddressOf(operand, value);
    if (operand.type < 0) return Untyped(operand);
    if (node.op == '*') {
      CValue pointer;
      if (!Decay(operand, &pointer)) return false;
      if (Kind(pointer.type) != CTypeKind::Pointer) {
        return Fail("'*' needs a pointer, not '" + TypeName(info_, operand.type) + "'");
      }
      if (Kind(Type(pointer.type).target) == CTypeKind::Function) {
        Number address;
        if (!ToNumber(pointer, &address)) return false;
        *value = {};
        value->type = Type(pointer.type).target;
        value->place = CPlace::Memory;
        value->address = static_cast<uint16_t>(address.integer);
        return true;
      }
      return Dereference(pointer, value);
    }
    Number number;
    if (!ToNumber(operand, &number)) return false;
    if (node.op == '!') {
      const bool zero = number.isFloat ? number.real == 0 : number.integer == 0;
      *value = FromNumber(Basic(CTypeKind::Int, false), Number{false, zero ? 1 : 0, 0});
      return true;
    }
    if (!IsArithmetic(Kind(operand.type))) {
      return Fail("'" + std::string(1, node.op) + "' needs a number");
    }
    const int type = Promoted(operand.type);
    if (node.op == '~') {
      if (number.isFloat) return Fail("'~' needs an integer");
      number.integer = ~number.integer;
    } else if (node.op == '-') {
      number.real = -number.real;
      number.integer = static_cast<int64_t>(0 - static_cast<uint64_t>(number.integer));
    }
    *value = FromNumber(type, Convert(number, type));
    return true;
  }

  bool AddressOf(const CValue& operand, CValue* value) {
    if (operand.place != CPlace::Memory) {
      return Fail(operand.place == CPlace::Registers ? "a register variable has no address"
                                                     : "a computed value has no address");
    }
    int target = operand.type;
    if (target < 0) {
      target = Basic(CTypeKind::Void, false);  // a linker symbol's memory, of no known type
    } else if (Kind(target) == CTypeKind::BitField) {
      return Fail("a bit-field has no address");
    }
    *value = FromNumber(PointerTo(target), Number{false, operand.address, 0});
    return true;
  }

  bool Cast(const CNode& node, CValue* value) {
    int type = -1;
    CValue operand;
    if (!SpecType(node.spec, &type) || !Node(node.left, &operand)) return false;
    if (operand.type < 0) {
      // A linker symbol's memory read as the type named.
      if (Kind(type) == CTypeKind::Void) return Fail("a cast to void has no value");
      *value = operand;
      value->type = type;
      value->name.clear();
      return true;
    }
    const CTypeKind kind = Kind(type);
    if (kind == CTypeKind::Void) return Fail("a cast to void has no value");
    if (!IsScalar(kind)) return Fail("a cast needs a number or a pointer type");
    Number number;
    if (!ToNumber(operand, &number)) return false;
    if (kind == CTypeKind::Pointer && number.isFloat) return Fail("a float is no pointer");
    *value = FromNumber(type, Convert(number, type));
    return true;
  }

  bool Truth(const CValue& value, bool* truth) {
    Number number;
    if (!ToNumber(value, &number)) return false;
    *truth = number.isFloat ? number.real != 0 : number.integer != 0;
    return true;
  }

  bool Binary(const CNode& node, CValue* value) {
    CValue left;
    if (!Node(node.left, &left)) return false;
    if (node.op == 'a' || node.op == 'o') {
      bool truth = false;
      if (!Truth(left, &truth)) return false;
      if (truth == (node.op == 'a')) {
        CValue right;
        if (!Node(node.right, &right) || !Truth(right, &truth)) return false;
      }
      *value = FromNumber(Basic(CTypeKind::Int, false), Number{false, truth ? 1 : 0, 0});
      return true;
    }
    CValue right;
    if (!Node(node.right, &right)) return false;
    CValue a;
    CValue b;
    if (!Decay(left, &a) || !Decay(right, &b)) return false;
    const bool pointerA = Kind(a.type) == CTypeKind::Pointer;
    const bool pointerB = Kind(b.type) == CTypeKind::Pointer;
    if (pointerA || pointerB) return PointerBinary(node.op, a, b, value);
    if (!IsArithmetic(Kind(a.type)) || !IsArithmetic(Kind(b.type))) {
      return Fail("'" + TypeName(info_, left.type) + "' and '" + TypeName(info_, right.type) +
                  "' do not take '" + OperatorText(node.op) + "'");
    }
    Number x;
    Number y;
    if (!ToNumber(a, &x) || !ToNumber(b, &y)) return false;
    if (node.op == 'l' || node.op == 'r') return Shift(node.op, a.type, x, y, value);
    const int type = Common(a.type, b.type);
    x = Convert(x, type);
    y = Convert(y, type);
    const bool comparison = std::string_view("<>LG=n").find(node.op) != std::string_view::npos;
    Number result;
    if (Kind(type) == CTypeKind::Float) {
      if (!RealOperation(node.op, x.real, y.real, &result)) return false;
    } else if (!IntegerOperation(node.op, Type(type).isUnsigned, Type(type).size, x.integer,
                                 y.integer, &result)) {
      return false;
    }
    const int resultType = comparison ? Basic(CTypeKind::Int, false) : type;
    *value = FromNumber(resultType, Convert(result, resultType));
    return true;
  }

  static std::string OperatorText(char op) {
    switch (op) {
      case 'l':
        return "<<";
      case 'r':
        return ">>";
      case 'L':
        return "<=";
      case 'G':
        return ">=";
      case '=':
        return "==";
      case 'n':
        return "!=";
      default:
        return std::string(1, op);
    }
  }

  bool Shift(char op, int type, const Number& x, const Number& y, CValue* value) {
    if (x.isFloat || y.isFloat) return Fail("a shift needs integers");
    if (y.integer < 0) return Fail("a shift by a negative count");
    const int promoted = Promoted(type);
    const CType t = Type(promoted);
    const int bits = static_cast<int>(8 * t.size);
    const Number from = Convert(x, promoted);
    Number result;
    if (y.integer >= bits) {
      result.integer = op == 'r' && !t.isUnsigned && from.integer < 0 ? -1 : 0;
    } else if (op == 'l') {
      result.integer = static_cast<int64_t>(static_cast<uint64_t>(from.integer) << y.integer);
    } else if (t.isUnsigned) {
      const uint64_t mask = bits >= 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
      result.integer =
          static_cast<int64_t>((static_cast<uint64_t>(from.integer) & mask) >> y.integer);
    } else {
      result.integer = from.integer >> y.integer;
    }
    *value = FromNumber(promoted, Convert(result, promoted));
    return true;
  }

  bool RealOperation(char op, double x, double y, Number* result) {
    result->isFloat = true;
    switch (op) {
      case '+':
        result->real = x + y;
        return true;
      case '-':
        result->real = x - y;
        return true;
      case '*':
        result->real = x * y;
        return true;
      case '/':
        if (y == 0) return Fail("division by zero");
        result->real = x / y;
        return true;
      default:
        break;
    }
    *result = {};
    switch (op) {
      case '<':
        result->integer = x < y;
        return true;
      case '>':
        result->integer = x > y;
        return true;
      case 'L':
        result->integer = x <= y;
        return true;
      case 'G':
        result->integer = x >= y;
        return true;
      case '=':
        result->integer = x == y;
        return true;
      case 'n':
        result->integer = x != y;
        return true;
      default:
        return Fail("floats do not take '" + OperatorText(op) + "'");
    }
  }

  bool IntegerOperation(char op, bool isUnsigned, uint32_t size, int64_t x, int64_t y,
                        Number* result) {
    const int bits = static_cast<int>(8 * size);
    const auto ux = static_cast<uint64_t>(Wrap(static_cast<uint64_t>(x), bits, true));
    const auto uy = static_cast<uint64_t>(Wrap(static_cast<uint64_t>(y), bits, true));
    *result = {};
    int64_t& r = result->integer;
    switch (op) {
      case '+':
        r = static_cast<int64_t>(ux + uy);
        return true;
      case '-':
        r = static_cast<int64_t>(ux - uy);
        return true;
      case '*':
        r = static_cast<int64_t>(ux * uy);
        return true;
      case '/':
      case '%':
        if (y == 0) return Fail("division by zero");
        if (isUnsigned) {
          r = static_cast<int64_t>(op == '/' ? ux / uy : ux % uy);
        } else if (x == INT64_MIN && y == -1) {
          r = op == '/' ? x : 0;  // wraps, as the narrower types do
        } else {
          r = op == '/' ? x / y : x % y;
        }
        return true;
      case '&':
        r = x & y;
        return true;
      case '^':
        r = x ^ y;
        return true;
      case '|':
        r = x | y;
        return true;
      case '<':
        r = isUnsigned ? ux < uy : x < y;
        return true;
      case '>':
        r = isUnsigned ? ux > uy : x > y;
        return true;
      case 'L':
        r = isUnsigned ? ux <= uy : x <= y;
        return true;
      case 'G':
        r = isUnsigned ? ux >= uy : x >= y;
        return true;
      case '=':
        r = x == y;
        return true;
      case 'n':
        r = x != y;
        return true;
      default:
        return Fail("bad operator");
    }
  }

  // Pointer arithmetic and comparison: pointer ± integer, pointer − pointer, comparisons of
  // two pointers or of a pointer with an integer.
  bool PointerBinary(char op, const CValue& a, const CValue& b, CValue* value) {
    const bool pointerA = Kind(a.type) == CTypeKind::Pointer;
    const bool pointerB = Kind(b.type) == CTypeKind::Pointer;
    Number x;
    Number y;
    if (!ToNumber(a, &x) || !ToNumber(b, &y)) return false;
    if (x.isFloat || y.isFloat) return Fail("a float does not mix with a pointer");
    if ((op == '+' && (pointerA != pointerB)) || (op == '-' && pointerA && !pointerB)) {
      const CValue& pointer = pointerA ? a : b;
      const int64_t count = pointerA ? y.integer : x.integer;
      return Offset(pointer, op == '+' ? count : -count, value);
    }
    if (op == '-' && pointerA && pointerB) {
      const CType target = Type(Type(a.type).target);
      if (target.size != Type(Type(b.type).target).size) {
        return Fail("the pointers point to things of different sizes");
      }
      const int64_t size = target.size == 0 ? 1 : target.size;
      const int64_t difference =
          static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(x.integer - y.integer)));
      *value = FromNumber(Basic(CTypeKind::Int, false), Number{false, difference / size, 0});
      return true;
    }
    if (std::string_view("<>LG=n").find(op) == std::string_view::npos) {
      return Fail("pointers do not take '" + OperatorText(op) + "'");
    }
    Number result;
    if (!IntegerOperation(op, true, 2, x.integer, y.integer, &result)) return false;
    *value = FromNumber(Basic(CTypeKind::Int, false), result);
    return true;
  }

  bool Assign(const CNode& node, CValue* value) {
    CValue target;
    CValue source;
    if (!Node(node.left, &target) || !Node(node.right, &source)) return false;
    if (target.type < 0) return Untyped(target);
    if (target.place == CPlace::Computed) return Fail("only a variable can be assigned to");
    const CType t = Type(target.type);
    if (t.kind == CTypeKind::Struct) {
      if (source.type != target.type) return Fail("the struct assigned is of another type");
      std::vector<uint8_t> bytes(t.size);
      if (!ReadBytes(source, 0, t.size, bytes.data()) ||
          !WriteBytes(target, bytes.data(), t.size)) {
        return false;
      }
      *value = target;
      return true;
    }
    if (!IsScalar(t.kind)) return Fail("'" + TypeName(info_, target.type) + "' cannot be set");
    Number number;
    if (!ToNumber(source, &number)) return false;
    if (t.kind == CTypeKind::Pointer && number.isFloat) return Fail("a float is no pointer");
    const Number converted = Convert(number, target.type);
    if (t.kind == CTypeKind::BitField) {
      uint8_t unit[4] = {};
      if (!ReadBytes(target, 0, t.size, unit)) return false;
      uint64_t raw = 0;
      for (uint32_t i = 0; i < t.size; ++i)
        raw |= uint64_t{unit[i]} << (8 * i);
      const uint64_t mask = ((uint64_t{1} << t.bitWidth) - 1) << t.bitOffset;
      raw = (raw & ~mask) | ((static_cast<uint64_t>(converted.integer) << t.bitOffset) & mask);
      for (uint32_t i = 0; i < t.size; ++i)
        unit[i] = static_cast<uint8_t>(raw >> (8 * i));
      if (!WriteBytes(target, unit, t.size)) return false;
    } else {
      const CValue bytes = FromNumber(target.type, converted);
      if (!WriteBytes(target, bytes.bytes.data(), static_cast<uint32_t>(bytes.bytes.size()))) {
        return false;
      }
    }
    *value = target;
    return true;
  }

  // ---- printing

  std::string Symbolic(uint16_t address) {
    for (const CFunction& function : info_.functions) {
      if (function.hasAddress && address >= function.start && address <= function.end &&
          (function.bank < 0 || !InBankWindow(address))) {
        return address == function.start
                   ? function.name
                   : function.name + "+" + std::to_string(address - function.start);
      }
    }
    for (const CVariable& variable : info_.variables) {
      if (variable.storage != CStorage::Static || !variable.hasAddress || variable.bank >= 0) {
        continue;
      }
      const uint32_t size = std::max<uint32_t>(Type(variable.type).size, 1);
      if (address >= variable.address && address < variable.address + size) {
        return address == variable.address
                   ? variable.name
                   : variable.name + "+" + std::to_string(address - variable.address);
      }
    }
    if (scope_.symbols != nullptr) {
      if (const Symbol* symbol = SymbolAt(*scope_.symbols, address, -1)) return symbol->name;
    }
    return "";
  }

  std::string CharText(int64_t code) {
    return std::to_string(code) + " '" + Escaped(static_cast<uint8_t>(code), '\'') + "'";
  }

  std::string NumberText(int type, const Number& number, char format) {
    const CType t = Type(type);
    if (number.isFloat) {
      char text[32];
      std::snprintf(text, sizeof text, "%.9g", number.real);
      return text;
    }
    const int bits = t.kind == CTypeKind::BitField ? t.bitWidth : static_cast<int>(8 * t.size);
    const auto unsignedValue =
        static_cast<uint64_t>(Wrap(static_cast<uint64_t>(number.integer), bits, true));
    switch (format) {
      case 'x':
        return Hex(unsignedValue);
      case 'd':
        return std::to_string(Wrap(unsignedValue, bits, false));
      case 'u':
        return std::to_string(unsignedValue);
      case 'c':
        return CharText(Wrap(unsignedValue, 8, t.isUnsigned));
      default:
        break;
    }
    if (t.kind == CTypeKind::Bool)
      return number.integer == 0   ? "false"
             : number.integer == 1 ? "true"
                                   : std::to_string(number.integer);
    if (t.kind == CTypeKind::Char) return CharText(number.integer);
    return t.isUnsigned ? std::to_string(unsignedValue) : std::to_string(number.integer);
  }

  // A string at `address` as gdb shows one after a char pointer.
  std::string StringAt(uint16_t address) {
    std::string text = "\"";
    for (size_t i = 0; i < kLongestString; ++i) {
      const uint8_t c = scope_.readMemory(static_cast<uint16_t>(address + i), -1);
      if (c == 0) return text + "\"";
      text += Escaped(c, '"');
    }
    return text + "\"...";
  }

  std::string PointerText(int type, uint16_t address, bool top, char format) {
    std::string text = Hex(address);
    if (format != 0 && format != 'x') return NumberText(type, Number{false, address, 0}, format);
    const CType target = Type(Type(type).target);
    if (format == 0 && target.kind == CTypeKind::Char && address != 0) {
      return text + " " + StringAt(address);
    }
    const std::string symbol = address != 0 ? Symbolic(address) : "";
    if (!symbol.empty()) text += " <" + symbol + ">";
    if (top && format == 0) text = "(" + TypeName(info_, type) + ") " + text;
    return text;
  }

  // Elements with runs of more than ten equal ones folded into "<repeats N times>"; char
  // arrays as strings.
  std::string ArrayText(const CValue& value, char format, int depth) {
    const CType t = Type(value.type);
    const CType element = Type(t.target);
    const size_t count = t.count;
    std::vector<std::string> items;
    const bool characters = element.kind == CTypeKind::Char && format == 0;
    for (size_t i = 0; i < count && i < kMostElements + 1; ++i) {
      const CValue part = Part(value, static_cast<uint32_t>(i * element.size), t.target);
      if (characters) {
        uint8_t c = 0;
        if (!ReadBytes(part, 0, 1, &c)) return "<" + error_ + ">";
        items.push_back(std::string(1, static_cast<char>(c)));
      } else {
        items.push_back(Text(part, format, false, depth + 1));
      }
    }
    if (characters) return CharactersText(items, count);
    std::string text = "{";
    size_t i = 0;
    size_t shown = 0;
    while (i < items.size() && shown < kMostElements) {
      size_t run = 1;
      while (i + run < items.size() && items[i + run] == items[i])
        ++run;
      if (shown > 0) text += ", ";
      if (run > kRepeatThreshold) {
        text += items[i] + " <repeats " + std::to_string(run) + " times>";
        i += run;
      } else {
        text += items[i];
        ++i;
      }
      ++shown;
    }
    if (i < count) text += "...";
    return text + "}";
  }

  std::string CharactersText(const std::vector<std::string>& items, size_t count) {
    // One trailing NUL ends the string, as C writes it.
    size_t end = items.size();
    if (end == count && end > 0 && items[end - 1][0] == '\0') --end;
    std::string text;
    bool inString = false;
    size_t i = 0;
    while (i < end && i < kMostElements) {
      size_t run = 1;
      while (i + run < end && items[i + run] == items[i])
        ++run;
      const auto c = static_cast<uint8_t>(items[i][0]);
      if (run > kRepeatThreshold) {
        if (inString)
          text += "\", ";
        else if (!text.empty())
          text += ", ";
        text += "'" + Escaped(c, '\'') + "' <repeats " + std::to_string(run) + " times>";
        inString = false;
        i += run;
        continue;
      }
      if (!inString) {
        if (!text.empty()) text += ", ";
        text += "\"";
        inString = true;
      }
      text += Escaped(c, '"');
      ++i;
    }
    if (inString) text += "\"";
    if (text.empty()) text = "\"\"";
    if (i < end) text += "...";
    return text;
  }

  std::string Text(const CValue& value, char format, bool top, int depth) {
    if (depth > 16) return "{...}";
    const CType t = Type(value.type);
    switch (t.kind) {
      case CTypeKind::Struct: {
        const CRecord& record = info_.records[t.record];
        if (!record.defined) return "<incomplete type>";
        std::string text = "{";
        for (size_t i = 0; i < record.fields.size(); ++i) {
          const CField& field = record.fields[i];
          if (i > 0) text += ", ";
          text += field.name + " = " +
                  Text(Part(value, field.offset, field.type), format, false, depth + 1);
        }
        return text + "}";
      }
      case CTypeKind::Array:
        return ArrayText(value, format, depth);
      case CTypeKind::Function: {
        const std::string symbol = Symbolic(value.address);
        return "{" + TypeName(info_, value.type) + "} " + Hex(value.address) +
               (symbol.empty() ? "" : " <" + symbol + ">");
      }
      case CTypeKind::Void:
        return "void";
      default:
        break;
    }
    Number number;
    if (!ToNumber(value, &number)) return "<" + error_ + ">";
    if (t.kind == CTypeKind::Pointer) {
      return PointerText(value.type, static_cast<uint16_t>(number.integer), top, format);
    }
    return NumberText(value.type, number, format);
  }

  std::vector<std::pair<std::string, CValue>> Children(const CValue& value) {
    std::vector<std::pair<std::string, CValue>> children;
    if (value.type < 0) return children;
    const CType t = Type(value.type);
    if (t.kind == CTypeKind::Struct) {
      for (const CField& field : info_.records[t.record].fields)
        children.emplace_back(field.name, Part(value, field.offset, field.type));
    } else if (t.kind == CTypeKind::Array) {
      const uint32_t size = Type(t.target).size;
      for (uint32_t i = 0; i < t.count; ++i)
        children.emplace_back("[" + std::to_string(i) + "]", Part(value, i * size, t.target));
    } else if (t.kind == CTypeKind::Pointer) {
      const CType target = Type(t.target);
      CValue pointee;
      if (target.kind != CTypeKind::Void && target.kind != CTypeKind::Function &&
          Dereference(value, &pointee)) {
        children.emplace_back("*", pointee);
      }
    }
    return children;
  }

 private:
  const CScopeView& scope_;
  DebugInfo& info_;
  const CExpression* expression_ = nullptr;
  std::string error_;
};

// `ptype`'s fields, one a line, indented.
std::string RecordBody(const DebugInfo& info, const CRecord& record) {
  std::string text = "{\n";
  for (const CField& field : record.fields) {
    const CType& type = info.types[field.type];
    text += "    " + DeclareType(info, field.type, field.name);
    if (type.kind == CTypeKind::BitField) text += " : " + std::to_string(type.bitWidth);
    text += ";\n";
  }
  return text + "}";
}

}  // namespace

bool EvaluateCExpression(const CExpression& expression, const CScopeView& scope, CValue* value,
                         std::string* error) {
  Evaluator evaluator(scope);
  if (!evaluator.Evaluate(expression, value)) {
    *error = evaluator.Error();
    return false;
  }
  return true;
}

bool VariableCValue(const CScopeView& scope, const CVariable& variable, CValue* value,
                    std::string* error) {
  Evaluator evaluator(scope);
  if (!evaluator.VariableValue(variable, value)) {
    *error = evaluator.Error();
    return false;
  }
  return true;
}

bool EvaluateCText(std::string_view text, const CScopeView& scope, CValue* value,
                   std::string* error) {
  CExpression expression;
  return ParseCExpression(text, &expression, error) &&
         EvaluateCExpression(expression, scope, value, error);
}

std::string FormatCValue(const CScopeView& scope, const CValue& value, char format) {
  Evaluator evaluator(scope);
  if (value.type < 0) return "<no debug type>";
  return evaluator.Text(value, format, true, 0);
}

bool CaptureCValue(const CScopeView& scope, const CValue& value, CValue* captured,
                   std::string* error) {
  Evaluator evaluator(scope);
  if (value.type < 0) {
    *error = "a value of no debug type";
    return false;
  }
  const CType type = scope.info->types[value.type];
  if (type.kind == CTypeKind::Function || value.place == CPlace::Computed) {
    *captured = value;
    return true;
  }
  CValue copy;
  copy.type = value.type;
  copy.bytes.resize(type.size);
  if (!evaluator.ReadBytes(value, 0, type.size, copy.bytes.data())) {
    *error = evaluator.Error();
    return false;
  }
  *captured = std::move(copy);
  return true;
}

std::vector<std::pair<std::string, CValue>> CValueChildren(const CScopeView& scope,
                                                           const CValue& value) {
  Evaluator evaluator(scope);
  return evaluator.Children(value);
}

bool CValueIsTrue(const CScopeView& scope, const CValue& value, bool* truth, std::string* error) {
  Evaluator evaluator(scope);
  if (!evaluator.Truth(value, truth)) {
    *error = evaluator.Error();
    return false;
  }
  return true;
}

std::string ExpandedTypeName(const DebugInfo& info, int type) {
  int base = type;
  while (info.types[base].kind == CTypeKind::Pointer || info.types[base].kind == CTypeKind::Array ||
         info.types[base].kind == CTypeKind::Function) {
    base = info.types[base].target;
  }
  const CType& t = info.types[base];
  const std::string name = TypeName(info, type);
  if (t.kind != CTypeKind::Struct || !info.records[t.record].defined) return name;
  const std::string baseName = TypeName(info, base);
  return baseName + " " + RecordBody(info, info.records[t.record]) + name.substr(baseName.size());
}

std::vector<const CVariable*> VisibleLocals(const DebugInfo& info, const CFunction& function,
                                            uint16_t level, uint16_t block) {
  // Blocks are numbered as they open: an enclosing block at a level is the one with the
  // highest number below this block's among the blocks at that level.
  std::vector<const CVariable*> visible;
  for (int index : function.variables) {
    const CVariable& variable = info.variables[index];
    bool shown = variable.block == block || variable.level <= 1;
    if (!shown && variable.level < level && variable.block < block) {
      shown = true;
      for (int other : function.variables) {
        const CVariable& rival = info.variables[other];
        if (rival.level == variable.level && rival.block > variable.block && rival.block < block) {
          shown = false;
        }
      }
    }
    if (shown) visible.push_back(&variable);
  }
  std::stable_sort(visible.begin(), visible.end(), [block](const CVariable* a, const CVariable* b) {
    const bool hereA = a->block == block;
    const bool hereB = b->block == block;
    if (hereA != hereB) return hereA;
    return a->level > b->level;
  });
  return visible;
}
