/* The voice chip: four voices playing ADPCM phrases from two sample banks at one of two
 * rates. Voice 0 plays the music loops, 1 the picks and hints, 2 the matches and
 * shuffles, 3 the credits and warnings. The game's sounds are in bank 0 at the low rate,
 * the attract screen's and the end of a game's in bank 1 at the high rate. */
#ifndef DEMO_SOUND_H
#define DEMO_SOUND_H

#include <stdint.h>

#define VOICE_MUSIC 0
#define VOICE_PICK 1
#define VOICE_EFFECT 2
#define VOICE_CREDIT 3

/* Bits 5 (sample bank) and 6 (rate) that every write to port 0x4200 carries. */
extern uint8_t SoundPortBits;

void SoundInit(void);
void SetHighRate(uint8_t high);
uint8_t VoiceStatus(void);
/* Starts a phrase on a voice, stopping what it played; attenuation 0 (loudest) to 8. */
void PlayPhrase(uint8_t voice, uint8_t bank, uint8_t phrase, uint8_t attenuation);
void StopVoices(uint8_t voices); /* bit n: voice n */
/* Music on voice 0, started again whenever it ends, until StopMusic. */
void PlayMusic(uint8_t bank, uint8_t phrase, uint8_t attenuation);
void StopMusic(void);
void SoundUpdate(void);
/* The credit sound at whichever rate is selected. */
void PlayCreditSound(void);

#define PLAY(voice, name, attenuation) \
  PlayPhrase((voice), SND_##name##_BANK, SND_##name##_PHRASE, (attenuation))

#endif
