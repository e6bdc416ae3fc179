// Whole numbers as kova's tools read them, one way for every command line, symbol file,
// manifest and debugger command: decimal (1234) or hexadecimal written 0x1234, $1234 or
// 1234h (the h form starts with a decimal digit, as in assemblers: 0ffh), digits in either
// letter case; no sign, no blanks. Formats of plain decimal numbers (the input script's frames
// and moves) and the linker's files with their bare hexadecimal fields are read with the same
// digits by ReadDecimal and ReadHexDigits.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

enum class NumberResult {
  Ok,
  Malformed,  // not a number in any of the forms
  TooLarge,   // a number, but above the largest allowed (or beyond 64 bits)
};

// The number in `text`, at most `largest`; `value` is set only for Ok.
NumberResult ReadNumber(std::string_view text, uint64_t largest, uint64_t* value);
// Decimal digits alone ("0300"), at most `largest`; `value` is set only for Ok.
NumberResult ReadDecimal(std::string_view text, uint64_t largest, uint64_t* value);
// Bare hexadecimal digits ("00A3F0"), at most `largest`; `value` is set only for Ok.
NumberResult ReadHexDigits(std::string_view text, uint64_t largest, uint64_t* value);

// True with `value` set when ReadNumber gives Ok, for any unsigned type.
template <typename Number>
bool ParseNumber(std::string_view text, std::type_identity_t<Number> largest, Number* value) {
  static_assert(std::is_unsigned_v<Number>);
  uint64_t wide = 0;
  if (ReadNumber(text, largest, &wide) != NumberResult::Ok) return false;
  *value = static_cast<Number>(wide);
  return true;
}

// Decimal digits with a leading '-' allowed, between `smallest` and `largest`.
bool ParseSignedDecimal(std::string_view text, int64_t smallest, int64_t largest, int64_t* value);

// Bare hexadecimal digits, for any unsigned type.
template <typename Number>
bool ParseHexDigits(std::string_view text, std::type_identity_t<Number> largest, Number* value) {
  static_assert(std::is_unsigned_v<Number>);
  uint64_t wide = 0;
  if (ReadHexDigits(text, largest, &wide) != NumberResult::Ok) return false;
  *value = static_cast<Number>(wide);
  return true;
}
