/* Integers to floats for the compiler: __schar2fs, __uchar2fs, __sint2fs, __uint2fs,
 * __slong2fs, __ulong2fs, the nearest float (ties to even) to the integer. */
#include "float_parts.h"

/* The float of the integer: its magnitude as a significand whose bit 0 is worth 2^0, which is
 * what exponent 153 gives a significand whose leading one is bit 26. */
static float FromMagnitude(uint8_t negative, uint32_t magnitude) {
  FloatBits result;
  result.bits = __kova_float_round(negative, 153, magnitude);
  return result.value;
}

float __schar2fs(signed char value) {
  return FromMagnitude(value < 0, (uint32_t)(value < 0 ? -(int16_t)value : value));
}

float __uchar2fs(unsigned char value) {
  return FromMagnitude(0, value);
}

float __sint2fs(int value) {
  return FromMagnitude(value < 0, value < 0 ? (uint32_t)(-(int32_t)value) : (uint32_t)value);
}

float __uint2fs(unsigned int value) {
  return FromMagnitude(0, value);
}

float __slong2fs(long value) {
  /* The magnitude in unsigned arithmetic, so that the most negative long has one too. */
  return FromMagnitude(value < 0, value < 0 ? 0UL - (unsigned long)value : (unsigned long)value);
}

float __ulong2fs(unsigned long value) {
  return FromMagnitude(0, value);
}
