// The debugger's C expressions over a program's debug records: parsed once, evaluated at a
// stop in one frame of the program (its locals, its file's statics, the globals, the
// linker's symbols, the processor's registers as $pc, $hl ..., earlier results as $N), and
// their values printed as gdb prints them.
//
// The language is C's as SDCC compiles it for the board: char is 8 bits, short and int 16,
// long 32, long long 64, float 32, pointers 16; arithmetic is C's, with its promotions and
// conversions at those sizes, so an expression gives what the program would compute.
//   identifiers, numbers (12, 0x1f, 017, 0b101, 'a', 1.5), $pc, $1, $
//   a.b  p->b  a[i]  *p  &x  -x  +x  !x  ~x  sizeof x  sizeof(TYPE)  (TYPE)x
//   * / %  + -  << >>  < <= > >=  == !=  &  ^  |  &&  ||  c ? a : b  x = v
// TYPE is void, _Bool, char, short, int, long, long long, float (signed or unsigned where C
// allows), the fixed-width names uint8_t ... int64_t, or struct/union TAG, with any number
// of '*' after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cdb.h"
#include "symbols.h"

// A type as a cast names it, turned into one of the program's types when evaluated.
struct CTypeSpec {
  CTypeKind kind = CTypeKind::Int;
  bool isUnsigned = false;
  std::string tag;  // Struct: the struct's or union's tag
  uint8_t pointers = 0;
};

enum class CNodeKind : uint8_t {
  Integer,      // `integer` of type `spec`
  Real,         // `real`, a float
  Identifier,   // `name`
  History,      // $N (op 0, `integer` N), $ $$ $$N (op 'b': `integer` back from the last)
  Register,     // $pc ...: `name`
  Member,       // left . name
  Arrow,        // left -> name
  Index,        // left [right]
  Unary,        // op left: '-', '+', '!', '~', '*', '&'
  Cast,         // (spec) left
  SizeOfType,   // sizeof (spec)
  SizeOfValue,  // sizeof left
  Binary,       // left op right; op: * / % + - < > & ^ | and 'l' <<, 'r' >>, 'L' <=, 'G' >=,
                // '=' ==, 'n' !=, 'a' &&, 'o' ||
  Conditional,  // left ? right : third
  Assign,       // left = right
};

struct CNode {
  CNodeKind kind = CNodeKind::Integer;
  char op = 0;
  int left = -1;  // indexes into CExpression::nodes
  int right = -1;
  int third = -1;
  uint64_t integer = 0;
  double real = 0;
  std::string name;
  CTypeSpec spec;
};

struct CExpression {
  std::string text;
  std::vector<CNode> nodes;
  int root = -1;
};

// False with `error` saying what is wrong and where ("expected ')' at 'x'") for anything
// that is not one expression of the language above.
bool ParseCExpression(std::string_view text, CExpression* expression, std::string* error);

// ---------------------------------------------------------------------------------------
// Values.

enum class CPlace : uint8_t {
  Computed,   // `bytes` hold it
  Memory,     // at `address` of the processor's view
  Registers,  // in `registers`, low byte first
};

struct CValue {
  int type = -1;  // -1: a linker symbol's memory, of no known type
  CPlace place = CPlace::Computed;
  uint16_t address = 0;
  int16_t bank = -1;  // Memory in the window: the bank whose image holds it; -1: as mapped
  std::vector<CRegister> registers;
  std::vector<uint8_t> bytes;
  std::string name;  // the linker symbol's, for a value of no known type
};

// What an expression sees at one stop, in one frame of the program.
struct CScopeView {
  DebugInfo* info = nullptr;             // casts and & add the types they name
  const SymbolTable* symbols = nullptr;  // the linker's, for names without debug records
  const CFunction* function = nullptr;   // of the frame; nullptr outside the functions
  uint16_t level = 0;                    // of the line the frame is at
  uint16_t block = 0;
  bool hasFrameBase = false;  // the function's frame is set up: IX points at it
  uint16_t frameBase = 0;
  bool registersKnown = false;  // the innermost frame: its registers are its own
  // A byte as the processor reads it (bank -1), or of that bank's image in the window.
  std::function<uint8_t(uint16_t address, int bank)> readMemory;
  std::function<void(uint16_t address, uint8_t value)> writeMemory;  // empty: read only
  std::function<uint8_t(CRegister reg)> readRegister;
  std::function<void(CRegister reg, uint8_t value)> writeRegister;
  // A processor register by its name ("pc", "a", "hl"...): its value and width in bits.
  std::function<bool(std::string_view name, uint32_t* value, int* bits)> machineRegister;
  const std::vector<CValue>* history = nullptr;  // $1 is the first
  // Only the type is wanted (whatis): a variable that cannot be had here is taken as zeros.
  bool typesOnly = false;
};

// The value of `expression` in `scope`. An assignment writes through the scope's writers
// (and fails where they are empty). False with `error` saying why.
bool EvaluateCExpression(const CExpression& expression, const CScopeView& scope, CValue* value,
                         std::string* error);
// The value of one variable of the records (a local hidden by another of its name too), as an
// identifier of it would give.
bool VariableCValue(const CScopeView& scope, const CVariable& variable, CValue* value,
                    std::string* error);
// Parses and evaluates.
bool EvaluateCText(std::string_view text, const CScopeView& scope, CValue* value,
                   std::string* error);

// The value as gdb prints it: "5", "65 'A'", "(struct point *) 0xe100 <pts>", "{x = 1,
// y = 2 '\002'}", "{1, 2, 0 <repeats 14 times>}", "\"hi\"", "<optimized out>". `format`
// is 0 for the natural form or one of x (hexadecimal), d (signed), u (unsigned), c (char).
std::string FormatCValue(const CScopeView& scope, const CValue& value, char format = 0);
// The value's bytes as they are now, as a computed value (for the value history).
bool CaptureCValue(const CScopeView& scope, const CValue& value, CValue* captured,
                   std::string* error);
// The parts a value shows when opened: a struct's fields, an array's elements, what a
// pointer points to ("*p"); empty for the others.
std::vector<std::pair<std::string, CValue>> CValueChildren(const CScopeView& scope,
                                                           const CValue& value);
// The value as a number, for conditions: false when it is no scalar.
bool CValueIsTrue(const CScopeView& scope, const CValue& value, bool* truth, std::string* error);

// `ptype`'s text: the type with its struct's fields laid out ("struct point {\n    int x;
// ...\n} *").
std::string ExpandedTypeName(const DebugInfo& info, int type);

// The variables of `function` visible at a line of `level` and `block`, innermost first;
// the compiler's temporaries are none of them.
std::vector<const CVariable*> VisibleLocals(const DebugInfo& info, const CFunction& function,
                                            uint16_t level, uint16_t block);
