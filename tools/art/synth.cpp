#include "synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

Track::Track(int r, double seconds)
    : rate(r), samples(static_cast<size_t>(std::ceil(seconds * r)), 0.0f) {}

void Track::Mix(const std::vector<float>& source, size_t at, double gain, bool wrap) {
  for (size_t i = 0; i < source.size(); ++i) {
    size_t index = at + i;
    if (index >= samples.size()) {
      if (!wrap) break;
      index %= samples.size();
    }
    samples[index] += static_cast<float>(source[i] * gain);
  }
}

double NoteHertz(const std::string& name) {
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

std::vector<float> Pluck(double hertz, double seconds, int rate, double damping, uint32_t seed) {
  Noise noise{seed};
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
    line[at] = damping * 0.5 * (value + line[next]);
  }
  return out;
}

std::vector<float> Bell(double hertz, double seconds, int rate, double decay) {
  const double partials[][2] = {{1.0, 1.0}, {2.76, 0.45}, {5.40, 0.25}, {0.5, 0.3}};
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double value = 0;
    for (const auto& partial : partials) {
      const double f = hertz * partial[0];
      if (f > rate * 0.45) continue;
      value += partial[1] * std::sin(2 * kPi * f * t) * std::exp(-t * decay * partial[0]);
    }
    const double attack = std::min(1.0, t * 400.0);
    out[i] = static_cast<float>(value * attack * 0.6);
  }
  return out;
}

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
      value += partial[1] * std::sin(2 * kPi * hertz * partial[0] * t + partial[0]) *
               (partial[0] > 1.0 ? swell : 1.0);
    }
    value *= std::exp(-t * 2.2);
    value += noise.Next() * std::exp(-t * 30.0) * 0.3;
    out[i] = static_cast<float>(value * 0.45);
  }
  return out;
}

std::vector<float> Tone(double hertz, double seconds, int rate, double decay, double square) {
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double s = std::sin(2 * kPi * hertz * t);
    const double shaped = std::tanh(s * (1.0 + 6.0 * square)) / std::tanh(1.0 + 6.0 * square);
    out[i] = static_cast<float>(shaped * std::exp(-t * decay) * std::min(1.0, t * 300.0));
  }
  return out;
}

std::vector<float> Flute(double hertz, double seconds, int rate, uint32_t seed) {
  Noise noise{seed};
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double vibrato = 1.0 + 0.006 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 3.0);
    phase += 2 * kPi * hertz * vibrato / rate;
    const double attack = std::min(1.0, t / 0.06);
    const double release = std::min(1.0, (seconds - t) / 0.12);
    const double body = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.06 * std::sin(3 * phase);
    out[i] = static_cast<float>((body + 0.08 * noise.Next()) * attack * std::max(0.0, release) *
                                (0.8 + 0.2 * std::exp(-t * 2.0)));
  }
  return out;
}

std::vector<float> Drum(double hertz, double seconds, int rate, uint32_t seed) {
  Noise noise{seed};
  std::vector<float> out(static_cast<size_t>(seconds * rate));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += 2 * kPi * hertz * (1.0 + 0.6 * std::exp(-t * 30.0)) / rate;
    const double body = std::sin(phase) * std::exp(-t * 8.0);
    out[i] = static_cast<float>(body + noise.Next() * std::exp(-t * 60.0) * 0.4);
  }
  return out;
}

void Normalise(std::vector<float>& samples, double peak) {
  float largest = 0;
  for (float s : samples)
    largest = std::max(largest, std::fabs(s));
  if (largest <= 0) return;
  for (float& s : samples)
    s = static_cast<float>(s * peak / largest);
}

void Fade(std::vector<float>& samples, int rate) {
  const size_t ramp = std::min(samples.size() / 2, static_cast<size_t>(rate / 200));
  for (size_t i = 0; i < ramp; ++i) {
    const float g = static_cast<float>(i) / ramp;
    samples[i] *= g;
    samples[samples.size() - 1 - i] *= g;
  }
}

namespace {

double PartBeats(const Part& part) {
  std::istringstream words(part.notes);
  double beats = 0;
  for (std::string word; words >> word;)
    beats += std::stod(word.substr(word.find(':') + 1));
  return beats;
}

}  // namespace

bool CheckPiece(const std::string& name, const Piece& piece, std::string& error) {
  for (size_t i = 0; i < piece.parts.size(); ++i) {
    const double beats = PartBeats(piece.parts[i]);
    if (beats > piece.beats + 1e-9 || (piece.loop && beats < piece.beats - 1e-9)) {
      error = name + ": voice " + std::to_string(i + 1) + " has " + std::to_string(beats) +
              " beats for a piece of " + std::to_string(piece.beats);
      return false;
    }
  }
  return true;
}

std::vector<float> Render(const Piece& piece, int rate) {
  const double beatSeconds = 60.0 / piece.beatsPerMinute;
  Track track(rate, piece.beats * beatSeconds);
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
          case Part::FluteTone:
            sound = Flute(hertz, length * beatSeconds, rate, seed++);
            break;
          case Part::DrumHit:
            sound = Drum(hertz, 0.6, rate, seed++);
            break;
        }
        track.Mix(sound, static_cast<size_t>(beat * beatSeconds * rate), part.gain, piece.loop);
      }
      beat += length;
    }
  }
  return track.samples;
}
