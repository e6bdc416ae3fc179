// Sound synthesis for board programs' phrases, deterministic so every build makes the same
// sounds: instruments (plucked strings by Karplus-Strong, bells, a wood block, a gong, shaped
// tones, a breathy flute, a drum), a track they are mixed into, and pieces of music written as
// note lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A phrase of the sample ROM: its name in the manifest, its sample rate (the voice chip's 6060
// or 7575 Hz), its sample bank (0 or 1) and its samples (-1 to 1).
struct Sound {
  std::string name;
  int rate;
  int bank;
  std::vector<float> samples;
};

// A small deterministic noise source: xorshift, values -1 to 1.
struct Noise {
  uint32_t state = 0x12345678u;
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state & 0xFFFF) / 32768.0 - 1.0;
  }
};

struct Track {
  int rate;
  std::vector<float> samples;

  explicit Track(int r, double seconds);
  // Adds `source` from sample `at`; with `wrap`, what runs past the end continues at the
  // start, so that a loop's last notes ring on into its beginning.
  void Mix(const std::vector<float>& source, size_t at, double gain, bool wrap = false);
};

// "A4" is 440 Hz; "F#5", "Bb3": sharps and flats.
double NoteHertz(const std::string& name);

// Karplus-Strong: a burst of noise circulating in a delay line of one period, averaged on
// each pass, decays into a plucked-string tone.
std::vector<float> Pluck(double hertz, double seconds, int rate, double damping, uint32_t seed);
// Sine partials at inharmonic ratios, the higher ones dying faster.
std::vector<float> Bell(double hertz, double seconds, int rate, double decay);
std::vector<float> WoodBlock(double hertz, double seconds, int rate, uint32_t seed);
std::vector<float> Gong(double hertz, double seconds, int rate, uint32_t seed);
// A sine shaped towards a square (`square` 0 to 1), decaying.
std::vector<float> Tone(double hertz, double seconds, int rate, double decay, double square);
// A flute: a sine with its octave, a slow vibrato and breath noise, swelling in and out over
// `seconds`.
std::vector<float> Flute(double hertz, double seconds, int rate, uint32_t seed);
// A drum: a sine falling in pitch from 1.6 times `hertz`, with a noise attack.
std::vector<float> Drum(double hertz, double seconds, int rate, uint32_t seed);

// Scales to the given peak.
void Normalise(std::vector<float>& samples, double peak);
// Short fade at both ends so no phrase starts or stops with a click.
void Fade(std::vector<float>& samples, int rate);

// A voice of a piece: "NOTE:BEATS" words ("A4:1", "F#5:0.5"), "R:BEATS" for a rest.
struct Part {
  std::string notes;
  enum Instrument { PluckString, BellTone, Bass, Wood, FluteTone, DrumHit } instrument;
  double gain;
};

// A piece of music: its voices, its tempo and its length in beats. A loop's voices fill it
// exactly, so that it repeats seamlessly; other pieces' voices may end early.
struct Piece {
  std::vector<Part> parts;
  double beatsPerMinute;
  double beats;
  bool loop;
};

// False, with the reason, when a voice's note list does not fit the piece's length.
bool CheckPiece(const std::string& name, const Piece& piece, std::string& error);
std::vector<float> Render(const Piece& piece, int rate);
