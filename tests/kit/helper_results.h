// What the SDK's division helpers give where C gives nothing, as the manual states it: division
// by zero leaves all one bits (unsigned), -1 or 1 (signed, by the dividend's sign) and the
// dividend as the remainder; the most negative number divided by -1 is itself, remainder 0.
#pragma once

#include <limits>
#include <type_traits>

template <typename T>
T Quotient(T x, T y) {
  if (y == 0) {
    if constexpr (std::is_signed_v<T>) return x < 0 ? 1 : -1;
    return std::numeric_limits<T>::max();
  }
  if constexpr (std::is_signed_v<T>) {
    if (x == std::numeric_limits<T>::min() && y == -1) return x;
  }
  return static_cast<T>(x / y);
}

template <typename T>
T Remainder(T x, T y) {
  if (y == 0) return x;
  if constexpr (std::is_signed_v<T>) {
    if (x == std::numeric_limits<T>::min() && y == -1) return 0;
  }
  return static_cast<T>(x % y);
}
