/* The small routines of kova.h over the registers and ports. */
#include "kova.h"

/* Bits 5 and 6 of the key select port choose the voice chip's bank and rate, so every write
 * that selects a key row carries them. */
static uint8_t SoundBits;

void KovaStartInterrupts(uint8_t interrupt_bits) {
  KovaDisplayControl = (uint8_t)(KovaDisplayControl | interrupt_bits);
  KovaEnableInterrupts();
}

void KovaWaitFrames(uint8_t frames) {
  const uint8_t start = KovaFrameTicks;
  while ((uint8_t)(KovaFrameTicks - start) < frames) {
  }
}

void KovaShowFrame(void) {
  KovaDisplayControl = (uint8_t)(KovaDisplayControl ^ KOVA_DISPLAY_SHOW_BUFFER_1);
  KovaWaitFrames(1);
}

/* width / 3 for every width, without a division (the blit path runs it on every draw): shifts
 * take width x (1/4 + 1/16) x (1 + 1/16) x (1 + 1/256), a little under a third, and the
 * remainder that leaves, at most 12, adds its own third as r x 11 / 32. */
static uint16_t Thirds(uint16_t width) {
  uint16_t third = (uint16_t)((width >> 2) + (width >> 4));
  uint8_t rest;
  third += third >> 4;
  third += third >> 8;
  rest = (uint8_t)(width - third - (third << 1));
  return (uint16_t)(third + ((uint8_t)(rest + (rest << 1) + (rest << 3)) >> 5));
}

static void SetRectangle(int16_t x, int16_t y, uint16_t width, uint16_t height) {
  KovaBlitWidth = (uint8_t)(Thirds(width) - 1);
  KovaBlitHeight = (uint8_t)(height - 1);
  KovaBlitX = (uint8_t)x;
  KovaBlitXYHigh = (uint8_t)((((uint16_t)x >> 8) & 0x07) | (((uint16_t)y >> 5) & 0x18));
  KovaBlitY = (uint8_t)y;
}

void KovaBlitCopy(int16_t x, int16_t y, uint32_t source, uint16_t width, uint16_t height,
                  uint8_t mode) {
  const uint8_t* word = (const uint8_t*)&source;
  SetRectangle(x, y, width, height);
  KovaBlitSource[0] = word[0];
  KovaBlitSource[1] = word[1];
  KovaBlitSource[2] = (uint8_t)(word[2] & 0x3F);
  KovaBlitMode = (uint8_t)(mode & (KOVA_BLIT_OPAQUE | 0x07));
  KovaBlitStart = 0;
}

void KovaBlitFill(int16_t x, int16_t y, uint16_t width, uint16_t height) {
  SetRectangle(x, y, width, height);
  KovaBlitMode = KOVA_BLIT_FILL;
  KovaBlitStart = 0;
}

void KovaSetColour(uint8_t index, uint16_t colour) {
  const uint8_t bank = KovaBankSelect;
  KovaBankSelect = KOVA_BANK_BOARD_RAM;
  KOVA_PALETTE[index] = colour;
  KovaBankSelect = bank;
}

void KovaSelectSound(uint8_t bank, uint8_t high_rate) {
  SoundBits = (uint8_t)((bank ? KOVA_KEY_SELECT_SOUND_BANK_1 : 0) |
                        (high_rate ? KOVA_KEY_SELECT_HIGH_RATE : 0));
  KovaPortOut((uint8_t)(0x1F | SoundBits), KOVA_PORT_KEY_SELECT);
}

void KovaPlayPhrase(uint8_t phrase, uint8_t voice, uint8_t attenuation) {
  KovaPortOut(KOVA_VOICE_PHRASE(phrase), KOVA_PORT_VOICE);
  KovaPortOut(KOVA_VOICE_START(voice, attenuation), KOVA_PORT_VOICE);
}

void KovaStopVoices(uint8_t voice_mask) {
  KovaPortOut(KOVA_VOICE_STOP(voice_mask), KOVA_PORT_VOICE);
}

uint8_t KovaVoicesBusy(void) {
  return (uint8_t)(KovaPortIn(KOVA_PORT_VOICE) & 0x0F);
}

static uint8_t ReadSelected(uint8_t select_bit) {
  KovaPortOut((uint8_t)((~select_bit & 0x1F) | SoundBits), KOVA_PORT_KEY_SELECT);
  return KovaPortIn(KOVA_PORT_KEYS);
}

uint8_t KovaReadKeyRow(uint8_t row) {
  return ReadSelected((uint8_t)(1 << row));
}

uint8_t KovaReadPanel(void) {
  return KovaPortIn(KOVA_PORT_PANEL);
}

uint8_t KovaReadSettings(uint8_t bank) {
  KovaPortOut((uint8_t)(~(0x10 << bank) & 0xF0), KOVA_PORT_DIP_SELECT);
  return KovaPortIn(KOVA_PORT_SETTINGS);
}

void KovaReadMouse(uint16_t* x, uint16_t* y, uint8_t* button) {
  /* Each coordinate comes in two inverted 6-bit halves. */
  const uint8_t x_low = (uint8_t)(~ReadSelected(0x01) & 0x3F);
  const uint8_t x_high = (uint8_t)(~ReadSelected(0x02) & 0x3F);
  const uint8_t y_low = (uint8_t)(~ReadSelected(0x04) & 0x3F);
  const uint8_t y_high = (uint8_t)(~ReadSelected(0x08) & 0x3F);
  *x = (uint16_t)(((uint16_t)x_high << 6) | x_low);
  *y = (uint16_t)(((uint16_t)y_high << 6) | y_low);
  *button = ReadSelected(0x10) == KOVA_MOUSE_BUTTON_DOWN;
}

void KovaSaveBatteryRam(void) {
  KovaPortOut(0, KOVA_PORT_SAVE);
}
