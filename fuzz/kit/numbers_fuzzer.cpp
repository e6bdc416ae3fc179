// Any bytes as a number: a refusal, or a value within the limit that reads the same again when
// written in each of the forms.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_directory.h"
#include "kit/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the limit: all of 64 bits, or fewer.
  const uint64_t largest = UINT64_MAX >> (data[0] & 63);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  uint64_t value = 0;
  const NumberResult result = ReadNumber(text, largest, &value);
  uint64_t unlimited = 0;
  const NumberResult wide = ReadNumber(text, UINT64_MAX, &unlimited);
  // The limit decides only between Ok and TooLarge.
  Check((result == NumberResult::Malformed) == (wide == NumberResult::Malformed));
  if (result == NumberResult::Ok) {
    Check(value <= largest && wide == NumberResult::Ok && unlimited == value);
    char forms[4][32];
    std::snprintf(forms[0], sizeof forms[0], "%" PRIu64, value);
    std::snprintf(forms[1], sizeof forms[1], "0x%" PRIx64, value);
    std::snprintf(forms[2], sizeof forms[2], "$%" PRIX64, value);
    std::snprintf(forms[3], sizeof forms[3], "0%" PRIx64 "h", value);
    for (const char* form : forms) {
      uint64_t again = 0;
      Check(ReadNumber(form, largest, &again) == NumberResult::Ok && again == value);
    }
  }
  if (wide == NumberResult::Ok && result == NumberResult::TooLarge) Check(unlimited > largest);
  // Decimal digits alone read as the decimal form does.
  uint64_t decimal = 0;
  if (ReadDecimal(text, largest, &decimal) == NumberResult::Ok) {
    Check(result == NumberResult::Ok && value == decimal);
  }
  int64_t signedValue = 0;
  if (ParseSignedDecimal(text, -1000, 1000, &signedValue)) {
    Check(signedValue >= -1000 && signedValue <= 1000);
    Check(text[0] == '-' ||
          (wide == NumberResult::Ok && unlimited == static_cast<uint64_t>(signedValue)));
  }
  return 0;
}
