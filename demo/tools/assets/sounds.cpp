// The demo's sounds, synthesised: plucked strings (Karplus-Strong), bells, a wood block, a
// gong and noise, and two short pieces of music on the pentatonic scale written as note lists.
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small deterministic noise source, so every build makes the same sounds.
struct Noise {
  // The xorshift steps below turn zero into zero for ever, so a seed must not be 0.
  uint32_t state = 0x12345678u;
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the low 16 bits to the range from -1 up to just under 1: 0 gives -1, 0x8000 gives 0.
    return (state & 0xFFFF) / 32768.0 - 1.0;
  }
};

// A mono mixing buffer whose length is fixed when it is made, rounded up to a whole sample. Sounds
// are summed into it without clamping; Make brings the result to its final level.
struct Track {
  int rate;
  std::vector<float> samples;

  explicit Track(int r, double seconds)
      : rate(r), samples(static_cast<size_t>(std::ceil(seconds * r)), 0.0f) {}

  // Adds `source` from sample `at`; with `wrap`, what runs past the end continues at the
  // start, so that a loop's last notes ring on into its beginning.
  void Mix(const std::vector<float>& source, size_t at, double gain, bool wrap = false) {
    for (size_t i = 0; i < source.size(); ++i) {
      size_t index = at + i;
      if (index >= samples.size()) {
        if (!wrap) break;
        // The remainder, rather than one subtraction, also copes with a source longer than the
        // whole track. In a track of 10 samples, 4 samples added at 8 land on 8, 9, 0 and 1.
        index %= samples.size();
      }
      samples[index] += static_cast<float>(source[i] * gain);
    }
  }
};

// Equal temperament around A4 = 440 Hz. F#5 is -4 + 1 semitones plus 12 for the octave, 9 above
// A4, so about 740 Hz. An unknown letter or a missing octave number throws.
double NoteHertz(const std::string& name) {
  // Semitones from the A of the same octave. Octave numbers change at C, so C lies below that A
  // and B above it.
  static const std::map<char, int> kSemitones = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                                 {'G', -2}, {'A', 0},  {'B', 2}};
  int semitone = kSemitones.at(name[0]);
  size_t i = 1;
  if (i < name.size() && name[i] == '#') {
    ++semitone;
    ++i;
  } else if (i < name.size() && name[i] == 'b') {
    --semitone;
    ++i;
  }
  const int octave = std::stoi(name.substr(i));
  return 440.0 * std::pow(2.0, (semitone + 12 * (octave - 4)) / 12.0);
}

// Karplus-Strong: a burst of noise circulating in a delay line of one period, averaged on
// each pass, decays into a plucked-string tone.
std::vector<float> Pluck(double hertz, double seconds, int rate, double damping, uint32_t seed) {
  Noise noise{seed};
  // The period is a whole number of samples, so the pitch is approximate: 440 Hz at rate 6060
  // needs 13.77, gets 14 and sounds at about 433 Hz. The minimum of 2 keeps `at` and `next` on
  // different entries.
  const int period = std::max(2, static_cast<int>(std::lround(rate / hertz)));
  std::vector<double> line(period);
  for (double& value : line)
    value = noise.Next();
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t at = i % period;
    const size_t next = (i + 1) % period;
    const double value = line[at];
    out[i] = static_cast<float>(value);
    // Written back only after the old value has gone to the output, so the first period is the raw
    // noise. Each later pass is smoother and, with damping below 1, weaker. Averaging removes high
    // frequencies fastest, which is what makes the tone mellow as it decays.
    line[at] = damping * 0.5 * (value + line[next]);
  }
  return out;
}

// A bell: sine partials at inharmonic ratios, the higher ones dying faster.
std::vector<float> Bell(double hertz, double seconds, int rate, double decay) {
  const double partials[][2] = {{1.0, 1.0}, {2.76, 0.45}, {5.40, 0.25}, {0.5, 0.3}};
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double value = 0;
    for (const auto& partial : partials) {
      const double f = hertz * partial[0];
      // Leaves out partials close to or above half the sample rate, which would fold back as false
      // low tones. At rate 6060 the limit is 2727 Hz: for A5 (880 Hz) the 2.76 partial at 2429 Hz
      // stays and the 5.40 one at 4752 Hz goes.
      if (f > rate * 0.45) continue;
      // The decay is multiplied by the partial's ratio, so the 0.5 partial, an octave below the
      // note, rings longest.
      value += partial[1] * std::sin(2 * kPi * f * t) * std::exp(-t * decay * partial[0]);
    }
    // A rise over the first 2.5 ms, so the strike does not begin with a jump.
    const double attack = std::min(1.0, t * 400.0);
    out[i] = static_cast<float>(value * attack * 0.6);
  }
  return out;
}

// A sine that falls to 1/e in about 17 ms, under a noise click that does so in 2.5 ms. The click
// gives the knock, the sine its pitch.
std::vector<float> WoodBlock(double hertz, double seconds, int rate, uint32_t seed) {
  Noise noise{seed};
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double body = std::sin(2 * kPi * hertz * t) * std::exp(-t * 60.0);
    const double click = noise.Next() * std::exp(-t * 400.0) * 0.5;
    out[i] = static_cast<float>(body + click);
  }
  return out;
}

// Like Bell, a sum of inharmonic partials, but all of them share one decay and the upper ones grow
// in after the strike. A short noise burst stands for the blow itself.
std::vector<float> Gong(double hertz, double seconds, int rate, uint32_t seed) {
  Noise noise{seed};
  const double partials[][2] = {{1.0, 1.0}, {1.47, 0.6}, {2.09, 0.45}, {2.56, 0.35}, {3.18, 0.2}};
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double value = 0;
    for (const auto& partial : partials) {
      // A slow swell of the upper partials gives the gong its bloom.
      const double swell = 1.0 - std::exp(-t * 6.0 / partial[0]);
      // The ratio is also used as a phase offset in radians, so the partials do not all start from
      // zero together. The fundamental skips the swell and sounds from the first sample.
      value += partial[1] * std::sin(2 * kPi * hertz * partial[0] * t + partial[0]) *
               (partial[0] > 1.0 ? swell : 1.0);
    }
    value *= std::exp(-t * 2.2);
    value += noise.Next() * std::exp(-t * 30.0) * 0.3;
    out[i] = static_cast<float>(value * 0.45);
  }
  return out;
}

// A decaying sine pushed through tanh: a larger `square` flattens the tops towards a square wave,
// adding harmonics.
std::vector<float> Tone(double hertz, double seconds, int rate, double decay, double square) {
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double s = std::sin(2 * kPi * hertz * t);
    // Dividing by the tanh of the same drive keeps the peak at 1 whatever `square` is; 0.4, for
    // example, gives a drive of 3.4.
    const double shaped = std::tanh(s * (1.0 + 6.0 * square)) / std::tanh(1.0 + 6.0 * square);
    out[i] = static_cast<float>(shaped * std::exp(-t * decay) * std::min(1.0, t * 300.0));
  }
  return out;
}

void Normalise(std::vector<float>& samples, double peak) {
  float largest = 0;
  for (float s : samples)
    largest = std::max(largest, std::fabs(s));
  // Silence, or an empty list, has no peak to scale by and is left as it is; going on would divide
  // by zero.
  if (largest <= 0) return;
  for (float& s : samples)
    s = static_cast<float>(s * peak / largest);
}

// Short fade at both ends so no phrase starts or stops with a click.
void Fade(std::vector<float>& samples, int rate) {
  // The ramp lasts about 5 ms, 30 samples at rate 6060. Half the length is the upper limit, so
  // that the two ramps never overlap in a very short sound.
  const size_t ramp = std::min(samples.size() / 2, static_cast<size_t>(rate / 200));
  for (size_t i = 0; i < ramp; ++i) {
    const float g = static_cast<float>(i) / ramp;
    samples[i] *= g;
    samples[samples.size() - 1 - i] *= g;
  }
}

// A voice of a piece: "NOTE:BEATS" words ("A4:1", "F#5:0.5"), "R:BEATS" for a rest.
struct Part {
  // Words are separated by white space. BEATS sets when the next word starts, not how long the
  // note sounds; Render gives each instrument a fixed ringing time.
  std::string notes;
  enum Instrument { PluckString, BellTone, Bass, Wood } instrument;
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

// Adds up the lengths exactly as Render advances its beat, rests included, so CheckPiece measures
// what will be played.
double PartBeats(const Part& part) {
  std::istringstream words(part.notes);
  double beats = 0;
  for (std::string word; words >> word;)
    beats += std::stod(word.substr(word.find(':') + 1));
  return beats;
}

bool CheckPiece(const std::string& name, const Piece& piece, std::string& error) {
  for (size_t i = 0; i < piece.parts.size(); ++i) {
    const double beats = PartBeats(piece.parts[i]);
    // The small tolerance absorbs rounding in the sums. A voice that is too long fails in any
    // piece, one that is too short only in a loop: the fanfare's bass has 6 beats of 7 and passes.
    if (beats > piece.beats + 1e-9 || (piece.loop && beats < piece.beats - 1e-9)) {
      error = name + ": voice " + std::to_string(i + 1) + " has " + std::to_string(beats) +
              " beats for a piece of " + std::to_string(piece.beats);
      return false;
    }
  }
  return true;
}

// Mixes the voices one after another into one track of exactly the piece's length. The game loop,
// 32 beats at 132 a minute, lasts about 14.5 s, or 88146 samples at rate 6060.
std::vector<float> Render(const Piece& piece, int rate) {
  const double beatSeconds = 60.0 / piece.beatsPerMinute;
  Track track(rate, piece.beats * beatSeconds);
  // Counts on through all the voices, so each plucked or wooden note gets its own noise, yet the
  // same piece always renders identically. It starts at 1 because Noise cannot use 0.
  uint32_t seed = 1;
  for (const Part& part : piece.parts) {
    std::istringstream words(part.notes);
    double beat = 0;
    for (std::string word; words >> word;) {
      const size_t colon = word.find(':');
      const std::string note = word.substr(0, colon);
      const double length = std::stod(word.substr(colon + 1));
      if (note != "R") {
        const double hertz = NoteHertz(note);
        std::vector<float> sound;
        switch (part.instrument) {
          case Part::PluckString:
            sound = Pluck(hertz, 1.6, rate, 0.996, seed++);
            break;
          case Part::BellTone:
            sound = Bell(hertz, 2.0, rate, 2.5);
            break;
          case Part::Bass:
            sound = Pluck(hertz, 1.2, rate, 0.992, seed++);
            break;
          case Part::Wood:
            sound = WoodBlock(hertz, 0.2, rate, seed++);
            break;
        }
        // The start is worked out from the beat count each time rather than by adding up rounded
        // sample counts, so the voices do not drift apart. In a piece that is not a loop, whatever
        // rings past the end is cut off.
        track.Mix(sound, static_cast<size_t>(beat * beatSeconds * rate), part.gain, piece.loop);
      }
      // Rests advance the beat too; only the sound is skipped for them.
      beat += length;
    }
  }
  return track.samples;
}

// The last step for each sound: sets its loudest sample to `peak`, then fades the ends. `rate`
// must be the rate the samples were rendered at, since it is stored with them and also sets the
// fade's length.
Sound Make(const std::string& name, int rate, int bank, std::vector<float> samples, double peak) {
  Normalise(samples, peak);
  Fade(samples, rate);
  return Sound{name, rate, bank, std::move(samples)};
}

// The game's loop: a lively tune on D major pentatonic over a plucked bass and wood blocks.
Piece GamePiece() {
  // The three voices each add up to 32 beats, as CheckPiece demands of a loop; a change to one
  // note's length must be made up elsewhere in the same voice. In the wood voice the note sets the
  // block's pitch, 440 Hz throughout.
  return {{
              {"D5:1 E5:0.5 F#5:0.5 A5:1 F#5:1 E5:0.5 D5:0.5 E5:1 B4:1 A4:1 "
               "B4:0.5 D5:0.5 E5:1 F#5:1 E5:1 D5:2 R:1 A4:1 "
               "F#5:1 A5:0.5 B5:0.5 A5:1 F#5:1 E5:0.5 F#5:0.5 E5:1 D5:1 B4:1 "
               "D5:0.5 E5:0.5 F#5:1 E5:0.5 D5:0.5 B4:1 D5:3 R:1",
               Part::PluckString, 0.9},
              {"D3:2 A3:2 B2:2 F#3:2 G3:2 D3:2 A2:2 A3:2 "
               "D3:2 A3:2 B2:2 F#3:2 G3:2 A3:2 D3:4",
               Part::Bass, 0.8},
              {"A4:1 A4:1 A4:1 A4:0.5 A4:0.5 A4:1 A4:1 A4:1 A4:0.5 A4:0.5 "
               "A4:1 A4:1 A4:1 A4:0.5 A4:0.5 A4:1 A4:1 A4:1 A4:0.5 A4:0.5 "
               "A4:1 A4:1 A4:1 A4:0.5 A4:0.5 A4:1 A4:1 A4:1 A4:0.5 A4:0.5 "
               "A4:1 A4:1 A4:1 A4:0.5 A4:0.5 A4:1 A4:1 A4:1 A4:1",
               Part::Wood, 0.25},
          },
          132,
          32,
          true};
}

// The attract screen's loop: a slow bell melody on G pentatonic over a soft bass.
Piece AttractPiece() {
  // 32 beats at 96 a minute make a loop of 20 s. Both voices must keep to that total.
  return {{
              {"G5:1.5 E5:0.5 D5:1 B4:1 D5:2 E5:1 G5:1 A5:1.5 G5:0.5 E5:1 D5:1 E5:4 "
               "D5:1.5 E5:0.5 G5:1 A5:1 B5:2 A5:1 G5:1 E5:1.5 D5:0.5 B4:1 A4:1 G4:4",
               Part::BellTone, 0.8},
              {"G3:4 C3:4 E3:4 D3:4 G3:4 C3:4 D3:4 G2:4", Part::Bass, 0.7},
          },
          96,
          32,
          true};
}

// 7 beats at 150 a minute last 2.8 s. The voices end at 6.5 beats or earlier, and the final notes
// ring on until the piece's end cuts them.
Piece FanfarePiece() {
  return {{
              {"D5:0.5 F#5:0.5 A5:0.5 D6:1.5 A5:0.5 D6:3", Part::PluckString, 0.9},
              {"D4:0.5 A4:0.5 D5:0.5 F#5:1.5 E5:0.5 F#5:3", Part::BellTone, 0.7},
              {"D3:2 A2:1 D3:3", Part::Bass, 0.8},
          },
          150,
          7,
          false};
}

// 8 beats at 100 a minute last 4.8 s, and both voices fill them.
Piece LosePiece() {
  return {{
              {"A4:1 G4:1 E4:1 D4:1.5 C4:0.5 A3:3", Part::PluckString, 0.9},
              {"A2:2 F2:2 E2:1.5 A2:2.5", Part::Bass, 0.8},
          },
          100,
          8,
          false};
}

// The track is longer than the 2.8 s of music to let the gong, struck at 0.9 s, ring on; its 3 s
// are cut at the track's end.
std::vector<float> WinFanfare(int rate) {
  const std::vector<float> music = Render(FanfarePiece(), rate);
  Track track(rate, 3.2);
  track.Mix(music, 0, 1.0);
  track.Mix(Gong(110, 3.0, rate, 7), static_cast<size_t>(rate * 0.9), 0.7);
  return track.samples;
}

// The gong comes first and the tune enters 0.2 s later. The track's 4.6 s decide the end, so the
// tune's last 0.4 s are dropped.
std::vector<float> LoseTune(int rate) {
  const std::vector<float> music = Render(LosePiece(), rate);
  Track track(rate, 4.6);
  track.Mix(Gong(82, 2.5, rate, 9), 0, 0.6);
  track.Mix(music, static_cast<size_t>(rate * 0.2), 1.0);
  return track.samples;
}

// Two tones, the second a fourth higher and entering at 0.08 s, while the first still has 0.04 s
// to run.
std::vector<float> Coin(int rate) {
  Track track(rate, 0.45);
  track.Mix(Tone(NoteHertz("B5"), 0.12, rate, 10.0, 0.4), 0, 0.8);
  track.Mix(Tone(NoteHertz("E6"), 0.35, rate, 7.0, 0.4), static_cast<size_t>(rate * 0.08), 0.9);
  return track.samples;
}

// Two bells a fifth apart, the second 0.07 s after the first, so that they ring together.
std::vector<float> Match(int rate) {
  Track track(rate, 0.6);
  track.Mix(Bell(NoteHertz("A5"), 0.6, rate, 5.0), 0, 0.8);
  track.Mix(Bell(NoteHertz("E6"), 0.5, rate, 5.0), static_cast<size_t>(rate * 0.07), 0.8);
  return track.samples;
}

// Two low, nearly square tones going down. The second starts 0.01 s before the first ends, so no
// gap is heard between them.
std::vector<float> NoMatch(int rate) {
  Track track(rate, 0.35);
  track.Mix(Tone(150, 0.14, rate, 18.0, 0.8), 0, 0.9);
  track.Mix(Tone(120, 0.2, rate, 14.0, 0.8), static_cast<size_t>(rate * 0.13), 0.9);
  return track.samples;
}

std::vector<float> Hint(int rate) {
  Track track(rate, 0.7);
  const char* notes[] = {"D6", "A5", "F#5", "A5", "D6"};
  for (int i = 0; i < 5; ++i) {
    // The bells start 0.07 s apart and last 0.4 s each, so they overlap; the last ends at 0.68 s,
    // just inside the track.
    track.Mix(Bell(NoteHertz(notes[i]), 0.4, rate, 9.0), static_cast<size_t>(rate * 0.07 * i), 0.6);
  }
  return track.samples;
}

std::vector<float> Shuffle(int rate) {
  Track track(rate, 0.9);
  for (int i = 0; i < 12; ++i) {
    // Multiplying by 7 modulo 5 visits the five pitches out of order, 500, 680, 860, 590 and 770
    // Hz, so the knocks sound scattered rather than like a scale. A seed for each knock varies the
    // clicks as well.
    const double hertz = 500.0 + 90.0 * ((i * 7) % 5);
    track.Mix(WoodBlock(hertz, 0.12, rate, 100 + i), static_cast<size_t>(rate * (0.06 * i)), 0.6);
  }
  return track.samples;
}

std::vector<float> TimeWarning(int rate) {
  Track track(rate, 0.3);
  track.Mix(Tone(NoteHertz("A5"), 0.09, rate, 12.0, 0.3), 0, 0.7);
  // Starts 0.05 s after the first beep has ended, so two separate beeps are heard.
  track.Mix(Tone(NoteHertz("A5"), 0.09, rate, 12.0, 0.3), static_cast<size_t>(rate * 0.14), 0.7);
  return track.samples;
}

}  // namespace

// Returns false with `error` naming the piece and voice at fault, and leaves `sounds` as it was;
// on success the old contents are replaced.
bool DemoSounds(std::vector<Sound>& sounds, std::string& error) {
  constexpr int kLow = 6060;
  constexpr int kHigh = 7575;
  // The note lists are checked before anything is rendered. The chain stops at the first piece
  // that fails, so `error` describes that one.
  if (!CheckPiece("game music", GamePiece(), error) ||
      !CheckPiece("attract music", AttractPiece(), error) ||
      !CheckPiece("fanfare", FanfarePiece(), error) ||
      !CheckPiece("lose tune", LosePiece(), error)) {
    return false;
  }
  sounds.clear();
  // Bank 0, the low rate: everything heard during a game.
  sounds.push_back(Make("pick", kLow, 0, WoodBlock(880, 0.12, kLow, 3), 0.8));
  sounds.push_back(Make("match", kLow, 0, Match(kLow), 0.8));
  sounds.push_back(Make("nomatch", kLow, 0, NoMatch(kLow), 0.8));
  sounds.push_back(Make("hint", kLow, 0, Hint(kLow), 0.7));
  sounds.push_back(Make("shuffle", kLow, 0, Shuffle(kLow), 0.7));
  // The credit sound is made twice, here and as credit_high, so that each bank holds it at its own
  // rate.
  sounds.push_back(Make("credit_low", kLow, 0, Coin(kLow), 0.8));
  sounds.push_back(Make("warning", kLow, 0, TimeWarning(kLow), 0.7));
  sounds.push_back(Make("start", kLow, 0, Gong(147, 1.6, kLow, 5), 0.8));
  // Both loops get a lower peak than the effects, 0.55 against 0.7 or 0.8.
  sounds.push_back(Make("game_music", kLow, 0, Render(GamePiece(), kLow), 0.55));
  // Bank 1, the high rate: the attract screen and the end of a game.
  sounds.push_back(Make("attract_music", kHigh, 1, Render(AttractPiece(), kHigh), 0.55));
  sounds.push_back(Make("win", kHigh, 1, WinFanfare(kHigh), 0.8));
  sounds.push_back(Make("lose", kHigh, 1, LoseTune(kHigh), 0.8));
  sounds.push_back(Make("credit_high", kHigh, 1, Coin(kHigh), 0.8));
  return true;
}
