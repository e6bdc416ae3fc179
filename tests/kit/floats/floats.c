/* Every float helper SDCC's code calls, from C, on the tables of float_operands.h: the
 * results, in order, from 0xE004 of the battery RAM, then "DONE" at 0xE000. */
#include <kova.h>

#include "float_operands.h"

static volatile __at(KOVA_BATTERY_RAM) uint8_t results[0x1400];
static uint16_t next = 4;

typedef union {
  float value;
  uint32_t bits;
} Float;

static void Put(const void* value, uint8_t size) {
  const uint8_t* byte = (const uint8_t*)value;
  while (size--)
    results[next++] = *byte++;
}

static void PutFloat(float value) {
  Put(&value, sizeof value);
}

static float Operand(uint8_t i) {
  Float x;
  x.bits = float_operands[i];
  return x.value;
}

static void Pair(float x, float y) {
  uint8_t compared;
  PutFloat(x + y);
  PutFloat(x - y);
  PutFloat(x * y);
  PutFloat(x / y);
  compared = x < y;
  Put(&compared, 1);
  compared = x == y;
  Put(&compared, 1);
}

static void ToIntegers(float x) {
  const signed char schar = (signed char)x;
  const unsigned char uchar = (unsigned char)x;
  const int sint = (int)x;
  const unsigned int uint = (unsigned int)x;
  const long slong = (long)x;
  const unsigned long ulong = (unsigned long)x;
  Put(&schar, sizeof schar);
  Put(&uchar, sizeof uchar);
  Put(&sint, sizeof sint);
  Put(&uint, sizeof uint);
  Put(&slong, sizeof slong);
  Put(&ulong, sizeof ulong);
}

static void FromIntegers(long value) {
  PutFloat((float)(signed char)value);
  PutFloat((float)(unsigned char)value);
  PutFloat((float)(int)value);
  PutFloat((float)(unsigned int)value);
  PutFloat((float)value);
  PutFloat((float)(unsigned long)value);
}

void main(void) {
  uint8_t i, j;
  for (i = 0; i < FLOAT_PAIR_OPERANDS; i++)
    for (j = 0; j < FLOAT_PAIR_OPERANDS; j++)
      Pair(Operand(i), Operand(j));
  for (i = 0; i < FLOAT_OPERANDS; i++)
    ToIntegers(Operand(i));
  for (i = 0; i < LONG_OPERANDS; i++)
    FromIntegers(long_operands[i]);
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
