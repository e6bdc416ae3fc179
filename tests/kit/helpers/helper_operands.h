/* The operands of the helpers' test program (helpers.c), shared with the test that checks
 * what it computes (helpers_test.cpp): every pair of each table, in order. */
#ifndef HELPER_OPERANDS_H
#define HELPER_OPERANDS_H

#include <stdint.h>

#define CHAR_OPERANDS 6
#define INT_OPERANDS 6
#define LONG_OPERANDS 6
#define LONG_LONG_OPERANDS 6

static const int8_t char_operands[CHAR_OPERANDS] = {0, 1, -1, 7, -128, 127};
static const int16_t int_operands[INT_OPERANDS] = {0, 1, -1, 10, -32767 - 1, 12345};
static const int32_t long_operands[LONG_OPERANDS] = {0, 1, -1, 7, -2147483647L - 1, 123456789L};
static const int64_t long_long_operands[LONG_LONG_OPERANDS] = {
    0, 1, -1, 10, -9223372036854775807LL - 1, 0x123456789ABCDEFLL};

/* The 16-bit values the function pointers are called with, and what they add. */
#define POINTER_ARGUMENT 0x1234
#define POINTER_ADDEND 0x0101

#endif
