/* Float division for the compiler: __fsdiv(a, b) = a / b. */
#include "float_parts.h"

float __fsdiv(float a, float b) {
  FloatBits x, y, quotient;
  int16_t x_exponent, y_exponent;
  uint32_t remainder, divisor, bits;
  uint8_t step;
  x.value = a;
  y.value = b;
  const uint32_t sign = (x.bits ^ y.bits) & FLOAT_SIGN;
  if (FLOAT_IS_NAN(x.bits) || FLOAT_IS_NAN(y.bits) ||
      (FLOAT_IS_INFINITE(x.bits) && FLOAT_IS_INFINITE(y.bits)) ||
      (FLOAT_IS_ZERO(x.bits) && FLOAT_IS_ZERO(y.bits))) {
    quotient.bits = FLOAT_QUIET_NAN;
  } else if (FLOAT_IS_INFINITE(x.bits) || FLOAT_IS_ZERO(y.bits)) {
    quotient.bits = sign | FLOAT_INFINITY;
  } else if (FLOAT_IS_INFINITE(y.bits) || FLOAT_IS_ZERO(x.bits)) {
    quotient.bits = sign;
  } else {
    remainder = __kova_float_unpack(x.bits, &x_exponent);
    divisor = __kova_float_unpack(y.bits, &y_exponent);
    /* 28 quotient bits, worth 2^0 down to 2^-27 of the significands' ratio (between 1/2 and
     * 2): its leading one at bit 26 or 27; what remains makes the sticky bit. */
    bits = 0;
    for (step = 0; step < 28; step++) {
      bits <<= 1;
      if (remainder >= divisor) {
        remainder -= divisor;
        bits |= 1;
      }
      remainder <<= 1;
    }
    quotient.bits = __kova_float_round(
        FLOAT_NEGATIVE(sign), (int16_t)(x_exponent - y_exponent + 126), bits | (remainder != 0));
  }
  return quotient.value;
}
