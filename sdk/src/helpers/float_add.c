/* Float addition and subtraction for the compiler: __fsadd(a, b) = a + b, __fssub = a - b. */
#include "float_parts.h"

float __fsadd(float a, float b) {
  FloatBits x, y, sum;
  int16_t x_exponent, y_exponent;
  uint32_t x_significand, y_significand, swap;
  int16_t shift;
  x.value = a;
  y.value = b;
  if (FLOAT_IS_NAN(x.bits) || FLOAT_IS_NAN(y.bits)) {
    sum.bits = FLOAT_QUIET_NAN;
  } else if (FLOAT_IS_INFINITE(x.bits)) {
    sum.bits = FLOAT_IS_INFINITE(y.bits) && x.bits != y.bits ? FLOAT_QUIET_NAN : x.bits;
  } else if (FLOAT_IS_INFINITE(y.bits)) {
    sum.bits = y.bits;
  } else if (FLOAT_IS_ZERO(x.bits) && FLOAT_IS_ZERO(y.bits)) {
    sum.bits = x.bits & y.bits; /* -0 only for -0 + -0 */
  } else if (FLOAT_IS_ZERO(x.bits)) {
    sum.bits = y.bits;
  } else if (FLOAT_IS_ZERO(y.bits)) {
    sum.bits = x.bits;
  } else {
    /* The larger magnitude first. */
    if ((y.bits & FLOAT_MAGNITUDE) > (x.bits & FLOAT_MAGNITUDE)) {
      swap = x.bits;
      x.bits = y.bits;
      y.bits = swap;
    }
    x_significand = __kova_float_unpack(x.bits, &x_exponent) << 3;
    y_significand = __kova_float_unpack(y.bits, &y_exponent) << 3;
    shift = x_exponent - y_exponent;
    if (shift > 27) {
      y_significand = 1; /* a sticky bit alone */
    } else {
      while (shift-- > 0)
        y_significand = (y_significand >> 1) | (y_significand & 1);
    }
    if (FLOAT_NEGATIVE(x.bits) == FLOAT_NEGATIVE(y.bits)) {
      x_significand += y_significand;
    } else {
      x_significand -= y_significand;
    }
    /* An exact zero difference is +0 when rounding to nearest. */
    sum.bits = x_significand == 0
                   ? 0
                   : __kova_float_round(FLOAT_NEGATIVE(x.bits), x_exponent, x_significand);
  }
  return sum.value;
}

float __fssub(float a, float b) {
  FloatBits y;
  y.value = b;
  y.bits ^= FLOAT_SIGN;
  return __fsadd(a, y.value);
}
