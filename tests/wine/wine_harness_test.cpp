// The wine harness (scripts/wine-run.sh) as a Windows program sees it: the prefix's settings
// and a sound device that opens without a sound card or sound server.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: dsound.h builds on it.
#include <dsound.h>

#include <string>

namespace {

struct Setting {
  const wchar_t* key;  // under HKEY_CURRENT_USER
  const wchar_t* name;
  std::wstring value;
};

class PrefixSettingTest : public ::testing::TestWithParam<Setting> {};

TEST_P(PrefixSettingTest, HoldsItsValue) {
  const Setting& setting = GetParam();
  wchar_t value[64] = {};
  DWORD size = sizeof value;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, setting.key, setting.name, RRF_RT_REG_SZ, nullptr,
                         value, &size),
            ERROR_SUCCESS);
  EXPECT_TRUE(setting.value == value);
}

// DirectDraw draws without OpenGL; no exit delay without a window manager.
INSTANTIATE_TEST_SUITE_P(
    Registry, PrefixSettingTest,
    ::testing::Values(Setting{L"Software\\Wine\\Direct3D", L"renderer", L"no3d"},
                      Setting{L"Software\\Wine\\X11 Driver", L"Managed", L"N"}));

// The looping stream's kind of buffer is made and played on ALSA's null device.
TEST(WineSoundTest, DirectSoundPlaysWithoutASoundCard) {
  IDirectSound* sound = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
  EXPECT_EQ(sound->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY), DS_OK);

  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = 44100;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = 88200;
  DSBUFFERDESC description = {};
  description.dwSize = sizeof description;
  description.dwFlags = DSBCAPS_GETCURRENTPOSITION2;
  description.dwBufferBytes = 88200;
  description.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(sound->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
  EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  DWORD status = 0;
  EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
  EXPECT_NE(status & DSBSTATUS_PLAYING, 0u);
  EXPECT_EQ(buffer->Stop(), DS_OK);
  buffer->Release();
  sound->Release();
}

}  // namespace
