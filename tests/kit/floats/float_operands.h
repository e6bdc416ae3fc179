/* The operands of the float helpers' test program (floats.c), as float bits, shared with the
 * test that checks its results (floats_test.cpp): zeros, small integers, fractions, the
 * largest and smallest normal and subnormal numbers, infinities, a NaN, and numbers at the
 * edges of the integer types. */
#ifndef FLOAT_OPERANDS_H
#define FLOAT_OPERANDS_H

#include <stdint.h>

#define FLOAT_OPERANDS 36
static const uint32_t float_operands[FLOAT_OPERANDS] = {
    0x00000000, 0x80000000, 0x3F800000, 0xBF800000, 0x3F000000, 0x40000000, 0x40400000, 0x3EAAAAAB,
    0x40490FDB, 0xC2F6E979, 0x3DCCCCCD, 0x3F800001, 0x3F7FFFFF, 0x7F7FFFFF, 0xFF7FFFFF, 0x00800000,
    0x80800000, 0x00000001, 0x007FFFFF, 0x80000001, 0x7F800000, 0xFF800000, 0x7FC00000, 0x4B800000,
    0x4B800001, 0x4F000000, 0xCF000000, 0x4F800000, 0x47000000, 0xC7000000, 0x477FFF00, 0x42FE0000,
    0xC3000000, 0x437F0000, 0x3F000001, 0x5F000000};

/* The first ones, in every pair, for the four operations and the comparisons. */
#define FLOAT_PAIR_OPERANDS 14

/* Integers for the conversions to float. */
#define LONG_OPERANDS 12
static const int32_t long_operands[LONG_OPERANDS] = {
    0, 1, -1, 127, -128, 255, 32767, -32768, 16777217, 2147483647L, -2147483647L - 1, 123456789};

#endif
