#include "nvram.h"

#include "board.h"
#include "mahjong.h"

uint8_t NvramState;

static const uint8_t persistentMagic[4] = {'K', 'M', 'J', '1'};

uint16_t NvramChecksum(void) {
  /* CRC-16 (polynomial 0x1021, from 0xFFFF) of the block but its checksum. */
  const volatile uint8_t* byte = (const volatile uint8_t*)&Persistent;
  uint16_t crc = 0xFFFF;
  uint8_t i;
  uint8_t bit;
  for (i = 0; i < sizeof(PersistentBlock) - 2; i++) {
    crc ^= (uint16_t)byte[i] << 8;
    for (bit = 0; bit < 8; bit++)
      crc = (crc & 0x8000) ? (uint16_t)((crc << 1) ^ 0x1021) : (uint16_t)(crc << 1);
  }
  return crc;
}

void NvramSave(void) {
  Persistent.saves++;
  Persistent.checksum = NvramChecksum();
  KovaSaveBatteryRam();
}

static uint8_t Valid(void) {
  uint8_t i;
  for (i = 0; i < 4; i++) {
    if (Persistent.magic[i] != persistentMagic[i]) return 0;
  }
  return Persistent.checksum == NvramChecksum() && Persistent.credits <= MAX_CREDITS &&
         Persistent.level < MJ_LEVELS && Persistent.length <= LENGTH_EAST_SOUTH &&
         Persistent.attractSound <= 1;
}

void NvramInit(void) {
  uint8_t i;
  if (Valid()) {
    NvramState = NVRAM_VALID;
    return;
  }
  /* A battery RAM never written reads 0xFF throughout. */
  NvramState =
      Persistent.magic[0] == 0xFF && Persistent.checksum == 0xFFFF ? NVRAM_NEW : NVRAM_CORRUPT;
  KovaFillBytes(0, (uint8_t*)&Persistent, sizeof Persistent);
  for (i = 0; i < 4; i++)
    Persistent.magic[i] = persistentMagic[i];
  Persistent.level = MJ_LEVELS / 2;
  Persistent.length = LENGTH_EAST;
  Persistent.attractSound = 1;
  for (i = 0; i < BEST_GAMES; i++)
    Persistent.best[i].level = NO_RECORD;
  NvramSave();
}

uint8_t NvramRecordGame(int16_t score, uint8_t level, uint8_t length) {
  uint8_t place;
  uint8_t i;
  for (place = 0; place < BEST_GAMES; place++) {
    if (Persistent.best[place].level == NO_RECORD || score > Persistent.best[place].score) break;
  }
  if (place == BEST_GAMES) return 0xFF;
  for (i = BEST_GAMES - 1; i > place; i--)
    Persistent.best[i] = Persistent.best[i - 1];
  Persistent.best[place].score = score;
  Persistent.best[place].level = level;
  Persistent.best[place].length = length;
  return place;
}
