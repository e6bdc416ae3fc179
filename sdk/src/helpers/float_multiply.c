/* Float multiplication for the compiler: __fsmul(a, b) = a x b. */
#include "float_parts.h"

/* The 32-bit product of two 16-bit numbers, through the compiler's ___muluint2ulong. */
static uint32_t Product(uint16_t x, uint16_t y) {
  return (uint32_t)x * y;
}

float __fsmul(float a, float b) {
  FloatBits x, y, product;
  int16_t x_exponent, y_exponent;
  uint32_t x_significand, y_significand, low, middle, high;
  uint16_t x_low, y_low, x_high, y_high;
  x.value = a;
  y.value = b;
  if (FLOAT_IS_NAN(x.bits) || FLOAT_IS_NAN(y.bits)) {
    product.bits = FLOAT_QUIET_NAN;
  } else if (FLOAT_IS_INFINITE(x.bits) || FLOAT_IS_INFINITE(y.bits)) {
    /* Infinity times zero has no value. */
    product.bits = FLOAT_IS_ZERO(x.bits) || FLOAT_IS_ZERO(y.bits)
                       ? FLOAT_QUIET_NAN
                       : ((x.bits ^ y.bits) & FLOAT_SIGN) | FLOAT_INFINITY;
  } else if (FLOAT_IS_ZERO(x.bits) || FLOAT_IS_ZERO(y.bits)) {
    product.bits = (x.bits ^ y.bits) & FLOAT_SIGN;
  } else {
    x_significand = __kova_float_unpack(x.bits, &x_exponent);
    y_significand = __kova_float_unpack(y.bits, &y_exponent);
    /* The 48-bit product of the two 24-bit significands from 16 x 16 -> 32 bit products of
     * their low 16 and high 8 bits: bits 16-47 in `high`, bits 0-15 in `low`. */
    x_low = (uint16_t)x_significand;
    y_low = (uint16_t)y_significand;
    x_high = (uint16_t)(x_significand >> 16);
    y_high = (uint16_t)(y_significand >> 16);
    low = Product(x_low, y_low);
    middle = Product(x_high, y_low) + Product(y_high, x_low) + (low >> 16);
    high = (Product(x_high, y_high) << 16) + middle;
    /* Bits 20-47 as the significand (its leading one at bit 26 or 27), those below as the
     * sticky bit. */
    product.bits = __kova_float_round(FLOAT_NEGATIVE(x.bits ^ y.bits),
                                      (int16_t)(x_exponent + y_exponent - 127),
                                      (high >> 4) | ((high & 0x0F) != 0 || (uint16_t)low != 0));
  }
  return product.value;
}
