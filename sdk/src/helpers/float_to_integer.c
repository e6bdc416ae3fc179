/* Floats to integers for the compiler: __fs2schar, __fs2uchar, __fs2sint, __fs2uint,
 * __fs2slong, __fs2ulong. The value rounded toward 0; a value beyond the type's range gives
 * the type's nearest limit (a negative one 0 for an unsigned type), a NaN 0. */
#include "float_parts.h"

/* The float's integer part as a magnitude, at most `limit`, the larger ones as `limit`; 0 for
 * a NaN. Its sign in *negative. */
static uint32_t Magnitude(float value, uint32_t limit, uint8_t* negative) {
  FloatBits x;
  int16_t exponent;
  uint32_t significand;
  x.value = value;
  *negative = FLOAT_NEGATIVE(x.bits);
  if (FLOAT_IS_NAN(x.bits)) return 0;
  if (FLOAT_IS_INFINITE(x.bits)) return limit;
  significand = __kova_float_unpack(x.bits, &exponent);
  /* The significand's bit 0 is worth 2^(exponent - 150); 2^32 and beyond exceed every limit. */
  if (exponent >= 150 + 9) return limit;
  while (exponent > 150) {
    significand <<= 1;
    exponent--;
  }
  while (exponent < 150 && significand != 0) {
    significand >>= 1;
    exponent++;
  }
  return significand > limit ? limit : significand;
}

/* The float in a signed type from -limit - 1 to limit. */
static int32_t Signed(float value, uint32_t limit) {
  uint8_t negative;
  const uint32_t magnitude = Magnitude(value, limit + 1, &negative);
  if (!negative) return (int32_t)(magnitude > limit ? limit : magnitude);
  return (int32_t)(0UL - magnitude);
}

/* The float in an unsigned type up to limit. */
static uint32_t Unsigned(float value, uint32_t limit) {
  uint8_t negative;
  const uint32_t magnitude = Magnitude(value, limit, &negative);
  return negative ? 0 : magnitude;
}

signed char __fs2schar(float value) {
  return (signed char)Signed(value, 0x7F);
}

unsigned char __fs2uchar(float value) {
  return (unsigned char)Unsigned(value, 0xFF);
}

int __fs2sint(float value) {
  return (int)Signed(value, 0x7FFF);
}

unsigned int __fs2uint(float value) {
  return (unsigned int)Unsigned(value, 0xFFFF);
}

long __fs2slong(float value) {
  return Signed(value, 0x7FFFFFFFUL);
}

unsigned long __fs2ulong(float value) {
  return Unsigned(value, 0xFFFFFFFFUL);
}
