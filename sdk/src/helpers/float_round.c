/* Rounding and unpacking for the float helpers (float_parts.h). */
#include "float_parts.h"

#define LEADING_BIT 0x04000000UL   /* bit 26 */
#define CARRY_BIT 0x08000000UL     /* bit 27 */
#define ROUNDED_CARRY 0x01000000UL /* bit 24, once the three low bits are gone */

uint32_t __kova_float_round(uint8_t negative, int16_t exponent, uint32_t significand) {
  const uint32_t sign = negative ? FLOAT_SIGN : 0;
  uint8_t low;
  if (significand == 0) return sign;
  while (significand >= CARRY_BIT) {
    significand = (significand >> 1) | (significand & 1);
    exponent++;
  }
  while (significand < LEADING_BIT && exponent > 1) {
    significand <<= 1;
    exponent--;
  }
  /* Below the smallest normal exponent: a subnormal number, of exponent 1 without its
   * leading one. */
  while (exponent < 1) {
    significand = (significand >> 1) | (significand & 1);
    exponent++;
  }
  low = (uint8_t)(significand & 7);
  significand >>= 3;
  if (low > 4 || (low == 4 && (significand & 1))) significand++;
  if (significand >= ROUNDED_CARRY) {
    significand >>= 1;
    exponent++;
  }
  if (exponent >= 255) return sign | FLOAT_INFINITY;
  /* The leading one, bit 23, adds 1 to the exponent field: a subnormal number has none. */
  return sign + ((uint32_t)(exponent - 1) << 23) + significand;
}

uint32_t __kova_float_unpack(uint32_t bits, int16_t* exponent) {
  uint32_t significand = bits & 0x007FFFFFUL;
  const int16_t field = (int16_t)((bits >> 23) & 0xFF);
  if (field != 0) {
    *exponent = field;
    return significand | 0x00800000UL;
  }
  *exponent = 1;
  if (significand == 0) return 0;
  while (significand < 0x00800000UL) {
    significand <<= 1;
    (*exponent)--;
  }
  return significand;
}
