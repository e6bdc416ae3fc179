/* Float comparisons for the compiler: __fslt(a, b) is a < b, __fseq(a, b) a == b, __fsneq(a, b)
 * a != b. A NaN compares unequal to everything, itself included, and neither below nor above
 * anything; -0 equals +0. (SDCC's code asks a > b as b < a, and a <= b as !(b < a), which is
 * true for a NaN.) */
#include "float_parts.h"

/* The bits as an integer that orders as the floats do: magnitudes upwards from 0x80000000 for
 * positive numbers, downwards from it for negative ones, both zeros at 0x80000000. */
static uint32_t Ordered(uint32_t bits) {
  return FLOAT_NEGATIVE(bits) ? 0x80000000UL - (bits & FLOAT_MAGNITUDE) : 0x80000000UL + bits;
}

_Bool __fslt(float a, float b) {
  FloatBits x, y;
  x.value = a;
  y.value = b;
  if (FLOAT_IS_NAN(x.bits) || FLOAT_IS_NAN(y.bits)) return 0;
  return Ordered(x.bits) < Ordered(y.bits);
}

_Bool __fseq(float a, float b) {
  FloatBits x, y;
  x.value = a;
  y.value = b;
  if (FLOAT_IS_NAN(x.bits) || FLOAT_IS_NAN(y.bits)) return 0;
  return Ordered(x.bits) == Ordered(y.bits);
}

_Bool __fsneq(float a, float b) {
  return !__fseq(a, b);
}
