// A fresh headless host with the sound device open, and known phrases in the sample store.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"
#include "sound/sound.h"

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    DecodedSamples.fill(128);
    for (auto& bank : PhraseStart)
      bank.fill(kNoPosition);
    for (auto& bank : PhraseLength)
      bank.fill(0);
    SliceBuffer.fill(0);  // as the process starts
    SlotCounter = 0;
    VoiceChipInit(kVoiceChipClock);  // no voice left over from an earlier test
    window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
  }

  void TearDown() override {
    SoundClose();
    HeadlessReset();
  }

  // The main window that the sound device's priority level needs.
  static WindowHandle CreateTestWindow() {
    RegisterWindowClass({"ZUX-PC-GAME", DefWindowProc, {}, {}});
    return CreateMainWindow("ZUX-PC-GAME", "kova", 0, 0, 640, 480);
  }

  // The sound set-up of start-up; it also resets the voice chip.
  void OpenSound() { ASSERT_TRUE(SoundOpen(window)); }

  // Places a phrase of these bytes at `start` in DecodedSamples.
  static void SetPhrase(int bank, int phrase, int32_t start, const std::vector<uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), DecodedSamples.begin() + start);
    PhraseStart[bank][phrase] = start;
    PhraseLength[bank][phrase] = static_cast<int32_t>(bytes.size());
  }

  // A phrase of `length` equal bytes.
  static void SetConstantPhrase(int bank, int phrase, int32_t start, int32_t length,
                                uint8_t value) {
    SetPhrase(bank, phrase, start, std::vector<uint8_t>(length, value));
  }

  static void Play(uint8_t phrase, uint8_t voiceByte) {
    VoiceChipCommand(0x80 | phrase);
    VoiceChipCommand(voiceByte);
  }

  WindowHandle window = nullptr;
};
