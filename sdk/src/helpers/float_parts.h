/* The single-precision float helpers' common parts. A float is IEEE 754 binary32: sign bit 31,
 * exponent bits 30-23 (biased by 127), fraction bits 22-0. The helpers work on the bits with
 * integer arithmetic alone (any float operation here would call a helper), round to nearest
 * with ties to even, keep subnormal numbers, and give the quiet NaN 0x7FC00000 for every
 * invalid operation and every NaN operand. */
#ifndef KOVA_FLOAT_PARTS_H
#define KOVA_FLOAT_PARTS_H

#include <stdint.h>

typedef union {
  float value;
  uint32_t bits;
} FloatBits;

#define FLOAT_SIGN 0x80000000UL
#define FLOAT_MAGNITUDE 0x7FFFFFFFUL
#define FLOAT_INFINITY 0x7F800000UL
#define FLOAT_QUIET_NAN 0x7FC00000UL
#define FLOAT_IS_NAN(bits) (((bits)&FLOAT_MAGNITUDE) > FLOAT_INFINITY)
#define FLOAT_IS_INFINITE(bits) (((bits)&FLOAT_MAGNITUDE) == FLOAT_INFINITY)
#define FLOAT_IS_ZERO(bits) (((bits)&FLOAT_MAGNITUDE) == 0)
#define FLOAT_NEGATIVE(bits) ((uint8_t)((bits) >> 31))

/* The float nearest to `significand` x 2^(exponent - 153), negative if `negative`:
 * `exponent` is biased as a float's for a significand whose leading one is bit 26, which puts
 * the result's 24 bits at 26-3 and its guard, round and sticky bits at 2-0; any significand is
 * taken, and a sticky bit once set stays set. Overflow gives infinity. */
uint32_t __kova_float_round(uint8_t negative, int16_t exponent, uint32_t significand);

/* A finite float's significand with its leading one at bit 23 (0 for zero), its exponent in
 * *exponent, subnormal numbers normalised (their exponent then below 1). */
uint32_t __kova_float_unpack(uint32_t bits, int16_t* exponent);

#endif
