/* Every helper SDCC's code calls, from C, on the tables of helper_operands.h: the results, in
 * order, from 0xE004 of the battery RAM, then "DONE" at 0xE000. Bank 1 divides too, through
 * the fixed ROM's helpers. */
#include <kova.h>

#include "helper_operands.h"
#include "helpers_bank.h"

/* The 8-bit products through their helpers, and the functions' frames through
 * ___sdcc_enter_ix. */
#pragma opt_code_size

static volatile __at(KOVA_BATTERY_RAM) uint8_t results[0x1000];
static uint16_t next = 4;

static void Put(const void* value, uint8_t size) {
  const uint8_t* byte = (const uint8_t*)value;
  while (size--)
    results[next++] = *byte++;
}

static void PutInt(int16_t value) {
  Put(&value, sizeof value);
}

static void PutLong(int32_t value) {
  Put(&value, sizeof value);
}

static void PutLongLong(int64_t value) {
  Put(&value, sizeof value);
}

static void Chars(int8_t x, int8_t y) {
  const uint8_t ux = (uint8_t)x, uy = (uint8_t)y;
  PutInt(x / y);
  PutInt(x % y);
  PutInt(ux / uy);
  PutInt(ux % uy);
  PutInt(x * y);
  PutInt(x * uy);
  PutInt(ux * y);
}

static void Ints(int16_t x, int16_t y) {
  const uint16_t ux = (uint16_t)x, uy = (uint16_t)y;
  PutInt(x * y);
  PutInt(x / y);
  PutInt(x % y);
  PutInt((int16_t)(ux / uy));
  PutInt((int16_t)(ux % uy));
  PutLong((int32_t)x * y);
  PutLong((int32_t)((uint32_t)ux * uy));
}

static void Longs(int32_t x, int32_t y) {
  const uint32_t ux = (uint32_t)x, uy = (uint32_t)y;
  PutLong(x * y);
  PutLong(x / y);
  PutLong(x % y);
  PutLong((int32_t)(ux / uy));
  PutLong((int32_t)(ux % uy));
}

static void LongLongs(int64_t x, int64_t y) {
  const uint64_t ux = (uint64_t)x, uy = (uint64_t)y;
  PutLongLong(x * y);
  PutLongLong(x / y);
  PutLongLong(x % y);
  PutLongLong((int64_t)(ux / uy));
  PutLongLong((int64_t)(ux % uy));
}

static uint16_t AddWord(uint16_t value) {
  return value + POINTER_ADDEND;
}

static uint16_t AddByte(uint8_t value) {
  return value + POINTER_ADDEND;
}

/* Calls through pointers: with a 16-bit argument the target goes in IY, with an 8-bit one in HL. */
static void Pointers(uint16_t (*word)(uint16_t), uint16_t (*byte)(uint8_t)) {
  PutInt(word(POINTER_ARGUMENT));
  PutInt(byte((uint8_t)POINTER_ARGUMENT));
}

static void Bank1(void) {
  const uint8_t before = KovaBankSelect;
  KovaBankSelect = 1;
  PutLong(HELPERS_BANK1->divide(1000000L, 7));
  KovaBankSelect = before;
}

void main(void) {
  uint8_t i, j;
  for (i = 0; i < CHAR_OPERANDS; i++)
    for (j = 0; j < CHAR_OPERANDS; j++)
      Chars(char_operands[i], char_operands[j]);
  for (i = 0; i < INT_OPERANDS; i++)
    for (j = 0; j < INT_OPERANDS; j++)
      Ints(int_operands[i], int_operands[j]);
  for (i = 0; i < LONG_OPERANDS; i++)
    for (j = 0; j < LONG_OPERANDS; j++)
      Longs(long_operands[i], long_operands[j]);
  for (i = 0; i < LONG_LONG_OPERANDS; i++)
    for (j = 0; j < LONG_LONG_OPERANDS; j++)
      LongLongs(long_long_operands[i], long_long_operands[j]);
  Pointers(AddWord, AddByte);
  Bank1();
  results[0] = 'D';
  results[1] = 'O';
  results[2] = 'N';
  results[3] = 'E';
  KovaSaveBatteryRam();
}

void KovaTrap(void) {
  for (;;) {
  }
}
