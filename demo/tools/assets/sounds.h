// The demo's phrases (Sound, synth.h).
#pragma once

#include <string>
#include <vector>

#include "synth.h"

// False, with the reason, when a piece of music's note lists do not fit its length.
bool DemoSounds(std::vector<Sound>& sounds, std::string& error);
