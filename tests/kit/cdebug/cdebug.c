/* The C-level debugger's test program: structs, arrays, pointers, longs, a file static,
 * locals and parameters in registers and in the frame, and a call into bank 1, once a frame.
 * The tests find their lines by the comments at their ends. */
#include "cdebug.h"

struct point points[3];
long total;
uint16_t score;
uint8_t history[8];
const char* title = "CDEBUG";
static uint16_t rounds;

static int Scale(int value, uint8_t factor) {
  int scaled = value * factor; /* scale: multiply */
  return scaled + 1;
}

long SumPoints(struct point* first, uint8_t count) {
  long sum = 0;
  uint8_t i;
  for (i = 0; i < count; i++) {
    sum += first[i].x + Scale(first[i].y, 2); /* sum: add */
  }
  return sum; /* sum: return */
}

void LinkPoints(void) {
  uint8_t i;
  for (i = 0; i < 3; i++) {
    points[i].x = (int)(i * 100) - 50;
    points[i].y = (uint8_t)('A' + i);
    points[i].z = 100000L * (i + 1);
    points[i].next = i < 2 ? &points[i + 1] : 0;
  }
}

int CallBank1(uint8_t n) {
  const uint8_t before = KovaBankSelect;
  int result;
  KovaBankSelect = 1;
  result = BANK1->mix(n, (int)score); /* bank: call */
  KovaBankSelect = before;
  return result;
}

void main(void) {
  static uint8_t calls;
  int local[4];
  local[0] = local[1] = local[2] = local[3] = 0;
  LinkPoints();
  KovaStartInterrupts(KOVA_DISPLAY_FRAME_INTERRUPT | KOVA_DISPLAY_TIMER_INTERRUPT);
  for (;;) {
    calls++; /* main: loop */
    rounds++;
    local[rounds & 3] = (int)rounds;
    score += 10; /* main: score */
    total = SumPoints(points, 3); /* main: sum */
    total += CallBank1(3) + local[0];
    history[rounds & 7] = (uint8_t)total; /* main: history */
    KovaWaitFrames(1); RecordRound(); /* main: wait */
  }
}

void KovaTrap(void) {
  for (;;) {
  }
}

void RecordRound(void) {
  Record((uint8_t)rounds, 2, 3, total, 5L);
}

void Record(uint8_t slot, uint8_t low, uint8_t high, long value, long extra) {
  history[(slot + 4) & 7] = (uint8_t)(low + high + (uint8_t)(value + extra)); /* record */
}
