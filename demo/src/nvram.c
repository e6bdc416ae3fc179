#include "nvram.h"

#include "board.h"

uint8_t NvramState;

static const uint8_t persistentMagic[4] = {'K', 'D', 'M', '1'};
/* Best scores a new battery RAM starts with. */
static const uint16_t defaultBest[BEST_SCORES] = {3000, 2500, 2000, 1500, 1000};

uint16_t NvramChecksum(void) {
  /* Rotate and add, so that swapped or shifted bytes change the sum. */
  const volatile uint8_t* byte = (const volatile uint8_t*)&Persistent;
  uint16_t sum = 0x5A3C;
  uint8_t i;
  /* The last two bytes are the checksum itself, so they stay out of the sum. */
  for (i = 0; i < sizeof(PersistentBlock) - 2; i++) {
    sum = (uint16_t)((sum << 1) | (sum >> 15));
    sum += byte[i];
  }
  return sum;
}

void NvramSave(void) {
  Persistent.saves++;
  Persistent.checksum = NvramChecksum();
  KovaPortOut(0, KOVA_PORT_SAVE);
}

static uint8_t AllErased(void) {
  const volatile uint8_t* byte = (const volatile uint8_t*)&Persistent;
  uint8_t i;
  for (i = 0; i < sizeof(PersistentBlock); i++) {
    if (byte[i] != 0xFF) return 0;
  }
  return 1;
}

static uint8_t Valid(void) {
  uint8_t i;
  for (i = 0; i < 4; i++) {
    if (Persistent.magic[i] != persistentMagic[i]) return 0;
  }
  return Persistent.checksum == NvramChecksum() && Persistent.credits <= MAX_CREDITS;
}

void NvramInit(void) {
  uint8_t i;
  if (Valid()) {
    NvramState = NVRAM_VALID;
    return;
  }
  /* Has to be decided before the writes below, which would hide an erased block. */
  NvramState = AllErased() ? NVRAM_NEW : NVRAM_CORRUPT;
  for (i = 0; i < 4; i++)
    Persistent.magic[i] = persistentMagic[i];
  Persistent.credits = 0;
  Persistent.reserved = 0;
  for (i = 0; i < BEST_SCORES; i++)
    Persistent.best[i] = defaultBest[i];
  Persistent.gamesPlayed = 0;
  Persistent.gamesWon = 0;
  Persistent.saves = 0;
  NvramSave();
}

uint8_t NvramRecordScore(uint16_t score) {
  uint8_t rank;
  uint8_t i;
  for (rank = 0; rank < BEST_SCORES; rank++) {
    /* A tie ranks below the older entry: against the defaults, 2000 gets rank 3. */
    if (score > Persistent.best[rank]) break;
  }
  if (rank == BEST_SCORES) return 0xFF;
  /* Works from the bottom up, so a score is copied before it is overwritten; the lowest drops out. */
  for (i = BEST_SCORES - 1; i > rank; i--)
    Persistent.best[i] = Persistent.best[i - 1];
  Persistent.best[rank] = score;
  return rank;
}
