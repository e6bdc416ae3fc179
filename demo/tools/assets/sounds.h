// The demo's phrases: name, sample rate (the voice chip's 6060 or 7575 Hz), sample bank and
// samples (-1 to 1).
#pragma once

#include <string>
#include <vector>

struct Sound {
  std::string name;
  int rate;
  int bank;
  std::vector<float> samples;
};

// False, with the reason, when a piece of music's note lists do not fit its length.
bool DemoSounds(std::vector<Sound>& sounds, std::string& error);
