// The demo's sounds, synthesised (synth.h): plucked strings, bells, a wood block, a gong and
// noise, and two short pieces of music on the pentatonic scale written as note lists.
#include "sounds.h"

#include "synth.h"

namespace {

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
