// Program symbols for kova-tool's disassembler and debugger: names of addresses read from the
// linker's outputs (SDCC's NoICE .noi and .map files) or from a plain list.
//
// Banked code: a symbol's value is BANK × 0x10000 + ADDRESS. Values below 0x10000 in the bank
// window 0x8000-0xDFFF are bank 0 (the bank selected at power-on); outside the window the bank
// does not matter and is recorded as -1. The SDK's build writes bank N's symbols that way; the
// map of its link of bank N gives them bank N.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Symbol {
  std::string name;
  uint16_t address;
  int16_t bank;  // -1: not banked (outside the window)
};

struct SymbolTable {
  std::vector<Symbol> symbols;
};

// Whether `address` lies in the bank window 0x8000-0xDFFF.
constexpr bool InBankWindow(uint16_t address) {
  return address >= 0x8000 && address < 0xE000;
}

// Reads SDCC's .noi ("DEF NAME VALUE" lines) and .map files (the global symbol lists; a map of
// a link whose window area is _BANKn gives its window symbols bank n) and plain "NAME ADDR" lists,
// where ADDR is "0x1234", "1234h", "BANK:0x9000" or a decimal number. The symbols are added to
// `table`. False with `error` set ("FILE:LINE: what") for a file that cannot be read or holds no
// symbol or a malformed symbol line.
bool LoadSymbols(const std::string& path, SymbolTable* table, std::string* error);

// The symbol named `name`, or else the one named "_" + `name` (SDCC's names for C); nullptr
// when none.
const Symbol* FindSymbol(const SymbolTable& table, std::string_view name);

// The lookups by address below pass over the linker's area starts (s__CODE ...), which mark
// where a section begins rather than name what lies there.

// The symbol at exactly `address` in `bank` (the bank mapped in the window; -1 when unknown,
// which matches a window symbol of any bank); nullptr when none.
const Symbol* SymbolAt(const SymbolTable& table, uint16_t address, int bank);

// The symbol at or nearest below `address` within the same region (the fixed ROM below the
// window, the window in `bank`, or the RAM above it), for "name+0x12"; bank -1 for addresses
// outside the bank window; nullptr when none.
const Symbol* NearestSymbol(const SymbolTable& table, uint16_t address, int bank);

// The linker's area start at or nearest below `address` within the same region, as
// NearestSymbol finds the other symbols; nullptr when none.
const Symbol* NearestAreaStart(const SymbolTable& table, uint16_t address, int bank);

// "name" or "name+0x12" for `address`, or "" when no symbol lies at or below it.
std::string DescribeAddress(const SymbolTable& table, uint16_t address, int bank);
