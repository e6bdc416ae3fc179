/* The voice chip: four voices playing ADPCM phrases from two sample banks, all at the high
 * rate. Voice 0 plays the music (bank 1), 1 the spoken calls, 2 the tiles' clicks, 3 the
 * credits and signals. */
#ifndef MAHJONG_SOUND_H
#define MAHJONG_SOUND_H

#include <stdint.h>

#include "mahjong_layout.h"

#define VOICE_MUSIC 0
#define VOICE_CALL 1
#define VOICE_TILE 2
#define VOICE_SIGNAL 3

/* Bits 5 (sample bank) and 6 (rate) that every write to port 0x4200 carries. */
extern uint8_t SoundPortBits;

void SoundInit(void);
/* While set, only the signal voice sounds: the attract mode's game when its sound is off. */
extern uint8_t SoundMuted;

/* Starts a phrase on a voice, stopping what it played; attenuation 0 (loudest) to 8. */
void PlayPhrase(uint8_t voice, uint8_t bank, uint8_t phrase, uint8_t attenuation);
void StopVoices(uint8_t voices); /* bit n: voice n */
uint8_t VoicesBusy(void);        /* bit n set while voice n plays */
/* Music on voice 0: played once, or started again whenever it ends, until StopMusic. */
void PlayMusic(uint8_t bank, uint8_t phrase, uint8_t loop);
void StopMusic(void);
/* Once a frame: starts a looping piece again when it has ended. */
void SoundUpdate(void);

#define PLAY(voice, name, attenuation) \
  PlayPhrase((voice), SND_##name##_BANK, SND_##name##_PHRASE, (attenuation))
#define MUSIC(name, loop) PlayMusic(SND_##name##_BANK, SND_##name##_PHRASE, (loop))

#endif
