#include "cdb.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include "numbers.h"

namespace {

constexpr uint32_t kLargestType = 0x10000;  // nothing bigger fits the processor's view
constexpr size_t kLongestChain = 16;        // declarator links of one type
constexpr int kDeepestNesting = 32;         // structs inside structs by value
constexpr int kBankCount = 16;

constexpr bool InWindow(uint32_t address) {
  return address >= 0x8000 && address < 0xE000;
}

// Bank matching for lookups: outside the window, and for an unknown bank, any record matches.
bool SameBank(int recordBank, uint16_t address, int bank) {
  return !InWindow(address) || bank < 0 || recordBank == bank;
}

std::string BaseName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

template <typename T>
bool ParseUnsigned(std::string_view text, uint64_t high, T* value) {
  uint64_t wide = 0;
  if (ReadDecimal(text, high, &wide) != NumberResult::Ok) return false;
  *value = static_cast<T>(wide);
  return true;
}

// "1_0" (level and sub-level) or "1": the level.
bool ParseLevel(std::string_view text, uint16_t* level) {
  const size_t underscore = text.find('_');
  if (underscore != std::string_view::npos) {
    uint16_t sublevel = 0;
    if (!ParseUnsigned(text.substr(underscore + 1), 0xFFFF, &sublevel)) return false;
    text = text.substr(0, underscore);
  }
  return ParseUnsigned(text, 0xFFFF, level);
}

// A linker address: hexadecimal, BANK × 0x10000 + ADDRESS.
bool ParseAddress(std::string_view text, uint16_t* address, int16_t* bank) {
  uint32_t value = 0;
  if (!ParseHexDigits<uint32_t>(text, kBankCount * 0x10000 - 1, &value)) return false;
  const uint32_t number = value >> 16;
  *address = static_cast<uint16_t>(value & 0xFFFF);
  if (number > 0 && !InWindow(*address)) return false;
  *bank = InWindow(*address) ? static_cast<int16_t>(number) : int16_t{-1};
  return true;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

bool IsIdentifier(std::string_view text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

// A symbol's name as SDCC writes it: SCOPE NAME $ LEVEL $ BLOCK, where SCOPE is "G$",
// "F" MODULE "$" or "L" MODULE "." FUNCTION "$".
struct SymbolKey {
  CScope scope = CScope::Global;
  std::string module;
  std::string function;
  std::string name;
  uint16_t level = 0;
  uint16_t block = 0;
};

bool ParseSymbolKey(std::string_view text, SymbolKey* key) {
  const std::vector<std::string_view> parts = Split(text, '$');
  if (parts.size() != 4 || parts[0].empty()) return false;
  const std::string_view scope = parts[0].substr(1);
  switch (parts[0][0]) {
    case 'G':
      if (!scope.empty()) return false;
      key->scope = CScope::Global;
      break;
    case 'F':
      if (scope.empty()) return false;
      key->scope = CScope::File;
      key->module = std::string(scope);
      break;
    case 'L': {
      // The function follows the module's last dot: a module name may hold dots.
      const size_t dot = scope.find_last_of('.');
      if (dot == std::string_view::npos || dot == 0 || !IsIdentifier(scope.substr(dot + 1))) {
        return false;
      }
      key->scope = CScope::Local;
      key->module = std::string(scope.substr(0, dot));
      key->function = std::string(scope.substr(dot + 1));
      break;
    }
    default:
      return false;
  }
  if (!IsIdentifier(parts[1])) return false;
  key->name = std::string(parts[1]);
  return ParseLevel(parts[2], &key->level) && ParseUnsigned(parts[3], 0xFFFF, &key->block);
}

// A function's label as the linker lists it: SCOPE NAME, without level and block.
std::string FunctionLabel(const SymbolKey& key) {
  switch (key.scope) {
    case CScope::Global:
      return "G$" + key.name;
    case CScope::File:
      return "F" + key.module + "$" + key.name;
    case CScope::Local:
      break;
  }
  return "L" + key.module + "." + key.function + "$" + key.name;
}

std::string TypeKey(const CType& type) {
  std::ostringstream key;
  key << static_cast<int>(type.kind) << ',' << type.isUnsigned << ',' << type.count << ','
      << type.target << ',' << type.record << ',' << static_cast<int>(type.bitOffset) << ','
      << static_cast<int>(type.bitWidth);
  // Arrays and records take their sizes from what they hold.
  if (type.kind != CTypeKind::Array && type.kind != CTypeKind::Struct) key << ',' << type.size;
  return key.str();
}

class Reader {
 public:
  Reader(const std::string& name, DebugInfo* info) : name_(name), info_(*info) {
    for (size_t i = 0; i < info_.types.size(); ++i)
      typeIndex_[TypeKey(info_.types[i])] = static_cast<int>(i);
  }

  bool Read(std::string_view text, std::string* error);
  DebugInfo& Result() { return info_; }

 private:
  struct Record {
    char kind;
    size_t line;
    std::string_view text;
    std::string_view module;  // of the M record before it: a global names no module
  };

  bool Fail(size_t line, const std::string& what) {
    error_ = name_ + ":" + std::to_string(line) + ": " + what;
    return false;
  }

  bool ReadStructs(const std::vector<Record>& records);
  bool ReadStruct(const Record& record, int index);
  bool SizeRecord(int index, int depth);
  uint32_t SizeOf(int type, int depth);
  bool ReadFunction(const Record& record);
  bool ReadSymbol(const Record& record);
  bool ReadLink(const Record& record);
  bool ParseChain(std::string_view chain, const std::string& module, size_t line, int* type);
  bool ParseBase(std::string_view token, uint32_t size, bool headSize, const std::string& module,
                 size_t line, int* type);
  int Intern(const CType& type);
  int FindRecord(const std::string& module, std::string_view name);
  void EndWithoutRecord(CFunction* function);
  void Finish();

  std::string name_;
  DebugInfo info_;
  std::string error_;
  std::map<std::string, int> typeIndex_;
  bool sizingDone_ = false;
  std::map<std::string, int> variableKeys_;  // the S record's name, for its L record
  std::map<std::string, int> functionLabels_;
  std::map<std::pair<std::string, std::string>, int> functionsByModule_;
  size_t firstFunction_ = 0;
  size_t firstLine_ = 0;
  std::vector<std::pair<uint16_t, int16_t>> marks_;  // every symbol's address, for the ends
  std::vector<int> ended_;                           // the functions whose end the linker listed
};

int Reader::Intern(const CType& type) {
  const std::string key = TypeKey(type);
  const auto found = typeIndex_.find(key);
  if (found != typeIndex_.end()) return found->second;
  info_.types.push_back(type);
  const int index = static_cast<int>(info_.types.size() - 1);
  typeIndex_[key] = index;
  if (sizingDone_) info_.types[index].size = SizeOf(index, 0);
  return index;
}

int Reader::FindRecord(const std::string& module, std::string_view name) {
  int other = -1;
  for (size_t i = 0; i < info_.records.size(); ++i) {
    const CRecord& record = info_.records[i];
    if (record.name != name) continue;
    if (record.module == module) return static_cast<int>(i);
    if (other < 0 && record.defined) other = static_cast<int>(i);
  }
  if (other >= 0) return other;
  // Only pointed to here: an incomplete type.
  CRecord record;
  record.name = std::string(name);
  record.module = module;
  info_.records.push_back(record);
  return static_cast<int>(info_.records.size() - 1);
}

// One base type token with its sign, SDCC's letters: SC char, SS short, SI int (long long by
// its size), SL long, SF float, SV void, ST<tag> a struct or union, SB<offset>$<width> a
// bit-field, and nothing at all for _Bool.
bool Reader::ParseBase(std::string_view token, uint32_t size, bool headSize,
                       const std::string& module, size_t line, int* type) {
  const size_t colon = token.rfind(':');
  if (colon == std::string_view::npos) return Fail(line, "type without its sign");
  const std::string_view sign = token.substr(colon + 1);
  if (sign != "S" && sign != "U") return Fail(line, "sign is not S or U");
  token = token.substr(0, colon);
  CType base;
  base.isUnsigned = sign == "U";
  auto sized = [&](CTypeKind kind, uint32_t natural) {
    base.kind = kind;
    base.size = headSize ? size : natural;
    return base.size == natural || (kind == CTypeKind::Int && base.size == 8) ||
           (kind == CTypeKind::Long && base.size == 8);
  };
  bool sane = true;
  if (token.empty()) {
    sane = sized(CTypeKind::Bool, 1);
  } else if (token == "SC") {
    sane = sized(CTypeKind::Char, 1);
  } else if (token == "SS") {
    sane = sized(CTypeKind::Short, 2);
  } else if (token == "SI") {
    sane = sized(CTypeKind::Int, 2);
  } else if (token == "SL") {
    sane = sized(CTypeKind::Long, 4);
  } else if (token == "SF") {
    sane = sized(CTypeKind::Float, 4);
  } else if (token == "SV") {
    base.kind = CTypeKind::Void;
  } else if (token.starts_with("ST")) {
    if (!IsIdentifier(token.substr(2))) return Fail(line, "bad struct tag");
    base.kind = CTypeKind::Struct;
    base.isUnsigned = false;
    base.record = FindRecord(module, token.substr(2));
  } else if (token.starts_with("SB")) {
    const std::vector<std::string_view> bits = Split(token.substr(2), '$');
    if (bits.size() != 2 || !ParseUnsigned(bits[0], 63, &base.bitOffset) ||
        !ParseUnsigned(bits[1], 64, &base.bitWidth) || base.bitWidth == 0) {
      return Fail(line, "bad bit-field");
    }
    base.kind = CTypeKind::BitField;
    base.size = headSize ? size : 1;
    if (base.size == 0 || base.size > 4 || base.bitOffset + base.bitWidth > 8 * base.size) {
      return Fail(line, "bit-field outside its unit");
    }
  } else {
    return Fail(line, "unknown type '" + std::string(token) + "'");
  }
  if (!sane) return Fail(line, "type size " + std::to_string(size) + " does not fit its type");
  if (base.kind == CTypeKind::Int && base.size == 8) base.kind = CTypeKind::LongLong;
  if (base.kind == CTypeKind::Long && base.size == 8) base.kind = CTypeKind::LongLong;
  *type = Intern(base);
  return true;
}

// A type chain "{SIZE}LINK,...,BASE:SIGN": links DA<n>d (array), DF (function), DG, DC, DX,
// DD, DP, DI (pointers of SDCC's address spaces, all two bytes here), outermost first; SIZE is
// the whole type's.
bool Reader::ParseChain(std::string_view chain, const std::string& module, size_t line, int* type) {
  if (chain.size() < 3 || chain[0] != '{') return Fail(line, "type without its size");
  const size_t close = chain.find('}');
  uint32_t size = 0;
  if (close == std::string_view::npos ||
      !ParseUnsigned(chain.substr(1, close - 1), kLargestType, &size)) {
    return Fail(line, "bad type size");
  }
  const std::vector<std::string_view> tokens = Split(chain.substr(close + 1), ',');
  if (tokens.size() > kLongestChain) return Fail(line, "type chain too long");
  // Arrays of a base type give the base's size; through a pointer it has its usual one.
  bool arraysOnly = true;
  uint32_t elements = 1;
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    uint32_t count = 0;
    if (tokens[i].starts_with("DA") && tokens[i].size() > 3 && tokens[i].back() == 'd' &&
        ParseUnsigned(tokens[i].substr(2, tokens[i].size() - 3), kLargestType, &count)) {
      elements = count == 0 ? 0 : elements * count;
      if (elements > kLargestType) return Fail(line, "array larger than 64 KiB");
    } else {
      arraysOnly = false;
    }
  }
  const bool headSize = arraysOnly && elements != 0 && size % elements == 0;
  if (!ParseBase(tokens.back(), headSize ? size / elements : 0, headSize, module, line, type)) {
    return false;
  }
  for (size_t i = tokens.size() - 1; i-- > 0;) {
    const std::string_view link = tokens[i];
    CType wrapped;
    wrapped.target = *type;
    if (link.starts_with("DA")) {
      if (link.size() < 4 || link.back() != 'd' ||
          !ParseUnsigned(link.substr(2, link.size() - 3), kLargestType, &wrapped.count)) {
        return Fail(line, "bad array link '" + std::string(link) + "'");
      }
      wrapped.kind = CTypeKind::Array;
    } else if (link == "DF") {
      wrapped.kind = CTypeKind::Function;
    } else if (link == "DG" || link == "DC" || link == "DX" || link == "DD" || link == "DP" ||
               link == "DI") {
      wrapped.kind = CTypeKind::Pointer;
      wrapped.size = 2;
      wrapped.isUnsigned = true;
    } else {
      return Fail(line, "unknown type link '" + std::string(link) + "'");
    }
    *type = Intern(wrapped);
    if (info_.types[*type].size > kLargestType) return Fail(line, "type larger than 64 KiB");
  }
  return true;
}

// T:F<module>$<tag>[({OFFSET}S:S$<field>$<level>$<block>(<chain>),Z,0,0)...]
bool Reader::ReadStruct(const Record& record, int index) {
  const size_t open = record.text.find('[');
  std::string_view fields = record.text.substr(open + 1);
  CRecord& target = info_.records[index];
  const std::string module = target.module;
  std::vector<CField> parsed;
  while (!fields.empty() && fields[0] == '(') {
    // The field's own chain closes with the first ')' after its '(' pair.
    const size_t chainOpen = fields.find('(', 1);
    const size_t chainClose = fields.find(')', chainOpen == std::string_view::npos ? 0 : chainOpen);
    const size_t end = fields.find(')', chainClose == std::string_view::npos ? 0 : chainClose + 1);
    if (chainOpen == std::string_view::npos || chainClose == std::string_view::npos ||
        end == std::string_view::npos) {
      return Fail(record.line, "bad struct field");
    }
    // {OFFSET}S:S$NAME$LEVEL$BLOCK
    const std::string_view head = fields.substr(1, chainOpen - 1);
    const size_t brace = head.find('}');
    CField field;
    if (head.size() < 2 || head[0] != '{' || brace == std::string_view::npos ||
        !ParseUnsigned(head.substr(1, brace - 1), kLargestType - 1, &field.offset) ||
        !head.substr(brace + 1).starts_with("S:S$")) {
      return Fail(record.line, "bad struct field");
    }
    const std::vector<std::string_view> parts = Split(head.substr(brace + 5), '$');
    uint16_t level = 0;
    uint16_t block = 0;
    if (parts.size() != 3 || !IsIdentifier(parts[0]) || !ParseLevel(parts[1], &level) ||
        !ParseUnsigned(parts[2], 0xFFFF, &block) || fields[chainClose + 1] != ',') {
      return Fail(record.line, "bad struct field");
    }
    field.name = std::string(parts[0]);
    if (!ParseChain(fields.substr(chainOpen + 1, chainClose - chainOpen - 1), module, record.line,
                    &field.type)) {
      return false;
    }
    parsed.push_back(field);
    fields.remove_prefix(end + 1);
  }
  if (fields != "]") return Fail(record.line, "struct record does not end with ']'");
  CRecord& filled = info_.records[index];  // ParseChain may have added records
  filled.fields = std::move(parsed);
  filled.defined = true;
  bool allAtZero = filled.fields.size() > 1;
  bool allBits = true;
  for (const CField& field : filled.fields) {
    allAtZero = allAtZero && field.offset == 0;
    allBits = allBits && info_.types[field.type].kind == CTypeKind::BitField;
  }
  filled.isUnion = allAtZero && !allBits;
  return true;
}

uint32_t Reader::SizeOf(int type, int depth) {
  const CType& t = info_.types[type];
  switch (t.kind) {
    case CTypeKind::Struct:
      if (!SizeRecord(t.record, depth + 1)) return kLargestType + 1;
      return info_.records[t.record].size;
    case CTypeKind::Array: {
      const uint64_t size = uint64_t{t.count} * SizeOf(t.target, depth);
      return size > kLargestType ? kLargestType + 1 : static_cast<uint32_t>(size);
    }
    default:
      return t.size;
  }
}

// A record's size: the end of its furthest field. False for a record that holds itself.
bool Reader::SizeRecord(int index, int depth) {
  if (info_.records[index].size != 0 || !info_.records[index].defined) return true;
  if (depth > kDeepestNesting) return false;
  uint32_t size = 0;
  for (size_t i = 0; i < info_.records[index].fields.size(); ++i) {
    const CField field = info_.records[index].fields[i];
    const uint32_t fieldSize = SizeOf(field.type, depth);
    if (fieldSize > kLargestType) return false;
    size = std::max(size, field.offset + fieldSize);
  }
  if (size > kLargestType) return false;
  info_.records[index].size = size;
  return true;
}

bool Reader::ReadStructs(const std::vector<Record>& records) {
  // Every tag first, so that fields may name a struct defined further on.
  std::vector<int> indexes;
  for (const Record& record : records) {
    const size_t open = record.text.find('[');
    const std::string_view head = record.text.substr(0, open);
    const size_t dollar = head.find('$');
    if (open == std::string_view::npos || head.size() < 2 || head[0] != 'F' ||
        dollar == std::string_view::npos || dollar == 1 || !IsIdentifier(head.substr(dollar + 1))) {
      return Fail(record.line, "bad struct record");
    }
    const std::string module(head.substr(1, dollar - 1));
    const std::string_view tag = head.substr(dollar + 1);
    CRecord entry;
    entry.name = std::string(tag);
    entry.module = module;
    int index = -1;
    for (size_t i = 0; i < info_.records.size(); ++i) {
      const CRecord& known = info_.records[i];
      if (known.module == module && known.name == entry.name) {
        index = static_cast<int>(i);
      }
    }
    if (index >= 0 && info_.records[index].defined) {
      return Fail(record.line, "struct " + std::string(tag) + " defined twice");
    }
    if (index < 0) {
      info_.records.push_back(entry);
      index = static_cast<int>(info_.records.size() - 1);
    }
    info_.records[index].defined = true;  // reserved: its tag is known in its module
    indexes.push_back(index);
  }
  for (size_t i = 0; i < records.size(); ++i) {
    if (!ReadStruct(records[i], indexes[i])) return false;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    if (!SizeRecord(indexes[i], 0)) {
      return Fail(records[i].line, "struct holds itself or is larger than 64 KiB");
    }
  }
  // Every field's type lies in a record sized above: none is too large now.
  for (size_t i = 0; i < info_.types.size(); ++i)
    info_.types[i].size = SizeOf(static_cast<int>(i), 0);
  sizingDone_ = true;
  return true;
}

// F:<key>(<chain>),<space>,<on stack>,<stack>,<interrupt>,<interrupt number>,<register bank>
bool Reader::ReadFunction(const Record& record) {
  const size_t open = record.text.find('(');
  const size_t close = record.text.find(')');
  SymbolKey key;
  if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
      !ParseSymbolKey(record.text.substr(0, open), &key) || key.scope == CScope::Local) {
    return Fail(record.line, "bad function record");
  }
  CFunction function;
  function.name = key.name;
  function.module = key.scope == CScope::File ? key.module : std::string(record.module);
  function.isStatic = key.scope == CScope::File;
  if (!ParseChain(record.text.substr(open + 1, close - open - 1), key.module, record.line,
                  &function.type)) {
    return false;
  }
  if (info_.types[function.type].kind != CTypeKind::Function) {
    return Fail(record.line, "function record of a type that is no function");
  }
  const std::vector<std::string_view> fields = Split(record.text.substr(close + 1), ',');
  if (fields.size() < 4 || !fields[0].empty()) return Fail(record.line, "bad function record");
  function.isInterrupt = fields.size() > 4 && fields[4] == "1";
  // The latest function of a label takes the records that follow: two bank links may each
  // have a function of one name. A local's record names its function's module: a static one
  // of that module, else the global one.
  info_.functions.push_back(function);
  const int index = static_cast<int>(info_.functions.size() - 1);
  functionLabels_[FunctionLabel(key)] = index;
  functionsByModule_[{key.scope == CScope::File ? key.module : "", key.name}] = index;
  return true;
}

// S:<key>(<chain>),<space>,<on stack>,<stack offset>[,[<registers>]]
bool Reader::ReadSymbol(const Record& record) {
  const size_t open = record.text.find('(');
  const size_t close = record.text.find(')');
  SymbolKey key;
  if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
      !ParseSymbolKey(record.text.substr(0, open), &key)) {
    return Fail(record.line, "bad symbol record");
  }
  CVariable variable;
  variable.name = key.name;
  variable.scope = key.scope;
  variable.module = key.scope == CScope::Global ? std::string(record.module) : key.module;
  variable.level = key.level;
  variable.block = key.block;
  if (!ParseChain(record.text.substr(open + 1, close - open - 1), key.module, record.line,
                  &variable.type)) {
    return false;
  }
  std::string_view rest = record.text.substr(close + 1);
  std::string_view registers;
  const size_t bracket = rest.find(",[");
  if (bracket != std::string_view::npos) {
    if (rest.back() != ']') return Fail(record.line, "register list does not end with ']'");
    registers = rest.substr(bracket + 2, rest.size() - bracket - 3);
    rest = rest.substr(0, bracket);
  }
  const std::vector<std::string_view> fields = Split(rest, ',');
  int64_t onStack = 0;
  int64_t offset = 0;
  if (fields.size() != 4 || !fields[0].empty() || fields[1].size() != 1 || fields[1][0] < 'A' ||
      fields[1][0] > 'Z' || !ParseSignedDecimal(fields[2], 0, 1, &onStack) ||
      !ParseSignedDecimal(fields[3], -0x10000, 0x10000, &offset)) {
    return Fail(record.line, "bad symbol record");
  }
  const char space = fields[1][0];
  if (space == 'R' || bracket != std::string_view::npos) {
    variable.storage = CStorage::Registers;
    constexpr std::pair<std::string_view, CRegister> kNames[] = {
        {"a", CRegister::A},     {"b", CRegister::B},     {"c", CRegister::C},
        {"d", CRegister::D},     {"e", CRegister::E},     {"h", CRegister::H},
        {"l", CRegister::L},     {"ixl", CRegister::IXL}, {"ixh", CRegister::IXH},
        {"iyl", CRegister::IYL}, {"iyh", CRegister::IYH}};
    for (std::string_view name :
         registers.empty() ? std::vector<std::string_view>() : Split(registers, ',')) {
      const auto* found = std::find_if(std::begin(kNames), std::end(kNames),
                                       [name](const auto& entry) { return entry.first == name; });
      if (found == std::end(kNames)) {
        return Fail(record.line, "unknown register '" + std::string(name) + "'");
      }
      variable.registers.push_back(found->second);
    }
    if (variable.registers.size() > 8) return Fail(record.line, "too many registers");
    if (variable.registers.empty()) variable.storage = CStorage::None;
  } else if (onStack == 1 || space == 'A' || space == 'B') {
    if (key.scope != CScope::Local) return Fail(record.line, "a global on the stack");
    variable.storage = CStorage::Stack;
    variable.stackOffset = static_cast<int32_t>(offset);
  } else if (space == 'Z') {
    variable.storage = CStorage::None;
  }
  // The functions have their own records; a symbol record of one only repeats it. SDCC's own
  // temporaries (sloc0 ...) are locals of level 0: nothing the program declared.
  if (info_.types[variable.type].kind == CTypeKind::Function) return true;
  if (key.scope == CScope::Local && key.level == 0) return true;
  // Every module that declares a global repeats its record: one variable.
  const std::string fullKey(record.text.substr(0, open));
  if (variableKeys_.count(fullKey) != 0) return true;
  if (key.scope == CScope::Local) {
    auto function = functionsByModule_.find({key.module, key.function});
    if (function == functionsByModule_.end())
      function = functionsByModule_.find({"", key.function});
    if (function != functionsByModule_.end()) variable.function = function->second;
  }
  info_.variables.push_back(variable);
  const int index = static_cast<int>(info_.variables.size() - 1);
  variableKeys_[fullKey] = index;
  if (variable.function >= 0) {
    CFunction& function = info_.functions[variable.function];
    function.variables.push_back(index);
    // SDCC lists a function's parameters first, the last one first.
    CVariable& added = info_.variables[index];
    added.isParameter =
        added.block == 0 || (added.storage == CStorage::Stack && added.stackOffset >= 4);
    if (added.isParameter) function.parameters.insert(function.parameters.begin(), index);
  }
  return true;
}

// L:C$<file>$<line>$<level>$<block>:ADDR (a C line), L:A$<file>$<line>:ADDR (an assembly line),
// L:X<function label>$<level>$<block>:ADDR (a function's end), L:<key>:ADDR (a symbol).
bool Reader::ReadLink(const Record& record) {
  const size_t colon = record.text.rfind(':');
  uint16_t address = 0;
  int16_t bank = -1;
  if (colon == std::string_view::npos ||
      !ParseAddress(record.text.substr(colon + 1), &address, &bank)) {
    return Fail(record.line, "bad address");
  }
  const std::string_view key = record.text.substr(0, colon);
  if (key.starts_with("C$")) {
    const std::vector<std::string_view> parts = Split(key, '$');
    CLine line;
    if (parts.size() != 5 || parts[1].empty() || !ParseUnsigned(parts[2], 0xFFFFFF, &line.line) ||
        line.line == 0 || !ParseLevel(parts[3], &line.level) ||
        !ParseUnsigned(parts[4], 0xFFFF, &line.block)) {
      return Fail(record.line, "bad line record");
    }
    const std::string file(parts[1]);
    const auto known = std::find(info_.files.begin(), info_.files.end(), file);
    line.file = static_cast<int>(known - info_.files.begin());
    if (known == info_.files.end()) info_.files.push_back(file);
    line.address = address;
    line.bank = bank;
    info_.lines.push_back(line);
    return true;
  }
  if (key.starts_with("A$")) {
    uint32_t number = 0;
    const std::vector<std::string_view> parts = Split(key, '$');
    if (parts.size() != 3 || parts[1].empty() || !ParseUnsigned(parts[2], 0xFFFFFF, &number)) {
      return Fail(record.line, "bad assembly line record");
    }
    return true;  // assembly lines are not tracked
  }
  const bool end = key.starts_with("X");
  marks_.push_back({address, bank});
  SymbolKey symbol;
  if (!ParseSymbolKey(end ? key.substr(1) : key, &symbol)) {
    return Fail(record.line, "bad address record");
  }
  const auto variable = variableKeys_.find(std::string(key));
  if (!end && variable != variableKeys_.end()) {
    CVariable& found = info_.variables[variable->second];
    if (found.storage == CStorage::Static) {
      found.hasAddress = true;
      found.address = address;
      found.bank = bank;
    }
    return true;
  }
  const auto function = functionLabels_.find(FunctionLabel(symbol));
  if (function == functionLabels_.end()) return true;  // a label of no interest: __str_0 ...
  CFunction& found = info_.functions[function->second];
  if (end) {
    found.end = address;
    ended_.push_back(function->second);
  } else {
    found.hasAddress = true;
    found.start = address;
    found.bank = bank;
  }
  return true;
}

// The end of a function that returns through a jump (one that takes its parameters off the
// stack itself ends in JP (HL)), for which the linker lists none: just before the next symbol
// in its part of the memory map, else a little past its last line, which holds the return.
void Reader::EndWithoutRecord(CFunction* function) {
  auto region = [](uint16_t address) { return InWindow(address) ? 1 : address < 0x8000 ? 0 : 2; };
  uint32_t next = UINT32_MAX;
  for (const auto& [address, bank] : marks_) {
    if (address > function->start && bank == function->bank &&
        region(address) == region(function->start)) {
      next = std::min<uint32_t>(next, address);
    }
  }
  if (next != UINT32_MAX) {
    function->end = static_cast<uint16_t>(next - 1);
    return;
  }
  constexpr uint32_t kLongestEnding = 16;  // ld sp,ix; pop ix; pop hl; ld iy,#n ... jp (hl)
  uint32_t last = function->start;
  for (const CLine& line : info_.lines) {
    if (line.bank == function->bank && line.address > last &&
        region(line.address) == region(function->start)) {
      last = line.address;
    }
  }
  const uint32_t regionEnd = InWindow(function->start)  ? 0xDFFF
                             : function->start < 0x8000 ? 0x7FFF
                                                        : 0xFFFF;
  function->end = static_cast<uint16_t>(std::min(last + kLongestEnding, regionEnd));
}

// The functions' files and first statements, the lines in order.
void Reader::Finish() {
  std::sort(info_.lines.begin() + static_cast<std::ptrdiff_t>(firstLine_), info_.lines.end(),
            [](const CLine& a, const CLine& b) {
              return std::tie(a.address, a.bank, a.line) < std::tie(b.address, b.bank, b.line);
            });
  std::inplace_merge(
      info_.lines.begin(), info_.lines.begin() + static_cast<std::ptrdiff_t>(firstLine_),
      info_.lines.end(), [](const CLine& a, const CLine& b) {
        return std::tie(a.address, a.bank, a.line) < std::tie(b.address, b.bank, b.line);
      });
  for (size_t i = firstFunction_; i < info_.functions.size(); ++i) {
    CFunction& function = info_.functions[i];
    if (!function.hasAddress) continue;
    if (std::find(ended_.begin(), ended_.end(), static_cast<int>(i)) == ended_.end()) {
      EndWithoutRecord(&function);
    }
    if (function.end < function.start) function.end = function.start;
    uint32_t opening = UINT32_MAX;
    for (const CLine& line : info_.lines) {
      if (line.address == function.start && line.bank == function.bank) {
        opening = std::min(opening, line.line);
        function.file = line.file;
      }
    }
    function.bodyStart = function.start;
    bool found = false;
    for (const CLine& line : info_.lines) {
      if (line.bank != function.bank || line.address < function.start ||
          line.address > function.end) {
        continue;
      }
      if (function.file < 0) function.file = line.file;
      if (opening != UINT32_MAX && line.line > opening && line.file == function.file &&
          (!found || line.address < function.bodyStart)) {
        function.bodyStart = line.address;
        found = true;
      }
    }
  }
}

bool Reader::Read(std::string_view text, std::string* error) {
  firstFunction_ = info_.functions.size();
  firstLine_ = info_.lines.size();
  // Struct records first, as fields and symbols name structs defined further on; the others
  // in the file's order, so that a bank link's addresses go to its own functions even where
  // another link has one of the same name.
  std::vector<Record> structs;
  std::vector<Record> ordered;
  size_t number = 0;
  size_t records = 0;
  size_t start = 0;
  std::string_view module;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.size() < 3 || line[1] != ':') {
      error_ = name_ + ":" + std::to_string(number) + ": not a debug record";
      *error = error_;
      return false;
    }
    const Record record{line[0], number, line.substr(2), module};
    switch (line[0]) {
      case 'M':
        if (record.text.find_first_of(" $:") != std::string_view::npos) {
          *error = name_ + ":" + std::to_string(number) + ": bad module record";
          return false;
        }
        info_.modules.emplace_back(record.text);
        module = record.text;
        break;
      case 'T':
        structs.push_back(record);
        break;
      case 'F':
      case 'S':
      case 'L':
        ordered.push_back(record);
        break;
      default:
        *error = name_ + ":" + std::to_string(number) + ": unknown record '" + line[0] + "'";
        return false;
    }
    ++records;
  }
  if (records == 0) {
    *error = name_ + ": no debug records";
    return false;
  }
  bool read = ReadStructs(structs);
  for (size_t i = 0; read && i < ordered.size(); ++i) {
    const Record& record = ordered[i];
    read = record.kind == 'F'   ? ReadFunction(record)
           : record.kind == 'S' ? ReadSymbol(record)
                                : ReadLink(record);
  }
  if (!read) {
    *error = error_;
    return false;
  }
  Finish();
  return true;
}

}  // namespace

bool ParseCdb(std::string_view text, const std::string& name, DebugInfo* info, std::string* error) {
  Reader reader(name, info);
  if (!reader.Read(text, error)) return false;
  *info = std::move(reader.Result());
  return true;
}

bool LoadCdb(const std::string& path, DebugInfo* info, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = path + ": cannot be read";
    return false;
  }
  std::stringstream buffer;
  buffer << file.rdbuf();
  return ParseCdb(buffer.str(), path, info, error);
}

// ---------------------------------------------------------------------------------------
// Lookups.

const CFunction* FunctionAt(const DebugInfo& info, uint16_t address, int bank) {
  for (const CFunction& function : info.functions) {
    if (function.hasAddress && address >= function.start && address <= function.end &&
        SameBank(function.bank, address, bank)) {
      return &function;
    }
  }
  return nullptr;
}

const CFunction* FindFunction(const DebugInfo& info, std::string_view name) {
  const CFunction* found = nullptr;
  for (const CFunction& function : info.functions) {
    if (function.name != name) continue;
    if (!function.isStatic) return &function;
    if (found == nullptr) found = &function;
  }
  return found;
}

const CLine* LineAt(const DebugInfo& info, uint16_t address, int bank) {
  const CFunction* function = FunctionAt(info, address, bank);
  if (function == nullptr) return nullptr;
  const auto after =
      std::upper_bound(info.lines.begin(), info.lines.end(), address,
                       [](uint16_t value, const CLine& line) { return value < line.address; });
  for (auto at = after; at != info.lines.begin();) {
    --at;
    if (at->address < function->start) break;
    if (at->bank == function->bank) return &*at;
  }
  return nullptr;
}

bool IsLineStart(const DebugInfo& info, uint16_t address, int bank) {
  auto at =
      std::lower_bound(info.lines.begin(), info.lines.end(), address,
                       [](const CLine& line, uint16_t value) { return line.address < value; });
  for (; at != info.lines.end() && at->address == address; ++at) {
    if (SameBank(at->bank, address, bank)) return true;
  }
  return false;
}

uint32_t LineEnd(const DebugInfo& info, const CLine& line) {
  const CFunction* function = FunctionAt(info, line.address, line.bank);
  uint32_t end = function != nullptr ? uint32_t{function->end} + 1 : uint32_t{line.address} + 1;
  for (const CLine& other : info.lines) {
    if (other.address > line.address && other.bank == line.bank && other.address < end) {
      end = other.address;
    }
  }
  return end;
}

int FindSourceFile(const DebugInfo& info, std::string_view name) {
  for (size_t i = 0; i < info.files.size(); ++i) {
    if (info.files[i] == name) return static_cast<int>(i);
  }
  int found = -1;
  const std::string base = BaseName(name);
  for (size_t i = 0; i < info.files.size(); ++i) {
    const std::string& file = info.files[i];
    const bool tail = name.size() > file.size() && name.substr(name.size() - file.size()) == file &&
                      name[name.size() - file.size() - 1] == '/';
    const bool fileTail = file.size() > name.size() &&
                          std::string_view(file).substr(file.size() - name.size()) == name &&
                          file[file.size() - name.size() - 1] == '/';
    if (BaseName(file) != base || !(tail || fileTail)) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(i);
  }
  return found;
}

std::vector<const CLine*> LineStarts(const DebugInfo& info, int file, uint32_t line,
                                     uint32_t* found) {
  // The function whose lines span the line asked for keeps the search within itself.
  const CFunction* within = nullptr;
  for (const CFunction& function : info.functions) {
    uint32_t first = UINT32_MAX;
    uint32_t last = 0;
    for (const CLine& record : info.lines) {
      if (record.file == file && record.bank == function.bank && record.address >= function.start &&
          record.address <= function.end) {
        first = std::min(first, record.line);
        last = std::max(last, record.line);
      }
    }
    if (first <= line && line <= last) within = &function;
  }
  uint32_t best = UINT32_MAX;
  for (const CLine& record : info.lines) {
    if (record.file != file || record.line < line || record.line >= best) continue;
    if (within != nullptr && (record.bank != within->bank || record.address < within->start ||
                              record.address > within->end)) {
      continue;
    }
    best = record.line;
  }
  std::vector<const CLine*> starts;
  if (best == UINT32_MAX) return starts;
  for (const CLine& record : info.lines) {
    if (record.file == file && record.line == best) starts.push_back(&record);
  }
  *found = best;
  return starts;
}

namespace {

std::string BaseTypeName(const DebugInfo& info, const CType& type) {
  const char* sign = type.isUnsigned ? "unsigned " : "";
  switch (type.kind) {
    case CTypeKind::Void:
      return "void";
    case CTypeKind::Bool:
      return "_Bool";
    case CTypeKind::Char:
      return type.isUnsigned ? "unsigned char" : "signed char";
    case CTypeKind::Short:
      return std::string(sign) + "short";
    case CTypeKind::Int:
      return std::string(sign) + "int";
    case CTypeKind::Long:
      return std::string(sign) + "long";
    case CTypeKind::LongLong:
      return std::string(sign) + "long long";
    case CTypeKind::Float:
      return "float";
    case CTypeKind::BitField:
      return std::string(sign) + "int";
    case CTypeKind::Struct: {
      const CRecord& record = info.records[type.record];
      const char* keyword = record.isUnion ? "union " : "struct ";
      return keyword + (record.name.starts_with("__") ? std::string("{...}") : record.name);
    }
    default:
      return "";
  }
}

// C's declarator order: the base, then pointers inwards, arrays and functions outwards.
std::string DeclaratorName(const DebugInfo& info, int type, const std::string& inner) {
  const CType& t = info.types[type];
  switch (t.kind) {
    case CTypeKind::Pointer: {
      const CTypeKind target = info.types[t.target].kind;
      const bool wrap = target == CTypeKind::Array || target == CTypeKind::Function;
      return DeclaratorName(info, t.target, wrap ? "(*" + inner + ")" : "*" + inner);
    }
    case CTypeKind::Array:
      return DeclaratorName(info, t.target, inner + "[" + std::to_string(t.count) + "]");
    case CTypeKind::Function:
      return DeclaratorName(info, t.target, inner + "()");
    default: {
      const std::string base = BaseTypeName(info, t);
      return inner.empty() ? base : base + " " + inner;
    }
  }
}

}  // namespace

std::string TypeName(const DebugInfo& info, int type) {
  return DeclareType(info, type, "");
}

std::string DeclareType(const DebugInfo& info, int type, const std::string& name) {
  if (type < 0 || static_cast<size_t>(type) >= info.types.size()) return "?";
  return DeclaratorName(info, type, name);
}

uint32_t TypeSize(const DebugInfo& info, int type) {
  return info.types[type].size;
}

int InternType(DebugInfo* info, const CType& type) {
  const std::string key = TypeKey(type);
  for (size_t i = 0; i < info->types.size(); ++i) {
    if (TypeKey(info->types[i]) == key) return static_cast<int>(i);
  }
  CType made = type;
  if (made.kind == CTypeKind::Array) made.size = made.count * info->types[made.target].size;
  if (made.kind == CTypeKind::Struct) made.size = info->records[made.record].size;
  info->types.push_back(made);
  return static_cast<int>(info->types.size() - 1);
}
