// The embedded effect sample: its layout and format, where its energy lies in the spectrum,
// how loud it starts and how far it falls.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "sound/sound.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWindow50ms = 2205;

TEST(EffectSample, HasTheWaveFormatAndLengthOfTheLayout) {
  std::array<uint8_t, 22> head;
  std::memcpy(head.data(), &EffectSample, head.size());
  // Little-endian fields: tag 1, 1 channel, 44,100 Hz, 88,200 B/s, align 2, 16 bits, extra 0,
  // data length 45,612.
  const std::array<uint8_t, 22> expected = {1, 0, 1, 0,  0x44, 0xAC, 0, 0,    0x88, 0x58, 1,
                                            0, 2, 0, 16, 0,    0,    0, 0x2C, 0xB2, 0,    0};
  EXPECT_EQ(head, expected);
  EXPECT_EQ(sizeof(EffectSample), 22u + 45612u);
  EXPECT_EQ(EffectSample.data.size(), 22806u);
}

double Rms(int first, int count) {
  double sum = 0.0;
  for (int n = first; n < first + count; ++n)
    sum += double(EffectSample.data[n]) * EffectSample.data[n];
  return std::sqrt(sum / count);
}

TEST(EffectSample, StartsNearFullScaleAndFallsAbout30Decibels) {
  int peak = 0;
  for (int n = 0; n < kWindow50ms; ++n)
    peak = std::max(peak, std::abs(int{EffectSample.data[n]}));
  EXPECT_GE(peak, 29500);  // within 1 dB of full scale

  const double drop =
      20.0 * std::log10(Rms(0, kWindow50ms) / Rms(22806 - kWindow50ms, kWindow50ms));
  EXPECT_GT(drop, 28.0);
  EXPECT_LT(drop, 32.0);
}

// Power spectrum summed over consecutive Hann-windowed frames of 2048 samples (21.5 Hz bins).
std::vector<double> PowerSpectrum() {
  constexpr int kFrame = 2048;
  std::vector<double> cosine(kFrame), sine(kFrame), window(kFrame), frame(kFrame);
  for (int m = 0; m < kFrame; ++m) {
    cosine[m] = std::cos(2 * kPi * m / kFrame);
    sine[m] = std::sin(2 * kPi * m / kFrame);
    window[m] = 0.5 - 0.5 * std::cos(2 * kPi * m / kFrame);
  }
  std::vector<double> power(kFrame / 2 + 1, 0.0);
  for (int start = 0; start + kFrame <= int{kEffectSamples}; start += kFrame) {
    for (int n = 0; n < kFrame; ++n)
      frame[n] = EffectSample.data[start + n] * window[n];
    for (int k = 0; k <= kFrame / 2; ++k) {
      double re = 0.0, im = 0.0;
      for (int n = 0; n < kFrame; ++n) {
        const int m = (k * n) & (kFrame - 1);
        re += frame[n] * cosine[m];
        im -= frame[n] * sine[m];
      }
      power[k] += re * re + im * im;
    }
  }
  return power;
}

TEST(EffectSample, StrongestComponentsLieNear2800And7000Hertz) {
  const std::vector<double> power = PowerSpectrum();
  const double binHertz = 44100.0 / 2048;
  auto near = [&](int k, double hertz, double width) {
    return std::fabs(k * binHertz - hertz) <= width;
  };

  double total = 0.0, low = 0.0, high = 0.0, lowPeak = 0.0, highPeak = 0.0, elsewherePeak = 0.0;
  for (int k = 0; k < int(power.size()); ++k) {
    total += power[k];
    if (near(k, 2800, 200)) {
      low += power[k];
      lowPeak = std::max(lowPeak, power[k]);
    } else if (near(k, 7000, 200)) {
      high += power[k];
      highPeak = std::max(highPeak, power[k]);
    } else if (!near(k, 2800, 300) && !near(k, 7000, 300)) {
      elsewherePeak = std::max(elsewherePeak, power[k]);
    }
  }
  EXPECT_GT((low + high) / total, 0.8);
  EXPECT_GT(low / total, 0.25);
  EXPECT_GT(high / total, 0.25);
  // Each of the two is at least 10 dB above the strongest component anywhere else.
  EXPECT_GT(lowPeak, 10 * elsewherePeak);
  EXPECT_GT(highPeak, 10 * elsewherePeak);
}

}  // namespace
