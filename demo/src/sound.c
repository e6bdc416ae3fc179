#include "sound.h"

#include "board.h"
#include "romset_layout.h"

uint8_t SoundPortBits;

static uint8_t musicPhrase; /* 0: no music */
static uint8_t musicBank;
static uint8_t musicAttenuation;

static void WritePortBits(void) {
  /* KeySelect all high: no key row selected. */
  KovaPortOut((uint8_t)(0x1F | SoundPortBits), KOVA_PORT_KEY_SELECT);
}

void SoundInit(void) {
  SoundPortBits = 0;
  WritePortBits();
  StopVoices(0x0F);
  musicPhrase = 0;
}

void SetHighRate(uint8_t high) {
  if (high) {
    SoundPortBits |= KOVA_KEY_SELECT_HIGH_RATE;
  } else {
    SoundPortBits &= (uint8_t)~KOVA_KEY_SELECT_HIGH_RATE;
  }
  WritePortBits();
}

uint8_t VoiceStatus(void) {
  return KovaPortIn(KOVA_PORT_VOICE) & 0x0F;
}

void StopVoices(uint8_t voices) {
  /* A stop byte: bit 3 + n stops voice n. */
  KovaPortOut((uint8_t)((voices & 0x0F) << 3), KOVA_PORT_VOICE);
}

void PlayPhrase(uint8_t voice, uint8_t bank, uint8_t phrase, uint8_t attenuation) {
  if (bank) {
    SoundPortBits |= KOVA_KEY_SELECT_SOUND_BANK_1;
  } else {
    SoundPortBits &= (uint8_t)~KOVA_KEY_SELECT_SOUND_BANK_1;
  }
  WritePortBits();
  /* A busy voice would keep its phrase; stop it first. */
  StopVoices((uint8_t)(1 << voice));
  KovaPortOut((uint8_t)(0x80 | phrase), KOVA_PORT_VOICE);
  KovaPortOut((uint8_t)((0x10 << voice) | attenuation), KOVA_PORT_VOICE);
}

void PlayMusic(uint8_t bank, uint8_t phrase, uint8_t attenuation) {
  musicBank = bank;
  musicPhrase = phrase;
  musicAttenuation = attenuation;
  PlayPhrase(VOICE_MUSIC, bank, phrase, attenuation);
}

void StopMusic(void) {
  /* Cleared so that SoundUpdate does not start the music again once the voice falls silent. */
  musicPhrase = 0;
  StopVoices(1 << VOICE_MUSIC);
}

void SoundUpdate(void) {
  if (musicPhrase != 0 && (VoiceStatus() & (1 << VOICE_MUSIC)) == 0) {
    PlayPhrase(VOICE_MUSIC, musicBank, musicPhrase, musicAttenuation);
  }
}

void PlayCreditSound(void) {
  if (SoundPortBits & KOVA_KEY_SELECT_HIGH_RATE) {
    PLAY(VOICE_CREDIT, CREDIT_HIGH, 0);
  } else {
    PLAY(VOICE_CREDIT, CREDIT_LOW, 0);
  }
}
