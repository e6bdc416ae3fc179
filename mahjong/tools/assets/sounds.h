// The game's phrases: the calls as spoken (read from SPEECH_DIR/NAME.wav, which espeak-ng
// writes at build time: chi, pon, kan, riichi, tsumo, ron), tile clicks and signals, and the
// music of the attract mode, the win, the exhaustive draw and the game's end. All play at
// the voice chip's high rate; the music of the attract mode, the win and the draw is in bank
// 1, the rest in bank 0.
#pragma once

#include <string>
#include <vector>

#include "synth.h"

// False, with the reason, when a spoken call cannot be read or a piece's note lists do not
// fit its length.
bool MahjongSounds(const std::string& speechDirectory, std::vector<Sound>& sounds,
                   std::string& error);
