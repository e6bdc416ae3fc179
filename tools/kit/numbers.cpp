#include "numbers.h"

#include <limits>

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// The digits of `text` in `base`, every one a digit of it and at least one.
NumberResult ReadDigits(std::string_view text, unsigned base, uint64_t largest, uint64_t* value) {
  if (text.empty()) return NumberResult::Malformed;
  uint64_t result = 0;
  bool tooLarge = false;
  for (char c : text) {
    const int digit = DigitValue(c);
    if (digit >= static_cast<int>(base)) return NumberResult::Malformed;
    // Past 64 bits the number is still read to its end, so that a bad digit there counts.
    if (result > (std::numeric_limits<uint64_t>::max() - digit) / base) tooLarge = true;
    result = result * base + digit;
  }
  if (tooLarge || result > largest) return NumberResult::TooLarge;
  *value = result;
  return NumberResult::Ok;
}

bool StartsWithDecimalDigit(std::string_view text) {
  return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

}  // namespace

NumberResult ReadNumber(std::string_view text, uint64_t largest, uint64_t* value) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return ReadDigits(text.substr(2), 16, largest, value);
  }
  if (text.size() > 1 && text[0] == '$') return ReadDigits(text.substr(1), 16, largest, value);
  if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H') &&
      StartsWithDecimalDigit(text)) {
    return ReadDigits(text.substr(0, text.size() - 1), 16, largest, value);
  }
  return ReadDigits(text, 10, largest, value);
}

NumberResult ReadDecimal(std::string_view text, uint64_t largest, uint64_t* value) {
  return ReadDigits(text, 10, largest, value);
}

NumberResult ReadHexDigits(std::string_view text, uint64_t largest, uint64_t* value) {
  return ReadDigits(text, 16, largest, value);
}

bool ParseSignedDecimal(std::string_view text, int64_t smallest, int64_t largest, int64_t* value) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  // The magnitude of INT64_MIN is one more than INT64_MAX.
  const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(INT64_MAX);
  uint64_t magnitude = 0;
  if (ReadDecimal(text, limit, &magnitude) != NumberResult::Ok) return false;
  const int64_t result =
      negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  if (result < smallest || result > largest) return false;
  *value = result;
  return true;
}
