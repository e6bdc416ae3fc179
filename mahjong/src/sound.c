#include "sound.h"

#include "board.h"

uint8_t SoundPortBits;
uint8_t SoundMuted;

static uint8_t musicPhrase; /* 0: none */
static uint8_t musicBank;
static uint8_t musicLoops;

static void WritePortBits(void) {
  /* KeySelect all high: no key row selected. */
  KovaPortOut((uint8_t)(0x1F | SoundPortBits), KOVA_PORT_KEY_SELECT);
}

void SoundInit(void) {
  SoundPortBits = KOVA_KEY_SELECT_HIGH_RATE;
  WritePortBits();
  StopVoices(0x0F);
  musicPhrase = 0;
}

uint8_t VoicesBusy(void) {
  return KovaPortIn(KOVA_PORT_VOICE) & 0x0F;
}

void StopVoices(uint8_t voices) {
  KovaPortOut(KOVA_VOICE_STOP(voices), KOVA_PORT_VOICE);
}

void PlayPhrase(uint8_t voice, uint8_t bank, uint8_t phrase, uint8_t attenuation) {
  if (SoundMuted && voice != VOICE_SIGNAL) return;
  if (bank) {
    SoundPortBits |= KOVA_KEY_SELECT_SOUND_BANK_1;
  } else {
    SoundPortBits &= (uint8_t)~KOVA_KEY_SELECT_SOUND_BANK_1;
  }
  WritePortBits();
  /* A busy voice would keep its phrase; stop it first. */
  StopVoices((uint8_t)(1 << voice));
  KovaPortOut(KOVA_VOICE_PHRASE(phrase), KOVA_PORT_VOICE);
  KovaPortOut(KOVA_VOICE_START(voice, attenuation), KOVA_PORT_VOICE);
}

void PlayMusic(uint8_t bank, uint8_t phrase, uint8_t loop) {
  musicBank = bank;
  musicPhrase = phrase;
  musicLoops = loop;
  PlayPhrase(VOICE_MUSIC, bank, phrase, 2);
}

void StopMusic(void) {
  musicPhrase = 0;
  StopVoices(1 << VOICE_MUSIC);
}

void SoundUpdate(void) {
  if (musicPhrase == 0 || (VoicesBusy() & (1 << VOICE_MUSIC)) != 0) return;
  if (musicLoops) {
    PlayPhrase(VOICE_MUSIC, musicBank, musicPhrase, 2);
  } else {
    musicPhrase = 0;
  }
}
