// The game's sounds: the spoken calls trimmed and levelled, tile clicks from wood and noise,
// and four pieces of music on the D major pentatonic (yo) scale for flute, koto (plucked
// strings), bass and drums.
#include "sounds.h"

#include <algorithm>
#include <cmath>

#include "media.h"

namespace {

constexpr int kRate = 7575;

Sound Make(const std::string& name, int bank, std::vector<float> samples, double peak) {
  Normalise(samples, peak);
  Fade(samples, kRate);
  return Sound{name, kRate, bank, std::move(samples)};
}

// The attract mode's loop: a flute over a koto's broken chords, bass and drums; 16 bars.
Piece AttractPiece() {
  const std::string chords[16] = {"G", "D", "E", "D", "G", "E", "D", "G",
                                  "E", "G", "D", "E", "G", "D", "E", "E"};
  std::string koto;
  std::string bass;
  std::string drums;
  for (const std::string& chord : chords) {
    if (chord == "G") {
      koto += "G4:1 B4:1 D5:1 B4:1 ";
      bass += "G2:2 D3:2 ";
    } else if (chord == "D") {
      koto += "D4:1 A4:1 D5:1 A4:1 ";
      bass += "D3:2 A2:2 ";
    } else {
      koto += "E4:1 B4:1 E5:1 B4:1 ";
      bass += "E2:2 B2:2 ";
    }
    drums += "D2:1 R:1 D2:0.5 D2:0.5 R:1 ";
  }
  return {{
              {"A4:1 B4:1 D5:2 E5:1 D5:1 B4:2 "
               "A4:1 B4:0.5 A4:0.5 G4:1 E4:1 G4:2 A4:2 "
               "D5:1 E5:1 G5:2 A5:1 G5:1 E5:2 "
               "D5:1 E5:0.5 D5:0.5 B4:1 A4:1 B4:4 "
               "E5:1.5 D5:0.5 B4:1 D5:1 E5:2 G5:2 "
               "A5:1 G5:1 E5:1 D5:1 E5:4 "
               "D5:1 B4:1 A4:1 G4:1 A4:2 B4:2 "
               "A4:1 G4:1 E4:1 D4:1 E4:4",
               Part::FluteTone, 0.75},
              {koto, Part::PluckString, 0.4},
              {bass, Part::Bass, 0.7},
              {drums, Part::DrumHit, 0.55},
          },
          112,
          64,
          true};
}

// A win: a drum roll into a bright fanfare, then a cheerful phrase that settles home.
Piece WinPiece() {
  return {{
              {"R:2 D5:0.5 E5:0.5 G5:0.5 A5:0.5 B5:1 A5:0.5 B5:0.5 D6:3 "
               "B5:0.5 A5:0.5 G5:1 A5:1 B5:1 D6:1 E6:2 D6:2 "
               "B5:1 A5:1 G5:1 E5:1 G5:1 A5:1 D5:4",
               Part::BellTone, 0.6},
              {"R:2 D5:0.5 E5:0.5 G5:0.5 A5:0.5 B5:1 A5:0.5 B5:0.5 D6:3 "
               "B5:0.5 A5:0.5 G5:1 A5:1 B5:1 D6:1 E6:2 D6:2 "
               "B5:1 A5:1 G5:1 E5:1 G5:1 A5:1 D5:4",
               Part::FluteTone, 0.55},
              {"R:2 D4:0.5 D4:0.5 D4:0.5 D4:0.5 G4:1 R:1 B4:3 "
               "G4:2 D4:2 E4:2 G4:2 D4:2 A4:2 D4:4",
               Part::PluckString, 0.5},
              {"R:2 D3:4 G2:4 D3:4 E3:2 G2:2 A2:2 D3:4", Part::Bass, 0.75},
              {"D2:0.25 D2:0.25 D2:0.25 D2:0.25 D2:0.25 D2:0.25 D2:0.5 "
               "D2:1 R:1 D2:1 R:1 D2:1 R:1 D2:1 R:1 D2:1 R:1 D2:1 R:1 D2:1 D2:1 D2:2",
               Part::DrumHit, 0.6},
          },
          138,
          28,
          false};
}

// An exhaustive draw: the koto falling away.
Piece DrawPiece() {
  return {{
              {"B4:0.5 A4:0.5 G4:0.5 E4:0.5 D4:1 E4:0.5 D4:0.5 B3:3", Part::PluckString, 0.8},
              {"E3:2 B2:2 E2:3", Part::Bass, 0.7},
          },
          100,
          7,
          false};
}

// The game's end: a stately flute over slow drums, closing on a gong.
Piece EndPiece() {
  return {{
              {"D5:2 E5:1 G5:1 A5:2 G5:1 E5:1 D5:2 B4:1 A4:1 B4:4 "
               "G4:1 A4:1 B4:2 D5:2 E5:1 D5:1 D5:4",
               Part::FluteTone, 0.7},
              {"G3:1 B3:1 D4:1 B3:1 E3:1 G3:1 B3:1 G3:1 D3:1 A3:1 D4:1 A3:1 G3:4 "
               "E3:1 G3:1 B3:1 G3:1 D3:1 A3:1 D4:1 A3:1 D3:4",
               Part::PluckString, 0.45},
              {"G2:4 E2:4 D2:4 G2:4 E2:4 D2:4 D2:4", Part::Bass, 0.7},
              {"D2:2 D2:2 D2:2 D2:2 D2:2 D2:2 D2:2 D2:2 D2:2 D2:2 D2:2 D2:1 D2:1 D2:4",
               Part::DrumHit, 0.5},
          },
          96,
          28,
          false};
}

std::vector<float> WithGong(const std::vector<float>& music, double at, double hertz) {
  Track track(kRate, static_cast<double>(music.size()) / kRate + 2.5);
  track.Mix(music, 0, 1.0);
  track.Mix(Gong(hertz, 3.0, kRate, 11), static_cast<size_t>(at * kRate), 0.6);
  return track.samples;
}

// A tile put down on the felt: a hard click and a short hollow knock.
std::vector<float> TileClick(double hertz, double seconds, uint32_t seed) {
  Track track(kRate, seconds);
  track.Mix(WoodBlock(hertz, seconds, kRate, seed), 0, 0.8);
  track.Mix(Tone(hertz * 2.3, 0.03, kRate, 120.0, 0.2), 0, 0.5);
  return track.samples;
}

// The wall being broken: a rattle of clicks.
std::vector<float> Deal() {
  Track track(kRate, 1.0);
  Noise noise{77};
  for (int i = 0; i < 14; ++i) {
    const double hertz = 900.0 + 500.0 * (noise.Next() + 1.0) / 2.0;
    track.Mix(TileClick(hertz, 0.08, 200 + i), static_cast<size_t>(kRate * 0.06 * i), 0.6);
  }
  return track.samples;
}

std::vector<float> Credit() {
  Track track(kRate, 0.6);
  track.Mix(Bell(NoteHertz("B5"), 0.3, kRate, 8.0), 0, 0.8);
  track.Mix(Bell(NoteHertz("E6"), 0.5, kRate, 6.0), static_cast<size_t>(kRate * 0.09), 0.9);
  return track.samples;
}

// A call or a win is possible: a soft rising chime.
std::vector<float> Prompt() {
  Track track(kRate, 0.5);
  track.Mix(Bell(NoteHertz("A5"), 0.4, kRate, 7.0), 0, 0.7);
  track.Mix(Bell(NoteHertz("D6"), 0.4, kRate, 7.0), static_cast<size_t>(kRate * 0.07), 0.7);
  return track.samples;
}

std::vector<float> Refuse() {
  Track track(kRate, 0.3);
  track.Mix(Tone(160, 0.12, kRate, 18.0, 0.8), 0, 0.9);
  track.Mix(Tone(125, 0.16, kRate, 14.0, 0.8), static_cast<size_t>(kRate * 0.11), 0.9);
  return track.samples;
}

// A spoken call: the silence espeak-ng leaves around the word cut off, the level raised.
bool Spoken(const std::string& directory, const std::string& name, std::vector<float>& out,
            std::string& error) {
  std::vector<float> samples;
  int rate = 0;
  const std::string path = directory + "/" + name + ".wav";
  if (!ReadSound(path, samples, rate) || rate <= 0) {
    error = path + " cannot be read";
    return false;
  }
  constexpr float kSilence = 0.02f;
  const auto loud = [](float s) { return std::fabs(s) > kSilence; };
  const auto first = std::find_if(samples.begin(), samples.end(), loud);
  const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
  if (first >= last) {
    error = path + " is silent";
    return false;
  }
  // The rate the voice chip plays at: the nearest source sample for each.
  const double step = static_cast<double>(rate) / kRate;
  const size_t count = static_cast<size_t>((last - first) / step);
  out.resize(count);
  for (size_t i = 0; i < count; ++i)
    out[i] = *(first + static_cast<std::ptrdiff_t>(i * step));
  return true;
}

}  // namespace

bool MahjongSounds(const std::string& speechDirectory, std::vector<Sound>& sounds,
                   std::string& error) {
  if (!CheckPiece("attract music", AttractPiece(), error) ||
      !CheckPiece("win music", WinPiece(), error) ||
      !CheckPiece("draw music", DrawPiece(), error) ||
      !CheckPiece("end music", EndPiece(), error)) {
    return false;
  }
  sounds.clear();
  for (const char* call : {"chi", "pon", "kan", "riichi", "tsumo", "ron"}) {
    std::vector<float> samples;
    if (!Spoken(speechDirectory, call, samples, error)) return false;
    sounds.push_back(Make(std::string("call_") + call, 0, samples, 0.95));
  }
  sounds.push_back(Make("discard", 0, TileClick(1250, 0.14, 3), 0.85));
  sounds.push_back(Make("draw", 0, TileClick(820, 0.1, 5), 0.55));
  sounds.push_back(Make("cursor", 0, Tone(NoteHertz("E6"), 0.05, kRate, 60.0, 0.1), 0.4));
  sounds.push_back(Make("deal", 0, Deal(), 0.75));
  sounds.push_back(Make("credit", 0, Credit(), 0.8));
  sounds.push_back(Make("prompt", 0, Prompt(), 0.6));
  sounds.push_back(Make("refuse", 0, Refuse(), 0.7));
  sounds.push_back(Make("draw_music", 1, Render(DrawPiece(), kRate), 0.7));
  sounds.push_back(Make("attract_music", 1, Render(AttractPiece(), kRate), 0.6));
  sounds.push_back(Make("win_music", 1, Render(WinPiece(), kRate), 0.7));
  sounds.push_back(Make("end_music", 0, WithGong(Render(EndPiece(), kRate), 15.0, 98.0), 0.7));
  return true;
}
