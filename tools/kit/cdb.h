// A program's C debug records, read from the .cdb files SDCC's linker writes (sdcc --debug,
// sdldz80 -y): its source files and their line tables, its functions with their address
// ranges, its globals, file statics, locals and parameters with where each one lives, and the
// C types of all of them.
//
// Banked code: an address is BANK × 0x10000 + ADDRESS, as in the .noi files the SDK writes;
// one below 0x10000 in the bank window 0x8000-0xDFFF is bank 0 (linked with the fixed ROM);
// outside the window the bank does not matter and is recorded as -1. The SDK's NAME.cdb holds
// the fixed link's records and then each bank link's with its addresses written that way.
//
// Locals follow SDCC's z80 frame: a function that keeps variables on the stack sets IX to the
// stack pointer after pushing the caller's IX, so its locals lie below IX and the parameters
// passed on the stack from IX+4 on; other locals and parameters live in registers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class CTypeKind : uint8_t {
  Void,
  Bool,
  Char,
  Short,
  Int,
  Long,
  LongLong,
  Float,
  Struct,    // a struct or union: `record` says which
  Pointer,   // to `target`
  Array,     // of `count` elements of `target`
  Function,  // returning `target`
  BitField,  // `bitWidth` bits from `bitOffset` of a `size`-byte unsigned or signed unit
};

struct CType {
  CTypeKind kind = CTypeKind::Void;
  bool isUnsigned = false;
  uint32_t size = 0;  // in bytes; 0 for void, functions and incomplete records
  uint32_t count = 0;
  int target = -1;  // an index into DebugInfo::types
  int record = -1;  // an index into DebugInfo::records
  uint8_t bitOffset = 0;
  uint8_t bitWidth = 0;
};

struct CField {
  std::string name;
  uint32_t offset = 0;
  int type = -1;
};

// A struct or union type, by its tag within its module. SDCC tags an anonymous one
// "__00000000" and so on.
struct CRecord {
  std::string name;
  std::string module;
  bool isUnion = false;  // more than one field, all at offset 0, not all bit-fields
  bool defined = false;  // its fields are known (else only pointed to)
  uint32_t size = 0;
  std::vector<CField> fields;
};

enum class CScope : uint8_t { Global, File, Local };
enum class CStorage : uint8_t {
  Static,     // at `address` (a global, a file static, a static local)
  Stack,      // at IX + `stackOffset` in its function's frame
  Registers,  // in `registers`, low byte first
  None,       // optimised away: SDCC gave it no place
};

// The registers a register variable may live in.
enum class CRegister : uint8_t { A, B, C, D, E, H, L, IXL, IXH, IYL, IYH };

struct CVariable {
  std::string name;
  CScope scope = CScope::Global;
  std::string module;
  int function = -1;  // Local: an index into DebugInfo::functions; -1 when not found
  uint16_t level = 0;
  uint16_t block = 0;
  int type = -1;
  CStorage storage = CStorage::Static;
  int32_t stackOffset = 0;
  std::vector<CRegister> registers;
  bool hasAddress = false;  // Static: the linker placed it
  uint16_t address = 0;
  int16_t bank = -1;
  // A parameter of its function: one passed in registers (SDCC gives those block 0) or on the
  // stack above the return address (IX+4 on).
  bool isParameter = false;
};

struct CFunction {
  std::string name;
  std::string module;
  bool isStatic = false;
  bool isInterrupt = false;
  int type = -1;  // a Function type
  bool hasAddress = false;
  uint16_t start = 0;  // its first instruction
  uint16_t end = 0;    // its final return instruction
  int16_t bank = -1;
  int file = -1;                // the source file of its lines; -1 when it has none
  uint16_t bodyStart = 0;       // where its first statement begins, past the entry code
  std::vector<int> variables;   // its locals and parameters, indexes into DebugInfo::variables
  std::vector<int> parameters;  // its parameters as declared
};

// The first instruction of a C source line's code at one place; a line may have several.
struct CLine {
  int file = -1;
  uint32_t line = 0;
  uint16_t address = 0;
  int16_t bank = -1;
  uint16_t level = 0;
  uint16_t block = 0;
};

struct DebugInfo {
  std::vector<std::string> modules;
  std::vector<std::string> files;  // as the compiler named them: "game.c"
  std::vector<CType> types;
  std::vector<CRecord> records;
  std::vector<CVariable> variables;
  std::vector<CFunction> functions;
  std::vector<CLine> lines;  // by bank, then address, then line
};

// Reads a .cdb file into `info`, after what it holds already. False with `error` set
// ("FILE:LINE: what", "FILE: cannot be read", "FILE: no debug records") for a file that cannot
// be read or holds a malformed record; `info` is then unchanged.
bool LoadCdb(const std::string& path, DebugInfo* info, std::string* error);
// The same for the file's text; `name` is used in the messages.
bool ParseCdb(std::string_view text, const std::string& name, DebugInfo* info, std::string* error);

// ---------------------------------------------------------------------------------------
// Lookups. A bank of -1 in a question means "not known": any bank's window code matches.

// The function whose code holds `address` (in `bank`, for the window); nullptr when none.
const CFunction* FunctionAt(const DebugInfo& info, uint16_t address, int bank);
// The function named `name` (a global one before a static one); nullptr when none.
const CFunction* FindFunction(const DebugInfo& info, std::string_view name);
// The line whose code holds `address`: the record at or below it within its function; of two
// records at one address, the later line. nullptr outside the functions with lines.
const CLine* LineAt(const DebugInfo& info, uint16_t address, int bank);
// Whether a line's code begins exactly at `address`.
bool IsLineStart(const DebugInfo& info, uint16_t address, int bank);
// The end of the code of `line` that begins at its address: the next record's address, or
// the end of its function.
uint32_t LineEnd(const DebugInfo& info, const CLine& line);

// The source file named `name`: exactly, by its base name, or one whose name ends in
// "/" + `name`; -1 when none (or, for a base name, several).
int FindSourceFile(const DebugInfo& info, std::string_view name);
// The records where code for `line` of `file` begins. A line without code of its own moves to
// the next line that has some within the same function, as a breakpoint there would; `found`
// then says which line that is. Empty when neither exists.
std::vector<const CLine*> LineStarts(const DebugInfo& info, int file, uint32_t line,
                                     uint32_t* found);

// "int", "unsigned char", "struct point *", "int [4]", "long (*)()".
std::string TypeName(const DebugInfo& info, int type);
// A declaration of `name` with the type: "int local[4]", "void (*table[2])()".
std::string DeclareType(const DebugInfo& info, int type, const std::string& name);
// The type's size in bytes (an array's whole size).
uint32_t TypeSize(const DebugInfo& info, int type);
// An index of the type `kind`/`isUnsigned`/`target`, made once and reused after.
int InternType(DebugInfo* info, const CType& type);
