/* The voice chip (through the SDK's routines): four voices playing ADPCM phrases from two
 * sample banks, all at the high rate. Voice 0 plays the music, 1 the spoken calls, 2 the
 * tiles' clicks, 3 the credits and signals. */
#ifndef MAHJONG_SOUND_H
#define MAHJONG_SOUND_H

#include <stdint.h>

#include "mahjong_layout.h"

#define VOICE_MUSIC 0
#define VOICE_CALL 1
#define VOICE_TILE 2
#define VOICE_SIGNAL 3

void SoundInit(void);
/* While set, only the signal voice sounds: the attract mode's game when its sound is off. */
extern uint8_t SoundMuted;

/* Starts a phrase on a voice, stopping what it played; attenuation 0 (loudest) to 8. */
void PlayPhrase(uint8_t voice, uint8_t bank, uint8_t phrase, uint8_t attenuation);
/* Music on voice 0: played once, or started again whenever it ends, until StopMusic. */
void PlayMusic(uint8_t bank, uint8_t phrase, uint8_t loop);
void StopMusic(void);
/* Once a frame: starts a looping piece again when it has ended. */
void SoundUpdate(void);

#define PLAY(voice, name, attenuation) \
  PlayPhrase((voice), SND_##name##_BANK, SND_##name##_PHRASE, (attenuation))
#define MUSIC(name, loop) PlayMusic(SND_##name##_BANK, SND_##name##_PHRASE, (loop))

#endif
