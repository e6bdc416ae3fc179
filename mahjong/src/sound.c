#include "sound.h"

#include "board.h"

uint8_t SoundMuted;

static uint8_t musicPhrase; /* 0: none */
static uint8_t musicBank;
static uint8_t musicLoops;

void SoundInit(void) {
  KovaSelectSound(0, 1);
  KovaStopVoices(0x0F);
  musicPhrase = 0;
}

void PlayPhrase(uint8_t voice, uint8_t bank, uint8_t phrase, uint8_t attenuation) {
  if (SoundMuted && voice != VOICE_SIGNAL) return;
  KovaSelectSound(bank, 1);
  /* A busy voice would keep its phrase: stopped first. */
  KovaStopVoices((uint8_t)(1 << voice));
  KovaPlayPhrase(phrase, voice, attenuation);
}

void PlayMusic(uint8_t bank, uint8_t phrase, uint8_t loop) {
  musicBank = bank;
  musicPhrase = phrase;
  musicLoops = loop;
  PlayPhrase(VOICE_MUSIC, bank, phrase, 2);
}

void StopMusic(void) {
  musicPhrase = 0;
  KovaStopVoices(1 << VOICE_MUSIC);
}

void SoundUpdate(void) {
  if (musicPhrase == 0 || (KovaVoicesBusy() & (1 << VOICE_MUSIC)) != 0) return;
  if (musicLoops) {
    PlayPhrase(VOICE_MUSIC, musicBank, musicPhrase, 2);
  } else {
    musicPhrase = 0;
  }
}
